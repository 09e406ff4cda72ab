/* ovxspx.h -- the simplex method: engine core, pricing and ratio tests, basis
 * change and steepest-edge weights, and the simplex drivers.
 *
 * All routines work on the internal (scaled) working form kept in the problem
 * object: variables x[1..m] (rows) and x[m+1..m+n] (columns), the basis in
 * tagx/posx/indx, its factorization in inv, and bbar, pi, cbar.  Sign
 * conventions: xB = -inv(B)*N*xN; the reduced cost of non-basic j is
 * cbar[j] = c[k] - pi*N_j; column j of the simplex table is -inv(B)*N_j and
 * row i is -N'*rho with rho the i-th row of inv(B). */

#ifndef OVXSPX_H
#define OVXSPX_H

#include "ovxnames.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The working record of one run of a simplex driver.  Every array has an
 * element 0 that is never read. */
typedef struct SPXPRC SPXPRC;
typedef struct SPXFLIP SPXFLIP;
typedef struct SPX SPX;
struct SPX {
    LPX *lp;         /* the problem being solved */
    int meth;        /* 'P' primal simplex, 'D' dual simplex */
    int p;           /* chosen basic position 1..m; 0 none; -1 the entering
                        variable only moves to its opposite bound */
    int p_tag;       /* status the leaving variable takes, 0 if none */
    int q;           /* chosen non-basic position 1..n; 0 none */
    double *rho;     /* rho[1..m]: row p of inv(B) */
    double *ap;      /* ap[1..n]: row p of the simplex table */
    double *aq;      /* aq[1..m]: column q of the simplex table */
    double *gvec;    /* gvec[1..n]: primal steepest-edge weights, or null */
    double *dvec;    /* dvec[1..m]: dual steepest-edge weights, or null */
    int *refsp;      /* refsp[1..m+n]: reference-space flags, or null */
    int refsp_left;  /* weight updates left before the reference space is reset */
    double *work;    /* work[1..m+n]: scratch vector */
    int *orig_typx;  /* phase-I copies of the bound types, bounds, direction */
    double *orig_lb; /* and objective (0..m+n); null/0 in other runs */
    double *orig_ub;
    int orig_dir;
    double *orig_coef;
    /* kept by the primal weight update so that it may visit only the
     * non-zeros of the pivot row: 1 + the number of non-basic positions,
     * other than gvec_last, whose weight a zero element would change (0: not
     * known), listed in gvec_rind[1..gvec_risky-1] (gvec_rtmp: room for the
     * next list; without these two arrays every update visits all
     * positions); gvec_last, the position whose status the last update could
     * not know yet; gvec_stamp, the iteration count these hold for */
    int gvec_risky;
    int gvec_last;
    int gvec_stamp;
    int *gvec_rind;
    int *gvec_rtmp;
    /* the non-zero positions of aq, rho and ap (aq_ind[1..aq_nnz], ...),
     * which the drivers keep so that the updates and the ratio tests visit
     * only those; a null list or a negative count means not known, and the
     * routines then scan the whole vector.  ap_mark[1..n] holds scratch
     * flags, all zero between calls */
    int *aq_ind;
    int aq_nnz;
    int *rho_ind;
    int rho_nnz;
    int *ap_ind;
    int ap_nnz;
    int *ap_mark;
    /* the scores of the primal pricing kept in a tournament tree, so that
     * pricing needs no scan of every non-basic position; null: full scan */
    SPXPRC *prc;
    /* the same for the dual pricing, over the basic positions */
    SPXPRC *dprc;
    /* kept by the dual weight update as gvec_risky, gvec_stamp, gvec_rind
     * and gvec_rtmp are by the primal one: 1 + the number of basic positions
     * whose weight a zero element of the pivot column would change (0: not
     * known), listed in dvec_rind[1..dvec_risky-1] */
    int dvec_risky;
    int dvec_stamp;
    int *dvec_rind;
    int *dvec_rtmp;
    /* the work space of the bound-flipping dual ratio test and the list of
     * the variables it flips; null: the ratio test chooses the first
     * breakpoint and flips nothing */
    SPXFLIP *flip;
};

/* ---- engine core ---- */

/* Factorizes the basis matrix (threshold tolerances 0.1, 0.3, 0.7 in turn);
 * returns 0 (b_stat valid), 1 singular or 2 ill-conditioned (b_stat undefined). */
OVX_API int spx_invert(LPX *lp);

/* x[1..m] := inv(B)*x; save != 0 prepares the column for spx_update. */
OVX_API void spx_ftran(LPX *lp, double x[], int save);

/* x[1..m] := inv(B')*x. */
OVX_API void spx_btran(LPX *lp, double x[]);

/* Replaces column j of the factorization by the prepared column; returns 0,
 * or 1..4 when the basis must be refactorized. */
OVX_API int spx_update(LPX *lp, int j);

/* Value of the non-basic variable xN[j], implied by its status. */
OVX_API double spx_eval_xn_j(LPX *lp, int j);

/* bbar := -inv(B)*N*xN. */
OVX_API void spx_eval_bbar(LPX *lp);

/* pi := inv(B')*cB. */
OVX_API void spx_eval_pi(LPX *lp);

/* cbar[j] := c[k] - pi*N_j for every non-basic j. */
OVX_API void spx_eval_cbar(LPX *lp);

/* Objective value of the current basic solution. */
OVX_API double spx_eval_obj(LPX *lp);

/* col[1..m] := -inv(B)*N_j, column j of the simplex table. */
OVX_API void spx_eval_col(LPX *lp, int j, double col[], int save);

/* rho[1..m] := row i of inv(B). */
OVX_API void spx_eval_rho(LPX *lp, int i, double rho[]);

/* row[1..n] := -N'*rho, a row of the simplex table. */
OVX_API void spx_eval_row(LPX *lp, double rho[], double row[]);

/* Sum of primal infeasibilities above the relative tolerance tol. */
OVX_API double spx_check_bbar(LPX *lp, double tol);

/* Sum of dual infeasibilities above the absolute tolerance tol. */
OVX_API double spx_check_cbar(LPX *lp, double tol);

/* ---- pricing and ratio tests ---- */

/* Primal pricing: chooses the entering xN[q] (q = 0: none); returns 1 when
 * bbar, pi and cbar had to be recomputed, else 0. */
OVX_API int spx_prim_chuzc(SPX *spx, double tol);

/* Primal ratio test with bounds relaxed by tol: chooses p and p_tag; 0. */
OVX_API int spx_prim_chuzr(SPX *spx, double tol);

/* Dual pricing: chooses the leaving xB[p] (p = 0: none) and p_tag. */
OVX_API void spx_dual_chuzr(SPX *spx, double tol);

/* Dual ratio test with reduced costs relaxed by tol: chooses q; 0. */
OVX_API int spx_dual_chuzc(SPX *spx, double tol);

/* ---- basis change, updates and weights ---- */

/* New basic values after the step; *obj (if given) follows the step. */
OVX_API void spx_update_bbar(SPX *spx, double *obj);

/* New simplex multipliers (needs rho and ap). */
OVX_API void spx_update_pi(SPX *spx);

/* New reduced costs; all = 0 sets those of fixed non-basic variables to 0. */
OVX_API void spx_update_cbar(SPX *spx, int all);

/* Changes statuses, positions and the factorization and counts the
 * iteration; returns 0, or non-zero when the basis must be refactorized. */
OVX_API int spx_change_basis(SPX *spx);

/* Makes the current non-basis (primal) or basis (dual) the reference space
 * with unit weights. */
OVX_API void spx_reset_refsp(SPX *spx);

/* Updates the primal (gvec) or dual (dvec) steepest-edge weights. */
OVX_API void spx_update_gvec(SPX *spx);
OVX_API void spx_update_dvec(SPX *spx);

/* Accuracy probes: the largest deviation of the kept bbar, pi, cbar, gvec,
 * dvec from their values recomputed from scratch. */
OVX_API double spx_err_in_bbar(SPX *spx);
OVX_API double spx_err_in_pi(SPX *spx);
OVX_API double spx_err_in_cbar(SPX *spx, int all);
OVX_API double spx_err_in_gvec(SPX *spx);
OVX_API double spx_err_in_dvec(SPX *spx);

/* ---- drivers ---- */

/* Prepares the stored basis: positions, factorization, primal and dual
 * statuses; returns LPX_E_OK, LPX_E_NOROWCOL, LPX_E_BASINV or LPX_E_SINGULAR. */
OVX_API int lpx_warm_up(LPX *lp);

/* Primal simplex, phase II, from a primal feasible warm basis. */
OVX_API int lpx_prim_opt(LPX *lp);

/* Primal simplex, phase I by temporary bounds and a composite objective. */
OVX_API int lpx_prim_feas(LPX *lp);

/* Primal simplex, phase I with one artificial variable. */
OVX_API int lpx_prim_art(LPX *lp);

/* Dual simplex from a dual feasible warm basis. */
OVX_API int lpx_dual_opt(LPX *lp);

/* Dual simplex, phase I, from any warm basis: the dual simplex method solves
 * the problem with the same matrix and costs whose infinite bounds are unit
 * steps and finite ones 0, then the problem's own bounds come back with every
 * non-basic variable at the bound its reduced cost asks for.  Returns
 * LPX_E_OK when the basis is dual feasible (at once if it was), LPX_E_NOSOLN
 * when the problem has no dual feasible basis (d_stat LPX_D_NOFEAS: it is
 * primal infeasible or unbounded), else LPX_E_BASINV, LPX_E_ITERLIM,
 * LPX_E_TIMELIM, LPX_E_UNSTABLE or LPX_E_SINGULAR as lpx_dual_opt.  The
 * bounds and the objective limits are restored on every return. */
OVX_API int lpx_dual_feas(LPX *lp);

/* Solves the LP with the simplex method, leaving the basis, the statuses and
 * the solution in the problem object; returns LPX_E_OK when the solve ended
 * (optimal, infeasible or unbounded: see the statuses), else LPX_E_FAIL,
 * LPX_E_OBJLOW, LPX_E_OBJUPP, LPX_E_ITERLIM, LPX_E_TIMELIM or LPX_E_SINGULAR.
 * With LPX_K_PRESOL = 1 the presolver (ovxlpp.h) simplifies the problem
 * first and the simplex method solves what is left; an optimal solution is
 * recovered for the given problem with its basis undefined (the next call
 * refactorizes it), and LPX_E_NOPRIMAL or LPX_E_NODUAL report a problem
 * without a primal or a dual feasible solution, leaving the given problem's
 * solution untouched.  The objective limits do not apply on that path and
 * the time spent presolving is not charged to LPX_K_TMLIM.  With LPX_K_DUAL
 * and LPX_K_DPHASE1 = 1, a start that is not dual feasible is made so by
 * lpx_dual_feas and the dual simplex method goes on from there; the primal
 * method takes over when there is no dual feasible basis or after numerical
 * instability. */
OVX_API int lpx_simplex(LPX *lp);

#ifdef __cplusplus
}
#endif

#endif
