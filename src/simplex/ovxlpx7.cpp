// ovxlpx7 -- check of the Karush-Kuhn-Tucker optimality conditions of the
// current basic solution: residuals of the primal and dual equalities and
// violations of the primal and dual bounds, with their grades.

#include "ovxcore.h"
#include "ovxkkt.h"
#include "ovxspm.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <math.h>

namespace {

// Largest absolute and relative error of one condition and where they occur;
// only a strictly larger value replaces the current maximum.
struct ErrMax {
    double ae_max = 0.0, re_max = 0.0;
    int ae_ind = 0, re_ind = 0;

    void update(int ind, double ae, double re) {
        if (ae_max < ae) ae_max = ae, ae_ind = ind;
        if (re_max < re) re_max = re, re_ind = ind;
    }
    int quality() const {
        if (re_max <= 1e-9) return 'H';
        if (re_max <= 1e-6) return 'M';
        if (re_max <= 1e-3) return 'L';
        return '?';
    }
    void store(double &ae, int &ai, double &re, int &ri, int &q) const {
        ae = ae_max, ai = ae_ind, re = re_max, ri = re_ind, q = quality();
    }
};

// Values of all m+n variables and reduced costs, from the basic solution.
void eval_solution(LPX *lp, double x[], double d[]) {
    const int m = lp->m, n = lp->n;
    for (int t = 1; t <= m; t++) {
        int k = lp->indx[t];
        x[k] = lp->bbar[t];
        d[k] = 0.0;
    }
    for (int j = 1; j <= n; j++) {
        int k = lp->indx[m + j];
        // from the status: the positions are valid with the factorization
        // gone too, as after presolving
        x[k] = ovx::nonbasic_value(lp, k);
        d[k] = lp->cbar[j];
    }
}

// Bound violation of a basic variable of value x.
double bound_violation(const LPX *lp, int k, double x) {
    switch (lp->typx[k]) {
    case LPX_FR:
        return 0.0;
    case LPX_LO:
        return x < lp->lb[k] ? x - lp->lb[k] : 0.0;
    case LPX_UP:
        return x > lp->ub[k] ? x - lp->ub[k] : 0.0;
    case LPX_DB:
    case LPX_FX:
        if (x < lp->lb[k]) return x - lp->lb[k];
        if (x > lp->ub[k]) return x - lp->ub[k];
        return 0.0;
    default:
        lib_insist("typx != typx", OVX_FILE, __LINE__);
    }
    return 0.0;
}

// Sign violation of the reduced cost d of a non-basic variable.
double dual_violation(const LPX *lp, int k, double d) {
    bool min = true;
    switch (lp->dir) {
    case LPX_MIN:
        min = true;
        break;
    case LPX_MAX:
        min = false;
        break;
    default:
        lib_insist("dir != dir", OVX_FILE, __LINE__);
    }
    switch (lp->tagx[k]) {
    case LPX_NF:
        return d;
    case LPX_NS:
        return 0.0;
    case LPX_NL:
        return (min ? d < 0.0 : d > 0.0) ? d : 0.0;
    case LPX_NU:
        return (min ? d > 0.0 : d < 0.0) ? d : 0.0;
    default:
        lib_insist("tagx != tagx", OVX_FILE, __LINE__);
    }
    return 0.0;
}

} // namespace

void lpx_check_kkt(LPX *lp, int scaled, KKT *kkt) {
    if (lp->p_stat == LPX_P_UNDEF) lib_fault("lpx_check_kkt: primal basic solution is undefined");
    if (lp->d_stat == LPX_D_UNDEF) lib_fault("lpx_check_kkt: dual basic solution is undefined");
    const int m = lp->m, n = lp->n;
    const double *R = lp->rs, *c = lp->coef;
    const SPM *A = lp->A;
    ovx::TempArray<double> x(1 + m + n), d(1 + m + n);
    eval_solution(lp, x, d);

    // Primal equalities: x[i] = sum a[i,j] x[m+j].
    ErrMax pe;
    for (int i = 1; i <= m; i++) {
        double r = x[i], xi = x[i];
        for (int p = A->ptr[i], end = p + A->len[i]; p < end; p++)
            r -= A->val[p] * x[m + A->ndx[p]];
        if (!scaled) xi /= R[i], r /= R[i];
        pe.update(i, fabs(r), fabs(r) / (1.0 + fabs(xi)));
    }
    pe.store(kkt->pe_ae_max, kkt->pe_ae_row, kkt->pe_re_max, kkt->pe_re_row, kkt->pe_quality);

    // Primal bounds of the basic variables, in the order of their positions.
    ErrMax pb;
    for (int t = 1; t <= m; t++) {
        int k = lp->indx[t];
        double xk = x[k], v = bound_violation(lp, k, xk);
        if (!scaled && k <= m) v /= R[k], xk /= R[k];
        if (!scaled && k > m) v *= R[k], xk *= R[k];
        pb.update(k, fabs(v), fabs(v) / (1.0 + fabs(xk)));
    }
    pb.store(kkt->pb_ae_max, kkt->pb_ae_ind, kkt->pb_re_max, kkt->pb_re_ind, kkt->pb_quality);

    // Dual equalities of the structural columns:
    // (d[k] - c[k]) + sum (d[i] - c[i]) a[i,j] = 0.
    ErrMax de;
    for (int j = 1; j <= n; j++) {
        int k = m + j;
        double t = d[k] - c[k], dk = d[k], ck = c[k];
        for (int p = A->ptr[k], end = p + A->len[k]; p < end; p++) {
            int i = A->ndx[p];
            t += (d[i] - c[i]) * A->val[p];
        }
        if (!scaled) ck /= R[k], t /= R[k], dk /= R[k];
        de.update(j, fabs(t), fabs(t) / (1.0 + fabs(dk - ck)));
    }
    de.store(kkt->de_ae_max, kkt->de_ae_col, kkt->de_re_max, kkt->de_re_col, kkt->de_quality);

    // Dual bounds: signs of the reduced costs of the non-basic variables.
    ErrMax db;
    for (int j = 1; j <= n; j++) {
        int k = lp->indx[m + j];
        double dk = d[k], ck = c[k], w = dual_violation(lp, k, dk);
        if (!scaled && k <= m) w *= R[k], dk *= R[k], ck *= R[k];
        if (!scaled && k > m) w /= R[k], dk /= R[k], ck /= R[k];
        db.update(k, fabs(w), fabs(w) / (1.0 + fabs(dk - ck)));
    }
    db.store(kkt->db_ae_max, kkt->db_ae_ind, kkt->db_re_max, kkt->db_re_ind, kkt->db_quality);

    // Complementary slackness holds by construction for a basic solution.
    kkt->cs_ae_max = 0.0, kkt->cs_ae_ind = 0;
    kkt->cs_re_max = 0.0, kkt->cs_re_ind = 0;
    kkt->cs_quality = 'H';
}
