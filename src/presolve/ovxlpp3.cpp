// The presolving path of lpx_simplex: presolve the given problem, solve the
// reduced problem by the direct path, recover the given problem's solution.

#include "ovxcore.h"
#include "ovxkkt.h"
#include "ovxspx.h"
#include "presolve/ovxlppi.h"
#include "simplex/ovxspxi.h"

namespace {

const char *plural(int count) {
    return count == 1 ? "" : "s";
}

void print_size(const char *which, int m, int n, int nz) {
    lib_print("lpx_simplex: %s LP has %d row%s, %d column%s, %d non-zero%s", which, m, plural(m), n,
              plural(n), nz, plural(nz));
}

// The reduced problem takes the given problem's solver parameters; the
// objective limits stay at their defaults.
void copy_parms(LPX *prob, const LPX *lp) {
    prob->msg_lev = lp->msg_lev;
    prob->scale = lp->scale;
    prob->sc_ord = lp->sc_ord;
    prob->sc_max = lp->sc_max;
    prob->sc_eps = lp->sc_eps;
    prob->dual = lp->dual;
    prob->dual_ph1 = lp->dual_ph1;
    prob->price = lp->price;
    prob->relax = lp->relax;
    prob->tol_bnd = lp->tol_bnd;
    prob->tol_dj = lp->tol_dj;
    prob->tol_piv = lp->tol_piv;
    prob->it_lim = lp->it_lim;
    prob->it_cnt = lp->it_cnt;
    prob->tm_lim = lp->tm_lim;
    prob->out_frq = lp->out_frq;
    prob->out_dly = lp->out_dly;
    prob->round = 0;
}

// The standard basis, from which the direct path of `ovix solve` mostly
// starts, where the dual simplex method would start from it (dual feasible,
// or a dual phase I asked for or judged cheaper); elsewhere the triangular
// basis, which starts nearer primal feasibility.
void initial_basis(LPX *prob, int start) {
    if (start == LPP_START_AUTO && prob->dual) {
        lpx_std_basis(prob);
        if (lpx_warm_up(prob) == LPX_E_OK &&
            (prob->d_stat == LPX_D_FEAS || prob->dual_ph1 == 1 ||
             (prob->dual_ph1 == 2 && ovx::spx_dual_start_pays(prob))))
            return;
    }
    lpx_adv_basis(prob);
}

// Solves the reduced problem and, when its solution is optimal, takes it into
// the workspace; returns the code lpx_simplex ends with when it is not.
int solve_reduced(LPP *lpp, LPX *lp, int start) {
    LPX *prob = lpp_build_prob(lpp);
    if (lp->msg_lev >= 3) print_size("presolved", prob->m, prob->n, lpp->nnz);
    copy_parms(prob, lp);
    lpx_scale_prob(prob);
    initial_basis(prob, start);
    int ret = lpx_simplex(prob);
    lp->it_cnt = prob->it_cnt;
    lp->it_lim = prob->it_lim;
    lp->tm_lim = prob->tm_lim;
    if (ret != LPX_E_OK || prob->p_stat != LPX_P_FEAS || prob->d_stat != LPX_D_FEAS) {
        if (lp->msg_lev >= 3)
            lib_print("lpx_simplex: cannot recover undefined or non-optimal solution");
        if (ret == LPX_E_OK) {
            // the direct path ends with 200 only on an optimal, infeasible
            // or unbounded verdict
            if (prob->p_stat == LPX_P_NOFEAS)
                ret = LPX_E_NOPRIMAL;
            else {
                xassert(prob->d_stat == LPX_D_NOFEAS);
                ret = LPX_E_NODUAL;
            }
        }
        lpx_delete_prob(prob);
        return ret;
    }
    lpp_alloc_sol(lpp);
    lpp_load_sol(lpp, prob);
    lpx_delete_prob(prob);
    return LPX_E_OK;
}

} // namespace

namespace ovx {

int lpx_simplex_presolved(LPX *lp) {
    return lpp_simplex(lp, LPP_START_ADV);
}

} // namespace ovx

int lpp_simplex(LPX *lp, int start) {
    if (start != LPP_START_ADV && start != LPP_START_AUTO)
        lib_fault("lpp_simplex: start = %d; invalid parameter", start);
    int m = lp->m, n = lp->n;
    if (lp->msg_lev >= 3) print_size("original", m, n, lpx_get_num_nz(lp));
    if (m == 0 || n == 0) {
        if (lp->msg_lev >= 1) lib_print("lpx_simplex: problem has no rows/columns");
        return LPX_E_FAIL;
    }
    for (int k = 1; k <= m + n; k++) {
        if (lp->typx[k] == LPX_DB && lp->lb[k] >= lp->ub[k]) {
            if (lp->msg_lev >= 1)
                lib_print("lpx_simplex: double-bounded variable %d has invalid bounds", k);
            return LPX_E_FAIL;
        }
    }
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    int ret = lpp_presolve(lpp);
    if (ret != 0) {
        if (ret != 1 && ret != 2) lib_insist("ret != ret", OVX_FILE, __LINE__);
        if (lp->msg_lev >= 3)
            lib_print(ret == 1 ? "PROBLEM HAS NO PRIMAL FEASIBLE SOLUTION"
                               : "PROBLEM HAS NO DUAL FEASIBLE SOLUTION");
        lpp_delete_wksp(lpp);
        return ret == 1 ? LPX_E_NOPRIMAL : LPX_E_NODUAL;
    }
    if (lpp->row_ptr == nullptr || lpp->col_ptr == nullptr) {
        xassert(lpp->row_ptr == NULL);
        xassert(lpp->col_ptr == NULL);
        if (lp->msg_lev >= 3) {
            double c0 = lpp->orig_dir == LPX_MAX ? -lpp->c0 : lpp->c0;
            lib_print("Objective value = %.10g", c0);
            lib_print("OPTIMAL SOLUTION FOUND BY LP PRESOLVER");
        }
        lpp_alloc_sol(lpp);
    } else {
        ret = solve_reduced(lpp, lp, start);
        if (ret != LPX_E_OK) {
            lpp_delete_wksp(lpp);
            return ret;
        }
    }
    lpp_postsolve(lpp);
    lpp_unload_sol(lpp, lp);
    lpp_delete_wksp(lpp);
    return LPX_E_OK;
}
