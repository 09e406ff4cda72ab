/* ovxlpt.h -- CPLEX LP files: the in-memory image of a file (lpt_read_prob,
 * lpt_free_prob), reading a problem object from a file (lpx_read_lpt) and
 * writing one to a file (lpx_write_lpt). */

#ifndef OVXLPT_H
#define OVXLPT_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the image of a CPLEX LP file ----
 *
 * lpt_read_prob keeps rows, variables and linear forms in file order.  Every
 * record lives in the image's pool. */

/* Longest name the format keeps; longer names are cut (with a warning). */
#define LPT_NAME_MAX 16

typedef struct LptCol LptCol;

/* One term of a linear form, in file order. */
typedef struct LptTerm LptTerm;
struct LptTerm {
    double coef; /* coefficient as written, zero included */
    LptCol *col; /* the variable */
    LptTerm *next;
};

/* A constraint. */
typedef struct LptRow LptRow;
struct LptRow {
    char name[LPT_NAME_MAX + 1]; /* its label, or "r.%d" with its first line */
    int i;                       /* 1-based number in file order */
    LptTerm *ptr;                /* its linear form */
    char sense;                  /* '<', '>' or '=' */
    double rhs;                  /* right-hand side */
    LptRow *next;
};

/* A variable.  After a successful read an unset lower bound is 0 and an unset
 * upper bound +DBL_MAX; -DBL_MAX as lower and +DBL_MAX as upper bound mean
 * minus and plus infinity. */
struct LptCol {
    char name[LPT_NAME_MAX + 1];
    int j;     /* 1-based number in order of first appearance */
    char kind; /* 'C' continuous, 'I' integer, 'B' binary */
    double lb; /* lower bound */
    double ub; /* upper bound */
    LptCol *next;
};

typedef struct LptData LptData;
struct LptData {
    DMP *pool;                    /* every record of the image */
    char name[LPT_NAME_MAX + 1];  /* objective label, "obj" if none */
    char sense;                   /* '-' minimize, '+' maximize */
    LptTerm *obj;                 /* the objective's linear form */
    int m;                        /* rows */
    int n;                        /* variables */
    LptRow *first_row, *last_row; /* rows in file order */
    LptCol *first_col, *last_col; /* variables in order of first appearance */
};

/* Reads the CPLEX LP file `fname` into a new image.  Prints progress lines
 * and warnings ("file:line: warning: ..."); on any error in the file prints
 * one "file:line: ..." message, releases everything and returns null.
 * Numbers are read in the "C" locale whatever the thread's locale is. */
OVX_API LptData *lpt_read_prob(const char *fname);

/* Releases an image made by lpt_read_prob. */
OVX_API void lpt_free_prob(LptData *lpt);

/* ---- problem objects and CPLEX LP files ---- */

/* Reads the CPLEX LP file `fname` into a new problem object owned by the
 * caller (named PROBLEM; integer and binary variables make a MIP).  Returns
 * null after a message when the file cannot be read. */
OVX_API LPX *lpx_read_lpt(const char *fname);

/* Writes the problem as a CPLEX LP file that lpx_read_lpt reads back (free
 * rows are left out, a double-bounded row becomes two constraints), with the
 * problem's own names when LPX_K_LPTORIG is on and they fit the format.
 * Returns 0 on success, 1 when the file cannot be created or written (after
 * a message).  Faults, before the file is touched, when the problem has no
 * rows or no columns. */
OVX_API int lpx_write_lpt(LPX *lp, const char *fname);

#ifdef __cplusplus
}
#endif

#endif
