// What every reader harness shares: the input as a file the reader can
// open by name, silent library messages, and the check that a call gave
// back every block and closed every file.

#ifndef OVIX_FUZZ_COMMON_H
#define OVIX_FUZZ_COMMON_H

#include "ovxlib.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// Writes the input into an in-memory file and returns a path that opens it;
// a harness that needs two input files at once uses slots 0 and 1.
inline const char *input_file(const uint8_t *data, size_t size, int slot = 0) {
    static int fds[2] = {-1, -1};
    static char paths[2][64];
    if (slot < 0 || slot > 1) abort();
    int &fd = fds[slot];
    char *path = paths[slot];
    if (fd < 0) {
        fd = memfd_create("fuzz-input", 0);
        if (fd < 0) abort();
        snprintf(path, sizeof(paths[slot]), "/proc/self/fd/%d", fd);
    }
    if (ftruncate(fd, 0) != 0) abort();
    size_t done = 0;
    while (done < size) {
        ssize_t k = pwrite(fd, data + done, size - done, (off_t)done);
        if (k <= 0) abort();
        done += (size_t)k;
    }
    return path;
}

// A path to an in-memory file for what a harness writes, the same one on
// every call.
inline const char *output_file() {
    static char path[64];
    static int fd = -1;
    if (fd < 0) {
        fd = memfd_create("fuzz-output", 0);
        if (fd < 0) abort();
        snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    }
    return path;
}

inline int quiet(void *, const char *) {
    return 1;
}

// Silences the library and creates the environment before the first input.
inline void setup() {
    lib_env_ptr();
    lib_set_print_hook(nullptr, quiet);
}

// Aborts (a finding) unless the library holds `blocks` blocks and no file.
inline void check_released(int blocks) {
    LIBENV *env = lib_env_ptr();
    if (env->mem_count != blocks) {
        fprintf(stderr, "leak: %d blocks before the call, %d after\n", blocks, env->mem_count);
        abort();
    }
    for (int k = 0; k < LIB_MAX_OPEN; k++)
        if (env->file_slot[k] != nullptr) {
            fprintf(stderr, "file left open\n");
            abort();
        }
}

} // namespace fuzz

#endif
