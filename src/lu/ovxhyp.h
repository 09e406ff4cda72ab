/* ovxhyp.h -- the work space of the solves with sparse right-hand sides and
 * what the factorization and the basis inverse share of them (not
 * installed). */

#ifndef OVXHYP_H
#define OVXHYP_H

#include "ovxcore.h"
#include "ovxluf.h"

#include <stdint.h>

/* A non-empty row or column of F: its node (a row index of V) and its list
 * in the SVA. */
struct LUFFL {
    int node, ptr, len;
};

/* Work space of the sparse solves and the column replacements of one LUF of
 * order n. */
struct LUFHS {
    int *stack;     /* int stack[1+n]: nodes whose lists are still to be searched */
    int *list;      /* int list[1+n]: the non-zeros of a right-hand side given dense */
    uint64_t *bits; /* 1 + n/64 words, one bit per position or index 1..n; all 0
                       between operations */
    double *work;   /* double work[1+n]: work vector of the column replacement;
                       all 0 between operations */
    /* the non-empty columns of F by increasing position and the non-empty
       rows of F by decreasing position, as of the last factorization: the
       F solves over all positions visit only these */
    LUFFL *fcol, *frow;
    int fcol_cnt, frow_cnt;
    double cost[4]; /* running estimate, for each solve (F, F', V, V'), of the
                       cost of a search per non-zero of a sparse right-hand
                       side */
};

namespace ovx {

/* A right-hand side whose non-zeros are at most the first share of n is
 * solved by a search of the reachable part, provided the expected cost of the
 * search is at most the second share of n.  The cost counts the list elements
 * scanned plus twice the positions reached; a solve over all positions costs
 * about that much more than the numeric work both share, and a search that
 * exceeds it gives up for the solve over all positions. */
constexpr double hyp_in_max = 0.05;
constexpr double hyp_work_max = 0.5;
/* weight of the last solve in the running cost estimate */
constexpr double hyp_est_weight = 0.10;

LUFHS *hyp_create(int n);
void hyp_delete(LUFHS *hs);

/* Builds the lists fcol and frow of hs from the F of a new factorization. */
void hyp_index_f(LUF *luf);

/* Puts ind[1..nnz] (distinct indices in 1..n) into increasing order, through
 * the bit map of hs. */
void hyp_sort(LUFHS *hs, int ind[], int nnz);

/* Faults, in the name of func, on a list ind[1..nnz] that does not fit the
 * order n: nnz outside 0..n or a position outside 1..n. */
void hyp_check_list(const char *func, int n, const int ind[], int nnz);

/* Gathers the positions of the non-zeros of x[1..n] into ind[1..] in
 * increasing order and returns their number, or -1 as soon as there are
 * more than limit (ind[1..n] is then overwritten). */
int hyp_gather(int n, const double x[], int ind[], int limit);

/* The solve of luf_f_solve (v = false) or luf_v_solve (v = true) on x[1..n]
 * whose non-zeros are listed in ind[1..nnz] (repeats and zero entries
 * allowed).  Returns the number of non-zeros of the result, which ind[1..]
 * lists, in increasing order if sorted is set, else in no particular order;
 * every other entry of x is 0.  With ind null, x is taken as dense, the solve
 * runs over all positions and returns -1. */
int luf_solve_list(LUF *luf, bool v, int tr, double x[], int ind[], int nnz, bool sorted);

/* hyp_gather into the list of the work space, with the limit below which a
 * right-hand side counts as sparse. */
int gather_sparse(LUF *luf, const double x[]);

} // namespace ovx

#endif
