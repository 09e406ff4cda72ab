// Any byte sequence given to the basis file reader, on a small problem with
// own and generated names, returns 0 or 1 (after one message) with every
// block freed and the file closed.

#include "fuzz_common.h"

#include "ovxbas.h"
#include "ovxlpx.h"

#include <initializer_list>

namespace {

// Rows cap, $comment, longer_than_8; columns x, 'MARKER', exactly8: names
// that the MPS naming keeps, and names for which it generates R%07d/C%07d.
LPX *problem() {
    static LPX *lp = nullptr;
    if (lp != nullptr) return lp;
    lp = lpx_create_prob();
    lpx_add_rows(lp, 3);
    lpx_add_cols(lp, 3);
    const char *rows[] = {"cap", "$comment", "longer_than_8"};
    const char *cols[] = {"x", "'MARKER'", "exactly8"};
    const int types[] = {LPX_DB, LPX_UP, LPX_FX};
    for (int k = 1; k <= 3; k++) {
        lpx_set_row_name(lp, k, rows[k - 1]);
        lpx_set_col_name(lp, k, cols[k - 1]);
        lpx_set_row_bnds(lp, k, types[k - 1], 0, 4);
        lpx_set_col_bnds(lp, k, types[k - 1], 0, 3);
    }
    const int rn[] = {0, 1, 1, 2, 2, 3}, cn[] = {0, 1, 2, 1, 2, 3};
    const double a[] = {0, 1, 2, 1, 1, 1};
    lpx_load_mat3(lp, 5, rn, cn, a);
    return lp;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    problem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = fuzz::input_file(data, size);
    LPX *lp = problem();
    int blocks = lib_env_ptr()->mem_count;
    for (int orig : {0, 1}) {
        lpx_set_int_parm(lp, LPX_K_MPSORIG, orig);
        int ret = lpx_read_bas(lp, path);
        if (ret != 0 && ret != 1) abort();
    }
    fuzz::check_released(blocks);
    return 0;
}
