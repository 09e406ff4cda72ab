// The simplex drivers on small hand-made LPs: return codes, statuses,
// objective values, verdicts, limits and progress output.

#include "testutil.h"
#include "test_simplex_util.h"

#include <float.h>
#include <math.h>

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

struct Case {
    const char *name;
    LpDef lp;
    int dual;   // LPX_K_DUAL
    int ret;    // lpx_simplex
    int status; // lpx_get_status
    double obj; // objective when primal feasible
    // Rows are numbered before columns, so the 3 expected for the unbounded case is its second
    // column: 1 row + column 2. The other cases expect 0.
    int some;   // lpx_get_ray_info
    const char *verdict;
};

// Other tests pick entries by index: 0, 1 and 6 directly, and 2, 6, 7 and 8 in PhaseOneMethods.
// New cases belong at the end, since inserting one earlier would silently change what those tests
// run.
const Case cases[] = {
    {"optimal max",
     {LPX_MAX,
      {up(100), up(600), up(300)},
      {NN, NN, NN},
      {10, 6, 4},
      {{1, 1, 1}, {10, 4, 5}, {2, 2, 6}}},
     0,
     LPX_E_OK,
     LPX_OPT,
     2200.0 / 3.0,
     0,
     "OPTIMAL SOLUTION FOUND"},
    // free, fixed and double-bounded columns, a ranged row, constant term
    {"all bound types",
     {LPX_MAX, {db(-2, 4), up(2)}, {FR, db(0, 3), fx(1)}, {1, 2, -1}, {{1, 1, 0}, {1, 0, -1}}, 5},
     0,
     LPX_E_OK,
     LPX_OPT,
     11.0,
     0,
     "OPTIMAL SOLUTION FOUND"},
    {"infeasible",
     {LPX_MIN, {lo(5)}, {db(0, 1), db(0, 1)}, {1, 1}, {{1, 1}}},
     0,
     LPX_E_OK,
     LPX_NOFEAS,
     0,
     0,
     "PROBLEM HAS NO FEASIBLE SOLUTION"},
    {"unbounded",
     {LPX_MIN, {up(1)}, {NN, NN}, {-1, 0}, {{1, -1}}},
     0,
     LPX_E_OK,
     LPX_UNBND,
     -1.0,
     3,
     "PROBLEM HAS UNBOUNDED SOLUTION"},
    // the first step from the origin is degenerate
    {"degenerate",
     {LPX_MAX, {up(0), up(2), up(4)}, {NN, NN}, {2, 1}, {{1, -1}, {1, 0}, {1, 1}}},
     0,
     LPX_E_OK,
     LPX_OPT,
     6.0,
     0,
     "OPTIMAL SOLUTION FOUND"},
    {"optimal at the start",
     {LPX_MIN, {lo(-1)}, {NN, NN}, {1, 1}, {{1, 1}}},
     0,
     LPX_E_OK,
     LPX_OPT,
     0.0,
     0,
     "OPTIMAL SOLUTION FOUND"},
    {"dual simplex",
     {LPX_MIN, {lo(2), lo(3)}, {NN, NN}, {1, 2}, {{1, 1}, {1, 3}}},
     1,
     LPX_E_OK,
     LPX_OPT,
     2.5,
     0,
     "OPTIMAL SOLUTION FOUND"},
    {"dual simplex, infeasible",
     {LPX_MIN, {lo(2)}, {db(0, 0.5), db(0, 0.5)}, {1, 1}, {{1, 1}}},
     1,
     LPX_E_OK,
     LPX_NOFEAS,
     0,
     0,
     "PROBLEM HAS NO FEASIBLE SOLUTION"},
    {"primal after dual start",
     {LPX_MAX, {lo(2), lo(3)}, {db(0, 4), db(0, 4)}, {-1, -2}, {{1, 1}, {1, 3}}},
     0,
     LPX_E_OK,
     LPX_OPT,
     -2.5,
     0,
     "OPTIMAL SOLUTION FOUND"},
};

// Verdicts and the start line are the last thing lpx_simplex prints.
std::string last_line(const ovxtest::PrintCapture &cap) {
    auto lines = cap.lines();
    // An empty capture gives an empty string, because back() on an empty vector is undefined. A
    // missing verdict then shows up as a plain mismatch.
    return lines.empty() ? "" : lines.back();
}

} // namespace

TEST(Simplex, HandMadeProblems) {
    for (const Case &c : cases) {
        for (int price : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (price ? "" : ", textbook pricing"));
            // Level 3 lets the verdict be printed, which the last check needs. ProgressLines uses
            // level 2 and expects progress lines without a verdict.
            LPX *lp = make_lp(c.lp, 3);
            lpx_set_int_parm(lp, LPX_K_DUAL, c.dual);
            lpx_set_int_parm(lp, LPX_K_PRICE, price);
            ovxtest::PrintCapture cap;
            EXPECT_EQ(lpx_simplex(lp), c.ret);
            EXPECT_EQ(lpx_get_status(lp), c.status);
            // An unbounded run still stops at a feasible point with a definite objective, here -1
            // at x1 = 1, x2 = 0. An infeasible case has no such value, so its obj entry is not
            // compared.
            if (c.status == LPX_OPT || c.status == LPX_UNBND) {
                EXPECT_NEAR(lpx_get_obj_val(lp), c.obj, 1e-9 * (1 + fabs(c.obj)));
            }
            EXPECT_EQ(lpx_get_ray_info(lp), c.some);
            EXPECT_EQ(last_line(cap), c.verdict);
            lpx_delete_prob(lp);
        }
    }
}

// Recomputes each row from the column values instead of relying on the reported objective. The
// expected point (1, 3, 1) puts the first row at its upper bound 1 + 3 = 4 and gives 1 + 6 - 1 + 5
// = 11, the objective listed in the table.
TEST(Simplex, SolutionSatisfiesRowsAndBounds) {
    LPX *lp = make_lp(cases[1].lp);
    ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<double> x(1 + n);
    for (int j = 1; j <= n; j++) lpx_get_col_info(lp, j, nullptr, &x[j], nullptr);
    for (int i = 1; i <= m; i++) {
        double r, s = 0;
        lpx_get_row_info(lp, i, nullptr, &r, nullptr);
        // Problem rows and columns count from 1, while the definition's vectors count from 0,
        // hence the two shifts.
        for (int j = 1; j <= n; j++) s += cases[1].lp.a[i - 1][j - 1] * x[j];
        EXPECT_NEAR(r, s, 1e-12) << "row " << i;
    }
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_NEAR(x[2], 3.0, 1e-12);
    EXPECT_NEAR(x[3], 1.0, 1e-12);
    lpx_delete_prob(lp);
}

// Bad bounds are reported by a number that counts rows before columns: row 2 is variable 2, while
// column 2 of the one-row problem is variable 1 + 2 = 3. Equal bounds are refused for a
// double-bounded variable; a fixed one has its own type.
TEST(Simplex, CannotStart) {
    struct {
        const char *name;
        LpDef lp;
        const char *msg;
    } fails[] = {
        {"no columns",
         {LPX_MIN, {up(1)}, {}, {}, {{}}},
         "lpx_simplex: problem has no rows/columns"},
        {"row with lb = ub",
         {LPX_MIN, {up(1), db(2, 2)}, {NN}, {1}, {{1}, {1}}},
         "lpx_simplex: double-bounded variable 2 has invalid bounds"},
        {"column with lb > ub",
         {LPX_MIN, {up(1)}, {NN, db(3, 1)}, {1, 1}, {{1, 1}}},
         "lpx_simplex: double-bounded variable 3 has invalid bounds"},
    };
    for (auto &f : fails) {
        SCOPED_TRACE(f.name);
        LPX *lp = make_lp(f.lp, 1);
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_FAIL);
        EXPECT_EQ(last_line(cap), f.msg);
        lpx_delete_prob(lp);
    }
    // too many basic variables, and a singular basis
    LPX *lp = make_lp({LPX_MIN, {up(1), up(1)}, {NN, NN}, {1, 1}, {{1, 1}, {1, 1}}}, 1);
    // Both rows are still basic from the default basis, so this makes three basic variables for
    // two rows. The count is wrong before any factorization is tried.
    lpx_set_col_stat(lp, 1, LPX_BS);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_FAIL);
        EXPECT_EQ(last_line(cap), "lpx_simplex: initial basis is invalid");
    }
    // Now the count is right, two basic columns and two non-basic rows, but the columns are
    // identical, (1, 1) and (1, 1), so the basis matrix has rank 1. This gets past the count and
    // fails in the factorization, whose own message comes first.
    lpx_set_col_stat(lp, 2, LPX_BS);
    lpx_set_row_stat(lp, 1, LPX_NU);
    lpx_set_row_stat(lp, 2, LPX_NU);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_FAIL);
        EXPECT_EQ(cap.lines().front(), "spx_invert: the basis matrix is singular");
        EXPECT_EQ(last_line(cap), "lpx_simplex: initial basis is singular");
    }
    lpx_delete_prob(lp);
}

TEST(Simplex, IterationAndTimeLimits) {
    // the first problem needs phase II only, the second phase I
    struct {
        // Points into the file-level table, which outlives the test, so no definition is copied.
        // The two verdicts differ in wording, ITERATIONS against ITERATION, and are compared
        // exactly.
        const LpDef *lp;
        const char *iter_verdict;
    } probs[] = {
        {&cases[0].lp, "ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED"},
        {&cases[6].lp, "ITERATION LIMIT EXCEEDED; SEARCH TERMINATED"},
    };
    for (auto &pr : probs) {
        LPX *lp = make_lp(*pr.lp, 3);
        lpx_set_int_parm(lp, LPX_K_ITLIM, 0);
        {
            ovxtest::PrintCapture cap;
            EXPECT_EQ(lpx_simplex(lp), LPX_E_ITERLIM);
            EXPECT_EQ(last_line(cap), pr.iter_verdict);
        }
        EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 0);
        // one iteration per call until the optimum
        int calls = 0, ret;
        ovxtest::PrintCapture quiet;
        // Every call resumes from the basis the last one left. The limit has to be set again each
        // time because the solver counts it down in place. The bound of 20 calls keeps a run that
        // makes no progress from looping forever.
        do {
            lpx_set_int_parm(lp, LPX_K_ITLIM, 1);
            ret = lpx_simplex(lp);
            calls++;
        } while (ret == LPX_E_ITERLIM && calls < 20);
        EXPECT_EQ(ret, LPX_E_OK);
        EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
        // The counter carries over between calls, so one step per call makes both numbers equal.
        // This also requires the last call to recognize the optimum after its single step: if it
        // reported the limit first, one more call without a step would be needed and the counts
        // would differ by one.
        EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), calls);
        EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITLIM), 0);

        lpx_set_int_parm(lp, LPX_K_ITLIM, -1);
        // Without this change the solver would find the old basis optimal at once and return
        // success before the time limit mattered.
        lpx_set_col_coef(lp, 1, -lpx_get_col_coef(lp, 1)); // not optimal any more
        lpx_set_real_parm(lp, LPX_K_TMLIM, 0.0);
        quiet.clear();
        {
            ovxtest::PrintCapture cap;
            EXPECT_EQ(lpx_simplex(lp), LPX_E_TIMELIM);
            EXPECT_EQ(last_line(cap), "TIME LIMIT EXCEEDED; SEARCH TERMINATED");
        }
        // A spent time limit must stay at zero. Were it to drop below, the next call would read it
        // as no limit at all.
        EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_TMLIM), 0.0);
        lpx_delete_prob(lp);
    }
}

TEST(Simplex, LimitsStopEveryDriver) {
    // each driver from a start it accepts; it_lim 0 or tm_lim 0 stops it
    // at its first iteration check
    struct {
        int (*driver)(LPX *);
        const LpDef *lp;
    } runs[] = {{lpx_dual_opt, &cases[6].lp},
                {lpx_prim_feas, &cases[6].lp},
                {lpx_prim_art, &cases[6].lp},
                {lpx_prim_opt, &cases[0].lp}};
    for (auto &r : runs) {
        for (bool iter : {true, false}) {
            LPX *lp = make_lp(*r.lp, 0);
            // The drivers called directly need a valid factorized basis and return LPX_E_BASINV
            // without one, as DriverPreconditions shows.
            ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
            if (iter)
                lpx_set_int_parm(lp, LPX_K_ITLIM, 0);
            else
                lpx_set_real_parm(lp, LPX_K_TMLIM, 0.0);
            EXPECT_EQ(r.driver(lp), iter ? LPX_E_ITERLIM : LPX_E_TIMELIM);
            EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 0);
            // With the iteration limit in use the time limit keeps its default of -1, meaning
            // none; otherwise the zero set above stays zero.
            EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_TMLIM), iter ? -1.0 : 0.0);
            // A driver that is stopped early must still hand back the problem with the number of
            // columns it was given.
            EXPECT_EQ(lpx_get_num_cols(lp), (int)r.lp->cols.size());
            lpx_delete_prob(lp);
        }
    }
    // a negative limit means none and stays as it is
    LPX *lp = make_lp(cases[0].lp, 0);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    lpx_set_real_parm(lp, LPX_K_TMLIM, -2.0);
    EXPECT_EQ(lpx_prim_opt(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_TMLIM), -2.0);
    // a positive one is charged with the time spent
    lpx_set_real_parm(lp, LPX_K_TMLIM, 100.0);
    lpx_set_col_coef(lp, 1, 0.0);
    // The new cost invalidates the current solution, so the basis is warmed up again before the
    // driver may run.
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    lpx_prim_opt(lp);
    double left = lpx_get_real_parm(lp, LPX_K_TMLIM);
    // Equality is allowed because a very short run may be charged nothing measurable. The lower
    // bound leaves 10 seconds of slack for a slow machine.
    EXPECT_LE(left, 100.0);
    EXPECT_GT(left, 90.0);
    lpx_delete_prob(lp);
}

TEST(Simplex, DriverPreconditions) {
    LPX *lp = make_lp(cases[0].lp, 0); // primal feasible, not dual feasible
    // No warm-up has been done yet, so both drivers refuse the basis itself; whether it is
    // feasible is not the question until the next calls.
    EXPECT_EQ(lpx_prim_opt(lp), LPX_E_BASINV);
    EXPECT_EQ(lpx_dual_opt(lp), LPX_E_BASINV);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lpx_dual_opt(lp), LPX_E_BADSTART);
    EXPECT_EQ(lpx_prim_feas(lp), LPX_E_OK);
    EXPECT_EQ(lpx_prim_art(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 0);
    lpx_delete_prob(lp);
    lp = make_lp(cases[6].lp, 0); // dual feasible, primal infeasible
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lpx_prim_opt(lp), LPX_E_BADSTART);
    lpx_delete_prob(lp);
    lp = make_lp({LPX_MIN, {}, {NN}, {1}, {}}, 0);
    EXPECT_EQ(lpx_warm_up(lp), LPX_E_NOROWCOL);
    lpx_delete_prob(lp);
}

TEST(Simplex, PhaseOneMethods) {
    // both phase-I drivers reach a feasible basis or prove infeasibility and
    // leave the problem as it was
    for (int k : {2, 6, 7, 8}) {
        for (auto drv : {lpx_prim_feas, lpx_prim_art}) {
            SCOPED_TRACE(cases[k].name);
            LPX *lp = make_lp(cases[k].lp, 0);
            lpx_set_col_name(lp, 1, "x1");
            lpx_mark_row(lp, 1, 7);
            ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
            int ret = drv(lp);
            if (cases[k].status == LPX_NOFEAS) {
                EXPECT_EQ(ret, LPX_E_NOSOLN);
                EXPECT_EQ(lpx_get_prim_stat(lp), LPX_P_NOFEAS);
            } else {
                EXPECT_EQ(ret, LPX_E_OK);
                EXPECT_EQ(lpx_get_prim_stat(lp), LPX_P_FEAS);
                // The dual method is tried just when the primal one does not return LPX_E_OK. The
                // objective check after it shows that the original costs are in force again: 2.5
                // for case 6 and -2.5 for case 8.
                EXPECT_EQ(lpx_prim_opt(lp) == LPX_E_OK || lpx_dual_opt(lp) == LPX_E_OK, true);
                EXPECT_NEAR(lpx_get_obj_val(lp), cases[k].obj, 1e-9);
            }
            EXPECT_EQ(lpx_get_num_cols(lp), (int)cases[k].lp.cols.size());
            EXPECT_EQ(lpx_get_obj_dir(lp), cases[k].lp.dir);
            EXPECT_EQ(lpx_get_col_coef(lp, 1), cases[k].lp.c[0]);
            EXPECT_STREQ(lpx_get_col_name(lp, 1), "x1");
            EXPECT_EQ(lpx_get_row_mark(lp, 1), 7);
            lpx_delete_prob(lp);
        }
    }
}

TEST(Simplex, DualObjectiveLimits) {
    // min x1 + x2 with x1 >= 2, x2 >= 2: one dual step reaches objective 2
    LpDef d{LPX_MIN, {lo(2), lo(2)}, {NN, NN}, {1, 1}, {{1, 0}, {0, 1}}};
    LPX *lp = make_lp(d, 3);
    lpx_set_int_parm(lp, LPX_K_DUAL, 1);
    // The objective starts at 0, goes to 2 with the first dual step and would end at 4. When
    // minimizing, the dual method approaches the optimum from below, so passing the limit of 1
    // already proves that the optimum lies above it and the second step is not needed.
    lpx_set_real_parm(lp, LPX_K_OBJUL, 1.0);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OBJUPP);
        EXPECT_EQ(last_line(cap), "OBJECTIVE UPPER LIMIT REACHED; SEARCH TERMINATED");
    }
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 1);
    lpx_delete_prob(lp);
    // The mirror image: negated costs under maximization take the objective from 0 down to -2,
    // past the lower limit of -1.
    d.dir = LPX_MAX;
    d.c = {-1, -1};
    lp = make_lp(d, 3);
    lpx_set_int_parm(lp, LPX_K_DUAL, 1);
    lpx_set_real_parm(lp, LPX_K_OBJLL, -1.0);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OBJLOW);
        EXPECT_EQ(last_line(cap), "OBJECTIVE LOWER LIMIT REACHED; SEARCH TERMINATED");
    }
    lpx_delete_prob(lp);
}

TEST(Simplex, DualRatioTestFlipsBoxedVariables) {
    // one row over five columns in [0, 1] (or, in "not boxed", the cheapest
    // with no upper bound) from the slack basis: the leaving row's
    // infeasibility of 2.5 lets the dual step pass the two cheapest
    // breakpoints, whose columns move to their other bound, and the third
    // column enters, so one iteration reaches the optimum; a row that no
    // bounds can satisfy is found infeasible
    const Bnd box = db(0, 1);
    // This table hides the file-level one of the same name inside this test. In the first case the
    // two flips cover 1 + 1 of the missing 2.5 and column 3 supplies 0.5, so the objective is 1 +
    // 2 + 3 * 0.5 = 4.5.
    struct {
        const char *name;
        LpDef lp;
        // A count of -1 means that the number of iterations is not compared.
        int status, iters;
        double obj;
        std::vector<double> x;
        // Negative costs under minimization are dual feasible just with the columns at their upper
        // bounds. From there the row sums to 5 and must lose 2.5: columns 5 and 4, the cheapest to
        // move, drop to 0 and column 3 stops at 0.5, giving -5 - 4 - 1.5 = -10.5.
        int col_stat = 0; // the columns' starting status, 0: the default
    } cases[] = {
        {"min, row >= 2.5",
         {LPX_MIN, {lo(2.5)}, {box, box, box, box, box}, {1, 2, 3, 4, 5}, {{1, 1, 1, 1, 1}}},
         LPX_OPT,
         1,
         4.5,
         {1, 1, 0.5, 0, 0}},
        {"min, row <= 2.5, columns at their upper bounds",
         {LPX_MIN, {up(2.5)}, {box, box, box, box, box}, {-5, -4, -3, -2, -1}, {{1, 1, 1, 1, 1}}},
         LPX_OPT,
         1,
         -10.5,
         {1, 1, 0.5, 0, 0},
         LPX_NU},
        {"max, row <= -2.5 with negated elements",
         {LPX_MAX,
          {up(-2.5)},
          {box, box, box, box, box},
          {-1, -2, -3, -4, -5},
          {{-1, -1, -1, -1, -1}}},
         LPX_OPT,
         1,
         -4.5,
         {1, 1, 0.5, 0, 0}},
        {"not boxed",
         {LPX_MIN, {lo(2.5)}, {NN, box, box, box, box}, {1, 2, 3, 4, 5}, {{1, 1, 1, 1, 1}}},
         LPX_OPT,
         1,
         2.5,
         {2.5, 0, 0, 0, 0}},
        {"infeasible",
         {LPX_MIN, {lo(10)}, {box, box, box, box, box}, {1, 2, 3, 4, 5}, {{1, 1, 1, 1, 1}}},
         LPX_NOFEAS,
         -1,
         0,
         {}},
    };
    for (const auto &c : cases) {
        for (int price : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (price ? "" : ", textbook pricing"));
            LPX *lp = make_lp(c.lp);
            if (c.col_stat != 0)
                for (int j = 1; j <= 5; j++) lpx_set_col_stat(lp, j, c.col_stat);
            lpx_set_int_parm(lp, LPX_K_DUAL, 1);
            lpx_set_int_parm(lp, LPX_K_PRICE, price);
            EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
            EXPECT_EQ(lpx_get_status(lp), c.status);
            if (c.iters >= 0) {
                EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), c.iters);
            }
            // The infeasible case lists no column values, so indexing x outside this condition
            // would run past an empty vector.
            if (c.status == LPX_OPT) {
                EXPECT_NEAR(lpx_get_obj_val(lp), c.obj, 1e-12);
                for (int j = 1; j <= 5; j++) {
                    double x;
                    lpx_get_col_info(lp, j, nullptr, &x, nullptr);
                    EXPECT_NEAR(x, c.x[j - 1], 1e-12) << "column " << j;
                }
            }
            lpx_delete_prob(lp);
        }
    }
    // the objective the driver follows includes the flips: with a second
    // row still infeasible, an upper limit of 4 stops the run after the one
    // step to 4.5
    LpDef two{LPX_MIN,
              {lo(2.5), lo(1)},
              {box, box, box, box, box, NN},
              {1, 2, 3, 4, 5, 1},
              {{1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 1}}};
    LPX *lp = make_lp(two);
    lpx_set_int_parm(lp, LPX_K_DUAL, 1);
    // The first step yields 1 + 2 + 1.5 = 4.5. An objective that left out the flipped columns' 1 +
    // 2 would show 1.5, below the limit, and the run would go on to the second row.
    lpx_set_real_parm(lp, LPX_K_OBJUL, 4.0);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OBJUPP);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 1);
    lpx_delete_prob(lp);
}

TEST(Simplex, ProgressLines) {
    const std::regex line_re(
        "[*| ] {0,5}[0-9]+:   objval = +-?[0-9]\\.[0-9]{9}e[+-][0-9]{2}   infeas = "
        "+-?[0-9]\\.[0-9]{9}e[+-][0-9]{2} \\([0-9]+\\)");
    for (int k : {0, 6}) {
        SCOPED_TRACE(cases[k].name);
        LPX *lp = make_lp(cases[k].lp, 2);
        lpx_set_int_parm(lp, LPX_K_OUTFRQ, 1);
        ovxtest::PrintCapture cap;
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        auto lines = cap.lines();
        int its = lpx_get_int_parm(lp, LPX_K_ITCNT);
        ASSERT_FALSE(lines.empty());
        // one line at the top of every iteration of each driver run, the
        // last one showing the final state
        for (auto &l : lines) EXPECT_TRUE(std::regex_match(l, line_re)) << l;
        EXPECT_GE((int)lines.size(), its + 1);
        EXPECT_LE((int)lines.size(), its + 2);
        char buf[16];
        // The count is padded to six places, so the prefix is eight characters long, as in "*
        // 2:", and matches the substring taken below.
        snprintf(buf, sizeof buf, "*%6d:", its);
        EXPECT_EQ(lines.back().substr(0, 8), buf);
        lpx_delete_prob(lp);
    }
    // the default frequency shows the start and the end of a pass once
    LPX *lp = make_lp(cases[0].lp, 2);
    {
        ovxtest::PrintCapture cap;
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        auto lines = cap.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(0, 8), "*     0:");
        EXPECT_EQ(lines[1].substr(0, 8), "*     2:");
    }
    // optimal at the start: the "!" line, only without a delay
    {
        ovxtest::PrintCapture cap;
        // The same problem is solved again from its optimal basis. The iteration counter still
        // holds 2 from the first solve, and the objective is 2200 / 3.
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0],
                  "!     2:   objval =   7.333333333e+02   infeas =   0.000000000e+00");
    }
    // With an output delay of one second, a solve that ends at once prints nothing, not even the
    // line for an optimal start.
    lpx_set_real_parm(lp, LPX_K_OUTDLY, 1.0);
    {
        ovxtest::PrintCapture cap;
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
        EXPECT_TRUE(cap.lines().empty());
    }
    lpx_delete_prob(lp);
}
