// The dual phase I (lpx_dual_feas) and lpx_simplex with LPX_K_DPHASE1: starts
// that are not dual feasible reach the primal method's verdicts through the
// dual simplex method, and the problem comes back unchanged.

#include "testutil.h"
#include "test_simplex_util.h"

#include <math.h>

#include <string>
#include <vector>

using spxtest::db;
using spxtest::FR;
using spxtest::fx;
using spxtest::lo;
using spxtest::LpDef;
using spxtest::make_lp;
using spxtest::NN;
using spxtest::up;

namespace {

struct Case {
    const char *name;
    LpDef lp;
    int status; // lpx_get_status
    double obj; // when optimal
    bool dual;  // the dual method alone reaches the verdict
    const char *verdict;
};

// Every start (the standard basis) has a column whose cost is of the wrong
// sign for its bound, so it is not dual feasible.
const Case cases[] = {
    {"lower bounds, equality row",
     {LPX_MIN,
      {fx(4), lo(1), up(6)},
      {NN, NN, lo(-1)},
      {-1, 2, 1},
      {{1, 1, 1}, {1, -1, 0}, {2, 1, -1}}},
     LPX_OPT,
     -8.0 / 3.0,
     true,
     "OPTIMAL SOLUTION FOUND"},
    {"free columns",
     {LPX_MIN, {lo(2), up(1)}, {FR, FR}, {1, 2}, {{1, 1}, {1, -1}}},
     LPX_OPT,
     2.5,
     true,
     "OPTIMAL SOLUTION FOUND"},
    {"free columns, maximization, upper bound",
     {LPX_MAX,
      {lo(2), up(1), db(-10, 10)},
      {FR, FR, up(3)},
      {-1, -2, 1},
      {{1, 1, 0}, {1, -1, 0}, {0, 1, 1}}},
     LPX_OPT,
     0.5,
     true,
     "OPTIMAL SOLUTION FOUND"},
    {"double-bounded columns only need a status",
     {LPX_MIN, {lo(1), fx(2)}, {db(0, 3), db(-1, 1), NN}, {-1, 1, 2}, {{1, 1, 1}, {1, 0, 1}}},
     LPX_OPT,
     -3.0,
     true,
     "OPTIMAL SOLUTION FOUND"},
    {"unbounded",
     {LPX_MIN, {up(1)}, {NN, NN}, {-1, 0}, {{1, -1}}},
     LPX_UNBND,
     0.0,
     false,
     "PROBLEM HAS UNBOUNDED SOLUTION"},
    {"infeasible, dual feasible basis exists",
     {LPX_MIN, {lo(5), up(3)}, {NN, NN}, {-1, -1}, {{1, 1}, {1, 1}}},
     LPX_NOFEAS,
     0.0,
     true,
     "PROBLEM HAS NO FEASIBLE SOLUTION"},
    {"infeasible, no dual feasible basis",
     {LPX_MIN, {lo(1), up(0)}, {NN, NN}, {-1, 0}, {{0, 1}, {0, 1}}},
     LPX_NOFEAS,
     0.0,
     false,
     "PROBLEM HAS NO FEASIBLE SOLUTION"},
};

struct Result {
    int ret, status;
    double obj;
    std::vector<std::string> lines;
};

Result solve(const LpDef &d, int dual, int dphase1) {
    LPX *lp = make_lp(d, 3);
    lpx_set_int_parm(lp, LPX_K_DUAL, dual);
    lpx_set_int_parm(lp, LPX_K_DPHASE1, dphase1);
    lpx_set_int_parm(lp, LPX_K_OUTFRQ, 1);
    Result r;
    {
        ovxtest::PrintCapture cap;
        r.ret = lpx_simplex(lp);
        r.lines = cap.lines();
    }
    r.status = lpx_get_status(lp);
    r.obj = lpx_get_obj_val(lp);
    lpx_delete_prob(lp);
    return r;
}

// The bounds of every row and column.
std::vector<ovxtest::Bounds> all_bounds(LPX *lp) {
    std::vector<ovxtest::Bounds> b;
    for (int i = 1; i <= lpx_get_num_rows(lp); i++) b.push_back(ovxtest::row_bnds(lp, i));
    for (int j = 1; j <= lpx_get_num_cols(lp); j++) b.push_back(ovxtest::col_bnds(lp, j));
    return b;
}

} // namespace

TEST(DualPhase1, SameVerdictsAsThePrimalMethod) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result primal = solve(c.lp, 0, 0);
        ASSERT_EQ(primal.ret, LPX_E_OK);
        ASSERT_EQ(primal.status, c.status);
        for (int dphase1 : {1, 2}) {
            SCOPED_TRACE("LPX_K_DPHASE1 = " + std::to_string(dphase1));
            Result r = solve(c.lp, 1, dphase1);
            EXPECT_EQ(r.ret, LPX_E_OK);
            EXPECT_EQ(r.status, c.status);
            if (c.status == LPX_OPT) {
                EXPECT_NEAR(r.obj, c.obj, 1e-9 * (1 + fabs(c.obj)));
                EXPECT_NEAR(primal.obj, c.obj, 1e-9 * (1 + fabs(c.obj)));
            }
            ASSERT_FALSE(r.lines.empty());
            EXPECT_EQ(r.lines.back(), c.verdict);
            if (dphase1 == 2) continue;
            // with the dual phase I forced, the progress lines show which
            // method reached the verdict
            bool primal_lines = false;
            for (const std::string &l : r.lines)
                if (!l.empty() && (l[0] == ' ' || l[0] == '*')) primal_lines = true;
            EXPECT_EQ(primal_lines, !c.dual);
        }
    }
}

TEST(DualPhase1, DriverCodesAndRestoredProblem) {
    // no dual feasible basis: 209, d_stat LPX_D_NOFEAS, bounds as they were
    LPX *lp = make_lp(cases[4].lp);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_BASINV);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    auto before = all_bounds(lp);
    double ll = lpx_get_real_parm(lp, LPX_K_OBJLL), ul = lpx_get_real_parm(lp, LPX_K_OBJUL);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_NOSOLN);
    EXPECT_EQ(lpx_get_dual_stat(lp), LPX_D_NOFEAS);
    EXPECT_EQ(all_bounds(lp), before);
    EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_OBJLL), ll);
    EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_OBJUL), ul);
    lpx_delete_prob(lp);

    // a dual feasible basis: 200 with it, and once more at once
    lp = make_lp(cases[0].lp);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    ASSERT_EQ(lpx_get_dual_stat(lp), LPX_D_INFEAS);
    before = all_bounds(lp);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_dual_stat(lp), LPX_D_FEAS);
    EXPECT_EQ(all_bounds(lp), before);
    int it = lpx_get_int_parm(lp, LPX_K_ITCNT);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), it);
    ASSERT_EQ(lpx_dual_opt(lp), LPX_E_OK);
    EXPECT_NEAR(lpx_get_obj_val(lp), cases[0].obj, 1e-12);
    lpx_delete_prob(lp);

    // limits: the run stops with the problem restored and valid statuses
    lp = make_lp(cases[0].lp);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    lpx_set_int_parm(lp, LPX_K_ITLIM, 0);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_ITERLIM);
    EXPECT_EQ(lpx_get_dual_stat(lp), LPX_D_INFEAS);
    EXPECT_EQ(all_bounds(lp), before);
    lpx_set_int_parm(lp, LPX_K_ITLIM, -1);
    lpx_set_real_parm(lp, LPX_K_TMLIM, 0.0);
    EXPECT_EQ(lpx_dual_feas(lp), LPX_E_TIMELIM);
    lpx_delete_prob(lp);

    // through lpx_simplex the limit gets its verdict
    lp = make_lp(cases[0].lp, 3);
    lpx_set_int_parm(lp, LPX_K_DUAL, 1);
    lpx_set_int_parm(lp, LPX_K_DPHASE1, 1);
    lpx_set_int_parm(lp, LPX_K_ITLIM, 0);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_ITERLIM);
        EXPECT_EQ(cap.lines().back(), "ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED");
    }
    lpx_delete_prob(lp);
}

TEST(DualPhase1, Parameter) {
    LPX *lp = lpx_create_prob();
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_DPHASE1), 0);
    lpx_set_int_parm(lp, LPX_K_DPHASE1, 2);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_DPHASE1), 2);
    lpx_reset_parms(lp);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_DPHASE1), 0);
    EXPECT_FAULT(lpx_set_int_parm(lp, LPX_K_DPHASE1, 3),
                 "lpx_set_int_parm: DPHASE1 = 3; invalid value");
    lpx_delete_prob(lp);
}
