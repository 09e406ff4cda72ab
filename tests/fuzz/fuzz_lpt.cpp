// Any byte sequence given to the CPLEX LP reader yields a problem object or
// null after one message, with every block freed and the file closed; a
// problem that was read is written as an LP file with generated and with its
// own names, and read back with the same shape.

#include "fuzz_common.h"

#include "ovxlpt.h"
#include "ovxlpx.h"

namespace {

void round_trip(LPX *lp, int orig) {
    const char *path = fuzz::output_file();
    lpx_set_int_parm(lp, LPX_K_LPTORIG, orig);
    if (lpx_write_lpt(lp, path) != 0) abort();
    LPX *back = lpx_read_lpt(path);
    if (back == nullptr) {
        fprintf(stderr, "the reader rejects what the writer wrote\n");
        abort();
    }
    // a file read holds no free and no double-bounded rows, so the rows
    // come back one for one
    if (lpx_get_num_rows(back) != lpx_get_num_rows(lp) ||
        lpx_get_num_cols(back) != lpx_get_num_cols(lp) ||
        lpx_get_num_nz(back) != lpx_get_num_nz(lp) || lpx_get_class(back) != lpx_get_class(lp) ||
        (lpx_get_class(lp) == LPX_MIP && lpx_get_num_int(back) != lpx_get_num_int(lp))) {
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
    LPX *lp = lpx_read_lpt(path);
    if (lp != nullptr) {
        // the writer needs at least one row and one column
        if (lpx_get_num_rows(lp) > 0) {
            round_trip(lp, 0);
            round_trip(lp, 1);
        }
        lpx_delete_prob(lp);
    }
    fuzz::check_released(blocks);
    return 0;
}
