/* ovxmip.h -- branch and bound: the implicit enumeration suite (a search tree
 * whose node problems are stored as differences from their parents, with the
 * current node problem kept in a working problem object), the
 * branch-and-bound driver built on it, and lpx_integer.
 *
 * Item and node pointers passed to the ies_ routines must be ones the tree
 * handed out; a deleted item is recognised and faults, a pointer the tree
 * never made cannot be. */

#ifndef OVXMIP_H
#define OVXMIP_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IESITEM IESITEM;
typedef struct IESELEM IESELEM;
typedef struct IESNODE IESNODE;
typedef struct IESDIFF IESDIFF;
typedef struct IESBNDS IESBNDS;
typedef struct IESCOEF IESCOEF;
typedef struct IESSTAT IESSTAT;
typedef struct IES IES;

/* A master row or column. */
struct IESITEM {
    int what;      /* 'R' row, 'C' column; '?' once the atom is released */
    STR *name;     /* name or null */
    int typx;      /* master bound type LPX_FR .. LPX_FX */
    double lb, ub; /* master bounds (0 for a bound the type lacks), unscaled */
    double coef;   /* master objective coefficient */
    IESELEM *ptr;  /* first element of the item's row or column list */
    int count;     /* node problems whose add-diff names the item; -1: deleted */
    int bind;      /* row number i or column number j in the current problem; 0 */
    void *link;    /* caller's pointer */
    IESITEM *prev; /* neighbours in the master row or column list */
    IESITEM *next;
};

/* A master matrix element. */
struct IESELEM {
    IESITEM *row, *col;
    double val;      /* non-zero */
    IESELEM *r_next; /* next element of the same row */
    IESELEM *c_next; /* next element of the same column */
};

/* A node problem, stored as its difference from the parent. */
struct IESNODE {
    IESNODE *up;   /* parent, null for the root */
    int level;     /* 0 for the root */
    int count;     /* -1 while active; else the number of children */
    int m, n;      /* numbers of rows and columns */
    void *link;    /* caller's pointer */
    IESNODE *prev; /* neighbours in the node list (creation order) */
    IESNODE *next;
    IESNODE *temp;       /* child on the path being processed */
    IESDIFF *del_them;   /* items of the parent this problem lacks */
    IESDIFF *add_them;   /* items this problem has and the parent lacks */
    IESBNDS *bnds_patch; /* bounds that differ from the inherited ones */
    IESCOEF *coef_patch; /* objective coefficients that differ */
    IESSTAT *stat_patch; /* statuses that differ */
};

struct IESDIFF {
    IESITEM *item;
    IESDIFF *next;
};

struct IESBNDS {
    IESITEM *item;
    int typx;
    double lb, ub;
    IESBNDS *next;
};

struct IESCOEF {
    IESITEM *item; /* null: the constant term */
    double coef;
    IESCOEF *next;
};

struct IESSTAT {
    IESITEM *item;
    int tagx;
    IESSTAT *next;
};

/* Item filter: non-zero keeps an item that no node uses any more in the
 * master set.  Item and node hooks: called just before deletion. */
typedef int (*IES_ITEM_FILT)(void *info, IESITEM *item);
typedef void (*IES_ITEM_HOOK)(void *info, IESITEM *item);
typedef void (*IES_NODE_HOOK)(void *info, IESNODE *node);

/* The implicit enumeration tree. */
struct IES {
    DMP *item_pool, *elem_pool, *node_pool, *diff_pool;
    DMP *bnds_pool, *coef_pool, *stat_pool;
    DMP *str_pool;  /* names of master items */
    int nmrs, nmcs; /* live master rows and columns */
    int ndrs, ndcs; /* master rows and columns deleted, not yet collected */
    IESITEM *first_row, *last_row;
    IESITEM *first_col, *last_col;
    void *filt_info;
    IES_ITEM_FILT item_filt;
    void *item_info;
    IES_ITEM_HOOK item_hook;
    int size; /* number of nodes */
    IESNODE *first_node, *last_node;
    IESNODE *this_node; /* current node problem or null */
    void *node_info;
    IES_NODE_HOOK node_hook;
    int m_max, n_max; /* capacity of the arrays below (50 and 100 at first) */
    int m, n;         /* dimensions of the current problem */
    IESITEM **item;   /* item[k], k = 1..m+n */
    int *typx;        /* attributes of the current problem, k = 1..m+n */
    double *lb, *ub;
    double *coef; /* coef[0] is the constant term */
    int *tagx;
    LPX *lp; /* working problem holding the current node problem */
    /* scratch of freezing and revival, same capacity as the arrays above */
    IESITEM **w_item;
    int *w_typx;
    double *w_lb, *w_ub, *w_coef;
    int *w_tagx;
    int *w_ndx; /* 1 + max(m_max, n_max) */
    double *w_val;
};

/* ---- tree ---- */

/* Creates an empty tree with its working problem object. */
OVX_API IES *ies_create_tree(void);

/* Frees the tree with every item, element, node and patch, and the working
 * problem; no hook is called. */
OVX_API void ies_delete_tree(IES *tree);

/* The working problem object that holds the current node problem. */
OVX_API LPX *ies_get_lp_object(IES *tree);

/* ---- master set ---- */

/* Create a master row (column) with the given name (or null), bound type,
 * bounds, objective coefficient and elements col[1..len] (row[1..len]),
 * val[1..len] over live items of the other kind.  Fault on an invalid name,
 * type, length, partner pointer, zero or duplicate element. */
OVX_API IESITEM *ies_add_master_row(IES *tree, const char *name, int typx, double lb, double ub,
                                    double coef, int len, IESITEM *col[], const double val[]);
OVX_API IESITEM *ies_add_master_col(IES *tree, const char *name, int typx, double lb, double ub,
                                    double coef, int len, IESITEM *row[], const double val[]);

/* The live master row (column) after `row` (`col`) in creation order; null
 * starts the walk and ends it. */
OVX_API IESITEM *ies_next_master_row(IES *tree, IESITEM *row);
OVX_API IESITEM *ies_next_master_col(IES *tree, IESITEM *col);

/* 'R' or 'C'; the caller's pointer of an item. */
OVX_API int ies_what_item(IES *tree, IESITEM *item);
OVX_API void ies_set_item_link(IES *tree, IESITEM *item, void *link);
OVX_API void *ies_get_item_link(IES *tree, IESITEM *item);

/* Install the item filter and the item hook (null removes them). */
OVX_API void ies_set_item_filt(IES *tree, void *info, IES_ITEM_FILT filt);
OVX_API void ies_set_item_hook(IES *tree, void *info, IES_ITEM_HOOK hook);

/* Delete a master row (column) that no node problem uses; faults when one
 * does or the current problem includes it. */
OVX_API void ies_del_master_row(IES *tree, IESITEM *row);
OVX_API void ies_del_master_col(IES *tree, IESITEM *col);

/* Releases every deleted master item with its elements. */
OVX_API void ies_clean_master_set(IES *tree);

/* Default status of an item: LPX_BS for a row; for a column the non-basic
 * status its master bound type allows (LPX_NL for a double bound unless the
 * upper bound has the smaller magnitude). */
OVX_API int ies_default_tagx(IESITEM *item);

/* ---- node problems ---- */

/* Creates the root (parent null; faults when the tree has a node) or a child
 * of `parent`, which stops being active (and is frozen first when it is the
 * current node).  The new node is active and a copy of its parent. */
OVX_API IESNODE *ies_create_node(IES *tree, IESNODE *parent);

/* Makes `node` the current node problem (null: none), transforming the
 * working problem from the old current problem to the new one. */
OVX_API void ies_revive_node(IES *tree, IESNODE *node);

/* Deletes a node without children; master items that only it used leave
 * the master set unless the item filter keeps them. */
OVX_API void ies_delete_node(IES *tree, IESNODE *node);

/* Deletes a node without children, then each ancestor left without one. */
OVX_API void ies_prune_branch(IES *tree, IESNODE *node);

OVX_API void ies_set_node_hook(IES *tree, void *info, IES_NODE_HOOK hook);
OVX_API int ies_get_node_level(IES *tree, IESNODE *node);
/* -1 for an active node, else its number of children. */
OVX_API int ies_get_node_count(IES *tree, IESNODE *node);
/* The node after (before) `node` in creation order; null gives the first
 * (last) node. */
OVX_API IESNODE *ies_get_next_node(IES *tree, IESNODE *node);
OVX_API IESNODE *ies_get_prev_node(IES *tree, IESNODE *node);
OVX_API IESNODE *ies_get_this_node(IES *tree);
OVX_API void ies_set_node_link(IES *tree, IESNODE *node, void *link);
OVX_API void *ies_get_node_link(IES *tree, IESNODE *node);

/* ---- the current node problem (each faults when there is none) ---- */

OVX_API int ies_get_num_rows(IES *tree);
OVX_API int ies_get_num_cols(IES *tree);
/* The master item at row i (column j) of the current problem. */
OVX_API IESITEM *ies_get_ith_row(IES *tree, int i);
OVX_API IESITEM *ies_get_jth_col(IES *tree, int j);
/* Position of a master item in the current problem, 0 when not included. */
OVX_API int ies_get_row_bind(IES *tree, IESITEM *row);
OVX_API int ies_get_col_bind(IES *tree, IESITEM *col);
/* Bounds of an included item in the current problem (result pointers may be
 * null). */
OVX_API void ies_get_row_bnds(IES *tree, IESITEM *row, int *typx, double *lb, double *ub);
OVX_API void ies_get_col_bnds(IES *tree, IESITEM *col, int *typx, double *lb, double *ub);
/* Status, value and dual value of an included item in the working problem. */
OVX_API void ies_get_row_info(IES *tree, IESITEM *row, int *tagx, double *vx, double *dx);
OVX_API void ies_get_col_info(IES *tree, IESITEM *col, int *tagx, double *vx, double *dx);
/* Reduced cost of a master column, included or not, in the working problem's
 * basic solution. */
OVX_API double ies_eval_red_cost(IES *tree, IESITEM *col);

/* ---- changing the current problem (it must be active) ---- */

/* Append master rows row[1..nrs] (columns col[1..ncs]) to the current
 * problem, taken from the last to the first: row[nrs] becomes row m+1. */
OVX_API void ies_add_rows(IES *tree, int nrs, IESITEM *row[]);
OVX_API void ies_add_cols(IES *tree, int ncs, IESITEM *col[]);
/* Removes the rows and columns marked in the working problem. */
OVX_API void ies_del_items(IES *tree);
/* Set the bounds of an included item; a non-basic item returns to its
 * default status. */
OVX_API void ies_set_row_bnds(IES *tree, IESITEM *row, int typx, double lb, double ub);
OVX_API void ies_set_col_bnds(IES *tree, IESITEM *col, int typx, double lb, double ub);
OVX_API void ies_set_obj_c0(IES *tree, double c0);
/* Set the status of an included item (mapped as lpx_set_row_stat maps). */
OVX_API void ies_set_row_stat(IES *tree, IESITEM *row, int stat);
OVX_API void ies_set_col_stat(IES *tree, IESITEM *col, int stat);
/* Solves the current problem with lpx_simplex and keeps the final statuses;
 * returns the simplex return code. */
OVX_API int ies_solve_node(IES *tree);

/* ---- branch-and-bound driver ---- */

#define MIP_E_OK 1200    /* tree exhausted */
#define MIP_E_ITLIM 1201 /* iteration limit */
#define MIP_E_NNLIM 1202 /* node limit */
#define MIP_E_TMLIM 1203 /* time limit */
#define MIP_E_ERROR 1204 /* a node LP failed */

#define MIP_V_NONE 1100     /* between events */
#define MIP_V_SELECT 1101   /* choose curr */
#define MIP_V_ENTER 1102    /* before the first LP solution of a node */
#define MIP_V_BEFORELP 1103 /* before each LP solution */
#define MIP_V_AFTERLP 1104  /* after each LP solution; rows may be removed or added */
#define MIP_V_FATHOM 1105   /* the node cannot improve */
#define MIP_V_BETTER 1106   /* a better integer solution was stored */
#define MIP_V_BRANCH 1107   /* choose j_br and heir */
#define MIP_V_ENDNODE 1108  /* node processing ends */

typedef struct MIPTREE MIPTREE;
typedef struct MIPROW MIPROW;
typedef struct MIPCOL MIPCOL;
typedef struct MIPNODE MIPNODE;

struct MIPROW {
    int i;         /* row number in the current problem */
    IESITEM *row;  /* master row */
    MIPNODE *node; /* node that introduced the row (the root for the caller's rows) */
};

struct MIPCOL {
    int j;        /* column number */
    IESITEM *col; /* master column */
    int intvar;   /* 1 for an integer column */
    int infeas;   /* 1 when fractional in the current LP solution */
};

struct MIPNODE {
    IESNODE *node; /* the node of the suite */
    double lp_obj; /* objective of the node's LP; the parent's until solved */
    double temp;   /* sum of integer infeasibilities of the node's LP solution */
    /* the driver's bookkeeping */
    MIPNODE *child[2];            /* children made by branching (null when deleted) */
    MIPNODE *act_prev, *act_next; /* list of active nodes, creation order */
};

/* Hook of the driver, called at every event. */
typedef void (*MIP_HOOK)(void *info, MIPTREE *tree);

struct MIPTREE {
    DMP *row_pool, *col_pool, *node_pool;
    int orig_m, orig_n; /* size of the caller's problem */
    int dir;            /* LPX_MIN or LPX_MAX */
    int int_obj;        /* 1: the objective takes integral values only */
    void *info;
    MIP_HOOK hook;
    int event; /* event being raised, MIP_V_NONE between events */
    IES *tree;
    MIPNODE *highest; /* highest node without exactly one child, or null */
    MIPNODE *curr;    /* node being processed, or null */
    int m_max;        /* capacity of row and del: at least the suite's m_max and twice
                         the current rows; a hook adds at most m_max - m rows */
    MIPROW **row;     /* row[i], i = 1..m of the current problem */
    MIPCOL **col;     /* col[j], j = 1..orig_n */
    int solved;       /* LP solutions done for the current node */
    int ret;          /* return code of the last node LP */
    int improve;      /* 1: the current node may lead to a better solution */
    int ii_cnt;       /* integer columns with fractional values */
    double ii_sum;    /* sum of their integer infeasibilities */
    int *del;         /* del[i]: the hook asks to remove row i */
    int nrs;          /* new rows the hook placed at row[m+1..m+nrs]: master rows it
                         created, with MIPROW records from row_pool (node = curr) */
    int j_br;         /* branching column chosen by the hook, 0: none */
    int heir;         /* child to process next: 0 selection, 1 down, 2 up */
    int found;        /* 1 once an integer feasible solution is known */
    double *best;     /* incumbent: best[0] objective, rows 1..orig_m, then columns */
    int msg_lev;      /* 3 */
    double tol_int;   /* 1e-6 */
    double tol_obj;   /* 1e-7 */
    int it_lim;       /* iterations left, -1 none */
    int nn_lim;       /* nodes left, -1 none */
    double tm_lim;    /* seconds left, -1.0 none */
    double out_dly;   /* seconds between progress lines, 5.0 */
    int an_cnt;       /* active nodes */
    int nd_cnt;       /* nodes closed */
    double tm_last;   /* time of the last progress line */
    /* the driver's bookkeeping */
    MIPNODE *act_first, *act_last; /* active nodes in creation order */
};

/* Builds the tree on an optimal LP relaxation of the MIP lp: the root node
 * holds the whole problem with its optimal basis.  A null hook does nothing.
 * Faults on a problem without rows or columns, an LP, an objective
 * coefficient at a row, an integer column with a fractional bound, or a
 * relaxation that is not optimal. */
OVX_API MIPTREE *mip_create_tree(LPX *lp, void *info, MIP_HOOK hook);

/* Runs the search; returns MIP_E_OK .. MIP_E_ERROR. */
OVX_API int mip_driver(MIPTREE *tree);

/* Frees the tree. */
OVX_API void mip_delete_tree(MIPTREE *tree);

/* Solves the MIP lp by branch and bound from an optimal solution of its LP
 * relaxation, by the rules LPX_K_BRANCH and LPX_K_BTRACK; the best solution
 * found is read with lpx_get_mip_*.  Returns LPX_E_OK (search complete),
 * LPX_E_FAIL (invalid input, with a message), LPX_E_ITERLIM, LPX_E_TIMELIM
 * or LPX_E_SINGULAR (a node LP failed). */
OVX_API int lpx_integer(LPX *lp);

/* lpx_integer with an observer: hook(info, tree) is called at every event of
 * the driver after lpx_integer's own rules, and once more with event
 * MIP_V_NONE when the search has ended.  It may read the tree (e.g. its node
 * counts) and may replace the rules' choices: another active node as curr
 * at MIP_V_SELECT, another fractional column as j_br or another heir at
 * MIP_V_BRANCH, int_obj when it knows the objective to be integral at every
 * node's best integer point; a working problem it changes in between must be
 * left as it found it (bounds, basis and an optimal solution). */
OVX_API int lpx_integer_cb(LPX *lp, void *info, MIP_HOOK hook);

/* Faults: not implemented. */
OVX_API int lpx_intopt(LPX *lp);

#ifdef __cplusplus
}
#endif

#endif
