/* ovxspxi.h -- helpers shared by the simplex modules (not installed). */

#ifndef OVXSPXI_H
#define OVXSPXI_H

#include "ovxcore.h"
#include "ovxspx.h"

namespace ovx {

/* Value of the non-basic variable k from its status. */
inline double nonbasic_value(const LPX *lp, int k) {
    switch (lp->tagx[k]) {
    case LPX_NL:
    case LPX_NS:
        return lp->lb[k];
    case LPX_NU:
        return lp->ub[k];
    case LPX_NF:
        return 0.0;
    default:
        lib_insist("tagx != tagx", OVX_FILE, __LINE__);
    }
}

/* The basis is valid and both statuses are defined: a method driver can run. */
inline bool warm(const LPX *lp) {
    return lp->b_stat == LPX_B_VALID && lp->p_stat != LPX_P_UNDEF && lp->d_stat != LPX_D_UNDEF;
}

/* Basic values, simplex multipliers and reduced costs computed afresh. */
inline void eval_solution(LPX *lp) {
    spx_eval_bbar(lp);
    spx_eval_pi(lp);
    spx_eval_cbar(lp);
}

/* Primal and dual statuses of the current basic solution. */
inline void set_statuses(LPX *lp) {
    lp->p_stat = spx_check_bbar(lp, lp->tol_bnd) == 0.0 ? LPX_P_FEAS : LPX_P_INFEAS;
    lp->d_stat = spx_check_cbar(lp, lp->tol_dj) == 0.0 ? LPX_D_FEAS : LPX_D_INFEAS;
}

/* Whether the dual phase I looks cheaper than the primal one from the warm
 * basis: it has at most as many dual infeasibilities that no status change
 * removes (free, lower- or upper-bounded non-basic variables) as it has
 * primal infeasibilities. */
bool spx_dual_start_pays(const LPX *lp);

/* d = c - pi*N_k for variable k, computed from pi and the matrix. */
double spx_reduced_cost(const LPX *lp, int k, double c);

/* Objective value of the current basic solution with the coefficients coef. */
double spx_obj_with(LPX *lp, const double coef[]);

/* Sum of the infeasibilities of the basic values against the bounds given,
 * each counted when it exceeds the relative tolerance tol; with first set,
 * only up to the first one (enough to tell whether the sum is zero). */
double spx_sum_infeas(const LPX *lp, const int typx[], const double lb[], const double ub[],
                      double tol, bool first = false);

/* Calls f(i) for every non-zero x[i]: over the list ind[1..nnz] when it is
 * known (ind not null, nnz >= 0), else over i = 1..len. */
template <typename F>
inline void for_nz(const double x[], const int ind[], int nnz, int len, F f) {
    if (ind != nullptr && nnz >= 0) {
        for (int t = 1; t <= nnz; t++)
            if (x[ind[t]] != 0.0) f(ind[t]);
    } else {
        for (int i = 1; i <= len; i++)
            if (x[i] != 0.0) f(i);
    }
}

/* The three vectors of an iteration with their lists of non-zeros, kept in
 * the SPX record (spx_eval_col, spx_eval_rho and spx_eval_row of the
 * driver's vectors). */
void spx_eval_aq(SPX *spx, int q);
void spx_eval_rho_nz(SPX *spx, int p);
void spx_eval_ap(SPX *spx);

/* The pricing tree (SPXPRC) of a primal run: created with the run (check:
 * every choice is compared with the full scan, an internal error when they
 * differ), freed with it. */
SPXPRC *spx_prc_create(int n, bool check);
void spx_prc_delete(SPXPRC *prc);
/* The scores must be computed afresh before the next choice (reduced costs,
 * weights or statuses changed everywhere). */
void spx_prc_invalidate(SPX *spx);
/* The score of position j of the tree prc may have changed. */
void spx_prc_mark(SPXPRC *prc, int j);
/* The score of non-basic position j may have changed. */
inline void spx_prc_touch(SPX *spx, int j) {
    if (spx->prc != nullptr) spx_prc_mark(spx->prc, j);
}
/* The score of basic position i in the dual pricing tree may have changed
 * (its basic value, its weight or its variable). */
inline void spx_dprc_touch(SPX *spx, int i) {
    if (spx->dprc != nullptr) spx_prc_mark(spx->dprc, i);
}
/* Whether the dual run compares its incremental choices and weights with
 * the full computations. */
bool spx_dprc_checks(const SPX *spx);

/* The work space of a dual run: the dual pricing tree (check as above), the
 * lists of the dual weight update and the bound-flipping ratio test; freed
 * with the run. */
void spx_dual_create(SPX *spx, bool check);
void spx_dual_delete(SPX *spx);

} // namespace ovx

/* The bound-flipping dual ratio test: the candidates of one test, and the
 * non-basic positions it chose to move to their other bound (flip[1..nflip]),
 * which spx_dual_flip then moves.  col[1..m], ind[1..m] and mark[1..m] are
 * a scratch column with its list of non-zeros, all zero between uses: the
 * change the flips make, and the vector w of the dual weight update. */
struct SPXFLIP {
    struct Cand {
        double te; // exact step at which the reduced cost reaches zero
        double tr; // the same with the reduced cost relaxed by the tolerance
        double a;  // |element| of the pivot row
        int j;     // non-basic position
    };
    Cand *cand;   // cand[0..n-1]
    double *smin; // smin[0..n-1]: least relaxed step from each candidate on
    int nflip;
    int *flip;
    double *col;
    int *ind;
    unsigned char *mark;
};

namespace ovx {

/* Moves the variables the last dual ratio test chose to flip to their other
 * bounds and updates the basic values for them (one solve with the basis);
 * *obj (if given) follows.  Nothing to do when there are none. */
void spx_dual_flip(SPX *spx, double *obj);

} // namespace ovx

#endif
