// Any byte sequence given to the free-format MPS reader yields a problem
// object or null after one message, with every block freed and the file
// closed; a problem that was read is written free and read back as the same
// problem, every value bit for bit.

#include "fuzz_common.h"

#include "ovxlpx.h"
#include "ovxmps.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <vector>

namespace {

// Problems that no file gives back are not written: a row that the file
// names 'MARKER' gets a generated name, which may be the name of another
// row; a column whose objective coefficient is not its element in the
// objective row (a zero entry after a non-zero one: the later entry sets
// the coefficient, the matrix keeps the non-zero) is written as the element.
bool writable(LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    if (m == 0 || n == 0) return false;
    int obj = 0;
    for (int i = 1; i <= m; i++) {
        const char *name = lpx_get_row_name(lp, i);
        if (name != nullptr && strcmp(name, "'MARKER'") == 0) return false;
        int type;
        lpx_get_row_bnds(lp, i, &type, nullptr, nullptr);
        if (type == LPX_FR && obj == 0) obj = i;
    }
    std::vector<int> ndx(1 + m);
    std::vector<double> val(1 + m);
    for (int j = 1; j <= n; j++) {
        int len = lpx_get_mat_col(lp, j, ndx.data(), val.data());
        double element = 0.0;
        for (int t = 1; t <= len; t++)
            if (ndx[t] == obj) element = val[t];
        if (element != lpx_get_col_coef(lp, j)) return false;
    }
    return true;
}

// A row with two bounds is written as an E row and a range, and read back
// as rhs + range: the writer takes the side that gives the other bound
// exactly, but for a few rows neither does, and the far bound comes back
// rounded (to a few units in the last place of the larger).
bool near_range(double la, double ua, double lb, double ub) {
    double tol = 4 * DBL_EPSILON * fmax(fabs(la), fabs(ua));
    return fabs(la - lb) <= tol && fabs(ua - ub) <= tol;
}

[[noreturn]] void differs(const char *what, int k) {
    fprintf(stderr, "the problem read back differs: %s %d\n", what, k);
    abort();
}

void expect_same(LPX *a, LPX *b) {
    int m = lpx_get_num_rows(a), n = lpx_get_num_cols(a);
    if (lpx_get_num_rows(b) != m || lpx_get_num_cols(b) != n ||
        lpx_get_num_nz(b) != lpx_get_num_nz(a) || lpx_get_class(b) != lpx_get_class(a) ||
        lpx_get_obj_dir(b) != lpx_get_obj_dir(a) || lpx_get_obj_c0(b) != lpx_get_obj_c0(a))
        differs("shape", 0);
    for (int i = 1; i <= m; i++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_row_bnds(a, i, &ta, &la, &ua);
        lpx_get_row_bnds(b, i, &tb, &lb, &ub);
        if ((ta != tb || la != lb || ua != ub) && !(ta == LPX_DB && near_range(la, ua, lb, ub)))
            differs("row", i);
    }
    std::vector<int> ia(1 + m), ib(1 + m);
    std::vector<double> va(1 + m), vb(1 + m);
    bool mip = lpx_get_class(a) == LPX_MIP;
    for (int j = 1; j <= n; j++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_col_bnds(a, j, &ta, &la, &ua);
        lpx_get_col_bnds(b, j, &tb, &lb, &ub);
        if (ta != tb || la != lb || ua != ub || lpx_get_col_coef(a, j) != lpx_get_col_coef(b, j))
            differs("column", j);
        if (mip && lpx_get_col_kind(a, j) != lpx_get_col_kind(b, j)) differs("kind", j);
        int len = lpx_get_mat_col(a, j, ia.data(), va.data());
        if (lpx_get_mat_col(b, j, ib.data(), vb.data()) != len) differs("column length", j);
        for (int t = 1; t <= len; t++)
            if (ia[t] != ib[t] || va[t] != vb[t]) differs("element of column", j);
    }
}

void round_trip(LPX *lp) {
    const char *path = fuzz::output_file();
    if (lpx_write_freemps(lp, path) != 0) abort();
    LPX *back = lpx_read_freemps(path);
    if (back == nullptr) {
        fprintf(stderr, "the reader rejects what the writer wrote\n");
        abort();
    }
    expect_same(lp, back);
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
    LPX *lp = lpx_read_freemps(path);
    if (lp != nullptr) {
        if (writable(lp)) round_trip(lp);
        lpx_delete_prob(lp);
    }
    fuzz::check_released(blocks);
    return 0;
}
