/* ovxhbsm.h -- sparse matrices in the Harwell-Boeing exchange format:
 * reading a file into an HBM record and converting it into a MAT. */

#ifndef OVXHBSM_H
#define OVXHBSM_H

#include "ovxnames.h"
#include "ovxmat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the header cards and the arrays of a Harwell-Boeing file hold.  Texts
 * end with a zero byte; arrays are indexed from 1 and null when not read. */
typedef struct HBM HBM;
struct HBM {
    char title[72 + 1];  /* card 1, columns 1-72, trailing blanks removed */
    char key[8 + 1];     /* card 1, columns 73-80, blanks removed */
    char mxtype[3 + 1];  /* matrix type, e.g. "RUA" (card 3) */
    char rhstyp[3 + 1];  /* right-hand side type (card 5), "???" if none */
    char ptrfmt[16 + 1]; /* formats of the pointer and index arrays */
    char indfmt[16 + 1];
    char valfmt[20 + 1]; /* formats of the value and right-hand side arrays */
    char rhsfmt[20 + 1];
    int totcrd, ptrcrd, indcrd, valcrd, rhscrd; /* card counts (card 2) */
    int nrow, ncol, nnzero, neltvl;             /* sizes (card 3) */
    int nrhs, nrhsix;                           /* card 5, 0 if there is none */
    int nrhsvl, nguess, nexact;                 /* numbers of values in rhsval, sguess, xexact */
    int *colptr;                                /* [1..ncol+1] column pointers */
    int *rowind;                                /* [1..nnzero] row indices */
    int *rhsptr;                                /* [1..nrhs+1] sparse right-hand sides (type M) */
    int *rhsind;                                /* [1..nrhsix] */
    double *values; /* matrix values (twice as many for a complex type) */
    double *rhsval; /* right-hand side values */
    double *sguess; /* [1..nrow*nrhs] starting guesses */
    double *xexact; /* [1..nrow*nrhs] exact solutions */
};

/* Reads the first matrix of a Harwell-Boeing file.  Prints the header it
 * reads; on a defect of the file prints one "file:card: message" line and
 * returns null, with everything freed and the file closed.  Formats accepted:
 * "(" [scale "P" [","]] [repeat] letter width ["." digits] ")" with the
 * letter D, E, F, G or I.  A complex matrix ("C..") holds a real and an
 * imaginary part per entry in `values`.  The reader keeps its state in the
 * call: threads may read at once. */
OVX_API HBM *load_hbsm(const char *fname);

/* Frees every array of the record and the record. */
OVX_API void free_hbsm(HBM *hbm);

/* Builds the matrix of a record of type RSA, RUA, RZA, RRA, PSA, PUA or PRA
 * (symmetric and skew-symmetric types stored by their lower triangle are
 * expanded; zero real values are skipped); returns null after a message when
 * the record does not describe such a matrix. */
OVX_API MAT *hbsm_to_mat(HBM *hbm);

#ifdef __cplusplus
}
#endif

#endif
