// The LP presolver: small LPs that each call for one transformation, solved
// with and without presolving; the outcomes the presolver decides itself;
// the workspace's numbering; random LPs; a few Netlib problems.

#include "testutil.h"
#include "simplex/test_simplex_util.h"

#include "ovxkkt.h"
#include "ovxlpp.h"
#include "ovxmps.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using spxtest::Bnd;
using spxtest::LpDef;
using spxtest::make_lp;

namespace {

constexpr double INF = DBL_MAX;

// Status, value and dual value of every row and column (rows first).
struct Solution {
    // The vectors count from 0 while the library numbers rows and columns from 1, so row i is at
    // index i - 1 and column j at index m + j - 1. With 2 rows and 3 columns, column 3 is at index
    // 4.
    std::vector<int> tag;
    std::vector<double> val, dual;
};

// Takes a snapshot by value, so it stays usable after the problem is solved again or deleted. The
// tests rely on this to compare the state before and after a further call of lpx_simplex.
Solution solution_of(LPX *lp) {
    Solution s;
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    for (int k = 1; k <= m + n; k++) {
        int tag;
        double v, d;
        // k runs through rows and columns in one sequence: up to m it is a row number, beyond that
        // k - m is the column number.
        if (k <= m)
            lpx_get_row_info(lp, k, &tag, &v, &d);
        else
            lpx_get_col_info(lp, k - m, &tag, &v, &d);
        s.tag.push_back(tag);
        s.val.push_back(v);
        s.dual.push_back(d);
    }
    return s;
}

// The types of the transformations the presolver records on lp.
std::vector<int> transformations(LPX *lp) {
    // The presolver runs here in a workspace of its own, apart from the one lpx_simplex uses, so a
    // test can see which transformations apply before it solves lp.
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    // A return of 0 means the presolver found no proof of infeasibility. The check is non-fatal,
    // so the workspace is still deleted when it fails.
    EXPECT_EQ(lpp_presolve(lpp), 0);
    std::vector<int> types;
    // The types are copied out because the list belongs to the workspace, which is deleted on the
    // next line.
    for (LPPTQE *tqe = lpp->tqe_list; tqe != nullptr; tqe = tqe->next) types.push_back(tqe->type);
    lpp_delete_wksp(lpp);
    return types;
}

// Neither the position of x nor the number of times it occurs matters, so a test can ask for one
// transformation whatever else the presolver recorded with it.
bool has(const std::vector<int> &v, int x) {
    for (int y : v)
        if (y == x) return true;
    return false;
}

// The tolerance is absolute near zero and relative for large values, with b as the reference: at
// tol = 1e-9, b = 0 allows a difference of 1e-9 and b = 99 allows 1e-7. A NaN on either side makes
// the comparison false, so it counts as a mismatch.
bool near(double a, double b, double tol = 1e-9) {
    return fabs(a - b) <= tol * (1 + fabs(b));
}

// Checks a solution recovered by postsolve: exactly m basic variables, every
// non-basic status one its bound type allows, the optimality conditions, and
// a following direct solve that needs no iteration and finds the same values.
void check_recovered(LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    Solution s = solution_of(lp);
    int basic = 0;
    for (int k = 1; k <= m + n; k++) {
        // The bound type picks the non-basic statuses allowed below. A variable may rest only on a
        // bound it has, while LPX_BS is accepted for each type.
        int tag = s.tag[k - 1], type;
        if (k <= m)
            lpx_get_row_bnds(lp, k, &type, nullptr, nullptr);
        else
            lpx_get_col_bnds(lp, k - m, &type, nullptr, nullptr);
        basic += tag == LPX_BS;
        switch (type) {
        case LPX_FR:
            EXPECT_TRUE(tag == LPX_BS || tag == LPX_NF) << k;
            break;
        case LPX_LO:
            EXPECT_TRUE(tag == LPX_BS || tag == LPX_NL) << k;
            break;
        case LPX_UP:
            EXPECT_TRUE(tag == LPX_BS || tag == LPX_NU) << k;
            break;
        case LPX_DB:
            EXPECT_TRUE(tag == LPX_BS || tag == LPX_NL || tag == LPX_NU) << k;
            break;
        // What remains is a fixed variable, whose two bounds coincide, so it has the single
        // non-basic status LPX_NS instead of a lower or upper one.
        default:
            EXPECT_TRUE(tag == LPX_BS || tag == LPX_NS) << k;
        }
    }
    // A basis for m rows has m basic variables. Postsolve puts rows and columns back one step at a
    // time, so a step that assigns a wrong status shows up here as a count that is off.
    EXPECT_EQ(basic, m);
    KKT kkt;
    lpx_check_kkt(lp, 0, &kkt);
    EXPECT_LE(kkt.pe_re_max, 1e-9);
    EXPECT_LE(kkt.pb_re_max, 1e-7);
    EXPECT_LE(kkt.de_re_max, 1e-9);
    EXPECT_LE(kkt.db_re_max, 1e-7);
    // Both parameters are read before the second solve: the iteration count to compare with
    // afterwards, the presolve switch to put back at the end.
    int presol = lpx_get_int_parm(lp, LPX_K_PRESOL), it = lpx_get_int_parm(lp, LPX_K_ITCNT);
    // With the presolver left on, the next call would go through the reduced problem again and
    // would not test whether the recovered basis is good enough to start from.
    lpx_set_int_parm(lp, LPX_K_PRESOL, 0);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    // The counter carries on from one solve to the next, so it is compared with its earlier value
    // and not with 0. An equal count means that the recovered basis was already optimal.
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), it);
    Solution t = solution_of(lp);
    for (int k = 1; k <= m + n; k++) {
        // Statuses must agree exactly, since a solve without iterations has no reason to change
        // the basis. Values and duals may differ by rounding, because the direct solve computes
        // them from the basis while postsolve derived them step by step.
        EXPECT_EQ(t.tag[k - 1], s.tag[k - 1]) << k;
        EXPECT_TRUE(near(t.val[k - 1], s.val[k - 1])) << k << ": " << t.val[k - 1];
        EXPECT_TRUE(near(t.dual[k - 1], s.dual[k - 1])) << k << ": " << t.dual[k - 1];
    }
    lpx_set_int_parm(lp, LPX_K_PRESOL, presol);
}

struct Case {
    const char *name;
    int expect; // a transformation the presolver must record
    LpDef lp;
    // Entry i belongs to row i + 1. An empty vector leaves the row coefficients as make_lp set
    // them.
    std::vector<double> row_coef = {}; // objective coefficients of rows
    bool scale = false;
};

// Gives a new problem on each call, so a test can build the same case twice and solve the copies
// by different paths. The caller deletes the result.
LPX *build(const Case &c) {
    LPX *lp = make_lp(c.lp);
    for (size_t i = 0; i < c.row_coef.size(); i++) lpx_set_row_coef(lp, (int)i + 1, c.row_coef[i]);
    if (c.scale) {
        lpx_set_int_parm(lp, LPX_K_SCALE, 3);
        // Keeps the messages of the scaling out of the test output; the capture ends with this
        // block.
        ovxtest::PrintCapture quiet;
        lpx_scale_prob(lp);
    }
    return lp;
}

// Each LP has one optimum, so that both paths must find the same values.
const Case cases[] = {
    {"empty row",
     LPP_EMPTY_ROW,
     {LPX_MIN,
      {{LPX_FX, 0, 0}, {LPX_LO, 2, 0}, {LPX_UP, 0, 3}},
      {{LPX_DB, 0, 3}, {LPX_DB, 0, 3}},
      {1, 2},
      {{0, 0}, {1, 1}, {1, -1}}}},
    {"empty column, maximized",
     LPP_EMPTY_COL,
     {LPX_MAX,
      {{LPX_UP, 0, 4}, {LPX_UP, 0, 3}},
      {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}, {LPX_DB, -1, 2}},
      {1, 1, -3},
      {{1, 2, 0}, {2, 1, 0}}}},
    {"free row with an objective coefficient",
     LPP_FREE_ROW,
     {LPX_MIN,
      {{LPX_FR, 0, 0}, {LPX_LO, 1, 0}, {LPX_LO, 1, 0}},
      {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
      {1, 1},
      {{1, -1}, {1, 2}, {2, 1}}},
     {0.5, 0, 0}},
    {"fixed column",
     LPP_FIXED_COL,
     {LPX_MIN,
      {{LPX_LO, 4, 0}, {LPX_UP, 0, 6}},
      {{LPX_DB, 0, 5}, {LPX_DB, 0, 5}, {LPX_FX, 2, 2}},
      {1, 3, 1},
      {{1, 1, 1}, {1, 2, 1}}}},
    {"row singleton equality",
     LPP_ROW_SINGLETON_EQ,
     {LPX_MIN,
      {{LPX_FX, 2, 2}, {LPX_LO, 3, 0}, {LPX_LO, 1, 0}},
      {{LPX_DB, 0, 4}, {LPX_DB, 0, 4}, {LPX_DB, 0, 4}},
      {1, 2, 3},
      {{2, 0, 0}, {1, 1, 1}, {0, 1, 2}}}},
    {"row singleton inequality, active",
     LPP_ROW_SINGLETON_INEQ,
     {LPX_MAX,
      {{LPX_UP, 0, 1.5}, {LPX_UP, 0, 4}, {LPX_LO, -1, 0}},
      {{LPX_DB, 0, 3}, {LPX_DB, 0, 3}},
      {2, 1},
      {{1, 0}, {1, 1}, {-1, 1}}}},
    {"row singleton inequality, snapped by the column's own bound",
     LPP_ROW_SINGLETON_INEQ,
     {LPX_MIN,
      {{LPX_UP, 0, 1e-8}, {LPX_LO, 2, 0}, {LPX_LO, 1, 0}},
      {{LPX_LO, 0, 0}, {LPX_DB, 0, 5}, {LPX_DB, 0, 5}},
      {1, 1, 2},
      {{1, 0, 0}, {1, 1, 1}, {1, 1, 3}}}},
    {"column singleton in an equality row",
     LPP_COL_SINGLETON_EQ,
     {LPX_MIN,
      {{LPX_FX, 3, 3}, {LPX_LO, 1, 0}, {LPX_UP, 0, 2}},
      {{LPX_DB, 0, 5}, {LPX_DB, 0, 5}, {LPX_DB, 0, 1.5}},
      {1, 2, -1},
      {{1, 1, 1}, {1, -1, 0}, {1, 1, 0}}}},
    {"implied free column, scaled",
     LPP_IMPLIED_FREE,
     {LPX_MIN,
      {{LPX_DB, 1, 2}, {LPX_LO, 0.2, 0}, {LPX_UP, 0, 0.9}},
      {{LPX_DB, 0, 0.5}, {LPX_DB, 0, 0.5}, {LPX_DB, 0, 10}},
      {-1, 2, 1},
      {{1, 1, 1}, {1, 1, 0}, {1, 2, 0}}},
     {},
     true},
    {"forcing row",
     LPP_FORCING_ROW,
     {LPX_MIN,
      {{LPX_LO, 2, 0}, {LPX_UP, 0, 3}, {LPX_LO, 1.5, 0}},
      {{LPX_DB, 0, 1}, {LPX_DB, 0, 1}, {LPX_DB, 0, 5}, {LPX_DB, 0, 5}},
      {1, -1, 1, 2},
      {{1, 1, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}}}},
    {"forcing row whose column turns basic",
     LPP_FORCING_ROW,
     {LPX_MIN,
      {{LPX_UP, 0, 0}, {LPX_LO, 1, 0}},
      {{LPX_DB, 0, 3}, {LPX_DB, 0, 3}, {LPX_DB, 0, 3}},
      {-1, 1, 1},
      {{1, 1, 0}, {0, 1, 1}}}},
    {"redundant upper bound",
     LPP_FREE_ROW,
     {LPX_MAX,
      {{LPX_UP, 0, 5}, {LPX_UP, 0, 1.5}},
      {{LPX_DB, 0, 1}, {LPX_DB, 0, 1}},
      {1, 2},
      {{1, 1}, {1, 1}}},
     {1, 0}},
};

} // namespace

TEST(Presolve, TransformationsRecoverTheDirectSolution) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The direct solve comes first and is the reference. It must be optimal, or there would be
        // nothing to compare the presolved copy with.
        LPX *direct = build(c);
        ASSERT_EQ(lpx_simplex(direct), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(direct), LPX_OPT);
        LPX *lp = build(c);
        // Without this check a case could pass although its transformation was not applied,
        // because another one or the simplex method had dealt with the LP.
        EXPECT_TRUE(has(transformations(lp), c.expect));
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        {
            ovxtest::PrintCapture quiet; // the reduced problem's scaling
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        }
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        EXPECT_TRUE(near(lpx_get_obj_val(lp), lpx_get_obj_val(direct)));
        Solution a = solution_of(lp), b = solution_of(direct);
        for (size_t k = 0; k < a.val.size(); k++) {
            // The limit is 1e-7 here, looser than the default of near, since the two paths reach
            // the optimum through different computations.
            EXPECT_TRUE(near(a.val[k], b.val[k], 1e-7)) << k + 1 << ": " << a.val[k];
            EXPECT_TRUE(near(a.dual[k], b.dual[k], 1e-7)) << k + 1 << ": " << a.dual[k];
        }
        // This has to follow the comparison above: it solves lp again directly, and afterwards the
        // values would no longer be the ones postsolve recovered.
        check_recovered(lp);
        lpx_delete_prob(lp);
        lpx_delete_prob(direct);
    }
}

TEST(Presolve, SolvedByThePresolverAlone) {
    // every row is a singleton equality
    LPX *lp = make_lp({LPX_MAX,
                       {{LPX_FX, 4, 4}, {LPX_FX, 3, 3}},
                       {{LPX_DB, 0, 5}, {LPX_LO, 0, 0}, {LPX_UP, 0, 2}},
                       {1, 1, 1},
                       {{2, 0, 0}, {0, 3, 0}}},
                      3);
    // The constant must reach the reported objective too. Row 1 gives 2 * x1 = 4, so x1 = 2; row 2
    // gives 3 * x2 = 3, so x2 = 1; x3 occurs in no row and goes to its upper bound 2 because the
    // LP is maximized. The sum is 2 + 1 + 2 + 0.5 = 5.5.
    lpx_set_obj_c0(lp, 0.5);
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    ovxtest::PrintCapture out;
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
    // The list is compared as a whole, so a line about a presolved LP or from the simplex method
    // would fail the test: nothing is left over for it to solve.
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
                               "lpx_simplex: original LP has 2 rows, 3 columns, 2 non-zeros",
                               "Objective value = 5.5", "OPTIMAL SOLUTION FOUND BY LP PRESOLVER"}));
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 0);
    EXPECT_DOUBLE_EQ(lpx_get_obj_val(lp), 5.5);
    Solution s = solution_of(lp);
    // Both rows are fixed and non-basic, so the columns they determined become basic. That makes
    // two basic variables for two rows, and x3 stays non-basic at its upper bound.
    EXPECT_EQ(s.tag, (std::vector<int>{LPX_NS, LPX_NS, LPX_BS, LPX_BS, LPX_NU}));
    EXPECT_EQ(s.val, (std::vector<double>{4, 3, 2, 1, 2}));
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    check_recovered(lp);
    lpx_delete_prob(lp);
}

TEST(Presolve, NoFeasibleSolutionLeavesTheProblemAlone) {
    struct Outcome {
        const char *name;
        LpDef lp;
        int ret;
        const char *verdict; // the presolver's own, or null when the simplex method decides
    };
    // The first two are decided by the presolver: an empty row has the value 0 and cannot reach 1,
    // and a column with cost 1 and no lower bound can fall without limit. In the third, x + y >=
    // 1.5 and x + y <= 1 are each possible alone, as x + y ranges over 0 to 4, so the conflict is
    // left to the simplex method. In the fourth, x = y = t satisfies both rows for each t >= 0 and
    // the objective is -2t.
    const Outcome outcomes[] = {
        {"empty row with lb = 1",
         {LPX_MIN, {{LPX_LO, 1, 0}, {LPX_LO, 1, 0}}, {{LPX_LO, 0, 0}}, {1}, {{0}, {1}}},
         LPX_E_NOPRIMAL,
         "PROBLEM HAS NO PRIMAL FEASIBLE SOLUTION"},
        {"empty column with cost 1 and no lower bound",
         {LPX_MIN, {{LPX_LO, 1, 0}}, {{LPX_LO, 0, 0}, {LPX_UP, 0, 3}}, {1, 1}, {{1, 0}}},
         LPX_E_NODUAL,
         "PROBLEM HAS NO DUAL FEASIBLE SOLUTION"},
        {"infeasible reduced problem",
         {LPX_MIN,
          {{LPX_LO, 1.5, 0}, {LPX_UP, 0, 1}},
          {{LPX_DB, 0, 2}, {LPX_DB, 0, 2}},
          {1, 1},
          {{1, 1}, {1, 1}}},
         LPX_E_NOPRIMAL,
         nullptr},
        {"unbounded reduced problem",
         {LPX_MIN,
          {{LPX_UP, 0, 1}, {LPX_UP, 0, 1}},
          {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
          {-1, -1},
          {{1, -1}, {-1, 1}}},
         LPX_E_NODUAL,
         nullptr},
    };
    for (const Outcome &o : outcomes) {
        SCOPED_TRACE(o.name);
        LPX *lp = make_lp(o.lp);
        lpx_set_int_parm(lp, LPX_K_ITLIM, 1); // a solution to keep: where the limit left it
        lpx_simplex(lp);
        // The limit is lifted again so that the presolved solve below ends with its own verdict
        // and not at the iteration limit.
        lpx_set_int_parm(lp, LPX_K_ITLIM, -1);
        Solution before = solution_of(lp);
        // The statuses are recorded besides the values, since a failed presolve must not change
        // the state of the basis either.
        int stat[] = {lpx_get_status(lp), lp->b_stat, lpx_get_prim_stat(lp), lpx_get_dual_stat(lp)};
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 3);
        ovxtest::PrintCapture out;
        EXPECT_EQ(lpx_simplex(lp), o.ret);
        std::vector<std::string> lines = out.lines();
        if (o.verdict != nullptr) {
            // Only the last line is compared; the size messages come before it.
            EXPECT_EQ(lines.back(), o.verdict);
        } else {
            // The simplex method ended without an optimum for the reduced problem, so there is no
            // solution to carry back. Infeasible and unbounded problems give the same line here
            // and differ in the return code.
            EXPECT_EQ(lines.back(),
                      "lpx_simplex: cannot recover undefined or non-optimal solution");
        }
        Solution after = solution_of(lp);
        // The comparisons are exact, without a tolerance: the old solution must be left untouched,
        // not computed anew.
        EXPECT_EQ(after.tag, before.tag);
        EXPECT_EQ(after.val, before.val);
        EXPECT_EQ(after.dual, before.dual);
        int stat2[] = {lpx_get_status(lp), lp->b_stat, lpx_get_prim_stat(lp),
                       lpx_get_dual_stat(lp)};
        EXPECT_TRUE(std::equal(stat, stat + 4, stat2));
        lpx_delete_prob(lp);
    }
}

TEST(Presolve, MessagesAndStartFailures) {
    // the sizes before and after, and the reduced problem's own lines
    LPX *lp = make_lp({LPX_MIN,
                       {{LPX_FX, 0, 0}, {LPX_LO, 1, 0}, {LPX_LO, 1, 0}},
                       {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
                       {1, 1},
                       {{0, 0}, {1, 2}, {2, 1}}},
                      3);
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    // Starting from 10 tells adding from overwriting. If the count of the reduced problem replaced
    // the old one, this small LP would leave a value below 10.
    lpx_set_int_parm(lp, LPX_K_ITCNT, 10);
    {
        ovxtest::PrintCapture out;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
        std::vector<std::string> lines = out.lines();
        // Fatal, because the next checks index into the vector.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "lpx_simplex: original LP has 3 rows, 2 columns, 4 non-zeros");
        // The empty row 1 is gone, and with it no coefficient, so the number of non-zeros stays at
        // 4.
        EXPECT_EQ(lines[1], "lpx_simplex: presolved LP has 2 rows, 2 columns, 4 non-zeros");
        EXPECT_EQ(lines.back(), "OPTIMAL SOLUTION FOUND");
    }
    // the iterations spent on the reduced problem count for the given one
    EXPECT_GT(lpx_get_int_parm(lp, LPX_K_ITCNT), 10);
    lpx_delete_prob(lp);

    struct Failure {
        const char *name;
        LpDef lp;
        std::vector<std::string> lines;
    };
    // The size line is expected in both cases, so it is printed before the problem is rejected.
    // Variables are numbered with the rows first: with one row, column 2 is variable 3. Its bounds
    // are both 1, which calls for the type LPX_FX and not LPX_DB.
    const Failure failures[] = {
        {"no rows",
         {LPX_MIN, {}, {{LPX_LO, 0, 0}}, {1}, {}},
         {"lpx_simplex: original LP has 0 rows, 1 column, 0 non-zeros",
          "lpx_simplex: problem has no rows/columns"}},
        {"double bound without room",
         {LPX_MIN, {{LPX_UP, 0, 1}}, {{LPX_LO, 0, 0}, {LPX_DB, 1, 1}}, {1, 1}, {{1, 1}}},
         {"lpx_simplex: original LP has 1 row, 2 columns, 2 non-zeros",
          "lpx_simplex: double-bounded variable 3 has invalid bounds"}},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        LPX *lp = make_lp(f.lp, 3);
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        ovxtest::PrintCapture out;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_FAIL);
        EXPECT_EQ(out.lines(), f.lines);
        lpx_delete_prob(lp);
    }
}

TEST(Presolve, EqualityRowNearTheDropTolerance) {
    // x + y = 1 with the least activity 1 - 2.001e-7: past the bound-drop
    // tolerance (1.001e-7 * 2) but short of forcing (1e-7 * 2); the row
    // keeps both bounds
    const double lo = 0.5 - 2.001e-7;
    LPX *lp = make_lp({LPX_MIN,
                       {{LPX_FX, 1, 1}, {LPX_UP, 0, 4}},
                       {{LPX_DB, lo, 5}, {LPX_DB, 0.5, 5}},
                       {2, 1},
                       {{1, 1}, {1, -1}}});
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    EXPECT_EQ(lpp_presolve(lpp), 0);
    lpp_delete_wksp(lpp);
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    // With y = 1 - x the objective 2x + y is 1 + x, least at x = lo. The tolerance of 1e-12 is far
    // below 2.001e-7, so a solution with both columns forced to their lower bounds would be
    // noticed: its value 2 * lo + 0.5 is lower by 2.001e-7.
    EXPECT_NEAR(lpx_get_obj_val(lp), 1 + lo, 1e-12);
    check_recovered(lp);
    lpx_delete_prob(lp);
}

TEST(Presolve, SingletonBoundsThatCrossWithinTheTolerance) {
    // 0 <= x <= 1 and the singleton row x >= 1 + 5e-6: infeasible by less
    // than the tolerance; x is fixed at 1 instead of reaching the reduced
    // problem with crossed bounds
    LPX *lp = make_lp({LPX_MIN,
                       {{LPX_LO, 1 + 5e-6, 0}, {LPX_LO, 1, 0}, {LPX_UP, 0, 4}},
                       {{LPX_DB, 0, 1}, {LPX_DB, 0, 3}, {LPX_DB, 0, 3}},
                       {1, 1, 2},
                       {{1, 0, 0}, {1, 1, 1}, {1, 2, 1}}});
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    double x;
    lpx_get_col_info(lp, 1, nullptr, &x, nullptr);
    // Exact on purpose: x must be the column's own bound 1, not 1 + 5e-6 from the row or a value
    // between them. With the other columns at 0 the objective is then 1 as well.
    EXPECT_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(lpx_get_obj_val(lp), 1.0);
    lpx_delete_prob(lp);
}

TEST(Presolve, ImpliedBoundOnItsThreshold) {
    // x alone in x + y >= lb: the implied lower bound of x is lb, and x's own
    // bound 0 matters (no implied free column) only when lb is below the
    // threshold -1e-7; the kept row sums leave that tie to the row's own sum
    for (double lb : {-1e-7, -1.5e-7}) {
        SCOPED_TRACE(lb);
        LPX *lp = make_lp({LPX_MIN,
                           {{LPX_DB, lb, 5}, {LPX_LO, -2, 0}},
                           {{LPX_DB, 0, 10}, {LPX_DB, -3, 0}, {LPX_DB, 0, 4}},
                           {1, 0, 1},
                           {{1, 1, 0}, {0, 1, 1}}});
        // The lower side alone decides. Above, y >= -3 and x + y <= 5 give x <= 8, inside the
        // column's own bound 10. Below, y <= 0 gives x >= lb, which is accepted at -1e-7 and
        // refused at -1.5e-7. Comparing doubles with == is sound because both sides come from the
        // same literal.
        EXPECT_EQ(has(transformations(lp), LPP_IMPLIED_FREE), lb == -1e-7);
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
        check_recovered(lp);
        lpx_delete_prob(lp);
    }
}

TEST(Presolve, ReducedProblemNumbersNewestFirst) {
    // rows 1, 3 and 4 are empty; rows 2 and 5 survive as rows 2 and 1
    LPX *lp =
        make_lp({LPX_MAX,
                 {{LPX_FX, 0, 0}, {LPX_UP, 0, 4}, {LPX_FR, 0, 0}, {LPX_UP, 0, 1}, {LPX_DB, -1, 3}},
                 {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
                 {2, 3},
                 {{0, 0}, {1, 2}, {0, 0}, {0, 0}, {3, -1}}});
    lpx_set_obj_c0(lp, 7);
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    EXPECT_EQ(lpp->c0, -7.0); // the workspace minimizes
    // The head of the column list is the column loaded last, column 2, and its coefficient 3 has
    // changed sign like the constant.
    EXPECT_EQ(lpp->col_ptr->c, -3.0);
    EXPECT_EQ(lpp_presolve(lpp), 0);
    LPX *prob = lpp_build_prob(lpp);
    EXPECT_EQ(lpp->m, 2);
    EXPECT_EQ(lpp->n, 2);
    EXPECT_EQ(lpp->nnz, 4);
    // row_ref and col_ref lead from a number in the reduced problem to the number in the original
    // one. The lists are walked from the newest entry, so the order is reversed.
    EXPECT_EQ(lpp->row_ref[1], 5);
    EXPECT_EQ(lpp->row_ref[2], 2);
    EXPECT_EQ(lpp->col_ref[1], 2);
    EXPECT_EQ(lpp->col_ref[2], 1);
    // The built problem has the direction and signs of the original again, although the workspace
    // holds them negated. Its column 1 is the original column 2, hence the coefficient 3.
    EXPECT_EQ(lpx_get_obj_dir(prob), LPX_MAX);
    EXPECT_EQ(lpx_get_obj_c0(prob), 7.0);
    EXPECT_EQ(lpx_get_col_coef(prob, 1), 3.0);
    // The arrays have three places for two elements because the library fills them from index 1.
    int type, ndx[3];
    double lb, ub, val[3];
    lpx_get_row_bnds(prob, 1, &type, &lb, &ub);
    EXPECT_EQ(type, LPX_DB);
    EXPECT_EQ(lb, -1.0);
    EXPECT_EQ(ub, 3.0);
    ASSERT_EQ(lpx_get_mat_row(prob, 1, ndx, val), 2);
    // The order of the elements within a row is not assumed. The original row 5 is 3 * x1 - x2, so
    // -1 now belongs to column 1 and 3 to column 2.
    for (int t = 1; t <= 2; t++) EXPECT_EQ(val[t], ndx[t] == 1 ? -1.0 : 3.0);
    lpx_delete_prob(prob);
    lpp_delete_wksp(lpp);
    lpx_delete_prob(lp);
}

TEST(PresolveDeathTest, NothingLeftToBuild) {
    LPX *lp = make_lp({LPX_MIN, {{LPX_FX, 2, 2}}, {{LPX_LO, 0, 0}}, {1}, {{1}}});
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    // The single row fixes x at 2, which uses up both the row and the column. A return of 0
    // therefore does not mean that a problem is left: a caller has to look at the size before it
    // calls lpp_build_prob.
    EXPECT_EQ(lpp_presolve(lpp), 0);
    EXPECT_INSIST(lpp_build_prob(lpp), "lpp->m > 0");
    lpp_delete_wksp(lpp);
    lpx_delete_prob(lp);
}

TEST(Presolve, RandomLpsAgreeWithTheDirectPath) {
    // The fixed seed makes each run draw the same numbers, so a trial number in a failure message
    // is enough to find the LP again.
    std::mt19937 rng(14);
    int optimal = 0, infeasible = 0, unbounded = 0;
    for (int trial = 0; trial < 1500; trial++) {
        // sparse: many singletons
        LpDef d = spxtest::random_shaped_lp(rng, {8, false, true});
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<double> row_coef(d.rows.size());
        // About one row in four gets a coefficient. A draw of 0 to 8 is halved and rounded, with
        // halves going away from zero, so the result is a whole number from 0 to 4: a draw of 5
        // gives 2.5 and then 3.
        for (double &c : row_coef) c = rng() % 4 == 0 ? std::round(std::ldexp(rng() % 9, -1)) : 0;
        // No particular transformation is expected, so the second field is 0 and is not looked at.
        // Trials 0, 3, 6 and so on are scaled, to cover postsolve on scaled problems.
        Case c{"random", 0, d, row_coef, trial % 3 == 0};
        LPX *direct = build(c);
        // The direct path returns LPX_E_OK for infeasible and unbounded problems too and tells
        // them apart by the status. With the presolver on, the return code carries that answer.
        ASSERT_EQ(lpx_simplex(direct), LPX_E_OK);
        int status = lpx_get_status(direct);
        LPX *lp = build(c);
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        int ret;
        {
            ovxtest::PrintCapture quiet; // the reduced problem's scaling
            ret = lpx_simplex(lp);
        }
        switch (status) {
        case LPX_OPT:
            optimal++;
            ASSERT_EQ(ret, LPX_E_OK);
            ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
            // Only the objective is compared with the direct solve, as a random LP may have
            // several optimal points. check_recovered then tests the recovered point by itself.
            EXPECT_TRUE(near(lpx_get_obj_val(lp), lpx_get_obj_val(direct)));
            check_recovered(lp);
            break;
        case LPX_NOFEAS:
            infeasible++;
            // An LP can lack both a primal and a dual feasible solution, and the presolver may
            // come upon the dual conflict first, so either code is right.
            EXPECT_TRUE(ret == LPX_E_NOPRIMAL || ret == LPX_E_NODUAL) << ret;
            break;
        case LPX_UNBND:
            unbounded++;
            // An unbounded LP has primal feasible points, so LPX_E_NOPRIMAL would be wrong here.
            EXPECT_EQ(ret, LPX_E_NODUAL);
            break;
        default:
            ADD_FAILURE() << "status " << status;
        }
        lpx_delete_prob(lp);
        lpx_delete_prob(direct);
        // Stops at the first bad trial, after both problems are deleted, so that one defect does
        // not fill the log with hundreds of failures.
        if (HasFatalFailure() || HasFailure()) break;
    }
    // Guards against a change in the generator that would leave one of the three outcomes hardly
    // tested.
    EXPECT_GT(optimal, 250);
    EXPECT_GT(infeasible, 50);
    EXPECT_GT(unbounded, 20);
}

TEST(Presolve, SmallNetlibProblems) {
    std::vector<std::string> header;
    std::vector<ovxtest::ManifestRow> rows = ovxtest::read_manifest("netlib", header);
    if (rows.empty()) GTEST_SKIP() << "netlib test set not found";
    const std::vector<std::string> names = {"AFIRO", "SC50B",   "ADLITTLE", "BLEND",  "SC105",
                                            "KB2",   "BOEING2", "RECIPE",   "SCAGR7", "STOCFOR1"};
    int solved = 0;
    for (auto &row : rows) {
        std::string name = row.get("name");
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        // A listed problem whose file is absent is passed over, so the test also runs on a partial
        // set. The count at the end demands at least one solved problem.
        if (path.empty()) continue;
        SCOPED_TRACE(name);
        // Declared outside the block because the problem must outlive the capture that silences
        // reading and scaling.
        LPX *lp;
        {
            ovxtest::PrintCapture quiet;
            lp = lpx_read_mps(path.c_str());
            ASSERT_NE(lp, nullptr);
            lpx_scale_prob(lp);
        }
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 1);
        lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        double ref = atof(row.get("reference_objective").c_str());
        // The allowed error is relative for large objectives and absolute near zero, as in near.
        EXPECT_LE(fabs(lpx_get_obj_val(lp) - ref), 1e-6 * (1 + fabs(ref)));
        check_recovered(lp);
        lpx_delete_prob(lp);
        solved++;
    }
    EXPECT_GT(solved, 0);
}

// lpp_simplex: LPP_START_ADV is the path of lpx_simplex; LPP_START_AUTO
// starts the reduced problem from the standard basis where the dual method
// would start from it.
TEST(Presolve, StartOfTheReducedProblem) {
    // min x + y, x + 2y >= 1, 2x + y >= 1: the standard basis is dual feasible
    const LpDef def{LPX_MIN,
                    {{LPX_FX, 0, 0}, {LPX_LO, 1, 0}, {LPX_LO, 1, 0}},
                    {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
                    {1, 1},
                    {{0, 0}, {1, 2}, {2, 1}}};
    // min x - y, the same rows and y <= 3: one dual infeasibility against two
    // primal ones, which a dual phase I judged cheaper takes on
    const LpDef phase1{LPX_MIN,
                       {{LPX_FX, 0, 0}, {LPX_LO, 1, 0}, {LPX_LO, 1, 0}, {LPX_UP, 0, 3}},
                       {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}},
                       {1, -1},
                       {{0, 0}, {1, 2}, {2, 1}, {0, 1}}};
    // Hides the Case and cases of the enclosing namespace within this test. The lp pointers refer
    // to the two definitions above, which live until the test ends.
    struct Case {
        const LpDef *lp;
        int start, dual, dphase1;
        bool triangular; // the reduced problem starts from lpx_adv_basis
        double obj;
    };
    // The advanced basis is passed over only when LPP_START_AUTO, the dual method and a suitable
    // standard basis come together; changing one of these settings brings it back, as the rows
    // show. The optimum of def is at x = y = 1/3, so 2/3. In phase1 it is at x = 0, y = 3, so -3.
    const Case cases[] = {
        {&def, LPP_START_ADV, 1, 0, true, 2.0 / 3.0},
        {&def, LPP_START_AUTO, 1, 0, false, 2.0 / 3.0},
        {&def, LPP_START_AUTO, 0, 0, true, 2.0 / 3.0},
        {&phase1, LPP_START_AUTO, 1, 0, true, -3.0},
        {&phase1, LPP_START_AUTO, 1, 2, false, -3.0},
        {&phase1, LPP_START_ADV, 1, 2, true, -3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        LPX *lp = make_lp(*c.lp, 3);
        lpx_set_int_parm(lp, LPX_K_DUAL, c.dual);
        lpx_set_int_parm(lp, LPX_K_DPHASE1, c.dphase1);
        ovxtest::PrintCapture out;
        // lpp_simplex is called directly, so the presolve switch of the problem need not be set.
        EXPECT_EQ(lpp_simplex(lp, c.start), LPX_E_OK);
        std::vector<std::string> lines = out.lines();
        // The starting basis is not reported in the result, so it is recognized by the message of
        // lpx_adv_basis. This depends on the message level 3 given to make_lp. rfind with position
        // 0 tests for a prefix, so the sizes printed after it do not matter.
        bool adv = std::any_of(lines.begin(), lines.end(), [](const std::string &l) {
            return l.rfind("lpx_adv_basis: size of triangular part", 0) == 0;
        });
        EXPECT_EQ(adv, c.triangular);
        EXPECT_EQ(lines.back(), "OPTIMAL SOLUTION FOUND");
        EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
        EXPECT_NEAR(lpx_get_obj_val(lp), c.obj, 1e-12);
        lpx_delete_prob(lp);
    }
    LPX *lp = make_lp(def, 0);
    // 2 is neither of the two start values and must be refused with a fault, not treated as one of
    // them.
    EXPECT_FAULT(lpp_simplex(lp, 2), "lpp_simplex: start = 2; invalid parameter");
    lpx_delete_prob(lp);
}
