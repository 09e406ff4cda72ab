// ovxlpx7a -- the simplex table of the current basis and the analyses built
// on it: table rows and columns, transformed rows and columns, ratio tests,
// activities, elimination of auxiliary variables, Gomory mixed-integer cuts
// and objective change estimates.  The problem is stored scaled; every value
// that crosses the interface is unscaled here.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxtabi.h"
#include "lpx/ovxlpxi.h"

#include <float.h>
#include <math.h>

using lpx::scale_dual;
using lpx::scale_primal;
using lpx::unscale_dual;
using lpx::unscale_primal;

namespace {

inline int max_of(int a, int b) {
    return a > b ? a : b;
}

// Status, value and dual value of variable k as the basic solution getters
// report them (unscaled, subject to the rounding option).
void var_info(LPX *lp, int k, int *tagx, double *vx, double *dx) {
    if (k <= lp->m)
        lpx_get_row_info(lp, k, tagx, vx, dx);
    else
        lpx_get_col_info(lp, k - lp->m, tagx, vx, dx);
}

// Value of the basic variable k as lpx_get_row_info and lpx_get_col_info
// report it, read without their argument checks (the ratio test reads one
// per entry).
inline double basic_value(const LPX *lp, int k) {
    double v = lp->bbar[lp->posx[k]];
    if (lp->round && fabs(v) <= lp->tol_bnd) v = 0.0;
    return unscale_primal(lp, k, v);
}

// Copies the non-zeros of the dense vector v[1..len] into (ndx, val) as the
// variables var(i) with the values conv(var(i), v[i]); returns their count.
template <typename Var, typename Conv>
int gather(const double v[], int len, int ndx[], double val[], Var var, Conv conv) {
    int cnt = 0;
    for (int i = 1; i <= len; i++) {
        if (v[i] == 0.0) continue;
        int k = var(i);
        ndx[++cnt] = k;
        val[cnt] = conv(k, v[i]);
    }
    return cnt;
}

// Checks a sparse vector given to routine fn: a row-like one over columns
// 1..n or a column-like one over rows 1..m.
void check_vector(const LPX *lp, const char *fn, int len, const int ndx[], bool row) {
    const int size = row ? lp->n : lp->m;
    if (!(0 <= len && len <= size))
        lib_fault("%s: len = %d; invalid %s length", fn, len, row ? "row" : "column");
    for (int t = 1; t <= len; t++)
        if (!(1 <= ndx[t] && ndx[t] <= size))
            lib_fault("%s: ndx[%d] = %d; %s number out of range", fn, t, ndx[t],
                      row ? "column" : "row");
}

// ---- ratio tests ----

// Checks how and tol of a ratio test of routine fn and returns the pivot
// tolerance relative to the largest |val[t]|.
double ratio_eps(const char *fn, int len, const double val[], int how, double tol) {
    if (!(how == +1 || how == -1)) lib_fault("%s: how = %d; invalid parameter", fn, how);
    if (!(0.0 < tol && tol < 1.0)) lib_fault("%s: tol = %g; invalid tolerance", fn, tol);
    double big = 0.0;
    for (int t = 1; t <= len; t++)
        if (big < fabs(val[t])) big = fabs(val[t]);
    return tol * (1.0 + big);
}

inline void check_ordinal(const LPX *lp, const char *fn, int t, int k) {
    if (!(1 <= k && k <= lp->m + lp->n))
        lib_fault("%s: ndx[%d] = %d; ordinal number out of range", fn, t, k);
}

// The entry with the smallest step; ties go to the larger |alpha|, then to
// the earlier entry.
struct StepChoice {
    int k = 0;
    double teta = DBL_MAX, big = 0.0;

    void offer(int var, double t, double alpha) {
        if (t < 0.0) t = 0.0;
        if (t < teta || (t == teta && fabs(alpha) > big)) k = var, teta = t, big = fabs(alpha);
    }
};

} // namespace

// ---- rows and columns of the simplex table ----

namespace ovx {

TabWork::TabWork(const LPX *lp) : rho_(1 + lp->m), vec_(1 + max_of(lp->m, lp->n)) {}

int eval_tab_row(LPX *lp, int k, int ndx[], double val[], const TabWork &w) {
    const int m = lp->m, n = lp->n;
    if (!(1 <= k && k <= m + n))
        lib_fault("lpx_eval_tab_row: k = %d; variable number out of range", k);
    if (lp->b_stat != LPX_B_VALID) lib_fault("lpx_eval_tab_row: current basis is undefined");
    if (lp->tagx[k] != LPX_BS) lib_fault("lpx_eval_tab_row: k = %d; variable should be basic", k);
    int i = lp->posx[k];
    xassert(1 <= i && i <= m);
    double *rho = w.rho(), *row = w.vec();
    spx_eval_rho(lp, i, rho);
    spx_eval_row(lp, rho, row);
    // the coefficient linking x[k] to x[q] is unscaled by s[k]/s[q]
    return gather(
        row, n, ndx, val, [lp, m](int j) { return lp->indx[m + j]; },
        [lp, k](int q, double a) { return unscale_primal(lp, k, scale_primal(lp, q, a)); });
}

int eval_tab_col(LPX *lp, int k, int ndx[], double val[], const TabWork &w) {
    const int m = lp->m, n = lp->n;
    if (!(1 <= k && k <= m + n))
        lib_fault("lpx_eval_tab_col: k = %d; variable number out of range", k);
    if (lp->b_stat != LPX_B_VALID) lib_fault("lpx_eval_tab_col: current basis is undefined");
    if (lp->tagx[k] == LPX_BS)
        lib_fault("lpx_eval_tab_col; k = %d; variable should be non-basic", k);
    int j = lp->posx[k] - m;
    xassert(1 <= j && j <= n);
    double *col = w.vec();
    spx_eval_col(lp, j, col, 0);
    return gather(
        col, m, ndx, val, [lp](int i) { return lp->indx[i]; },
        [lp, k](int p, double a) { return unscale_primal(lp, p, scale_primal(lp, k, a)); });
}

} // namespace ovx

int lpx_eval_tab_row(LPX *lp, int k, int ndx[], double val[]) {
    return ovx::eval_tab_row(lp, k, ndx, val, ovx::TabWork(lp));
}

int lpx_eval_tab_col(LPX *lp, int k, int ndx[], double val[]) {
    return ovx::eval_tab_col(lp, k, ndx, val, ovx::TabWork(lp));
}

int lpx_transform_row(LPX *lp, int len, int ndx[], double val[]) {
    const int m = lp->m, n = lp->n;
    check_vector(lp, "lpx_transform_row", len, ndx, true);
    if (lp->b_stat != LPX_B_VALID) lib_fault("lpx_transform_row: current basis is undefined");
    // x_B = table * x_N turns c_B*x_B + c_N*x_N into (c_N - N'*inv(B')*c_B)*x_N;
    // spx_eval_row gives the second term from rho = inv(B')*c_B
    ovx::TempArray<double> rho(1 + m), alfa(1 + n);
    for (int i = 1; i <= m; i++) rho[i] = 0.0;
    bool any_basic = false;
    for (int t = 1; t <= len; t++) {
        int k = m + ndx[t];
        if (lp->tagx[k] == LPX_BS) {
            rho[lp->posx[k]] += scale_dual(lp, k, val[t]);
            any_basic = true;
        }
    }
    if (any_basic) {
        spx_btran(lp, rho);
        spx_eval_row(lp, rho, alfa);
    } else {
        for (int j = 1; j <= n; j++) alfa[j] = 0.0;
    }
    // a column named twice counts twice, basic or not
    for (int t = 1; t <= len; t++) {
        int k = m + ndx[t];
        if (lp->tagx[k] != LPX_BS) alfa[lp->posx[k] - m] += scale_dual(lp, k, val[t]);
    }
    return gather(
        alfa, n, ndx, val, [lp, m](int j) { return lp->indx[m + j]; },
        [lp](int k, double a) { return unscale_dual(lp, k, a); });
}

int lpx_transform_col(LPX *lp, int len, int ndx[], double val[]) {
    const int m = lp->m;
    check_vector(lp, "lpx_transform_col", len, ndx, false);
    if (lp->b_stat != LPX_B_VALID) lib_fault("lpx_transform_col: current basis is undefined");
    // the new column a enters x_i = sum a[i,j] x[m+j] as N_j = -a, whose
    // table column -inv(B)*N_j is inv(B)*a
    ovx::TempArray<double> col(1 + m);
    for (int i = 1; i <= m; i++) col[i] = 0.0;
    for (int t = 1; t <= len; t++) col[ndx[t]] += scale_primal(lp, ndx[t], val[t]);
    spx_ftran(lp, col, 0);
    return gather(
        col, m, ndx, val, [lp](int i) { return lp->indx[i]; },
        [lp](int k, double b) { return unscale_primal(lp, k, b); });
}

// ---- ratio tests ----

int lpx_prim_ratio_test(LPX *lp, int len, const int ndx[], const double val[], int how,
                        double tol) {
    static const char fn[] = "lpx_prim_ratio_test";
    if (lp->p_stat != LPX_P_FEAS)
        lib_fault("lpx_prim_ratio_test: current basic solution is not primal feasible");
    const double eps = ratio_eps(fn, len, val, how, tol);
    StepChoice best;
    for (int t = 1; t <= len; t++) {
        int k = ndx[t];
        check_ordinal(lp, fn, t, k);
        if (lp->tagx[k] != LPX_BS)
            lib_fault("lpx_prim_ratio_test: ndx[%d] = %d; non-basic variable not allowed", t, k);
        double alfa = how * val[t];
        int type = lp->typx[k];
        bool lower = type == LPX_LO || (type == LPX_DB && alfa < 0.0);
        bool upper = type == LPX_UP || (type == LPX_DB && alfa >= 0.0);
        if (type == LPX_FR) continue;
        if (upper) {
            if (alfa >= eps)
                best.offer(k, (unscale_primal(lp, k, lp->ub[k]) - basic_value(lp, k)) / alfa, alfa);
        } else if (lower) {
            if (alfa <= -eps)
                best.offer(k, (unscale_primal(lp, k, lp->lb[k]) - basic_value(lp, k)) / alfa, alfa);
        } else if (type == LPX_FX) {
            if (fabs(alfa) >= eps) best.offer(k, 0.0, alfa);
        } else {
            lib_insist("typx != typx", OVX_FILE, __LINE__);
        }
    }
    return best.k;
}

int lpx_dual_ratio_test(LPX *lp, int len, const int ndx[], const double val[], int how,
                        double tol) {
    static const char fn[] = "lpx_dual_ratio_test";
    if (lp->d_stat != LPX_D_FEAS)
        lib_fault("lpx_dual_ratio_test: current basic solution is not dual feasible");
    const double eps = ratio_eps(fn, len, val, how, tol);
    const double s = lp->dir == LPX_MIN ? +1.0 : -1.0;
    const int m = lp->m;
    StepChoice best;
    for (int t = 1; t <= len; t++) {
        int k = ndx[t];
        check_ordinal(lp, fn, t, k);
        if (lp->tagx[k] == LPX_BS)
            lib_fault("lpx_dual_ratio_test: ndx[%d] = %d; basic variable not allowed", t, k);
        double alfa = how * val[t];
        double d = unscale_dual(lp, k, lp->cbar[lp->posx[k] - m]);
        switch (lp->tagx[k]) {
        case LPX_NL:
            if (alfa >= eps) best.offer(k, s * d / alfa, alfa);
            break;
        case LPX_NU:
            if (alfa <= -eps) best.offer(k, s * d / alfa, alfa);
            break;
        case LPX_NF:
            if (fabs(alfa) >= eps) best.offer(k, 0.0, alfa);
            break;
        case LPX_NS:
            break;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
    }
    return best.k;
}

// ---- activities and forms ----

double lpx_eval_activity(LPX *lp, int len, const int ndx[], const double val[]) {
    check_vector(lp, "lpx_eval_activity", len, ndx, true);
    if (lp->p_stat == LPX_P_UNDEF)
        lib_fault("lpx_eval_activity: current primal basic solution not exist");
    double sum = 0.0;
    for (int t = 1; t <= len; t++) {
        if (val[t] == 0.0) continue;
        double vx;
        lpx_get_col_info(lp, ndx[t], nullptr, &vx, nullptr);
        sum += val[t] * vx;
    }
    return sum;
}

double lpx_eval_red_cost(LPX *lp, int len, const int ndx[], const double val[]) {
    check_vector(lp, "lpx_eval_red_cost", len, ndx, false);
    if (lp->d_stat == LPX_D_UNDEF)
        lib_fault("lpx_eval_red_cost: current dual basic solution not exist");
    double sum = 0.0;
    for (int t = 1; t <= len; t++) {
        int i = ndx[t];
        sum += val[t] * (lp->rs[i] * lp->pi[i]);
    }
    return sum;
}

int lpx_reduce_form(LPX *lp, int len, int ndx[], double val[], double work[]) {
    const int m = lp->m, n = lp->n;
    ovx::TempArray<double> own;
    if (work == nullptr) {
        own.reset(1 + n);
        work = own;
    }
    const double *R = lp->rs;
    const SPM *A = lp->A;
    for (int j = 1; j <= n; j++) work[j] = 0.0;
    for (int t = 1; t <= len; t++) {
        int k = ndx[t];
        check_ordinal(lp, "lpx_reduce_form", t, k);
        if (k > m) {
            work[k - m] += val[t];
            continue;
        }
        // x[k] is row k: the stored element a' = R[k]*a*S[j]
        for (int p = A->ptr[k], end = p + A->len[k]; p < end; p++) {
            int j = A->ndx[p];
            work[j] += val[t] * (A->val[p] / (R[k] * R[m + j]));
        }
    }
    return gather(
        work, n, ndx, val, [](int j) { return j; }, [](int, double w) { return w; });
}

// ---- Gomory mixed-integer cut ----

int lpx_mixed_gomory(LPX *lp, const int kind[], int len, int ndx[], double val[], double work[]) {
    const int m = lp->m, n = lp->n;
    // alfa[k]: coefficient of the distance t_k of x[k] from its active bound
    ovx::TempArray<double> alfa(1 + m + n);
    for (int k = 1; k <= m + n; k++) alfa[k] = 0.0;
    // x_B = sum val*x_k with x_k = lb + t_k (NL) or ub - t_k (NU) gives
    // x_B + sum alfa*t_k = beta
    double beta = 0.0;
    for (int t = 1; t <= len; t++) {
        int k = ndx[t];
        if (!(1 <= k && k <= m + n))
            lib_fault("lpx_mixed_gomory: ndx[%d] = %d; variable number out of range", t, k);
        if (lp->tagx[k] == LPX_BS)
            lib_fault("lpx_mixed_gomory: ndx[%d] = %d; variable should be non-basic", t, k);
        if (alfa[k] != 0.0) lib_insist("alfa[j] == 0.0", OVX_FILE, __LINE__);
        switch (lp->tagx[k]) {
        case LPX_NL:
            alfa[k] = -val[t];
            beta += val[t] * unscale_primal(lp, k, lp->lb[k]);
            break;
        case LPX_NU:
            alfa[k] = val[t];
            beta += val[t] * unscale_primal(lp, k, lp->ub[k]);
            break;
        case LPX_NF:
            return -1;
        case LPX_NS:
            alfa[k] = 0.0;
            beta += val[t] * unscale_primal(lp, k, lp->lb[k]);
            break;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
    }
    const double f0 = beta - floor(beta);
    if (!(1e-5 <= f0 && f0 <= 0.99999)) return -2;

    // the cut sum alfa*t_k >= f0, then back to the variables themselves
    double rhs = f0;
    int cnt = 0;
    for (int t = 1; t <= len; t++) {
        int k = ndx[t];
        double a = alfa[k];
        if (a == 0.0) continue;
        if (k > m && kind[k - m] != 0) {
            double f = a - floor(a);
            a = f <= f0 ? f : f0 * (1.0 - f) / (1.0 - f0);
        } else {
            a = a > 0.0 ? a : -a * f0 / (1.0 - f0);
        }
        if (a == 0.0) continue;
        switch (lp->tagx[k]) {
        case LPX_NL:
            rhs += a * unscale_primal(lp, k, lp->lb[k]);
            break;
        case LPX_NU:
            a = -a;
            rhs += a * unscale_primal(lp, k, lp->ub[k]);
            break;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
        // t >= cnt + 1: the entries still to read are not overwritten
        ndx[++cnt] = k;
        val[cnt] = a;
    }
    cnt = lpx_reduce_form(lp, cnt, ndx, val, work);
    ndx[0] = 0;
    val[0] = rhs;
    return cnt;
}

// ---- objective change estimate ----

void lpx_estim_obj_chg(LPX *lp, int k, double dn_val, double up_val, double *dn_chg, double *up_chg,
                       int ndx[], double val[]) {
    const int m = lp->m, n = lp->n;
    if (lpx_get_status(lp) != LPX_OPT)
        lib_fault("lpx_estim_obj_chg: basic solution is not optimal");
    if (!(1 <= k && k <= m + n))
        lib_fault("lpx_estim_obj_chg: k = %d; number of variable out of range", k);
    int tagx;
    double vx;
    var_info(lp, k, &tagx, &vx, nullptr);
    if (tagx != LPX_BS) lib_fault("lpx_estim_obj_chg: k = %d; variable is not basic", k);
    if (dn_val > vx)
        lib_fault("lpx_estim_obj_chg: dn_val = %g; vx = %g; invalid bound for down-branch", dn_val,
                  vx);
    if (up_val < vx)
        lib_fault("lpx_estim_obj_chg: up_val = %g; vx = %g; invalid bound for up-branch", up_val,
                  vx);
    ovx::TempArray<int> own_ndx;
    ovx::TempArray<double> own_val;
    if (ndx == nullptr) {
        own_ndx.reset(1 + n);
        ndx = own_ndx;
    }
    if (val == nullptr) {
        own_val.reset(1 + n);
        val = own_val;
    }
    int len = lpx_eval_tab_row(lp, k, ndx, val);
    const double tol_piv = lpx_get_real_parm(lp, LPX_K_TOLPIV);
    const bool min = lp->dir == LPX_MIN;
    if (!min && lp->dir != LPX_MAX) lib_insist("dir != dir", OVX_FILE, __LINE__);

    // The first dual simplex step that moves x[k] to `target`: the
    // non-basic x[q] that enters changes by (target - vx)/alfa at the cost of
    // its reduced cost per unit.
    auto change = [&](int how, double target) {
        int q = lpx_dual_ratio_test(lp, len, ndx, val, how, tol_piv);
        if (q == 0) return min ? +DBL_MAX : -DBL_MAX;
        int t = 1;
        while (t <= len && ndx[t] != q) t++;
        xassert(t <= len);
        double d;
        var_info(lp, q, nullptr, nullptr, &d);
        double chg = ((target - vx) / val[t]) * d;
        // a reduced cost of the wrong sign within tol_dj may give a change
        // of the wrong sign: it is no change
        if (min ? chg < 0.0 : chg > 0.0) chg = 0.0;
        return chg;
    };
    *dn_chg = change(-1, dn_val);
    *up_chg = change(+1, up_val);
}
