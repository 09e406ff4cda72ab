/* ovxrpt.h -- plain-text reports of a problem and of its basic,
 * interior-point and integer solutions. */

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

#ifdef __cplusplus
}
#endif

#endif
