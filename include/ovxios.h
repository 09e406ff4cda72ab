/* ovxios.h -- the integer optimization suite: an application's own
 * branch-and-bound over the enumeration tree (ovxiet.h), with LP relaxations
 * solved by the simplex method and a driver that calls the application back
 * at fixed events.
 *
 * The application writes one event routine and calls ios_driver.  During
 * IOS_V_INIT it builds the root subproblem and sets the parameters and flags
 * of the IOS record; during IOS_V_BRANCH it must call ios_branch_on (the
 * column may come from ios_branch_first, _last or _drtom); during
 * IOS_V_SELECT it must call ios_select_node (the node may come from
 * ios_select_fifo or _lifo); during IOS_V_ROWGEN, IOS_V_COLGEN and
 * IOS_V_CUTGEN it may add rows or columns, and during IOS_V_NEWSOL it reads
 * the new incumbent. */

#ifndef OVXIOS_H
#define OVXIOS_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxiet.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* objective direction */
#define IOS_MIN 501
#define IOS_MAX 502

/* status of an LP relaxation's solution */
#define IOS_UNDEF 511  /* undefined */
#define IOS_FEAS 512   /* feasible */
#define IOS_INFEAS 513 /* infeasible */
#define IOS_NOFEAS 514 /* no feasible solution exists */

/* column kind */
#define IOS_CONT 521 /* continuous */
#define IOS_INT 522  /* integer */

/* events */
#define IOS_V_NONE 601    /* no event in progress */
#define IOS_V_INIT 602    /* build the root subproblem */
#define IOS_V_ROWGEN 603  /* rows may be added */
#define IOS_V_COLGEN 604  /* columns may be added */
#define IOS_V_CUTGEN 605  /* cuts may be added */
#define IOS_V_NEWSOL 606  /* a new incumbent was found */
#define IOS_V_BRANCH 607  /* ios_branch_on must be called */
#define IOS_V_SELECT 608  /* ios_select_node must be called */
#define IOS_V_DELNODE 609 /* a node is deleted */
#define IOS_V_DELROW 610  /* a row is deleted */
#define IOS_V_DELCOL 611  /* a column is deleted */
#define IOS_V_TERM 612    /* the search is over */

typedef struct IOS IOS;

/* Node data (the tree node's link). */
typedef struct IOSNPD IOSNPD;
struct IOSNPD {
    double bound; /* local bound: no subproblem below has a better objective */
    int ii_cnt;   /* fractional columns when the node was branched */
    double ii_sum;
};

/* Row data (the tree row's link), kept for the row's whole life. */
typedef struct IOSRGD IOSRGD;
struct IOSRGD {
    int mark;
    void *link;
};

/* Column data. */
typedef struct IOSCGD IOSCGD;
struct IOSCGD {
    int kind; /* IOS_CONT or IOS_INT */
    int mark;
    void *link;
};

/* Row values of the current subproblem's LP solution. */
typedef struct IOSROW IOSROW;
struct IOSROW {
    double prim, dual;
    double pi; /* multiplier for pricing new columns (column generation) */
};

/* Column values of the current subproblem's LP solution. */
typedef struct IOSCOL IOSCOL;
struct IOSCOL {
    double prim, dual;
    int frac; /* 1: integer column with a fractional value */
};

/* The application's event routine. */
typedef void (*IOSHOOK)(IOS *ios, void *info);

/* The suite object.  The application reads and sets its parameters and
 * flags directly. */
struct IOS {
    DMP *npd_pool, *rgd_pool, *cgd_pool, *row_pool, *col_pool;
    IET *iet;              /* the enumeration tree */
    const char *hook_name; /* name of the row or column being deleted, during its event */
    union {
        IOSNPD *npd;
        IOSRGD *rgd;
        IOSCGD *cgd;
    } hook_link;    /* record of the item being deleted, during its event */
    int dir;        /* IOS_MIN (default) or IOS_MAX */
    int int_obj;    /* 1: the objective is integral at integer points (bounds are rounded) */
    int row_gen;    /* 1: raise IOS_V_ROWGEN */
    int col_gen;    /* 1: raise IOS_V_COLGEN */
    int cut_gen;    /* 1: raise IOS_V_CUTGEN */
    int found;      /* 1 once an integer feasible solution was found */
    double best;    /* objective value of the incumbent */
    int p_stat;     /* primal status of the current LP relaxation */
    int d_stat;     /* dual status */
    double lp_obj;  /* its objective value */
    double lp_sum;  /* its sum of bound violations */
    int ii_cnt;     /* fractional integer columns */
    double ii_sum;  /* their sum of distances to the nearest integer */
    int msg_lev;    /* 0 nothing, 1 errors, 2 (default) progress, 3 everything */
    int init_lp;    /* root basis: 0 trivial, 1 (default) advanced, 2 as stored */
    int scale;      /* 1: scale every LP relaxation; default 0 */
    double tol_int; /* integrality tolerance, 1e-5 */
    double tol_obj; /* relative objective tolerance of pruning, 1e-7 */
    double out_frq; /* seconds between progress lines, 5 */
    double out_dly; /* seconds before a node's simplex run prints progress, 10 */
    int it_cnt;     /* simplex iterations over all LPs */
    double tm_beg;  /* creation time */
    double tm_lpt;  /* time of the last progress line */
    IOSHOOK hook;   /* the application's event routine and its context */
    void *info;
    int event;    /* event being raised, IOS_V_NONE otherwise */
    int reopt;    /* 1: the LP is to be solved again */
    int branched; /* 1: ios_branch_on was called */
    int selected; /* 1: ios_select_node was called */
};

/* ---- the driver ---- */

/* Runs a branch-and-bound search with the application's event routine:
 * 0 when it ended normally (with an integer optimum, or with proof that none
 * exists), 1 when it stopped early (root without rows or columns, an LP not
 * solved, an unbounded LP, an infeasible root without column generation).
 * IOS_V_INIT is the first and IOS_V_TERM the last event of every run. */
OVX_API int ios_driver(IOSHOOK hook, void *info);

/* Branching rules (during IOS_V_BRANCH only): the fractional column with the
 * smallest or largest number, or the one whose branch loses most by the
 * Driebeck-Tomlin estimate; *next (when next is not null) is -1 when the down
 * branch should be solved first, +1 for the up branch. */
OVX_API int ios_branch_first(IOS *ios, int *next);
OVX_API int ios_branch_last(IOS *ios, int *next);
OVX_API int ios_branch_drtom(IOS *ios, int *next);

/* Branches on fractional column j (during IOS_V_BRANCH, once): two children
 * with x[j] <= floor and x[j] >= ceil of its value; the down child becomes
 * current for next = -1, the up child for next = +1. */
OVX_API void ios_branch_on(IOS *ios, int j, int next);

/* Selection rules (during IOS_V_SELECT only): the oldest and the newest
 * active node. */
OVX_API int ios_select_fifo(IOS *ios);
OVX_API int ios_select_lifo(IOS *ios);

/* Makes active node p current (during IOS_V_SELECT, once). */
OVX_API void ios_select_node(IOS *ios, int p);

/* ---- the suite object and its tree ---- */

/* Creates the suite object with the root node (local bound 0); no
 * subproblem is current. */
OVX_API IOS *ios_create_tree(IOSHOOK hook, void *info);

/* Makes active node p current, with its LP solution undefined. */
OVX_API void ios_revive_node(IOS *ios, int p);

/* Freezes the current subproblem. */
OVX_API void ios_freeze_node(IOS *ios);

/* Gives active, non-current node p nnn children, stored into ref[1..nnn];
 * each inherits p's local bound. */
OVX_API void ios_clone_node(IOS *ios, int p, int nnn, int ref[]);

/* Deletes active, non-current node p and every ancestor left childless. */
OVX_API void ios_delete_node(IOS *ios, int p);

/* Deletes the tree (no subproblem may be current) and the suite object. */
OVX_API void ios_delete_tree(IOS *ios);

/* Node queries as in the tree (ovxiet.h). */
OVX_API int ios_get_curr_node(IOS *ios);
OVX_API int ios_get_next_node(IOS *ios, int p);
OVX_API int ios_get_prev_node(IOS *ios, int p);
OVX_API int ios_get_up_node(IOS *ios, int p);
OVX_API int ios_get_node_lev(IOS *ios, int p);
OVX_API int ios_get_node_cnt(IOS *ios, int p);
OVX_API int ios_pseudo_root(IOS *ios);

/* ---- the current subproblem ----
 *
 * Every routine below (except ios_check_name) faults when no subproblem is
 * current and on a row or column number out of range.  During IOS_V_DELROW
 * (IOS_V_DELCOL) row (column) number 0 names the item being deleted in the
 * mark, link and kind getters. */

OVX_API void ios_set_obj_dir(IOS *ios, int dir);
OVX_API int ios_get_obj_dir(IOS *ios);

/* Append rows (mark 0, link null) or columns (continuous, mark 0, link
 * null); return the new number of rows or columns. */
OVX_API int ios_add_rows(IOS *ios, int nrs);
OVX_API int ios_add_cols(IOS *ios, int ncs);

OVX_API int ios_check_name(const char *name);
OVX_API void ios_set_row_name(IOS *ios, int i, const char *name);
OVX_API void ios_set_col_name(IOS *ios, int j, const char *name);

OVX_API void ios_set_row_attr(IOS *ios, int i, int mark, void *link);
OVX_API void ios_set_col_attr(IOS *ios, int j, int mark, void *link);

/* IOS_CONT or IOS_INT; an integer column needs integral bounds. */
OVX_API void ios_set_col_kind(IOS *ios, int j, int kind);

/* Type (IET_FR .. IET_FX) and bounds; an integer column's bounds must be
 * integral. */
OVX_API void ios_set_row_bnds(IOS *ios, int i, int type, double lb, double ub);
OVX_API void ios_set_col_bnds(IOS *ios, int j, int type, double lb, double ub);

/* Objective coefficient of column j; j = 0: the constant term. */
OVX_API void ios_set_obj_coef(IOS *ios, int j, double coef);

/* Replace a row (column) of the matrix by ind[1..len], val[1..len]. */
OVX_API void ios_set_mat_row(IOS *ios, int i, int len, const int ind[], const double val[]);
OVX_API void ios_set_mat_col(IOS *ios, int j, int len, const int ind[], const double val[]);

/* Status IET_BS .. IET_NS, adapted to the type as in the tree. */
OVX_API void ios_set_row_stat(IOS *ios, int i, int stat);
OVX_API void ios_set_col_stat(IOS *ios, int j, int stat);

/* Delete rows (columns) num[1..nrs]; the rest are renumbered. */
OVX_API void ios_del_rows(IOS *ios, int nrs, const int num[]);
OVX_API void ios_del_cols(IOS *ios, int ncs, const int num[]);

OVX_API int ios_get_num_rows(IOS *ios);
OVX_API int ios_get_num_cols(IOS *ios);
OVX_API int ios_get_num_nz(IOS *ios);
OVX_API const char *ios_get_row_name(IOS *ios, int i);
OVX_API const char *ios_get_col_name(IOS *ios, int j);
OVX_API int ios_get_row_mark(IOS *ios, int i);
OVX_API void *ios_get_row_link(IOS *ios, int i);
OVX_API int ios_get_col_mark(IOS *ios, int j);
OVX_API void *ios_get_col_link(IOS *ios, int j);
OVX_API int ios_get_col_kind(IOS *ios, int j);
OVX_API int ios_get_row_bnds(IOS *ios, int i, double *lb, double *ub);
OVX_API int ios_get_col_bnds(IOS *ios, int j, double *lb, double *ub);
OVX_API double ios_get_obj_coef(IOS *ios, int j);
OVX_API int ios_get_mat_row(IOS *ios, int i, int ind[], double val[]);
OVX_API int ios_get_mat_col(IOS *ios, int j, int ind[], double val[]);

/* Primal and dual status of the current LP relaxation. */
OVX_API int ios_p_status(IOS *ios);
OVX_API int ios_d_status(IOS *ios);

/* Status as result; primal and dual value through pointers that may be
 * null. */
OVX_API int ios_get_row_soln(IOS *ios, int i, double *prim, double *dual);
OVX_API int ios_get_col_soln(IOS *ios, int j, double *prim, double *dual);

/* Row multiplier for pricing new columns (column generation only): a new
 * column with objective coefficient c and coefficients a[i] has the reduced
 * cost c + sum pi[i] * a[i] in the LP just solved (it can improve the LP
 * when negative for IOS_MIN, positive for IOS_MAX).  When that LP has no
 * feasible solution, the multipliers are those of the sum of infeasibilities
 * and the same sum with c = 0 tells whether the column can reduce it. */
OVX_API double ios_get_row_pi(IOS *ios, int i);

/* 1 when column j is integer and fractional in the LP solution. */
OVX_API int ios_is_col_frac(IOS *ios, int j);

/* ---- LP relaxations ---- */

/* The current subproblem as a new problem object (the caller deletes it). */
OVX_API LPX *ios_extract_lp(IOS *ios);

/* Stores the basic solution of lp (extracted from the current subproblem)
 * as the current LP solution. */
OVX_API void ios_put_lp_soln(IOS *ios, LPX *lp);

/* Solve the root's (current node 1) or the current node's LP relaxation:
 * 0 solved, 1 failed.  A node's dual simplex run stops at the incumbent's
 * value (statuses IOS_INFEAS and IOS_FEAS) when there is no column
 * generation. */
OVX_API int ios_solve_root(IOS *ios);
OVX_API int ios_solve_node(IOS *ios);

#ifdef __cplusplus
}
#endif

#endif
