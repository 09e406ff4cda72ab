// ovxios2 -- LP relaxations of the integer optimization suite: the current
// subproblem as a problem object, solved by the simplex method, and its
// solution stored back with the multipliers for column generation.

#include "ios/ovxiosi.h"

#include "ovxkkt.h"
#include "ovxspx.h"

#include <math.h>

using ios::need_curr;
using ovx::TempArray;

namespace {

// The assertion after the switch compares a value with itself, so it fails whenever it is reached:
// a code outside the five cases stops the program instead of passing as a wrong bound type.
int lpx_type(int type) {
    switch (type) {
    case IET_FR:
        return LPX_FR;
    case IET_LO:
        return LPX_LO;
    case IET_UP:
        return LPX_UP;
    case IET_DB:
        return LPX_DB;
    case IET_FX:
        return LPX_FX;
    }
    xassert(type != type);
    return 0;
}

// Turns a stored basis status into the form the simplex method takes, so that extract can hand
// over the node's basis as a starting point. iet_stat goes the other way.
int lpx_stat(int stat) {
    switch (stat) {
    case IET_BS:
        return LPX_BS;
    case IET_NL:
        return LPX_NL;
    case IET_NU:
        return LPX_NU;
    case IET_NF:
        return LPX_NF;
    case IET_NS:
        return LPX_NS;
    }
    xassert(stat != stat);
    return 0;
}

// Inverse of lpx_stat by offset. It holds only while both sets of codes are consecutive and in the
// same order: the code two past LPX_BS becomes the code two past IET_BS.
int iet_stat(int tagx) {
    return IET_BS + (tagx - LPX_BS);
}

// LPX_P_* or LPX_D_* (in the order UNDEF, FEAS, INFEAS, NOFEAS) as IOS_*.
int ios_status(int stat, int undef) {
    // The caller passes the UNDEF code of the family stat belongs to, so the same offset serves
    // primal and dual statuses.
    return IOS_UNDEF + (stat - undef);
}

// How far x lies outside the bounds of the type.
double violation(int type, double lb, double ub, double x) {
    // With bounds 2 and 5, x = 5.25 gives 0.25 and x = 1.5 gives 0.5. No tolerance is applied, so
    // rounding noise counts too; a free variable falls through to zero.
    if ((type == IET_LO || type == IET_DB || type == IET_FX) && x < lb) return lb - x;
    if ((type == IET_UP || type == IET_DB || type == IET_FX) && x > ub) return x - ub;
    return 0.0;
}

// Sets message level, iteration count and scaling of an extracted LP.
void prepare(IOS *ios, LPX *lp, int dual) {
    lpx_set_int_parm(lp, LPX_K_DUAL, dual);
    // The running count goes in here and is read back after the solve, which makes it add up over
    // all LPs of the search.
    lpx_set_int_parm(lp, LPX_K_ITCNT, ios->it_cnt);
    if (ios->scale == 1) lpx_scale_prob(lp);
}

int min_lev(IOS *ios) {
    return ios->msg_lev < 2 ? ios->msg_lev : 2;
}

// The multipliers for pricing new columns, after a node's LP was solved.
void store_pi(IOS *ios, LPX *lp) {
    IET *iet = ios->iet;
    int m = iet->m, n = iet->n;
    // Must run after ios_put_lp_soln, since it reads the row duals and the statuses stored there.
    if (lpx_get_status(lp) == LPX_OPT) {
        xassert(ios->p_stat == IOS_FEAS && ios->d_stat == IOS_FEAS);
        for (int i = 1; i <= m; i++) {
            IOSROW *row = static_cast<IOSROW *>(iet->row[i]->locl);
            row->pi = -row->dual;
        }
        return;
    }
    // With another status pi stays as it was; process_node has zeroed it through reset_lp_data.
    if (lpx_get_status(lp) != LPX_NOFEAS) return;
    xassert(ios->p_stat == IOS_NOFEAS);
    // the phase-I objective: drive each violated basic variable towards its
    // bound; its multipliers price columns that could remove infeasibility
    double h = ios->dir == IOS_MIN ? +1.0 : -1.0;
    // every cost is found before any is set: setting one makes the solution
    // undefined
    TempArray<double> cost(1 + m + n);
    for (int k = 1; k <= m + n; k++) {
        int tagx, type;
        double x, lb, ub;
        if (k <= m) {
            lpx_get_row_info(lp, k, &tagx, &x, nullptr);
            type = iet->row[k]->type, lb = iet->row[k]->lb, ub = iet->row[k]->ub;
        } else {
            lpx_get_col_info(lp, k - m, &tagx, &x, nullptr);
            IETCOL *col = iet->col[k - m];
            type = col->type, lb = col->lb, ub = col->ub;
        }
        cost[k] = 0.0;
        if (tagx == LPX_BS) {
            // violations within the simplex method's tolerance do not count
            double tol = lp->tol_bnd;
            bool has_lb = type == IET_LO || type == IET_DB || type == IET_FX;
            bool has_ub = type == IET_UP || type == IET_DB || type == IET_FX;
            if (has_lb && x < lb - tol * (1.0 + fabs(lb)))
                cost[k] = -h;
            else if (has_ub && x > ub + tol * (1.0 + fabs(ub)))
                cost[k] = +h;
        }
    }
    // The real objective is overwritten in the extracted copy only; the subproblem keeps its own,
    // and ios_solve_node deletes the copy afterwards.
    lpx_set_obj_c0(lp, 0.0);
    for (int i = 1; i <= m; i++) lpx_set_row_coef(lp, i, cost[i]);
    for (int j = 1; j <= n; j++) lpx_set_col_coef(lp, j, cost[m + j]);
    // Recomputes the solution for the final basis under the new costs, without further simplex
    // iterations.
    xassert(lpx_warm_up(lp) == LPX_E_OK);
    for (int i = 1; i <= m; i++) {
        double dual;
        lpx_get_row_info(lp, i, nullptr, nullptr, &dual);
        // A row's reduced cost is its own cost minus its multiplier, hence pi = cost - dual. In
        // the optimal case above the row cost is zero, which leaves -dual.
        static_cast<IOSROW *>(iet->row[i]->locl)->pi = cost[i] - dual;
    }
}

} // namespace

namespace ios {

// Builds a new problem object that the caller must delete. Bounds and basis statuses come from the
// current subproblem, so the simplex method can start from the basis stored with the node.
LPX *extract(IOS *ios, bool names) {
    IET *iet = ios->iet;
    int m = iet->m, n = iet->n;
    LPX *lp = lpx_create_prob();
    int dir = ios->dir;
    if (dir == IOS_MIN)
        lpx_set_obj_dir(lp, LPX_MIN);
    else if (dir == IOS_MAX)
        lpx_set_obj_dir(lp, LPX_MAX);
    else
        xassert(dir != dir);
    if (m > 0) lpx_add_rows(lp, m);
    if (n > 0) lpx_add_cols(lp, n);
    for (int i = 1; i <= m; i++) {
        IETROW *row = iet->row[i];
        if (names && row->glob->name != nullptr)
            lpx_set_row_name(lp, i, get_str(iet->name_buf, row->glob->name));
        lpx_set_row_bnds(lp, i, lpx_type(row->type), row->lb, row->ub);
        lpx_set_row_stat(lp, i, lpx_stat(row->stat));
    }
    for (int j = 1; j <= n; j++) {
        IETCOL *col = iet->col[j];
        if (names && col->glob->name != nullptr)
            lpx_set_col_name(lp, j, get_str(iet->name_buf, col->glob->name));
        lpx_set_col_bnds(lp, j, lpx_type(col->type), col->lb, col->ub);
        lpx_set_col_coef(lp, j, col->coef);
        lpx_set_col_stat(lp, j, lpx_stat(col->stat));
    }
    lpx_set_obj_c0(lp, iet->c0);
    // the matrix column by column; empty columns (new ones of column
    // generation, say) simply add nothing
    int nz = iet->nz;
    // Elements are numbered from 1, so each array has an unused slot 0.
    TempArray<int> rn(1 + nz), cn(1 + nz);
    TempArray<double> a(1 + nz);
    int t = 0;
    for (int j = 1; j <= n; j++)
        for (IETAIJ *aij = iet->col[j]->ptr; aij != nullptr; aij = aij->c_next) {
            t++;
            // Checked before the write, because a column list longer than nz would run past the
            // arrays; the check after the loop catches the opposite case.
            xassert(t <= nz);
            rn[t] = aij->row->i, cn[t] = j, a[t] = aij->val;
        }
    xassert(t == nz);
    lpx_load_mat3(lp, nz, rn, cn, a);
    xassert(ios_get_num_nz(ios) == lpx_get_num_nz(lp));
    return lp;
}

} // namespace ios

LPX *ios_extract_lp(IOS *ios) {
    need_curr(ios, "ios_extract_lp");
    return ios::extract(ios, true);
}

void ios_put_lp_soln(IOS *ios, LPX *lp) {
    need_curr(ios, "ios_put_lp_soln");
    IET *iet = ios->iet;
    int m = iet->m, n = iet->n;
    // Rows and columns are matched by number alone, so a size that differs would pair values with
    // the wrong ones.
    if (lpx_get_num_rows(lp) != m || lpx_get_num_cols(lp) != n)
        lib_fault("ios_put_lp_soln: lp problem object seems to have been changed");
    ios->p_stat = ios_status(lpx_get_prim_stat(lp), LPX_P_UNDEF);
    ios->d_stat = ios_status(lpx_get_dual_stat(lp), LPX_D_UNDEF);
    // The objective is summed from the subproblem's own coefficients: c0 = 10, coefficients 2 and
    // 3 and values 4 and 1 give 10 + 8 + 3 = 21. The second sum collects the bound violations of
    // rows and columns.
    double obj = iet->c0, sum = 0.0;
    for (int i = 1; i <= m; i++) {
        int tagx;
        IOSROW *data = static_cast<IOSROW *>(iet->row[i]->locl);
        lpx_get_row_info(lp, i, &tagx, &data->prim, &data->dual);
        iet::set_row_stat(iet, i, iet_stat(tagx), "ios_put_lp_soln");
        IETROW *row = iet->row[i];
        sum += violation(row->type, row->lb, row->ub, data->prim);
    }
    for (int j = 1; j <= n; j++) {
        int tagx;
        IOSCOL *data = static_cast<IOSCOL *>(iet->col[j]->locl);
        lpx_get_col_info(lp, j, &tagx, &data->prim, &data->dual);
        iet::set_col_stat(iet, j, iet_stat(tagx), "ios_put_lp_soln");
        IETCOL *col = iet->col[j];
        obj += col->coef * data->prim;
        sum += violation(col->type, col->lb, col->ub, data->prim);
    }
    ios->lp_obj = obj;
    ios->lp_sum = sum;
}

int ios_solve_root(IOS *ios) {
    need_curr(ios, "ios_solve_root");
    if (iet_get_curr_node(ios->iet) != 1)
        lib_fault("ios_solve_root: current subproblem is not the root subproblem");
    LPX *lp = ios::extract(ios, false);
    prepare(ios, lp, 0);
    // Building the starting basis may report more than the solve itself; the level is lowered
    // again before lpx_simplex.
    lpx_set_int_parm(lp, LPX_K_MSGLEV, ios->msg_lev > 1 ? 3 : ios->msg_lev);
    switch (ios->init_lp) {
    case 0:
        lpx_std_basis(lp);
        break;
    case 1:
        lpx_adv_basis(lp);
        break;
    case 2:
        // Keeps the basis that extract copied from the subproblem.
        break;
    default:
        xassert(ios != ios);
    }
    lpx_set_int_parm(lp, LPX_K_MSGLEV, min_lev(ios));
    int ret = lpx_simplex(lp);
    // Stored even if the simplex method failed, so the caller has to look at the return code
    // before using the solution.
    ios_put_lp_soln(ios, lp);
    ios->it_cnt = lpx_get_int_parm(lp, LPX_K_ITCNT);
    lpx_delete_prob(lp);
    return ret == LPX_E_OK ? 0 : 1;
}

int ios_solve_node(IOS *ios) {
    need_curr(ios, "ios_solve_node");
    LPX *lp = ios::extract(ios, false);
    // Branching changes bounds but no reduced costs, so the parent's optimal basis stays dual
    // feasible and the dual simplex method can go on from it.
    prepare(ios, lp, 1);
    // No cutoff under column generation: columns still to come may improve the objective, so
    // passing the incumbent's value proves nothing yet.
    if (!ios->col_gen && ios->found) {
        // the dual simplex method stops once the node cannot beat the incumbent
        if (ios->dir == IOS_MIN)
            lpx_set_real_parm(lp, LPX_K_OBJUL, ios->best);
        else if (ios->dir == IOS_MAX)
            lpx_set_real_parm(lp, LPX_K_OBJLL, ios->best);
        else
            xassert(ios != ios);
    }
    lpx_set_int_parm(lp, LPX_K_MSGLEV, min_lev(ios));
    lpx_set_real_parm(lp, LPX_K_OUTDLY, ios->msg_lev > 2 ? 0.0 : ios->out_dly);
    int ret = lpx_simplex(lp);
    // Stopping at an objective limit is a successful solve; process_node recognizes it by the
    // statuses and fathoms the node.
    int result = ret == LPX_E_OK || ret == LPX_E_OBJLOW || ret == LPX_E_OBJUPP ? 0 : 1;
    ios_put_lp_soln(ios, lp);
    ios->it_cnt = lpx_get_int_parm(lp, LPX_K_ITCNT);
    if (ios->col_gen && result == 0) store_pi(ios, lp);
    lpx_delete_prob(lp);
    return result;
}
