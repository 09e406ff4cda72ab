/* ovxmat.h -- sparse matrices as linked element lists, permutation matrices,
 * products, triangular solves, scaling and test matrices: the matrix layer of
 * the interior-point method.
 *
 * Indices are 1-based everywhere; arrays passed in or out do not use element
 * 0.  Misuse (wrong dimensions, indices out of range, singular or
 * non-triangular matrices) is a fatal fault with the routine's message. */

#ifndef OVXMAT_H
#define OVXMAT_H

#include "ovxnames.h"
#include "ovxdmp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One stored element: it is on the list of its row and on the list of its
 * column. */
typedef struct ELEM ELEM;
struct ELEM {
    int i;      /* row index */
    int j;      /* column index */
    double val; /* value; may be zero */
    ELEM *row;  /* next element of the same row */
    ELEM *col;  /* next element of the same column */
};

/* A sparse m x n matrix.  Element order within a list is arbitrary unless a
 * routine says otherwise; a new element goes to the head of both its lists.
 * Several elements with the same (i, j) may coexist (multiplets). */
typedef struct MAT MAT;
struct MAT {
    DMP *pool;  /* holds all elements */
    int m_max;  /* capacity of the row list array (>= m) */
    int n_max;  /* capacity of the column list array (>= n) */
    int m;      /* number of rows, >= 0 */
    int n;      /* number of columns, >= 0 */
    ELEM **row; /* row[1..m_max]: head of each row's list */
    ELEM **col; /* col[1..n_max]: head of each column's list */
};

/* A permutation matrix of order n >= 1: row[i] = j means that the element of
 * row i is in column j; col is its inverse, col[row[i]] = i.  (P x)[i] =
 * x[row[i]]. */
typedef struct PER PER;
struct PER {
    int n;    /* order */
    int *row; /* row[1..n] */
    int *col; /* col[1..n] */
};

/* ---- creation, shape and cleaning ---- */

/* Creates an empty m x n matrix; capacities start at 100 and double until
 * they hold m and n.  Faults on a negative dimension. */
OVX_API MAT *create_mat(int m, int n);

/* Adds element (i, j, val) at the head of row i and column j; returns it. */
OVX_API ELEM *new_elem(MAT *A, int i, int j, double val);

/* Adds dm empty rows and dn empty columns at the end (dm, dn >= 0); returns
 * A. */
OVX_API MAT *append_lines(MAT *A, int dm, int dn);

/* Removes all elements and keeps the shape; returns A. */
OVX_API MAT *clear_mat(MAT *A);

/* Removes the elements of row k (k > 0), of column -k (k < 0) or all (k = 0);
 * returns A. */
OVX_API MAT *clear_line(MAT *A, int k);

/* Removes the elements of every row i with rs[i] != 0 and of every column j
 * with cs[j] != 0; either array may be null.  Returns A. */
OVX_API MAT *clear_lines(MAT *A, const int rs[], const int cs[]);

/* As clear_lines, then deletes those rows and columns; the others keep their
 * order and are renumbered.  Returns A. */
OVX_API MAT *delete_lines(MAT *A, const int rs[], const int cs[]);

/* B := A, element by element (nothing happens when B is A); B must have A's
 * dimensions.  Returns B. */
OVX_API MAT *copy_mat(MAT *B, MAT *A);

/* Number of elements of A (k = 0), of row k (k > 0) or of column -k (k < 0);
 * INT_MAX for a count beyond it. */
OVX_API int count_nz(MAT *A, int k);

/* B := A[i1..i2, j1..j2]; B must be (i2-i1+1) x (j2-j1+1) and not A.
 * Returns B. */
OVX_API MAT *submatrix(MAT *B, MAT *A, int i1, int i2, int j1, int j2);

/* Transposes A in place; returns A. */
OVX_API MAT *trn_mat(MAT *A);

/* Orders every row by increasing column and every column by increasing row;
 * returns A. */
OVX_API MAT *sort_mat(MAT *A);

/* Sets every value below eps in magnitude to zero, removes every zero
 * element and returns the number removed. */
OVX_API int scrape_mat(MAT *A, double eps);

/* Adds up each group of elements with the same (i, j) into one, then
 * scrape_mat(A, eps); returns what scrape_mat returns. */
OVX_API int sum_mplets(MAT *A, double eps);

/* Sorts A and returns the first element that has a multiplet after it in its
 * row, or null. */
OVX_API ELEM *check_mplets(MAT *A);

/* Verifies the structure of A (0 <= m <= m_max, 0 <= n <= n_max, no cycles,
 * every element carries the indices of its lists and is on both); faults on
 * the first defect. */
OVX_API void check_mat(MAT *A);

/* Frees the matrix with all its elements. */
OVX_API void delete_mat(MAT *A);

/* ---- permutations ----
 * The work arrays (n+1 entries) may be null; the routine then allocates its
 * own. */

/* Creates the identity of order n >= 1. */
OVX_API PER *create_per(int n);

/* Makes P the identity; returns P. */
OVX_API PER *reset_per(PER *P);

/* Q := P (same order); returns Q. */
OVX_API PER *copy_per(PER *Q, PER *P);

/* Verifies that row and col are inverse permutations of 1..n. */
OVX_API void check_per(PER *P);

/* P := P' (exchanges row and col); returns P. */
OVX_API PER *inv_per(PER *P);

/* y := P x, y[i] = x[row[i]]; y and x must differ.  Returns y. */
OVX_API double *per_vec(double y[], PER *P, const double x[]);

/* y := P' x, y[i] = x[col[i]]; y and x must differ.  Returns y. */
OVX_API double *iper_vec(double y[], PER *P, const double x[]);

/* A := P A: new row i is old row row[i].  Returns A. */
OVX_API MAT *per_mat(PER *P, MAT *A, ELEM *work[]);

/* A := A Q: new column i is old column col[i].  Returns A. */
OVX_API MAT *mat_per(MAT *A, PER *Q, ELEM *work[]);

/* A := P A P' for a symmetric A stored as its upper triangle; the result is
 * again an upper triangle.  Returns A. */
OVX_API MAT *per_sym(PER *P, MAT *A, ELEM *work[]);

/* Frees P. */
OVX_API void delete_per(PER *P);

/* ---- products and solves ---- */

/* y := A x (m entries); columns with x[j] = 0 are skipped.  Returns y. */
OVX_API double *mat_vec(double y[], MAT *A, const double x[]);

/* y := A' x (n entries).  Returns y. */
OVX_API double *tmat_vec(double y[], MAT *A, const double x[]);

/* y := A x for a symmetric A stored as its upper triangle.  Returns y. */
OVX_API double *sym_vec(double y[], MAT *A, const double x[]);

/* C := pattern of A B with every value 1; work: n+1 bytes of flags (B's
 * columns) or null.  C must be A.m x B.n and neither operand.  Returns C. */
OVX_API MAT *mprd_symb(MAT *C, MAT *A, MAT *B, char work[]);

/* Values of C = A B on C's pattern; work: A.n+1 doubles or null.  Returns C. */
OVX_API MAT *mprd_numb(MAT *C, MAT *A, MAT *B, double work[]);

/* S := pattern of the upper triangle (diagonal included) of A A', values 1;
 * work: A.m+1 bytes or null.  S must be A.m x A.m and not A.  Returns S. */
OVX_API MAT *aat_symb(MAT *S, MAT *A, char work[]);

/* Values of S = A D A' on S's pattern; D: n values d[1..n] of a diagonal, or
 * null for the identity; work: A.n+1 doubles or null.  Returns S. */
OVX_API MAT *aat_numb(MAT *S, MAT *A, const double D[], double work[]);

/* Triangular solves in place: x holds b on entry and the solution on exit.
 * The leading run of zero components of b is skipped without reading the
 * matrix.  They fault on a non-square, non-triangular or singular matrix. */
OVX_API double *l_solve(MAT *L, double x[]);  /* L x = b, L lower triangular */
OVX_API double *lt_solve(MAT *L, double x[]); /* L' x = b */
OVX_API double *u_solve(MAT *U, double x[]);  /* U x = b, U upper triangular */
OVX_API double *ut_solve(MAT *U, double x[]); /* U' x = b */

/* V x = b where P V Q is upper triangular; work: n+1 doubles or null. */
OVX_API double *v_solve(PER *P, MAT *V, PER *Q, double x[], double work[]);

/* V' x = b where P V Q is upper triangular; work: n+1 doubles or null. */
OVX_API double *vt_solve(PER *P, MAT *V, PER *Q, double x[], double work[]);

/* ---- scaling and test matrices ---- */

/* Equilibration: improves the factors R[1..m], S[1..n] of r_i a_ij s_j so
 * that the largest magnitude in each row (ord = 0 first) and column becomes
 * 1.  A is not changed. */
OVX_API void eq_scaling(MAT *A, double R[], double S[], int ord);

/* Geometric-mean scaling of r_i a_ij s_j: passes until the ratio largest /
 * smallest magnitude improves by less than eps relative, or itmax passes;
 * prints the ratio before and after.  A is not changed. */
OVX_API void gm_scaling(MAT *A, double R[], double S[], int ord, double eps, int itmax);

/* Test matrix D(n, c): n >= 14, 1 <= c <= n-13 (may hold multiplets). */
OVX_API MAT *test_mat_d(int n, int c);

/* Test matrix E(n, c): n >= 3, 2 <= c <= n-1 (symmetric, 4 on the
 * diagonal). */
OVX_API MAT *test_mat_e(int n, int c);

#ifdef __cplusplus
}
#endif

#endif
