// ovxlpx4 -- scaling of the problem object: equilibration and geometric-mean
// factors, applying and removing them.

#include "ovxlpxi.h"

#include <float.h>
#include <math.h>

namespace {

// Reads rows and columns through the caller's callback and validates what it
// returns; `fn` names the scaling routine in the fault texts.
class Reader {
  public:
    Reader(int m, int n, void *info, LPX_SCAL_MAT mat, const char *fn)
        : m_(m), n_(n), info_(info), mat_(mat), fn_(fn), ndx_(1 + (m > n ? m : n)),
          val_(1 + (m > n ? m : n)) {}

    int row(int i) {
        int len = mat_(info_, i, ndx_, val_);
        if (!(0 <= len && len <= n_))
            lib_fault("%s: i = %d; len = %d; invalid row length", fn_, i, len);
        for (int t = 1; t <= len; t++)
            if (!(1 <= ndx_[t] && ndx_[t] <= n_))
                lib_fault("%s: i = %d; j = %d; invalid column index", fn_, i, ndx_[t]);
        return len;
    }

    int col(int j) {
        int len = mat_(info_, -j, ndx_, val_);
        if (!(0 <= len && len <= m_))
            lib_fault("%s: j = %d; len = %d; invalid column length", fn_, j, len);
        for (int t = 1; t <= len; t++)
            if (!(1 <= ndx_[t] && ndx_[t] <= m_))
                lib_fault("%s: i = %d; j = %d; invalid row index", fn_, ndx_[t], j);
        return len;
    }

    const int *ndx() const { return ndx_; }
    const double *val() const { return val_; }

  private:
    int m_, n_;
    void *info_;
    LPX_SCAL_MAT mat_;
    const char *fn_;
    ovx::TempArray<int> ndx_;
    ovx::TempArray<double> val_;
};

// Runs one scaling pass over rows (rows = true) or columns: for each row i
// (column j) that has non-zero scaled magnitudes, divides its factor by
// f(smallest, largest).
template <typename Factor>
void scale_pass(Reader &rd, int m, int n, double R[], double S[], bool rows, Factor f) {
    int count = rows ? m : n;
    for (int x = 1; x <= count; x++) {
        int len = rows ? rd.row(x) : rd.col(x);
        double lo = DBL_MAX, hi = 0.0;
        for (int t = 1; t <= len; t++) {
            int y = rd.ndx()[t];
            double a = fabs(rd.val()[t]) * (rows ? R[x] * S[y] : R[y] * S[x]);
            if (a == 0.0) continue;
            if (a < lo) lo = a;
            if (a > hi) hi = a;
        }
        if (hi == 0.0) continue;
        if (rows)
            R[x] /= f(lo, hi);
        else
            S[x] /= f(lo, hi);
    }
}

// Largest over smallest non-zero scaled magnitude of the matrix (1 when it
// has none), rows scanned in order.
double max_min_ratio(Reader &rd, int m, const double R[], const double S[]) {
    double lo = DBL_MAX, hi = 0.0;
    for (int i = 1; i <= m; i++) {
        int len = rd.row(i);
        for (int t = 1; t <= len; t++) {
            double a = fabs(rd.val()[t]) * R[i] * S[rd.ndx()[t]];
            if (a == 0.0) continue;
            if (a < lo) lo = a;
            if (a > hi) hi = a;
        }
    }
    return hi == 0.0 ? 1.0 : hi / lo;
}

// Matrix callback of the problem object: copies row k (k > 0) or column -k
// from the stored matrix.
int lp_mat(void *info, int k, int ndx[], double val[]) {
    LPX *lp = static_cast<LPX *>(info);
    int m = lp->m, n = lp->n;
    SPM *A = lp->A;
    int list;
    if (k > 0) {
        int i = k;
        xassert(1 <= i && i <= m);
        list = i;
    } else {
        int j = -k;
        xassert(1 <= j && j <= n);
        list = m + j;
    }
    int len = A->len[list];
    memcpy(ndx + 1, A->ndx + A->ptr[list], (size_t)len * sizeof(int));
    memcpy(val + 1, A->val + A->ptr[list], (size_t)len * sizeof(double));
    return len;
}

// Multiplies (mul = true) or divides the stored problem by the factors:
// a row's bounds by R_i and its objective coefficient by 1/R_i, a column's
// bounds by 1/S_j and its coefficient by S_j, every element by R_i * S_j.
void apply_factors(LPX *lp, bool mul) {
    int m = lp->m, n = lp->n;
    SPM *A = lp->A;
    const double *rs = lp->rs;
    for (int k = 1; k <= m + n; k++) {
        double f = rs[k];
        bool row = k <= m;
        if (row == mul) {
            lp->lb[k] *= f;
            lp->ub[k] *= f;
            lp->coef[k] /= f;
        } else {
            lp->lb[k] /= f;
            lp->ub[k] /= f;
            lp->coef[k] *= f;
        }
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) {
            double rsf = row ? rs[k] * rs[m + A->ndx[p]] : rs[A->ndx[p]] * rs[k];
            if (mul)
                A->val[p] *= rsf;
            else
                A->val[p] /= rsf;
        }
    }
}

} // namespace

void eq_scal(int m, int n, void *info, LPX_SCAL_MAT mat, double R[], double S[], int ord) {
    if (m < 1 || n < 1) lib_fault("eq_scal: m = %d; n = %d; invalid parameters", m, n);
    Reader rd(m, n, info, mat, "eq_scal");
    auto largest = [](double, double hi) { return hi; };
    for (int pass = 0; pass <= 1; pass++) scale_pass(rd, m, n, R, S, pass == ord, largest);
}

void gm_scal(int m, int n, void *info, LPX_SCAL_MAT mat, double R[], double S[], int ord,
             int it_max, double eps) {
    if (m < 1 || n < 1) lib_fault("gm_scal: m = %d; n = %d; invalid parameters", m, n);
    Reader rd(m, n, info, mat, "gm_scal");
    auto geometric = [](double lo, double hi) { return sqrt(lo * hi); };
    double old = DBL_MAX;
    for (int t = 1;; t++) {
        double ratio = max_min_ratio(rd, m, R, S);
        if (t == 1) lib_print("gm_scal: max / min = %9.3e", ratio);
        if (!(t <= it_max && eps * old <= old - ratio)) {
            lib_print("gm_scal: max / min = %9.3e", ratio);
            break;
        }
        old = ratio;
        for (int pass = 0; pass <= 1; pass++) scale_pass(rd, m, n, R, S, pass == ord, geometric);
    }
}

void lpx_scale_prob(LPX *lp) {
    if (lp->m == 0) lib_fault("lpx_scale_prob: problem has no rows");
    if (lp->n == 0) lib_fault("lpx_scale_prob: problem has no columns");
    lpx_unscale_prob(lp);
    int m = lp->m, n = lp->n;
    double *R = lp->rs, *S = lp->rs + m;
    switch (lp->scale) {
    case 0:
        break;
    case 1:
        eq_scal(m, n, lp, lp_mat, R, S, lp->sc_ord);
        break;
    case 2:
        gm_scal(m, n, lp, lp_mat, R, S, lp->sc_ord, lp->sc_max, lp->sc_eps);
        break;
    case 3:
        gm_scal(m, n, lp, lp_mat, R, S, lp->sc_ord, lp->sc_max, lp->sc_eps);
        eq_scal(m, n, lp, lp_mat, R, S, lp->sc_ord);
        break;
    default:
        lib_insist("lp->scale != lp->scale", OVX_FILE, __LINE__);
    }
    apply_factors(lp, true);
}

void lpx_unscale_prob(LPX *lp) {
    apply_factors(lp, false);
    for (int k = 1; k <= lp->m + lp->n; k++) lp->rs[k] = 1.0;
    lp->b_stat = LPX_B_UNDEF;
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
}
