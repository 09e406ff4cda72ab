// Phase I of the dual simplex method: the auxiliary problem with box bounds,
// whose optimal basis is dual feasible for the problem itself when it has
// any dual feasible basis.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxspxi.h"
#include "lpx/ovxlpxi.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

// The box of the auxiliary problem for a variable of bound type type: the
// bounds that are infinite become a unit step, the finite ones 0.  A basis
// of the boxed problem is dual feasible with every non-basic variable at the
// bound its reduced cost asks for, and its optimum has no dual infeasibility
// left exactly when the problem itself has a dual feasible basis.
void box_of(int type, int *btype, double *lb, double *ub) {
    *btype = LPX_DB;
    *lb = *ub = 0.0;
    switch (type) {
    case LPX_FR:
        *lb = -1.0;
        *ub = +1.0;
        break;
    case LPX_LO:
        *ub = +1.0;
        break;
    case LPX_UP:
        *lb = -1.0;
        break;
    default: // double-bounded and fixed: no dual infeasibility possible
        *btype = LPX_FX;
        break;
    }
}

// The status of a non-basic variable that suits the sign of its reduced cost
// d (already multiplied by the direction's sign) under its current type.
int tag_for(int type, double d) {
    if (type == LPX_DB) return d >= 0.0 ? LPX_NL : LPX_NU;
    return lpx::nonbasic_status(type, 0.0, 0.0);
}

// Sets the status of every non-basic variable from its type and, with known
// reduced costs, from their signs; the basic values are then out of date.
void retag_nonbasic(LPX *lp, bool cbar_known) {
    int m = lp->m, n = lp->n;
    double s = lp->dir == LPX_MIN ? +1.0 : -1.0;
    for (int j = 1; j <= n; j++) {
        int k = lp->indx[m + j];
        lp->tagx[k] = tag_for(lp->typx[k], cbar_known ? s * lp->cbar[j] : 0.0);
    }
}

// Sets up the boxed problem in place of the problem's bounds, with every
// non-basic variable at the bound its reduced cost asks for.  Its objective is
// the constant term less the sum of the dual infeasibilities of the basis,
// and the dual simplex method raises it (for a maximization lowers it): the
// objective limit stops the method as soon as none is left.
void set_up_boxes(LPX *lp, const int typx[]) {
    int m = lp->m, n = lp->n;
    for (int k = 1; k <= m + n; k++) box_of(typx[k], &lp->typx[k], &lp->lb[k], &lp->ub[k]);
    double c0 = lp->coef[0], slack = 0.5 * lp->tol_dj;
    lp->obj_ul = lp->dir == LPX_MIN ? c0 - slack : +DBL_MAX;
    lp->obj_ll = lp->dir == LPX_MAX ? c0 + slack : -DBL_MAX;
    spx_eval_pi(lp);
    spx_eval_cbar(lp);
    retag_nonbasic(lp, true);
    spx_eval_bbar(lp);
    ovx::set_statuses(lp);
}

// Runs of the boxed problem before the primal method takes over: the limit
// can stop a run while reduced costs within the tolerance on the wrong side
// hide a dual infeasibility, and the next run starts without them.
constexpr int MAX_RUNS = 4;

} // namespace

namespace ovx {

bool spx_dual_start_pays(const LPX *lp) {
    int m = lp->m, n = lp->n, primal = 0, dual = 0;
    for (int i = 1; i <= m; i++) {
        int k = lp->indx[i], type = lp->typx[k];
        double b = lp->bbar[i], lb = lp->lb[k], ub = lp->ub[k], tol = lp->tol_bnd;
        if ((type == LPX_LO || type == LPX_DB || type == LPX_FX) &&
            (lb - b) / (1.0 + fabs(lb)) > tol)
            primal++;
        if ((type == LPX_UP || type == LPX_DB || type == LPX_FX) &&
            (b - ub) / (1.0 + fabs(ub)) > tol)
            primal++;
    }
    double s = lp->dir == LPX_MIN ? +1.0 : -1.0, tol = lp->tol_dj;
    for (int j = 1; j <= n; j++) {
        int type = lp->typx[lp->indx[m + j]];
        double d = s * lp->cbar[j];
        // a double-bounded variable is made dual feasible by its status alone
        if ((type == LPX_LO || type == LPX_FR) && d < -tol) dual++;
        if ((type == LPX_UP || type == LPX_FR) && d > tol) dual++;
    }
    return dual <= primal;
}

} // namespace ovx

int lpx_dual_feas(LPX *lp) {
    if (!ovx::warm(lp)) return LPX_E_BASINV;
    if (lp->d_stat == LPX_D_FEAS) return LPX_E_OK;
    int m = lp->m, n = lp->n, len = 1 + m + n;
    ovx::TempArray<int> typx(len);
    ovx::TempArray<double> lb(len), ub(len);
    memcpy(typx.get(), lp->typx, len * sizeof(int));
    memcpy(lb.get(), lp->lb, len * sizeof(double));
    memcpy(ub.get(), lp->ub, len * sizeof(double));
    double obj_ll = lp->obj_ll, obj_ul = lp->obj_ul;
    for (int run = 1;; run++) {
        set_up_boxes(lp, typx);
        int ret = lp->d_stat == LPX_D_FEAS ? lpx_dual_opt(lp) : LPX_E_UNSTABLE;
        memcpy(lp->typx, typx.get(), len * sizeof(int));
        memcpy(lp->lb, lb.get(), len * sizeof(double));
        memcpy(lp->ub, ub.get(), len * sizeof(double));
        lp->obj_ll = obj_ll;
        lp->obj_ul = obj_ul;
        if (ret == LPX_E_SINGULAR) {
            // the statuses are undefined already; the non-basic ones must at
            // least be valid for the restored types
            retag_nonbasic(lp, false);
            return ret;
        }
        retag_nonbasic(lp, true);
        ovx::eval_solution(lp);
        ovx::set_statuses(lp);
        if (lp->d_stat == LPX_D_FEAS) return LPX_E_OK;
        switch (ret) {
        case LPX_E_OK:
            // the boxed problem is optimal with dual infeasibility left
            lp->d_stat = LPX_D_NOFEAS;
            return LPX_E_NOSOLN;
        case LPX_E_OBJLOW:
        case LPX_E_OBJUPP:
            if (run < MAX_RUNS) continue;
            return LPX_E_UNSTABLE;
        case LPX_E_NOSOLN: // x = 0 is feasible: only rounding makes it infeasible
            return LPX_E_UNSTABLE;
        case LPX_E_ITERLIM:
        case LPX_E_TIMELIM:
        case LPX_E_UNSTABLE:
            return ret;
        default:
            lib_insist("ret != ret", OVX_FILE, __LINE__);
        }
    }
}
