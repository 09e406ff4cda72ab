// Any byte sequence given to the MPS reader yields a problem object or null
// after one message, with every block freed and the file closed; a problem
// that was read is written and read back with the same shape.

#include "fuzz_common.h"

#include "ovxlpx.h"
#include "ovxmps.h"

#include <math.h>

namespace {

// The writer cannot put a negative number of magnitude below 1e-99 into 12
// characters, and faults; such problems are not written.
bool unwritable(double v) {
    return v < 0.0 && v > -1e-99;
}

bool writable(LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    if (m == 0 || n == 0) return false;
    for (int i = 1; i <= m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &type, &lb, &ub);
        if (unwritable(lb) || unwritable(ub) || unwritable(lb - ub) || unwritable(ub - lb))
            return false;
    }
    int *ndx = static_cast<int *>(malloc(sizeof(int) * (m + 1)));
    double *val = static_cast<double *>(malloc(sizeof(double) * (m + 1)));
    bool ok = true;
    for (int j = 1; j <= n && ok; j++) {
        int type;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &type, &lb, &ub);
        if (unwritable(lb) || unwritable(ub) || unwritable(lpx_get_col_coef(lp, j))) ok = false;
        int len = lpx_get_mat_col(lp, j, ndx, val);
        for (int t = 1; t <= len; t++)
            if (unwritable(val[t])) ok = false;
    }
    free(ndx);
    free(val);
    return ok;
}

void round_trip(LPX *lp, int orig) {
    const char *path = fuzz::output_file();
    lpx_set_int_parm(lp, LPX_K_MPSORIG, orig);
    if (lpx_write_mps(lp, path) != 0) abort();
    LPX *back = lpx_read_mps(path);
    if (back == nullptr) {
        fprintf(stderr, "the reader rejects what the writer wrote\n");
        abort();
    }
    if (lpx_get_num_rows(back) != lpx_get_num_rows(lp) ||
        lpx_get_num_cols(back) != lpx_get_num_cols(lp) ||
        lpx_get_num_nz(back) != lpx_get_num_nz(lp) || lpx_get_class(back) != lpx_get_class(lp)) {
        fprintf(stderr, "the problem read back differs\n");
        abort();
    }
    lpx_delete_prob(back);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = fuzz::input_file(data, size);
    int blocks = lib_env_ptr()->mem_count;
    LPX *lp = lpx_read_mps(path);
    if (lp != nullptr) {
        if (writable(lp)) {
            round_trip(lp, 0);
            round_trip(lp, 1);
        }
        lpx_delete_prob(lp);
    }
    fuzz::check_released(blocks);
    return 0;
}
