// The interior-point method: agreement with the simplex method on small LPs
// of every row and column type, the verdicts and their codes, empty and
// trivial transformed problems, the stored solution across changes of the
// problem, messages, and solves in two threads at once.

#include "testutil.h"
#include "simplex/test_simplex_util.h"

#include "ovxipm.h"
#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"

#include <math.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

using spxtest::Bnd;
using spxtest::LpDef;
using spxtest::make_lp;

namespace {

// A random LP with a feasible point x0 inside the column bounds: every row
// and column type occurs, rows get bounds around A x0.
LpDef random_lp(std::mt19937 &rng, int m, int n) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // coin is 0, 1 or 2 with equal chance: a third of the problems maximize, and about two thirds
    // of the coefficients are drawn.
    std::uniform_int_distribution<int> coin(0, 2);
    LpDef d;
    d.dir = coin(rng) == 0 ? LPX_MAX : LPX_MIN;
    d.c0 = u(rng);
    std::vector<double> x0(n);
    for (int j = 0; j < n; j++) {
        // Stepping through five type codes from LPX_FR relies on the codes being consecutive. With
        // ten columns each type comes up twice.
        int t = LPX_FR + j % 5;
        // l is an integer from -4 to 4 and h exceeds it by at least 1, so a point half a unit
        // inside either bound respects the other one too. For l = -2, h = 0 an upper-bounded
        // column gets x0 = -0.5, a double-bounded one -1.5.
        double l = std::round(4 * u(rng)), h = l + 1 + std::round(3 * fabs(u(rng)));
        d.cols.push_back({t, l, t == LPX_FX ? l : h});
        x0[j] = t == LPX_FX ? l : t == LPX_UP ? h - 0.5 : l + 0.5;
        d.c.push_back(std::round(10 * u(rng)) / 2);
    }
    d.a.assign(m, std::vector<double>(n, 0.0));
    for (int i = 0; i < m; i++) {
        double r = 0.0;
        for (int j = 0; j < n; j++) {
            if (coin(rng) != 0) d.a[i][j] = std::round(8 * u(rng)) / 4;
            r += d.a[i][j] * x0[j];
        }
        // The offset of 2 keeps row i and column i from having the same type.
        int t = LPX_FR + (i + 2) % 5;
        // The bounds stay at least 1 away from the activity r, so x0 satisfies the inequality rows
        // with room to spare. Nothing bounds the objective, though: a caller must expect problems
        // without a finite optimum.
        double l = r - 1 - fabs(u(rng)), h = r + 1 + fabs(u(rng));
        d.rows.push_back({t, t == LPX_FX ? r : l, h});
    }
    return d;
}

// True when the basic solution is optimal and strictly complementary (no
// basic variable at a bound, no non-basic one with a zero reduced cost), so
// that the primal and the dual optimum are unique and well apart from the
// other vertices.
bool unique_optimum(LPX *lp) {
    // Values and reduced costs say something about uniqueness only at an optimal basis, so other
    // outcomes are turned down first.
    if (lpx_get_status(lp) != LPX_OPT) return false;
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    for (int k = 1; k <= m + n; k++) {
        int tagx, typx;
        double vx, dx, lb, ub;
        if (k <= m) {
            lpx_get_row_info(lp, k, &tagx, &vx, &dx);
            lpx_get_row_bnds(lp, k, &typx, &lb, &ub);
        } else {
            lpx_get_col_info(lp, k - m, &tagx, &vx, &dx);
            lpx_get_col_bnds(lp, k - m, &typx, &lb, &ub);
        }
        if (tagx == LPX_BS) {
            bool has_lb = typx == LPX_LO || typx == LPX_DB || typx == LPX_FX;
            bool has_ub = typx == LPX_UP || typx == LPX_DB || typx == LPX_FX;
            // A basic variable this close to a bound means a degenerate vertex, where the dual
            // values need not be unique. A fixed one counts as having both bounds.
            if ((has_lb && fabs(vx - lb) < 1e-2) || (has_ub && fabs(vx - ub) < 1e-2)) return false;
        } else if (fabs(dx) < 1e-2) {
            // A reduced cost near zero lets the variable move at almost no cost, so another primal
            // point could be optimal as well.
            return false;
        }
    }
    return true;
}

// Primal values v and dual values d share one numbering: rows at 1..m, columns at m + 1..m + n,
// slot 0 unused. Both readers below fill it alike, so results can be compared index by index.
struct Values {
    std::vector<double> v, d;
    double obj = 0.0;
};

Values ips_values(LPX *lp) {
    Values s;
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    s.v.resize(1 + m + n);
    s.d.resize(1 + m + n);
    for (int i = 1; i <= m; i++) lpx_get_ips_row(lp, i, &s.v[i], &s.d[i]);
    for (int j = 1; j <= n; j++) lpx_get_ips_col(lp, j, &s.v[m + j], &s.d[m + j]);
    s.obj = lpx_get_ips_obj(lp);
    return s;
}

Values basic_values(LPX *lp) {
    Values s;
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    s.v.resize(1 + m + n);
    s.d.resize(1 + m + n);
    // The status tag is not wanted here, hence the null pointer; the value and the reduced cost go
    // to the slots ips_values uses.
    for (int i = 1; i <= m; i++) lpx_get_row_info(lp, i, nullptr, &s.v[i], &s.d[i]);
    for (int j = 1; j <= n; j++) lpx_get_col_info(lp, j, nullptr, &s.v[m + j], &s.d[m + j]);
    s.obj = lpx_get_obj_val(lp);
    return s;
}

TEST(Interior, AgreesWithSimplexOnEveryRowAndColumnType) {
    ovxtest::PrintCapture quiet;
    std::mt19937 rng(18);
    // These counters guard against a test that passes because the filter threw nearly everything
    // away; their minimums are checked after the loop.
    int compared = 0, maximized = 0, scaled = 0;
    for (int trial = 0; trial < 200 && compared < 40; trial++) {
        LpDef d = random_lp(rng, 6 + trial % 4, 10);
        LPX *lp = make_lp(d);
        // objective coefficients on some rows as well
        for (int i = 1; i <= lpx_get_num_rows(lp); i += 2) lpx_set_row_coef(lp, i, 0.5 * i - 1);
        const bool scale = trial % 2 == 1;
        if (scale) lpx_scale_prob(lp);
        // With several optima an interior-point method tends to the middle of the optimal face
        // while the simplex method stops at a vertex, so problems without a clear unique optimum
        // are skipped.
        if (lpx_simplex(lp) != LPX_E_OK || !unique_optimum(lp)) {
            lpx_delete_prob(lp);
            continue;
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The reference values are taken before lpx_interior runs, so they cannot be influenced by
        // it.
        Values ref = basic_values(lp);
        ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
        EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_OPT);
        EXPECT_EQ(lpx_get_status(lp), LPX_OPT) << "the basic solution is left alone";
        Values got = ips_values(lp);
        for (size_t k = 1; k < ref.v.size(); k++) {
            // The tolerance is relative for large values and about 1e-6 absolute for those near
            // zero.
            EXPECT_NEAR(got.v[k], ref.v[k], 1e-6 * (1 + fabs(ref.v[k]))) << "value " << k;
            EXPECT_NEAR(got.d[k], ref.d[k], 1e-6 * (1 + fabs(ref.d[k]))) << "dual " << k;
        }
        EXPECT_NEAR(got.obj, ref.obj, 1e-6 * (1 + fabs(ref.obj)));
        compared++;
        maximized += d.dir == LPX_MAX;
        scaled += scale;
        lpx_delete_prob(lp);
    }
    EXPECT_GE(compared, 20);
    EXPECT_GE(maximized, 3);
    EXPECT_GE(scaled, 5);
}

// min x1 + x2 subject to x1 + x2 >= 2 and x1 + x2 <= 1 (no feasible point).
LPX *infeasible_lp() {
    // Callers turn this into a feasible problem by raising the bound of row 2 to 3; then 2 <= x1 +
    // x2 <= 3 and the optimum is 2.
    LpDef d;
    d.dir = LPX_MIN;
    d.rows = {{LPX_LO, 2, 0}, {LPX_UP, 0, 1}};
    d.cols = {{LPX_LO, 0, 0}, {LPX_LO, 0, 0}};
    d.c = {1, 1};
    d.a = {{1, 1}, {1, 1}};
    return make_lp(d);
}

TEST(Interior, InfeasibleProblemAndTheStoredSolution) {
    // an optimal solve first, then the rows become contradictory: the
    // failure discards the stored solution
    LPX *lp = infeasible_lp();
    lpx_set_row_bnds(lp, 2, LPX_UP, 0, 3);
    {
        ovxtest::PrintCapture quiet;
        ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
    }
    ASSERT_NE(lp->pv, nullptr);
    // The whole edge x1 + x2 = 2 is optimal, so the objective is checked and the single values of
    // x1 and x2 are not.
    EXPECT_NEAR(lpx_get_ips_obj(lp), 2.0, 1e-7);
    lpx_set_row_bnds(lp, 2, LPX_UP, 0, 1);
    ovxtest::PrintCapture out;
    EXPECT_EQ(lpx_interior(lp), LPX_E_NOSOLN);
    EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_UNDEF);
    EXPECT_EQ(lp->pv, nullptr);
    EXPECT_EQ(lp->dv, nullptr);
    // Both start at 1 so that the zeros expected below must have been written by lpx_get_ips_col.
    double vx = 1, dx = 1;
    lpx_get_ips_col(lp, 1, &vx, &dx);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(dx, 0.0);
    std::vector<std::string> lines = out.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "PROBLEM HAS NO FEASIBLE (PRIMAL OR DUAL) SOLUTION");
    // rfind with start position 0 tests for a prefix, which leaves the iteration number and
    // whatever follows it open.
    EXPECT_EQ(lines.back().rfind("The best point was reached on iteration ", 0), 0u);
    lpx_delete_prob(lp);
}

TEST(Interior, EmptyProblemFailsAndStaysUnchanged) {
    LPX *lp = lpx_create_prob();
    ovxtest::PrintCapture out;
    EXPECT_EQ(lpx_interior(lp), LPX_E_FAIL);
    EXPECT_EQ(out.text(), "lpx_interior: problem has no rows/columns\n");
    lpx_add_rows(lp, 2);
    // Clearing the capture makes the next comparison see the second call's message alone. That
    // call has rows but still no columns and must fail in the same way.
    out.clear();
    EXPECT_EQ(lpx_interior(lp), LPX_E_FAIL);
    EXPECT_EQ(out.text(), "lpx_interior: problem has no rows/columns\n");
    EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_UNDEF);
    EXPECT_EQ(lp->pv, nullptr);
    lpx_delete_prob(lp);
}

TEST(Interior, MessagesAtMessageLevelZero) {
    LPX *lp = infeasible_lp();
    lpx_set_row_bnds(lp, 2, LPX_UP, 0, 3);
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    ovxtest::PrintCapture out;
    ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
    std::vector<std::string> lines = out.lines();
    // Eight fixed lines, the line of iteration 0, at least one more iteration and the verdict make
    // 11; the indexing below depends on this.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0], "lpx_interior: original LP problem has 2 rows and 2 columns");
    // Each of the two inequalities gains a slack column, so 2 columns become 4. The four
    // coefficients and two slack entries give nz(A) = 6, and the full 2 x 2 upper triangle gives 3
    // in S, with no room for fill in U.
    EXPECT_EQ(lines[1], "lpx_interior: transformed LP problem has 2 rows and 4 columns");
    EXPECT_EQ(lines[2], "Factorizing S = A*A' symbolically...");
    EXPECT_EQ(lines[3], "nz(A) = 6");
    EXPECT_EQ(lines[4], "nz(S) = 3 (upper triangular part)");
    EXPECT_EQ(lines[5], "nz(U) = 3");
    EXPECT_EQ(lines[6], "Guessing initial point...");
    EXPECT_EQ(lines[7], "Optimization begins...");
    EXPECT_EQ(lines.back(), "OPTIMAL SOLUTION FOUND");
    // the last iteration line meets all three tolerances
    int it;
    double f, rpi, rdi, gap;
    const std::string &last = lines[lines.size() - 2];
    // Reading back all five fields also checks the layout of the iteration line; the verdict is
    // the last line, so this one stands just before it.
    ASSERT_EQ(sscanf(last.c_str(), "%d: F = %lf; rpi = %lf; rdi = %lf; gap = %lf", &it, &f, &rpi,
                     &rdi, &gap),
              5)
        << last;
    EXPECT_LT(rpi, 1e-8);
    EXPECT_LT(rdi, 1e-8);
    EXPECT_LT(gap, 1e-8);
    EXPECT_EQ(lines[8].rfind("  0: F = ", 0), 0u);
    lpx_delete_prob(lp);
}

TEST(Interior, TransformedProblemWithoutRowsOrColumns) {
    struct Case {
        const char *what;
        LpDef d;
        int ret;
        double obj, row; // objective and row value when optimal
    };
    LpDef no_rows; // a free row; x1 >= 1, x2 in [2, 5], costs 3 and 1
    no_rows.dir = LPX_MIN;
    no_rows.rows = {{LPX_FR, 0, 0}};
    no_rows.cols = {{LPX_LO, 1, 0}, {LPX_LO, 2, 0}};
    no_rows.c = {3, 1};
    no_rows.a = {{1, 1}};
    LpDef unbounded = no_rows; // the cost of x2 turns negative
    unbounded.c = {3, -1};
    LpDef no_cols; // every column and row fixed, consistent
    no_cols.dir = LPX_MAX;
    no_cols.rows = {{LPX_FX, 7, 7}};
    no_cols.cols = {{LPX_FX, 1, 1}, {LPX_FX, 3, 3}};
    no_cols.c = {2, 1};
    no_cols.a = {{1, 2}};
    LpDef inconsistent = no_cols;
    inconsistent.rows = {{LPX_FX, 8, 8}};
    // With the free row dropped, both columns sit at their lower bounds: 3 * 1 + 1 * 2 = 5, row
    // value 1 + 2 = 3. A cost of -1 lets x2 grow without limit. The fixed columns give 2 * 1 + 1 *
    // 3 = 5 and row 1 + 2 * 3 = 7, which contradicts a row fixed at 8.
    const Case cases[] = {{"no rows", no_rows, LPX_E_OK, 5.0, 3.0},
                          {"no rows, unbounded", unbounded, LPX_E_NOSOLN, 0.0, 0.0},
                          {"no columns", no_cols, LPX_E_OK, 5.0, 7.0},
                          {"no columns, infeasible", inconsistent, LPX_E_NOSOLN, 0.0, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LPX *lp = make_lp(c.d);
        ovxtest::PrintCapture quiet;
        EXPECT_EQ(lpx_interior(lp), c.ret);
        if (c.ret == LPX_E_OK) {
            EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_OPT);
            EXPECT_DOUBLE_EQ(lpx_get_ips_obj(lp), c.obj);
            double vx, dx;
            lpx_get_ips_row(lp, 1, &vx, &dx);
            EXPECT_DOUBLE_EQ(vx, c.row);
        } else {
            EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_UNDEF);
        }
        lpx_delete_prob(lp);
    }
}

TEST(Interior, RowsAddedAfterASolve) {
    // the stored solution arrays must hold every row and column the
    // capacity allows, not only those of the first solve
    std::mt19937 rng(5);
    LpDef d = random_lp(rng, 3, 5);
    // Finite bounds on both sides of the columns keep the objective bounded whatever costs were
    // drawn.
    for (auto &b : d.cols) b = {LPX_DB, -1, 2};
    LPX *lp = make_lp(d);
    ovxtest::PrintCapture quiet;
    ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
    lpx_add_rows(lp, 40);
    for (int i = 4; i <= 43; i++) {
        // The two columns differ for any i: row 4 is x5 - x2, for example. With columns in [-1, 2]
        // such a difference stays within -3 and 3, so the bounds of -10 and 10 do not cut anything
        // off.
        int ndx[1 + 2] = {0, 1 + i % 5, 1 + (i + 2) % 5};
        double val[1 + 2] = {0, 1.0, -1.0};
        lpx_set_mat_row(lp, i, 2, ndx, val);
        lpx_set_row_bnds(lp, i, LPX_DB, -10.0, 10.0);
    }
    ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
    Values got = ips_values(lp);
    for (int i = 4; i <= 43; i++) {
        // In Values the columns follow the 43 rows, so column j is at 43 + j. The stored row value
        // has to match the difference of the stored column values.
        double r = got.v[43 + 1 + i % 5] - got.v[43 + 1 + (i + 2) % 5];
        EXPECT_NEAR(got.v[i], r, 1e-9);
    }
    lpx_delete_prob(lp);
}

TEST(Interior, StandardFormLayerRestoresItsInput) {
    // min x1 + 2 x2 + 3 x3, x1 + x2 + x3 = 1, 2 x1 - x3 = 0.5, x >= 0
    MAT *A = create_mat(2, 3);
    new_elem(A, 1, 1, 1.0);
    new_elem(A, 1, 2, 1.0);
    new_elem(A, 1, 3, 1.0);
    new_elem(A, 2, 1, 2.0);
    new_elem(A, 2, 3, -1.0);
    // c[0] stands before the three costs and must come back exactly; b and A may differ by
    // rounding.
    double b[1 + 2] = {0, 1.0, 0.5}, c[1 + 3] = {10.0, 1.0, 2.0, 3.0};
    double x[1 + 3], y[1 + 2], z[1 + 3];
    ovxtest::PrintCapture quiet;
    ASSERT_EQ(ipm1(A, b, c, x, y, z), 0);
    EXPECT_NEAR(x[1], 0.25, 1e-8);
    EXPECT_NEAR(x[2], 0.75, 1e-8);
    EXPECT_NEAR(x[3], 0.0, 1e-8);
    EXPECT_NEAR(b[1], 1.0, 1e-15);
    EXPECT_NEAR(b[2], 0.5, 1e-15);
    EXPECT_EQ(c[0], 10.0);
    for (int i = 1; i <= 2; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row)
            EXPECT_NEAR(e->val,
                        e->j == 3 && i == 2   ? -1.0
                        : e->j == 1 && i == 2 ? 2.0
                                              : 1.0,
                        1e-15);
    // dual feasibility: A'y + z = c, z >= 0
    EXPECT_NEAR(y[1] + 2 * y[2] + z[1], 1.0, 1e-8);
    // At the optimum x = (0.25, 0.75, 0) the first two reduced costs vanish, which gives y = (2,
    // -0.5) and z = (0, 0, 0.5). This equation then reads 2 + 0 = 2.
    EXPECT_NEAR(y[1] + z[2], 2.0, 1e-8);
    EXPECT_NEAR(y[1] - y[2] + z[3], 3.0, 1e-8);
    delete_mat(A);
}

TEST(Interior, TwoThreadsGetTheSerialResults) {
    std::mt19937 rng(99);
    std::vector<LpDef> defs;
    // random_lp does not promise an optimum, so problems are drawn until two have been solved.
    // Threads may then ignore the return code.
    while (defs.size() < 2) {
        LpDef d = random_lp(rng, 30, 50);
        LPX *lp = make_lp(d);
        ovxtest::PrintCapture quiet;
        if (lpx_interior(lp) == LPX_E_OK) defs.push_back(d);
        lpx_delete_prob(lp);
    }
    // each thread has its own environment and collects its own messages
    auto solve = [](const LpDef &d, Values &out, std::string &text) {
        ovxtest::PrintCapture capture;
        LPX *lp = make_lp(d);
        lpx_interior(lp);
        out = ips_values(lp);
        lpx_delete_prob(lp);
        // Values and text are copied out before the thread's environment is released, as the
        // caller reads them after the join.
        text = capture.text();
        lib_free_env();
    };
    Values serial[2], parallel[2];
    std::string serial_text[2], parallel_text[2];
    for (int t = 0; t < 2; t++) {
        // The serial run uses a thread too, joined at once, so that both kinds of run start from a
        // fresh environment. std::ref is needed because std::thread copies its arguments.
        std::thread th(solve, std::cref(defs[t]), std::ref(serial[t]), std::ref(serial_text[t]));
        th.join();
    }
    // Several rounds give the two solves more chances to overlap in different ways.
    for (int round = 0; round < 3; round++) {
        std::thread a(solve, std::cref(defs[0]), std::ref(parallel[0]), std::ref(parallel_text[0]));
        std::thread b(solve, std::cref(defs[1]), std::ref(parallel[1]), std::ref(parallel_text[1]));
        a.join();
        b.join();
        for (int t = 0; t < 2; t++) {
            // The comparison is exact: the same operations on the same data give the same bits, so
            // a difference points to state shared between the threads.
            EXPECT_EQ(parallel[t].v, serial[t].v);
            EXPECT_EQ(parallel[t].d, serial[t].d);
            EXPECT_EQ(parallel_text[t], serial_text[t]);
        }
    }
}

TEST(Interior, SmallNetlibProblems) {
    std::vector<std::string> header;
    std::vector<ovxtest::ManifestRow> rows = ovxtest::read_manifest("netlib", header);
    if (rows.empty()) GTEST_SKIP() << "no Netlib data";
    int solved = 0;
    for (const char *name : {"afiro.mps", "sc50a.mps", "blend.mps"}) {
        SCOPED_TRACE(name);
        std::string path = ovxtest::data_path(std::string("netlib/") + name);
        if (path.empty()) continue;
        // A file without a manifest row keeps ref = 0 and hence a tolerance of 0, so a forgotten
        // entry shows up as a failure for a non-zero objective.
        double ref = 0;
        for (auto &r : rows)
            if (r.get("file") == name) ref = std::stod(r.get("reference_objective"));
        ovxtest::PrintCapture quiet;
        LPX *lp = lpx_read_mps(path.c_str());
        ASSERT_NE(lp, nullptr);
        lpx_scale_prob(lp);
        ASSERT_EQ(lpx_interior(lp), LPX_E_OK);
        EXPECT_NEAR(lpx_get_ips_obj(lp), ref, 1e-6 * fabs(ref));
        lpx_delete_prob(lp);
        solved++;
    }
    // If the manifest exists but none of the files does, the test reports a skip and not an empty
    // success.
    if (solved == 0) GTEST_SKIP() << "no Netlib data";
}

} // namespace
