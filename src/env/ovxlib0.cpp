// ovxlib0 -- library entry: the thread-local slot of the environment pointer
// and the load, unload and thread-exit events that free environments.

#include "ovxcore.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

pthread_key_t env_key;
bool env_key_ok = false;

// Thread exit: the thread's slot has already been cleared by the runtime, so
// put the pointer back for lib_free_env to find it.
void thread_detach(void *ptr) {
    if (ptr == nullptr) return;
    pthread_setspecific(env_key, ptr);
    lib_free_env();
}

__attribute__((constructor)) void process_attach() {
    if (pthread_key_create(&env_key, thread_detach) != 0) {
        fputs("ovix4: thread-local storage not available\n", stderr);
        abort();
    }
    env_key_ok = true;
    pthread_setspecific(env_key, nullptr);
}

__attribute__((destructor)) void process_detach() {
    if (!env_key_ok) return;
    lib_free_env();
    pthread_key_delete(env_key);
    env_key_ok = false;
}

} // namespace

void lib_set_ptr(void *ptr) {
    if (env_key_ok) pthread_setspecific(env_key, ptr);
}

void *lib_get_ptr(void) {
    return env_key_ok ? pthread_getspecific(env_key) : nullptr;
}
