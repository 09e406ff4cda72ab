// Any byte sequence given to lpx_read_model is read (model and data),
// generated and built into a problem object, or rejected with one error;
// either way every block is given back and every file closed.  An input
// with a NUL byte is a model file (the bytes before it) and a separate data
// file (the bytes after it); otherwise it is a model file, which may hold
// its own data section.  Display output goes to an in-memory file.
//
// A model may rightly ask for any amount of work (1..10**9, or a product of
// large sets), which the fuzzer would report as a timeout or an exhausted
// memory: an input with a number of three or more digits, a fraction, an
// exponent or a power is only read, not generated, so that the sets of the
// models generated stay small.

#include "fuzz_common.h"

#include "ovxmpl.h"

#include <string.h>

namespace {

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// No number of the input exceeds 99 or has a fraction or an exponent, and
// no power is taken.
bool small_numbers(const uint8_t *data, size_t size) {
    int run = 0;
    for (size_t k = 0; k < size; k++) {
        uint8_t c = data[k];
        uint8_t prev = k > 0 ? data[k - 1] : 0;
        run = is_digit(c) ? run + 1 : 0;
        if (run > 2) return false;
        if (c == '^' || (c == '*' && prev == '*')) return false;
        if ((c == 'e' || c == 'E') && (is_digit(prev) || prev == '.')) return false;
        if (is_digit(c) && prev == '.') return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
    size_t model_size = nul != nullptr ? (size_t)(nul - data) : size;
    const char *model = fuzz::input_file(data, model_size, 0);
    const char *dat = nullptr;
    if (nul != nullptr) dat = fuzz::input_file(nul + 1, size - model_size - 1, 1);
    int blocks = lib_env_ptr()->mem_count;
    if (small_numbers(data, size)) {
        LPX *lp = lpx_read_model(model, dat, fuzz::output_file());
        if (lp != nullptr) {
            // no more elements than row and column pairs
            int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
            if (lpx_get_num_nz(lp) > (long)m * n) abort();
            lpx_delete_prob(lp);
        }
    } else {
        MPL *mpl = mpl_initialize();
        int phase = mpl_read_model(mpl, model, dat != nullptr);
        if (phase == 1 && dat != nullptr) phase = mpl_read_data(mpl, dat);
        if (phase < 1 || phase > 4 || (phase != 4 && mpl->model == nullptr)) abort();
        mpl_terminate(mpl);
    }
    fuzz::check_released(blocks);
    return 0;
}
