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

} // namespace ovx

#endif
