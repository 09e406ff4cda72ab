// ovxlib1 -- the per-thread environment block: creation, lookup and release.

#include "ovxcore.h"

#include <stdio.h>
#include <stdlib.h>

// Returns 0 on success, 1 if this thread already has an environment and 2 if memory ran out.
int lib_init_env(void) {
    if (lib_get_ptr() != nullptr) return 1;
    // The block itself comes straight from the system allocator.
    LIBENV *env = static_cast<LIBENV *>(malloc(sizeof(LIBENV)));
    if (env == nullptr) return 2;
    env->print_info = nullptr;
    env->print_hook = nullptr;
    env->fault_info = nullptr;
    env->fault_hook = nullptr;
    env->mem_ptr = nullptr;
    env->mem_limit = 2147483647;
    env->mem_total = 0;
    env->mem_count = 0;
    for (int k = 0; k < LIB_MAX_OPEN; k++) env->file_slot[k] = nullptr;
    lib_set_ptr(env);
    lib_init_rand(0);
    return 0;
}

// Creates the environment on a thread's first call, so callers need no explicit initialization and
// never get null.
LIBENV *lib_env_ptr(void) {
    LIBENV *env = static_cast<LIBENV *>(lib_get_ptr());
    if (env == nullptr) {
        if (lib_init_env() != 0) {
            // Written directly to stderr because lib_fault itself calls this routine and would
            // recurse.
            fputs("\n", stderr);
            fputs("lib_env_ptr: library environment initialization failed\n", stderr);
            fflush(stderr);
            exit(1);
        }
        env = static_cast<LIBENV *>(lib_get_ptr());
    }
    return env;
}

// Releases whatever blocks and files the thread still holds, so pointers from lib_umalloc and
// lib_ufopen become invalid. Returns 1 if there was nothing to free.
int lib_free_env(void) {
    LIBENV *env = static_cast<LIBENV *>(lib_get_ptr());
    if (env == nullptr) return 1;
    for (MEMDESC *desc = env->mem_ptr; desc != nullptr;) {
        MEMDESC *next = desc->next;
        free(desc);
        desc = next;
    }
    for (int k = 0; k < LIB_MAX_OPEN; k++) {
        if (env->file_slot[k] != nullptr) fclose(env->file_slot[k]);
    }
    free(env);
    lib_set_ptr(nullptr);
    return 0;
}
