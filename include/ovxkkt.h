/* ovxkkt.h -- initial bases (standard and triangular) and the check of the
 * Karush-Kuhn-Tucker optimality conditions of a basic solution. */

#ifndef OVXKKT_H
#define OVXKKT_H

#include "ovxnames.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- initial bases ---- */

/* Pattern callback of triang: for k > 0 writes the column numbers of row k
 * into ndx[1..count], for k < 0 the row numbers of column -k, and returns
 * count. */
typedef int (*TRIANG_MAT)(void *info, int k, int ndx[]);

/* Makes the standard basis: every auxiliary variable basic, every structural
 * variable non-basic at the bound its type allows (free: NF, lower: NL,
 * upper: NU, double: the bound of smaller magnitude, the lower one on a tie,
 * fixed: NS).  The basis, primal and dual statuses become undefined. */
OVX_API void lpx_std_basis(LPX *lp);

/* Makes a basis from a large lower triangular part of the matrix (I | A),
 * fixed variables left out, completed with auxiliary variables; its matrix
 * can always be factorized.  Non-basic variables are placed as in
 * lpx_std_basis and the three statuses become undefined.  Faults when the
 * problem has no rows or no columns. */
OVX_API void lpx_adv_basis(LPX *lp);

/* Finds a lower triangular block with a structurally non-zero diagonal in the
 * m x n pattern given by mat.  On return rn[1..m] and cn[1..n] hold the
 * positions of rows and columns; the rows and columns at positions 1..size,
 * size being the result, form the block: the row at position d has an element
 * in the column at position d and none in the columns at d+1..size.  Faults
 * when m or n is not positive. */
OVX_API int triang(int m, int n, void *info, TRIANG_MAT mat, int rn[], int cn[]);

/* ---- KKT conditions check ---- */

/* Result of lpx_check_kkt.  Each group of five fields belongs to one
 * condition: largest absolute error and where it occurs, largest relative
 * error and where, and a grade: 'H' (relative error <= 1e-9), 'M' (<= 1e-6),
 * 'L' (<= 1e-3) or '?'.  Rows and columns are numbered from 1; the "ind"
 * fields number variables 1..m+n (rows first).  An index 0 means no error. */
typedef struct KKT KKT;
struct KKT {
    /* primal equality constraints x[i] = sum a[i,j] x[m+j] */
    double pe_ae_max;
    int pe_ae_row;
    double pe_re_max;
    int pe_re_row;
    int pe_quality;
    /* bounds of the basic variables */
    double pb_ae_max;
    int pb_ae_ind;
    double pb_re_max;
    int pb_re_ind;
    int pb_quality;
    /* dual equality constraints of the structural columns */
    double de_ae_max;
    int de_ae_col;
    double de_re_max;
    int de_re_col;
    int de_quality;
    /* signs of the reduced costs of the non-basic variables */
    double db_ae_max;
    int db_ae_ind;
    double db_re_max;
    int db_re_ind;
    int db_quality;
    /* complementary slackness: not computed, always zero and 'H' */
    double cs_ae_max;
    int cs_ae_ind;
    double cs_re_max;
    int cs_re_ind;
    int cs_quality;
};

/* Checks the current basic solution against the optimality conditions and
 * fills kkt.  With scaled non-zero the check runs on the stored (scaled)
 * problem, otherwise on the problem as the caller defined it.  Faults when
 * the primal or the dual basic solution is undefined. */
OVX_API void lpx_check_kkt(LPX *lp, int scaled, KKT *kkt);

#ifdef __cplusplus
}
#endif

#endif
