// The suite object: nodes with their local bounds, rows and columns with the
// application's data, deletion events, LP relaxations, and the faults.

#include "testutil.h"

#include "iostest.h"
#include "ovxlib.h"
#include "ovxlpx.h"

#include <math.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Hands back a suite whose node 1 is current, which the row, column and solve calls need. No event
// hook is installed. The caller owns the suite and releases it with close().
IOS *suite_with_root() {
    IOS *ios = ios_create_tree(nullptr, nullptr);
    ios_revive_node(ios, 1);
    return ios;
}

// Freezes the current node first, because ios_delete_tree faults while one exists. The test for
// node 0 lets the same helper finish a suite that is already frozen, where a second
// ios_freeze_node would fault.
void close(IOS *ios) {
    if (ios_get_curr_node(ios) != 0) ios_freeze_node(ios);
    ios_delete_tree(ios);
}

// Records what the application can read during deletion events.
struct Seen {
    // One line per deletion event, in the order the events arrive.
    std::vector<std::string> lines;
    // The suite passes back the info pointer given to ios_create_tree, here the Seen object.
    // During a row or column deletion event, ordinal 0 stands for the item being deleted, so the
    // usual getters can read it; outside such an event 0 is out of range. The name comes through
    // hook_name, which may be null, and a node's data through hook_link.
    static void hook(IOS *ios, void *info) {
        auto *s = static_cast<Seen *>(info);
        if (ios->event == IOS_V_DELROW)
            s->lines.push_back("row " + std::to_string(ios_get_row_mark(ios, 0)) + " " +
                               (ios->hook_name ? ios->hook_name : "-"));
        else if (ios->event == IOS_V_DELCOL)
            s->lines.push_back("col " + std::to_string(ios_get_col_mark(ios, 0)) + " " +
                               std::to_string(ios_get_col_kind(ios, 0)));
        else if (ios->event == IOS_V_DELNODE)
            s->lines.push_back("node " + std::to_string(ios->hook_link.npd->bound));
    }
};

} // namespace

// Checks the initial parameters, then the tree links around a cloned root. No node is ever
// revived, so the tree calls are shown to work without a current subproblem.
TEST(Suite, DefaultsAndNodes) {
    // Baseline of allocated blocks; the count must return to exactly this value once the tree is
    // deleted.
    int blocks = lib_env_ptr()->mem_count;
    IOS *ios = ios_create_tree(nullptr, nullptr);
    EXPECT_EQ(ios->dir, IOS_MIN);
    EXPECT_EQ(ios->msg_lev, 2);
    EXPECT_EQ(ios->init_lp, 1);
    EXPECT_EQ(ios->tol_int, 1e-5);
    EXPECT_EQ(ios->tol_obj, 1e-7);
    EXPECT_EQ(ios->out_frq, 5.0);
    EXPECT_EQ(ios->out_dly, 10.0);
    EXPECT_EQ(ios->event, IOS_V_NONE);
    EXPECT_EQ(ios->p_stat, IOS_UNDEF);
    EXPECT_GT(ios->tm_beg, 0.0);
    EXPECT_EQ(ios_get_curr_node(ios), 0);
    EXPECT_EQ(ios_pseudo_root(ios), 1);
    // Set before cloning, since the clones are expected to start with the parent's bound.
    static_cast<IOSNPD *>(iet_get_node_link(ios->iet, 1))->bound = 4.5;
    // Reference numbers are stored from ref[1] on, so two clones need three elements.
    int ref[3];
    ios_clone_node(ios, 1, 2, ref);
    EXPECT_EQ(ref[1], 2);
    EXPECT_EQ(ref[2], 3);
    for (int k = 1; k <= 2; k++)
        EXPECT_EQ(static_cast<IOSNPD *>(iet_get_node_link(ios->iet, ref[k]))->bound, 4.5);
    // Passing 0 asks for the head of the active list. Cloning took node 1 off that list, so the
    // first active node is 2, and nothing precedes it.
    EXPECT_EQ(ios_get_next_node(ios, 0), 2);
    EXPECT_EQ(ios_get_prev_node(ios, 2), 0);
    EXPECT_EQ(ios_get_up_node(ios, 3), 1);
    EXPECT_EQ(ios_get_node_lev(ios, 3), 1);
    EXPECT_EQ(ios_get_node_cnt(ios, 1), 2);
    // Nodes 1 and 3 are left in the tree on purpose: ios_delete_tree has to release them as well
    // for the block count to match.
    ios_delete_node(ios, 2);
    ios_delete_tree(ios);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

// Follows row and column data from creation through a freeze, a clone and a revival, and then
// reads the solution values of a node whose LP was never solved.
TEST(Suite, RowsColumnsAndTheirData) {
    IOS *ios = suite_with_root();
    // The result is the ordinal of the last item added, which is also the new total: three columns
    // give 3, and one more gives 4.
    EXPECT_EQ(ios_add_rows(ios, 2), 2);
    EXPECT_EQ(ios_add_cols(ios, 3), 3);
    EXPECT_EQ(ios_add_cols(ios, 1), 4);
    int tag;
    ios_set_row_attr(ios, 2, 7, &tag);
    EXPECT_EQ(ios_get_row_mark(ios, 2), 7);
    EXPECT_EQ(ios_get_row_link(ios, 2), &tag);
    EXPECT_EQ(ios_get_row_mark(ios, 1), 0);
    EXPECT_EQ(ios_get_col_kind(ios, 4), IOS_CONT);
    // Bounds come before the kind because a new column is fixed at 0 and both calls check
    // integrality. 0 and 3 are whole numbers, so column 1 may become integer, and the later change
    // to fixed at 2 passes the same check.
    ios_set_col_bnds(ios, 1, IET_DB, 0.0, 3.0);
    ios_set_col_kind(ios, 1, IOS_INT);
    EXPECT_EQ(ios_get_col_kind(ios, 1), IOS_INT);
    ios_set_col_bnds(ios, 1, IET_FX, 2.0, 2.0);
    ios_set_col_kind(ios, 4, IOS_INT); // fixed at 0
    ios_set_row_name(ios, 1, "cap");
    EXPECT_STREQ(ios_get_row_name(ios, 1), "cap");
    EXPECT_EQ(ios_check_name("a b"), 1);
    // data survive freezing and cloning
    ios_freeze_node(ios);
    int ref[2];
    // The freeze above is required, as the current node cannot be cloned. After this call node 1
    // is inactive and only the clone can be revived.
    ios_clone_node(ios, 1, 1, ref);
    ios_revive_node(ios, ref[1]);
    EXPECT_EQ(ios_get_row_mark(ios, 2), 7);
    EXPECT_EQ(ios_get_col_kind(ios, 1), IOS_INT);
    EXPECT_EQ(ios_p_status(ios), IOS_UNDEF);
    // Starting at -1 shows that the getter really writes the value. Column 1 is fixed at 2, yet
    // its primal value reads 0 because no LP has been solved; only the nonbasic fixed status
    // reflects its bounds.
    double prim = -1, dual = -1;
    EXPECT_EQ(ios_get_col_soln(ios, 1, &prim, &dual), IET_NS);
    EXPECT_EQ(prim, 0.0);
    EXPECT_EQ(ios_get_row_pi(ios, 1), 0.0);
    EXPECT_EQ(ios_is_col_frac(ios, 1), 0);
    close(ios);
}

// Deletes one row and one column by hand and then the whole tree, comparing what the hook
// recorded. The event field is set directly to imitate a call made from inside another event.
TEST(Suite, DeletionEventsShowTheItemAndKeepTheEventInProgress) {
    Seen seen;
    IOS *ios = ios_create_tree(Seen::hook, &seen);
    ios_revive_node(ios, 1);
    ios_add_rows(ios, 3);
    ios_add_cols(ios, 2);
    ios_set_row_attr(ios, 2, 42, nullptr);
    ios_set_row_name(ios, 2, "cut");
    ios_set_col_attr(ios, 1, 5, nullptr);
    ios_set_col_bnds(ios, 1, IET_DB, 0, 1);
    ios_set_col_kind(ios, 1, IOS_INT);
    // an application deleting during its own selection or branching event
    // finds that event again afterwards
    ios->event = IOS_V_SELECT;
    // Element 0 of the list is not used; the single row to delete is num[1] = 2.
    int num[] = {0, 2};
    ios_del_rows(ios, 1, num);
    EXPECT_EQ(ios->event, IOS_V_SELECT);
    ios->event = IOS_V_BRANCH;
    int num2[] = {0, 1};
    ios_del_cols(ios, 1, num2);
    EXPECT_EQ(ios->event, IOS_V_BRANCH);
    ios->event = IOS_V_NONE;
    EXPECT_EQ(seen.lines, std::vector<std::string>({"row 42 cut", "col 5 522"}));
    EXPECT_EQ(ios_get_num_rows(ios), 2);
    static_cast<IOSNPD *>(iet_get_node_link(ios->iet, 1))->bound = 2.0;
    close(ios);
    // Only the last entry is compared, so the test does not depend on what is reported for the
    // remaining rows and column. std::to_string prints a double with six decimals, hence 2.000000.
    EXPECT_EQ(seen.lines.back(), "node 2.000000");
}

// Builds a small maximization problem, checks the LP object copied out of the current node, then
// solves the root and checks the solution stored back in the suite.
TEST(Suite, ExtractedLpAndItsSolution) {
    IOS *ios = suite_with_root();
    ios_set_obj_dir(ios, IOS_MAX);
    ios_add_rows(ios, 2);
    ios_add_cols(ios, 3); // column 3 stays empty
    ios_set_row_name(ios, 1, "r1");
    ios_set_col_name(ios, 2, "y");
    ios_set_row_bnds(ios, 1, IET_UP, 0, 4);
    ios_set_row_bnds(ios, 2, IET_DB, -1, 6);
    for (int j = 1; j <= 3; j++) ios_set_col_bnds(ios, j, IET_DB, 0, 10);
    ios_set_obj_coef(ios, 1, 1.0);
    ios_set_obj_coef(ios, 2, 2.0);
    // Index 0 addresses the constant term of the objective. It adds 0.5 to the optimum: 3 + 2 * 1
    // + 0.5 = 5.5.
    ios_set_obj_coef(ios, 0, 0.5);
    int ind[] = {0, 1, 2};
    double v1[] = {0, 1.0, 1.0}, v2[] = {0, 1.0, 3.0};
    ios_set_mat_row(ios, 1, 2, ind, v1);
    ios_set_mat_row(ios, 2, 2, ind, v2);
    LPX *lp = ios_extract_lp(ios);
    EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MAX);
    // Two rows with two coefficients each; the empty column 3 contributes none.
    EXPECT_EQ(lpx_get_num_nz(lp), 4);
    EXPECT_STREQ(lpx_get_row_name(lp, 1), "r1");
    EXPECT_STREQ(lpx_get_col_name(lp, 2), "y");
    EXPECT_EQ(lpx_get_obj_c0(lp), 0.5);
    int typx;
    double lb, ub;
    lpx_get_row_bnds(lp, 2, &typx, &lb, &ub);
    EXPECT_EQ(typx, LPX_DB);
    EXPECT_EQ(lb, -1.0);
    // The extracted object belongs to the caller, and deleting it leaves the suite able to solve
    // its own LP below.
    lpx_delete_prob(lp);
    ios->msg_lev = 0;
    ASSERT_EQ(ios_solve_root(ios), 0);
    EXPECT_EQ(ios_p_status(ios), IOS_FEAS);
    EXPECT_EQ(ios_d_status(ios), IOS_FEAS);
    // max x + 2y: x + y <= 4, x + 3y <= 6 -> x = 3, y = 1
    EXPECT_NEAR(ios->lp_obj, 5.5, 1e-9);
    EXPECT_NEAR(ios->lp_sum, 0.0, 1e-12);
    double x, d;
    // x = 3 lies strictly between its bounds 0 and 10, so the column must be basic.
    EXPECT_EQ(ios_get_col_soln(ios, 1, &x, &d), IET_BS);
    EXPECT_NEAR(x, 3.0, 1e-9);
    EXPECT_GT(ios->it_cnt, 0);
    // a changed problem object is refused
    LPX *other = lpx_create_prob();
    // The new object has no rows or columns and so cannot match the node's two rows and three
    // columns.
    EXPECT_FAULT(ios_put_lp_soln(ios, other),
                 "ios_put_lp_soln: lp problem object seems to have been changed");
    lpx_delete_prob(other);
    close(ios);
}

// Solves the same node twice after tightening x1, with and without an incumbent, to show that the
// dual simplex gives up once the objective passes the best known value.
TEST(Suite, NodeLpStopsAtTheIncumbent) {
    IOS *ios = suite_with_root();
    ios->msg_lev = 0;
    ios_add_rows(ios, 2);
    ios_add_cols(ios, 4);
    // x1 + x2 + x3 + x4 >= 5 and x2 + x3 <= 3.9, costs 1, 2, 3, 4
    ios_set_row_bnds(ios, 1, IET_LO, 5, 0);
    ios_set_row_bnds(ios, 2, IET_UP, 0, 3.9);
    int ind[] = {0, 1, 2, 3, 4};
    double val[] = {0, 1, 1, 1, 1};
    ios_set_mat_row(ios, 1, 4, ind, val);
    // With element 0 skipped, ind + 1 yields the column indices 2 and 3, and val[1] and val[2]
    // supply their coefficients.
    ios_set_mat_row(ios, 2, 2, ind + 1, val);
    for (int j = 1; j <= 4; j++) {
        ios_set_col_bnds(ios, j, IET_DB, 0, j == 2 ? 2 : 10);
        ios_set_obj_coef(ios, j, j);
    }
    // At the root optimum x1 = 5 covers the first row alone at cost 5. This basis stays dual
    // feasible when only a bound of x1 changes, which lets the next solve proceed by dual steps.
    ASSERT_EQ(ios_solve_root(ios), 0);
    EXPECT_NEAR(ios->lp_obj, 5.0, 1e-9);
    // x1 <= 1 makes x1 infeasible; the first dual step passes 6 (x2 = 4 > 2,
    // or, with x2 moved to its upper bound, x3 = 2 and x2 + x3 = 4 > 3.9)
    ios_set_col_bnds(ios, 1, IET_DB, 0, 1);
    ios->found = 1;
    // The first dual step with x2 = 4 already costs 1 + 2 * 4 = 9, above 6. The search therefore
    // ends with a primal infeasible, dual feasible basis, while the return code is still 0.
    ios->best = 6.0;
    EXPECT_EQ(ios_solve_node(ios), 0);
    EXPECT_EQ(ios_p_status(ios), IOS_INFEAS);
    EXPECT_EQ(ios_d_status(ios), IOS_FEAS);
    // without an incumbent the node is solved to optimality
    ios->found = 0;
    // best is still 6, so found alone decides whether the limit applies. The optimum is x = (1, 2,
    // 1.9, 0.1): x2 stops at its bound, x3 at 3.9 - 2, and x4 covers the rest of 5.
    EXPECT_EQ(ios_solve_node(ios), 0);
    EXPECT_EQ(ios_p_status(ios), IOS_FEAS);
    EXPECT_NEAR(ios->lp_obj, 1 + 2 * 2 + 3 * 1.9 + 4 * 0.1, 1e-9);
    close(ios);
}

// Checks the row multipliers in the two situations column generation meets: an optimal LP, and an
// infeasible one that new columns might repair.
TEST(Suite, MultipliersForColumnGeneration) {
    IOS *ios = suite_with_root();
    ios->msg_lev = 0;
    ios->col_gen = 1;
    // min x1 + 2 x2 with x1 + x2 >= 3 and x1 <= 1: pi = 2 prices the row
    ios_add_rows(ios, 1);
    ios_add_cols(ios, 2);
    ios_set_row_bnds(ios, 1, IET_LO, 3, 0);
    int ind[] = {0, 1, 2};
    double val[] = {0, 1, 1};
    ios_set_mat_row(ios, 1, 2, ind, val);
    ios_set_col_bnds(ios, 1, IET_DB, 0, 1);
    ios_set_col_bnds(ios, 2, IET_DB, 0, 10);
    ios_set_obj_coef(ios, 1, 1);
    ios_set_obj_coef(ios, 2, 2);
    // pi = -(row dual): a new column of cost c and coefficient a in the row
    // has the reduced cost c + pi * a
    ASSERT_EQ(ios_solve_node(ios), 0);
    // With x1 = 1 at its bound, x2 = 2 is basic and its reduced cost is 2 + (-2) * 1 = 0. A new
    // column with c = 1 and a = 1 would get 1 - 2 = -1 and be worth adding.
    EXPECT_NEAR(ios_get_row_pi(ios, 1), -2.0, 1e-9);
    // without x2 the row cannot be met: the multiplier of the infeasibility
    ios_set_col_bnds(ios, 2, IET_FX, 0, 0);
    ASSERT_EQ(ios_solve_node(ios), 0);
    // x1 alone reaches at most 1 of the required 3. Infeasibility is reported through the primal
    // status, not the return code.
    EXPECT_EQ(ios_p_status(ios), IOS_NOFEAS);
    // The objective plays no part here: the multiplier has size 1 rather than 2. The absolute
    // value leaves its sign open.
    EXPECT_NEAR(fabs(ios_get_row_pi(ios, 1)), 1.0, 1e-9);
    close(ios);
}

// Table-driven check of the fault messages. Each entry makes one invalid call, after any setup it
// needs, on a fresh suite with node 1 current, two rows and two columns.
TEST(SuiteDeathTest, Faults) {
    struct Case {
        // A std::function, not a plain function pointer, because some of the lambdas capture the
        // arrays below by reference.
        std::function<void(IOS *)> call;
        const char *msg;
    };
    // With a count of 2 the repeated 1 is found at num[2]. A count of 3 exceeds the two existing
    // rows and must be refused before num[3] is read, since the array ends at num[2].
    int dup[] = {0, 1, 1};
    // Only one usable element: a length of 3 exceeds the two rows or columns and has to be
    // rejected before the arrays are read.
    int ind[] = {0, 1};
    double val[] = {0, 1};
    const Case cases[] = {
        {[](IOS *s) { ios_set_obj_dir(s, 0); }, "ios_set_obj_dir: dir = 0; invalid parameter"},
        {[](IOS *s) {
             // A continuous column accepts 2.5; the fault is raised only by the change of kind.
             ios_set_col_bnds(s, 1, IET_DB, 0, 2.5);
             ios_set_col_kind(s, 1, IOS_INT);
         },
         "ios_set_col_kind: j = 1; ub = 2.5; integer column needs integer upper bound"},
        {[](IOS *s) {
             ios_set_col_bnds(s, 1, IET_LO, -0.25, 0);
             ios_set_col_kind(s, 1, IOS_INT);
         },
         "ios_set_col_kind: j = 1; lb = -0.25; integer column needs integer lower bound"},
        {[](IOS *s) {
             // For a fixed column the first value counts: the message reports 1.1, and the 0 after
             // it is not used.
             ios_set_col_bnds(s, 1, IET_FX, 1.1, 0);
             ios_set_col_kind(s, 1, IOS_INT);
         },
         "ios_set_col_kind: j = 1; fx = 1.1; integer column needs integer fixed value"},
        {[](IOS *s) {
             ios_set_col_bnds(s, 1, IET_DB, 0, 3);
             ios_set_col_kind(s, 1, IOS_INT);
             // The reverse order of the cases above: the column is already integer, so the bound
             // change itself must check integrality.
             ios_set_col_bnds(s, 1, IET_DB, 0.5, 3);
         },
         "ios_set_col_bnds: j = 1; lb = 0.5; integer column needs integer lower bound"},
        {[](IOS *s) { ios_set_col_kind(s, 2, 520); },
         "ios_set_col_kind: j = 2; kind = 520; invalid column kind"},
        {[](IOS *s) { ios_set_row_bnds(s, 1, 416, 0, 0); },
         "ios_set_row_bnds: i = 1; type = 416; invalid row type"},
        {[](IOS *s) { ios_set_col_bnds(s, 1, 0, 0, 0); },
         "ios_set_col_bnds: j = 1; type = 0; invalid column type"},
        {[](IOS *s) { ios_set_col_bnds(s, 1, IET_DB, 1, 1); },
         "ios_set_col_bnds: j = 1; lb = 1; ub = 1; invalid column bounds"},
        {[](IOS *s) { ios_set_row_stat(s, 1, 0); },
         "ios_set_row_stat: i = 1; stat = 0; invalid row status"},
        {[](IOS *s) { ios_set_col_stat(s, 1, 420); },
         "ios_set_col_stat: j = 1; stat = 420; invalid column status"},
        {[](IOS *s) { ios_add_rows(s, 0); }, "ios_add_rows: nrs = 0; invalid number of rows"},
        {[](IOS *s) { ios_add_rows(s, INT_MAX - 1); },
         "ios_add_rows: nrs = 2147483646; invalid number of rows"},
        {[](IOS *s) { ios_add_cols(s, -1); }, "ios_add_cols: ncs = -1; invalid number of columns"},
        {[&](IOS *s) { ios_del_rows(s, 2, dup); },
         "ios_del_rows: num[2] = 1; duplicate row numbers are not allowed"},
        {[&](IOS *s) { ios_del_rows(s, 3, dup); }, "ios_del_rows: nrs = 3; invalid number of rows"},
        {[&](IOS *s) { ios_del_cols(s, 2, dup); },
         "ios_del_cols: num[2] = 1; duplicate column indices are not allowed"},
        {[&](IOS *s) {
             int bad[] = {0, 3};
             ios_del_cols(s, 1, bad);
         },
         "ios_del_cols: num[1] = 3; column number out of range"},
        {[&](IOS *s) { ios_set_mat_row(s, 1, 3, ind, val); },
         "ios_set_mat_row: i = 1; len = 3; invalid row length"},
        {[&](IOS *s) { ios_set_mat_col(s, 1, 3, ind, val); },
         "ios_set_mat_col: j = 1; len = 3; invalid column length"},
        {[&](IOS *s) {
             int bad[] = {0, 5};
             ios_set_mat_row(s, 1, 1, bad, val);
         },
         "ios_set_mat_row: i = 1; ind[1] = 5; column index out of range"},
        {[](IOS *s) { ios_get_row_mark(s, 0); },
         "ios_get_row_mark: i = 0; row number out of range"},
        {[](IOS *s) { ios_get_col_link(s, 3); },
         "ios_get_col_link: j = 3; column number out of range"},
        {[](IOS *s) { ios_revive_node(s, 1); },
         "ios_revive_node: current subproblem already exists"},
        {[](IOS *s) { ios_delete_tree(s); }, "ios_delete_tree: current subproblem still exists"},
        {[](IOS *s) { ios_delete_node(s, 1); },
         "ios_delete_node: p = 1; deleting current subproblem not allowed"},
        {[](IOS *s) {
             int ref[2];
             ios_clone_node(s, 1, 1, ref);
         },
         "ios_clone_node: p = 1; cloning current subproblem not allowed"},
        {[](IOS *s) {
             ios_freeze_node(s);
             ios_revive_node(s, 2);
         },
         "ios_revive_node: p = 2; invalid subproblem reference number"},
        {[](IOS *s) {
             ios_freeze_node(s);
             int ref[2];
             ios_clone_node(s, 1, 0, ref);
         },
         "ios_clone_node: nnn = 0; invalid number of clone subproblems"},
        {[](IOS *s) {
             ios_freeze_node(s);
             int ref[3];
             ios_clone_node(s, 1, 2, ref);
             // Node 1 still exists but has children, which gives a different message from the
             // unknown number 2 in the earlier case.
             ios_revive_node(s, 1);
         },
         "ios_revive_node: p = 1; reviving inactive subproblem not allowed"},
        {[](IOS *s) {
             ios_freeze_node(s);
             int ref[3];
             ios_clone_node(s, 1, 2, ref);
             ios_get_next_node(s, 1);
         },
         "ios_get_next_node: p = 1; subproblem not in the active list"},
        {[](IOS *s) {
             ios_freeze_node(s);
             ios_get_prev_node(s, 9);
         },
         "ios_get_prev_node: p = 9; invalid subproblem reference number"},
        {[](IOS *s) {
             ios_freeze_node(s);
             ios_get_num_rows(s);
         },
         "ios_get_num_rows: current subproblem does not exist"},
        {[](IOS *s) {
             ios_freeze_node(s);
             ios_freeze_node(s);
         },
         "ios_freeze_node: current subproblem does not exist"},
        {[](IOS *s) {
             ios_freeze_node(s);
             ios_solve_root(s);
         },
         "ios_solve_root: current subproblem does not exist"},
        {[](IOS *s) {
             ios_freeze_node(s);
             int ref[3];
             ios_clone_node(s, 1, 2, ref);
             // Node 2 is a child of the root, so being current is not enough for ios_solve_root.
             ios_revive_node(s, 2);
             ios_solve_root(s);
         },
         "ios_solve_root: current subproblem is not the root subproblem"},
    };
    for (const Case &c : cases) {
        // Every case runs through the same EXPECT_FAULT line, so the trace tells which entry
        // failed.
        SCOPED_TRACE(c.msg);
        IOS *ios = suite_with_root();
        // The cases rely on these sizes: 3 is the first ordinal out of range, and adding INT_MAX -
        // 1 rows to two existing ones would exceed INT_MAX.
        ios_add_rows(ios, 2);
        ios_add_cols(ios, 2);
        EXPECT_FAULT(c.call(ios), c.msg);
        close(ios);
    }
}
