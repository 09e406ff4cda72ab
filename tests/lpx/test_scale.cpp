// Scaling: equilibration and geometric-mean factors, applying and removing
// them, and the callback checks of both methods.

#include "testutil.h"

#include "lpxtest.h"
#include "ovxlpx.h"

#include <math.h>

#include <random>
#include <string>
#include <vector>

namespace {

using lpxtest::readback;

// A dense matrix served through the scaling callback; 0 means no element.
struct Dense {
    int m, n;
    std::vector<double> a; // row-major, 0-based
    // Takes numbers from 1, as the library does: with n = 4, at(2, 1) reads a[4].
    double at(int i, int j) const { return a[(i - 1) * n + (j - 1)]; }
};

// Follows the callback convention: a positive k asks for row k, a negative one for column -k.
// Entries are written from index 1 and the length is returned, 0 for an empty list.
int dense_mat(void *info, int k, int ndx[], double val[]) {
    const Dense *d = static_cast<const Dense *>(info);
    int len = 0;
    if (k > 0) {
        for (int j = 1; j <= d->n; j++)
            if (d->at(k, j) != 0.0) ndx[++len] = j, val[len] = d->at(k, j);
    } else {
        for (int i = 1; i <= d->m; i++)
            if (d->at(i, -k) != 0.0) ndx[++len] = i, val[len] = d->at(i, -k);
    }
    return len;
}

// Largest scaled magnitude of row i (rows) or column j.
double largest(const Dense &d, const std::vector<double> &R, const std::vector<double> &S, bool row,
               int x) {
    double big = 0;
    for (int y = 1; y <= (row ? d.n : d.m); y++) {
        // x stays fixed while y walks along the other dimension.
        int i = row ? x : y, j = row ? y : x;
        big = fmax(big, fabs(d.at(i, j)) * R[i] * S[j]);
    }
    return big;
}

// Purely relative, with no absolute floor, so zero matches only zero.
bool close(double x, double y) {
    return fabs(x - y) <= 1e-12 * (fabs(x) + fabs(y));
}

// A problem with widely spread values, bounds and objective coefficients on
// rows and columns, and an empty row 2.
LPX *spread_problem(unsigned seed) {
    std::mt19937 rng(seed);
    auto value = [&rng]() {
        // Gives 1e-4 to 9e4 in magnitude. The cast comes before the subtraction because rng() is
        // unsigned and would wrap below zero.
        double v = (1 + rng() % 9) * pow(10.0, (int)(rng() % 9) - 4);
        return rng() % 2 ? v : -v;
    };
    LPX *lp = lpx_create_prob();
    int m = 6, n = 8;
    lpx_add_rows(lp, m);
    lpx_add_cols(lp, n);
    std::vector<int> rn{0}, cn{0};
    std::vector<double> a{0};
    for (int i = 1; i <= m; i++) {
        // Forcing the signs keeps the lower bound below the upper one.
        lpx_set_row_bnds(lp, i, LPX_DB, -fabs(value()), fabs(value()));
        lpx_set_row_coef(lp, i, value());
        for (int j = 1; j <= n; j++) {
            // About a third of the positions outside row 2 get an element. The caller must delete
            // the returned problem.
            if (i == 2 || rng() % 3 != 0) continue;
            rn.push_back(i);
            cn.push_back(j);
            a.push_back(value());
        }
    }
    for (int j = 1; j <= n; j++) {
        lpx_set_col_bnds(lp, j, LPX_DB, -fabs(value()), fabs(value()));
        lpx_set_col_coef(lp, j, value());
    }
    lpx_load_mat3(lp, (int)rn.size() - 1, rn.data(), cn.data(), a.data());
    return lp;
}

void expect_close(const std::vector<double> &got, const std::vector<double> &want) {
    // Fatal, so the loop never indexes past the shorter vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t t = 0; t < got.size(); t++)
        EXPECT_TRUE(close(got[t], want[t])) << t << ": " << got[t] << " vs " << want[t];
}

} // namespace

TEST(Scaling, EquilibrationOfOneElement) {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 1);
    lpx_add_cols(lp, 1);
    int one[] = {0, 1};
    double four[] = {0, 4.0};
    // The same array serves as row and column index, placing 4 at (1, 1).
    lpx_load_mat3(lp, 1, one, one, four);
    lpx_set_int_parm(lp, LPX_K_SCALE, 1);
    lpx_scale_prob(lp);
    // The row factor is 1/4. The column then already peaks at 4 * 0.25 = 1, so its factor, stored
    // after the single row's, stays 1.
    EXPECT_EQ(lp->rs[1], 0.25);
    EXPECT_EQ(lp->rs[2], 1.0);
    // The matrix holds each element twice, in its row list and in its column list; with one row,
    // list 2 is column 1. Both copies must be scaled.
    EXPECT_EQ(lp->A->val[lp->A->ptr[1]], 1.0);
    EXPECT_EQ(lp->A->val[lp->A->ptr[2]], 1.0);
    lpx_delete_prob(lp);
}

TEST(Scaling, EquilibrationMakesEveryColumnPeakAtOne) {
    Dense d{3, 4, {0, 8, 0, 0.5, 3, 0, 0, 0, 0, 100, 0.01, 2}};
    for (int ord : {0, 1}) {
        std::vector<double> R(4, 1.0), S(5, 1.0);
        // With ord 0 the rows go first. Row 1 has peak 8 and gets factor 1/8, turning its 0.5 into
        // 0.0625; that is then the peak of column 4, whose factor becomes 16.
        eq_scal(d.m, d.n, &d, dense_mat, R.data(), S.data(), ord);
        // the second pass leaves its lists at exactly 1, the first at most 1
        for (int x = 1; x <= (ord == 0 ? d.n : d.m); x++)
            EXPECT_DOUBLE_EQ(largest(d, R, S, ord == 1, x), 1.0) << ord << " " << x;
        // Later factors may pull the first lists below 1. The small allowance is for rounding.
        for (int x = 1; x <= (ord == 0 ? d.m : d.n); x++)
            EXPECT_LE(largest(d, R, S, ord == 0, x), 1.0 + 1e-15);
    }
}

TEST(Scaling, GeometricMeanOfEqualMagnitudesStopsAfterOnePass) {
    Dense d{2, 3, {-5, 0, 5, 0, 5, 5}};
    std::vector<double> R(3, 1.0), S(4, 1.0);
    ovxtest::PrintCapture out;
    gm_scal(d.m, d.n, &d, dense_mat, R.data(), S.data(), 0, 20, 0.01);
    // All magnitudes are 5, so the ratio is 1 before and after, and the row factors of 1/5 leave
    // nothing for the columns to do.
    EXPECT_EQ(out.text(), "gm_scal: max / min = 1.000e+00\ngm_scal: max / min = 1.000e+00\n");
    EXPECT_EQ(R[1], 0.2);
    EXPECT_EQ(R[2], 0.2);
    for (int j = 1; j <= 3; j++) EXPECT_EQ(S[j], 1.0);
}

TEST(Scaling, GeometricMeanNarrowsTheRatio) {
    Dense d{3, 3, {1e4, 2, 0, 3e-3, 0, 7e2, 0, 5e-4, 9}};
    std::vector<double> R(4, 1.0), S(4, 1.0);
    ovxtest::PrintCapture out;
    gm_scal(d.m, d.n, &d, dense_mat, R.data(), S.data(), 0, 20, 0.01);
    std::vector<std::string> lines = out.lines();
    ASSERT_EQ(lines.size(), 2u);
    double first, last;
    ASSERT_EQ(sscanf(lines[0].c_str(), "gm_scal: max / min = %lf", &first), 1);
    ASSERT_EQ(sscanf(lines[1].c_str(), "gm_scal: max / min = %lf", &last), 1);
    // The true ratio is 2e7, but it is printed with four digits, so the tolerance has to cover
    // that rounding.
    EXPECT_NEAR(first, 1e4 / 5e-4, 1e4);
    EXPECT_LT(last, first / 100);
    // with no passes allowed the ratio is printed twice and nothing changes
    std::vector<double> R0(4, 1.0), S0(4, 1.0);
    // Drops the lines of the first call, so the count below belongs to the second call alone.
    out.clear();
    gm_scal(d.m, d.n, &d, dense_mat, R0.data(), S0.data(), 0, 0, 0.01);
    EXPECT_EQ(out.lines().size(), 2u);
    EXPECT_EQ(R0, std::vector<double>(4, 1.0));
}

TEST(Scaling, ScaleUnscaleAndReadBack) {
    ovxtest::PrintCapture quiet;
    for (int method = 0; method <= 3; method++) {
        SCOPED_TRACE("method " + std::to_string(method));
        LPX *lp = spread_problem(7 + method);
        std::vector<double> before = readback(lp);
        lpx_set_int_parm(lp, LPX_K_SCALE, method);
        // Set by hand to show that scaling drops the basis but keeps the interior-point status.
        lp->b_stat = LPX_B_VALID;
        lp->t_stat = LPX_T_OPT;
        lpx_scale_prob(lp);
        EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
        EXPECT_EQ(lp->t_stat, LPX_T_OPT);
        EXPECT_EQ(lp->rs[2], 1.0); // the empty row keeps its factor
        // The getters must give original values while the problem is scaled.
        expect_close(readback(lp), before);
        // Copies the 6 row and 8 column factors. The copy starts at 0, hence k - 1 below.
        std::vector<double> once(lp->rs + 1, lp->rs + 1 + 6 + 8);
        lpx_scale_prob(lp);
        // Scaling a scaled problem must arrive at the same factors, not multiply new ones onto the
        // old.
        for (int k = 1; k <= 14; k++) EXPECT_TRUE(close(lp->rs[k], once[k - 1])) << k;
        expect_close(readback(lp), before);
        {
            ovxtest::PrintCapture none;
            spm_check_data(lp->A);
        }
        lpx_unscale_prob(lp);
        // Exact, since removing the scaling resets the factors and doesn't merely divide them back
        // to about 1.
        for (int k = 1; k <= 14; k++) EXPECT_EQ(lp->rs[k], 1.0);
        expect_close(readback(lp), before);
        lpx_delete_prob(lp);
    }
}

TEST(Scaling, MethodZeroLeavesEveryFactorOne) {
    LPX *lp = spread_problem(3);
    lpx_scale_prob(lp); // equilibration by default
    std::vector<double> before = readback(lp);
    lpx_set_int_parm(lp, LPX_K_SCALE, 0);
    lp->b_stat = LPX_B_VALID;
    // The factors left by the first scaling must be taken off here, although method 0 computes
    // none of its own.
    lpx_scale_prob(lp);
    for (int k = 1; k <= 14; k++) EXPECT_EQ(lp->rs[k], 1.0);
    expect_close(readback(lp), before);
    EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
    lpx_delete_prob(lp);
}

namespace {

// Callbacks that return something wrong for row 1 or column 1 (a length
// beyond the order is reported before any entry is read).
int long_row(void *, int k, int ndx[], double val[]) {
    // A valid entry for the other lists. For k = 1 the length 3 exceeds the order 2 used by eq()
    // and gm().
    ndx[1] = 1;
    val[1] = 1;
    return k == 1 ? 3 : 1;
}
int bad_col_index(void *, int k, int ndx[], double val[]) {
    // Column 3 lies beyond n = 2. Only row lists are wrong, so the fault appears at row 1.
    ndx[1] = k > 0 ? 3 : 1;
    val[1] = 1;
    return 1;
}
int long_col(void *, int k, int ndx[], double val[]) {
    ndx[1] = 1;
    val[1] = 1;
    // k == -1 is column 1. The row lists stay valid, so the row pass completes and the fault comes
    // from the column pass.
    return k == -1 ? 3 : 1;
}
int bad_row_index(void *, int k, int ndx[], double val[]) {
    // Index 0 is below the valid range, which starts at 1; this checks the lower limit where
    // bad_col_index checks the upper.
    ndx[1] = k < 0 ? 0 : 1;
    val[1] = 1;
    return 1;
}

void eq(LPX_SCAL_MAT mat) {
    // Order 2 with entry 0 unused. The null info is fine because none of these callbacks reads it.
    double R[3] = {1, 1, 1}, S[3] = {1, 1, 1};
    eq_scal(2, 2, nullptr, mat, R, S, 0);
}

void gm(LPX_SCAL_MAT mat) {
    double R[3] = {1, 1, 1}, S[3] = {1, 1, 1};
    gm_scal(2, 2, nullptr, mat, R, S, 0, 20, 0.01);
}

} // namespace

TEST(ScalingDeath, FaultsOnBadProblemsAndCallbacks) {
    EXPECT_FAULT(lpx_scale_prob(lpx_create_prob()), "lpx_scale_prob: problem has no rows");
    EXPECT_FAULT(
        {
            LPX *lp = lpx_create_prob();
            lpx_add_rows(lp, 2);
            lpx_scale_prob(lp);
        },
        "lpx_scale_prob: problem has no columns");
    // The null arrays are never reached, as the sizes are checked first.
    EXPECT_FAULT(eq_scal(0, 1, nullptr, long_row, nullptr, nullptr, 0),
                 "eq_scal: m = 0; n = 1; invalid parameters");
    EXPECT_FAULT(gm_scal(1, 0, nullptr, long_row, nullptr, nullptr, 0, 20, 0.01),
                 "gm_scal: m = 1; n = 0; invalid parameters");
    EXPECT_FAULT(eq(long_row), "eq_scal: i = 1; len = 3; invalid row length");
    EXPECT_FAULT(eq(bad_col_index), "eq_scal: i = 1; j = 3; invalid column index");
    EXPECT_FAULT(eq(long_col), "eq_scal: j = 1; len = 3; invalid column length");
    EXPECT_FAULT(eq(bad_row_index), "eq_scal: i = 0; j = 1; invalid row index");
    EXPECT_FAULT(gm(long_row), "gm_scal: i = 1; len = 3; invalid row length");
    EXPECT_FAULT(gm(bad_col_index), "gm_scal: i = 1; j = 3; invalid column index");
    EXPECT_FAULT(gm(long_col), "gm_scal: j = 1; len = 3; invalid column length");
    EXPECT_FAULT(gm(bad_row_index), "gm_scal: i = 0; j = 1; invalid row index");
    // Writing the field directly gets past the parameter setter with a method outside 0..3. The
    // expected text is a condition that is always false, so reaching it stops the program.
    EXPECT_INSIST(
        {
            LPX *lp = lpx_create_prob();
            lpx_add_rows(lp, 1);
            lpx_add_cols(lp, 1);
            lp->scale = 4;
            lpx_scale_prob(lp);
        },
        "lp->scale != lp->scale");
}
