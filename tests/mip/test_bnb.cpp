// lpx_integer on small hand-made MIPs checked against brute force under
// every branching and backtracking rule; input checks, limits, messages;
// small MIPLIB problems with their published optima.

#include "testutil.h"
#include "simplex/test_simplex_util.h"
#include "ovxmip.h"
#include "ovxmps.h"

#include <float.h>
#include <math.h>

#include <functional>
#include <map>
#include <regex>
#include <string>

using spxtest::Bnd;
using spxtest::db;
using spxtest::FR;
using spxtest::fx;
using spxtest::lo;
using spxtest::LpDef;
using spxtest::make_lp;
using spxtest::NN;
using spxtest::up;

namespace {

// This gives only the bounds 0 and 1; a column becomes integer when its number is also listed in
// the case's ints.
const Bnd BIN{LPX_DB, 0, 1};

// One problem with the data both solvers need. span runs parallel to ints: span[t] is the range
// for column ints[t], not for column t. brute_force replaces a column's bounds by the tried value,
// so a span must stay inside those bounds, or points the search may not use would count.
struct MipCase {
    const char *name;
    LpDef lp;
    std::vector<int> ints;                 // integer columns, 1-based
    std::vector<std::pair<int, int>> span; // range brute force tries for each
};

// Other tests pick entries by index (0, 1 and 3), so a new case belongs at the end. Each LP
// relaxation must have an optimum, which EveryRuleFindsTheBruteForceOptimum asserts before it
// starts the search.
const MipCase cases[] = {
    {"knapsack",
     {LPX_MAX, {up(9)}, {BIN, BIN, BIN, BIN, BIN}, {10, 13, 7, 8, 9}, {{3, 4, 2, 3, 3}}},
     {1, 2, 3, 4, 5},
     {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {"integer infeasible",
     {LPX_MIN, {fx(3)}, {db(0, 3), db(0, 3)}, {1, 1}, {{2, 2}}},
     {1, 2},
     {{0, 3}, {0, 3}}},
    {"integral at the root",
     {LPX_MAX, {up(2), up(3)}, {NN, NN}, {1, 1}, {{1, 0}, {0, 1}}},
     {1, 2},
     {{0, 4}, {0, 4}}},
    {"maximization, general integers",
     {LPX_MAX, {up(24), up(6)}, {NN, NN}, {5, 4}, {{6, 4}, {1, 2}}},
     {1, 2},
     {{0, 6}, {0, 6}}},
    // the LP puts x at 0.5: the down branch fixes the LO column at its bound
    {"LO column branched at its bound", {LPX_MIN, {up(1)}, {NN}, {-1}, {{2}}}, {1}, {{0, 3}}},
    {"free and upper-bounded integers, constant term",
     {LPX_MIN, {lo(-5.5), up(7.5)}, {FR, up(4)}, {1, -1}, {{2, 0}, {1, 2}}, 10},
     {1, 2},
     {{-6, 6}, {-6, 4}}},
    {"equality rows with a continuous column",
     {LPX_MIN,
      {fx(7), fx(4.5)},
      {db(0, 5), db(0, 5), db(0, 5), NN},
      {3, 2, 4, 1},
      {{1, 2, 3, 0}, {1, 0, 1, 1}}},
     {1, 2, 3},
     {{0, 5}, {0, 5}, {0, 5}}},
    {"mixed with a negative lower bound",
     {LPX_MAX,
      {up(13.7), lo(-3.2), up(6.1)},
      {db(-3, 4), db(0, 6), db(0, 2.5)},
      {2, 3, -1},
      {{3, 2, 1}, {1, -1, 0}, {-1, 1, 2}}},
     {1, 2},
     {{-3, 4}, {0, 6}}},
};

// Builds the problem but does not solve it. The caller still has to run lpx_simplex, because
// lpx_integer refuses a problem without an optimal LP relaxation.
LPX *make_mip(const MipCase &c, int msg_lev = 0) {
    LPX *lp = make_lp(c.lp, msg_lev);
    lpx_set_class(lp, LPX_MIP);
    for (int j : c.ints) lpx_set_col_kind(lp, j, LPX_IV);
    return lp;
}

// The optimum over every integer point of the case's box, each LP solved
// with the integer columns fixed; false when none is feasible.
bool brute_force(const MipCase &c, double &best) {
    // Writes best only when a feasible point turns up, so the caller must look at the result
    // before using it.
    bool found = false;
    std::vector<int> x(c.ints.size());
    // Depth t fixes the t-th integer column, and a full assignment ends the recursion with one LP.
    // The knapsack takes 2^5 = 32 LPs, the equality case 6^3 = 216. The walk is a std::function
    // because it has to call itself.
    std::function<void(size_t)> walk = [&](size_t t) {
        if (t < c.ints.size()) {
            for (int v = c.span[t].first; v <= c.span[t].second; v++) {
                x[t] = v;
                walk(t + 1);
            }
            return;
        }
        LPX *lp = make_lp(c.lp);
        // Only the integer columns are fixed; continuous ones keep their bounds, and the simplex
        // method finds their best values for this point.
        for (size_t s = 0; s < x.size(); s++) lpx_set_col_bnds(lp, c.ints[s], LPX_FX, x[s], x[s]);
        // A point that breaks a row gives an LP without an optimum and is passed over.
        if (lpx_simplex(lp) == LPX_E_OK && lpx_get_status(lp) == LPX_OPT) {
            double z = lpx_get_obj_val(lp);
            // The first feasible point is taken without a comparison, since best still holds
            // whatever the caller put there.
            if (!found || (c.lp.dir == LPX_MIN ? z < best : z > best)) best = z;
            found = true;
        }
        lpx_delete_prob(lp);
    };
    walk(0);
    return found;
}

// The MIP solution is integral, satisfies the rows and bounds and has the
// objective it reports.
void expect_consistent(LPX *lp, const std::vector<int> &ints) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<double> x(1 + n);
    // The sum starts from the constant term, which is 10 in the case with free integers; without
    // it the objective would be off by that amount.
    double obj = lpx_get_obj_c0(lp);
    for (int j = 1; j <= n; j++) {
        x[j] = lpx_get_mip_col(lp, j);
        obj += lpx_get_col_coef(lp, j) * x[j];
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        // The bound type decides which of lb and ub means anything, so a free column is compared
        // with neither.
        if (typx == LPX_LO || typx == LPX_DB || typx == LPX_FX) {
            EXPECT_GE(x[j], lb - 1e-7);
        }
        if (typx == LPX_UP || typx == LPX_DB || typx == LPX_FX) {
            EXPECT_LE(x[j], ub + 1e-7);
        }
    }
    // The comparison has no tolerance: an integer column must be reported as an exact whole
    // number, not as something like 2.9999999.
    for (int j : ints) EXPECT_EQ(x[j], floor(x[j])) << "column " << j;
    EXPECT_NEAR(obj, lpx_get_mip_obj(lp), 1e-7 * (1 + fabs(obj)));
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n);
    for (int i = 1; i <= m; i++) {
        int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
        double r = 0.0;
        // lpx_get_mat_row fills ndx and val from position 1 and returns the number of elements,
        // hence the loop from 1 to len.
        for (int t = 1; t <= len; t++) r += val[t] * x[ndx[t]];
        EXPECT_NEAR(r, lpx_get_mip_row(lp, i), 1e-7 * (1 + fabs(r))) << "row " << i;
    }
}

// Runs the 8 cases under 3 branching and 3 backtracking rules, 72 searches in all. The rules may
// change the path through the tree but not the optimum, so one brute force result per case serves
// all nine runs.
TEST(Integer, EveryRuleFindsTheBruteForceOptimum) {
    for (const MipCase &c : cases) {
        double best = 0.0;
        bool feasible = brute_force(c, best);
        for (int branch = 0; branch <= 2; branch++) {
            for (int btrack = 0; btrack <= 2; btrack++) {
                SCOPED_TRACE(std::string(c.name) + ", branch " + std::to_string(branch) +
                             ", btrack " + std::to_string(btrack));
                // A fresh problem for each pair of rules keeps one search from starting with the
                // basis or the solution left by another.
                LPX *lp = make_mip(c);
                lpx_set_int_parm(lp, LPX_K_BRANCH, branch);
                lpx_set_int_parm(lp, LPX_K_BTRACK, btrack);
                ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
                ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
                EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
                if (feasible) {
                    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
                    EXPECT_NEAR(lpx_get_mip_obj(lp), best, 1e-7 * (1 + fabs(best)));
                    expect_consistent(lp, c.ints);
                } else {
                    // A search that proves there is no integer point still returns LPX_E_OK. The
                    // status is LPX_I_UNDEF, the same as after a limit, so only the return code
                    // tells the two apart.
                    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_UNDEF);
                }
                lpx_delete_prob(lp);
            }
        }
    }
}

// A knapsack large enough to need many nodes.
LPX *big_knapsack(int msg_lev = 0) {
    // strongly correlated weights and values
    LpDef d{LPX_MAX, {up(0)}, {}, {}, {{}}};
    double cap = 0.0;
    for (int j = 1; j <= 30; j++) {
        // Weights run from 20 to 60 and each value is its weight plus 10 to 12. For j = 1, 37 % 41
        // = 37 gives weight 57 and value 57 + 10 + 1 = 68. With such similar ratios the LP bound
        // says little about which items to take.
        double w = 20 + (j * 37) % 41;
        d.cols.push_back(BIN);
        d.c.push_back(w + 10 + j % 3);
        d.a[0].push_back(w);
        cap += w;
    }
    // The row gets its real bound only here, when the total weight is known. Weights are whole
    // numbers, so the added 0.5 admits no further integer point but keeps the row from being tight
    // at one.
    d.rows[0] = up(floor(cap / 2) + 0.5);
    // The span stays empty because this case never goes to brute_force, which would face 2^30
    // points.
    MipCase c{"big", d, {}, {}};
    for (int j = 1; j <= 30; j++) c.ints.push_back(j);
    LPX *lp = make_mip(c, msg_lev);
    lpx_simplex(lp);
    return lp;
}

// One problem object goes through all the calls. A search stopped by a limit has to leave the LP
// relaxation optimal, or the next call would return LPX_E_FAIL instead of its own code.
TEST(Integer, LimitsEndTheSearchWithTheirCodes) {
    LPX *lp = big_knapsack();
    int it0 = lpx_get_int_parm(lp, LPX_K_ITCNT);
    // With a budget of zero the search must stop before its first simplex iteration, so the
    // iteration counter may not move.
    lpx_set_int_parm(lp, LPX_K_ITLIM, 0);
    EXPECT_EQ(lpx_integer(lp), LPX_E_ITERLIM);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), it0);
    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_UNDEF);

    lpx_set_int_parm(lp, LPX_K_ITLIM, 30);
    EXPECT_EQ(lpx_integer(lp), LPX_E_ITERLIM);
    // The limit parameter is itself the remaining budget: iterations are taken off it, so 30 has
    // become 0, while the counter has gone up by at least 30.
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITLIM), 0);
    EXPECT_GE(lpx_get_int_parm(lp, LPX_K_ITCNT), it0 + 30);

    // A negative value switches the iteration limit off. The budget is 0 by now, and would
    // otherwise end the next search before the time limit could.
    lpx_set_int_parm(lp, LPX_K_ITLIM, -1);
    lpx_set_real_parm(lp, LPX_K_TMLIM, 0.0);
    EXPECT_EQ(lpx_integer(lp), LPX_E_TIMELIM);
    EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_TMLIM), 0.0);

    // the remaining budget carries over: without limits the search ends
    lpx_set_real_parm(lp, LPX_K_TMLIM, -1.0);
    EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
    lpx_delete_prob(lp);
}

TEST(Integer, MessagesFollowTheMessageLevel) {
    {
        ovxtest::PrintCapture cap;
        LPX *lp = big_knapsack(0);
        EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
        lpx_delete_prob(lp);
        EXPECT_EQ(cap.text(), "");
    }
    {
        ovxtest::PrintCapture cap;
        LPX *lp = big_knapsack(3);
        // Drops what building and solving the LP printed, so that the first captured line comes
        // from lpx_integer.
        cap.clear();
        EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
        lpx_delete_prob(lp);
        std::vector<std::string> lines = cap.lines();
        // Has to be an ASSERT, because front() and back() on an empty vector are undefined.
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.front(), "Integer optimization begins...");
        EXPECT_EQ(lines.back(), "INTEGER OPTIMAL SOLUTION FOUND");
        // Accepts a line such as "+   45: mip = not found yet; lp = 6.5e+02 (3, 1)". Either value
        // may be replaced by its text, and the padding may vary.
        std::regex progress(
            R"(\+ *[0-9]+: mip = +([-+.e0-9]+|not found yet); lp = +([-+.e0-9]+|tree is empty) \([0-9]+, [0-9]+\))");
        std::vector<std::string> shown;
        for (const std::string &l : lines)
            if (l[0] == '+') shown.push_back(l);
        // Two lines are needed for the checks below: one from before any integer solution is known
        // and one after the tree has run empty.
        ASSERT_GE(shown.size(), 2u);
        for (const std::string &l : shown) EXPECT_TRUE(std::regex_match(l, progress)) << l;
        EXPECT_NE(shown.front().find("not found yet"), std::string::npos);
        EXPECT_NE(shown.back().find("tree is empty (0, "), std::string::npos);
    }
    {
        ovxtest::PrintCapture cap;
        // The row 2 x1 + 2 x2 = 3 has LP solutions with x1 + x2 = 1.5 but no integer ones, so the
        // search starts normally and ends without a solution.
        LPX *lp = make_mip(cases[1], 3);
        lpx_simplex(lp);
        cap.clear();
        EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
        lpx_delete_prob(lp);
        EXPECT_EQ(cap.lines().back(), "PROBLEM HAS NO INTEGER FEASIBLE SOLUTION");
    }
    {
        // an integral objective is announced
        ovxtest::PrintCapture cap;
        LPX *lp = make_mip(cases[0], 2);
        // The coefficient is changed before lpx_simplex, because a change afterwards would take
        // away the optimal status that lpx_integer requires.
        lpx_set_col_coef(lp, 1, 11);
        lpx_simplex(lp);
        cap.clear();
        lpx_integer(lp);
        lpx_delete_prob(lp);
        EXPECT_EQ(cap.lines().at(1), "Objective function is integral");
    }
}

TEST(Integer, ObserverSeesTheEventsAndTheFinalCounts) {
    struct Seen {
        std::map<int, int> events;
        int final_nodes = -1, final_active = -1;
    } seen;
    LPX *lp = big_knapsack();
    // The callback captures nothing and reaches its results through the info pointer, so seen has
    // to outlive the call.
    int ret = lpx_integer_cb(lp, &seen, [](void *info, MIPTREE *tree) {
        auto *s = static_cast<Seen *>(info);
        s->events[tree->event]++;
        // This event marks the end of the search, and the tree's counters are copied here while
        // the tree is at hand.
        if (tree->event == MIP_V_NONE) {
            s->final_nodes = tree->nd_cnt;
            s->final_active = tree->an_cnt;
        }
        // lpx_integer's own rules have chosen by now
        if (tree->event == MIP_V_SELECT) {
            EXPECT_NE(tree->curr, nullptr);
        }
        // (the Driebeck-Tomlin rule, the default, here)
        if (tree->event == MIP_V_BRANCH) {
            // Zero would mean that no column was chosen. The ASSERT leaves the callback before the
            // next line uses j_br as an index.
            ASSERT_NE(tree->j_br, 0);
            EXPECT_TRUE(tree->col[tree->j_br]->infeas);
            EXPECT_TRUE(tree->heir == 1 || tree->heir == 2);
        }
    });
    EXPECT_EQ(ret, LPX_E_OK);
    // Indexing the map with an event that never came yields 0, so a missing event fails the
    // comparison and nothing worse.
    EXPECT_EQ(seen.events[MIP_V_NONE], 1);
    EXPECT_EQ(seen.final_active, 0);
    EXPECT_GT(seen.final_nodes, 10);
    // every node is entered once and ends once; each branching closes one
    EXPECT_EQ(seen.events[MIP_V_ENTER], seen.events[MIP_V_ENDNODE]);
    EXPECT_GT(seen.events[MIP_V_BETTER], 0);
    EXPECT_GT(seen.events[MIP_V_BRANCH], 0);
    lpx_delete_prob(lp);
}

TEST(Integer, FirstAndLastBranchTowardsTheNearerInteger) {
    struct Seen {
        int branch, count = 0;
    };
    for (int branch : {0, 1}) {
        LPX *lp = big_knapsack();
        lpx_set_int_parm(lp, LPX_K_BRANCH, branch);
        Seen seen{branch};
        lpx_integer_cb(lp, &seen, [](void *info, MIPTREE *tree) {
            if (tree->event != MIP_V_BRANCH) return;
            auto *s = static_cast<Seen *>(info);
            s->count++;
            // the first (last) fractional column
            int want = 0;
            // With fractional columns 3 and 7, rule 0 keeps the first hit, 3, while rule 1
            // overwrites it at each later hit and ends with 7.
            for (int j = 1; j <= tree->orig_n; j++)
                if (tree->col[j]->infeas && (want == 0 || s->branch == 1)) want = j;
            EXPECT_EQ(tree->j_br, want);
            // 2.5 goes up first, 2.3 down
            double x;
            ies_get_col_info(tree->tree, tree->col[tree->j_br]->col, nullptr, &x, nullptr);
            // heir 1 is the down branch and 2 the up branch. For 2.3 the distances are 0.7 up and
            // 0.3 down, which gives 1; for 2.5 they are equal, the strict comparison fails and the
            // result is 2.
            EXPECT_EQ(tree->heir, ceil(x) - x > x - floor(x) ? 1 : 2) << x;
        });
        // Without a single branching the checks in the callback would not have run, and the test
        // would pass for nothing.
        EXPECT_GT(seen.count, 0);
        lpx_delete_prob(lp);
    }
}

// Each edit spoils a solved copy of the knapsack in one way. Edits that touch bounds or the row
// coefficient solve the LP again; otherwise the missing optimal solution would be reported before
// the fault that is meant.
TEST(Integer, InvalidInputIsReportedAndFails) {
    struct Bad {
        std::function<void(LPX *)> edit;
        const char *msg;
    };
    const Bad bad[] = {
        {[](LPX *lp) { lpx_set_class(lp, LPX_LP); }, "lpx_integer: problem is not of MIP class"},
        {[](LPX *lp) { lpx_set_col_coef(lp, 1, 3); },
         "lpx_integer: optimal solution of LP relaxation required"},
        {[](LPX *lp) {
             lpx_set_row_coef(lp, 1, 1);
             lpx_simplex(lp);
         },
         "lpx_integer: row 1 has non-zero obj. coefficient"},
        {[](LPX *lp) {
             lpx_set_col_bnds(lp, 2, LPX_DB, 0.5, 3);
             lpx_simplex(lp);
         },
         "lpx_integer: integer column 2 has non-integer lower bound 0.5"},
        {[](LPX *lp) {
             lpx_set_col_bnds(lp, 2, LPX_UP, 0, 2.5);
             lpx_simplex(lp);
         },
         "lpx_integer: integer column 2 has non-integer upper bound 2.5"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.msg);
        LPX *lp = make_mip(cases[0]);
        lpx_simplex(lp);
        b.edit(lp);
        // Capturing starts after the edit, so the text is that of lpx_integer alone. The message
        // level is 0 here, and the error is printed all the same.
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_integer(lp), LPX_E_FAIL);
        EXPECT_EQ(cap.text(), std::string(b.msg) + "\n");
        lpx_delete_prob(lp);
    }
    // a bound within 1e-12 of an integer counts as that integer
    LPX *lp = make_mip(cases[0]);
    lpx_set_col_bnds(lp, 2, LPX_DB, 1e-13, 1);
    lpx_simplex(lp);
    EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
    lpx_delete_prob(lp);
}

TEST(IntegerDeath, FaultsOfTheDriver) {
    EXPECT_FAULT(lpx_intopt(nullptr), "lpx_intopt: not implemented yet");
    // What lpx_integer reports with a return code is a fault when mip_create_tree is called
    // directly. Here the LP has not been solved.
    EXPECT_FAULT(
        {
            LPX *lp = make_mip(cases[0]);
            mip_create_tree(lp, nullptr, nullptr);
        },
        "mip_create_tree: optimal solution of initial LP relaxation required");
    // This problem is unsolved as well as of the wrong class, so the expected text also fixes that
    // the class is checked first.
    EXPECT_FAULT(
        {
            LPX *lp = make_mip(cases[0]);
            lpx_set_class(lp, LPX_LP);
            mip_create_tree(lp, nullptr, nullptr);
        },
        "mip_create_tree: problem is not of MIP class");
    EXPECT_FAULT(
        {
            LPX *lp = make_mip(cases[0]);
            lpx_set_col_bnds(lp, 3, LPX_DB, 0, 1.5);
            lpx_simplex(lp);
            mip_create_tree(lp, nullptr, nullptr);
        },
        "mip_create_tree: j = 3; ub = 1.5; integer variable has non-integer upper bound");
}

TEST(Integer, ScaledProblemKeepsItsOptimum) {
    LPX *lp = make_mip(cases[3]);
    lpx_set_int_parm(lp, LPX_K_SCALE, 3);
    lpx_scale_prob(lp);
    lpx_simplex(lp);
    EXPECT_EQ(lpx_integer(lp), LPX_E_OK);
    // The relaxation of 5 x + 4 y has its optimum 21 at (3, 1.5); the best integer point is (4, 0)
    // with 20. The result must come back in unscaled terms to match.
    EXPECT_NEAR(lpx_get_mip_obj(lp), 20.0, 1e-9);
    expect_consistent(lp, cases[3].ints);
    lpx_delete_prob(lp);
}

TEST(IntegerMiplib, SmallProblemsReachTheirOptima) {
    std::vector<std::string> header;
    auto rows = ovxtest::read_manifest("miplib", header);
    // The problem set is optional data, so its absence skips the test instead of failing it.
    if (rows.empty()) GTEST_SKIP() << "MIPLIB set not found under " << ovxtest::data_dir();
    // enigma: its node LPs lead the bound-flipping ratio test to tiny pivots
    for (const char *name : {"p0033", "flugpl", "enigma"}) {
        for (const auto &r : rows) {
            if (r.get("name") != name) continue;
            SCOPED_TRACE(name);
            LPX *lp = lpx_read_mps(ovxtest::data_path("miplib/" + r.get("file")).c_str());
            ASSERT_NE(lp, nullptr);
            lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
            ASSERT_EQ(lpx_integer(lp), LPX_E_OK);
            EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
            double opt = std::stod(r.get("optimal_objective"));
            EXPECT_NEAR(lpx_get_mip_obj(lp), opt, 1e-6 * (1 + fabs(opt)));
            lpx_delete_prob(lp);
        }
    }
}

} // namespace

namespace {

// A hook that cuts at the root: on the first solution it adds x1 + x2 <= 1,
// on the second it removes that row again (it is tight, so non-basic) and
// adds x1 + x3 <= 1 instead.
struct CutHook {
    // Counts the root's LP solutions, while rows_seen keeps the number of rows at each, which
    // shows whether the driver carried out the changes asked for.
    int passes = 0;
    std::vector<int> rows_seen;
    static void hook(void *info, MIPTREE *tree) {
        auto *self = static_cast<CutHook *>(info);
        // Acts only after an LP has been solved and only at the root, the one node without a
        // parent. Below it the cut kept at the root is simply inherited.
        if (tree->event != MIP_V_AFTERLP || tree->curr->node->up != nullptr) return;
        IES *ies = tree->tree;
        int m = ies_get_num_rows(ies);
        self->rows_seen.push_back(m);
        // From the third solution on the hook asks for nothing, which lets the driver leave the
        // root and finish.
        if (++self->passes > 2) return;
        // The last row is the cut from the first pass, as new rows go to the end: m is 2 here and
        // row 1 is the original one.
        if (self->passes == 2) tree->del[m] = 1;
        int other = self->passes == 1 ? 2 : 3;
        IESITEM *cols[3] = {nullptr, tree->col[1]->col, tree->col[other]->col};
        double val[3] = {0, 1, 1};
        IESITEM *cut = ies_add_master_row(ies, nullptr, LPX_UP, 0, 1, 0, 2, cols, val);
        // The driver keeps a MIPROW beside each row of the tree, so the new master row gets one
        // too, tied to it in both directions: by r->row and by the item link.
        MIPROW *r = static_cast<MIPROW *>(dmp_get_atom(tree->row_pool));
        r->i = 0;
        r->row = cut;
        r->node = tree->curr;
        ies_set_item_link(ies, cut, r);
        // The write below goes to position m + 1, so there must be room for one more row.
        ASSERT_LT(m, tree->m_max);
        tree->row[m + 1] = r;
        // The hook only creates the master row and announces one new row after the first m;
        // putting it into the node problem is left to the driver.
        tree->nrs = 1;
    }
};

} // namespace

TEST(Driver, HookRowsAreAddedAndRemovedAtTheNode) {
    // max 3 x1 + 2 x2 + 2 x3, x1 + x2 + x3 <= 2.5, binary
    MipCase c{"cuts",
              {LPX_MAX, {up(2.5)}, {BIN, BIN, BIN}, {3, 2, 2}, {{1, 1, 1}}},
              {1, 2, 3},
              {{0, 1}, {0, 1}, {0, 1}}};
    LPX *lp = make_mip(c);
    ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
    CutHook cuts;
    MIPTREE *tree = mip_create_tree(lp, &cuts, CutHook::hook);
    tree->msg_lev = 0;
    // The LP first gives 3 + 2 * 1.5 = 6. With x1 + x2 <= 1 it gives 5 at (1, 0, 1), and with x1 +
    // x3 <= 1 in its place 5 again, at (1, 1, 0).
    EXPECT_EQ(mip_driver(tree), MIP_E_OK);
    // with x1 + x3 <= 1 kept at the root: 3 + 2 = 5 (x1, x2)
    EXPECT_EQ(tree->found, 1);
    EXPECT_DOUBLE_EQ(tree->best[0], 5.0);
    // One row at first, two with the first cut, and two again because the second pass removes one
    // row and adds one.
    EXPECT_EQ(cuts.rows_seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(tree->an_cnt, 0);
    mip_delete_tree(tree);
    lpx_delete_prob(lp);
}
