// Basis change of the simplex method: updates of the basic values, the
// multipliers and the reduced costs, the change of the basis itself, the
// projected steepest-edge weights and the accuracy probes.

#include "ovxcore.h"
#include "ovxinv.h"
#include "ovxspx.h"
#include "ovxspxi.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

// Calls add(i, v * N[i,k]) for the non-zeros of column k of N = (I | -A):
// e_k for a row variable, -A_k for a column variable.
template <class Add>
inline void add_n_col(const LPX *lp, int k, double v, Add add) {
    if (k <= lp->m) {
        add(k, v);
        return;
    }
    const SPM *A = lp->A;
    for (int t = A->ptr[k], end = t + A->len[k]; t < end; t++) add(A->ndx[t], -v * A->val[t]);
}

} // namespace

void spx_update_bbar(SPX *spx, double *obj) {
    LPX *lp = spx->lp;
    int m = lp->m, p = spx->p, q = spx->q;
    const double *aq = spx->aq;
    double *bbar = lp->bbar;
    double step;
    if (p < 0) {
        // the entering variable moves from one of its bounds to the other
        int k = lp->indx[m + q];
        int *typx = lp->typx, *tagx = lp->tagx;
        xassert(typx[k] == LPX_DB);
        switch (tagx[k]) {
        case LPX_NL:
            step = lp->ub[k] - lp->lb[k];
            break;
        case LPX_NU:
            step = lp->lb[k] - lp->ub[k];
            break;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
        ovx::for_nz(aq, spx->aq_ind, spx->aq_nnz, m, [&](int i) {
            bbar[i] += aq[i] * step;
            ovx::spx_dprc_touch(spx, i);
        });
    } else {
        int k = lp->indx[p];
        int p_tag = spx->p_tag;
        double x;
        switch (p_tag) {
        case LPX_NL:
        case LPX_NS:
            x = lp->lb[k];
            break;
        case LPX_NU:
            x = lp->ub[k];
            break;
        case LPX_NF:
            x = 0.0;
            break;
        default:
            lib_insist("p_tag != p_tag", OVX_FILE, __LINE__);
        }
        xassert(aq[p] != 0.0);
        step = (x - bbar[p]) / aq[p];
        bbar[p] = spx_eval_xn_j(lp, q) + step;
        ovx::spx_dprc_touch(spx, p);
        ovx::for_nz(aq, spx->aq_ind, spx->aq_nnz, m, [&](int i) {
            if (i == p) return;
            bbar[i] += aq[i] * step;
            ovx::spx_dprc_touch(spx, i);
        });
    }
    if (obj != nullptr) *obj += step * lp->cbar[q];
}

void spx_update_pi(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m;
    const double *ap = spx->ap, *rho = spx->rho;
    int q = spx->q;
    xassert(ap[q] != 0.0);
    double t = lp->cbar[q] / ap[q];
    double *pi = lp->pi;
    ovx::for_nz(rho, spx->rho_ind, spx->rho_nnz, m, [&](int i) { pi[i] -= t * rho[i]; });
}

void spx_update_cbar(SPX *spx, int all) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n, q = spx->q;
    const double *ap = spx->ap;
    const int *indx = lp->indx, *tagx = lp->tagx;
    double *cbar = lp->cbar;
    double t = cbar[q] / ap[q];
    cbar[q] = t;
    ovx::spx_prc_touch(spx, q);
    if (spx->ap_ind != nullptr && spx->ap_nnz >= 0) {
        // only the non-zeros of the row change; the reduced costs of fixed
        // variables elsewhere are left as they are (nothing reads them)
        for (int e = 1; e <= spx->ap_nnz; e++) {
            int j = spx->ap_ind[e];
            if (j == q || ap[j] == 0.0) continue;
            cbar[j] = all || tagx[indx[m + j]] != LPX_NS ? cbar[j] - t * ap[j] : 0.0;
            ovx::spx_prc_touch(spx, j);
        }
        return;
    }
    for (int j = 1; j <= n; j++) {
        if (j == q) continue;
        if (all || tagx[indx[m + j]] != LPX_NS) {
            if (ap[j] != 0.0) cbar[j] -= t * ap[j];
        } else {
            cbar[j] = 0.0;
        }
    }
    ovx::spx_prc_invalidate(spx);
}

namespace ovx {

void spx_dual_flip(SPX *spx, double *obj) {
    SPXFLIP *f = spx->flip;
    if (f == nullptr || f->nflip == 0) return;
    LPX *lp = spx->lp;
    int m = lp->m;
    const int *indx = lp->indx, *typx = lp->typx;
    int *tagx = lp->tagx;
    double *col = f->col, *bbar = lp->bbar;
    int *ind = f->ind, nnz = 0;
    unsigned char *mark = f->mark;
    auto add = [&](int i, double v) {
        if (!mark[i]) {
            mark[i] = 1;
            ind[++nnz] = i;
        }
        col[i] += v;
    };
    // col = N * dx over the flipped columns, where N_j is e_k for a row
    // variable and -A_k for a column variable
    double dobj = 0.0;
    for (int t = 1; t <= f->nflip; t++) {
        int j = f->flip[t], k = indx[m + j];
        xassert(typx[k] == LPX_DB);
        double dx;
        switch (tagx[k]) {
        case LPX_NL:
            dx = lp->ub[k] - lp->lb[k];
            tagx[k] = LPX_NU;
            break;
        case LPX_NU:
            dx = lp->lb[k] - lp->ub[k];
            tagx[k] = LPX_NL;
            break;
        default:
            lib_insist("tagx != tagx", OVX_FILE, __LINE__);
        }
        dobj += lp->cbar[j] * dx;
        add_n_col(lp, k, dx, add);
    }
    for (int t = 1; t <= nnz; t++) mark[ind[t]] = 0;
    f->nflip = 0;
    // xB = -inv(B)*N*xN: the basic values move by -inv(B)*col
    nnz = inv_ftran_sparse(lp->inv, col, ind, nnz, 0);
    for (int t = 1; t <= nnz; t++) {
        int i = ind[t];
        bbar[i] -= col[i];
        col[i] = 0.0;
        spx_dprc_touch(spx, i);
    }
    if (obj != nullptr) *obj += dobj;
}

} // namespace ovx

int spx_change_basis(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, p = spx->p, q = spx->q;
    int *tagx = lp->tagx, *posx = lp->posx, *indx = lp->indx, *typx = lp->typx;
    int ret = 0;
    if (p < 0) {
        int k = indx[m + q];
        xassert(typx[k] == LPX_DB);
        xassert(tagx[k] == LPX_NL || tagx[k] == LPX_NU);
        tagx[k] = tagx[k] == LPX_NL ? LPX_NU : LPX_NL;
        ovx::spx_prc_touch(spx, q);
        // a flip changes no weight, nor whether a zero element would change
        // one: what the primal weight update knows still holds
        if (spx->gvec_stamp == lp->it_cnt) spx->gvec_stamp++;
    } else {
        int k = indx[m + q], kk = indx[p];
        int p_tag = spx->p_tag;
        switch (typx[kk]) {
        case LPX_FR:
            xassert(p_tag == LPX_NF);
            break;
        case LPX_LO:
            xassert(p_tag == LPX_NL);
            break;
        case LPX_UP:
            xassert(p_tag == LPX_NU);
            break;
        case LPX_DB:
            xassert(p_tag == LPX_NL || p_tag == LPX_NU);
            break;
        case LPX_FX:
            xassert(p_tag == LPX_NS);
            break;
        default:
            lib_insist("typx != typx", OVX_FILE, __LINE__);
        }
        tagx[kk] = p_tag;
        posx[kk] = m + q;
        indx[m + q] = kk;
        tagx[k] = LPX_BS;
        posx[k] = p;
        indx[p] = k;
        ovx::spx_prc_touch(spx, q);
        ovx::spx_dprc_touch(spx, p);
        ret = spx_update(lp, p);
    }
    if (lp->it_lim > 0) lp->it_lim--;
    lp->it_cnt++;
    return ret;
}

void spx_reset_refsp(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n;
    const int *tagx = lp->tagx;
    int *refsp = spx->refsp;
    switch (spx->meth) {
    case 'D':
        for (int k = 1; k <= m + n; k++) refsp[k] = tagx[k] == LPX_BS;
        for (int i = 1; i <= m; i++) spx->dvec[i] = 1.0;
        spx->dvec_risky = 1;
        spx->dvec_stamp = lp->it_cnt;
        ovx::spx_prc_invalidate(spx);
        break;
    case 'P':
        for (int k = 1; k <= m + n; k++) refsp[k] = tagx[k] != LPX_BS;
        for (int j = 1; j <= n; j++) spx->gvec[j] = 1.0;
        // unit weights: a zero element changes none of them
        spx->gvec_risky = 1;
        spx->gvec_last = 0;
        spx->gvec_stamp = lp->it_cnt;
        ovx::spx_prc_invalidate(spx);
        break;
    default:
        lib_insist("spx->meth != spx->meth", OVX_FILE, __LINE__);
    }
    spx->refsp_left = 1000;
}

namespace {

// Whether a zero element of the pivot row leaves the weight g of a non-basic
// position as it is (ns: its variable is fixed; ref: it is in the reference
// space): in the reference space 1 is subtracted and added back, exact for a
// weight in [0.5, 2^53); outside it only zeros are added, and a fixed
// variable's weight is reset to 1.
bool zero_keeps(double g, bool ns, bool ref) {
    if (g >= 0.5 && g < 0x1p53 && (g == 1.0 || !ns)) return true;
    return !ns && !ref && g >= DBL_EPSILON && g <= DBL_MAX;
}

// The list of risky positions just made in next becomes the one kept (list),
// the old one the room for the next update; without the two arrays the count
// is "not known".
void adopt_risky(int *&list, int *&next, int &count, bool keep, int nrisky) {
    if (keep) {
        int *made = next;
        next = list;
        list = made;
        count = 1 + nrisky;
    } else {
        count = 0;
    }
}

} // namespace

void spx_update_gvec(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n, p = spx->p, q = spx->q;
    xassert(1 <= p && p <= m);
    xassert(1 <= q && q <= n);
    if (spx->refsp_left < 1) {
        spx_reset_refsp(spx);
        return;
    }
    spx->refsp_left--;
    const int *indx = lp->indx, *tagx = lp->tagx, *refsp = spx->refsp;
    const double *aq = spx->aq, *ap = spx->ap;
    double *gvec = spx->gvec, *w = spx->work;
    int ref_p = refsp[indx[p]], ref_q = refsp[indx[m + q]];
    double ap_q = ap[q];
    xassert(ap_q != 0.0);
    // w = the part of column q in the reference space, without row p; its
    // squares give s and, divided by ap_q^2, the new weight of the leaving
    // variable (zero elements add nothing to either)
    double s = 0.0, aa = ap_q * ap_q;
    double g_q = (ref_p ? 1.0 : 0.0) + (ref_q ? 1.0 / aa : 0.0);
    for (int i = 1; i <= m; i++) w[i] = 0.0;
    ovx::for_nz(aq, spx->aq_ind, spx->aq_nnz, m, [&](int i) {
        double a = aq[i];
        if (i != p && refsp[indx[i]]) {
            w[i] = a;
            s += a * a;
            g_q += (a * a) / aa;
        }
    });
    spx_btran(lp, w);
    const SPM *A = lp->A;
    // new weight of position j; returns whether a zero element of a later
    // pivot row would still change it
    auto update = [&](int j) -> bool {
        int k = indx[m + j];
        double a = ap[j], g = gvec[j], r = 0.0;
        // with a zero element the formula below only adds zeros and, in the
        // reference space, subtracts and adds back 1, which is exact for a
        // weight in [0.5, 2^53): such a weight is left as it is (a fixed
        // variable's is reset to 1, which it already is when it equals 1)
        if (a == 0.0 && g >= 0.5 && g < 0x1p53 && (g == 1.0 || tagx[k] != LPX_NS)) return false;
        if (tagx[k] == LPX_NS) {
            gvec[j] = 1.0;
            ovx::spx_prc_touch(spx, j);
            return false;
        }
        int ref_k = refsp[k];
        if (ref_p) g -= a * a;
        if (ref_k) g -= 1.0;
        if (a != 0.0) {
            double u;
            if (k <= m) {
                u = w[k];
            } else {
                u = 0.0;
                int beg = A->ptr[k], end = beg + A->len[k];
                for (int t = beg; t < end; t++) u -= A->val[t] * w[A->ndx[t]];
            }
            r = a / ap_q;
            g += r * (2.0 * u + r * s);
        }
        if (ref_k) g += 1.0;
        if (ref_q) g += r * r;
        g = g < DBL_EPSILON ? 1.0 : g;
        gvec[j] = g;
        ovx::spx_prc_touch(spx, j);
        return !zero_keeps(g, false, ref_k);
    };
    // the positions left out below are exactly those the full loop would leave
    // unchanged: zero elements at positions not in the list of risky ones
    int last = spx->gvec_last, *old = spx->gvec_rind, *risky = spx->gvec_rtmp, nrisky = 0;
    bool keep = old != nullptr && risky != nullptr;
    auto visit = [&](int j) {
        if (update(j)) {
            nrisky++;
            if (keep) risky[nrisky] = j;
        }
    };
    if (keep && spx->gvec_risky > 0 && spx->gvec_stamp == lp->it_cnt) {
        if (last != 0 && last != q && ap[last] == 0.0) visit(last);
        ovx::for_nz(ap, spx->ap_ind, spx->ap_nnz, n, [&](int j) {
            if (j != q) visit(j);
        });
        // position q leaves the list: its variable enters the basis
        for (int t = 1; t < spx->gvec_risky; t++) {
            int j = old[t];
            if (j != q && j != last && ap[j] == 0.0) visit(j);
        }
    } else {
        for (int j = 1; j <= n; j++)
            if (j != q) visit(j);
    }
    adopt_risky(spx->gvec_rind, spx->gvec_rtmp, spx->gvec_risky, keep, nrisky);
    spx->gvec_last = q;
    // the basis change that follows counts one iteration
    spx->gvec_stamp = lp->it_cnt + 1;
    // the leaving variable, now non-basic in position q
    gvec[q] = g_q;
    ovx::spx_prc_touch(spx, q);
}

namespace {

// Share of non-zeros up to which the dual weight update solves its w as a
// sparse vector.
constexpr double W_SPARSE = 0.05;

} // namespace

void spx_update_dvec(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n, p = spx->p, q = spx->q;
    xassert(1 <= p && p <= m);
    xassert(1 <= q && q <= n);
    if (spx->refsp_left <= 0) {
        spx_reset_refsp(spx);
        // unit weights: a zero element changes none of them, and the basis
        // change that follows counts one iteration
        spx->dvec_stamp = lp->it_cnt + 1;
        return;
    }
    spx->refsp_left--;
    const int *indx = lp->indx, *typx = lp->typx, *refsp = spx->refsp;
    const double *aq = spx->aq, *ap = spx->ap;
    double *dvec = spx->dvec;
    int ref_p = refsp[indx[p]], ref_q = refsp[indx[m + q]];
    double aq_p = aq[p];
    xassert(aq_p != 0.0);
    // w = inv(B) * (the part of row p in the reference space, without column
    // q); the squares of its elements give s and, divided by aq_p^2, the new
    // weight of the entering variable (zero elements add nothing).  With the
    // dual run's scratch column (zero between uses) w is built with the list
    // of its non-zeros and solved as a sparse vector, else in the work vector
    SPXFLIP *f = spx->flip;
    double *w = f != nullptr ? f->col : spx->work;
    int *wind = f != nullptr ? f->ind : nullptr, wnnz = 0;
    unsigned char *mark = f != nullptr ? f->mark : nullptr;
    auto add = [&](int i, double v) {
        if (mark != nullptr && !mark[i]) {
            mark[i] = 1;
            wind[++wnnz] = i;
        }
        w[i] += v;
    };
    double s = 0.0, aa = aq_p * aq_p;
    double d_p = (ref_q ? 1.0 : 0.0) + (ref_p ? 1.0 / aa : 0.0);
    if (f == nullptr)
        for (int i = 1; i <= m; i++) w[i] = 0.0;
    ovx::for_nz(ap, spx->ap_ind, spx->ap_nnz, n, [&](int j) {
        double a = ap[j];
        if (j == q) return;
        int k = indx[m + j];
        if (!refsp[k]) return;
        s += a * a;
        d_p += (a * a) / aa;
        add_n_col(lp, k, a, add);
    });
    if (f != nullptr) {
        for (int t = 1; t <= wnnz; t++) mark[wind[t]] = 0;
        if (wnnz <= W_SPARSE * m) {
            wnnz = inv_ftran_sparse(lp->inv, w, wind, wnnz, 0);
        } else {
            // a dense w: the list would cost more than it saves
            spx_ftran(lp, w, 0);
            wnnz = -1;
        }
    } else {
        spx_ftran(lp, w, 0);
    }
    // new weight of position i; returns whether a zero element of a later
    // pivot column would still change it
    auto update = [&](int i, double *dv) -> bool {
        int k = indx[i];
        double a = aq[i], d = dv[i], r = 0.0;
        // a zero element leaves a weight in [0.5, 2^53) as it is (see
        // spx_update_gvec); a free variable's is reset to 1
        if (a == 0.0 && d >= 0.5 && d < 0x1p53 && (d == 1.0 || typx[k] != LPX_FR)) return false;
        if (dv == dvec) ovx::spx_dprc_touch(spx, i);
        if (typx[k] == LPX_FR) {
            dv[i] = 1.0;
            return false;
        }
        int ref_k = refsp[k];
        if (ref_k) d -= 1.0;
        if (ref_q) d -= a * a;
        if (a != 0.0) {
            r = a / aq_p;
            d += r * (2.0 * w[i] + r * s);
        }
        if (ref_k) d += 1.0;
        if (ref_p) d += r * r;
        d = d < DBL_EPSILON ? 1.0 : d;
        dv[i] = d;
        return !zero_keeps(d, false, ref_k);
    };
    // the positions left out below are exactly those the full loop would
    // leave unchanged: zero elements at positions not in the risky list
    int *old = spx->dvec_rind, *risky = spx->dvec_rtmp, nrisky = 0;
    bool keep = old != nullptr && risky != nullptr;
    auto visit = [&](int i) {
        if (update(i, dvec)) {
            nrisky++;
            if (keep) risky[nrisky] = i;
        }
    };
    if (keep && spx->dvec_risky > 0 && spx->dvec_stamp == lp->it_cnt) {
        // in the check mode of the pricing, the full loop runs on a copy and
        // must give the same weights bit for bit
        ovx::TempArray<double> full;
        if (ovx::spx_dprc_checks(spx)) {
            full.reset(1 + m);
            memcpy(full.get(), dvec, (1 + m) * sizeof(double));
        }
        ovx::for_nz(aq, spx->aq_ind, spx->aq_nnz, m, [&](int i) {
            if (i != p) visit(i);
        });
        for (int t = 1; t < spx->dvec_risky; t++) {
            int i = old[t];
            if (i != p && aq[i] == 0.0) visit(i);
        }
        if (full.get() != nullptr) {
            for (int i = 1; i <= m; i++) {
                if (i == p) continue;
                update(i, full);
                xassert(memcmp(&full[i], &dvec[i], sizeof(double)) == 0);
            }
        }
    } else {
        for (int i = 1; i <= m; i++)
            if (i != p) visit(i);
    }
    if (f != nullptr) {
        if (wnnz >= 0) {
            for (int t = 1; t <= wnnz; t++) w[wind[t]] = 0.0;
        } else {
            for (int i = 1; i <= m; i++) w[i] = 0.0;
        }
    }
    // the entering variable, now basic in position p
    dvec[p] = d_p;
    ovx::spx_dprc_touch(spx, p);
    int k_in = indx[m + q];
    if (!zero_keeps(d_p, typx[k_in] == LPX_FR, refsp[k_in])) {
        nrisky++;
        if (keep) risky[nrisky] = p;
    }
    adopt_risky(spx->dvec_rind, spx->dvec_rtmp, spx->dvec_risky, keep, nrisky);
    // the basis change that follows counts one iteration
    spx->dvec_stamp = lp->it_cnt + 1;
}

namespace {

// Recomputes one of the problem's solution arrays into a fresh array with
// eval, puts the kept one back and returns the largest deviation (over
// entries 1..len, or only those that keep(t) accepts).
template <typename Keep>
double probe(LPX *lp, double *LPX::*field, int len, void (*eval)(LPX *), Keep keep) {
    double *kept = lp->*field;
    ovx::TempArray<double> fresh(1 + len);
    lp->*field = fresh;
    eval(lp);
    lp->*field = kept;
    double dmax = 0.0;
    for (int t = 1; t <= len; t++) {
        if (!keep(t)) continue;
        double d = fabs(kept[t] - fresh[t]);
        if (dmax < d) dmax = d;
    }
    return dmax;
}

inline int in_refsp(const SPX *spx, int k) {
    return spx->refsp == nullptr || spx->refsp[k];
}

} // namespace

double spx_err_in_bbar(SPX *spx) {
    LPX *lp = spx->lp;
    return probe(lp, &LPX::bbar, lp->m, spx_eval_bbar, [](int) { return true; });
}

double spx_err_in_pi(SPX *spx) {
    LPX *lp = spx->lp;
    return probe(lp, &LPX::pi, lp->m, spx_eval_pi, [](int) { return true; });
}

double spx_err_in_cbar(SPX *spx, int all) {
    LPX *lp = spx->lp;
    int m = lp->m;
    return probe(lp, &LPX::cbar, lp->n, spx_eval_cbar,
                 [&](int j) { return all || lp->tagx[lp->indx[m + j]] != LPX_NS; });
}

double spx_err_in_gvec(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n;
    double *col = spx->work, dmax = 0.0;
    for (int j = 1; j <= n; j++) {
        int k = lp->indx[m + j];
        if (lp->typx[k] == LPX_FX) {
            xassert(lp->tagx[k] == LPX_NS);
            continue;
        }
        spx_eval_col(lp, j, col, 0);
        double g = in_refsp(spx, k) ? 1.0 : 0.0;
        for (int i = 1; i <= m; i++)
            if (in_refsp(spx, lp->indx[i])) g += col[i] * col[i];
        double d = fabs(g - spx->gvec[j]);
        if (dmax < d) dmax = d;
    }
    return dmax;
}

double spx_err_in_dvec(SPX *spx) {
    LPX *lp = spx->lp;
    int m = lp->m, n = lp->n;
    double *rho = spx->work, *row = spx->work + m, dmax = 0.0;
    for (int i = 1; i <= m; i++) {
        int k = lp->indx[i];
        if (lp->typx[k] == LPX_FR) continue;
        spx_eval_rho(lp, i, rho);
        spx_eval_row(lp, rho, row);
        double d = in_refsp(spx, k) ? 1.0 : 0.0;
        for (int j = 1; j <= n; j++)
            if (in_refsp(spx, lp->indx[m + j])) d += row[j] * row[j];
        d = fabs(d - spx->dvec[i]);
        if (dmax < d) dmax = d;
    }
    return dmax;
}
