// The driver: every branching and selection rule against brute force, the
// order of the events, generation events, local bounds and pruning, the
// branching and selection routines, and the faults.

#include "testutil.h"

#include "iostest.h"
#include "ovxlib.h"
#include "ovxmps.h"

#include <math.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

using iostest::App;
using iostest::Mip;

namespace {

// Tests the branch-and-bound driver from outside, through the shared application hook. A test
// describes a Mip, puts it in a fresh App with its rules, and calls run, which hands both to the
// driver; the result code, the event log and the recorded incumbent are then checked. Where a test
// needs special settings or wants to look inside the search, it sets App::extra, which sees an
// event before the default handling and can replace it. Expected values come from brute force,
// from a manifest of known optima, or from problems small enough to solve by hand.
Mip::Col int_col(double lb, double ub, double c) {
    return {IET_DB, lb, ub, true, c};
}

// A pure integer problem with small bounds, some of them infeasible.
Mip random_mip(std::mt19937 &rng) {
    // Both ends are inclusive. The draws share one generator, so adding or moving a draw changes
    // the problems generated after it.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Mip mip;
    mip.dir = pick(0, 1) ? IOS_MIN : IOS_MAX;
    int n = pick(2, 5), m = pick(1, 4);
    // A column takes at most 6 values (-1 to 4), so five columns give at most 6^5 = 7776 points
    // and brute force stays cheap.
    for (int j = 0; j < n; j++) mip.cols.push_back(int_col(pick(-1, 0), pick(1, 4), pick(-9, 9)));
    for (int i = 0; i < m; i++) {
        Mip::Row r;
        for (int j = 1; j <= n; j++)
            if (int v = pick(-4, 7); v != 0 && pick(0, 3)) r.a.push_back({j, (double)v});
        // A row whose coefficients were all dropped gets x1 with coefficient 1, so that no row is
        // empty.
        if (r.a.empty()) r.a.push_back({1, 1.0});
        // Of the six equally likely kinds, 0 to 2 give an upper bound, 3 and 4 a lower bound, and
        // 5 an equality.
        int kind = pick(0, 5);
        // Half of the right-hand sides end in .5. An equality row with such a value has no integer
        // solution, because its coefficients are whole numbers; this is one source of infeasible
        // problems.
        double rhs = pick(-3, 12) + 0.5 * pick(0, 1);
        r.type = kind < 3 ? IET_UP : kind < 5 ? IET_LO : IET_FX;
        r.lb = r.type == IET_LO || r.type == IET_FX ? rhs : 0.0;
        r.ub = r.type == IET_UP ? rhs : 0.0;
        // A lower-bound row gets its own, smaller range in place of rhs; with values up to 12 many
        // more of these rows would be impossible to meet.
        if (r.type == IET_LO) r.lb = pick(-6, 3);
        mip.rows.push_back(r);
    }
    return mip;
}

// max c'x subject to a knapsack row, binary x.
Mip knapsack(const std::vector<double> &w, const std::vector<double> &c, double cap) {
    Mip mip;
    mip.dir = IOS_MAX;
    // The row has only an upper bound; its lower value of 0 is a filler that the type IET_UP
    // ignores.
    Mip::Row r{{}, IET_UP, 0.0, cap};
    for (size_t j = 0; j < w.size(); j++) {
        mip.cols.push_back(int_col(0, 1, c[j]));
        r.a.push_back({(int)j + 1, w[j]});
    }
    mip.rows.push_back(r);
    return mip;
}

// Runs one complete search and returns the driver's result. The events and the newsol count add up
// in app and are not reset here, so each run needs a new App.
int run(App &app) {
    return ios_driver(iostest::hook, &app);
}

} // namespace

TEST(Driver, EveryRuleFindsTheBruteForceOptimum) {
    // The fixed seed makes a failing problem number in the trace reproducible.
    std::mt19937 rng(2024);
    int solved = 0, infeasible = 0;
    for (int k = 0; k < 40; k++) {
        Mip mip = random_mip(rng);
        double best = 0.0;
        bool feasible = mip.brute_force(best);
        for (auto branch : {iostest::FIRST, iostest::LAST, iostest::DRTOM})
            for (auto select : {iostest::FIFO, iostest::LIFO}) {
                App app;
                app.mip = &mip;
                app.branch = branch;
                app.select = select;
                int ret = run(app);
                SCOPED_TRACE("problem " + std::to_string(k) + " rule " + std::to_string(branch) +
                             "/" + std::to_string(select));
                ASSERT_FALSE(app.events.empty());
                EXPECT_EQ(app.events.front(), IOS_V_INIT);
                EXPECT_EQ(app.events.back(), IOS_V_TERM);
                EXPECT_EQ(iostest::count(app.events, IOS_V_INIT), 1);
                EXPECT_EQ(iostest::count(app.events, IOS_V_TERM), 1);
                // an infeasible root LP ends the search with result 1
                if (ret == 1) {
                    // Result 1 is accepted only if brute force found nothing either. No solution
                    // was recorded in that case, so the checks below are skipped.
                    EXPECT_FALSE(feasible);
                    continue;
                }
                EXPECT_EQ(ret, 0);
                // A problem may also turn out infeasible only after branching: the driver then
                // returns 0, and the absence of an IOS_V_NEWSOL event is what tells it apart from
                // a solved one.
                ASSERT_EQ(app.newsol > 0, feasible);
                if (feasible) {
                    EXPECT_NEAR(app.best, best, 1e-6);
                    double z = mip.c0;
                    for (size_t j = 0; j < mip.cols.size(); j++) {
                        EXPECT_NEAR(app.x[j + 1], floor(app.x[j + 1] + 0.5), 1e-5);
                        // Recomputing the objective from the copied x shows that the solution and
                        // app.best belong together, which comparing best alone would miss.
                        z += mip.cols[j].c * app.x[j + 1];
                    }
                    EXPECT_NEAR(z, best, 1e-6);
                }
            }
        // Counted once per problem, outside the loops over the six rule pairs.
        feasible ? solved++ : infeasible++;
    }
    // These two checks guard the test itself: if the generator drifted towards one kind of
    // problem, the comparisons above would prove little.
    EXPECT_GT(solved, 10);
    EXPECT_GT(infeasible, 2);
}

// Small MIPLIB problems through the suite, against their published optima.
TEST(Driver, MiplibOptima) {
    std::vector<std::string> header;
    auto manifest = ovxtest::read_manifest("miplib", header);
    // The test set is optional data, so its absence skips the test and does not fail it.
    if (manifest.empty()) GTEST_SKIP() << "no MIPLIB test set under " << ovxtest::data_dir();
    struct Case {
        const char *name;
        iostest::Branch branch;
        iostest::Select select;
    } cases[] = {{"p0033", iostest::DRTOM, iostest::LIFO},
                 {"flugpl", iostest::LAST, iostest::FIFO}};
    int solved = 0;
    for (const Case &c : cases)
        for (const auto &row : manifest) {
            if (row.get("name") != c.name) continue;
            LPX *lp = lpx_read_mps(ovxtest::data_path("miplib/" + row.get("file")).c_str());
            ASSERT_NE(lp, nullptr) << c.name;
            double opt = std::stod(row.get("optimal_objective"));
            App app;
            app.lp = lp;
            app.branch = c.branch;
            app.select = c.select;
            EXPECT_EQ(run(app), 0) << c.name;
            // The tolerance grows with the optimum: at 1000 it is about 1e-3, at 0 it is 1e-6.
            EXPECT_NEAR(app.best, opt, 1e-6 * (1 + fabs(opt))) << c.name;
            lpx_delete_prob(lp);
            solved++;
            break;
        }
    // A case whose name is not in the manifest would pass the loop silently; this count catches
    // it.
    EXPECT_EQ(solved, 2);
}

TEST(Driver, KnapsackWithBranchingAndPruning) {
    Mip mip = knapsack({12, 7, 11, 8, 9, 6, 5, 14}, {24, 13, 23, 15, 16, 11, 9, 27}, 30);
    double best;
    ASSERT_TRUE(mip.brute_force(best));
    for (auto branch : {iostest::FIRST, iostest::LAST, iostest::DRTOM}) {
        App app;
        app.mip = &mip;
        app.branch = branch;
        app.select = iostest::FIFO;
        // whenever a node is to be selected, pruning has left only nodes
        // whose bound can still beat the incumbent
        int checked = 0;
        app.extra = [&](IOS *ios, App &) {
            // Before the first incumbent there is no value to compare with. The callback returns
            // false on both paths, so it only watches and the default selection still runs.
            if (ios->event != IOS_V_SELECT || !ios->found) return false;
            // The margin is relative to the incumbent. The problem is a maximization, so a node
            // worth keeping has a bound above best + eps; for a minimization the comparison would
            // have to be turned round.
            double eps = ios->tol_obj * (1.0 + fabs(ios->best));
            // Node number 0 stands for the ends of the active list: it starts the walk and also
            // ends it.
            for (int p = ios_get_next_node(ios, 0); p != 0; p = ios_get_next_node(ios, p)) {
                EXPECT_GT(static_cast<IOSNPD *>(iet_get_node_link(ios->iet, p))->bound,
                          ios->best + eps);
                checked++;
            }
            return false;
        };
        EXPECT_EQ(run(app), 0);
        // Without this check the test would pass even if no node had ever been compared.
        EXPECT_GT(checked, 0);
        EXPECT_NEAR(app.best, best, 1e-9);
        EXPECT_GT(iostest::count(app.events, IOS_V_BRANCH), 1);
        // Each branching creates two nodes and the root is one more, and each of them must be
        // deleted once. Three branchings, for example, give 2 * 3 + 1 = 7 deletions.
        EXPECT_EQ(iostest::count(app.events, IOS_V_DELNODE),
                  2 * iostest::count(app.events, IOS_V_BRANCH) + 1);
    }
}

TEST(Driver, IntegralRootAndInfeasibleRoot) {
    // min x + y with x + y >= 2: the root LP optimum is integral
    Mip mip;
    mip.cols = {int_col(0, 5, 1), int_col(0, 5, 1)};
    mip.rows = {{{{1, 1.0}, {2, 1.0}}, IET_LO, 2.0, 0.0}};
    App app;
    app.mip = &mip;
    app.msg_lev = 2;
    {
        // The inner block ends this capture before the second one begins further down.
        ovxtest::PrintCapture out;
        EXPECT_EQ(run(app), 0);
        EXPECT_NE(out.text().find("INTEGER OPTIMAL SOLUTION FOUND"), std::string::npos);
    }
    EXPECT_EQ(app.newsol, 1);
    EXPECT_EQ(iostest::count(app.events, IOS_V_BRANCH), 0);
    EXPECT_EQ(app.best, 2.0);
    // x + y >= 11 cannot hold
    mip.rows[0].lb = 11.0;
    // A new App, so that the events of the first run do not mix with those of this one.
    App bad;
    bad.mip = &mip;
    bad.msg_lev = 2;
    ovxtest::PrintCapture out;
    EXPECT_EQ(run(bad), 1);
    std::vector<std::string> lines = out.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "LP RELAXATION HAS NO FEASIBLE SOLUTION");
    EXPECT_EQ(lines.back(), "INTEGER OPTIMIZATION IMPOSSIBLE");
    std::vector<int> kept;
    // Deletion events come from taking the tree down and are not the point here. Dropping the
    // range from IOS_V_DELNODE to IOS_V_DELCOL leaves the two outer events, which shows that an
    // infeasible root reaches neither branching nor selection.
    for (int e : bad.events)
        if (!(IOS_V_DELNODE <= e && e <= IOS_V_DELCOL)) kept.push_back(e);
    EXPECT_EQ(kept, std::vector<int>({IOS_V_INIT, IOS_V_TERM}));
    // a root without rows
    Mip empty;
    // One column and no rows: the driver refuses such a root with result 1 and the message below,
    // the same code as for an infeasible root.
    empty.cols = {int_col(0, 1, 1)};
    App none;
    none.mip = &empty;
    none.msg_lev = 1;
    ovxtest::PrintCapture out2;
    EXPECT_EQ(run(none), 1);
    EXPECT_EQ(out2.lines(),
              std::vector<std::string>({"ios_driver: root subproblem has no rows/columns"}));
}

TEST(Driver, ProgressLinesAndMessages) {
    // The LP takes x1 and x2 whole (weight 7) and 0.5 / 5 = 0.1 of x3, which gives 4 + 5 + 0.6 =
    // 9.6, the root bound expected below. The best integer choice is x1 and x2 with 9.
    Mip mip = knapsack({3, 4, 5}, {4, 5, 6}, 7.5);
    App app;
    app.mip = &mip;
    app.msg_lev = 3;
    ovxtest::PrintCapture out;
    EXPECT_EQ(run(app), 0);
    const std::string &t = out.text();
    EXPECT_NE(t.find("Root subproblem has 1 row, 3 columns, and 3 non-zeros\n"), std::string::npos);
    // the iteration count depends on the simplex method's path
    EXPECT_TRUE(std::regex_search(t, std::regex("\\n\\+ +[0-9]+:   ip_obj =     not found yet <=   "
                                                "9\\.600000000e\\+00 \\(1; 0\\)\\n")));
    // The bound's digits after the leading 9 are left open, since they depend on which node is
    // still waiting. With x3 = 1 there is 2.5 of capacity left for x1, so that branch is worth 6 +
    // 4 * 2.5 / 3 = 9.33.
    EXPECT_TRUE(std::regex_search(t, std::regex("\\n\\+ +[0-9]+:   ip_obj =   9\\.000000000e\\+00 "
                                                "<=   9\\.[0-9]{9}e\\+00 \\(2; 0\\)\\n")));
    EXPECT_NE(t.find("Processing node 1 at level 0\n"), std::string::npos);
    EXPECT_NE(t.find("Solving LP relaxation: 1 row(s), 3 column(s), 3 non-zero(s)\n"),
              std::string::npos);
    EXPECT_NE(t.find("There is one fractional column, integer infeasibility is"),
              std::string::npos);
    // The root is node 1, so its first two clones are nodes 2 and 3.
    EXPECT_NE(t.find("Node 2 begins down branch, node 3 begins up branch\n"), std::string::npos);
    EXPECT_NE(t.find("New integer feasible solution found\n"), std::string::npos);
    EXPECT_NE(t.find("Active list is empty!\n"), std::string::npos);
    EXPECT_NE(t.find("tree is empty (0; "), std::string::npos);
}

// A problem whose root LP has objective c0 (the column is 0.5 in it) and one
// fractional column; the test reads the root's local bound when branching.
static double root_bound(int dir, double c0, int int_obj) {
    Mip mip;
    mip.dir = dir;
    mip.c0 = c0;
    // The column costs nothing, so the LP objective is exactly c0, while the row 2x = 1 forces x =
    // 0.5 and makes the driver branch.
    mip.cols = {int_col(0, 1, 0.0)};
    mip.rows = {{{{1, 2.0}}, IET_FX, 1.0, 1.0}};
    App app;
    app.mip = &mip;
    double bound = 0.0;
    app.extra = [&](IOS *ios, App &) {
        if (ios->event == IOS_V_INIT) {
            // The problem is built here and the default skipped by returning true; otherwise the
            // hook would build it a second time and overwrite msg_lev.
            iostest::build(ios, mip);
            ios->msg_lev = 0;
            ios->int_obj = int_obj;
            return true;
        }
        if (ios->event == IOS_V_BRANCH)
            bound =
                static_cast<IOSNPD *>(iet_get_node_link(ios->iet, ios_get_curr_node(ios)))->bound;
        return false;
    };
    // The result is not needed: neither x = 0 nor x = 1 satisfies 2x = 1, so no solution can
    // exist. If the driver never branched, bound would stay 0 and the expectations of the caller
    // would fail.
    run(app);
    return bound;
}

TEST(Driver, LocalBoundsSnapOrRound) {
    // 3.000004 is so near 3 that it counts as 3; plain rounding up would give 4 and could cut off
    // a solution of value 3.
    EXPECT_EQ(root_bound(IOS_MIN, 3.000004, 1), 3.0);
    // A clearly fractional bound is rounded towards the worse side: 3.2 becomes 4 when minimizing
    // and 3 when maximizing.
    EXPECT_EQ(root_bound(IOS_MIN, 3.2, 1), 4.0);
    EXPECT_EQ(root_bound(IOS_MAX, 3.2, 1), 3.0);
    EXPECT_EQ(root_bound(IOS_MAX, 2.999996, 1), 3.0);
    // With int_obj at 0 the objective may take fractional values, so the bound must stay as it is.
    EXPECT_EQ(root_bound(IOS_MIN, 3.2, 0), 3.2);
}

// With an incumbent of 10 set at IOS_V_INIT, a root LP of objective z is
// pruned or branched.
static bool hopeful_root(double z) {
    Mip mip;
    mip.c0 = z;
    mip.cols = {int_col(0, 1, 0.0)};
    mip.rows = {{{{1, 2.0}}, IET_FX, 1.0, 1.0}};
    App app;
    app.mip = &mip;
    app.msg_lev = 3;
    app.extra = [&](IOS *ios, App &) {
        if (ios->event != IOS_V_INIT) return false;
        iostest::build(ios, mip);
        ios->msg_lev = 3;
        // The incumbent is planted by hand, without any solution behind it; build comes first and
        // these fields are set on top of it.
        ios->found = 1;
        ios->best = 10.0;
        return true;
    };
    ovxtest::PrintCapture out;
    EXPECT_EQ(run(app), 0);
    bool pruned =
        out.text().find("Current branch is hopeless and can be pruned\n") != std::string::npos;
    // Exactly one of the two must hold: the root is reported as pruned or it is branched on.
    EXPECT_NE(pruned, iostest::count(app.events, IOS_V_BRANCH) > 0);
    return !pruned;
}

TEST(Driver, HopefulNodesBeatTheIncumbentByTheTolerance) {
    EXPECT_FALSE(hopeful_root(9.9999999)); // 10 - 1.1e-6 is smaller
    EXPECT_FALSE(hopeful_root(10.0));
    // The gain of 1e-5 is larger than the margin of about 1.1e-6, so this node is kept.
    EXPECT_TRUE(hopeful_root(9.99999));
}

TEST(Driver, BranchFirstLastAndBranchOn) {
    // x1 = 2.4 in [2, 3] (10 x1 + x3 = 24 with x3 >= 0 as small as possible)
    Mip mip;
    // Only x3 has a cost, so the LP makes x1 as large as the first row allows, and x1 is the one
    // fractional integer column. The first and the last candidate are therefore the same column.
    mip.cols = {int_col(2, 3, 0.0), int_col(0, 4, 0.0), {IET_DB, 0, 9, false, 1.0}};
    mip.rows = {{{{1, 10.0}, {3, 1.0}}, IET_FX, 24.0, 0.0}, {{{2, 1.0}}, IET_DB, 0.0, 4.0}};
    App app;
    app.mip = &mip;
    std::vector<std::string> seen;
    app.extra = [&](IOS *ios, App &) {
        double lb, ub;
        if (ios->event == IOS_V_BRANCH) {
            int next;
            EXPECT_EQ(ios_branch_first(ios, &next), 1);
            EXPECT_EQ(next, -1); // nearer its floor
            EXPECT_EQ(ios_branch_last(ios, nullptr), 1);
            ios_branch_on(ios, 1, -1);
            // After branching the chosen clone is already current, so the hook can read its new
            // bounds: the down branch turns [2, 3] into [2, 2].
            EXPECT_EQ(ios_get_col_bnds(ios, 1, &lb, &ub), IET_FX);
            EXPECT_EQ(lb, 2.0);
            seen.push_back("down " + std::to_string(ios_get_curr_node(ios)));
            return true;
        }
        if (ios->event == IOS_V_SELECT) {
            // the second clone of the last branching is the newest node
            EXPECT_EQ(ios_select_lifo(ios), 3);
            // Node 2 was integral and is finished, which leaves node 3 alone in the active list,
            // so the oldest and the newest node are the same.
            EXPECT_EQ(ios_select_fifo(ios), 3);
            ios_select_node(ios, 3);
            // Selecting a node makes it current at once; its column 1 is now fixed at 3.
            EXPECT_EQ(ios_get_col_bnds(ios, 1, &lb, &ub), IET_FX);
            EXPECT_EQ(lb, 3.0);
            seen.push_back("up");
            return true;
        }
        return false;
    };
    EXPECT_EQ(run(app), 0);
    // One branching and one selection are the whole search: with x1 = 3 the first row would need
    // x3 = -6.
    EXPECT_EQ(seen, std::vector<std::string>({"down 2", "up"}));
    EXPECT_EQ(app.best, 4.0); // x1 = 2, x3 = 4; x1 = 3 leaves no x3

    // x = 2.5: equal distances take the up branch
    Mip half;
    half.cols = {int_col(0, 4, 0.0), int_col(0, 4, 1.0)};
    // The first row keeps x1 in [2.5, 3]. The second then holds with x2 = 0, so the optimum is 0,
    // reached at x1 = 3.
    half.rows = {{{{1, 2.0}}, IET_DB, 5.0, 6.0}, {{{1, 2.0}, {2, 1.0}}, IET_LO, 5.0, 0.0}};
    App app2;
    app2.mip = &half;
    int next = 0;
    app2.extra = [&](IOS *ios, App &) {
        // The test on next keeps the answer of the first branching; the call only asks for a
        // proposal, and the default handling does the branching.
        if (ios->event == IOS_V_BRANCH && next == 0) ios_branch_first(ios, &next);
        return false;
    };
    EXPECT_EQ(run(app2), 0);
    EXPECT_EQ(next, +1);
    EXPECT_EQ(app2.best, 0.0);
}

// Row generation: the knapsack's cover inequality x1 + x2 <= 1 arrives at
// IOS_V_ROWGEN and the LP is solved again before branching; column
// generation: the second column arrives at IOS_V_COLGEN.
TEST(Driver, GenerationEventsTriggerResolves) {
    Mip mip = knapsack({6, 6}, {5, 4}, 10);
    App app;
    app.mip = &mip;
    int rowgens = 0;
    std::vector<double> objs;
    app.extra = [&](IOS *ios, App &) {
        if (ios->event == IOS_V_INIT) {
            iostest::build(ios, mip);
            ios->msg_lev = 0;
            // Asks the driver for IOS_V_ROWGEN events.
            ios->row_gen = 1;
            return true;
        }
        if (ios->event == IOS_V_ROWGEN) {
            rowgens++;
            // Recorded before the row is added, so objs[0] belongs to the LP without the cut and
            // objs[1] to the one solved again with it.
            objs.push_back(ios->lp_obj);
            // The cut goes in once. Without this test each event would add another copy of the
            // row.
            if (ios_get_num_rows(ios) == 1) {
                int i = ios_add_rows(ios, 1);
                int ind[] = {0, 1, 2};
                double val[] = {0, 1, 1};
                ios_set_mat_row(ios, i, 2, ind, val);
                ios_set_row_bnds(ios, i, IET_UP, 0, 1);
            }
            return true;
        }
        return false;
    };
    EXPECT_EQ(run(app), 0);
    EXPECT_EQ(app.best, 5.0);
    ASSERT_GE(rowgens, 2);
    // The first LP takes x1 whole and 4/6 of x2, which gives 5 + 4 * 4/6 = 7.67.
    EXPECT_NEAR(objs[0], 5 + 4 * 4.0 / 6, 1e-9);
    EXPECT_NEAR(objs[1], 5.0, 1e-9); // integral after the cut: no branching
    EXPECT_EQ(iostest::count(app.events, IOS_V_BRANCH), 0);

    // min x1 + 3 x2 with x1 + x2 >= 4, x1 <= 1: infeasible until x2 comes
    Mip cg;
    cg.cols = {int_col(0, 1, 1.0)};
    cg.rows = {{{{1, 1.0}}, IET_LO, 4.0, 0.0}};
    App colgen;
    colgen.mip = &cg;
    std::vector<double> pis;
    colgen.extra = [&](IOS *ios, App &) {
        if (ios->event == IOS_V_INIT) {
            iostest::build(ios, cg);
            ios->msg_lev = 2;
            ios->col_gen = 1;
            return true;
        }
        if (ios->event == IOS_V_COLGEN) {
            // Read before the new column is added, so the first entry comes from the infeasible
            // LP.
            pis.push_back(ios_get_row_pi(ios, 1));
            if (ios_get_num_cols(ios) == 1) {
                int j = ios_add_cols(ios, 1); // empty until its column is set
                ios_set_col_bnds(ios, j, IET_DB, 0, 9);
                ios_set_col_kind(ios, j, IOS_INT);
                ios_set_obj_coef(ios, j, 3.0);
                int ind[] = {0, 1};
                double val[] = {0, 1};
                ios_set_mat_col(ios, j, 1, ind, val);
            }
            return true;
        }
        return false;
    };
    ovxtest::PrintCapture out;
    EXPECT_EQ(run(colgen), 0);
    // x1 stops at its bound 1, and x2 = 3 supplies the rest of the 4 that the row asks for.
    EXPECT_EQ(colgen.best, 1 + 3 * 3);
    // the infeasible root keeps its bound: the search begins from -inf
    EXPECT_NE(
        out.text().find("LP RELAXATION HAS NO FEASIBLE SOLUTION\nInteger optimization begins...\n"),
        std::string::npos);
    EXPECT_TRUE(std::regex_search(
        out.text(),
        std::regex("\\+ +[0-9]+:   ip_obj =     not found yet >=              -inf \\(1; 0\\)")));
    ASSERT_GE(pis.size(), 2u);
    EXPECT_NE(pis[0], 0.0); // multipliers of the infeasibility
    // In the final LP x2 is what meets the row, so the multiplier has the size of its cost, 3.
    EXPECT_NEAR(pis.back(), -3.0, 1e-9);
}

// An application may delete a node during IOS_V_SELECT and still select.
TEST(Driver, DeletingDuringSelection) {
    Mip mip = knapsack({12, 7, 11, 8, 9}, {24, 13, 23, 15, 16}, 26);
    double best;
    mip.brute_force(best);
    App app;
    app.mip = &mip;
    int deleted = 0;
    app.extra = [&](IOS *ios, App &) {
        if (ios->event != IOS_V_SELECT) return false;
        // Two different answers mean that at least two nodes are active, so one is left to select
        // after the deletion.
        int first = ios_select_fifo(ios), last = ios_select_lifo(ios);
        // drop the oldest node when it cannot beat the best value known
        if (first != last && deleted == 0 && ios->found) {
            ios_delete_node(ios, first);
            deleted++;
            // Deleting a node may raise events of its own. The event field must read IOS_V_SELECT
            // again afterwards, because the selection routines refuse to work under another event.
            EXPECT_EQ(ios->event, IOS_V_SELECT);
        }
        // The node is asked for again after the deletion, so the choice is made from the list as
        // it is now.
        ios_select_node(ios, ios_select_lifo(ios));
        return true;
    };
    EXPECT_EQ(run(app), 0);
    // Confirms that the search really came to the deletion; otherwise the test would not cover it.
    EXPECT_EQ(deleted, 1);
}

TEST(DriverDeathTest, Faults) {
    Mip mip = knapsack({3, 4, 5}, {4, 5, 6}, 7.5);
    struct Case {
        std::function<bool(IOS *)> extra;
        const char *msg;
    };
    // Each extra makes one mistake, and msg is the fault that must result. The first two return
    // true without acting, so the default is skipped and the driver finds the step undone. In the
    // root LP x1 = x2 = 1 and x3 = 0.1, so column 3 is the only one that may be branched on.
    const Case cases[] = {
        {[](IOS *ios) { return ios->event == IOS_V_BRANCH; },
         "ios_driver: branching required but not performed"},
        {[](IOS *ios) { return ios->event == IOS_V_SELECT; },
         "ios_driver: backtracking required but not performed"},
        {[](IOS *ios) {
             if (ios->event != IOS_V_BRANCH) return false;
             int j = ios_branch_first(ios, nullptr);
             ios_branch_on(ios, j, -1);
             // The first call is valid and does the branching; the fault comes from repeating it
             // within the same event.
             ios_branch_on(ios, j, -1);
             return true;
         },
         "ios_branch_on: branching already done"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_BRANCH) ios_branch_on(ios, 3, 0);
             return false;
         },
         "ios_branch_on: next = 0; invalid parameter"},
        {[](IOS *ios) {
             // The problem has three columns, so 4 is the first number out of range.
             if (ios->event == IOS_V_BRANCH) ios_branch_on(ios, 4, 1);
             return false;
         },
         "ios_branch_on: j = 4; column number out of range"},
        {[](IOS *ios) {
             // Column 1 has the value 1 in the root LP and is therefore not fractional.
             if (ios->event == IOS_V_BRANCH) ios_branch_on(ios, 1, 1);
             return false;
         },
         "ios_branch_on: j = 1; non-fractional column not allowed to branch on"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_NEWSOL) ios_branch_on(ios, 1, 1);
             return false;
         },
         "ios_branch_on: event != IOS_V_BRANCH; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_NEWSOL) ios_branch_first(ios, nullptr);
             return false;
         },
         "ios_branch_first: event != IOS_V_BRANCH; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_INIT) ios_branch_last(ios, nullptr);
             return false;
         },
         "ios_branch_last: event != IOS_V_BRANCH; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_INIT) ios_branch_drtom(ios, nullptr);
             return false;
         },
         "ios_branch_drtom: event != IOS_V_BRANCH; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_BRANCH) ios_select_fifo(ios);
             return false;
         },
         "ios_select_fifo: event != IOS_V_SELECT; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_TERM) ios_select_lifo(ios);
             return false;
         },
         "ios_select_lifo: event != IOS_V_SELECT; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_BRANCH) ios_select_node(ios, 1);
             return false;
         },
         "ios_select_node: event != IOS_V_SELECT; improper call sequence"},
        {[](IOS *ios) {
             if (ios->event != IOS_V_SELECT) return false;
             ios_select_node(ios, ios_select_lifo(ios));
             ios_select_node(ios, ios_select_lifo(ios));
             return true;
         },
         "ios_select_node: subproblem already selected"},
        {[](IOS *ios) {
             if (ios->event == IOS_V_SELECT) ios_select_node(ios, 1000);
             return false;
         },
         "ios_select_node: p = 1000; invalid subproblem reference number"},
        {[](IOS *ios) {
             // Node 1 is the root. It was cloned by the first branching and has left the active
             // list, so it exists but cannot be selected.
             if (ios->event == IOS_V_SELECT) ios_select_node(ios, 1);
             return false;
         },
         "ios_select_node: p = 1; selecting inactive subproblem not allowed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        App app;
        app.mip = &mip;
        app.select = iostest::LIFO;
        std::function<bool(IOS *)> extra = c.extra;
        // Adapts the one-argument callback to the type of App::extra, and holds a copy of it.
        app.extra = [extra](IOS *ios, App &) { return extra(ios); };
        EXPECT_FAULT(run(app), c.msg);
    }
}

// A feasible LP may leave a basic integer column beyond its bound by the
// simplex method's tolerance (1e-7 relative, here 1.01e-5 at 100): it counts
// as integral at the bound, even with a tighter integrality tolerance.
TEST(Driver, BasicIntegerColumnJustBeyondItsBound) {
    Mip mip;
    mip.cols = {int_col(100, 200, 1.0)};
    mip.rows = {{{{1, 1.0}}, IET_FX, 99.99999, 0.0}};
    // With a single feasible value the direction must not matter, so both are run.
    for (int dir : {IOS_MIN, IOS_MAX}) {
        mip.dir = dir;
        App app;
        app.mip = &mip;
        app.extra = [&](IOS *ios, App &) {
            if (ios->event != IOS_V_INIT) return false;
            iostest::build(ios, mip);
            ios->msg_lev = 0;
            // The distance from 99.99999 to 100 is 1e-5, far more than this 1e-7. By distance
            // alone the column would be fractional and the driver would branch.
            ios->tol_int = 1e-7;
            ios->init_lp = 2; // x basic at the value the row fixes
            // One row means one basic variable: the column is basic and the row nonbasic at its
            // fixed value, which gives x = 99.99999 from the start.
            ios_set_col_stat(ios, 1, IET_BS);
            ios_set_row_stat(ios, 1, IET_NS);
            return true;
        };
        EXPECT_EQ(run(app), 0);
        EXPECT_EQ(app.newsol, 1);
        // The solution keeps the value the LP computed; it is not moved to the bound of 100.
        EXPECT_NEAR(app.x[1], 99.99999, 1e-9);
    }
}
