/* ovxluf.h -- sparse LU factorization A = F*V with Markowitz and threshold
 * pivoting, kept in one sparse vector area (SVA). */

#ifndef OVXLUF_H
#define OVXLUF_H

#include "ovxnames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The factorization of a square matrix A of order n as A = F*V.
 *
 * V is upper triangular when its rows are taken in the order p_row[1..n] and
 * its columns in the order q_col[1..n]; the diagonal element at position k
 * belongs to row p_row[k] and column q_col[k] and is kept in vr_piv, not in the
 * lists.  F is unit lower triangular when both its rows and columns are taken
 * in the order p_row[1..n]; column p of F holds the multipliers of the step
 * whose pivot row was p.
 *
 * All rows and columns of F and V live in the sparse vector area sv_ind /
 * sv_val.  Locations 1 .. sv_lo-1 (dynamic part) hold the rows and columns of
 * V as segments [ptr, ptr+cap) in the order of the list sv_first -> sv_next
 * (node i is row i, node n+j is column j of V); sv_lo .. sv_hi-1 is the free
 * gap; sv_hi .. sv_size (static part) holds the columns and rows of F and the
 * update factors of the basis inverse.  Arrays are indexed from 1. */
typedef struct LUF LUF;
struct LUF {
    int n;     /* order of A, F and V */
    int valid; /* 1 when F and V factorize the current A */
    /* rows and columns of F (unit diagonal not stored) */
    int *fr_ptr; /* int fr_ptr[1+n]; start of row i of F in the SVA */
    int *fr_len; /* int fr_len[1+n]; length of row i of F */
    int *fc_ptr; /* int fc_ptr[1+n]; start of column j of F */
    int *fc_len; /* int fc_len[1+n]; length of column j of F */
    /* rows and columns of V (pivots not stored in the lists) */
    int *vr_ptr;    /* int vr_ptr[1+n]; start of row i of V */
    int *vr_len;    /* int vr_len[1+n]; length of row i of V */
    int *vr_cap;    /* int vr_cap[1+n]; capacity of row i of V */
    double *vr_piv; /* double vr_piv[1+n]; pivot of row i of V */
    int *vc_ptr;    /* int vc_ptr[1+n]; start of column j of V */
    int *vc_len;    /* int vc_len[1+n]; length of column j of V */
    int *vc_cap;    /* int vc_cap[1+n]; capacity of column j of V */
    /* permutations */
    int *p_row; /* int p_row[1+n]; row of V at position k */
    int *p_pos; /* int p_pos[1+n]; position of row i of V */
    int *q_col; /* int q_col[1+n]; column of V at position k */
    int *q_pos; /* int q_pos[1+n]; position of column j of V */
    /* sparse vector area */
    int sv_size; /* number of usable locations, 1 .. sv_size */
    int sv_lo;   /* the free gap is sv_lo .. sv_hi-1 */
    int sv_hi;
    int *sv_ind;    /* int sv_ind[1+sv_size]; row or column index */
    double *sv_val; /* double sv_val[1+sv_size]; numeric value */
    int sv_first;   /* first node of the order list, 0 = none */
    int sv_last;    /* last node of the order list, 0 = none */
    int *sv_prev;   /* int sv_prev[1+2*n]; previous node, 0 = none */
    int *sv_next;   /* int sv_next[1+2*n]; next node, 0 = none */
    /* scratch */
    int *mark;        /* int mark[1+n]; all 0 between operations */
    double *scratch;  /* double scratch[1+n]; no meaning between operations */
    int sv_next_size; /* if positive, the SVA size of the next factorization */
    /* control parameters, changeable between factorizations */
    double piv_tol; /* threshold tolerance, 0 < piv_tol < 1; default 0.1 */
    int piv_lim;    /* candidates examined by the pivot search; default 4 */
    int suhl;       /* 1 = exclude columns without acceptable pivots; default 1 */
    double eps_tol; /* drop tolerance of the elimination; default 1e-15 */
    double max_gro; /* largest allowed growth of V relative to A; default 1e12 */
    /* statistics of the last factorization */
    int a_nz;     /* non-zeros in A */
    int f_nz;     /* off-diagonal non-zeros in F */
    int v_nz;     /* off-diagonal non-zeros in V */
    double a_max; /* largest magnitude in A */
    double v_max; /* largest magnitude seen in V during elimination */
    int rank;     /* estimated rank of A */
    /* work space of the solves with sparse right-hand sides (the
     * luf_*_sparse routines); private to the library */
    struct LUFHS *hs;
};

/* Working area of luf_decomp for one order n. */
typedef struct LUFWA LUFWA;
struct LUFWA {
    double *rmax; /* double rmax[1+n]; largest magnitude in active row i, -1 = unknown */
    int *rhead;   /* int rhead[1+n]; first active row with c elements, c = 0..n */
    int *rprev;   /* int rprev[1+n]; neighbours of active row i in its list */
    int *rnext;   /* int rnext[1+n] */
    int *chead;   /* int chead[1+n]; first active column with c elements */
    int *cprev;   /* int cprev[1+n]; neighbours of active column j; an excluded */
    int *cnext;   /* int cnext[1+n]; column has cprev[j] = cnext[j] = j */
};

/* Column callback of luf_decomp: stores the row indices of the non-zeros of
 * column j of A in rn[1..len] and their values in aj[1..len] and returns len
 * (0 <= len <= n). */
typedef int (*LUFCOL)(void *info, int j, int rn[], double aj[]);

/* Creates the factorization of the identity of order n (n >= 1), valid, with
 * an SVA of sv_size locations (sv_size >= 0; 0 means 5*n + 50).  Faults on a
 * bad n or sv_size. */
OVX_API LUF *luf_create(int n, int sv_size);

/* Compacts the dynamic part of the SVA: rows and columns of V move down to
 * close the gaps between them and lose their spare capacity. */
OVX_API void luf_defrag_sva(LUF *luf);

/* Moves row i (column j) of V to the end of the dynamic part with capacity
 * cap (larger than the present one), compacting first if the free gap is too
 * small.  Returns 0 on success, 1 if the SVA has no room. */
OVX_API int luf_enlarge_row(LUF *luf, int i, int cap);
OVX_API int luf_enlarge_col(LUF *luf, int j, int cap);

/* Allocates and frees a working area of luf_decomp for the order of luf. */
OVX_API LUFWA *luf_alloc_wa(LUF *luf);
OVX_API void luf_free_wa(LUFWA *wa);

/* Factorizes the matrix whose columns col(info, j, rn, aj) delivers, for
 * j = 1..n in order (again from 1 when an SVA overflow restarts the work with
 * a doubled area).  wa may be null.  Returns 0 on success (valid = 1,
 * rank = n), 1 if A is singular (the active submatrix became zero at step k,
 * rank = k-1), 2 if A is ill-conditioned (growth beyond max_gro * a_max after
 * step k, rank = k-1); on 1 and 2 the record is not valid.  Faults on bad
 * control parameters and on bad columns (length, row index, duplicate, zero). */
OVX_API int luf_decomp(LUF *luf, void *info, LUFCOL col, LUFWA *wa);

/* x := inv(F)*x (tr = 0) or inv(F')*x (tr != 0), x[1..n] in place. */
OVX_API void luf_f_solve(LUF *luf, int tr, double x[]);

/* x := inv(V)*x (tr = 0) or inv(V')*x (tr != 0), in place; uses scratch. */
OVX_API void luf_v_solve(LUF *luf, int tr, double x[]);

/* x := inv(A)*x (tr = 0) or inv(A')*x (tr != 0), in place.  The three solves
 * fault on a factorization that is not valid. */
OVX_API void luf_solve(LUF *luf, int tr, double x[]);

/* Solves with sparse vectors.  A sparse vector is the dense array x[1..n]
 * together with the list ind[1..nnz] of the positions where it may be
 * non-zero: every position not listed holds 0; a position may be listed more
 * than once and a listed entry may be 0.  ind needs room for n entries.
 *
 * The solve visits only the positions the non-zeros can reach through the
 * pattern of the factor (a search of its graph) when the right-hand side and,
 * by a running estimate, the result are sparse, and all positions otherwise.
 * Either way x receives what luf_f_solve or luf_v_solve gives, operation for
 * operation.  On return ind[1..ret] lists, in increasing order, exactly the
 * positions of the non-zeros of the result (ret = their number); every other
 * entry of x is 0 (or -0).
 *
 * luf_f_solve_sparse: x := inv(F)*x (tr = 0) or inv(F')*x (tr != 0).
 * luf_v_solve_sparse: x := inv(V)*x (tr = 0) or inv(V')*x (tr != 0); uses
 * scratch.  Both fault on a factorization that is not valid, on nnz outside
 * 0..n and on a listed position outside 1..n. */
OVX_API int luf_f_solve_sparse(LUF *luf, int tr, double x[], int ind[], int nnz);
OVX_API int luf_v_solve_sparse(LUF *luf, int tr, double x[], int ind[], int nnz);

/* Frees the factorization and all its arrays. */
OVX_API void luf_delete(LUF *luf);

#ifdef __cplusplus
}
#endif

#endif
