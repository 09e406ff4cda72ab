// Pricing and ratio tests of the primal and the dual simplex method.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

inline double dir_sign(const LPX *lp) {
    return lp->dir == LPX_MIN ? +1.0 : -1.0;
}

// Slack factor of the second pass of both ratio tests: steps within a few
// units in the last place of the first pass's step count as ties.
constexpr double TIE_SLACK = 1.0 + 3.0 * DBL_EPSILON;

// eps = tol_piv * (1 + largest |x[i]|) over the non-zeros of x (the list
// ind[1..nnz] when known, else i = 1..len).
double pivot_eps(const LPX *lp, const double x[], const int ind[], int nnz, int len) {
    double big = 0.0;
    ovx::for_nz(x, ind, nnz, len, [&](int i) {
        double a = fabs(x[i]);
        if (big < a) big = a;
    });
    return lp->tol_piv * (1.0 + big);
}

// Score d^2 / gamma[j] of non-basic position j in the primal pricing, 0 when
// the variable is not eligible (s: the direction sign).
inline double price_score(const LPX *lp, const double gvec[], double tol, double s, int j) {
    double d = s * lp->cbar[j];
    if (d == 0.0) return 0.0;
    switch (lp->tagx[lp->indx[lp->m + j]]) {
    case LPX_NL:
        if (d > -tol) return 0.0;
        break;
    case LPX_NU:
        if (d < +tol) return 0.0;
        break;
    case LPX_NF:
        if (-tol < d && d < +tol) return 0.0;
        break;
    case LPX_NS:
        return 0.0;
    default:
        lib_insist("tagx != tagx", OVX_FILE, __LINE__);
    }
    double score = d * d;
    if (gvec != nullptr) score /= gvec[j];
    // a score that is not positive (or not a number) never wins
    return score > 0.0 ? score : 0.0;
}

// The best-scored eligible non-basic variable by the rule d^2 / gamma[j]:
// the largest score, the lowest position among equal ones.
int price_scan(const LPX *lp, const double gvec[], double tol) {
    const double s = dir_sign(lp);
    int q = 0;
    double best = 0.0;
    for (int j = 1; j <= lp->n; j++) {
        double score = price_score(lp, gvec, tol, s, j);
        if (score > best) {
            best = score;
            q = j;
        }
    }
    return q;
}

} // namespace

// The scores of the non-basic positions in a tournament tree: leaf j (at
// win[size + j - 1]) holds j when its score is positive, else 0, and every
// inner node the better of its two children's winners (the larger score, the
// lower position on a tie), so the root holds what price_scan would choose.
// Positions whose score may have changed wait in a list until the next
// choice.
struct SPXPRC {
    int n, size;
    double tol;    // the tolerance the scores were computed with
    bool valid;    // false: every score is computed afresh at the next choice
    bool check;    // compare every choice with the full scan
    double *score; // score[1..n]
    int *win;      // win[1..2*size-1]
    int *dirty;    // dirty[1..ndirty]: positions to rescore
    int ndirty;
    unsigned char *flag; // flag[j]: j is in the list
    int ntouch;          // changes since the last choice, listed or not
};

namespace ovx {

SPXPRC *spx_prc_create(int n, bool check) {
    auto *prc = alloc_array<SPXPRC>(1);
    memset(prc, 0, sizeof *prc);
    prc->n = n;
    prc->size = 1;
    while (prc->size < n) prc->size *= 2;
    prc->valid = false;
    prc->check = check;
    prc->score = alloc_array<double>(1 + n);
    prc->win = alloc_array<int>(2 * prc->size);
    prc->dirty = alloc_array<int>(1 + n);
    prc->ndirty = 0;
    prc->flag = alloc_array<unsigned char>(1 + n);
    memset(prc->flag, 0, 1 + n);
    return prc;
}

void spx_prc_delete(SPXPRC *prc) {
    lib_ufree(prc->score);
    lib_ufree(prc->win);
    lib_ufree(prc->dirty);
    lib_ufree(prc->flag);
    lib_ufree(prc);
}

void spx_prc_invalidate(SPX *spx) {
    if (spx->prc != nullptr) spx->prc->valid = false;
}

void spx_prc_touch(SPX *spx, int j) {
    SPXPRC *prc = spx->prc;
    if (prc == nullptr) return;
    prc->ntouch++;
    if (!prc->valid || prc->flag[j]) return;
    // many changes: a scan of every score costs less than the tree
    if (prc->ndirty >= prc->n / 4) {
        prc->valid = false;
        return;
    }
    prc->flag[j] = 1;
    prc->dirty[++prc->ndirty] = j;
}

} // namespace ovx

namespace {

inline int better(const SPXPRC *prc, int a, int b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return prc->score[a] >= prc->score[b] ? a : b; // a < b: a wins ties
}

// The choice of the pricing tree, brought up to date first.
int price_tree(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    SPXPRC *prc = spx->prc;
    int n = lp->n, size = prc->size;
    xassert(n <= prc->n);
    double s = dir_sign(lp);
    int *win = prc->win;
    int levels = 0;
    for (int v = size; v > 1; v /= 2) levels++;
    // after an iteration that changed many scores, scanning them costs less
    // than building the tree for the next iteration's few changes
    bool many = prc->ntouch >= n / 4;
    prc->ntouch = 0;
    if (!prc->valid && many) {
        for (int t = 1; t <= prc->ndirty; t++) prc->flag[prc->dirty[t]] = 0;
        prc->ndirty = 0;
        return price_scan(lp, spx->gvec, tol);
    }
    if (!prc->valid || prc->tol != tol) {
        for (int t = 1; t <= prc->ndirty; t++) prc->flag[prc->dirty[t]] = 0;
        prc->ndirty = 0;
        for (int j = 1; j <= n; j++) {
            prc->score[j] = price_score(lp, spx->gvec, tol, s, j);
            win[size + j - 1] = prc->score[j] > 0.0 ? j : 0;
        }
        for (int j = n + 1; j <= size; j++) win[size + j - 1] = 0;
        for (int v = size - 1; v >= 1; v--) win[v] = better(prc, win[2 * v], win[2 * v + 1]);
        prc->tol = tol;
        prc->valid = true;
    } else {
        // a path to the root for each changed score, or, when these would
        // visit more nodes than the tree has, every inner node once
        bool bulk = (double)prc->ndirty * levels > size;
        for (int t = 1; t <= prc->ndirty; t++) {
            int j = prc->dirty[t];
            prc->flag[j] = 0;
            if (j > n) continue;
            prc->score[j] = price_score(lp, spx->gvec, tol, s, j);
            int v = size + j - 1;
            win[v] = prc->score[j] > 0.0 ? j : 0;
            if (bulk) continue;
            for (v /= 2; v >= 1; v /= 2) win[v] = better(prc, win[2 * v], win[2 * v + 1]);
        }
        if (bulk)
            for (int v = size - 1; v >= 1; v--) win[v] = better(prc, win[2 * v], win[2 * v + 1]);
        prc->ndirty = 0;
    }
    int q = win[1];
    if (prc->check) xassert(q == price_scan(lp, spx->gvec, tol));
    return q;
}

int choose(SPX *spx, double tol) {
    if (spx->prc != nullptr) return price_tree(spx, tol);
    return price_scan(spx->lp, spx->gvec, tol);
}

} // namespace

int spx_prim_chuzc(SPX *spx, double tol) {
    LPX *lp = spx->lp;
    int q = choose(spx, tol);
    if (q != 0) {
        int k = lp->indx[lp->m + q];
        double d = ovx::spx_reduced_cost(lp, k, lp->coef[k]);
        if (fabs(lp->cbar[q] - d) / (1.0 + fabs(d)) <= 0.1 * tol) {
            lp->cbar[q] = d;
            ovx::spx_prc_touch(spx, q);
            spx->q = q;
            return 0;
        }
        if (lp->msg_lev >= 3) lib_print("spx_prim_chuzc: recomputing basic solution components");
    }
    spx_eval_bbar(lp);
    spx_eval_pi(lp);
    spx_eval_cbar(lp);
    ovx::spx_prc_invalidate(spx);
    spx->q = choose(spx, tol);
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
    const int *aq_ind = spx->aq_ind;
    int aq_nnz = spx->aq_nnz;
    double eps = pivot_eps(lp, aq, aq_ind, aq_nnz, m);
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
    // first pass: bounds relaxed by tol; the rows may come in any order, so
    // of two equal candidates the lower row wins, as in a scan by rows
    ovx::for_nz(aq, aq_ind, aq_nnz, m, [&](int i) {
        double alpha = sgn * aq[i];
        Block blk = prim_block(lp, indx[i], bbar[i], alpha, eps, tol);
        if (blk.tag == 0) return;
        double a = fabs(alpha);
        if (blk.t < teta || (blk.t == teta && (a > big || (a == big && i < p)))) {
            p = i;
            p_tag = blk.tag;
            teta = blk.t;
            big = a;
        }
    });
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
            ovx::for_nz(aq, aq_ind, aq_nnz, m, [&](int i) {
                double alpha = sgn * aq[i];
                Block blk = prim_block(lp, indx[i], bbar[i], alpha, eps, 0.0);
                if (blk.tag == 0 || blk.t > tmax) return;
                double a = fabs(alpha);
                if (a > big || (a == big && i < p)) {
                    p = i;
                    p_tag = blk.tag;
                    big = a;
                }
            });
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
    const int *ap_ind = spx->ap_ind;
    int ap_nnz = spx->ap_nnz;
    double eps = pivot_eps(lp, ap, ap_ind, ap_nnz, n);
    int q = 0;
    double teta = DBL_MAX, big = 0.0, t;
    // first pass: reduced costs relaxed by tol; of two equal candidates the
    // lower position wins, whatever the order of the list
    ovx::for_nz(ap, ap_ind, ap_nnz, n, [&](int j) {
        double alpha = sgn * ap[j];
        if (!dual_block(tagx[indx[m + j]], s * cbar[j], alpha, eps, tol, t)) return;
        double a = fabs(alpha);
        if (t < teta || (t == teta && (a > big || (a == big && j < q)))) {
            q = j;
            teta = t;
            big = a;
        }
    });
    // second pass: the largest pivot among the steps within the relaxed one
    if (tol != 0.0 && q != 0) {
        double tmax = teta * TIE_SLACK;
        q = 0;
        big = 0.0;
        ovx::for_nz(ap, ap_ind, ap_nnz, n, [&](int j) {
            double alpha = sgn * ap[j];
            if (!dual_block(tagx[indx[m + j]], s * cbar[j], alpha, eps, 0.0, t)) return;
            double a = fabs(alpha);
            if (t <= tmax && (a > big || (a == big && j < q))) {
                q = j;
                big = a;
            }
        });
        xassert(1 <= q && q <= n);
    }
    spx->q = q;
    return 0;
}
