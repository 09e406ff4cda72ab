// ovxios3 -- the integer optimization driver: the node loop with its events,
// fractional columns, local bounds, pruning and the incumbent; branching
// (first, last, Driebeck-Tomlin) and node selection (fifo, lifo).

#include "ios/ovxiosi.h"

#include "ovxspx.h"
#include "ovxtab.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

namespace {

// Local bounds that lie this close to an integer snap to it (int_obj = 1).
constexpr double SNAP_EPS = 1e-5;

// The event code is set only while the hook runs. need_event relies on this to reject branching
// and selection calls made at another time.
void raise_event(IOS *ios, int event) {
    ios->event = event;
    if (ios->hook != nullptr) ios->hook(ios, ios->info);
    ios->event = IOS_V_NONE;
}

const char *plural(int k) {
    return k == 1 ? "" : "s";
}

IOSNPD *node_data(IOS *ios, int p) {
    return ios::node_data(ios, p);
}

void need_event(IOS *ios, int event, const char *fn, const char *name) {
    if (ios->event != event) lib_fault("%s: event != %s; improper call sequence", fn, name);
}

void show_progress(IOS *ios) {
    char best[64], bound[64];
    if (ios->found)
        snprintf(best, sizeof best, "%17.9e", ios->best);
    else
        snprintf(best, sizeof best, "%17s", "not found yet");
    // The bound of this one node is shown for the whole tree; zero means that no node is left.
    int p = ios_pseudo_root(ios);
    if (p == 0)
        snprintf(bound, sizeof bound, "%s", "tree is empty");
    else {
        double b = node_data(ios, p)->bound;
        // An infinite bound is what search gives the root before its first LP is solved.
        if (b == -DBL_MAX)
            snprintf(bound, sizeof bound, "%s", "-inf");
        else if (b == +DBL_MAX)
            snprintf(bound, sizeof bound, "%s", "+inf");
        else
            snprintf(bound, sizeof bound, "%17.9e", b);
    }
    int a_cnt, n_cnt, t_cnt;
    iet_get_tree_size(ios->iet, &a_cnt, &n_cnt, &t_cnt);
    lib_print("+%6d:   ip_obj = %s %s %17s (%d; %d)", ios->it_cnt, best,
              ios->dir == IOS_MIN ? ">=" : "<=", bound, a_cnt, t_cnt - n_cnt);
    // Restarts the interval after which process_node prints the next periodic line at message
    // level 2.
    ios->tm_lpt = lib_get_time();
}

// Raises a generation event; true when it added rows (columns for
// IOS_V_COLGEN), which calls for solving the LP again.
bool generate(IOS *ios, int event) {
    IET *iet = ios->iet;
    bool rows = event != IOS_V_COLGEN;
    // What the hook did is judged by the sizes before and after it, so the hook need not report
    // anything. A smaller size trips an assertion.
    int before = rows ? iet->m : iet->n;
    raise_event(ios, event);
    // The hook must leave a subproblem current, since the sizes are read from it next.
    iet::need_curr(iet, "ios_driver");
    int added = (rows ? iet->m : iet->n) - before;
    if (rows) {
        int nrs = added;
        xassert(nrs >= 0);
    } else {
        int ncs = added;
        xassert(ncs >= 0);
    }
    if (added == 0) return false;
    if (ios->msg_lev >= 3) {
        const char *what = event == IOS_V_ROWGEN ? "row" : event == IOS_V_COLGEN ? "column" : "cut";
        if (added == 1)
            lib_print("One %s has been generated", what);
        else
            lib_print("%d %ss have been generated", added, what);
    }
    // Lasts until reset_lp_data clears it at the start of the next solve.
    ios->reopt = 1;
    return true;
}

// Marks the fractional integer columns of the LP solution and counts them.
void find_fractional(IOS *ios) {
    // Runs after each LP solve. The marks in frac are what the branching functions choose from,
    // and ii_cnt = 0 is what makes process_node accept a solution as integer.
    IET *iet = ios->iet;
    double tol = ios->tol_int;
    ios->ii_cnt = 0;
    ios->ii_sum = 0.0;
    for (int j = 1; j <= iet->n; j++) {
        IETCOL *col = iet->col[j];
        IOSCOL *data = static_cast<IOSCOL *>(col->locl);
        int kind = static_cast<IOSCGD *>(col->glob->link)->kind;
        data->frac = 0;
        if (kind == IOS_CONT) continue;
        xassert(kind == IOS_INT);
        // A nonbasic column rests at its bound and is not marked.
        if (col->stat != IET_BS) continue;
        double x = data->prim;
        // A feasible LP solution may put x beyond a bound by the simplex
        // method's tolerance, which is relative to scaled values; such a
        // value counts as integral at the bound.
        bool feas = ios->p_stat == IOS_FEAS;
        int type = col->type;
        if (type == IET_LO || type == IET_DB || type == IET_FX) {
            // With tol = 1e-5, lb = 0 and x = -3e-5, a feasible LP makes the column integral
            // although x is more than tol away. Without this test floor(x) = -1 would later become
            // an upper bound below lb.
            if ((feas || col->lb - tol <= x) && x <= col->lb + tol) continue;
        }
        if (type == IET_UP || type == IET_DB || type == IET_FX) {
            if (col->ub - tol <= x && (feas || x <= col->ub + tol)) continue;
        }
        // Distance to the nearest integer, so 2.999999 passes as well as 3.000001 when tol is
        // 1e-5.
        if (fabs(x - floor(x + 0.5)) <= tol) continue;
        // For x = 2.3 the distances are 0.3 and 0.7, and 0.3 is added to the sum. Neither can be
        // zero, because integral values were skipped just above.
        double temp1 = x - floor(x), temp2 = ceil(x) - x;
        xassert(temp1 > 0.0 && temp2 > 0.0);
        data->frac = 1;
        ios->ii_cnt++;
        ios->ii_sum += temp1 < temp2 ? temp1 : temp2;
    }
    if (ios->msg_lev >= 3) {
        if (ios->ii_cnt == 0)
            lib_print("There are no fractional columns");
        else if (ios->ii_cnt == 1)
            lib_print("There is one fractional column, integer infeasibility is %.3e", ios->ii_sum);
        else
            lib_print("There are %d fractional columns, integer infeasibility is %.3e", ios->ii_cnt,
                      ios->ii_sum);
    }
}

// If the objective takes integer values only, the bound can be tightened to the next integer: when
// minimizing, 10.2 becomes 11. A value such as 10.000004 snaps to 10 first, as ceil would give 11
// and cut off a solution worth 10.
double local_bound(IOS *ios) {
    double b = ios->lp_obj;
    if (ios->int_obj) {
        double r = floor(b + 0.5);
        if (fabs(b - r) <= SNAP_EPS)
            b = r;
        else
            b = ios->dir == IOS_MIN ? ceil(b) : floor(b);
    }
    return b;
}

// A node whose bound cannot beat the incumbent by the relative tolerance is
// hopeless.
bool hopeful(IOS *ios, double bound) {
    if (!ios->found) return true;
    // With best = 99 and tol_obj = 0.001 the margin is 0.1, so a minimizing node needs a bound
    // below 98.9. The added 1 keeps the margin from vanishing when best is 0.
    double eps = ios->tol_obj * (1.0 + fabs(ios->best));
    return ios->dir == IOS_MIN ? bound < ios->best - eps : bound > ios->best + eps;
}

// Remembers what the active list was last pruned against.  Every node that
// entered the list since then inherited a bound found hopeful against the
// same incumbent, so the list needs a new scan only when the incumbent (or
// what the test reads) has changed.
struct PruneState {
    // False until the first scan, so the initial zeros below are not mistaken for a real
    // incumbent.
    bool scanned = false;
    double best = 0.0, tol_obj = 0.0;
    int dir = 0;
    bool stale(const IOS *ios) const {
        // Exact comparison of doubles is right here, since mark stores plain copies of the same
        // fields.
        return !scanned || best != ios->best || tol_obj != ios->tol_obj || dir != ios->dir;
    }
    void mark(const IOS *ios) {
        scanned = true;
        best = ios->best;
        tol_obj = ios->tol_obj;
        dir = ios->dir;
    }
};

void prune(IOS *ios, PruneState &state) {
    xassert(ios->found);
    if (!state.stale(ios)) return;
    state.mark(ios);
    int count = 0;
    for (IETNPD *node = ios->iet->head, *next; node != nullptr; node = next) {
        // Read before the deletion, which takes the node out of the list.
        next = node->next;
        if (!hopeful(ios, static_cast<IOSNPD *>(node->link)->bound)) {
            ios_delete_node(ios, node->p);
            count++;
        }
    }
    if (ios->msg_lev >= 3 && count > 0) {
        if (count == 1)
            lib_print("One hopeless branch has been pruned");
        else
            lib_print("%d hopeless branches have been pruned", count);
    }
}

// Clears the LP data of the current node before it is solved (again).
void reset_lp_data(IOS *ios) {
    IET *iet = ios->iet;
    ios->p_stat = ios->d_stat = IOS_UNDEF;
    ios->lp_obj = ios->lp_sum = 0.0;
    ios->ii_cnt = 0;
    ios->ii_sum = 0.0;
    for (int i = 1; i <= iet->m; i++) {
        IOSROW *row = static_cast<IOSROW *>(iet->row[i]->locl);
        row->prim = row->dual = row->pi = 0.0;
    }
    for (int j = 1; j <= iet->n; j++) {
        IOSCOL *col = static_cast<IOSCOL *>(iet->col[j]->locl);
        col->prim = col->dual = 0.0;
        col->frac = 0;
    }
    // Clears the flags raised during the previous pass. ios_branch_on and ios_select_node refuse
    // to act while theirs is set, so without this the second branching or selection of the search
    // would fault.
    ios->reopt = ios->branched = ios->selected = 0;
}

// Branched means that ios_branch_on has already made a child current. After Fathomed the node is
// still current, and search has to freeze and delete it. Failed ends the whole search with code 1.
enum class NodeEnd { Branched, Fathomed, Failed };

// Steps 6.1 to 6.10 for the current node: solves its LP (again after each
// generation event that added something) until the node is fathomed or
// branched.
NodeEnd process_node(IOS *ios, int p) {
    IET *iet = ios->iet;
    int lev = ios->msg_lev;
    // Each continue below follows a generation event that changed the problem, and leads back to a
    // fresh solve of the same node.
    for (;;) {
        reset_lp_data(ios);
        // Level 3 prints at every solve, level 2 only after out_frq seconds; the 0.001 lets a
        // clock reading that falls just short still count.
        if (lev >= 3 || (lev >= 2 && lib_get_time() - ios->tm_lpt >= ios->out_frq - 0.001))
            show_progress(ios);
        if (lev >= 3)
            lib_print("Solving LP relaxation: %d row(s), %d column(s), %d non-zero(s)", iet->m,
                      iet->n, iet->nz);
        if (ios_solve_node(ios) != 0) {
            if (lev >= 2) show_progress(ios);
            if (lev >= 1) lib_print("ios_driver: cannot solve current LP relaxation");
            return NodeEnd::Failed;
        }
        find_fractional(ios);
        int ps = ios->p_stat, ds = ios->d_stat;
        if (ps == IOS_FEAS && ds == IOS_FEAS) {
            if (lev >= 3) lib_print("Found optimal solution to LP relaxation");
            // Comes before the bound is computed: while columns that improve the LP are still
            // being added, its objective is not a valid bound for the node.
            if (ios->col_gen && generate(ios, IOS_V_COLGEN)) continue;
        } else if (ps == IOS_FEAS && ds == IOS_NOFEAS) {
            if (lev >= 1) lib_print("ios_driver: current LP relaxation has unbounded solution");
            return NodeEnd::Failed;
        } else if (ps == IOS_INFEAS && ds == IOS_FEAS) {
            // the dual simplex method stopped at the incumbent's value
            xassert(!ios->col_gen);
            xassert(ios->found);
            if (lev >= 3)
                lib_print("LP relaxation has no solution better than incumbent objective value");
            return NodeEnd::Fathomed;
        } else if (ps == IOS_NOFEAS) {
            if (lev >= 3) lib_print("LP relaxation has no feasible solution");
            // An infeasible LP may only lack columns. The hook can price new ones with the phase-I
            // multipliers that store_pi left in the rows; the node is given up when none is added.
            if (ios->col_gen && generate(ios, IOS_V_COLGEN)) continue;
            return NodeEnd::Fathomed;
        } else
            xassert(ios != ios);
        double b = local_bound(ios);
        // Replaces the bound the node started with, and it is this value that later scans of the
        // active list test.
        node_data(ios, p)->bound = b;
        if (lev >= 3) lib_print("Local bound is %.9e", b);
        if (!hopeful(ios, b)) {
            if (lev >= 3) lib_print("Current branch is hopeless and can be pruned");
            return NodeEnd::Fathomed;
        }
        // Rows are generated before the integrality test, so that an integer solution breaking a
        // row not yet in the problem is not taken as the incumbent.
        if (ios->row_gen && generate(ios, IOS_V_ROWGEN)) continue;
        if (ios->ii_cnt == 0) {
            if (lev >= 3) lib_print("New integer feasible solution found");
            // The old incumbent needs no comparison here, as the node has just passed the hopeful
            // test against it.
            ios->found = 1;
            ios->best = ios->lp_obj;
            if (lev >= 2) show_progress(ios);
            raise_event(ios, IOS_V_NEWSOL);
            return NodeEnd::Fathomed;
        }
        // Cuts are asked for only while fractional columns remain, as the last step before
        // branching.
        if (ios->cut_gen && generate(ios, IOS_V_CUTGEN)) continue;
        // Saved before the event, because branching inside the hook freezes p and makes a child
        // current.
        IOSNPD *npd = node_data(ios, p);
        npd->ii_cnt = ios->ii_cnt;
        npd->ii_sum = ios->ii_sum;
        raise_event(ios, IOS_V_BRANCH);
        if (!ios->branched) lib_fault("ios_driver: branching required but not performed");
        return NodeEnd::Branched;
    }
}

// Steps 2 to 8: 0 when the search ends normally, 1 when it stops early.
int search(IOS *ios) {
    IET *iet = ios->iet;
    int lev = ios->msg_lev;
    int m = iet->m, n = iet->n, nz = iet->nz;
    if (lev >= 3)
        lib_print("Root subproblem has %d row%s, %d column%s, and %d non-zero%s", m, plural(m), n,
                  plural(n), nz, plural(nz));
    if (m == 0 || n == 0) {
        if (lev >= 1) lib_print("ios_driver: root subproblem has no rows/columns");
        return 1;
    }
    // The weakest possible bound, so that nothing is concluded about the root before its LP is
    // solved.
    node_data(ios, 1)->bound = ios->dir == IOS_MIN ? -DBL_MAX : +DBL_MAX;
    if (lev >= 2) lib_print("Solving initial LP relaxation...");
    if (ios_solve_root(ios) != 0) {
        if (lev >= 1) lib_print("ios_driver: cannot solve initial LP relaxation");
        return 1;
    }
    int ps = ios->p_stat, ds = ios->d_stat;
    if (ps == IOS_FEAS && ds == IOS_FEAS) {
        if (lev >= 2) lib_print("FOUND OPTIMAL SOLUTION TO LP RELAXATION");
    } else if (ps == IOS_FEAS && ds == IOS_NOFEAS) {
        if (lev >= 2) {
            lib_print("LP RELAXATION HAS UNBOUNDED SOLUTION");
            lib_print("INTEGER OPTIMIZATION IMPOSSIBLE");
        }
        return 1;
    } else if (ps == IOS_NOFEAS) {
        if (lev >= 2) lib_print("LP RELAXATION HAS NO FEASIBLE SOLUTION");
        // With column generation an infeasible root is not final: process_node solves it again and
        // raises the event that may add the missing columns.
        if (!ios->col_gen) {
            if (lev >= 2) lib_print("INTEGER OPTIMIZATION IMPOSSIBLE");
            return 1;
        }
    } else
        xassert(ios != ios);
    // With column generation the LP covers just the columns present so far, so its value is no
    // bound and the root keeps the infinite one.
    if (!ios->col_gen) {
        xassert(ps == IOS_FEAS && ds == IOS_FEAS);
        node_data(ios, 1)->bound = ios->lp_obj;
    }
    if (lev >= 2) {
        lib_print("Integer optimization begins...");
        show_progress(ios);
    }
    // Lives as long as the search, so that a fathomed node triggers a scan of the active list only
    // after the incumbent or a test parameter has changed.
    PruneState pruned;
    for (;;) {
        int p = iet_get_curr_node(iet);
        xassert(p != 0);
        if (lev >= 3) {
            lib_print("------------------------------------------------------------------------");
            lib_print("Processing node %d at level %d", p, iet_get_node_lev(iet, p));
        }
        NodeEnd end = process_node(ios, p);
        if (end == NodeEnd::Failed) return 1;
        // No selection is needed, since the child to solve next is already current.
        if (end == NodeEnd::Branched) continue;
        if (lev >= 3) lib_print("Node %d fathomed", p);
        // The node is still current here and is frozen before it is deleted; ios_driver keeps the
        // same order when it cleans up.
        ios_freeze_node(ios);
        ios_delete_node(ios, p);
        if (ios->found) prune(ios, pruned);
        // With no active node left the incumbent, if there is one, is proved optimal within
        // tol_obj.
        if (iet->head == nullptr) break;
        raise_event(ios, IOS_V_SELECT);
        // The hook must have called ios_select_node, otherwise the next pass would have no current
        // node.
        if (!ios->selected) lib_fault("ios_driver: backtracking required but not performed");
    }
    if (lev >= 3) lib_print("Active list is empty!");
    if (lev >= 2) {
        show_progress(ios);
        lib_print(ios->found ? "INTEGER OPTIMAL SOLUTION FOUND"
                             : "PROBLEM HAS NO INTEGER FEASIBLE SOLUTION");
    }
    return 0;
}

// The fractional column with the smallest (dir = +1) or largest (dir = -1)
// number, and the branch nearer its value.
int branch_end(IOS *ios, int *next, int dir) {
    IET *iet = ios->iet;
    int n = iet->n, j = 0;
    // One condition stops both directions: k passes n when counting up and reaches 0 when counting
    // down.
    for (int k = dir > 0 ? 1 : n; 1 <= k && k <= n; k += dir)
        if (static_cast<IOSCOL *>(iet->col[k]->locl)->frac) {
            j = k;
            break;
        }
    // j stays 0 when no column is fractional, so this may be called only for a node that needs
    // branching.
    xassert(1 <= j && j <= n);
    double x = static_cast<IOSCOL *>(iet->col[j]->locl)->prim;
    // For x = 2.3 the way up is 0.7 and the way down 0.3, which gives -1, the down branch. A tie
    // such as 2.5 goes up.
    if (next != nullptr) *next = ceil(x) - x > x - floor(x) ? -1 : +1;
    return j;
}

// Degradation of the objective when basic column j (value x, table row
// ndx/val of length len) is moved to floor(x) (how = -1) or ceil(x) (+1), by
// the dual ratio test.
double degradation(IOS *ios, LPX *lp, int len, const int ndx[], const double val[], double x,
                   int how) {
    int m = lpx_get_num_rows(lp);
    bool min = ios->dir == IOS_MIN;
    // q is the nonbasic variable that limits the change, with rows numbered 1 to m and columns
    // from m + 1 on.
    int q = lpx_dual_ratio_test(lp, len, ndx, val, how, 1e-8);
    // nothing limits the change: the branch has no feasible solution
    if (q == 0) return min ? +DBL_MAX : -DBL_MAX;
    int t = 1;
    while (t <= len && ndx[t] != q) t++;
    xassert(1 <= t && t <= len);
    double alpha = val[t];
    // The change q must make to carry x to the integer: x = 2.4 going down with alpha = 0.5 gives
    // -0.4 / 0.5 = -0.8.
    double step = ((how < 0 ? floor(x) : ceil(x)) - x) / alpha;
    // An integer column can change by whole units only, so the step is rounded away from zero,
    // -0.8 to -1, which gives a stronger estimate. A step within 0.001 of an integer is left
    // alone.
    if (q > m && ios_get_col_kind(ios, q - m) == IOS_INT && fabs(step - floor(step + 0.5)) > 0.001)
        step = step > 0.0 ? ceil(step) : floor(step);
    double d;
    // The dual value comes from the solution stored with the node, not from lp, whose duals were
    // recomputed.
    int stat =
        q <= m ? ios_get_row_soln(ios, q, nullptr, &d) : ios_get_col_soln(ios, q - m, nullptr, &d);
    // a dual value of a sign no dual feasible solution has counts as 0
    if (min) {
        if ((stat == IET_NL && d < 0.0) || (stat == IET_NU && d > 0.0) || stat == IET_NF) d = 0.0;
    } else {
        if ((stat == IET_NL && d > 0.0) || (stat == IET_NU && d < 0.0) || stat == IET_NF) d = 0.0;
    }
    // The change of the objective is the reduced cost times the step. It cannot be an improvement,
    // which the clamped sign of d guarantees for a step that leads away from the bound.
    double delta_z = d * step;
    if (min)
        xassert(delta_z >= 0.0);
    else
        xassert(delta_z <= 0.0);
    return delta_z;
}

// Bounds of column `col` (value x) in one branch: the upper bound floor(x)
// (how = -1) or the lower bound ceil(x) (how = +1).
void branch_bounds(const IETCOL *col, double x, int how, int &type, double &lb, double &ub) {
    // Works on copies, so col stays as it was and ios_branch_on can call this once for each child.
    // For a column bounded by 0 and 3 with x = 2.4, the down branch gets 0 to 2 and the up branch
    // is fixed at 3.
    type = col->type, lb = col->lb, ub = col->ub;
    if (how < 0) {
        double new_ub = floor(x);
        switch (type) {
        case IET_FR:
            type = IET_UP;
            break;
        case IET_LO:
            // Holds because find_fractional skips a column at or beyond its bound, so floor(x)
            // does not fall below an integer lower bound.
            xassert(lb <= new_ub);
            type = lb == new_ub ? IET_FX : IET_DB;
            break;
        case IET_UP:
            xassert(new_ub <= ub - 1.0);
            break;
        case IET_DB:
            xassert(lb <= new_ub && new_ub <= ub - 1.0);
            type = lb == new_ub ? IET_FX : IET_DB;
            break;
        // A fixed column ends here. In a feasible LP find_fractional marks none, as each value
        // lies on one side or the other of the single bound.
        default:
            xassert(type != type);
        }
        ub = new_ub;
    } else {
        double new_lb = ceil(x);
        switch (type) {
        case IET_FR:
            type = IET_LO;
            break;
        case IET_LO:
            xassert(lb + 1.0 <= new_lb);
            break;
        case IET_UP:
            xassert(new_lb <= ub);
            type = new_lb == ub ? IET_FX : IET_DB;
            break;
        case IET_DB:
            xassert(lb + 1.0 <= new_lb && new_lb <= ub);
            type = new_lb == ub ? IET_FX : IET_DB;
            break;
        default:
            xassert(type != type);
        }
        lb = new_lb;
    }
}

} // namespace

// Runs a whole search and returns its code: 0 when the tree was exhausted, with or without a
// solution, and 1 when it stopped early. Results have to be collected inside the hook, since the
// tree is gone on return.
int ios_driver(IOSHOOK hook, void *info) {
    IOS *ios = ios_create_tree(hook, info);
    // The root is made current before the first event, so that the hook has a subproblem to work
    // on.
    ios_revive_node(ios, 1);
    raise_event(ios, IOS_V_INIT);
    int ret = search(ios);
    // A search that stopped early leaves its node current and others active. The current one is
    // frozen first, then the list is emptied from the head.
    if (ios->iet->curr != nullptr) ios_freeze_node(ios);
    while (ios->iet->head != nullptr) ios_delete_node(ios, ios->iet->head->p);
    // Raised after the nodes are gone but before the tree object is deleted, so the hook can still
    // read fields such as found and best.
    raise_event(ios, IOS_V_TERM);
    ios_delete_tree(ios);
    return ret;
}

// Only proposes a column and, if next is not null, a branch; the hook passes them to ios_branch_on
// to do the branching.
int ios_branch_first(IOS *ios, int *next) {
    need_event(ios, IOS_V_BRANCH, "ios_branch_first", "IOS_V_BRANCH");
    return branch_end(ios, next, +1);
}

int ios_branch_last(IOS *ios, int *next) {
    need_event(ios, IOS_V_BRANCH, "ios_branch_last", "IOS_V_BRANCH");
    return branch_end(ios, next, -1);
}

int ios_branch_drtom(IOS *ios, int *next) {
    need_event(ios, IOS_V_BRANCH, "ios_branch_drtom", "IOS_V_BRANCH");
    // The estimates start from an optimal basis, and the dual ratio test has no meaning without
    // one.
    xassert(ios->p_stat == IOS_FEAS && ios->d_stat == IOS_FEAS);
    LPX *lp = ios::extract(ios, false);
    lpx_set_int_parm(lp, LPX_K_SCALE, 1);
    lpx_scale_prob(lp);
    // The basis is the one the node was solved with, so recomputing the solution is enough and no
    // simplex run is needed.
    xassert(lpx_warm_up(lp) == LPX_E_OK);
    // The same basis was optimal when the node was solved, so another status here is a matter of
    // rounding. Both statuses are set to feasible and the estimates go on.
    if (lpx_get_status(lp) != LPX_OPT) {
        if (ios->msg_lev >= 2) lib_print("ios_branch_drtom: numeric instability");
        lp->p_stat = LPX_P_FEAS;
        lp->d_stat = LPX_D_FEAS;
    }
    IET *iet = ios->iet;
    int m = iet->m, n = iet->n;
    ovx::TempArray<int> ndx(1 + n);
    ovx::TempArray<double> val(1 + n);
    // Starting below zero lets the first fractional column win even if both its estimates are 0,
    // so jj gets set whenever there is one.
    double best = -1.0, dd_best = 0.0, du_best = 0.0;
    int jj = 0, choice = 0;
    for (int j = 1; j <= n; j++) {
        IOSCOL *col = static_cast<IOSCOL *>(iet->col[j]->locl);
        if (!col->frac) continue;
        double x = col->prim;
        int len = lpx_eval_tab_row(lp, m + j, ndx, val);
        double dd = degradation(ios, lp, len, ndx, val, x, -1);
        double du = degradation(ios, lp, len, ndx, val, x, +1);
        // A column wins if its worse branch loses more than the best so far: against best = 3,
        // losses of 1 down and 5 up select it, with best = 5 and the down branch first.
        if (fabs(dd) > best || fabs(du) > best) {
            jj = j;
            // the branch that loses less is solved first
            if (fabs(du) > fabs(dd)) {
                choice = -1;
                best = fabs(du);
            } else {
                choice = +1;
                best = fabs(dd);
            }
            dd_best = dd, du_best = du;
        }
        // A branch without a feasible solution cannot be outdone, and branching there leaves just
        // one child worth solving.
        if (best == DBL_MAX) break;
    }
    // The problem object from extract belongs to this function.
    lpx_delete_prob(lp);
    xassert(1 <= jj && jj <= n);
    if (ios->msg_lev >= 3) {
        lib_print("ios_branch_drtom: column %d chosen to branch on", jj);
        if (fabs(dd_best) == DBL_MAX)
            lib_print("ios_branch_drtom: down-branch is infeasible");
        else
            lib_print("ios_branch_drtom: down-branch bound is %.9e", ios->lp_obj + dd_best);
        if (fabs(du_best) == DBL_MAX)
            lib_print("ios_branch_drtom: up-branch   is infeasible");
        else
            lib_print("ios_branch_drtom: up-branch   bound is %.9e", ios->lp_obj + du_best);
    }
    if (next != nullptr) *next = choice;
    return jj;
}

// Splits the current node into a down and an up child and makes one of them current. The node
// itself stays in the tree as their parent, no longer active.
void ios_branch_on(IOS *ios, int j, int next) {
    need_event(ios, IOS_V_BRANCH, "ios_branch_on", "IOS_V_BRANCH");
    if (ios->branched) lib_fault("ios_branch_on: branching already done");
    IET *iet = ios->iet;
    // Checked before j is used as an index in the next statement.
    if (!(1 <= j && j <= iet->n)) lib_fault("ios_branch_on: j = %d; column number out of range", j);
    IOSCOL *col = static_cast<IOSCOL *>(iet->col[j]->locl);
    if (!col->frac)
        lib_fault("ios_branch_on: j = %d; non-fractional column not allowed to branch on", j);
    if (!(next == -1 || next == +1)) lib_fault("ios_branch_on: next = %d; invalid parameter", next);
    // The value and the column copy below are taken while the node is current, because freezing it
    // comes before the children's bounds are worked out.
    double x = col->prim;
    if (ios->msg_lev >= 3) lib_print("Branching on column %d, primal value is %.9e", j, x);
    // Each child differs from p in the bounds of column j only, so its entries
    // are written directly: the same ones that reviving it, setting the
    // bounds and freezing it would record.
    IETCOL was = *iet->col[j];
    int p = iet_get_curr_node(iet), ref[1 + 2];
    ios_freeze_node(ios);
    ios_clone_node(ios, p, 2, ref);
    if (ios->msg_lev >= 3)
        lib_print("Node %d begins down branch, node %d begins up branch", ref[1], ref[2]);
    // ref[1] receives the new upper bound and ref[2] the new lower bound, matching the choice made
    // from next at the end.
    for (int k = 1; k <= 2; k++) {
        int type;
        double lb, ub;
        branch_bounds(&was, x, k == 1 ? -1 : +1, type, lb, ub);
        iet::put_col_bnds(iet, ref[k], &was, type, lb, ub);
    }
    // Tells process_node that the event was answered, and blocks a second call for the same node.
    ios->branched = 1;
    // The other child waits in the active list until it is selected or pruned.
    ios_revive_node(ios, next < 0 ? ref[1] : ref[2]);
}

// Returns a candidate without selecting it; the hook hands the number to ios_select_node. Zero as
// the reference asks for the front of the active list.
int ios_select_fifo(IOS *ios) {
    need_event(ios, IOS_V_SELECT, "ios_select_fifo", "IOS_V_SELECT");
    return ios_get_next_node(ios, 0);
}

// The counterpart that starts from the other end of the list, which favours recently created nodes
// and so tends to search in depth.
int ios_select_lifo(IOS *ios) {
    need_event(ios, IOS_V_SELECT, "ios_select_lifo", "IOS_V_SELECT");
    return ios_get_prev_node(ios, 0);
}

void ios_select_node(IOS *ios, int p) {
    need_event(ios, IOS_V_SELECT, "ios_select_node", "IOS_V_SELECT");
    if (ios->selected) lib_fault("ios_select_node: subproblem already selected");
    // A negative level is how a number that names no subproblem shows itself, so this test comes
    // before the child count is asked for.
    if (ios_get_node_lev(ios, p) < 0)
        lib_fault("ios_select_node: p = %d; invalid subproblem reference number", p);
    // A node with children has already been branched on; solving it again would repeat the work of
    // its subtree.
    if (ios_get_node_cnt(ios, p) > 0)
        lib_fault("ios_select_node: p = %d; selecting inactive subproblem not allowed", p);
    // Lets search go on after the event; the revived node is the one its next pass processes.
    ios->selected = 1;
    ios_revive_node(ios, p);
}
