// ovix solve with the presolver: lpx_simplex's presolving path recovers the
// solution and the basis statuses of the given problem but leaves the basis
// unfactorized.  The basis file, the sensitivity report and branch and bound
// need a valid basis, so it is factorized and checked here, and rebuilt from
// the recovered values and re-optimized by a warm start if it fails.

#include "crossover.h"

#include <cmath>

namespace ovixcli {

namespace {

struct Bounds {
    int type;
    double lb, ub;
};

Bounds bounds_of(LPX *lp, int k) {
    Bounds b;
    int m = lpx_get_num_rows(lp);
    if (k <= m)
        lpx_get_row_bnds(lp, k, &b.type, &b.lb, &b.ub);
    else
        lpx_get_col_bnds(lp, k - m, &b.type, &b.lb, &b.ub);
    return b;
}

bool near(double x, double b) {
    return std::fabs(x - b) <= 1e-9 * (1.0 + std::fabs(b));
}

// A variable that the value puts strictly between its bounds.
bool inside(const Bounds &b, double x) {
    switch (b.type) {
    case LPX_FR:
        return true;
    case LPX_LO:
        return !near(x, b.lb);
    case LPX_UP:
        return !near(x, b.ub);
    case LPX_DB:
        return !near(x, b.lb) && !near(x, b.ub);
    default:
        return false;
    }
}

// Pattern of (I | A) for triang, the columns of the variables that are not
// candidates left empty.
struct Pattern {
    LPX *lp;
    const std::vector<char> *candidate;
    std::vector<int> ind;
    std::vector<double> val;
};

int pattern(void *info, int k, int ndx[]) {
    Pattern *p = static_cast<Pattern *>(info);
    const std::vector<char> &cand = *p->candidate;
    int m = lpx_get_num_rows(p->lp), count = 0;
    if (k > 0) {
        if (cand[k]) ndx[++count] = k;
        int len = lpx_get_mat_row(p->lp, k, p->ind.data(), p->val.data());
        for (int t = 1; t <= len; t++)
            if (cand[m + p->ind[t]]) ndx[++count] = m + p->ind[t];
    } else if (cand[-k]) {
        if (-k <= m) {
            ndx[++count] = -k;
        } else {
            int len = lpx_get_mat_col(p->lp, -k - m, p->ind.data(), p->val.data());
            for (int t = 1; t <= len; t++) ndx[++count] = p->ind[t];
        }
    }
    return count;
}

void set_stat(LPX *lp, int k, int stat) {
    int m = lpx_get_num_rows(lp);
    if (k <= m)
        lpx_set_row_stat(lp, k, stat);
    else
        lpx_set_col_stat(lp, k - m, stat);
}

// The status of variable k, and its value where x is given.
int get_stat(LPX *lp, int k, double *x = nullptr) {
    int m = lpx_get_num_rows(lp), tagx;
    if (k <= m)
        lpx_get_row_info(lp, k, &tagx, x, nullptr);
    else
        lpx_get_col_info(lp, k - m, &tagx, x, nullptr);
    return tagx;
}

} // namespace

void basis_from_values(LPX *lp, const std::vector<double> &x) {
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<char> cand(1 + m + n, 0);
    for (int k = 1; k <= m + n; k++) {
        Bounds b = bounds_of(lp, k);
        cand[k] = b.type != LPX_FX && (get_stat(lp, k) == LPX_BS || inside(b, x[k]));
    }
    Pattern p{lp, &cand, std::vector<int>(1 + m + n), std::vector<double>(1 + m + n)};
    std::vector<int> rn(1 + m), cn(1 + m + n);
    int size = triang(m, m + n, &p, pattern, rn.data(), cn.data());
    std::vector<char> basic(1 + m + n, 0);
    for (int k = 1; k <= m + n; k++) basic[k] = cn[k] <= size;
    // rows outside the triangle are covered by their own auxiliary variable
    for (int i = 1; i <= m; i++)
        if (rn[i] > size) basic[i] = 1;
    for (int k = 1; k <= m + n; k++) {
        if (basic[k]) {
            set_stat(lp, k, LPX_BS);
            continue;
        }
        // the setter puts the variable at the bound its type allows when the
        // one asked for is not there
        Bounds b = bounds_of(lp, k);
        bool upper = b.type == LPX_UP ||
                     (b.type == LPX_DB && std::fabs(x[k] - b.ub) < std::fabs(x[k] - b.lb));
        set_stat(lp, k, upper ? LPX_NU : LPX_NL);
    }
}

int simplex_with_basis(LPX *lp) {
    if (lpx_get_int_parm(lp, LPX_K_PRESOL) == 0) return lpx_simplex(lp);
    // the dual method starts on the reduced problem where it would on the
    // given one
    int ret = lpp_simplex(lp, LPP_START_AUTO);
    // a problem the simplex method cannot start on, or a limit reached,
    // ends the same on both paths
    if (ret == LPX_E_FAIL || ret == LPX_E_ITERLIM || ret == LPX_E_TIMELIM) return ret;
    lpx_set_int_parm(lp, LPX_K_PRESOL, 0);
    if (ret == LPX_E_OK && lpx_get_status(lp) == LPX_OPT) {
        const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
        std::vector<double> x(1 + m + n);
        for (int k = 1; k <= m + n; k++) get_stat(lp, k, &x[k]);
        int warm = lpx_warm_up(lp);
        if (warm == LPX_E_OK && lpx_get_status(lp) == LPX_OPT) {
            lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
            return LPX_E_OK;
        }
        if (warm != LPX_E_OK) basis_from_values(lp, x);
    }
    ret = lpx_simplex(lp);
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    return ret;
}

} // namespace ovixcli
