/* ovxiet.h -- the implicit enumeration tree: a branch-and-bound tree of
 * LP-type subproblems, each frozen node keeping only what differs from its
 * parent, and one current subproblem that is held explicitly and edited.
 *
 * Nodes are named by reference numbers (slot numbers, from 1).  Nodes without
 * children form the active list; only an active node can be revived (made
 * current), cloned (given children) or deleted.  Rows and columns of the
 * current subproblem are numbered 1..m and 1..n; after a revival the rows come
 * in the order of the nodes that created them (root first) and, at each node,
 * in creation order, the columns likewise, and the elements of every row are
 * listed in increasing column order and those of every column in increasing
 * row order. */

#ifndef OVXIET_H
#define OVXIET_H

#include "ovxnames.h"
#include "ovxdmp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* row and column types */
#define IET_FR 411 /* free */
#define IET_LO 412 /* lower bound */
#define IET_UP 413 /* upper bound */
#define IET_DB 414 /* double bound */
#define IET_FX 415 /* fixed */

/* row and column statuses */
#define IET_BS 421 /* basic */
#define IET_NL 422 /* non-basic at the lower bound */
#define IET_NU 423 /* non-basic at the upper bound */
#define IET_NF 424 /* non-basic free */
#define IET_NS 425 /* non-basic fixed */

/* hook events */
#define IET_ND 401 /* a node is deleted */
#define IET_RD 402 /* a row disappears for good */
#define IET_CD 403 /* a column disappears for good */

/* longest name, in characters */
#define IET_NAME_MAX 255

typedef struct IET IET;
typedef struct IETNPD IETNPD;
typedef struct IETRGD IETRGD;
typedef struct IETCGD IETCGD;
typedef struct IETDQE IETDQE;
typedef struct IETBQE IETBQE;
typedef struct IETCQE IETCQE;
typedef struct IETAQE IETAQE;
typedef struct IETAIJ IETAIJ;
typedef struct IETSQE IETSQE;
typedef struct IETROW IETROW;
typedef struct IETCOL IETCOL;

/* Event routine: what is IET_ND (name null, link the node's link), IET_RD or
 * IET_CD (the row's or column's name or null, and its link). */
typedef void (*IETHOOK)(void *info, int what, const char *name, void *link);

/* Node descriptor. */
struct IETNPD {
    int p;          /* reference number (slot) */
    IETNPD *up;     /* parent, null for the root */
    int level;      /* 0 for the root */
    int count;      /* children not yet deleted; 0 for an active node */
    IETRGD *r_add;  /* rows created at this node, in creation order */
    IETCGD *c_add;  /* columns created at this node, in creation order */
    IETDQE *r_del;  /* rows of ancestors deleted at this node */
    IETDQE *c_del;  /* columns of ancestors deleted at this node */
    IETBQE *r_bnds; /* row bounds that differ from the parent's */
    IETBQE *c_bnds; /* column bounds that differ */
    IETCQE *c_obj;  /* objective coefficients that differ */
    IETAQE *r_mat;  /* matrix rows set at this node */
    IETAQE *c_mat;  /* matrix columns set at this node */
    IETSQE *r_stat; /* row statuses that differ */
    IETSQE *c_stat; /* column statuses that differ */
    void *link;     /* caller's pointer */
    IETNPD *temp;   /* next node on the path from the root, while reviving */
    IETNPD *prev;   /* neighbours in the active list */
    IETNPD *next;
};

/* Row global descriptor: lives as long as the row. */
struct IETRGD {
    IETNPD *host; /* node where the row was created */
    STR *name;    /* name or null */
    int i;        /* number in the current subproblem, 0 when absent */
    void *link;   /* caller's pointer */
    IETRGD *temp; /* temporary list */
    IETRGD *next; /* next row created at the host */
};

/* Column global descriptor. */
struct IETCGD {
    IETNPD *host;
    STR *name;
    int j;
    void *link;
    IETCGD *temp;
    IETCGD *next;
};

/* Deletion entry; glob is an IETRGD in r_del, an IETCGD in c_del. */
struct IETDQE {
    void *glob;
    IETDQE *next;
};

/* Bounds entry. */
struct IETBQE {
    void *glob;
    int type;
    double lb, ub;
    IETBQE *next;
};

/* Objective entry; glob null for the constant term. */
struct IETCQE {
    IETCGD *glob;
    double coef;
    IETCQE *next;
};

/* Matrix entry: the elements of a row or column, chained through their link. */
struct IETAQE {
    void *glob;
    IETAIJ *ptr;
    IETAQE *next;
};

/* Matrix element.  The row and column lists of the current subproblem are
 * doubly linked, so that an element leaves either list in constant time. */
struct IETAIJ {
    IETRGD *row;
    IETCGD *col;
    double val;     /* never 0 */
    IETAIJ *link;   /* next element of the same matrix entry */
    IETAIJ *r_prev; /* neighbours in the row list */
    IETAIJ *r_next;
    IETAIJ *c_prev; /* neighbours in the column list */
    IETAIJ *c_next;
};

/* Status entry. */
struct IETSQE {
    void *glob;
    int stat;
    IETSQE *next;
};

/* Row of the current subproblem. */
struct IETROW {
    IETRGD *glob;
    int type;
    double lb, ub;
    IETNPD *mat_node; /* node where the matrix row was last set */
    IETAIJ *ptr;      /* element list */
    int stat;
    int old_type; /* values at revival */
    double old_lb, old_ub;
    int old_stat;
    void *locl; /* caller's pointer while the subproblem is current */
    int mark;   /* scratch flag of the editing routines */
};

/* Column of the current subproblem. */
struct IETCOL {
    IETCGD *glob;
    int type;
    double lb, ub;
    double coef;
    IETNPD *mat_node;
    IETAIJ *ptr;
    int stat;
    int old_type;
    double old_lb, old_ub;
    double old_coef;
    int old_stat;
    void *locl;
    int mark;
};

/* One entry of the slot table. */
typedef struct IETSLOT IETSLOT;
struct IETSLOT {
    IETNPD *node; /* null for a free slot */
    int next;     /* next free slot, 0 at the end */
};

/* The tree. */
struct IET {
    DMP *npd_pool, *rgd_pool, *cgd_pool, *dqe_pool, *bqe_pool, *cqe_pool, *aqe_pool, *aij_pool,
        *sqe_pool, *row_pool, *col_pool;
    DMP *str_pool;  /* names */
    char *name_buf; /* IET_NAME_MAX + 1 characters: where names are returned */
    int nslots;     /* size of the slot table: 20, doubled when full */
    int avail;      /* first free slot, 0 if none */
    IETSLOT *slot;  /* slot[1..nslots] */
    IETNPD *head;   /* active list */
    IETNPD *tail;
    int a_cnt; /* active nodes */
    int n_cnt; /* existing nodes */
    int t_cnt; /* nodes ever created */
    IETHOOK hook;
    void *info;
    IETNPD *curr; /* node of the current subproblem, or null */
    int m_max;    /* capacities of row[] and col[]: 50 and 100, doubled as needed */
    int n_max;
    int m, n, nz;  /* size of the current subproblem */
    double c0;     /* objective constant */
    double c0_old; /* its value at revival */
    IETROW **row;  /* row[1..m] */
    IETCOL **col;  /* col[1..n] */
};

/* ---- tree and nodes ---- */

/* Creates a tree with the root node in slot 1, active; no subproblem is
 * current. */
OVX_API IET *iet_create_tree(void);

/* Sets the event routine (null: none) and its context. */
OVX_API void iet_install_hook(IET *iet, IETHOOK hook, void *info);

/* Makes active node p current: its subproblem is rebuilt from the root.
 * Faults on a bad p, a node with children, or a subproblem already current. */
OVX_API void iet_revive_node(IET *iet, int p);

/* Records the current subproblem's differences in its node; afterwards no
 * subproblem is current. */
OVX_API void iet_freeze_node(IET *iet);

/* Gives active, non-current node p nnn >= 1 children, appended in order to
 * the active list; p leaves it. */
OVX_API void iet_clone_node(IET *iet, int p, int nnn);

/* Deletes active, non-current node p and every ancestor left childless. */
OVX_API void iet_delete_node(IET *iet, int p);

/* Deletes every node (active ones from the tail) and frees the tree; faults
 * while a subproblem is current. */
OVX_API void iet_delete_tree(IET *iet);

/* Stores the numbers of active, existing and ever created nodes (each
 * pointer may be null). */
OVX_API void iet_get_tree_size(IET *iet, int *a_cnt, int *n_cnt, int *t_cnt);

/* Current node, or 0. */
OVX_API int iet_get_curr_node(IET *iet);

/* Next (previous) node of the active list; p = 0 gives the first (last);
 * 0 past the end.  Fault on a bad p or one not in the active list. */
OVX_API int iet_get_next_node(IET *iet, int p);
OVX_API int iet_get_prev_node(IET *iet, int p);

/* Parent of p, or 0 for the root. */
OVX_API int iet_get_up_node(IET *iet, int p);

/* Level and number of children of p; -1 for an invalid p (no fault). */
OVX_API int iet_get_node_lev(IET *iet, int p);
OVX_API int iet_get_node_cnt(IET *iet, int p);

/* Caller's pointer of node p. */
OVX_API void iet_set_node_link(IET *iet, int p, void *link);
OVX_API void *iet_get_node_link(IET *iet, int p);

/* Deepest node that is an ancestor (or self) of every active node; 0 when
 * the tree is empty. */
OVX_API int iet_pseudo_root(IET *iet);

/* ---- the current subproblem ----
 *
 * Every routine below (except iet_check_name) faults when no subproblem is
 * current, and on a row or column number out of range. */

/* Append nrs (ncs) rows (columns) created at the current node.  A new row is
 * free with bounds 0 and basic; a new column is fixed at 0 with objective
 * coefficient 0 and non-basic fixed. */
OVX_API void iet_add_rows(IET *iet, int nrs);
OVX_API void iet_add_cols(IET *iet, int ncs);

/* 0 for a valid name (1..255 printable characters, no space), else 1. */
OVX_API int iet_check_name(const char *name);

/* Set or (null) remove a name. */
OVX_API void iet_set_row_name(IET *iet, int i, const char *name);
OVX_API void iet_set_col_name(IET *iet, int j, const char *name);

/* Caller's pointer kept with the row (column) for its whole life. */
OVX_API void iet_set_row_link(IET *iet, int i, void *link);
OVX_API void iet_set_col_link(IET *iet, int j, void *link);

/* Type and bounds; a non-basic row (column) takes the status its type
 * allows. */
OVX_API void iet_set_row_bnds(IET *iet, int i, int type, double lb, double ub);
OVX_API void iet_set_col_bnds(IET *iet, int j, int type, double lb, double ub);

/* Objective coefficient of column j; j = 0: the constant term. */
OVX_API void iet_set_obj_coef(IET *iet, int j, double coef);

/* Replace row i by ind[1..len] (column numbers), val[1..len]; column j
 * likewise.  New elements go to the head of both lists. */
OVX_API void iet_set_mat_row(IET *iet, int i, int len, const int ind[], const double val[]);
OVX_API void iet_set_mat_col(IET *iet, int j, int len, const int ind[], const double val[]);

/* Status 421..425; a non-basic status is replaced by the one the type
 * allows. */
OVX_API void iet_set_row_stat(IET *iet, int i, int stat);
OVX_API void iet_set_col_stat(IET *iet, int j, int stat);

/* Caller's pointer valid while the subproblem is current. */
OVX_API void iet_set_row_locl(IET *iet, int i, void *locl);
OVX_API void iet_set_col_locl(IET *iet, int j, void *locl);

/* Delete rows (columns) num[1..nrs]; the rest keep their order and are
 * renumbered.  A row created at the current node is gone for good (event
 * IET_RD); one of an ancestor only leaves this subtree. */
OVX_API void iet_del_rows(IET *iet, int nrs, const int num[]);
OVX_API void iet_del_cols(IET *iet, int ncs, const int num[]);

OVX_API int iet_get_num_rows(IET *iet);
OVX_API int iet_get_num_cols(IET *iet);
OVX_API int iet_get_num_nz(IET *iet);

/* Name in the tree's buffer (until the next name getter), or null. */
OVX_API const char *iet_get_row_name(IET *iet, int i);
OVX_API const char *iet_get_col_name(IET *iet, int j);

OVX_API void *iet_get_row_link(IET *iet, int i);
OVX_API void *iet_get_col_link(IET *iet, int j);

/* Type as result; bounds through pointers that may be null. */
OVX_API int iet_get_row_bnds(IET *iet, int i, double *lb, double *ub);
OVX_API int iet_get_col_bnds(IET *iet, int j, double *lb, double *ub);

/* Objective coefficient of column j; j = 0: the constant term. */
OVX_API double iet_get_obj_coef(IET *iet, int j);

/* Length as result; indices and values (arrays may be null) in list order
 * into [1..len]. */
OVX_API int iet_get_mat_row(IET *iet, int i, int ind[], double val[]);
OVX_API int iet_get_mat_col(IET *iet, int j, int ind[], double val[]);

OVX_API int iet_get_row_stat(IET *iet, int i);
OVX_API int iet_get_col_stat(IET *iet, int j);

OVX_API void *iet_get_row_locl(IET *iet, int i);
OVX_API void *iet_get_col_locl(IET *iet, int j);

#ifdef __cplusplus
}
#endif

#endif
