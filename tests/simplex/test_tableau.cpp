// Tableau and analysis routines: table rows and columns against a dense
// inverse, transformations and forms, the ratio tests, Gomory cuts (also on
// small MIPLIB problems), objective change estimates and every fault.

#include "testutil.h"
#include "test_tableau_util.h"

#include "ovxmps.h"
#include "ovxtab.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using spxtest::Bnd;
using spxtest::DenseTable;
using spxtest::LpDef;
using spxtest::make_lp;

namespace {

// Checks the library's answers against ones worked out independently: dense linear algebra,
// enumeration of integer points, or solving a changed problem again. With m rows and n columns,
// variables 1..m are the auxiliary variables of the rows and m+1..m+n the columns. Index and value
// arrays start at slot 1, and several routines overwrite their input with the result, so the
// arrays must have room for the result before the call. Sparse holds such an in-out pair, dense()
// spreads it over all variables, and expect_near_vec compares it with the expected vector. Trial
// builds, solves and owns one random problem. Tests that skip unsuitable random problems count
// what they did check and require a minimum at the end.
struct Sparse {
    // Slot 0 is a filler, so the first entry lands in slot 1 and data() can go straight to the
    // library.
    std::vector<int> ndx{0};
    std::vector<double> val{0.0};
    int cnt = 0;
    int len() const { return cnt; }
    void add(int k, double v) {
        // This sets the size to exactly the entries plus slot 0, so an add after reserve() would
        // take the reserved room away again. Call reserve() last.
        ndx.resize(++cnt + 1);
        val.resize(cnt + 1);
        ndx[cnt] = k, val[cnt] = v;
    }
    // room for `cap` results
    void reserve(int cap) {
        // Growing only, so existing entries stay. A form with 2 entries and a cap of 5 gets 6
        // slots, enough for a 5-entry result written over it.
        if (cap > cnt) ndx.resize(1 + cap), val.resize(1 + cap);
    }
};

// Dense copy of a sparse result over variables 1..size.
std::vector<double> dense(int size, int len, const std::vector<int> &ndx,
                          const std::vector<double> &val) {
    std::vector<double> v(1 + size, 0.0);
    for (int t = 1; t <= len; t++) {
        // A slot that is no longer zero means that an earlier entry already named this variable.
        EXPECT_EQ(v[ndx[t]], 0.0) << "variable " << ndx[t] << " twice";
        v[ndx[t]] = val[t];
    }
    return v;
}

void expect_near_vec(const std::vector<double> &got, const std::vector<double> &want,
                     const std::string &what) {
    // The assertion leaves only this helper, which prevents the loop from reading past the shorter
    // vector; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    // Slot 0 carries no variable and is passed over. The tolerance is absolute near zero and
    // relative for large values: about 1e-9 for 0, about 1e-7 for 100.
    for (size_t k = 1; k < got.size(); k++)
        EXPECT_NEAR(got[k], want[k], 1e-9 * (1 + fabs(want[k]))) << what << ", variable " << k;
}

// A random LP, scaled in every other trial, with the basis the simplex
// method ends with.
struct Trial {
    // The definition keeps the unscaled data even after lp is scaled, so expected values are
    // computed from it.
    LpDef d;
    LPX *lp = nullptr;
    int m = 0, n = 0;
    Trial(std::mt19937 &rng, int trial) {
        // The direction changes every two trials and scaling every trial, so four trials in a row
        // cover all combinations: 0 is min scaled, 1 min unscaled, 2 max scaled, 3 max unscaled.
        d = spxtest::random_lp(rng, trial % 4 < 2 ? LPX_MIN : LPX_MAX);
        lp = make_lp(d);
        m = (int)d.rows.size(), n = (int)d.cols.size();
        if (trial % 2 == 0) {
            lpx_set_int_parm(lp, LPX_K_SCALE, 3);
            ovxtest::PrintCapture quiet;
            lpx_scale_prob(lp);
        }
        // The return code is not looked at here, as a random problem need not have an optimum.
        // Each test reads the status it depends on and skips the trial if it does not fit.
        lpx_simplex(lp);
    }
    // Trial owns lp, so a test may leave an iteration with continue without leaking it. A Trial
    // must not be copied, since both copies would delete the same problem.
    ~Trial() { lpx_delete_prob(lp); }
    // Looks at the scale factors themselves, because a scaling run on a random problem could leave
    // every factor at 1.
    bool scaled() const {
        for (int k = 1; k <= m + n; k++)
            if (lp->rs[k] != 1.0) return true;
        return false;
    }
};

} // namespace

TEST(Tableau, RowsAndColumnsMatchTheDenseTable) {
    std::mt19937 rng(4713);
    int scaled = 0, checked_rows = 0, checked_cols = 0;
    for (int trial = 0; trial < 80; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Trial tr(rng, trial);
        LPX *lp = tr.lp;
        // Without a valid basis there is no table to compare with.
        if (lp->b_stat != LPX_B_VALID) continue;
        scaled += tr.scaled();
        const int m = tr.m, n = tr.n;
        DenseTable t = spxtest::dense_table(lp, tr.d);
        // One size serves both uses: a table row has at most n entries and a column at most m,
        // while variable numbers run up to m + n.
        std::vector<int> ndx(1 + m + n);
        std::vector<double> val(1 + m + n);
        for (int p : t.basic) {
            int len = lpx_eval_tab_row(lp, p, ndx.data(), val.data());
            std::vector<double> want(1 + m + n, 0.0);
            // Basic variables keep a zero in the expected row, so a result that names one with a
            // nonzero coefficient fails too.
            for (int q : t.nonbasic) want[q] = t.at(p, q);
            expect_near_vec(dense(m + n, len, ndx, val), want, "row of " + std::to_string(p));
            // Entries must also come in strictly rising order of their position in the basis,
            // which the dense comparison cannot see.
            for (int s = 2; s <= len; s++) EXPECT_LT(lp->posx[ndx[s - 1]], lp->posx[ndx[s]]);
            checked_rows++;
            if (p > m) {
                // the row of a basic column is the transformed unit row
                ndx[1] = p - m, val[1] = 1.0;
                // The input index is a column number, but the result written over it uses variable
                // numbers, m + j for column j. That is why it is spread over m + n and not over n.
                int len2 = lpx_transform_row(lp, 1, ndx.data(), val.data());
                expect_near_vec(dense(m + n, len2, ndx, val), want, "transformed e_j");
            }
        }
        for (int q : t.nonbasic) {
            int len = lpx_eval_tab_col(lp, q, ndx.data(), val.data());
            std::vector<double> want(1 + m + n, 0.0);
            for (int p : t.basic) want[p] = t.at(p, q);
            expect_near_vec(dense(m + n, len, ndx, val), want, "column of " + std::to_string(q));
            for (int s = 2; s <= len; s++) EXPECT_LT(lp->posx[ndx[s - 1]], lp->posx[ndx[s]]);
            checked_cols++;
            if (q > m) {
                // the column of a non-basic column is its transformed A_j
                int cnt = 0;
                // Only the nonzeros of the original column are passed, under row numbers 1..m. The
                // result comes back under the numbers of the basic variables.
                for (int i = 1; i <= m; i++)
                    if (tr.d.a[i - 1][q - m - 1] != 0.0)
                        ndx[++cnt] = i, val[cnt] = tr.d.a[i - 1][q - m - 1];
                int len2 = lpx_transform_col(lp, cnt, ndx.data(), val.data());
                expect_near_vec(dense(m + n, len2, ndx, val), want, "transformed A_j");
            }
        }
    }
    // These minimums keep the test from passing because nearly every trial was skipped or left
    // unscaled.
    EXPECT_GT(scaled, 20);
    EXPECT_GT(checked_rows, 200);
    EXPECT_GT(checked_cols, 200);
}

TEST(Tableau, TransformsFormsAndSums) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int trial = 0; trial < 40; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Trial tr(rng, trial);
        LPX *lp = tr.lp;
        if (lp->b_stat != LPX_B_VALID) continue;
        const int m = tr.m, n = tr.n;
        DenseTable t = spxtest::dense_table(lp, tr.d);

        // a random row over columns 1..n-1 and column 1 once more: the
        // coefficients of a column named twice add, basic or not
        std::vector<double> c(1 + m + n, 0.0);
        Sparse row;
        for (int j = 1; j < n; j++) {
            // Quarters are exact in binary, so adding the coefficients of a repeated column brings
            // in no rounding error. A value may come out as zero and is still passed.
            double v = std::round(u(rng) * 4) / 4;
            row.add(j, v);
            c[m + j] += v;
        }
        row.add(1, 0.75);
        c[m + 1] += 0.75;
        {
            std::vector<double> want(1 + m + n, 0.0);
            for (int q : t.nonbasic) {
                // Each basic variable p equals the sum of t(p,q) times the non-basic q, so putting
                // that into the form adds c[p] * t(p,q) to the coefficient of q. With c[q] = 1,
                // c[p] = 2 and t(p,q) = 0.5 the result is 2.
                want[q] = c[q];
                for (int p : t.basic) want[q] += c[p] * t.at(p, q);
            }
            // The result can name each of the n non-basic variables, however few columns the input
            // has.
            row.reserve(n);
            int len = lpx_transform_row(lp, row.len(), row.ndx.data(), row.val.data());
            expect_near_vec(dense(m + n, len, row.ndx, row.val), want, "transformed row");
        }

        // a random column over rows: inv(B)*a at the basic variables
        std::vector<std::vector<double>> a(m, std::vector<double>(1, 0.0));
        Sparse col;
        for (int i = 1; i <= m; i++) {
            a[i - 1][0] = std::round(u(rng));
            if (a[i - 1][0] != 0.0) col.add(i, a[i - 1][0]);
        }
        // Solves in place: afterwards a[p][0] belongs to the p-th entry of t.basic, not to row p,
        // hence the mapping through t.basic below.
        spxtest::dense_solve(t.B, a);
        std::vector<double> want(1 + m + n, 0.0);
        for (size_t p = 0; p < t.basic.size(); p++) want[t.basic[p]] = a[p][0];
        // Zeros were left out of the input, but the solution can be nonzero for all m basic
        // variables.
        col.reserve(m);
        int len = lpx_transform_col(lp, col.len(), col.ndx.data(), col.val.data());
        expect_near_vec(dense(m + n, len, col.ndx, col.val), want, "transformed column");

        // reducing row i gives the unscaled row; with a column term added
        for (int i = 1; i <= m; i++) {
            Sparse f;
            // A form is given in variable numbers: i is the auxiliary variable of row i and m + 1
            // is the first column.
            f.add(i, 2.0);
            f.add(m + 1, 0.5);
            f.reserve(n);
            int len2 = lpx_reduce_form(lp, f.len(), f.ndx.data(), f.val.data(), nullptr);
            std::vector<double> w(1 + n, 0.0);
            // Replacing the auxiliary variable by its row gives twice row i, and the separate term
            // adds to column 1. A row (1, 3) becomes (2.5, 6). The result is in column numbers
            // 1..n.
            for (int j = 1; j <= n; j++) w[j] = 2.0 * tr.d.a[i - 1][j - 1];
            w[1] += 0.5;
            std::vector<double> got(1 + n, 0.0);
            for (int s = 1; s <= len2; s++) {
                if (s > 1) {
                    EXPECT_LT(f.ndx[s - 1], f.ndx[s]);
                }
                got[f.ndx[s]] = f.val[s];
            }
            // The expected values come straight from the problem data without a linear solve, so
            // the tolerance can be much tighter than 1e-9.
            for (int j = 1; j <= n; j++)
                EXPECT_NEAR(got[j], w[j], 1e-12 * (1 + fabs(w[j]))) << "row " << i;
        }

        // activities and multiplier sums against the getters
        if (lp->p_stat != LPX_P_UNDEF) {
            // The routine faults when there is no primal solution, so the status has to be tested
            // first.
            double want_act = 0.0;
            Sparse s;
            for (int j = 1; j <= n; j++) {
                double x;
                lpx_get_col_info(lp, j, nullptr, &x, nullptr);
                // A different weight for each column makes a mix-up of two columns change the sum.
                s.add(j, j - 0.5);
                want_act += (j - 0.5) * x;
            }
            EXPECT_NEAR(lpx_eval_activity(lp, s.len(), s.ndx.data(), s.val.data()), want_act,
                        1e-9 * (1 + fabs(want_act)));
        }
        if (lp->d_stat != LPX_D_UNDEF) {
            // pi[i] = c[i] - d[i] for the auxiliary variable of row i
            double want_pi = 0.0;
            Sparse s;
            for (int i = 1; i <= m; i++) {
                double d;
                lpx_get_row_info(lp, i, nullptr, nullptr, &d);
                s.add(i, i + 1.0);
                // The multiplier is recovered from two public getters. With a row coefficient of 0
                // and a reduced cost of 2 in row 1, pi is -2 and its weighted term is -4.
                want_pi += (i + 1.0) * (lpx_get_row_coef(lp, i) - d);
            }
            EXPECT_NEAR(lpx_eval_red_cost(lp, s.len(), s.ndx.data(), s.val.data()), want_pi,
                        1e-9 * (1 + fabs(want_pi)));
        }
    }
}

// ---- ratio tests ----

namespace {

// One column x1 fixed at 1 and every row basic, so that row i has the value
// a[i]: r1 free 0.5, r2 >= 0 at 2, r3 <= 5 at 1, r4 in [0, 4] at 2, r5 = 3,
// r6 >= 1 at 1 (at its bound).
LPX *primal_fixture() {
    LpDef d{LPX_MIN,
            {{LPX_FR, 0, 0},
             {LPX_LO, 0, 0},
             {LPX_UP, 0, 5},
             {LPX_DB, 0, 4},
             {LPX_FX, 3, 3},
             {LPX_LO, 1, 0}},
            {{LPX_FX, 1, 1}},
            {0},
            {{0.5}, {2}, {1}, {2}, {3}, {1}}};
    LPX *lp = make_lp(d);
    // The warm up computes the solution for the starting basis without pivoting, so the rows stay
    // basic with the values listed above. The caller deletes the problem.
    EXPECT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lp->p_stat, LPX_P_FEAS);
    return lp;
}

// One free basic row over six non-basic columns with reduced costs c (signs
// reversed when maximizing): x1 >= 0 (2), x2 <= 0 (-3), x3 free (0),
// x4 = 0 (5), x5 in [0, 1] (1), x6 >= 0 (2).  The columns are variables
// 2..7.
LPX *dual_fixture(int dir) {
    // Turning all costs round with the direction keeps the same basis dual feasible, so one list
    // of expected answers holds for both directions.
    double s = dir == LPX_MIN ? 1 : -1;
    LpDef d{dir,
            {{LPX_FR, 0, 0}},
            {{LPX_LO, 0, 0},
             {LPX_UP, 0, 0},
             {LPX_FR, 0, 0},
             {LPX_FX, 0, 0},
             {LPX_DB, 0, 1},
             {LPX_LO, 0, 0}},
            {2 * s, -3 * s, 0, 5 * s, 1 * s, 2 * s},
            {{1, 1, 1, 1, 1, 1}}};
    LPX *lp = make_lp(d);
    EXPECT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lp->d_stat, LPX_D_FEAS);
    return lp;
}

// One call of a ratio test. The entries are listed without the filler slot, how is +1 when the
// tested variable increases and -1 when it decreases, and want is the number of the limiting
// variable, or 0 if there is none.
struct RatioCase {
    const char *what;
    std::vector<int> ndx;
    std::vector<double> val;
    int how;
    int want;
};

// The primal and dual tests have the same signature, so the routine is passed in and both share
// this loop.
void run_ratio_cases(LPX *lp, const std::vector<RatioCase> &cases,
                     int (*test)(LPX *, int, const int[], const double[], int, double)) {
    for (const RatioCase &c : cases) {
        // The library reads from slot 1, so a filler goes in front of the entries of the case.
        std::vector<int> ndx{0};
        std::vector<double> val{0.0};
        ndx.insert(ndx.end(), c.ndx.begin(), c.ndx.end());
        val.insert(val.end(), c.val.begin(), c.val.end());
        EXPECT_EQ(test(lp, (int)c.ndx.size(), ndx.data(), val.data(), c.how, 1e-6), c.want)
            << c.what;
    }
}

} // namespace

TEST(Tableau, PrimalRatioTest) {
    LPX *lp = primal_fixture();
    // A step is the distance to the bound divided by |alpha|. In "smaller step wins", r3 needs (5
    // - 1) / 1 = 4 and r4 needs (4 - 2) / 1 = 2, so r4 limits. In "equal steps: the larger
    // |alpha|", r2 needs 2 / 1 and r3 needs 4 / 2, both 2, and r3 wins with its coefficient 2. The
    // 1e-9 entry is ignored beside -1, although a fixed variable would otherwise block at once.
    run_ratio_cases(
        lp,
        {
            {"lower bound reached", {2}, {-1}, +1, 2},
            {"a free variable never limits", {1}, {5}, +1, 0},
            {"smaller step wins", {3, 4}, {1, 1}, +1, 4},
            {"equal steps and |alpha|: the earlier", {2, 4}, {-1, -1}, +1, 2},
            {"equal steps and |alpha|: the earlier (reversed)", {4, 2}, {-1, -1}, +1, 4},
            {"equal steps: the larger |alpha|", {2, 3}, {-1, 2}, +1, 3},
            {"decrease reaches an upper bound", {3}, {-2}, -1, 3},
            {"decrease reaches a lower bound", {2}, {1}, -1, 2},
            {"a fixed variable blocks at once", {2, 5}, {-1, 1e-3}, +1, 5},
            {"below the relative tolerance", {5, 2}, {1e-9, -1}, +1, 2},
            {"a variable at its bound blocks at once", {2, 6}, {-1, -0.5}, +1, 6},
            {"none limits", {2, 3, 1}, {1, -1, 3}, +1, 0},
            {"empty column", {}, {}, +1, 0},
        },
        lpx_prim_ratio_test);
    lpx_delete_prob(lp);
}

TEST(Tableau, DualRatioTest) {
    for (int dir : {LPX_MIN, LPX_MAX}) {
        SCOPED_TRACE(dir == LPX_MIN ? "minimize" : "maximize");
        LPX *lp = dual_fixture(dir);
        // Here a step is |reduced cost| / |alpha|. For x1 and x2 that is 2 and 3, so x1 (variable
        // 2) limits. For x5 with 0.5 and x1 with 1 both give 2, and the larger coefficient wins.
        // The free x3 has reduced cost 0 and may not leave it, so its step is 0, whereas the
        // reduced cost of the fixed x4 may take either sign.
        run_ratio_cases(
            lp,
            {
                {"a column at its lower bound", {2}, {1}, +1, 2},
                {"a column at its lower bound cannot decrease", {2}, {-1}, +1, 0},
                {"a column at its upper bound", {3}, {-1}, +1, 3},
                {"smaller step wins", {2, 3}, {1, -1}, +1, 2},
                {"equal steps and |alpha|: the earlier", {2, 7}, {1, 1}, +1, 2},
                {"equal steps and |alpha|: the earlier (reversed)", {7, 2}, {1, 1}, +1, 7},
                {"equal steps: the larger |alpha|", {6, 2}, {0.5, 1}, +1, 2},
                {"a free variable limits at once", {2, 4}, {1, 1e-3}, +1, 4},
                {"a fixed variable never limits", {5}, {1}, +1, 0},
                {"below the relative tolerance", {4, 2}, {1e-9, 1}, +1, 2},
                {"the basic variable decreases", {2}, {-1}, -1, 2},
                {"none limits", {2, 3, 5}, {-1, 1, 4}, +1, 0},
            },
            lpx_dual_ratio_test);
        lpx_delete_prob(lp);
    }
}

// ---- Gomory mixed-integer cuts ----

namespace {

// Every integer point of the box, odometer style; f is called with x[1..n].
void for_each_point(const LpDef &d, const std::function<void(const std::vector<double> &)> &f) {
    // Both bounds of every column must be finite, or the walk would not end. The number of points
    // grows as a power of n: four columns in [0, 3] give 256.
    int n = (int)d.cols.size();
    std::vector<double> x(1 + n);
    for (int j = 1; j <= n; j++) x[j] = d.cols[j - 1].lb;
    for (;;) {
        f(x);
        // Columns that are at their upper bound go back to the lower one and pass the carry on, so
        // (3, 1) is followed by (0, 2) in the box [0, 3].
        int j = 1;
        while (j <= n && x[j] + 1 > d.cols[j - 1].ub) x[j] = d.cols[j - 1].lb, j++;
        // The carry ran past the last column, so the point just visited was the last one.
        if (j > n) return;
        x[j] += 1;
    }
}

// Tests the rows only. The column bounds hold already because the points come from for_each_point.
// The small slack accepts points that lie exactly on a bound in spite of rounding.
bool feasible(const LpDef &d, const std::vector<double> &x) {
    for (size_t i = 0; i < d.rows.size(); i++) {
        double r = 0;
        for (size_t j = 0; j < d.cols.size(); j++) r += d.a[i][j] * x[j + 1];
        const Bnd &b = d.rows[i];
        if ((b.type == LPX_LO || b.type == LPX_DB || b.type == LPX_FX) && r < b.lb - 1e-9)
            return false;
        if ((b.type == LPX_UP || b.type == LPX_DB || b.type == LPX_FX) && r > b.ub + 1e-9)
            return false;
    }
    return true;
}

// min or max over integer x in [0, 3]^n subject to random rows with
// fractional bounds, some bounded on both sides.
LpDef random_ip(std::mt19937 &rng) {
    std::uniform_int_distribution<int> size(2, 4), coef(-4, 6), coin(0, 2);
    LpDef d;
    d.dir = coin(rng) == 0 ? LPX_MAX : LPX_MIN;
    int m = size(rng), n = size(rng);
    for (int j = 0; j < n; j++) {
        d.cols.push_back({LPX_DB, 0, 3});
        // The remainder lies between -2 and 2, so the first term before the sign is -1 to 3. The
        // sign mostly favours larger x, which drives the optimum against the upper row bounds.
        // When minimizing, a coefficient draw of 5 and a coin of 1 give -3 + 0.5 = -2.5.
        d.c.push_back((d.dir == LPX_MIN ? -1 : 1) * (1 + coef(rng) % 3) + 0.5 * coin(rng));
    }
    d.a.assign(m, std::vector<double>(n, 0.0));
    for (int i = 0; i < m; i++) {
        double sum = 0;
        // 1.5 is the middle of [0, 3], so sum is the row's activity at the centre of the box.
        // Coefficients 2 and -0.5 give 2.25 and rhs 2.5, or the range -4.5 to 2.5 when both sides
        // are bounded. The centre satisfies every row, so the relaxation has a solution.
        for (int j = 0; j < n; j++) sum += (d.a[i][j] = coef(rng) / 2.0) * 1.5;
        double rhs = std::round(sum) + 0.5;
        d.rows.push_back(coin(rng) == 0 ? Bnd{LPX_DB, rhs - 7, rhs} : Bnd{LPX_UP, 0, rhs});
    }
    return d;
}

} // namespace

TEST(Tableau, GomoryCutsSeparateTheLpPointFromEveryIntegerPoint) {
    std::mt19937 rng(2718);
    int cuts = 0;
    for (int trial = 0; trial < 60; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        LpDef d = random_ip(rng);
        LPX *lp = make_lp(d);
        const int m = (int)d.rows.size(), n = (int)d.cols.size();
        if (trial % 2 == 0) {
            ovxtest::PrintCapture quiet;
            lpx_scale_prob(lp);
        }
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        if (lpx_get_status(lp) != LPX_OPT) {
            lpx_delete_prob(lp);
            continue;
        }
        // Every column is marked as integer; slot 0 is not a column.
        std::vector<int> kind(1 + n, 1);
        std::vector<double> xlp(1 + n);
        for (int j = 1; j <= n; j++) lpx_get_col_info(lp, j, nullptr, &xlp[j], nullptr);
        // Room for n entries is enough for both stages: the table row has at most n non-basic
        // variables, and the cut is written over the n columns.
        std::vector<int> ndx(1 + n);
        std::vector<double> val(1 + n), work(1 + n);
        for (int j = 1; j <= n; j++) {
            int tag;
            lpx_get_col_info(lp, j, &tag, nullptr, nullptr);
            if (tag != LPX_BS) continue;
            int len = lpx_eval_tab_row(lp, m + j, ndx.data(), val.data());
            // Replaces the table row by the cut: the sum of val[t] * x[ndx[t]] must be at least
            // val[0]. A negative result means that there is no cut. The work array is optional,
            // and both ways of calling are tried.
            int ret = lpx_mixed_gomory(lp, kind.data(), len, ndx.data(), val.data(),
                                       trial % 3 == 0 ? nullptr : work.data());
            double f = xlp[j] - floor(xlp[j]);
            // A value within 1e-5 of an integer gives no usable cut: 2.000001 must return -2,
            // while 2.5 must give a cut.
            if (f < 1e-5 || f > 0.99999) {
                EXPECT_EQ(ret, -2);
                continue;
            }
            ASSERT_GE(ret, 0);
            cuts++;
            EXPECT_EQ(ndx[0], 0);
            auto lhs = [&](const std::vector<double> &x) {
                double s = 0;
                for (int t = 1; t <= ret; t++) s += val[t] * x[ndx[t]];
                return s;
            };
            // The cut has to remove the current LP point by a clear margin, not merely touch it.
            EXPECT_LT(lhs(xlp), val[0] - 1e-7) << "the LP point satisfies the cut";
            // It must also keep every integer point that satisfies the rows. The tolerance allows
            // for points lying on the cut itself.
            for_each_point(d, [&](const std::vector<double> &x) {
                if (feasible(d, x)) {
                    EXPECT_GE(lhs(x), val[0] - 1e-7);
                }
            });
        }
        lpx_delete_prob(lp);
    }
    EXPECT_GT(cuts, 20);
}

TEST(Tableau, GomoryWithoutACut) {
    // x1 basic, r1 = x1 + x2 non-basic at its lower bound 0, x2 free
    LpDef d{LPX_MAX, {{LPX_DB, 0, 10}}, {{LPX_DB, 0, 3}, {LPX_FR, 0, 0}}, {1, 0}, {{1, 1}}};
    LPX *lp = make_lp(d);
    // With one row there is exactly one basic variable, so making x1 basic requires r1 to leave
    // the basis before the warm up.
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_row_stat(lp, 1, LPX_NL);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    int kind[] = {0, 1, 1};
    int ndx[3];
    double val[3];
    // x1 = r1 - x2 with r1 = 0 and x2 = 0 (free): -1
    int len = lpx_eval_tab_row(lp, 2, ndx, val);
    // x1 is 0 and therefore integral here as well, so this also fixes that the free non-basic
    // variable is reported ahead of the missing fraction.
    EXPECT_EQ(lpx_mixed_gomory(lp, kind, len, ndx, val, nullptr), -1);
    // the row without the free variable: x1 = r1 = 0 is integral
    ndx[1] = 1, val[1] = 1.0;
    EXPECT_EQ(lpx_mixed_gomory(lp, kind, 1, ndx, val, nullptr), -2);
    lpx_delete_prob(lp);
}

// ---- objective change estimates ----

namespace {

// Adds the upper bound v without ever loosening an existing one: [0, 4] with 1.5 becomes [0, 1.5],
// and with 6 it stays as it is. A variable fixed at 3 with v = 2.5 becomes [3, 2.5], an empty
// range that resolve() recognizes.
Bnd with_upper(Bnd b, double v) {
    switch (b.type) {
    case LPX_FR:
        return {LPX_UP, 0, v};
    case LPX_LO:
        return {LPX_DB, b.lb, v};
    default:
        return {b.type == LPX_FX ? LPX_DB : b.type, b.lb, std::min(b.ub, v)};
    }
}

// The mirror image for a lower bound: [0, 4] with 2.5 becomes [2.5, 4], and an existing lower
// bound above v is kept.
Bnd with_lower(Bnd b, double v) {
    switch (b.type) {
    case LPX_FR:
        return {LPX_LO, v, 0};
    case LPX_UP:
        return {LPX_DB, v, b.ub};
    default:
        return {b.type == LPX_FX ? LPX_DB : b.type, std::max(b.lb, v), b.ub};
    }
}

// The optimal value with variable k's bound changed, or +-infinity when
// there is no optimum (infeasible; unbounded cannot arise after a bound is
// added to a bounded problem).
double resolve(LpDef d, int k, bool down, double v) {
    // d is a copy, so the bound change does not reach the caller's definition.
    int m = (int)d.rows.size();
    Bnd &b = k <= m ? d.rows[k - 1] : d.cols[k - m - 1];
    b = down ? with_upper(b, v) : with_lower(b, v);
    // Crossed bounds already prove infeasibility, so no problem is built from them. The infinite
    // result is on the worse side for the direction, and any finite estimate passes against it.
    if ((b.type == LPX_DB || b.type == LPX_FX) && b.lb > b.ub)
        return d.dir == LPX_MIN ? INFINITY : -INFINITY;
    LPX *lp = make_lp(d);
    lpx_simplex(lp);
    // The problem is solved afresh, unscaled and from its own starting basis, so the value does
    // not depend on the basis the estimate was made from.
    double z = lpx_get_status(lp) == LPX_OPT ? lpx_get_obj_val(lp)
                                             : (d.dir == LPX_MIN ? INFINITY : -INFINITY);
    lpx_delete_prob(lp);
    return z;
}

} // namespace

TEST(Tableau, ObjectiveChangeEstimatesBoundTheTrueChange) {
    std::mt19937 rng(1234);
    int compared = 0, positive = 0;
    for (int trial = 0; trial < 150; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Trial tr(rng, trial);
        LPX *lp = tr.lp;
        if (lpx_get_status(lp) != LPX_OPT) continue;
        const double z = lpx_get_obj_val(lp);
        const bool min = tr.d.dir == LPX_MIN;
        for (int k = 1; k <= tr.m + tr.n; k++) {
            int tag;
            double vx;
            spxtest::var_info(lp, k, &tag, &vx, nullptr);
            if (tag != LPX_BS) continue;
            for (double step : {0.5, 3.0}) {
                double dn, up;
                // The two values must lie on either side of the current value vx, as the routine
                // faults otherwise. The index and value arrays are optional.
                lpx_estim_obj_chg(lp, k, vx - step, vx + step, &dn, &up, nullptr, nullptr);
                double tol = 1e-7 * (1 + fabs(z));
                double zd = resolve(tr.d, k, true, vx - step) - z;
                double zu = resolve(tr.d, k, false, vx + step) - z;
                // An added bound can only worsen the objective. When minimizing, the estimate must
                // lie between 0 and the true increase; when maximizing, the signs turn round. An
                // estimate above the true increase could make a branch look worse than it is.
                if (min) {
                    EXPECT_GE(dn, 0.0);
                    EXPECT_GE(up, 0.0);
                    EXPECT_LE(dn, zd + tol) << "k " << k;
                    EXPECT_LE(up, zu + tol) << "k " << k;
                } else {
                    EXPECT_LE(dn, 0.0);
                    EXPECT_LE(up, 0.0);
                    EXPECT_GE(dn, zd - tol) << "k " << k;
                    EXPECT_GE(up, zu - tol) << "k " << k;
                }
                compared++;
                // Counts down-branch estimates that are neither zero nor the DBL_MAX that stands
                // for no limit. An estimate of zero would satisfy every check above without
                // telling anything.
                positive += fabs(dn) > tol && fabs(dn) < DBL_MAX;
            }
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(positive, 50); // estimates that say something
}

TEST(Tableau, ObjectiveChangeWithNothingLimiting) {
    // r1 = x1 with x1 fixed: no non-basic variable can move r1
    for (int dir : {LPX_MIN, LPX_MAX}) {
        LpDef d{dir, {{LPX_FR, 0, 0}}, {{LPX_FX, 2, 2}}, {1}, {{1}}};
        LPX *lp = make_lp(d);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        // Starting from 0 makes the test fail if the routine leaves the results untouched.
        double dn = 0, up = 0;
        int ndx[2];
        double val[2];
        // r1 is 2, so the bounds 1 and 3 lie on either side of it. Both branches are infeasible
        // because x1 cannot move.
        lpx_estim_obj_chg(lp, 1, 1.0, 3.0, &dn, &up, ndx, val);
        // The routine reports this case as exactly DBL_MAX with the sign of a worsening, not as an
        // IEEE infinity.
        double inf = dir == LPX_MIN ? DBL_MAX : -DBL_MAX;
        EXPECT_EQ(dn, inf);
        EXPECT_EQ(up, inf);
        lpx_delete_prob(lp);
    }
}

// ---- faults ----

namespace {

// Two rows and two columns, every row basic; `warm` factorizes the basis
// and computes the basic solution (primal and dual feasible).
LPX *small_lp(bool warm) {
    // Variables 1 and 2 are the basic rows, 3 is x1 at its lower bound 0 and 4 is the free x2. All
    // values are therefore 0, which is the vx = 0 in the expected messages below.
    LpDef d{LPX_MIN,
            {{LPX_UP, 0, 4}, {LPX_LO, -1, 0}},
            {{LPX_DB, 0, 1}, {LPX_FR, 0, 0}},
            {1, 0},
            {{1, 2}, {1, -1}}};
    LPX *lp = make_lp(d);
    // Without the warm up the basis stays undefined, which the "current basis is undefined" cases
    // need.
    if (warm) lpx_warm_up(lp);
    return lp;
}

} // namespace

TEST(TableauDeath, Faults) {
    // As variable numbers, 1 and 2 are basic and 3 is not, so a prefix of this array can be valid
    // or wrong depending on the routine and the length.
    int ndx[] = {0, 1, 2, 3};
    double val[] = {0, 1.0, 1.0, 1.0};
    // 5 is out of range under every numbering: there are 4 variables, 2 rows and 2 columns.
    int bad[] = {0, 5};
    // 3 is a valid non-basic variable but too large for a row or column number.
    int col3[] = {0, 3};
    int kind[] = {0, 1, 1};
    double dn, up;
    struct Case {
        const char *msg;
        std::function<void(LPX *, LPX *)> call; // (warm problem, problem without a basis)
    };
    // The arguments of a case must pass the checks made before the one it aims at. For the
    // up-branch message the down value is -2, which is valid below vx = 0, so that only the up
    // value -1 is wrong.
    const Case cases[] = {
        {"lpx_eval_tab_row: k = 5; variable number out of range",
         [&](LPX *w, LPX *) { lpx_eval_tab_row(w, 5, ndx, val); }},
        {"lpx_eval_tab_row: current basis is undefined",
         [&](LPX *, LPX *u) { lpx_eval_tab_row(u, 1, ndx, val); }},
        {"lpx_eval_tab_row: k = 3; variable should be basic",
         [&](LPX *w, LPX *) { lpx_eval_tab_row(w, 3, ndx, val); }},
        {"lpx_eval_tab_col: k = 0; variable number out of range",
         [&](LPX *w, LPX *) { lpx_eval_tab_col(w, 0, ndx, val); }},
        {"lpx_eval_tab_col: current basis is undefined",
         [&](LPX *, LPX *u) { lpx_eval_tab_col(u, 3, ndx, val); }},
        {"lpx_eval_tab_col; k = 1; variable should be non-basic",
         [&](LPX *w, LPX *) { lpx_eval_tab_col(w, 1, ndx, val); }},
        {"lpx_transform_row: len = 3; invalid row length",
         [&](LPX *w, LPX *) { lpx_transform_row(w, 3, ndx, val); }},
        {"lpx_transform_row: ndx[1] = 5; column number out of range",
         [&](LPX *w, LPX *) { lpx_transform_row(w, 1, bad, val); }},
        {"lpx_transform_row: current basis is undefined",
         [&](LPX *, LPX *u) { lpx_transform_row(u, 1, ndx, val); }},
        {"lpx_transform_col: len = -1; invalid column length",
         [&](LPX *w, LPX *) { lpx_transform_col(w, -1, ndx, val); }},
        {"lpx_transform_col: ndx[1] = 3; row number out of range",
         [&](LPX *w, LPX *) { lpx_transform_col(w, 1, col3, val); }},
        {"lpx_transform_col: current basis is undefined",
         [&](LPX *, LPX *u) { lpx_transform_col(u, 1, ndx, val); }},
        {"lpx_prim_ratio_test: current basic solution is not primal feasible",
         [&](LPX *, LPX *u) { lpx_prim_ratio_test(u, 1, ndx, val, 1, 1e-6); }},
        {"lpx_prim_ratio_test: how = 0; invalid parameter",
         [&](LPX *w, LPX *) { lpx_prim_ratio_test(w, 1, ndx, val, 0, 1e-6); }},
        {"lpx_prim_ratio_test: tol = 1; invalid tolerance",
         [&](LPX *w, LPX *) { lpx_prim_ratio_test(w, 1, ndx, val, 1, 1.0); }},
        {"lpx_prim_ratio_test: tol = 0; invalid tolerance",
         [&](LPX *w, LPX *) { lpx_prim_ratio_test(w, 1, ndx, val, -1, 0.0); }},
        {"lpx_prim_ratio_test: ndx[1] = 5; ordinal number out of range",
         [&](LPX *w, LPX *) { lpx_prim_ratio_test(w, 1, bad, val, 1, 1e-6); }},
        {"lpx_prim_ratio_test: ndx[3] = 3; non-basic variable not allowed",
         [&](LPX *w, LPX *) { lpx_prim_ratio_test(w, 3, ndx, val, 1, 1e-6); }},
        {"lpx_dual_ratio_test: current basic solution is not dual feasible",
         [&](LPX *, LPX *u) { lpx_dual_ratio_test(u, 1, col3, val, 1, 1e-6); }},
        {"lpx_dual_ratio_test: how = 2; invalid parameter",
         [&](LPX *w, LPX *) { lpx_dual_ratio_test(w, 1, col3, val, 2, 1e-6); }},
        {"lpx_dual_ratio_test: tol = -1; invalid tolerance",
         [&](LPX *w, LPX *) { lpx_dual_ratio_test(w, 1, col3, val, 1, -1.0); }},
        {"lpx_dual_ratio_test: ndx[1] = 5; ordinal number out of range",
         [&](LPX *w, LPX *) { lpx_dual_ratio_test(w, 1, bad, val, 1, 1e-6); }},
        {"lpx_dual_ratio_test: ndx[1] = 1; basic variable not allowed",
         [&](LPX *w, LPX *) { lpx_dual_ratio_test(w, 1, ndx, val, 1, 1e-6); }},
        {"lpx_eval_activity: len = 3; invalid row length",
         [&](LPX *w, LPX *) { lpx_eval_activity(w, 3, ndx, val); }},
        {"lpx_eval_activity: ndx[1] = 5; column number out of range",
         [&](LPX *w, LPX *) { lpx_eval_activity(w, 1, bad, val); }},
        {"lpx_eval_activity: current primal basic solution not exist",
         [&](LPX *, LPX *u) { lpx_eval_activity(u, 1, ndx, val); }},
        {"lpx_eval_red_cost: len = 3; invalid column length",
         [&](LPX *w, LPX *) { lpx_eval_red_cost(w, 3, ndx, val); }},
        {"lpx_eval_red_cost: ndx[1] = 3; row number out of range",
         [&](LPX *w, LPX *) { lpx_eval_red_cost(w, 1, col3, val); }},
        {"lpx_eval_red_cost: current dual basic solution not exist",
         [&](LPX *, LPX *u) { lpx_eval_red_cost(u, 1, ndx, val); }},
        {"lpx_reduce_form: ndx[1] = 5; ordinal number out of range",
         [&](LPX *w, LPX *) { lpx_reduce_form(w, 1, bad, val, nullptr); }},
        {"lpx_mixed_gomory: ndx[1] = 5; variable number out of range",
         [&](LPX *w, LPX *) { lpx_mixed_gomory(w, kind, 1, bad, val, nullptr); }},
        {"lpx_mixed_gomory: ndx[1] = 1; variable should be non-basic",
         [&](LPX *w, LPX *) { lpx_mixed_gomory(w, kind, 1, ndx, val, nullptr); }},
        {"lpx_estim_obj_chg: basic solution is not optimal",
         [&](LPX *, LPX *u) { lpx_estim_obj_chg(u, 1, 0, 0, &dn, &up, nullptr, nullptr); }},
        {"lpx_estim_obj_chg: k = 5; number of variable out of range",
         [&](LPX *w, LPX *) { lpx_estim_obj_chg(w, 5, 0, 0, &dn, &up, nullptr, nullptr); }},
        {"lpx_estim_obj_chg: k = 3; variable is not basic",
         [&](LPX *w, LPX *) { lpx_estim_obj_chg(w, 3, 0, 0, &dn, &up, nullptr, nullptr); }},
        {"lpx_estim_obj_chg: dn_val = 1; vx = 0; invalid bound for down-branch",
         [&](LPX *w, LPX *) { lpx_estim_obj_chg(w, 1, 1, 2, &dn, &up, nullptr, nullptr); }},
        {"lpx_estim_obj_chg: up_val = -1; vx = 0; invalid bound for up-branch",
         [&](LPX *w, LPX *) { lpx_estim_obj_chg(w, 1, -2, -1, &dn, &up, nullptr, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        // Both problems are built inside the checked block, so each case starts with fresh ones.
        EXPECT_FAULT(
            {
                LPX *w = small_lp(true);
                LPX *u = small_lp(false);
                c.call(w, u);
            },
            c.msg);
    }
    // a non-basic variable named twice in a Gomory row
    int twice[] = {0, 3, 3};
    // The expected text is the condition that fails: the slot of variable 3 has to be zero when an
    // entry arrives, and the first entry has already given it the value 1.
    EXPECT_INSIST(
        {
            LPX *w = small_lp(true);
            lpx_mixed_gomory(w, kind, 2, twice, val, nullptr);
        },
        "alfa[j] == 0.0");
}

// ---- real problems ----

TEST(TableauMiplib, GomoryRoundKeepsTheIntegerOptimum) {
    // one round of cuts from every fractional basic integer column of the
    // LP relaxation; the new bound lies between the relaxation and the
    // published integer optimum (all these problems minimize)
    std::vector<std::string> header;
    std::vector<ovxtest::ManifestRow> rows = ovxtest::read_manifest("miplib", header);
    // The problem files are optional data, so their absence skips the test instead of failing it.
    if (rows.empty()) GTEST_SKIP() << "miplib test set not found under " << ovxtest::data_dir();
    int solved = 0, improved = 0;
    for (const auto &row : rows) {
        std::string name = row.get("name");
        if (name != "p0033" && name != "lseu" && name != "flugpl" && name != "egout" &&
            name != "bell5" && name != "stein27")
            continue;
        SCOPED_TRACE(name);
        std::string path = ovxtest::data_path("miplib/" + row.get("file"));
        LPX *lp;
        {
            ovxtest::PrintCapture quiet;
            lp = lpx_read_mps(path.c_str());
            ASSERT_NE(lp, nullptr);
            // Scaling comes before the solve, so the cuts are taken from a scaled problem and must
            // still be right for the original columns.
            lpx_scale_prob(lp);
        }
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        // z0 is the optimum of the relaxation and zi the integer optimum from the manifest; they
        // enclose the bound reached after the cuts.
        const double z0 = lpx_get_obj_val(lp), zi = atof(row.get("optimal_objective").c_str());
        EXPECT_NEAR(z0, atof(row.get("lp_relaxation").c_str()),
                    1e-5 * (1 + fabs(z0))); // as published
        const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
        std::vector<int> kind(1 + n);
        // 1 marks an integer column and 0 a continuous one. Unlike in the random problems, both
        // kinds can occur here.
        for (int j = 1; j <= n; j++) kind[j] = lpx_get_col_kind(lp, j) == LPX_IV;
        // The cuts are collected first and added together afterwards. Adding a row in the loop
        // would change the problem whose basis the remaining table rows are read from, and m + j
        // would no longer be the number of column j.
        std::vector<std::vector<int>> cut_ndx;
        std::vector<std::vector<double>> cut_val;
        std::vector<int> ndx(1 + n);
        std::vector<double> val(1 + n);
        for (int j = 1; j <= n; j++) {
            int tag;
            lpx_get_col_info(lp, j, &tag, nullptr, nullptr);
            if (!kind[j] || tag != LPX_BS) continue;
            int len = lpx_eval_tab_row(lp, m + j, ndx.data(), val.data());
            len = lpx_mixed_gomory(lp, kind.data(), len, ndx.data(), val.data(), nullptr);
            // Basic integer columns that have an integral value, or whose row allows no cut, are
            // passed over.
            if (len < 0) continue;
            // Slot 0 is copied too, since it holds the right-hand side of the cut. The copy is
            // needed because ndx and val are used again for the next column.
            cut_ndx.emplace_back(ndx.begin(), ndx.begin() + 1 + len);
            cut_val.emplace_back(val.begin(), val.begin() + 1 + len);
        }
        ASSERT_FALSE(cut_ndx.empty());
        int cnt = (int)cut_ndx.size();
        lpx_add_rows(lp, cnt);
        for (int c = 0; c < cnt; c++) {
            // A cut is a "greater or equal" row, so only the lower bound counts. Cut c, counted
            // from 0, becomes row m + 1 + c: with m = 16 and 3 cuts these are rows 17 to 19.
            lpx_set_row_bnds(lp, m + 1 + c, LPX_LO, cut_val[c][0], 0.0);
            // The length leaves out slot 0, which is not an entry of the row.
            lpx_set_mat_row(lp, m + 1 + c, (int)cut_ndx[c].size() - 1, cut_ndx[c].data(),
                            cut_val[c].data());
        }
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        double z1 = lpx_get_obj_val(lp), tol = 1e-6 * (1 + fabs(zi));
        // Extra rows only shrink the feasible region, so the minimum cannot fall below z0.
        EXPECT_GE(z1, z0 - tol);
        EXPECT_LE(z1, zi + tol) << "a cut removes the integer optimum";
        solved++;
        // Counts only a rise above the tolerance, so that rounding does not pass for progress.
        improved += z1 > z0 + tol;
        lpx_delete_prob(lp);
    }
    // Each of the six names above must have been found and solved; a missing manifest row would
    // show here. The bound need not move for all of them, so four improvements are enough.
    EXPECT_EQ(solved, 6);
    EXPECT_GE(improved, 4);
}
