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
/* The score of non-basic position j may have changed. */
void spx_prc_touch(SPX *spx, int j);

} // namespace ovx

#endif
