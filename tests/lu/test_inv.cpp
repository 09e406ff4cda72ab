// Basis inverse with column replacements: runs of updates against fresh
// factorizations, the update results, faults.

#include "testutil.h"
#include "lu_matrix.h"

#include "ovxinv.h"
#include "ovxlib.h"

#include <random>

using lutest::Matrix;

namespace {

using Column = std::vector<std::pair<int, double>>;

// Replaces column j of B through inv_ftran(save) + inv_update; returns the
// update's result.
int replace(INV *inv, const Column &col, int j) {
    std::vector<double> x(inv->m + 1, 0.0);
    for (auto &e : col) x[e.first] = e.second;
    inv_ftran(inv, x.data(), 1);
    return inv_update(inv, j);
}

// ftran and btran of the inverse agree with a fresh factorization of B and
// solve B*x = b and B'*x = b.
void expect_agrees(INV *inv, const Matrix &b, unsigned seed) {
    LUF *fresh = luf_create(b.n, 0);
    Matrix copy = b;
    ASSERT_EQ(luf_decomp(fresh, &copy, Matrix::col, nullptr), 0);
    for (int tr = 0; tr <= 1; tr++) {
        std::vector<double> rhs = lutest::random_vector(b.n, seed + tr);
        std::vector<double> x = rhs, y = rhs;
        if (tr == 0)
            inv_ftran(inv, x.data(), 0);
        else
            inv_btran(inv, x.data());
        luf_solve(fresh, tr, y.data());
        EXPECT_LE(lutest::rel_diff(x, y), 1e-9) << "tr = " << tr;
        EXPECT_LE(lutest::backward_error(b, x, rhs, tr != 0), 1e-10) << "tr = " << tr;
    }
    luf_delete(fresh);
}

Column random_column(std::mt19937 &gen, int m, int len) {
    std::uniform_int_distribution<int> row(1, m);
    std::uniform_real_distribution<double> val(-3.0, 3.0);
    Column c;
    std::vector<bool> used(m + 1, false);
    for (int t = 0; t < len; t++) {
        int i = row(gen);
        if (used[i]) continue;
        used[i] = true;
        c.push_back({i, val(gen) + (val(gen) < 0 ? -0.5 : 0.5)});
    }
    return c;
}

Matrix identity(int m) {
    Matrix e(m);
    for (int k = 1; k <= m; k++) e.set(k, k, 1.0);
    return e;
}

} // namespace

TEST(Inv, RunsOfUpdatesAgreeWithFreshFactorizations) {
    struct {
        int m, per_col, new_len;
    } cases[] = {{60, 4, 4}, {300, 5, 12}, {40, 3, 40}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.m);
        std::mt19937 gen(42 + c.m);
        Matrix b = lutest::random_matrix(c.m, c.per_col, 77 + c.m);
        INV *inv = inv_create(c.m, 50);
        ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
        int done = 0, refactored = 0;
        for (int step = 0; step < 50; step++) {
            int j = std::uniform_int_distribution<int>(1, c.m)(gen);
            Column col = random_column(gen, c.m, c.new_len);
            int ret = replace(inv, col, j);
            if (ret == 0) {
                b.cols[j - 1] = col;
                done++;
                EXPECT_EQ(inv->spike_len, -1);
                EXPECT_LE(inv->h_count, inv->max_upd);
            } else {
                // keep the old column and start afresh
                EXPECT_EQ(inv->valid, 0);
                EXPECT_EQ(inv->luf->valid, 0);
                ASSERT_NE(ret, 3);
                ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
                refactored++;
            }
            expect_agrees(inv, b, 1000u + step);
        }
        EXPECT_GE(done, 40);
        EXPECT_LE(refactored, 10);
        inv_delete(inv);
    }
}

TEST(Inv, UpdateResults) {
    // 3: no updates allowed at all
    {
        INV *inv = inv_create(3, 0);
        EXPECT_EQ(replace(inv, {{1, 2.0}}, 1), 3);
        EXPECT_EQ(inv->valid, 0);
        EXPECT_EQ(inv->luf->valid, 0);
        inv_delete(inv);
    }
    // 1: the new column of position 3 has its only element in row 1
    {
        INV *inv = inv_create(3, 10);
        EXPECT_EQ(replace(inv, {{1, 1.0}}, 3), 1);
        EXPECT_EQ(inv->valid, 0);
        EXPECT_EQ(inv->luf->valid, 0);
        inv_delete(inv);
    }
    // 2: B = [1e-9 0; 1 1] is regular but the new diagonal is tiny
    {
        INV *inv = inv_create(2, 10);
        EXPECT_EQ(replace(inv, {{1, 1e-9}, {2, 1.0}}, 1), 2);
        EXPECT_EQ(inv->valid, 0);
        inv_delete(inv);
    }
    // 4: dense columns exhaust the area of the identity's factorization
    {
        const int m = 10;
        INV *inv = inv_create(m, 50);
        Matrix b = identity(m);
        std::mt19937 gen(3);
        int ret = 0, steps = 0;
        while (ret == 0 && steps < 50) {
            int j = steps % m + 1;
            Column col = random_column(gen, m, 4 * m);
            ret = replace(inv, col, j);
            if (ret == 0) b.cols[j - 1] = col, steps++;
            if (ret == 2) {
                ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
                ret = 0;
            }
        }
        ASSERT_EQ(ret, 4);
        EXPECT_EQ(inv->valid, 0);
        EXPECT_EQ(inv->luf->valid, 0);
        int size = inv->luf->sv_size;
        EXPECT_EQ(inv->luf->sv_next_size, 2 * size);
        ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
        EXPECT_GE(inv->luf->sv_size, 2 * size);
        expect_agrees(inv, b, 5);
        inv_delete(inv);
    }
}

TEST(Inv, ReplacingAColumnByItselfAddsNoFactor) {
    // an upper triangular B has F = I, so the prepared column is exact
    const int m = 6;
    Matrix b(m);
    for (int j = 1; j <= m; j++)
        for (int i = 1; i <= j; i++)
            if (i == j || (i + j) % 3 == 0) b.set(i, j, i == j ? 2.0 : 1.0);
    INV *inv = inv_create(m, 5);
    ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
    for (int j = 1; j <= m; j++) {
        ASSERT_EQ(replace(inv, b.cols[j - 1], j), 0);
        EXPECT_EQ(inv->h_count, 0);
        EXPECT_EQ(inv->h_nz, 0);
    }
    expect_agrees(inv, b, 9);
    // the column at position 1 gets an element in the row at position m: its
    // row moves to the end, and its element right of the diagonal now lies
    // below it and is eliminated into one factor
    const int jq = inv->luf->q_col[1];
    ASSERT_GT(inv->luf->vr_len[inv->luf->p_row[1]], 0);
    Column c = {{inv->luf->p_row[m], 3.0}, {inv->luf->p_row[1], 1.0}};
    ASSERT_EQ(replace(inv, c, jq), 0);
    b.cols[jq - 1] = c;
    EXPECT_EQ(inv->h_count, 1);
    EXPECT_GT(inv->h_nz, 0);
    expect_agrees(inv, b, 10);
    inv_delete(inv);
}

TEST(InvDeathTest, FaultsOfTheCaller) {
    using lutest::failed_inv;
    double x[4] = {0, 1, 2, 3};
    EXPECT_FAULT(inv_create(0, 5), "inv_create: m = 0; invalid parameter");
    EXPECT_FAULT(inv_create(3, -1), "inv_create: max_upd = -1; invalid parameter");
    EXPECT_FAULT(inv_ftran(failed_inv(), x, 0), "inv_ftran: the factorization is not valid");
    EXPECT_FAULT(inv_btran(failed_inv(), x), "inv_btran: the factorization is not valid");
    EXPECT_FAULT(inv_h_solve(failed_inv(), 0, x), "inv_h_solve: the factorization is not valid");
    EXPECT_FAULT(inv_update(failed_inv(), 1), "inv_update: the factorization is not valid");
    EXPECT_FAULT(inv_update(inv_create(3, 5), 1), "inv_update: new column has not been prepared");
    EXPECT_FAULT(
        {
            INV *inv = inv_create(3, 5);
            replace(inv, {{2, 1.0}}, 2);
            inv_update(inv, 2);
        },
        "inv_update: new column has not been prepared");
    EXPECT_FAULT(
        {
            INV *inv = inv_create(3, 5);
            inv_ftran(inv, x, 1);
            inv_update(inv, 4);
        },
        "inv_update: j = 4; invalid column number");
}
