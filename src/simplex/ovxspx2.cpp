// Pricing and ratio tests of the primal and the dual simplex method.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>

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

// The position 1..len of the largest score(j) > 0, the lowest among equal
// ones; 0 when no score is positive.
template <typename Score>
int scan_best(int len, Score score) {
    int q = 0;
    double best = 0.0;
    for (int j = 1; j <= len; j++) {
        double sc = score(j);
        if (sc > best) {
            best = sc;
            q = j;
        }
    }
    return q;
}

// The best-scored eligible non-basic variable by the rule d^2 / gamma[j]:
// the largest score, the lowest position among equal ones.
int price_scan(const LPX *lp, const double gvec[], double tol) {
    const double s = dir_sign(lp);
    return scan_best(lp->n, [&](int j) { return price_score(lp, gvec, tol, s, j); });
}

// Score r^2 / delta[i] of basic position i in the dual pricing, where r is
// the violation of the bound beyond the relative tolerance tol, and the
// status the variable leaves with (*tag); 0 when it is within its bounds.
// Of the two violations, the lower bound's is tested first and the upper's
// wins only when it scores higher.
inline double dual_score(const LPX *lp, const double dvec[], double tol, int i, int *tag) {
    int k = lp->indx[i];
    int type = lp->typx[k];
    double b = lp->bbar[i];
    double w = dvec != nullptr ? dvec[i] : 1.0;
    double best = 0.0;
    *tag = 0;
    if (type == LPX_LO || type == LPX_DB || type == LPX_FX) {
        double lb = lp->lb[k];
        if ((b - lb) / (1.0 + fabs(lb)) < -tol) {
            double r = b - lb;
            double score = r * r / w;
            if (score > best) {
                best = score;
                *tag = LPX_NL;
            }
        }
    }
    if (type == LPX_UP || type == LPX_DB || type == LPX_FX) {
        double ub = lp->ub[k];
        if ((b - ub) / (1.0 + fabs(ub)) > tol) {
            double r = b - ub;
            double score = r * r / w;
            if (score > best) {
                best = score;
                *tag = LPX_NU;
            }
        }
    }
    return best;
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

void spx_dual_create(SPX *spx, bool check) {
    int m = spx->lp->m, n = spx->lp->n;
    spx->dprc = spx_prc_create(m, check);
    spx->dvec_risky = 0;
    spx->dvec_rind = alloc_array<int>(1 + m);
    spx->dvec_rtmp = alloc_array<int>(1 + m);
    auto *f = alloc_array<SPXFLIP>(1);
    memset(f, 0, sizeof *f);
    f->cand = alloc_array<SPXFLIP::Cand>(1 + n);
    f->smin = alloc_array<double>(1 + n);
    f->flip = alloc_array<int>(1 + n);
    f->col = alloc_array<double>(1 + m);
    f->ind = alloc_array<int>(1 + m);
    f->mark = alloc_array<unsigned char>(1 + m);
    memset(f->col, 0, (1 + m) * sizeof(double));
    memset(f->mark, 0, 1 + m);
    spx->flip = f;
}

void spx_dual_delete(SPX *spx) {
    if (spx->dprc != nullptr) spx_prc_delete(spx->dprc);
    spx->dprc = nullptr;
    if (spx->dvec_rind != nullptr) lib_ufree(spx->dvec_rind);
    if (spx->dvec_rtmp != nullptr) lib_ufree(spx->dvec_rtmp);
    spx->dvec_rind = spx->dvec_rtmp = nullptr;
    SPXFLIP *f = spx->flip;
    if (f != nullptr) {
        lib_ufree(f->cand);
        lib_ufree(f->smin);
        lib_ufree(f->flip);
        lib_ufree(f->col);
        lib_ufree(f->ind);
        lib_ufree(f->mark);
        lib_ufree(f);
    }
    spx->flip = nullptr;
}

void spx_prc_invalidate(SPX *spx) {
    if (spx->prc != nullptr) spx->prc->valid = false;
    if (spx->dprc != nullptr) spx->dprc->valid = false;
}

void spx_prc_mark(SPXPRC *prc, int j) {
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

bool spx_dprc_checks(const SPX *spx) {
    return spx->dprc != nullptr && spx->dprc->check;
}

} // namespace ovx

namespace {

inline int better(const SPXPRC *prc, int a, int b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return prc->score[a] >= prc->score[b] ? a : b; // a < b: a wins ties
}

// The choice of the pricing tree prc over the positions 1..len, brought up
// to date first; score(j) gives the score of position j (0: not eligible).
template <typename Score>
int tree_choice(SPXPRC *prc, int len, double tol, Score score) {
    int size = prc->size;
    xassert(len <= prc->n);
    int *win = prc->win;
    int levels = 0;
    for (int v = size; v > 1; v /= 2) levels++;
    // after an iteration that changed many scores, scanning them costs less
    // than building the tree for the next iteration's few changes
    bool many = prc->ntouch >= len / 4;
    prc->ntouch = 0;
    if (!prc->valid && many) {
        for (int t = 1; t <= prc->ndirty; t++) prc->flag[prc->dirty[t]] = 0;
        prc->ndirty = 0;
        return scan_best(len, score);
    }
    if (!prc->valid || prc->tol != tol) {
        for (int t = 1; t <= prc->ndirty; t++) prc->flag[prc->dirty[t]] = 0;
        prc->ndirty = 0;
        for (int j = 1; j <= len; j++) {
            prc->score[j] = score(j);
            win[size + j - 1] = prc->score[j] > 0.0 ? j : 0;
        }
        for (int j = len + 1; j <= size; j++) win[size + j - 1] = 0;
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
            if (j > len) continue;
            prc->score[j] = score(j);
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
    if (prc->check) xassert(q == scan_best(len, score));
    return q;
}

int choose(SPX *spx, double tol) {
    const LPX *lp = spx->lp;
    if (spx->prc == nullptr) return price_scan(lp, spx->gvec, tol);
    const double s = dir_sign(lp);
    const double *gvec = spx->gvec;
    return tree_choice(spx->prc, lp->n, tol,
                       [&](int j) { return price_score(lp, gvec, tol, s, j); });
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
    const LPX *lp = spx->lp;
    const double *dvec = spx->dvec;
    int tag;
    auto score = [&](int i) { return dual_score(lp, dvec, tol, i, &tag); };
    int p =
        spx->dprc != nullptr ? tree_choice(spx->dprc, lp->m, tol, score) : scan_best(lp->m, score);
    if (p != 0) dual_score(lp, dvec, tol, p, &tag);
    spx->p = p;
    spx->p_tag = p != 0 ? tag : 0;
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

namespace {

using Cand = SPXFLIP::Cand;

// The bound-flipping form of the dual ratio test.  The breakpoints are
// passed in groups: each group is what the plain test (two passes) would
// see among the breakpoints left, i.e. those whose exact step is within the
// least relaxed step.  While the leaving variable's infeasibility (the slope
// of the dual objective) exceeds what flipping the whole group to the other
// bound would remove, the group is flipped and the next one is taken;
// otherwise its largest pivot enters.  A group with a variable that is not
// boxed always stops the test, and so does the last one.  The first group is
// the plain test's choice, so the result differs from it only where flips
// are made.  A group whose largest pivot is tiny (under SAFE_PIVOT times the
// pivot tolerance's bound) does not enter when an earlier group had a sound
// one: the step then stops at that group, whose flips are taken back, since
// such a pivot would leave a basis that is close to singular.
constexpr double SAFE_PIVOT = 1e3;

int dual_chuzc_long(SPX *spx, double tol, double sgn, double eps) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n, p = spx->p;
    const int *indx = lp->indx, *tagx = lp->tagx, *typx = lp->typx;
    const double *cbar = lp->cbar, *ap = spx->ap, *lb = lp->lb, *ub = lp->ub;
    double s = dir_sign(lp);
    SPXFLIP *f = spx->flip;
    Cand *c = f->cand;
    int nc = 0;
    double teta = DBL_MAX;
    ovx::for_nz(ap, spx->ap_ind, spx->ap_nnz, n, [&](int j) {
        int tag = tagx[indx[m + j]];
        double alpha = sgn * ap[j], d = s * cbar[j], tr, te;
        if (!dual_block(tag, d, alpha, eps, tol, tr)) return;
        dual_block(tag, d, alpha, eps, 0.0, te);
        c[nc++] = {te, tr, fabs(alpha), j};
        if (tr < teta) teta = tr;
    });
    spx->q = 0;
    if (nc == 0) return 0;
    int kp = indx[p];
    double slope = spx->p_tag == LPX_NL ? lb[kp] - lp->bbar[p] : lp->bbar[p] - ub[kp];
    // how much flipping candidate e removes from the slope
    auto removes = [&](const Cand &e) {
        int k = indx[m + e.j];
        if (typx[k] != LPX_DB) return DBL_MAX;
        return e.a * (ub[k] - lb[k]);
    };
    int lo = 0;
    bool sorted = false;
    // the latest group with a sound pivot, and how many flips preceded it
    int back_q = 0, back_nflip = 0;
    for (;;) {
        double tmax = (sorted ? f->smin[lo] : teta) * TIE_SLACK;
        // the group: before sorting, every candidate within tmax; after, the
        // ones from lo on, a prefix of those left
        int q = 0, hi = lo, size = 0;
        double big = 0.0, red = 0.0;
        for (int t = lo; t < nc; t++) {
            const Cand &e = c[t];
            if (e.te > tmax) {
                if (sorted) break;
                continue;
            }
            hi = t + 1;
            size++;
            if (e.a > big || (e.a == big && e.j < q)) {
                q = e.j;
                big = e.a;
            }
            double r = removes(e);
            red = r == DBL_MAX || red >= DBL_MAX - r ? DBL_MAX : red + r;
        }
        xassert(q != 0);
        if (red >= slope || size == nc - lo) {
            if (big < SAFE_PIVOT * eps && back_q != 0) {
                q = back_q;
                f->nflip = back_nflip;
            }
            spx->q = q;
            return 0;
        }
        slope -= red;
        if (big >= SAFE_PIVOT * eps) {
            back_q = q;
            back_nflip = f->nflip;
        }
        if (!sorted) {
            // flip the group and keep the rest, in order of exact steps
            int left = 0;
            for (int t = 0; t < nc; t++) {
                if (c[t].te <= tmax) {
                    f->flip[++f->nflip] = c[t].j;
                } else {
                    c[left++] = c[t];
                }
            }
            nc = left;
            std::sort(c, c + nc, [](const Cand &x, const Cand &y) {
                return x.te < y.te || (x.te == y.te && x.j < y.j);
            });
            double sm = DBL_MAX;
            for (int t = nc - 1; t >= 0; t--) {
                if (c[t].tr < sm) sm = c[t].tr;
                f->smin[t] = sm;
            }
            sorted = true;
            lo = 0;
        } else {
            for (int t = lo; t < hi; t++) f->flip[++f->nflip] = c[t].j;
            lo = hi;
        }
    }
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
    if (spx->flip != nullptr) {
        spx->flip->nflip = 0;
        if (tol != 0.0) return dual_chuzc_long(spx, tol, sgn, eps);
    }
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
