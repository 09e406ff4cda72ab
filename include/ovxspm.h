/* ovxspm.h -- the constraint matrix of a problem object, stored by rows and
 * by columns in one shared sparse vector area. */

#ifndef OVXSPM_H
#define OVXSPM_H

#include "ovxnames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rows and columns are numbered together: k = i for row i, k = m + j for
 * column j.  Every element is kept twice, in the list of its row (as column
 * number and value) and in the list of its column (as row number and value).
 * Each list occupies a contiguous range ptr[k] .. ptr[k] + cap[k] - 1 of the
 * area, of which the first len[k] locations are in use.  The storage list
 * (head, tail, prev, next) orders all lists by their position in the area. */
typedef struct SPM SPM;
struct SPM {
    int m_max;   /* capacity in rows; starts at 50 */
    int n_max;   /* capacity in columns; starts at 100 */
    int m;       /* number of rows */
    int n;       /* number of columns */
    int *ptr;    /* ptr[k], k = 1..m+n: first location of list k */
    int *len;    /* len[k]: number of elements in list k */
    int *cap;    /* cap[k]: locations reserved for list k, len[k] <= cap[k] */
    int size;    /* capacity of the area in locations; starts at 500 */
    int used;    /* locations 1..used are taken, used+1..size are free */
    int *ndx;    /* ndx[p], p = 1..size: column number (row list) or row number (column list) */
    double *val; /* val[p]: the element's value, never 0 */
    int head;    /* first list of the storage list, 0 when empty */
    int tail;    /* last list of the storage list, 0 when empty */
    int *prev;   /* prev[k]: list before k in the storage list, 0 for the first */
    int *next;   /* next[k]: list after k in the storage list, 0 for the last */
};

/* Element callback of spm_load_data: returns the value of the next element
 * and stores its row and column numbers; stores i = j = 0 after the last
 * element and starts again from the first on the next call. */
typedef double (*SPM_MAT)(void *info, int *i, int *j);

/* Creates an empty matrix: no rows or columns, capacities 50 and 100, an area
 * of 500 locations. */
OVX_API SPM *spm_create(void);

/* Sets new row and column capacities (not below m and n), keeping the lists. */
OVX_API void spm_realloc(SPM *A, int m_max, int n_max);

/* Appends nrs >= 1 empty rows; the columns are renumbered up by nrs. */
OVX_API void spm_add_rows(SPM *A, int nrs);

/* Appends ncs >= 1 empty columns. */
OVX_API void spm_add_cols(SPM *A, int ncs);

/* Replaces the whole matrix by the elements that mat delivers; the sequence is
 * read twice and must be the same both times.  Faults on a bad row or column
 * number, a zero value, a duplicate element or a sequence that changed. */
OVX_API void spm_load_data(SPM *A, void *info, SPM_MAT mat);

/* Replaces row i by the len elements ndx[1..len], val[1..len], each stored
 * multiplied by R[i] * S[j] (R, S: optional scale factors indexed by row and by
 * column; null means 1).  Faults on a bad row number or length, a column
 * number out of range, a zero value or a repeated column. */
OVX_API void spm_set_row(SPM *A, int i, int len, const int ndx[], const double val[],
                         const double R[], const double S[]);

/* Replaces column j by the len elements ndx[1..len] (row numbers), val[1..len];
 * the same rules as spm_set_row with rows and columns exchanged. */
OVX_API void spm_set_col(SPM *A, int j, int len, const int ndx[], const double val[],
                         const double R[], const double S[]);

/* Empties every row i with flag[i] != 0 (i = 1..m); the rows stay. */
OVX_API void spm_clear_rows(SPM *A, const int flag[]);

/* Empties every column j with flag[j] != 0 (j = 1..n); the columns stay. */
OVX_API void spm_clear_cols(SPM *A, const int flag[]);

/* Deletes every row i with flag[i] != 0; the others keep their order and are
 * renumbered 1..m'. */
OVX_API void spm_del_rows(SPM *A, const int flag[]);

/* Deletes every column j with flag[j] != 0; the others keep their order and
 * are renumbered 1..n'. */
OVX_API void spm_del_cols(SPM *A, const int flag[]);

/* Gives list k (1..m+n) a range of new_cap > cap[k] locations at the free end
 * of the area, compacting or enlarging the area when needed.  Returns 1 when
 * the arrays ndx and val were replaced (cached addresses are stale), else 0. */
OVX_API int spm_enlarge_cap(SPM *A, int k, int new_cap);

/* Compacts the area: every list loses its spare capacity and all free
 * locations gather at the end. */
OVX_API void spm_defrag_sva(SPM *A);

/* Frees the matrix. */
OVX_API void spm_delete(SPM *A);

/* Prints a notice and verifies every invariant of the structure; a violation
 * fails an internal check.  Changes nothing. */
OVX_API void spm_check_data(SPM *A);

#ifdef __cplusplus
}
#endif

#endif
