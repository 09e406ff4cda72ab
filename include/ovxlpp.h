/* ovxlpp.h -- the LP presolver: a workspace that holds a copy of a problem in
 * shrinkable linked lists, the transformations that simplify it, and the
 * recovery of the given problem's solution from the reduced problem's. */

#ifndef OVXLPP_H
#define OVXLPP_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Types of the recorded transformations. */
#define LPP_EMPTY_ROW 1          /* an empty row removed */
#define LPP_EMPTY_COL 2          /* an empty column fixed at a bound and removed */
#define LPP_FREE_ROW 3           /* a row with no bounds removed */
#define LPP_FIXED_COL 4          /* a fixed column substituted out */
#define LPP_ROW_SINGLETON_EQ 5   /* an equality row with one element: its column fixed */
#define LPP_ROW_SINGLETON_INEQ 6 /* an inequality row with one element: column bounds */
#define LPP_COL_SINGLETON_EQ 7   /* a column alone in an equality row substituted out */
#define LPP_IMPLIED_FREE 8       /* a column singleton whose bounds the row implies */
#define LPP_FORCING_ROW 9        /* a row whose bounds force every column to a bound */

/* Everything in the workspace is in the caller's terms: unscaled values, the
 * objective in minimization form (negated for a maximization problem), a
 * missing bound stored as -DBL_MAX (lower) or +DBL_MAX (upper). */

typedef struct LPPROW LPPROW;
typedef struct LPPCOL LPPCOL;
typedef struct LPPAIJ LPPAIJ;
typedef struct LPPTQE LPPTQE;

/* A row of the workspace. */
struct LPPROW {
    int i;          /* reference number; the row number once the reduced problem is built */
    double lb, ub;  /* bounds of the row activity */
    LPPAIJ *ptr;    /* first element of the row (newest first) */
    int temp;       /* scratch */
    LPPROW *next;   /* the row added after this one, or null */
    LPPROW *prev;   /* the row added before this one, or null */
    int q_flag;     /* 1 while the row is queued */
    LPPROW *q_prev; /* the row queued before this one */
    LPPROW *q_next; /* the row queued after this one */
    /* elements whose column makes the least (n_lo_inf) or the greatest
     * (n_up_inf) activity of the row infinite */
    int n_lo_inf, n_up_inf;
    /* while sums_ok: the finite terms of the least (sum_lo) and the greatest
     * (sum_up) activity, summed over sums_len elements and updated sums_ops
     * times since, and bounds on the magnitudes that went into them (abs_lo,
     * abs_up, never decreased), which bound their rounding error */
    int sums_ok, sums_len, sums_ops;
    double sum_lo, sum_up, abs_lo, abs_up;
};

/* A column of the workspace. */
struct LPPCOL {
    int j;          /* reference number; the column number once the reduced problem is built */
    double lb, ub;  /* bounds */
    double c;       /* objective coefficient (minimization) */
    LPPAIJ *ptr;    /* first element of the column (newest first) */
    LPPCOL *next;   /* the column added after this one, or null */
    LPPCOL *prev;   /* the column added before this one, or null */
    int q_flag;     /* 1 while the column is queued */
    LPPCOL *q_prev; /* the column queued before this one */
    LPPCOL *q_next; /* the column queued after this one */
};

/* A constraint matrix element, in the lists of its row and of its column. */
struct LPPAIJ {
    LPPROW *row;
    LPPCOL *col;
    double val; /* never 0 */
    LPPAIJ *r_prev, *r_next;
    LPPAIJ *c_prev, *c_next;
};

/* A recorded transformation. */
struct LPPTQE {
    int type;     /* LPP_EMPTY_ROW .. LPP_FORCING_ROW */
    void *info;   /* its record */
    LPPTQE *next; /* the transformation recorded before this one */
};

/* The presolver workspace. */
typedef struct LPP LPP;
struct LPP {
    int orig_m, orig_n, orig_nnz; /* size of the given problem */
    int orig_dir;                 /* its direction LPX_MIN or LPX_MAX */
    int nrows, ncols;             /* reference numbers handed out */
    DMP *row_pool, *col_pool, *aij_pool;
    LPPROW *row_ptr;  /* the newest row; the list runs to older ones */
    LPPCOL *col_ptr;  /* the newest column */
    LPPROW *row_que;  /* the row queued last (taken first) */
    LPPCOL *col_que;  /* the column queued last */
    double c0;        /* constant term of the (minimization) objective */
    DMP *tqe_pool;    /* variable-size atoms of the transformation records */
    LPPTQE *tqe_list; /* the last recorded transformation */
    int m, n, nnz;    /* size of the reduced problem */
    int *row_ref;     /* row_ref[1..m]: reference number of each reduced row */
    int *col_ref;     /* col_ref[1..n]: reference number of each reduced column */
    int *row_stat;    /* row_stat[1..nrows]: status of each row, 0 = not yet known */
    double *row_prim; /* row_prim[1..nrows]: its value */
    double *row_dual; /* row_dual[1..nrows]: its dual value */
    int *col_stat;    /* col_stat[1..ncols]: status of each column, 0 = not yet known */
    double *col_prim; /* col_prim[1..ncols] */
    double *col_dual; /* col_dual[1..ncols] */
};

/* ---- workspace ---- */

/* Creates an empty workspace: no rows or columns, direction LPX_MIN. */
OVX_API LPP *lpp_create_wksp(void);

/* Adds a row with bounds lb, ub (-DBL_MAX, +DBL_MAX when missing) and
 * reference number nrows + 1 at the head of the row list, queued. */
OVX_API LPPROW *lpp_add_row(LPP *lpp, double lb, double ub);

/* Adds a column with bounds lb, ub and objective coefficient c, likewise. */
OVX_API LPPCOL *lpp_add_col(LPP *lpp, double lb, double ub, double c);

/* Adds the element val (not 0) at the heads of the lists of row and col. */
OVX_API LPPAIJ *lpp_add_aij(LPP *lpp, LPPROW *row, LPPCOL *col, double val);

/* Removes the row with its elements and queues each column it touched. */
OVX_API void lpp_remove_row(LPP *lpp, LPPROW *row);

/* Removes the column with its elements and queues each row it touched. */
OVX_API void lpp_remove_col(LPP *lpp, LPPCOL *col);

/* Queue a row or column (nothing when it is queued already) or take it out
 * of its queue (nothing when it is not queued).  The last queued is taken
 * first. */
OVX_API void lpp_enque_row(LPP *lpp, LPPROW *row);
OVX_API void lpp_deque_row(LPP *lpp, LPPROW *row);
OVX_API void lpp_enque_col(LPP *lpp, LPPCOL *col);
OVX_API void lpp_deque_col(LPP *lpp, LPPCOL *col);

/* Copies the problem lp into an empty workspace: unscaled bounds, the
 * objective coefficients of rows folded into the columns, the objective
 * negated for LPX_MAX, every row and column queued. */
OVX_API void lpp_load_orig(LPP *lpp, LPX *lp);

/* Pushes a transformation of the type with a record of `size` bytes (1..256)
 * and returns the record. */
OVX_API void *lpp_append_tqe(LPP *lpp, int type, int size);

/* Builds the reduced problem from the rows and columns left (at least one of
 * each), numbered newest first, and frees them; sets m, n, nnz, row_ref and
 * col_ref.  The problem belongs to the caller. */
OVX_API LPX *lpp_build_prob(LPP *lpp);

/* Allocates the solution arrays over every reference number, statuses 0. */
OVX_API void lpp_alloc_sol(LPP *lpp);

/* Takes the basic solution of the reduced problem prob (built by
 * lpp_build_prob, its solution defined) into the solution arrays. */
OVX_API void lpp_load_sol(LPP *lpp, LPX *prob);

/* Stores the recovered solution into the given problem lp: statuses, values
 * and reduced costs; the basis becomes undefined, the solution primal and
 * dual feasible. */
OVX_API void lpp_unload_sol(LPP *lpp, LPX *lp);

/* Frees the workspace with everything it holds. */
OVX_API void lpp_delete_wksp(LPP *lpp);

/* ---- presolve and postsolve ---- */

/* Simplifies the problem in the workspace until no queued row or column is
 * left, recording each transformation.  Returns 0 when done, 1 when the
 * problem has no primal feasible solution, 2 when it has no dual feasible
 * solution. */
OVX_API int lpp_presolve(LPP *lpp);

/* Recovers status, value and dual value of every row and column of the given
 * problem from the solution arrays, which hold the reduced problem's solution
 * (status 0 for every row and column presolving removed). */
OVX_API void lpp_postsolve(LPP *lpp);

/* ---- the presolving simplex path ---- */

/* Initial basis of the reduced problem in lpp_simplex. */
#define LPP_START_ADV 0  /* lpx_adv_basis, as lpx_simplex with LPX_K_PRESOL */
#define LPP_START_AUTO 1 /* with LPX_K_DUAL, the standard basis where the */
                         /* dual method would start from it (dual feasible, */
                         /* or a dual phase I by LPX_K_DPHASE1), else */
                         /* lpx_adv_basis */

/* The presolving path of lpx_simplex with a choice of the reduced problem's
 * initial basis: with LPP_START_ADV it is lpx_simplex with LPX_K_PRESOL = 1
 * (whatever LPX_K_PRESOL holds), with LPP_START_AUTO the dual simplex method
 * can start on the reduced problem where a direct solve would.  Returns what
 * lpx_simplex does on that path.  Faults on another value of start. */
OVX_API int lpp_simplex(LPX *lp, int start);

#ifdef __cplusplus
}
#endif

#endif
