/* ovxlpx.h -- the problem object: rows, columns, names, bounds, objective,
 * constraint matrix, column kinds, basis statuses and solutions, control
 * parameters and scaling. */

#ifndef OVXLPX_H
#define OVXLPX_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxspm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- codes (callers and the Java binding pass them through unchanged) ---- */

/* problem class */
#define LPX_LP 100  /* pure linear program */
#define LPX_MIP 101 /* mixed-integer program */

/* bound type */
#define LPX_FR 110 /* free: -inf < x < +inf */
#define LPX_LO 111 /* lower bound: l <= x < +inf */
#define LPX_UP 112 /* upper bound: -inf < x <= u */
#define LPX_DB 113 /* double bound: l <= x <= u */
#define LPX_FX 114 /* fixed: x = l = u */

/* optimization direction */
#define LPX_MIN 120
#define LPX_MAX 121

/* basis status */
#define LPX_B_UNDEF 130 /* the basis is not valid */
#define LPX_B_VALID 131 /* the basis is valid (its factorization exists) */

/* primal status of the basic solution */
#define LPX_P_UNDEF 132  /* undefined */
#define LPX_P_FEAS 133   /* primal feasible */
#define LPX_P_INFEAS 134 /* primal infeasible */
#define LPX_P_NOFEAS 135 /* no primal feasible solution exists */

/* dual status of the basic solution */
#define LPX_D_UNDEF 136  /* undefined */
#define LPX_D_FEAS 137   /* dual feasible */
#define LPX_D_INFEAS 138 /* dual infeasible */
#define LPX_D_NOFEAS 139 /* no dual feasible solution exists */

/* status of a variable in the basis */
#define LPX_BS 140 /* basic */
#define LPX_NL 141 /* non-basic at the lower bound */
#define LPX_NU 142 /* non-basic at the upper bound */
#define LPX_NF 143 /* non-basic free (value 0) */
#define LPX_NS 144 /* non-basic fixed */

/* interior-point solution status */
#define LPX_T_UNDEF 150 /* undefined */
#define LPX_T_OPT 151   /* optimal */

/* column kind */
#define LPX_CV 160 /* continuous */
#define LPX_IV 161 /* integer */

/* MIP solution status */
#define LPX_I_UNDEF 170  /* undefined */
#define LPX_I_OPT 171    /* optimal */
#define LPX_I_FEAS 172   /* integer feasible, optimality not proven */
#define LPX_I_NOFEAS 173 /* no integer feasible solution exists */

/* combined status of the basic solution (lpx_get_status) */
#define LPX_OPT 180    /* primal and dual feasible */
#define LPX_FEAS 181   /* primal feasible, dual undefined or infeasible */
#define LPX_INFEAS 182 /* primal infeasible */
#define LPX_NOFEAS 183 /* no primal feasible solution */
#define LPX_UNBND 184  /* primal feasible, no dual feasible solution */
#define LPX_UNDEF 185  /* primal status undefined */

/* solver return codes */
#define LPX_E_OK 200       /* success */
#define LPX_E_NOROWCOL 201 /* the problem has no rows or no columns */
#define LPX_E_BASINV 202   /* the basis is invalid or a basic solution undefined */
#define LPX_E_BADSTART 203 /* the starting basic solution is not (primal or dual) feasible */
#define LPX_E_FAIL 204     /* the solver cannot start */
#define LPX_E_OBJLOW 205   /* the objective reached its lower limit */
#define LPX_E_OBJUPP 206   /* the objective reached its upper limit */
#define LPX_E_ITERLIM 207  /* iteration limit reached */
#define LPX_E_TIMELIM 208  /* time limit ran out */
#define LPX_E_NOSOLN 209   /* no feasible (or bounded) solution */
#define LPX_E_UNSTABLE 210 /* numerical instability */
#define LPX_E_SINGULAR 211 /* the basis matrix became singular or ill-conditioned */
#define LPX_E_NOCONVG 212  /* no convergence (interior point) */
#define LPX_E_NOPRIMAL 213 /* presolver: no primal feasible solution */
#define LPX_E_NODUAL 214   /* presolver: no dual feasible solution */

/* control parameter codes: integer parameters */
#define LPX_K_MSGLEV 300  /* msg_lev */
#define LPX_K_SCALE 301   /* scale */
#define LPX_K_DUAL 302    /* dual */
#define LPX_K_PRICE 303   /* price */
#define LPX_K_ROUND 308   /* round */
#define LPX_K_ITLIM 311   /* it_lim */
#define LPX_K_ITCNT 312   /* it_cnt */
#define LPX_K_OUTFRQ 314  /* out_frq */
#define LPX_K_BRANCH 316  /* branch */
#define LPX_K_BTRACK 317  /* btrack */
#define LPX_K_MPSINFO 320 /* mps_info */
#define LPX_K_MPSOBJ 321  /* mps_obj */
#define LPX_K_MPSORIG 322 /* mps_orig */
#define LPX_K_MPSWIDE 323 /* mps_wide */
#define LPX_K_MPSFREE 324 /* mps_free */
#define LPX_K_MPSSKIP 325 /* mps_skip */
#define LPX_K_LPTORIG 326 /* lpt_orig */
#define LPX_K_PRESOL 327  /* presol */
/* An addition of ovix outside the codes 300..327: */
#define LPX_K_DPHASE1 350 /* dual_ph1 */

/* control parameter codes: real parameters */
#define LPX_K_RELAX 304  /* relax */
#define LPX_K_TOLBND 305 /* tol_bnd */
#define LPX_K_TOLDJ 306  /* tol_dj */
#define LPX_K_TOLPIV 307 /* tol_piv */
#define LPX_K_OBJLL 309  /* obj_ll */
#define LPX_K_OBJUL 310  /* obj_ul */
#define LPX_K_TMLIM 313  /* tm_lim */
#define LPX_K_OUTDLY 315 /* out_dly */
#define LPX_K_TOLINT 318 /* tol_int */
#define LPX_K_TOLOBJ 319 /* tol_obj */

/* longest name, in characters */
#define LPX_NAME_MAX 255

/* The basis factorization kept between simplex calls (ovxinv.h). */
struct INV;

/* ---- the problem object ----
 *
 * Rows and columns are numbered together: k = i for row i (1..m), k = m + j
 * for column j (1..n).  Arrays indexed by k have 1 + m_max + n_max entries.
 * The problem is stored scaled by the factors rs[k]; every lpx_ setter and
 * getter scales and unscales, so callers see the problem as they defined it,
 * while solvers that read the arrays directly work on scaled values. */
typedef struct LPX LPX;
struct LPX {
    int m_max;       /* capacity in rows; starts at 50 */
    int n_max;       /* capacity in columns; starts at 100 */
    int m;           /* number of rows */
    int n;           /* number of columns */
    DMP *pool;       /* string pool of all names */
    char *name_buf;  /* LPX_NAME_MAX + 1 characters: where name getters return names */
    STR *prob_name;  /* problem name or null */
    int clss;        /* LPX_LP or LPX_MIP */
    STR **name;      /* name[k]: row or column name or null */
    int *typx;       /* typx[k]: bound type LPX_FR .. LPX_FX */
    double *lb;      /* lb[k]: scaled lower bound, 0 when the type has none */
    double *ub;      /* ub[k]: scaled upper bound, 0 when the type has none */
    double *rs;      /* rs[k]: scale factor of row i (R_i) or column j (S_j) */
    int *mark;       /* mark[k]: caller's mark, 0 = unmarked */
    STR *obj_name;   /* objective function name or null */
    int dir;         /* LPX_MIN or LPX_MAX */
    double *coef;    /* coef[k], k = 0..m+n: scaled objective coefficients; coef[0] = c_0 */
    SPM *A;          /* constraint matrix, scaled */
    int b_stat;      /* basis status LPX_B_UNDEF or LPX_B_VALID */
    int p_stat;      /* primal status LPX_P_* of the basic solution */
    int d_stat;      /* dual status LPX_D_* of the basic solution */
    int *tagx;       /* tagx[k]: LPX_BS, LPX_NL, LPX_NU, LPX_NF or LPX_NS */
    int *posx;       /* posx[k]: 1..m when basic, m+1..m+n when non-basic */
    int *indx;       /* indx[t], t = 1..m+n: inverse of posx */
    struct INV *inv; /* factorization of the basis matrix or null */
    double *bbar;    /* bbar[t], t = 1..m: values of the basic variables, scaled */
    double *pi;      /* pi[i], i = 1..m: simplex multipliers, scaled */
    double *cbar;    /* cbar[t], t = 1..n: reduced costs of the non-basic variables, scaled */
    int some;        /* k of the variable that shows unboundedness, or 0 */
    int t_stat;      /* interior-point status LPX_T_UNDEF or LPX_T_OPT */
    double *pv;      /* pv[k]: interior-point primal values, scaled; or null */
    double *dv;      /* dv[k]: interior-point dual values, scaled; or null */
    int *kind;       /* kind[j], j = 1..n: LPX_CV or LPX_IV; null in an LP */
    int i_stat;      /* MIP status LPX_I_* */
    double *mipx;    /* mipx[k]: MIP solution, unscaled; null in an LP */
    /* control parameters */
    int msg_lev;    /* LPX_K_MSGLEV: 0 nothing .. 3 everything */
    int scale;      /* LPX_K_SCALE: 0 none, 1 equilibration, 2 geometric mean, 3 both */
    int sc_ord;     /* order of scaling passes: 0 rows first (fixed) */
    int sc_max;     /* most geometric-mean passes: 20 (fixed) */
    double sc_eps;  /* least relative improvement for another pass: 0.01 (fixed) */
    int dual;       /* LPX_K_DUAL: 1 allows the dual simplex */
    int price;      /* LPX_K_PRICE: 0 textbook, 1 steepest edge */
    double relax;   /* LPX_K_RELAX: relaxation of the ratio test */
    double tol_bnd; /* LPX_K_TOLBND: primal feasibility tolerance */
    double tol_dj;  /* LPX_K_TOLDJ: dual feasibility tolerance */
    double tol_piv; /* LPX_K_TOLPIV: pivot tolerance */
    int round;      /* LPX_K_ROUND: 1 shows tiny values as 0 */
    double obj_ll;  /* LPX_K_OBJLL: lower limit of the objective */
    double obj_ul;  /* LPX_K_OBJUL: upper limit of the objective */
    int it_lim;     /* LPX_K_ITLIM: iteration limit, negative = none */
    int it_cnt;     /* LPX_K_ITCNT: iteration counter */
    double tm_lim;  /* LPX_K_TMLIM: time limit in seconds, negative = none */
    int out_frq;    /* LPX_K_OUTFRQ: progress output every this many iterations */
    double out_dly; /* LPX_K_OUTDLY: delay before progress output, seconds */
    int branch;     /* LPX_K_BRANCH: branching heuristic */
    int btrack;     /* LPX_K_BTRACK: backtracking heuristic */
    double tol_int; /* LPX_K_TOLINT: integrality tolerance */
    double tol_obj; /* LPX_K_TOLOBJ: relative objective tolerance */
    int mps_info;   /* LPX_K_MPSINFO: MPS writer option */
    int mps_obj;    /* LPX_K_MPSOBJ: MPS writer option */
    int mps_orig;   /* LPX_K_MPSORIG: MPS writer option */
    int mps_wide;   /* LPX_K_MPSWIDE: MPS writer option */
    int mps_free;   /* LPX_K_MPSFREE: MPS writer option */
    int mps_skip;   /* LPX_K_MPSSKIP: MPS writer option */
    int lpt_orig;   /* LPX_K_LPTORIG: CPLEX LP writer option */
    int presol;     /* LPX_K_PRESOL: 1 runs the presolver first */
    int dual_ph1;   /* LPX_K_DPHASE1: with dual, 1 a dual phase I from a start that is not
                       dual feasible, 2 the same where it looks cheaper than the primal
                       phase I, 0 never (default) */
};

/* Element callback of lpx_load_mat: returns the value of the next element and
 * stores its row and column numbers; stores i = j = 0 after the last element
 * and starts again from the first on the next call. */
typedef double (*LPX_MAT)(void *info, int *i, int *j);

/* ---- creation, capacity, deletion ---- */

/* Creates an empty problem: no rows or columns, class LPX_LP, direction
 * LPX_MIN, every status undefined, parameters at their defaults. */
OVX_API LPX *lpx_create_prob(void);

/* Sets new capacities in rows and columns (not below m and n). */
OVX_API void lpx_realloc_prob(LPX *lp, int m_max, int n_max);

/* Appends nrs >= 1 rows: free, no name, objective coefficient 0, basic.
 * They are numbered m+1..m+nrs; the columns keep their numbers j. */
OVX_API void lpx_add_rows(LPX *lp, int nrs);

/* Appends ncs >= 1 columns: fixed at 0, no name, objective coefficient 0,
 * non-basic (LPX_NS), continuous in a MIP. */
OVX_API void lpx_add_cols(LPX *lp, int ncs);

/* Frees the problem with its names, matrix, factorization and solutions. */
OVX_API void lpx_delete_prob(LPX *lp);

/* ---- names ---- */

/* Returns 0 when name is valid (1..255 printable characters, no spaces),
 * else 1. */
OVX_API int lpx_check_name(const char *name);

/* Set or (with a null name) erase a name; fault on an invalid name or a row
 * or column number out of range. */
OVX_API void lpx_set_prob_name(LPX *lp, const char *name);
OVX_API void lpx_set_row_name(LPX *lp, int i, const char *name);
OVX_API void lpx_set_col_name(LPX *lp, int j, const char *name);
OVX_API void lpx_set_obj_name(LPX *lp, const char *name);

/* Return a name, or null when there is none.  The text lives in the object's
 * buffer until the next name getter call on the same object. */
OVX_API const char *lpx_get_prob_name(LPX *lp);
OVX_API const char *lpx_get_row_name(LPX *lp, int i);
OVX_API const char *lpx_get_col_name(LPX *lp, int j);
OVX_API const char *lpx_get_obj_name(LPX *lp);

/* ---- bounds ---- */

/* Set the bound type (LPX_FR .. LPX_FX) and bounds of a row or column; a
 * non-basic variable takes the status its new type allows.  Fault on an
 * unknown type or a number out of range. */
OVX_API void lpx_set_row_bnds(LPX *lp, int i, int typx, double lb, double ub);
OVX_API void lpx_set_col_bnds(LPX *lp, int j, int typx, double lb, double ub);

/* Store the type and the bounds (0 for a bound the type lacks) into those
 * result pointers that are not null. */
OVX_API void lpx_get_row_bnds(LPX *lp, int i, int *typx, double *lb, double *ub);
OVX_API void lpx_get_col_bnds(LPX *lp, int j, int *typx, double *lb, double *ub);

/* ---- objective ---- */

/* Set and return the optimization direction LPX_MIN or LPX_MAX. */
OVX_API void lpx_set_obj_dir(LPX *lp, int dir);
OVX_API int lpx_get_obj_dir(LPX *lp);

/* Set and return the constant term c_0 of the objective. */
OVX_API void lpx_set_obj_c0(LPX *lp, double c0);
OVX_API double lpx_get_obj_c0(LPX *lp);

/* Set and return the objective coefficient of a row or column. */
OVX_API void lpx_set_row_coef(LPX *lp, int i, double coef);
OVX_API void lpx_set_col_coef(LPX *lp, int j, double coef);
OVX_API double lpx_get_row_coef(LPX *lp, int i);
OVX_API double lpx_get_col_coef(LPX *lp, int j);

/* ---- class and column kinds ---- */

/* Sets the class LPX_LP or LPX_MIP; a new MIP has every column continuous,
 * an LP has no kinds. */
OVX_API void lpx_set_class(LPX *lp, int clss);
OVX_API int lpx_get_class(LPX *lp);

/* Set and return the kind LPX_CV or LPX_IV of column j (MIP only). */
OVX_API void lpx_set_col_kind(LPX *lp, int j, int kind);
OVX_API int lpx_get_col_kind(LPX *lp, int j);

/* ---- counts ---- */

OVX_API int lpx_get_num_rows(LPX *lp);
OVX_API int lpx_get_num_cols(LPX *lp);
/* number of non-zero matrix elements */
OVX_API int lpx_get_num_nz(LPX *lp);
/* number of integer columns (MIP only) */
OVX_API int lpx_get_num_int(LPX *lp);
/* number of integer columns with bounds 0 and 1 (MIP only) */
OVX_API int lpx_get_num_bin(LPX *lp);

/* ---- constraint matrix ---- */

/* Replaces the whole matrix by the elements that mat delivers (read twice,
 * the same both times).  Faults on a bad row or column number, a zero value,
 * a duplicate element or a sequence that changed between the runs. */
OVX_API void lpx_load_mat(LPX *lp, void *info, LPX_MAT mat);

/* Replaces the whole matrix by the nz triplets rn[t], cn[t], a[t], t = 1..nz. */
OVX_API void lpx_load_mat3(LPX *lp, int nz, const int rn[], const int cn[], const double a[]);

/* Replaces row i by ndx[1..len] (column numbers), val[1..len]. */
OVX_API void lpx_set_mat_row(LPX *lp, int i, int len, const int ndx[], const double val[]);

/* Replaces column j by ndx[1..len] (row numbers), val[1..len]. */
OVX_API void lpx_set_mat_col(LPX *lp, int j, int len, const int ndx[], const double val[]);

/* Store row i's column numbers into ndx[1..len] and, when val is not null,
 * its values into val[1..len]; return len.  Column j likewise. */
OVX_API int lpx_get_mat_row(LPX *lp, int i, int ndx[], double val[]);
OVX_API int lpx_get_mat_col(LPX *lp, int j, int ndx[], double val[]);

/* ---- marks and bulk operations ---- */

/* Set and read the caller's mark of a row or column (0 = unmarked). */
OVX_API void lpx_mark_row(LPX *lp, int i, int mark);
OVX_API void lpx_mark_col(LPX *lp, int j, int mark);
OVX_API int lpx_get_row_mark(LPX *lp, int i);
OVX_API int lpx_get_col_mark(LPX *lp, int j);

/* Sets every mark to 0. */
OVX_API void lpx_unmark_all(LPX *lp);

/* Removes every element of the marked rows and columns; they stay. */
OVX_API void lpx_clear_mat(LPX *lp);

/* Deletes the marked rows and columns; the rest keep their order and are
 * renumbered.  Every mark becomes 0 and every status undefined. */
OVX_API void lpx_del_items(LPX *lp);

/* ---- basis statuses and solutions ---- */

/* Combined status LPX_OPT .. LPX_UNDEF of the basic solution. */
OVX_API int lpx_get_status(LPX *lp);
/* Primal status LPX_P_* and dual status LPX_D_* of the basic solution. */
OVX_API int lpx_get_prim_stat(LPX *lp);
OVX_API int lpx_get_dual_stat(LPX *lp);
/* Number k of the variable that shows unboundedness when the status is
 * LPX_UNBND, else 0. */
OVX_API int lpx_get_ray_info(LPX *lp);
/* Interior-point status LPX_T_*. */
OVX_API int lpx_get_ips_stat(LPX *lp);
/* MIP status LPX_I_* (MIP only). */
OVX_API int lpx_get_mip_stat(LPX *lp);

/* Store the status, the value and the dual value (reduced cost) of row i or
 * column j of the basic solution into the result pointers that are not null;
 * values whose status is undefined read 0. */
OVX_API void lpx_get_row_info(LPX *lp, int i, int *tagx, double *vx, double *dx);
OVX_API void lpx_get_col_info(LPX *lp, int j, int *tagx, double *vx, double *dx);
/* Objective value of the basic solution. */
OVX_API double lpx_get_obj_val(LPX *lp);

/* Value and dual value of row i or column j in the interior-point solution,
 * and its objective value. */
OVX_API void lpx_get_ips_row(LPX *lp, int i, double *vx, double *dx);
OVX_API void lpx_get_ips_col(LPX *lp, int j, double *vx, double *dx);
OVX_API double lpx_get_ips_obj(LPX *lp);

/* Value of row i or column j in the MIP solution, and its objective value
 * (MIP only). */
OVX_API double lpx_get_mip_row(LPX *lp, int i);
OVX_API double lpx_get_mip_col(LPX *lp, int j);
OVX_API double lpx_get_mip_obj(LPX *lp);

/* Set the basis status of row i or column j; a non-basic status is mapped
 * onto what the bound type allows. */
OVX_API void lpx_set_row_stat(LPX *lp, int i, int stat);
OVX_API void lpx_set_col_stat(LPX *lp, int j, int stat);

/* ---- control parameters ---- */

/* Sets every parameter to its default. */
OVX_API void lpx_reset_parms(LPX *lp);

/* Set and read an integer (LPX_K_MSGLEV, ...) or real (LPX_K_RELAX, ...)
 * parameter; fault on an unknown code or a value outside the allowed range. */
OVX_API void lpx_set_int_parm(LPX *lp, int parm, int val);
OVX_API int lpx_get_int_parm(LPX *lp, int parm);
OVX_API void lpx_set_real_parm(LPX *lp, int parm, double val);
OVX_API double lpx_get_real_parm(LPX *lp, int parm);

/* ---- scaling ---- */

/* Computes row and column scale factors by the method of LPX_K_SCALE and
 * stores the problem scaled; callers keep seeing unscaled values.  Faults
 * when the problem has no rows or no columns. */
OVX_API void lpx_scale_prob(LPX *lp);

/* Returns the stored problem to unscaled form with every factor 1. */
OVX_API void lpx_unscale_prob(LPX *lp);

/* Matrix callback of the scaling methods: for k > 0 stores row k's column
 * numbers and values into ndx[1..len], val[1..len], for k < 0 column -k's row
 * numbers and values; returns len. */
typedef int (*LPX_SCAL_MAT)(void *info, int k, int ndx[], double val[]);

/* Equilibration: divides each row factor R[1..m] (then each column factor
 * S[1..n]; ord = 1 reverses the order) by the largest scaled magnitude of its
 * row (column). */
OVX_API void eq_scal(int m, int n, void *info, LPX_SCAL_MAT mat, double R[], double S[], int ord);

/* Geometric mean scaling: repeated passes that divide each factor by the
 * square root of the smallest times the largest scaled magnitude, at most
 * it_max passes while the max/min ratio improves by the fraction eps.
 * Prints the first and the final ratio. */
OVX_API void gm_scal(int m, int n, void *info, LPX_SCAL_MAT mat, double R[], double S[], int ord,
                     int it_max, double eps);

#ifdef __cplusplus
}
#endif

#endif
