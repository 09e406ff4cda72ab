// Pricing and ratio tests of the primal and the dual simplex method.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <float.h>
#include <math.h>

namespace {

inline double dir_sign(const LPX *lp) {
    return lp->dir == LPX_MIN ? +1.0 : -1.0;
}

// Slack factor of the second pass of both ratio tests: steps within a few
// units in the last place of the first pass's step count as ties.
constexpr double TIE_SLACK = 1.0 + 3.0 * DBL_EPSILON;

// eps = tol_piv * (1 + largest |x[t]|, t = 1..len).
double pivot_eps(const LPX *lp, const double x[], int len) {
    double big = 0.0;
    for (int t = 1; t <= len; t++) {
        double a = fabs(x[t]);
        if (big < a) big = a;
    }
    return lp->tol_piv * (1.0 + big);
}

// The best-scored eligible non-basic variable by the rule d^2 / gamma[j].
int price_scan(const LPX *lp, const double gvec[], double tol) {
    int m = lp->m, n = lp->n;
    const double s = dir_sign(lp);
    const double *cbar = lp->cbar;
    const int *indx = lp->indx, *tagx = lp->tagx;
    int q = 0;
    double best = 0.0;
    for (int j = 1; j <= n; j++) {
        double d = s * cbar[j];
        if (d == 0.0) continue;
        switch (tagx[indx[m + j]]) {
        case LPX_NL:
            if (d > -tol) continue;
            break;
        case LPX_NU:
            if (d < +tol) continue;
            break;
        case LPX_NF:
            if (-tol < d && d < +tol) continue;
            break;
        case LPX_NS:
            continue;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
        double score = d * d;
        if (gvec != nullptr) score /= gvec[j];
        if (score > best) {
            best = score;
            q = j;
        }
    }
    return q;
}

} // namespace

int spx_prim_chuzc(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    int q = price_scan(lp, spx->gvec, tol);
    if (q != 0) {
        int k = lp->indx[lp->m + q];
        double d = ovx::spx_reduced_cost(lp, k, lp->coef[k]);
        if (fabs(lp->cbar[q] - d) / (1.0 + fabs(d)) <= 0.1 * tol) {
            lp->cbar[q] = d;
            spx->q = q;
            return 0;
        }
        if (lp->msg_lev >= 3) lib_print("spx_prim_chuzc: recomputing basic solution components");
    }
    spx_eval_bbar(lp);
    spx_eval_pi(lp);
    spx_eval_cbar(lp);
    spx->q = price_scan(lp, spx->gvec, tol);
    return 1;
}

namespace {

// One blocking basic variable of the primal ratio test.
struct Block {
    int tag;  // status it takes when it leaves (0: does not block)
    double t; // step at which it reaches its bound (>= 0)
};

// Whether basic variable k blocks an increase of the entering variable whose
// column has the element alpha in its row, and where.  The bounds are moved
// outward by tol; a fixed variable blocks at tol / |alpha| (0 when exact).
inline Block prim_block(const LPX *lp, int k, double b, double alpha, double eps, double tol) {
    Block blk = {0, 0.0};
    int type = lp->typx[k];
    switch (type) {
    case LPX_FR:
        return blk;
    case LPX_LO:
    lower:
        if (alpha > -eps) return blk;
        blk.tag = LPX_NL;
        blk.t = ((lp->lb[k] - tol) - b) / alpha;
        break;
    case LPX_UP:
    upper:
        if (alpha < eps) return blk;
        blk.tag = LPX_NU;
        blk.t = ((lp->ub[k] + tol) - b) / alpha;
        break;
    case LPX_DB:
        if (alpha < 0.0) goto lower;
        goto upper;
    case LPX_FX:
        if (fabs(alpha) < eps) return blk;
        blk.tag = LPX_NS;
        blk.t = tol / fabs(alpha);
        break;
    default:
        lib_insist("typx != typx", OVX_FILE, __LINE__);
    }
    if (blk.t < 0.0) blk.t = 0.0;
    return blk;
}

} // namespace

int spx_prim_chuzr(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    int m = lp->m, q = spx->q;
    const int *indx = lp->indx;
    const double *bbar = lp->bbar;
    const double *aq = spx->aq;
    int k = indx[m + q];
    // the test is written for an increase of the entering variable: for a
    // decrease the column is read negated
    double sgn = dir_sign(lp) * lp->cbar[q] > 0.0 ? -1.0 : +1.0;
    double eps = pivot_eps(lp, aq, m);
    int p, p_tag = 0;
    double teta, big;
    bool flip = lp->typx[k] == LPX_DB;
    if (flip) {
        p = -1;
        teta = (lp->ub[k] - lp->lb[k]) + tol;
        big = 1.0;
    } else {
        p = 0;
        teta = DBL_MAX;
        big = 0.0;
    }
    // first pass: bounds relaxed by tol
    for (int i = 1; i <= m; i++) {
        if (aq[i] == 0.0) continue;
        double alpha = sgn * aq[i];
        Block blk = prim_block(lp, indx[i], bbar[i], alpha, eps, tol);
        if (blk.tag == 0) continue;
        if (blk.t < teta || (blk.t == teta && fabs(alpha) > big)) {
            p = i;
            p_tag = blk.tag;
            teta = blk.t;
            big = fabs(alpha);
        }
    }
    // second pass: among the rows that block within the relaxed step at exact
    // bounds, the one with the largest pivot
    if (tol != 0.0 && p != 0) {
        double tmax = teta * TIE_SLACK;
        if (flip && lp->ub[k] - lp->lb[k] <= tmax) {
            p = -1;
            p_tag = 0;
        } else {
            p = 0;
            big = 0.0;
            for (int i = 1; i <= m; i++) {
                if (aq[i] == 0.0) continue;
                double alpha = sgn * aq[i];
                Block blk = prim_block(lp, indx[i], bbar[i], alpha, eps, 0.0);
                if (blk.tag == 0 || blk.t > tmax) continue;
                if (fabs(alpha) > big) {
                    p = i;
                    p_tag = blk.tag;
                    big = fabs(alpha);
                }
            }
            xassert(1 <= p && p <= m);
        }
    }
    spx->p = p;
    spx->p_tag = p_tag;
    return 0;
}

void spx_dual_chuzr(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    int m = lp->m;
    const int *indx = lp->indx, *typx = lp->typx;
    const double *bbar = lp->bbar, *lb = lp->lb, *ub = lp->ub, *dvec = spx->dvec;
    int p = 0, p_tag = 0;
    double best = 0.0;
    for (int i = 1; i <= m; i++) {
        int k = indx[i];
        int type = typx[k];
        double b = bbar[i];
        double w = dvec != nullptr ? dvec[i] : 1.0;
        if (type == LPX_LO || type == LPX_DB || type == LPX_FX) {
            if ((b - lb[k]) / (1.0 + fabs(lb[k])) < -tol) {
                double r = b - lb[k];
                double score = r * r / w;
                if (score > best) {
                    best = score;
                    p = i;
                    p_tag = LPX_NL;
                }
            }
        }
        if (type == LPX_UP || type == LPX_DB || type == LPX_FX) {
            if ((b - ub[k]) / (1.0 + fabs(ub[k])) > tol) {
                double r = b - ub[k];
                double score = r * r / w;
                if (score > best) {
                    best = score;
                    p = i;
                    p_tag = LPX_NU;
                }
            }
        }
    }
    spx->p = p;
    spx->p_tag = p_tag;
}

namespace {

// Whether non-basic variable xN[j] limits the dual step, and where: its
// reduced cost d (minimization sense) relaxed by tol reaches zero at t.
inline bool dual_block(int tag, double d, double alpha, double eps, double tol, double &t) {
    switch (tag) {
    case LPX_NL:
        if (alpha < eps) return false;
        t = (d + tol) / alpha;
        break;
    case LPX_NU:
        if (alpha > -eps) return false;
        t = (d - tol) / alpha;
        break;
    case LPX_NF:
        if (fabs(alpha) < eps) return false;
        t = tol / fabs(alpha);
        break;
    case LPX_NS:
        return false;
    default:
        lib_insist("tagx != tagx", OVX_FILE, __LINE__);
    }
    if (t < 0.0) t = 0.0;
    return true;
}

} // namespace

int spx_dual_chuzc(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n, p = spx->p, p_tag = spx->p_tag;
    xassert(1 <= p && p <= m);
    xassert(p_tag == LPX_NL || p_tag == LPX_NU);
    const int *indx = lp->indx, *tagx = lp->tagx;
    const double *cbar = lp->cbar;
    const double *ap = spx->ap;
    double s = dir_sign(lp);
    // for a leaving variable that goes to its upper bound the row is read negated
    double sgn = p_tag == LPX_NU ? -1.0 : +1.0;
    double eps = pivot_eps(lp, ap, n);
    int q = 0;
    double teta = DBL_MAX, big = 0.0, t;
    // first pass: reduced costs relaxed by tol
    for (int j = 1; j <= n; j++) {
        if (ap[j] == 0.0) continue;
        double alpha = sgn * ap[j];
        if (!dual_block(tagx[indx[m + j]], s * cbar[j], alpha, eps, tol, t)) continue;
        if (t < teta || (t == teta && fabs(alpha) > big)) {
            q = j;
            teta = t;
            big = fabs(alpha);
        }
    }
    // second pass: the largest pivot among the steps within the relaxed one
    if (tol != 0.0 && q != 0) {
        double tmax = teta * TIE_SLACK;
        q = 0;
        big = 0.0;
        for (int j = 1; j <= n; j++) {
            if (ap[j] == 0.0) continue;
            double alpha = sgn * ap[j];
            if (!dual_block(tagx[indx[m + j]], s * cbar[j], alpha, eps, 0.0, t)) continue;
            if (t <= tmax && fabs(alpha) > big) {
                q = j;
                big = fabs(alpha);
            }
        }
        xassert(1 <= q && q <= n);
    }
    spx->q = q;
    return 0;
}
