// ovxlpx6c -- lpx_integer: branch and bound with the driver's hook set to the
// node selection (LPX_K_BTRACK) and branching (LPX_K_BRANCH) rules.

#include "ovxiesi.h"
#include "ovxspx.h"
#include "ovxtab.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

// Relies on the driver having stored its record in the node's link, which happens as soon as a
// node is created.
MIPNODE *mip_node(IESNODE *node) {
    return static_cast<MIPNODE *>(node->link);
}

// ---- node selection ----

// Best projection: the root while it is active; else, without an incumbent,
// the active node whose parent has the least sum of integer infeasibilities;
// with one, the least projected objective.  First in creation order on ties.
MIPNODE *best_projection(MIPTREE *tree) {
    IES *ies = tree->tree;
    IESNODE *root = ies_get_next_node(ies, nullptr);
    // A negative count marks an active node. Leaving here while the root is active also means that
    // the active nodes examined below all have a parent, so node->up can be followed.
    if (ies_get_node_count(ies, root) < 0) return mip_node(root);
    MIPNODE *best = nullptr;
    double best_val = DBL_MAX;
    if (!tree->found) {
        for (MIPNODE *p = tree->act_first; p != nullptr; p = p->act_next) {
            // The parent's temp is read because a new node has only the initial 0.0; its own sum
            // is known after its first LP.
            double v = mip_node(p->node->up)->temp;
            if (best == nullptr || v < best_val) best = p, best_val = v;
        }
        return best;
    }
    MIPNODE *r = mip_node(root);
    // d turns a maximization into a minimization, so one formula serves both directions. The slope
    // is the objective loss per unit of infeasibility on the way from the root to the incumbent.
    // Example when minimizing: root 10 with sum 2 and incumbent 16 give slope 3, so a parent at 12
    // with sum 1 projects to 15.
    double d = tree->dir == LPX_MIN ? +1.0 : -1.0;
    xassert(r->temp > 0.0);
    double slope = (tree->best[0] - r->lp_obj) * d / r->temp;
    for (MIPNODE *p = tree->act_first; p != nullptr; p = p->act_next) {
        MIPNODE *up = mip_node(p->node->up);
        xassert(up->temp > 0.0);
        double v = d * up->lp_obj + slope * up->temp;
        if (best == nullptr || v < best_val) best = p, best_val = v;
    }
    return best;
}

void select_node(MIPTREE *tree, int btrack) {
    switch (btrack) {
    case 0: {
        // Rule 0 takes the last node in the suite's order, which the assertion requires to be
        // active.
        MIPNODE *p = mip_node(ies_get_prev_node(tree->tree, nullptr));
        xassert(ies_get_node_count(tree->tree, p->node) < 0);
        tree->curr = p;
        break;
    }
    case 1:
        // Nodes are appended to the active list at its tail, so the head is the oldest one and the
        // search goes breadth first.
        tree->curr = tree->act_first;
        break;
    case 2:
        tree->curr = best_projection(tree);
        break;
    default:
        lib_insist("btrack != btrack", OVX_FILE, __LINE__);
    }
}

// The caller's problem, the observer of lpx_integer_cb and the work buffer
// of the Driebeck-Tomlin rule (a table row: 1 + n entries).
struct HookInfo {
    LPX *lp;
    void *info;
    MIP_HOOK hook;
    // Both arrays belong to lpx_integer_cb and go away when it returns; the hook only borrows
    // them.
    int *ndx;
    double *val;
};

// ---- branching ----

double col_value(MIPTREE *tree, int j) {
    double x;
    ies_get_col_info(tree->tree, tree->col[j]->col, nullptr, &x, nullptr);
    return x;
}

// First (lowest j) or last fractional column; the nearer rounding first.
void branch_first_last(MIPTREE *tree, bool last) {
    int n = tree->orig_n, j_br = 0;
    for (int t = 1; t <= n; t++) {
        // For the last column the scan runs backwards: with n = 5, t = 1 looks at j = 5 and t = 5
        // at j = 1.
        int j = last ? n + 1 - t : t;
        if (tree->col[j]->infeas) {
            j_br = j;
            break;
        }
    }
    // The driver raises the branching event only when ii_cnt > 0, so some column has its infeas
    // flag set.
    xassert(j_br != 0);
    double x = col_value(tree, j_br);
    tree->j_br = j_br;
    // Heir 1 continues with the down child, 2 with the up child. x = 2.3 gives 0.7 > 0.3 and goes
    // down; the tie at x = 2.5 goes up.
    tree->heir = ceil(x) - x > x - floor(x) ? 1 : 2;
}

// Driebeck-Tomlin: for each fractional column, the least objective
// degradation of the down and the up branch estimated by a dual ratio test
// on its table row; the column whose larger estimate is largest is branched,
// the branch with the smaller estimate first.
void branch_drtom(MIPTREE *tree, HookInfo *h) {
    LPX *lp = tree->tree->lp;
    xassert(lpx_get_status(lp) == LPX_OPT);
    int m = lp->m, n = tree->orig_n;
    int *ndx = h->ndx;
    double *val = h->val;
    bool min = tree->dir == LPX_MIN;
    double largest = -1.0;
    // A column whose estimate is already DBL_MAX cannot be beaten by the strict comparison below,
    // so the scan stops there.
    for (int j = 1; j <= n && largest < DBL_MAX; j++) {
        if (!tree->col[j]->infeas) continue;
        double x = col_value(tree, j);
        // Variables are numbered rows first, so column j is m + j. Here m counts the rows of the
        // node problem, including those a hook has added, and may exceed the caller's m.
        int len = lpx_eval_tab_row(lp, m + j, ndx, val);
        double dz[2]; // down, up
        for (int side = 0; side < 2; side++) {
            int how = side == 0 ? -1 : +1;
            int q = lpx_dual_ratio_test(lp, len, ndx, val, how, 1e-8);
            // No variable limits the dual step, so the branch has no feasible solution; its loss
            // counts as infinite.
            if (q == 0) {
                dz[side] = DBL_MAX;
                continue;
            }
            int t = 1;
            while (t <= len && ndx[t] != q) t++;
            xassert(t <= len);
            double f = side == 0 ? floor(x) : ceil(x);
            // The change of variable q that brings x to its rounded value. With x = 2.3, f = 2 and
            // a coefficient of 0.5 it is -0.6.
            double delta = (f - x) / val[t];
            // An integer column can move only by whole units, so the step is widened away from
            // zero: -0.6 becomes -1. A step within 0.001 of an integer is left alone, so that
            // rounding noise does not add a whole unit.
            if (q > m && tree->col[q - m]->intvar && fabs(delta - floor(delta + 0.5)) > 0.001)
                delta = delta > 0.0 ? ceil(delta) : floor(delta);
            int tagx;
            double dq;
            if (q <= m)
                lpx_get_row_info(lp, q, &tagx, nullptr, &dq);
            else
                lpx_get_col_info(lp, q - m, &tagx, nullptr, &dq);
            // a reduced cost of the wrong sign is taken as zero
            double sign = min ? 1.0 : -1.0;
            // Without this, a reduced cost slightly off its proper sign would give a gain instead
            // of a loss and trip the assertions below.
            if ((tagx == LPX_NL && sign * dq < 0.0) || (tagx == LPX_NU && sign * dq > 0.0) ||
                tagx == LPX_NF)
                dq = 0.0;
            double delta_z = dq * delta;
            if (min)
                xassert(delta_z >= 0.0);
            else
                xassert(delta_z <= 0.0);
            dz[side] = fabs(delta_z);
        }
        double worse = dz[0] > dz[1] ? dz[0] : dz[1];
        // largest starts at -1, so the first fractional column is accepted even if both its
        // estimates are zero. With dz = {4, 1} the column scores 4 and the up child is solved
        // first; equal estimates also go up.
        if (worse > largest) {
            tree->j_br = j;
            tree->heir = dz[1] <= dz[0] ? 2 : 1;
            largest = worse;
        }
    }
}

void lpx_integer_hook(void *info, MIPTREE *tree) {
    auto *h = static_cast<HookInfo *>(info);
    LPX *lp = h->lp;
    switch (tree->event) {
    case MIP_V_SELECT:
        select_node(tree, lp->btrack);
        break;
    case MIP_V_AFTERLP:
        // Kept with the node because best_projection needs the sum later, when the node's children
        // are waiting. A repeated LP of the same node overwrites it.
        tree->curr->temp = tree->ii_sum;
        break;
    case MIP_V_BETTER:
        lp->i_stat = LPX_I_FEAS;
        // best[0] is the objective and is left out; the rest holds rows 1..m and then the columns,
        // the same layout as mipx.
        memcpy(lp->mipx + 1, tree->best + 1, (size_t)(lp->m + lp->n) * sizeof(double));
        break;
    case MIP_V_BRANCH:
        switch (lp->branch) {
        case 0:
        case 1:
            branch_first_last(tree, lp->branch == 1);
            break;
        case 2:
            branch_drtom(tree, h);
            break;
        default:
            lib_insist("lp->branch != lp->branch", OVX_FILE, __LINE__);
        }
        break;
    default:
        break;
    }
    // The observer runs after the built-in rule, so it sees the node or column just chosen and may
    // replace it before the driver reads it.
    if (h->hook != nullptr) h->hook(h->info, tree);
}

// The checks of lpx_integer's input; false after the message.
bool valid_input(LPX *lp) {
    if (lpx_get_class(lp) != LPX_MIP) {
        lib_print("lpx_integer: problem is not of MIP class");
        return false;
    }
    if (lpx_get_status(lp) != LPX_OPT) {
        lib_print("lpx_integer: optimal solution of LP relaxation required");
        return false;
    }
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    for (int i = 1; i <= m; i++) {
        if (lpx_get_row_coef(lp, i) != 0.0) {
            lib_print("lpx_integer: row %d has non-zero obj. coefficient", i);
            return false;
        }
    }
    for (int j = 1; j <= n; j++) {
        if (lpx_get_col_kind(lp, j) != LPX_IV) continue;
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        // The tolerance is relative: near b = 3 it is 4e-12, so 3 + 1e-13 passes and 2.5 fails.
        auto integral = [](double b) {
            double temp = floor(b + 0.5);
            if (fabs(b - temp) <= 1e-12 * (1.0 + fabs(b))) b = temp;
            return b == floor(b);
        };
        if ((typx == LPX_LO || typx == LPX_DB || typx == LPX_FX) && !integral(lb)) {
            lib_print("lpx_integer: integer column %d has non-integer lower bound %g", j, lb);
            return false;
        }
        if ((typx == LPX_UP || typx == LPX_DB) && !integral(ub)) {
            lib_print("lpx_integer: integer column %d has non-integer upper bound %g", j, ub);
            return false;
        }
    }
    return true;
}

} // namespace

int lpx_integer(LPX *lp) {
    return lpx_integer_cb(lp, nullptr, nullptr);
}

int lpx_integer_cb(LPX *lp, void *info, MIP_HOOK hook) {
    if (!valid_input(lp)) return LPX_E_FAIL;
    if (lp->msg_lev >= 2) lib_print("Integer optimization begins...");
    ovx::TempArray<int> ndx(1 + lp->n);
    ovx::TempArray<double> val(1 + lp->n);
    // The tree keeps a pointer to this local record, so the tree must be deleted before the
    // function returns.
    HookInfo h = {lp, info, hook, ndx, val};
    MIPTREE *tree = mip_create_tree(lp, &h, lpx_integer_hook);
    if (lp->msg_lev >= 2 && tree->int_obj) lib_print("Objective function is integral");
    LPX *wlp = tree->tree->lp;
    // Node problems are solved in the tree's own working problem, so the caller's simplex settings
    // have to be carried over to it.
    wlp->msg_lev = lp->msg_lev;
    wlp->scale = lp->scale;
    wlp->sc_ord = lp->sc_ord;
    wlp->sc_max = lp->sc_max;
    wlp->sc_eps = lp->sc_eps;
    wlp->dual = lp->dual;
    wlp->price = lp->price;
    wlp->relax = lp->relax;
    wlp->tol_bnd = lp->tol_bnd;
    wlp->tol_dj = lp->tol_dj;
    wlp->tol_piv = lp->tol_piv;
    wlp->it_cnt = lp->it_cnt;
    tree->msg_lev = lp->msg_lev;
    tree->tol_int = lp->tol_int;
    tree->tol_obj = lp->tol_obj;
    tree->it_lim = lp->it_lim;
    tree->tm_lim = lp->tm_lim;
    int nk = lp->m + lp->n;
    for (int k = 1; k <= nk; k++) {
        // A single factor other than 1 shows that the caller's problem is scaled, and the working
        // problem is then scaled as well.
        if (lp->rs[k] != 1.0) {
            lpx_scale_prob(wlp);
            break;
        }
    }
    lp->i_stat = LPX_I_UNDEF;
    int ret = mip_driver(tree);
    // A last call outside any event: tree->event is MIP_V_NONE here, by which the observer can
    // tell it from the calls made during the search.
    if (hook != nullptr) hook(info, tree);
    // The working problem belongs to the tree, so its counter is read before the deletion below.
    // The limits go back reduced by what the search used.
    lp->it_cnt = wlp->it_cnt;
    lp->it_lim = tree->it_lim;
    lp->tm_lim = tree->tm_lim;
    switch (ret) {
    case MIP_E_OK:
        // Only a completed search proves the incumbent optimal; after a limit or an error the
        // status stays LPX_I_FEAS.
        if (lp->i_stat == LPX_I_FEAS) lp->i_stat = LPX_I_OPT;
        ret = LPX_E_OK;
        break;
    case MIP_E_ITLIM:
        ret = LPX_E_ITERLIM;
        break;
    case MIP_E_TMLIM:
        ret = LPX_E_TIMELIM;
        break;
    case MIP_E_ERROR:
        ret = LPX_E_SINGULAR;
        break;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
    mip_delete_tree(tree);
    return ret;
}

int lpx_intopt(LPX *lp) {
    lib_fault("lpx_intopt: not implemented yet");
}
