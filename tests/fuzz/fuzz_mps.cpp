// Any byte sequence given to the MPS reader yields an image or null after
// one message, with every block freed and the file closed.

#include "fuzz_common.h"

#include "ovxmps.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = fuzz::input_file(data, size);
    int blocks = lib_env_ptr()->mem_count;
    MpsData *mps = load_mps(path);
    if (mps != nullptr) free_mps(mps);
    fuzz::check_released(blocks);
    return 0;
}
