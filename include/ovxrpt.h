/* ovxrpt.h -- plain-text reports of a problem and of its basic,
 * interior-point and integer solutions, and the sensitivity analysis of an
 * optimal basic solution. */

#ifndef OVXRPT_H
#define OVXRPT_H

#include "ovxnames.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each routine writes its report to the file fname (created or replaced) and
 * returns 0 on success, or 1 when the file cannot be created or written; the
 * reason is printed.  Solution values are read with the rounding option on,
 * so that values within tolerance of zero show as 0; the option itself is
 * left as it was. */

/* The problem: objective, rows and columns with their bounds and elements.
 * Missing names show as "(unnamed)", "R.i" and "C.j". */
OVX_API int lpx_print_prob(LPX *lp, const char *fname);

/* The basic solution: statuses, values, bounds and reduced costs, followed
 * by the check of the optimality conditions when the solution is defined and
 * by the unbounded ray when there is one. */
OVX_API int lpx_print_sol(LPX *lp, const char *fname);

/* The interior-point solution: values, bounds and dual values. */
OVX_API int lpx_print_ips(LPX *lp, const char *fname);

/* The integer solution: values and bounds, integer columns marked by '*'.
 * Faults when the problem is not a MIP. */
OVX_API int lpx_print_mip(LPX *lp, const char *fname);

/* ---- sensitivity analysis ---- */

/* How far the objective coefficient and the bounds of one row or column may
 * change, each alone, while the optimal basis stays optimal: the amounts of
 * increase and decrease the sensitivity report prints, DBL_MAX where nothing
 * limits.  The bound amounts of a bound the row or column does not have are
 * 0. */
typedef struct LPXRANGE LPXRANGE;
struct LPXRANGE {
    double coef_inc, coef_dec; /* objective coefficient */
    double lo_inc, lo_dec;     /* lower bound */
    double up_inc, up_dec;     /* upper bound */
};

/* Stores the ranges of variable k (1..m rows, m+1..m+n columns) of an
 * optimal basic solution into *range.  Faults: "lpx_eval_range: k = %d;
 * variable number out of range", "lpx_eval_range: basic solution is not
 * optimal". */
OVX_API void lpx_eval_range(LPX *lp, int k, LPXRANGE *range);

/* The sensitivity report: after the basic solution of the current basis is
 * brought up to date (lpx_warm_up), the ranges of every objective
 * coefficient and every row and column bound.  Returns 1 without creating
 * the file when the basis is not valid. */
OVX_API int lpx_print_sens_bnds(LPX *lp, const char *fname);

#ifdef __cplusplus
}
#endif

#endif
