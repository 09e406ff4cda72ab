/* ovxipm.h -- the primal-dual interior-point method: ipm1 on a problem in
 * standard form and the driver lpx_interior on a problem object.
 *
 * Every call keeps its working state in records it owns and frees before it
 * returns, so interior-point solves may run at the same time in several
 * threads (on different problem objects) and a print hook may solve again. */

#ifndef OVXIPM_H
#define OVXIPM_H

#include "ovxnames.h"
#include "ovxlpx.h"
#include "ovxmat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Mehrotra's predictor-corrector method on: minimise c[0] + c'x subject to
 * A x = b, x >= 0, with A an m x n matrix (m, n >= 1), b[1..m], c[0..n].
 * Stores the final (or, unless optimal, the best) point in x[1..n], y[1..m]
 * and z[1..n].  A, b and c are scaled during the call and restored, up to
 * rounding.  Progress lines and the verdict are printed whatever the message
 * level.  Returns 0 optimal solution found, 1 no feasible primal or dual
 * solution, 2 no convergence, 3 iteration limit, 4 numerical instability. */
OVX_API int ipm1(MAT *A, double b[], double c[], double x[], double y[], double z[]);

/* Solves the LP of lp by the interior-point method, after turning it into
 * standard form.  Uses the stored (scaled) data; the basis and the simplex
 * solution are neither used nor changed.  Returns LPX_E_OK (the interior-point
 * solution is stored, status LPX_T_OPT), LPX_E_FAIL (no rows or no columns;
 * the object is unchanged), LPX_E_NOSOLN, LPX_E_NOCONVG, LPX_E_ITERLIM or
 * LPX_E_UNSTABLE (the status becomes LPX_T_UNDEF and any stored
 * interior-point solution is discarded). */
OVX_API int lpx_interior(LPX *lp);

#ifdef __cplusplus
}
#endif

#endif
