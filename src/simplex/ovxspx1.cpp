// Simplex engine core: factorization of the basis, the basic solution, the
// multipliers and reduced costs, rows and columns of the simplex table, and
// the sums of primal and dual infeasibilities.

#include "ovxcore.h"
#include "ovxinv.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <math.h>
#include <stdint.h>

namespace {

// Delivers column j of B to the factorization: the unit column of an
// auxiliary variable or the negated matrix column of a structural one.
int basis_col(void *info, int j, int rn[], double bj[]) {
    LPX *lp = static_cast<LPX *>(info);
    int m = lp->m;
    xassert(1 <= j && j <= m);
    int k = lp->indx[j];
    xassert(1 <= k && k <= m + lp->n);
    if (k <= m) {
        rn[1] = k;
        bj[1] = 1.0;
        return 1;
    }
    const SPM *A = lp->A;
    int beg = A->ptr[k], len = A->len[k];
    const int *ndx = A->ndx + beg - 1;
    const double *val = A->val + beg - 1;
    for (int t = 1; t <= len; t++) {
        rn[t] = ndx[t];
        bj[t] = -val[t];
    }
    return len;
}

// The basis positions are meaningful only while the factorization is valid:
// after rows or columns are added they are stale and may point outside the
// arrays.
inline void check_basis(const LPX *lp) {
    xassert(lp->b_stat == LPX_B_VALID);
}

} // namespace

int spx_invert(LPX *lp) {
    static const double piv_tol[3] = {0.1, 0.3, 0.7};
    int m = lp->m;
    if (lp->inv != nullptr && lp->inv->m != m) {
        inv_delete(lp->inv);
        lp->inv = nullptr;
    }
    if (lp->inv == nullptr) lp->inv = inv_create(m, 50);
    int ret = 0;
    for (int attempt = 0; attempt < 3; attempt++) {
        if (attempt > 0 && lp->msg_lev >= 3)
            lib_print("spx_invert: trying to factorize the basis using threshold tolerance %g",
                      piv_tol[attempt]);
        lp->inv->luf->piv_tol = piv_tol[attempt];
        ret = inv_decomp(lp->inv, lp, basis_col);
        if (ret == 0) break;
    }
    switch (ret) {
    case 0:
        lp->b_stat = LPX_B_VALID;
        break;
    case 1:
        if (lp->msg_lev >= 1) lib_print("spx_invert: the basis matrix is singular");
        lp->b_stat = LPX_B_UNDEF;
        break;
    case 2:
        if (lp->msg_lev >= 1) lib_print("spx_invert: the basis matrix is ill-conditioned");
        lp->b_stat = LPX_B_UNDEF;
        break;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
    return ret;
}

void spx_ftran(LPX *lp, double x[], int save) {
    check_basis(lp);
    inv_ftran(lp->inv, x, save);
}

void spx_btran(LPX *lp, double x[]) {
    check_basis(lp);
    inv_btran(lp->inv, x);
}

int spx_update(LPX *lp, int j) {
    xassert(1 <= j && j <= lp->m);
    return inv_update(lp->inv, j);
}

double spx_eval_xn_j(LPX *lp, int j) {
    int m = lp->m, n = lp->n;
    check_basis(lp);
    xassert(1 <= j && j <= n);
    return ovx::nonbasic_value(lp, lp->indx[m + j]);
}

void spx_eval_bbar(LPX *lp) {
    int m = lp->m, n = lp->n;
    check_basis(lp);
    double *bbar = lp->bbar;
    const SPM *A = lp->A;
    for (int i = 1; i <= m; i++) bbar[i] = 0.0;
    for (int j = 1; j <= n; j++) {
        double x = spx_eval_xn_j(lp, j);
        if (x == 0.0) continue;
        int k = lp->indx[m + j];
        if (k <= m) {
            bbar[k] -= x;
        } else {
            int beg = A->ptr[k], end = beg + A->len[k];
            for (int t = beg; t < end; t++) bbar[A->ndx[t]] += x * A->val[t];
        }
    }
    spx_ftran(lp, bbar, 0);
}

void spx_eval_pi(LPX *lp) {
    int m = lp->m;
    check_basis(lp);
    double *pi = lp->pi;
    for (int i = 1; i <= m; i++) pi[i] = lp->coef[lp->indx[i]];
    spx_btran(lp, pi);
}

namespace ovx {

// d = c[k] - pi*N_k for variable k, computed from pi and the matrix.
double spx_reduced_cost(const LPX *lp, int k, double c) {
    int m = lp->m;
    const double *pi = lp->pi;
    if (k <= m) return c - pi[k];
    const SPM *A = lp->A;
    double d = c;
    int beg = A->ptr[k], end = beg + A->len[k];
    for (int t = beg; t < end; t++) d += pi[A->ndx[t]] * A->val[t];
    return d;
}

} // namespace ovx

void spx_eval_cbar(LPX *lp) {
    int m = lp->m, n = lp->n;
    check_basis(lp);
    for (int j = 1; j <= n; j++) {
        int k = lp->indx[m + j];
        lp->cbar[j] = ovx::spx_reduced_cost(lp, k, lp->coef[k]);
    }
}

namespace ovx {

// Objective value of the current basic solution with the coefficients coef.
double spx_obj_with(LPX *lp, const double coef[]) {
    int m = lp->m, n = lp->n;
    double z = coef[0];
    for (int k = 1; k <= m + n; k++) {
        int i = lp->posx[k];
        bool basic = lp->tagx[k] == LPX_BS;
        if (basic) xassert(1 <= i && i <= m);
        if (coef[k] == 0.0) continue; // adds nothing
        z += coef[k] * (basic ? lp->bbar[i] : spx_eval_xn_j(lp, i - m));
    }
    return z;
}

} // namespace ovx

double spx_eval_obj(LPX *lp) {
    check_basis(lp);
    return ovx::spx_obj_with(lp, lp->coef);
}

namespace {

// col := -inv(B)*N_j.
void eval_col(LPX *lp, int j, double col[], int save) {
    int m = lp->m, n = lp->n;
    check_basis(lp);
    xassert(1 <= j && j <= n);
    for (int i = 1; i <= m; i++) col[i] = 0.0;
    int k = lp->indx[m + j];
    if (k <= m) {
        col[k] = 1.0;
    } else {
        const SPM *A = lp->A;
        int beg = A->ptr[k], end = beg + A->len[k];
        for (int t = beg; t < end; t++) col[A->ndx[t]] = -A->val[t];
    }
    spx_ftran(lp, col, save);
    for (int i = 1; i <= m; i++) col[i] = -col[i];
}

// row := -N'*rho by the rows of A: the terms of every non-zero rho[i] in
// turn, over the list rind[1..rnnz] when it is known, else over i = 1..m.
// With ind given, the positions reached go to ind[1..] (mark[1..n] all
// zero on entry and on exit) and the result is their count.
int eval_row_by_rows(LPX *lp, const double rho[], const int rind[], int rnnz, double row[],
                     int ind[], int mark[]) {
    int m = lp->m;
    const int *posx = lp->posx;
    const SPM *A = lp->A;
    int nnz = 0;
    auto reach = [&](int j) {
        if (ind != nullptr && !mark[j]) {
            mark[j] = 1;
            ind[++nnz] = j;
        }
    };
    ovx::for_nz(rho, rind, rnnz, m, [&](int i) {
        double r = rho[i];
        int j = posx[i] - m;
        if (j > 0) {
            reach(j);
            row[j] -= r;
        }
        // the terms of basic columns go to a scratch cell in place of a
        // branch: which columns are basic follows no pattern
        double sink = 0.0;
        int beg = A->ptr[i], end = beg + A->len[i];
        for (int t = beg; t < end; t++) {
            j = posx[m + A->ndx[t]] - m;
            if (ind != nullptr && j > 0) reach(j);
            uintptr_t keep = -static_cast<uintptr_t>(j > 0);
            auto *dst = reinterpret_cast<double *>((reinterpret_cast<uintptr_t>(row + j) & keep) |
                                                   (reinterpret_cast<uintptr_t>(&sink) & ~keep));
            *dst += r * A->val[t];
        }
    });
    for (int t = 1; t <= nnz; t++) mark[ind[t]] = 0;
    return nnz;
}

// row := -N'*rho by the non-basic columns: one product with rho each; the
// positions of the non-zeros go to ind[1..] in increasing order.
int eval_row_by_cols(LPX *lp, const double rho[], double row[], int ind[]) {
    int m = lp->m, n = lp->n;
    const int *indx = lp->indx;
    const SPM *A = lp->A;
    int nnz = 0;
    for (int j = 1; j <= n; j++) {
        int k = indx[m + j];
        double d;
        if (k <= m) {
            d = -rho[k];
        } else {
            d = 0.0;
            int beg = A->ptr[k], end = beg + A->len[k];
            for (int t = beg; t < end; t++) d += rho[A->ndx[t]] * A->val[t];
        }
        row[j] = d;
        if (d != 0.0) ind[++nnz] = j;
    }
    return nnz;
}

// Above this share of non-zeros in rho the row goes by columns.
constexpr double ROW_BY_COLS = 0.3;

} // namespace

void spx_eval_col(LPX *lp, int j, double col[], int save) {
    eval_col(lp, j, col, save);
}

void spx_eval_rho(LPX *lp, int i, double rho[]) {
    int m = lp->m;
    check_basis(lp);
    xassert(1 <= i && i <= m);
    for (int t = 1; t <= m; t++) rho[t] = 0.0;
    rho[i] = 1.0;
    spx_btran(lp, rho);
}

void spx_eval_row(LPX *lp, double rho[], double row[]) {
    check_basis(lp);
    for (int j = 1; j <= lp->n; j++) row[j] = 0.0;
    eval_row_by_rows(lp, rho, nullptr, -1, row, nullptr, nullptr);
}

namespace ovx {

namespace {

// Zeroes x[1..len], only at the listed positions when the list of its
// non-zeros is known.
void clear(double x[], const int ind[], int nnz, int len) {
    if (nnz >= 0) {
        for (int t = 1; t <= nnz; t++) x[ind[t]] = 0.0;
    } else {
        for (int i = 1; i <= len; i++) x[i] = 0.0;
    }
}

} // namespace

void spx_eval_aq(SPX *spx, int q) {
    LPX *lp = spx->lp;
    int m = lp->m;
    check_basis(lp);
    xassert(1 <= q && q <= lp->n);
    double *aq = spx->aq;
    int *ind = spx->aq_ind, nnz = 0;
    clear(aq, ind, spx->aq_nnz, m);
    int k = lp->indx[m + q];
    if (k <= m) {
        aq[k] = 1.0;
        ind[++nnz] = k;
    } else {
        const SPM *A = lp->A;
        int beg = A->ptr[k], end = beg + A->len[k];
        for (int t = beg; t < end; t++) {
            aq[A->ndx[t]] = -A->val[t];
            ind[++nnz] = A->ndx[t];
        }
    }
    nnz = inv_ftran_sparse(lp->inv, aq, ind, nnz, 1);
    for (int t = 1; t <= nnz; t++) aq[ind[t]] = -aq[ind[t]];
    spx->aq_nnz = nnz;
}

void spx_eval_rho_nz(SPX *spx, int p) {
    LPX *lp = spx->lp;
    check_basis(lp);
    xassert(1 <= p && p <= lp->m);
    double *rho = spx->rho;
    int *ind = spx->rho_ind;
    clear(rho, ind, spx->rho_nnz, lp->m);
    rho[p] = 1.0;
    ind[1] = p;
    spx->rho_nnz = inv_btran_sparse(lp->inv, rho, ind, 1);
}

void spx_eval_ap(SPX *spx) {
    LPX *lp = spx->lp;
    int n = lp->n;
    check_basis(lp);
    double *ap = spx->ap;
    if (spx->rho_nnz > ROW_BY_COLS * lp->m) {
        spx->ap_nnz = eval_row_by_cols(lp, spx->rho, ap, spx->ap_ind);
        return;
    }
    // ap is zero outside the list of the last row
    clear(ap, spx->ap_ind, spx->ap_nnz, n);
    spx->ap_nnz =
        eval_row_by_rows(lp, spx->rho, spx->rho_ind, spx->rho_nnz, ap, spx->ap_ind, spx->ap_mark);
}

// Sum of the infeasibilities of the basic values against the bounds given
// (the problem's own or a saved copy), each above the relative tolerance tol.
double spx_sum_infeas(const LPX *lp, const int typx[], const double lb[], const double ub[],
                      double tol, bool first) {
    int m = lp->m;
    double sum = 0.0;
    for (int i = 1; i <= m; i++) {
        int k = lp->indx[i];
        double b = lp->bbar[i];
        int type = typx[k];
        if (type == LPX_LO || type == LPX_DB || type == LPX_FX) {
            if ((lb[k] - b) / (1.0 + fabs(lb[k])) > tol) sum += lb[k] - b;
        }
        if (type == LPX_UP || type == LPX_DB || type == LPX_FX) {
            if ((b - ub[k]) / (1.0 + fabs(ub[k])) > tol) sum += b - ub[k];
        }
        // every term is positive: the sum is 0 exactly when no term is added
        if (first && sum != 0.0) break;
    }
    return sum;
}

} // namespace ovx

double spx_check_bbar(LPX *lp, double tol) {
    check_basis(lp);
    return ovx::spx_sum_infeas(lp, lp->typx, lp->lb, lp->ub, tol);
}

double spx_check_cbar(LPX *lp, double tol) {
    int m = lp->m, n = lp->n;
    check_basis(lp);
    double s = lp->dir == LPX_MIN ? +1.0 : -1.0;
    double sum = 0.0;
    for (int j = 1; j <= n; j++) {
        double d = s * lp->cbar[j];
        int tag = lp->tagx[lp->indx[m + j]];
        if ((tag == LPX_NF || tag == LPX_NL) && d < -tol) sum -= d;
        if ((tag == LPX_NF || tag == LPX_NU) && d > tol) sum += d;
    }
    return sum;
}
