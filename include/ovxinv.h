/* ovxinv.h -- basis inverse B = F*H*V kept up to date by Forrest-Tomlin
 * column replacements. */

#ifndef OVXINV_H
#define OVXINV_H

#include "ovxnames.h"
#include "ovxluf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The basis matrix B of order m as F*H*V: F and V from the last LU
 * factorization, H = H[1]*...*H[h_count] a product of row-elementary factors,
 * one per column replacement.  Factor k is the identity except row h_row[k],
 * which holds the elements (sv_ind, sv_val) at the SVA locations h_ptr[k] ..
 * h_ptr[k]+h_len[k]-1 of the LUF besides its unit diagonal.  Column j of B is
 * column j of V.  Arrays are indexed from 1. */
typedef struct INV INV;
struct INV {
    int m;             /* order of B */
    int valid;         /* 1 while F*H*V equals the current B */
    LUF *luf;          /* LU factorization of the last refactorized B */
    int max_upd;       /* largest number of H factors */
    int h_count;       /* number of H factors now, 0 .. max_upd */
    int *h_row;        /* int h_row[1+max_upd]; row of V that factor k modifies */
    int *h_ptr;        /* int h_ptr[1+max_upd]; start of factor k in the SVA */
    int *h_len;        /* int h_len[1+max_upd]; number of elements of factor k */
    int *p0_row;       /* int p0_row[1+m]; row permutation right after the last */
    int *p0_pos;       /* int p0_pos[1+m]; factorization (F is defined by it) */
    int spike_len;     /* elements of the prepared new column, -1 = none */
    int *spike_ind;    /* int spike_ind[1+m]; the prepared new column */
    double *spike_val; /* double spike_val[1+m] */
    double upd_tol;    /* stability tolerance of the update; 1e-6 */
    int h_nz;          /* total number of elements in the H factors */
};

/* Creates the inverse of the identity of order m (m >= 1), valid, allowing
 * max_upd (>= 0) updates between factorizations.  Faults on bad arguments. */
OVX_API INV *inv_create(int m, int max_upd);

/* Factorizes B whose columns col delivers (callback as for luf_decomp).
 * Returns 0 on success (valid, no H factors), 1 if B is singular, 2 if it is
 * ill-conditioned (then not valid). */
OVX_API int inv_decomp(INV *inv, void *info, LUFCOL col);

/* x := inv(H)*x (tr = 0) or inv(H')*x (tr != 0), x[1..m] in place. */
OVX_API void inv_h_solve(INV *inv, int tr, double x[]);

/* x := inv(B)*x in place; with save != 0 the vector after the F and H solves
 * is kept as the new column for the next inv_update. */
OVX_API void inv_ftran(INV *inv, double x[], int save);

/* x := inv(B')*x in place.  The solves fault on an invalid record. */
OVX_API void inv_btran(INV *inv, double x[]);

/* The same solves on sparse vectors: the dense array x[1..m] together with the
 * list ind[1..nnz] of the positions where it may be non-zero (every position
 * not listed holds 0; repeats and listed zeros are allowed; ind has room for m
 * entries).  x receives what inv_h_solve, inv_ftran or inv_btran gives,
 * operation for operation; the F and V solves visit only the part of the
 * factors that the non-zeros reach when the vectors are sparse (see
 * luf_f_solve_sparse).  On return ind[1..ret] lists, in increasing
 * order, exactly the positions of the non-zeros of x (ret = their number).
 * inv_ftran_sparse with save != 0 prepares the column for inv_update as
 * inv_ftran does.  Fault on an invalid record, on nnz outside 0..m and on a
 * listed position outside 1..m. */
OVX_API int inv_h_solve_sparse(INV *inv, int tr, double x[], int ind[], int nnz);
OVX_API int inv_ftran_sparse(INV *inv, double x[], int ind[], int nnz, int save);
OVX_API int inv_btran_sparse(INV *inv, double x[], int ind[], int nnz);

/* Replaces column j of B (1 <= j <= m) by the column prepared by inv_ftran.
 * Returns 0 done; 1 the new B is singular; 2 the update is numerically
 * unstable; 3 max_upd updates were already made; 4 the SVA has no room.  On
 * any non-zero result the record is invalid until the next inv_decomp.
 * Faults on an invalid record, a missing prepared column or a bad j. */
OVX_API int inv_update(INV *inv, int j);

/* Frees the inverse with its factorization. */
OVX_API void inv_delete(INV *inv);

#ifdef __cplusplus
}
#endif

#endif
