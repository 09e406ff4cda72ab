// Any byte sequence given to the translator as a model file is read to the
// end of its model section and its data section, or rejected with one
// error, and mpl_terminate gives back every block and closes the file.

#include "fuzz_common.h"

#include "ovxmpl.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = fuzz::input_file(data, size);
    int blocks = lib_env_ptr()->mem_count;
    MPL *mpl = mpl_initialize();
    int phase = mpl_read_model(mpl, path, 0);
    if (phase != 1 && phase != 2 && phase != 4) abort();
    if (phase != 4 && mpl->model == nullptr) abort();
    mpl_terminate(mpl);
    fuzz::check_released(blocks);
    return 0;
}
