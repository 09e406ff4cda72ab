/* ovxchol.h -- minimum degree ordering and sparse Cholesky factorization
 * S = U'U of a symmetric positive (semi)definite matrix given by its upper
 * triangle, and the factorization of S = A*D*A' for a fixed A and a changing
 * positive diagonal D. */

#ifndef OVXCHOL_H
#define OVXCHOL_H

#include "ovxnames.h"
#include "ovxmat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- minimum degree ordering ---- */

/* Computes into P a fill-reducing ordering of the symmetric matrix whose
 * upper triangle is S: P.row[i] is the index in S of the i-th eliminated node.
 * Faults when S is not square, P has another order, or S holds an element
 * below the diagonal. */
OVX_API void min_deg(MAT *S, PER *P);

/* Quotient minimum degree ordering of the graph of n nodes whose neighbours
 * of node i are adjncy[xadj[i] .. xadj[i+1]-1] (adjncy is overwritten).
 * perm and invp receive the ordering and its inverse; deg, marker, rchset,
 * nbrhd, qsize and qlink are work arrays of n+1 ints; *nofsub receives the
 * number of subscripts of the compressed factor (counted in 64 bits). */
OVX_API void genqmd(int n, int xadj[], int adjncy[], int perm[], int invp[], int deg[],
                    int marker[], int rchset[], int nbrhd[], int qsize[], int qlink[],
                    long long *nofsub);

/* Reachable set of root (uneliminated nodes reached through eliminated
 * supernodes) into rchset[1..*rchsze] and the eliminated supernodes met into
 * nbrhd[1..*nhdsze]; the nodes found are marked. */
OVX_API void qmdrch(int root, int xadj[], int adjncy[], int deg[], int marker[], int *rchsze,
                    int rchset[], int *nhdsze, int nbrhd[]);

/* Quotient graph transformation after the elimination of root: the eliminated
 * supernodes nbrhd[] are absorbed into root's adjacency, which then lists the
 * reachable set rchset[1..rchsze]. */
OVX_API void qmdqt(int root, int xadj[], int adjncy[], int marker[], int rchsze, int rchset[],
                   int nbrhd[]);

/* Degree update of the nodes list[1..nlist] after an elimination, merging
 * indistinguishable nodes; rchset and nbrhd are work arrays. */
OVX_API void qmdupd(int xadj[], int adjncy[], int nlist, int list[], int deg[], int qsize[],
                    int qlink[], int marker[], int rchset[], int nbrhd[]);

/* Merges the indistinguishable nodes adjacent to the eliminated supernodes
 * nbrhd[1..nhdsze]; deg0 is the size of the reachable set being updated;
 * rchset and ovrlp are work arrays. */
OVX_API void qmdmrg(int xadj[], int adjncy[], int deg[], int qsize[], int qlink[], int marker[],
                    int deg0, int nhdsze, int nbrhd[], int rchset[], int ovrlp[]);

/* ---- Cholesky factorization ---- */

/* Pattern of the factor U of S (upper triangle) into U, which may be S
 * itself: U gets S's elements with value 1, a missing diagonal element with
 * value 0 and every fill-in with value -1.  head and next (n+1 ints) and ind
 * (n+1 bytes) are optional work arrays. */
OVX_API void chol_symb(MAT *S, MAT *U, int head[], int next[], char ind[]);

/* Numeric factor of S = U'U into U's pattern (from chol_symb; U must not be
 * S).  A pivot below eps * 2^-104, eps the larger of DBL_EPSILON and the
 * largest diagonal magnitude of S, is replaced by 0.1 * DBL_MAX (the matching
 * solution component then comes out almost zero).  head (n+1 pointers) and
 * work (n+1 doubles) are optional.  Returns the number of replaced pivots. */
OVX_API int chol_numb(MAT *S, MAT *U, ELEM *head[], double work[]);

/* The factorization of P*S*P' = U'U with a fixed ordering and pattern. */
typedef struct CHOL CHOL;
struct CHOL {
    int n;    /* order of S */
    PER *P;   /* the ordering */
    MAT *U;   /* factor of P*S*P' */
    int sing; /* pivots replaced by the last numeric factorization; -1 before it */
};

/* Orders S (square, order >= 1) and factorizes it symbolically.  S is
 * permuted and restored during the call (up to the order of its lists). */
OVX_API CHOL *create_chol(MAT *S);

/* Numeric factorization of S, which has the pattern create_chol saw. */
OVX_API void decomp_chol(CHOL *chol, MAT *S);

/* Overwrites x[1..n] (b on entry) with the solution of S x = b; work: n+1
 * doubles or null. */
OVX_API void solve_chol(CHOL *chol, double x[], double work[]);

/* Frees the factorization. */
OVX_API void delete_chol(CHOL *chol);

/* The factorization of S = A*D*A' for a fixed m x n matrix A. */
typedef struct ADAT ADAT;
struct ADAT {
    int m;      /* rows of A */
    int n;      /* columns of A */
    MAT *S;     /* m x m: upper triangle of A*D*A', pattern fixed at creation */
    CHOL *chol; /* factorization of S */
};

/* Builds the pattern of S = A*A' and its ordering and symbolic factor; A has
 * at least one row. */
OVX_API ADAT *create_adat(MAT *A);

/* S := A*D*A' (D: n values d[1..n], or null for the identity) on the fixed
 * pattern, then its numeric factorization. */
OVX_API void decomp_adat(ADAT *adat, MAT *A, const double D[]);

/* Overwrites x[1..m] (b on entry) with the solution of S x = b; work: m+1
 * doubles or null. */
OVX_API void solve_adat(ADAT *adat, double x[], double work[]);

/* Frees S, the factorization and the record. */
OVX_API void delete_adat(ADAT *adat);

#ifdef __cplusplus
}
#endif

#endif
