// Any byte sequence given to the Harwell-Boeing reader yields a record or
// null after one message, with every block freed and the file closed; a
// record that was read is converted into a matrix, or refused with one
// message.

#include "fuzz_common.h"

#include "ovxhbsm.h"
#include "ovxmat.h"

#include <stdlib.h>

namespace {

// Headers declaring more than this many rows, columns or entries are not
// read: the reader would allocate their arrays, which the fuzzer's memory
// limit does not allow.
constexpr long MAX_SIZE = 100000;

// Card 3 (sizes) and card 5 (right-hand sides) hold 14-column integer fields.
bool sizes_too_large(const uint8_t *data, size_t size) {
    int card = 1;
    size_t start = 0;
    for (size_t k = 0; k <= size && card <= 5; k++) {
        if (k < size && data[k] != '\n') continue;
        if (card == 3 || card == 5) {
            for (size_t f = start + 14; f + 1 < k; f += 14) {
                long v = 0;
                for (size_t p = f; p < f + 14 && p < k; p++)
                    if (data[p] >= '0' && data[p] <= '9' && v <= MAX_SIZE)
                        v = v * 10 + (data[p] - '0');
                if (v > MAX_SIZE) return true;
            }
        }
        card++;
        start = k + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (sizes_too_large(data, size)) return 0;
    const char *path = fuzz::input_file(data, size);
    int blocks = lib_env_ptr()->mem_count;
    HBM *hbm = load_hbsm(path);
    if (hbm != nullptr) {
        if ((long)hbm->nrow * hbm->ncol <= MAX_SIZE * 10) {
            MAT *A = hbsm_to_mat(hbm);
            if (A != nullptr) delete_mat(A);
        }
        free_hbsm(hbm);
    }
    fuzz::check_released(blocks);
    return 0;
}
