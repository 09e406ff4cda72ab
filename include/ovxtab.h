/* ovxtab.h -- the simplex table of the current basis and analyses built on
 * it: table rows and columns, transformation of explicit rows and columns,
 * primal and dual ratio tests, activities and multiplier sums, elimination of
 * auxiliary variables, Gomory mixed-integer cuts and estimates of the
 * objective change when a basic variable is forced down or up.
 *
 * Variables are numbered k = 1..m+n: 1..m are the auxiliary variables of the
 * rows, m+j is column j.  Sparse vectors are passed as (len, ndx[1..len],
 * val[1..len]); element 0 is not part of the vector.  A routine that writes
 * its result into ndx and val needs room for n entries when the result is
 * row-like (over non-basic variables or columns) and m entries when it is
 * column-like (over basic variables).  Every value accepted or returned is
 * unscaled: the routines convert with the problem's scale factors.  Invalid
 * arguments end the process with the message given below. */

#ifndef OVXTAB_H
#define OVXTAB_H

#include "ovxnames.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- rows and columns of the simplex table ---- */

/* Row of the simplex table for the basic variable k: stores the non-basic
 * variables and their coefficients into ndx[1..len], val[1..len] (in the
 * order of their non-basic positions) so that x[k] = sum val[t]*x[ndx[t]],
 * and returns len (at most n).  Faults: "lpx_eval_tab_row: k = %d; variable
 * number out of range", "lpx_eval_tab_row: current basis is undefined",
 * "lpx_eval_tab_row: k = %d; variable should be basic". */
OVX_API int lpx_eval_tab_row(LPX *lp, int k, int ndx[], double val[]);

/* Column of the simplex table for the non-basic variable k: stores the basic
 * variables and the change of each per unit increase of x[k] into
 * ndx[1..len], val[1..len] (in the order of their basic positions) and
 * returns len (at most m).  Faults: "lpx_eval_tab_col: k = %d; variable
 * number out of range", "lpx_eval_tab_col: current basis is undefined",
 * "lpx_eval_tab_col; k = %d; variable should be non-basic". */
OVX_API int lpx_eval_tab_col(LPX *lp, int k, int ndx[], double val[]);

/* Expresses the linear form sum val[t]*x[m+ndx[t]] over columns ndx[t] in
 * 1..n (len 0..n) through the non-basic variables only: on return
 * ndx[1..len], val[1..len] hold non-basic variable numbers and coefficients;
 * returns the new len (at most n).  A column named more than once counts with
 * the sum of its coefficients.  Faults: "lpx_transform_row: len = %d; invalid
 * row length", "lpx_transform_row: ndx[%d] = %d; column number out of
 * range", "lpx_transform_row: current basis is undefined". */
OVX_API int lpx_transform_row(LPX *lp, int len, int ndx[], double val[]);

/* Transforms the column val[t] at rows ndx[t] (len 0..m), taken as a new
 * structural column, into a column of the simplex table: on return
 * ndx[1..len], val[1..len] hold basic variable numbers and the change of each
 * per unit of the new column; returns the new len (at most m).  Faults:
 * "lpx_transform_col: len = %d; invalid column length", "lpx_transform_col:
 * ndx[%d] = %d; row number out of range", "lpx_transform_col: current basis
 * is undefined". */
OVX_API int lpx_transform_col(LPX *lp, int len, int ndx[], double val[]);

/* ---- ratio tests ---- */

/* Primal ratio test along a table column over basic variables (as from
 * lpx_eval_tab_col) while the non-basic variable increases (how = +1) or
 * decreases (how = -1): returns the basic variable that reaches one of its
 * bounds first, or 0 when none does.  Coefficients below
 * tol*(1 + largest |val|) in magnitude are ignored; ties go to the larger
 * coefficient, then to the earlier entry.  Faults: "lpx_prim_ratio_test:
 * current basic solution is not primal feasible", "lpx_prim_ratio_test: how =
 * %d; invalid parameter", "lpx_prim_ratio_test: tol = %g; invalid tolerance"
 * (unless 0 < tol < 1), "lpx_prim_ratio_test: ndx[%d] = %d; ordinal number
 * out of range", "lpx_prim_ratio_test: ndx[%d] = %d; non-basic variable not
 * allowed". */
OVX_API int lpx_prim_ratio_test(LPX *lp, int len, const int ndx[], const double val[], int how,
                                double tol);

/* Dual ratio test along a table row over non-basic variables (as from
 * lpx_eval_tab_row) when the basic variable is to increase (how = +1) or to
 * decrease (how = -1): returns the non-basic variable whose reduced cost
 * reaches zero first, or 0 when none does; the same tolerance and ties as
 * the primal test.  Faults: "lpx_dual_ratio_test: current basic solution is
 * not dual feasible", "lpx_dual_ratio_test: how = %d; invalid parameter",
 * "lpx_dual_ratio_test: tol = %g; invalid tolerance", "lpx_dual_ratio_test:
 * ndx[%d] = %d; ordinal number out of range", "lpx_dual_ratio_test: ndx[%d] =
 * %d; basic variable not allowed". */
OVX_API int lpx_dual_ratio_test(LPX *lp, int len, const int ndx[], const double val[], int how,
                                double tol);

/* ---- activities and forms ---- */

/* sum val[t]*x[m+ndx[t]] over columns (len 0..n), with the column values of
 * the basic solution as lpx_get_col_info reports them.  Faults:
 * "lpx_eval_activity: len = %d; invalid row length", "lpx_eval_activity:
 * ndx[%d] = %d; column number out of range", "lpx_eval_activity: current
 * primal basic solution not exist". */
OVX_API double lpx_eval_activity(LPX *lp, int len, const int ndx[], const double val[]);

/* sum val[t]*pi[ndx[t]] over rows (len 0..m), pi the simplex multipliers.
 * Faults: "lpx_eval_red_cost: len = %d; invalid column length",
 * "lpx_eval_red_cost: ndx[%d] = %d; row number out of range",
 * "lpx_eval_red_cost: current dual basic solution not exist". */
OVX_API double lpx_eval_red_cost(LPX *lp, int len, const int ndx[], const double val[]);

/* Replaces each auxiliary variable of the form sum val[t]*x[ndx[t]] (over
 * variables 1..m+n) by the linear form of its row: on return ndx[1..len],
 * val[1..len] hold column numbers 1..n in increasing order and their non-zero
 * coefficients; returns the new len (at most n).  work[1..n] is scratch
 * space; null makes the routine use its own.  Fault: "lpx_reduce_form:
 * ndx[%d] = %d; ordinal number out of range". */
OVX_API int lpx_reduce_form(LPX *lp, int len, int ndx[], double val[], double work[]);

/* ---- cuts and estimates ---- */

/* Gomory mixed-integer cut from the table row x = sum val[t]*x[ndx[t]]
 * (over non-basic variables, as from lpx_eval_tab_row) of a basic variable
 * whose value should be integral; kind[1..n] is non-zero for the integer
 * columns.  On success ndx[1..len], val[1..len] hold columns and
 * coefficients and val[0] the right-hand side of the cut
 * sum val[t]*x[m+ndx[t]] >= val[0], ndx[0] is 0, and len is returned.
 * Returns -1 when a free non-basic variable is in the row and -2 when the
 * value of the basic variable is integral within 1e-5.  work[1..n] is
 * scratch space (null: the routine uses its own).  Faults:
 * "lpx_mixed_gomory: ndx[%d] = %d; variable number out of range",
 * "lpx_mixed_gomory: ndx[%d] = %d; variable should be non-basic". */
OVX_API int lpx_mixed_gomory(LPX *lp, const int kind[], int len, int ndx[], double val[],
                             double work[]);

/* Estimates the change of the objective when the basic variable k is forced
 * down to dn_val (<= its value) or up to up_val (>= its value), by the first
 * step of the dual simplex method, into *dn_chg and *up_chg: a degradation
 * (>= 0 when minimizing, <= 0 when maximizing), DBL_MAX (-DBL_MAX when
 * maximizing) when no non-basic variable limits the move.  ndx[1..n] and
 * val[1..n] are scratch space (null: the routine uses its own).  Faults:
 * "lpx_estim_obj_chg: basic solution is not optimal", "lpx_estim_obj_chg: k =
 * %d; number of variable out of range", "lpx_estim_obj_chg: k = %d; variable
 * is not basic", "lpx_estim_obj_chg: dn_val = %g; vx = %g; invalid bound for
 * down-branch", "lpx_estim_obj_chg: up_val = %g; vx = %g; invalid bound for
 * up-branch". */
OVX_API void lpx_estim_obj_chg(LPX *lp, int k, double dn_val, double up_val, double *dn_chg,
                               double *up_chg, int ndx[], double val[]);

#ifdef __cplusplus
}
#endif

#endif
