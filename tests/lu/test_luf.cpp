// Sparse LU factorization: factorize-and-solve, pivot choice, singular and
// ill-conditioned input, SVA growth, faults.

#include "testutil.h"
#include "lu_matrix.h"

#include "ovxlib.h"
#include "ovxluf.h"

#include <set>
#include <string>

using lutest::Matrix;

namespace {

// Checks the layout invariants of a valid factorization: segments of the
// dynamic part in the order of the order list, F in the static part, V upper
// triangular and F lower triangular under the permutations, the column lists
// of V equal to its rows, no zeros and no repeated indices.
void check_factors(const LUF *luf) {
    // A failed ASSERT returns from check_factors alone; the calling test records the failure and
    // goes on. Locations, rows and columns all count from 1.
    const int n = luf->n;
    // sv_lo is the first free location and sv_hi the first one of the static part, so sv_hi -
    // sv_lo locations are free. Equal values mean that no room is left, and sv_hi = sv_size + 1
    // means an empty static part.
    ASSERT_LE(luf->sv_lo, luf->sv_hi);
    ASSERT_LE(luf->sv_hi, luf->sv_size + 1);
    for (int k = 1; k <= n; k++) {
        // Checking the inverse also proves that no number occurs twice: if p_row[1] and p_row[2]
        // were both 3, p_pos[3] would have to be 1 and 2 at once.
        ASSERT_EQ(luf->p_pos[luf->p_row[k]], k);
        ASSERT_EQ(luf->q_pos[luf->q_col[k]], k);
    }
    // end is the lowest location at which the next segment may start.
    int end = 1, nodes = 0;
    for (int k = luf->sv_first; k != 0; k = luf->sv_next[k]) {
        nodes++;
        // One list links both kinds of segment: a node up to n is that row of V, a higher one is
        // column k - n. With n = 30, node 33 is column 3.
        bool row = k <= n;
        int idx = row ? k : k - n;
        int ptr = row ? luf->vr_ptr[idx] : luf->vc_ptr[idx];
        int len = row ? luf->vr_len[idx] : luf->vc_len[idx];
        int cap = row ? luf->vr_cap[idx] : luf->vc_cap[idx];
        // A gap before a segment is allowed, since a segment moved to the end of the list leaves a
        // hole behind; an overlap is not. The reserved capacity, not the used length, bounds the
        // next segment.
        ASSERT_GE(ptr, end) << "node " << k;
        ASSERT_LE(len, cap);
        end = ptr + cap;
    }
    ASSERT_EQ(nodes, 2 * n);
    ASSERT_LE(end, luf->sv_lo);
    int v_nz = 0, f_nz = 0;
    // The row pass collects the positions of V here and the column pass takes them out again, so
    // whatever remains at the end is missing from the column lists.
    std::set<std::pair<int, int>> row_elems;
    for (int i = 1; i <= n; i++) {
        std::set<int> seen;
        for (int t = luf->vr_ptr[i]; t < luf->vr_ptr[i] + luf->vr_len[i]; t++) {
            int j = luf->sv_ind[t];
            ASSERT_TRUE(seen.insert(j).second);
            ASSERT_NE(luf->sv_val[t], 0.0);
            // The comparison is strict because the pivot is not in the row list: it is kept in
            // vr_piv, and v_nz does not count it either.
            ASSERT_GT(luf->q_pos[j], luf->p_pos[i]) << "V not triangular";
            row_elems.insert({i, j});
        }
        v_nz += luf->vr_len[i];
        ASSERT_NE(luf->vr_piv[i], 0.0);
    }
    for (int j = 1; j <= n; j++)
        for (int t = luf->vc_ptr[j]; t < luf->vc_ptr[j] + luf->vc_len[j]; t++) {
            int i = luf->sv_ind[t];
            // erase returns 1 just once per position, so this catches a column entry that no row
            // holds as well as one listed twice. Passing it proves that row i contains j, without
            // which the search below would run past the row.
            ASSERT_EQ(row_elems.erase({i, j}), 1u) << "column list differs from rows";
            // the value in the row list equals the one in the column list
            int r = luf->vr_ptr[i];
            while (luf->sv_ind[r] != j) r++;
            ASSERT_EQ(luf->sv_val[r], luf->sv_val[t]);
        }
    ASSERT_TRUE(row_elems.empty());
    ASSERT_EQ(luf->v_nz, v_nz);
    for (int p = 1; p <= n; p++) {
        ASSERT_GE(luf->fc_ptr[p], luf->sv_hi);
        ASSERT_LE(luf->fc_ptr[p] + luf->fc_len[p], luf->sv_size + 1);
        ASSERT_GE(luf->fr_ptr[p], luf->sv_hi);
        for (int t = luf->fc_ptr[p]; t < luf->fc_ptr[p] + luf->fc_len[p]; t++)
            ASSERT_GT(luf->p_pos[luf->sv_ind[t]], luf->p_pos[p]) << "F not triangular";
        // f_nz counts the column lists of F; the lengths of its row lists are not added.
        f_nz += luf->fc_len[p];
    }
    ASSERT_EQ(luf->f_nz, f_nz);
    for (int k = 1; k <= n; k++) ASSERT_EQ(luf->mark[k], 0);
}

// Solves with tr = 0 and tr = 1 and checks both residuals.
void expect_solves(LUF *luf, const Matrix &a, double tol = 1e-9) {
    for (int tr = 0; tr <= 1; tr++) {
        std::vector<double> b = lutest::random_vector(a.n, 7 + tr);
        // luf_solve replaces the right-hand side by the solution in place, so b is kept apart for
        // the residual.
        std::vector<double> x = b;
        luf_solve(luf, tr, x.data());
        EXPECT_LE(lutest::residual(a, x, b, tr != 0), tol) << "tr = " << tr;
    }
}

// One run of the random-matrix test: the order and density of the matrix, then three control
// fields that are copied into the record before it is factorized.
struct SolveCase {
    const char *name;
    int n, per_col;
    double piv_tol;
    int piv_lim, suhl;
};

} // namespace

TEST(Luf, FreshRecordIsTheValidIdentity) {
    LUF *luf = luf_create(5, 0);
    EXPECT_EQ(luf->valid, 1);
    // A requested size of 0 selects the default, 5n + 50, which is 75 here; any positive size,
    // such as 17 below, is taken as given.
    EXPECT_EQ(luf->sv_size, 5 * 5 + 50);
    EXPECT_EQ(luf->sv_lo, 1);
    EXPECT_EQ(luf->sv_hi, luf->sv_size + 1);
    EXPECT_EQ(luf->sv_first, 1);
    // The list already links all 2n = 10 segments, though each has capacity 0 and sv_lo is
    // therefore still 1.
    EXPECT_EQ(luf->sv_last, 10);
    EXPECT_EQ(luf->rank, 5);
    EXPECT_EQ(luf->a_nz, 5);
    EXPECT_EQ(luf->piv_lim, 4);
    EXPECT_EQ(luf->suhl, 1);
    EXPECT_DOUBLE_EQ(luf->piv_tol, 0.1);
    EXPECT_DOUBLE_EQ(luf->eps_tol, 1e-15);
    EXPECT_DOUBLE_EQ(luf->max_gro, 1e12);
    check_factors(luf);
    Matrix eye = Matrix::dense(
        5, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    // Solving with the identity involves no rounding, so the residual must be exactly 0.
    expect_solves(luf, eye, 0.0);
    luf_delete(luf);
    LUF *sized = luf_create(3, 17);
    EXPECT_EQ(sized->sv_size, 17);
    luf_delete(sized);
}

TEST(Luf, SolvesOnRandomSparseMatrices) {
    // The seed depends on n alone, so the three n300 cases factorize the same matrix and differ
    // just in their control fields; the strict and no-exclusion cases differ only in suhl.
    const SolveCase cases[] = {
        {"n50", 50, 3, 0.1, 4, 1},
        {"n200", 200, 5, 0.1, 4, 1},
        {"n2000", 2000, 5, 0.1, 4, 1},
        {"n300 strict", 300, 6, 0.9, 4, 1},
        {"n300 no-exclusion", 300, 6, 0.9, 4, 0},
        {"n300 wide search", 300, 6, 0.3, 50, 1},
        {"n120 denser", 120, 20, 0.1, 1, 1},
    };
    for (const SolveCase &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix a = lutest::random_matrix(c.n, c.per_col, 1000u + c.n);
        LUF *luf = luf_create(c.n, 0);
        // The control fields must be set between luf_create and luf_decomp, which reads and checks
        // them.
        luf->piv_tol = c.piv_tol;
        luf->piv_lim = c.piv_lim;
        luf->suhl = c.suhl;
        ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
        EXPECT_EQ(luf->valid, 1);
        EXPECT_EQ(luf->rank, c.n);
        // The stored elements have to be counted: random_matrix drops hits on the diagonal and
        // overwrites repeated positions, so n * per_col is just an upper bound.
        int nz = 0;
        for (auto &col : a.cols) nz += (int)col.size();
        EXPECT_EQ(luf->a_nz, nz);
        check_factors(luf);
        expect_solves(luf, a);
        luf_delete(luf);
    }
}

TEST(Luf, PermutedTriangularNeedsNoFill) {
    // upper triangular with rows and columns permuted: every pivot is a
    // singleton and F stays empty
    const int n = 40;
    Matrix a(n);
    std::vector<int> rp(n + 1), cp(n + 1);
    // 7 and 11 have no common factor with 40, so both formulas run through 1..40 without a repeat:
    // k = 1 gives row 8 and column 12, k = 40 gives 1 and 1.
    for (int k = 1; k <= n; k++) rp[k] = (k * 7) % n + 1, cp[k] = (k * 11) % n + 1;
    for (int i = 1; i <= n; i++)
        for (int j = i; j <= n; j++)
            if (j == i || (i * 31 + j * 17) % 5 == 0) a.set(rp[i], cp[j], j == i ? 2.0 + i : 0.5);
    LUF *luf = luf_create(n, 0);
    ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
    check_factors(luf);
    EXPECT_EQ(luf->f_nz, 0);
    // Without fill V has exactly the elements of A, less the n pivots held in vr_piv.
    EXPECT_EQ(luf->v_nz, luf->a_nz - n);
    expect_solves(luf, a);
    luf_delete(luf);
}

TEST(Luf, DenseMatrixOverflowsTheDefaultAreaAndStillFactorizes) {
    const int n = 10;
    std::vector<double> d(n * n);
    // The values lie in 1..5, with 10 added on the diagonal, where k is a multiple of 11; k = 11
    // gives 1 + 16/4 + 10 = 15. No value is zero, so all 100 elements are stored.
    for (int k = 0; k < n * n; k++) d[k] = 1.0 + ((k * 37) % 17) / 4.0 + (k % (n + 1) == 0 ? n : 0);
    Matrix a = Matrix::dense(n, d);
    LUF *luf = luf_create(n, 0);
    ASSERT_EQ(luf->sv_size, 100);
    ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
    EXPECT_GT(a.calls, n) << "the columns were requested again after an overflow";
    EXPECT_GT(luf->sv_size, 100);
    check_factors(luf);
    expect_solves(luf, a);
    // the next factorization starts large enough: no restart
    int need = 3 * (n + luf->v_nz) + 2 * luf->f_nz;
    // The size asked for next time is the first doubling that reaches need. If nothing cancels, V
    // and F have 45 elements each and need is 3 * 55 + 90 = 255; an area of 200 would then give
    // 400, since 400 >= 255 and 200 < 255.
    int next = luf->sv_next_size;
    if (luf->sv_size < need) {
        EXPECT_GE(next, need);
        EXPECT_LT(next / 2, need);
    } else {
        EXPECT_EQ(next, 0);
    }
    // The counter is cleared so that it covers the second run alone; exactly n calls then mean a
    // single pass over the columns.
    a.calls = 0;
    ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
    EXPECT_EQ(a.calls, n);
    if (next > 0) {
        EXPECT_EQ(luf->sv_size, next);
    }
    // The request has been used up, so a further factorization would keep the present size.
    EXPECT_EQ(luf->sv_next_size, 0);
    expect_solves(luf, a);
    luf_delete(luf);
}

TEST(Luf, PivotOrderFollowsMarkowitzAndThreshold) {
    // no singletons; the first pivot is (3,3): column 3 is scanned first and
    // row 3 is short enough; then the threshold decides between (1,2) and (2,2)
    Matrix a = Matrix::dense(3, {4, 1, 0, 1, 3, 1, 0, 1, 2});
    // After pivot (3,3) = 2, row 2 loses half of row 3 and the rest is (4, 1) and (1, 2.5). The 1
    // at (1,2) is small beside the 4 in its row and the 2.5 in its column: a tolerance of 0.1
    // accepts it, while 0.5 rejects it and leaves the 2.5 at (2,2).
    struct {
        double piv_tol;
        int p_row[3], q_col[3];
    } cases[] = {{0.1, {3, 1, 2}, {3, 2, 1}}, {0.5, {3, 2, 1}, {3, 2, 1}}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.piv_tol);
        LUF *luf = luf_create(3, 0);
        luf->piv_tol = c.piv_tol;
        // A work area supplied by the caller stays the caller's to free; the other tests pass
        // nullptr instead.
        LUFWA *wa = luf_alloc_wa(luf);
        ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, wa), 0);
        for (int k = 1; k <= 3; k++) {
            EXPECT_EQ(luf->p_row[k], c.p_row[k - 1]) << "k = " << k;
            EXPECT_EQ(luf->q_col[k], c.q_col[k - 1]) << "k = " << k;
        }
        EXPECT_DOUBLE_EQ(luf->vr_piv[3], 2.0);
        check_factors(luf);
        expect_solves(luf, a);
        luf_free_wa(wa);
        luf_delete(luf);
    }
}

TEST(Luf, SingletonsArePivotedBeforeTheSearch) {
    // In the first case no value changes: 7, 1 and 5 are pivots as they stand. In the second, row
    // 1 removes column 3 and leaves (1, 2) and (3, 7); pivot 2 at (2,2) then turns the 3 into 3 -
    // 7/2 * 1 = -0.5.
    struct {
        const char *name;
        std::vector<double> a;
        int p_row[3], q_col[3];
        double piv[3]; // vr_piv by row
    } cases[] = {
        // column 2 is a singleton, then column 1 becomes one
        {"column singletons", {0, 0, 5, 1, 0, 2, 3, 7, 4}, {3, 2, 1}, {2, 1, 3}, {5, 1, 7}},
        // no column singleton: row 1 first, then the search takes (2,2)
        {"row singleton", {0, 0, 5, 1, 2, 2, 3, 7, 4}, {1, 2, 3}, {3, 2, 1}, {5, 2, -0.5}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix a = Matrix::dense(3, c.a);
        LUF *luf = luf_create(3, 0);
        ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
        for (int k = 1; k <= 3; k++) {
            EXPECT_EQ(luf->p_row[k], c.p_row[k - 1]) << "k = " << k;
            EXPECT_EQ(luf->q_col[k], c.q_col[k - 1]) << "k = " << k;
            EXPECT_DOUBLE_EQ(luf->vr_piv[k], c.piv[k - 1]) << "row " << k;
        }
        check_factors(luf);
        expect_solves(luf, a);
        luf_delete(luf);
    }
}

TEST(Luf, SingularAndIllConditionedResults) {
    // ret is 1 for a singular matrix and 2 for excessive growth. rank counts the completed pivots:
    // in the growth case it stays 0, because the limit is passed while the first pivot is still
    // being eliminated.
    struct Case {
        const char *name;
        int n;
        std::vector<double> a;
        double max_gro;
        int ret, rank;
    } cases[] = {
        // the remaining element cancels to exactly zero
        {"2x2 rank one", 2, {1, 1, 2, 2}, 1e12, 1, 1},
        {"n = 1 empty column", 1, {0}, 1e12, 1, 0},
        {"zero column", 3, {1, 0, 2, 3, 0, 1, 0, 0, 5}, 1e12, 1, 2},
        // pivot (1,2) first; a(2,1) becomes 1 - 2*2 = -3, beyond max_gro * a_max = 2
        {"growth", 2, {2, 1, 1, 2}, 1.0, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix a = Matrix::dense(c.n, c.a);
        LUF *luf = luf_create(c.n, 0);
        luf->max_gro = c.max_gro;
        EXPECT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), c.ret);
        EXPECT_EQ(luf->rank, c.rank);
        EXPECT_EQ(luf->valid, 0);
        // The marks must be zero after a failure too, since the record may be factorized again.
        for (int k = 1; k <= c.n; k++) EXPECT_EQ(luf->mark[k], 0);
        luf_delete(luf);
    }
    // the same record factorizes a regular matrix afterwards
    Matrix one = Matrix::dense(1, {-4});
    LUF *luf = luf_create(1, 0);
    Matrix empty = Matrix::dense(1, {0});
    EXPECT_EQ(luf_decomp(luf, &empty, Matrix::col, nullptr), 1);
    ASSERT_EQ(luf_decomp(luf, &one, Matrix::col, nullptr), 0);
    expect_solves(luf, one);
    luf_delete(luf);
}

TEST(Luf, EnlargeAndDefragKeepContents) {
    Matrix a = lutest::random_matrix(30, 4, 11);
    LUF *luf = luf_create(30, 0);
    ASSERT_EQ(luf_decomp(luf, &a, Matrix::col, nullptr), 0);
    // An enlarged segment moves to the start of the free part and to the end of the list, so its
    // new address is the old sv_lo.
    int lo = luf->sv_lo;
    // The new capacity must exceed the present one, not merely the length, or luf_enlarge_row
    // stops at its own check.
    ASSERT_EQ(luf_enlarge_row(luf, 7, luf->vr_len[7] + 5), 0);
    EXPECT_EQ(luf->sv_last, 7);
    EXPECT_EQ(luf->vr_ptr[7], lo);
    ASSERT_EQ(luf_enlarge_col(luf, 3, luf->vc_len[3] + 2), 0);
    EXPECT_EQ(luf->sv_last, 30 + 3);
    check_factors(luf);
    expect_solves(luf, a);
    luf_defrag_sva(luf);
    // Each element of V is stored twice, in its row and in its column. The free part can start
    // right behind them only if every hole and all spare capacity are gone.
    EXPECT_EQ(luf->sv_lo, 1 + luf->v_nz * 2);
    check_factors(luf);
    expect_solves(luf, a);
    // no room for a row larger than the whole free area
    EXPECT_EQ(luf_enlarge_row(luf, 1, luf->sv_hi - luf->sv_lo + 1), 1);
    // The request was one location more than the free part holds; the refusal, reported as 1, must
    // leave the factors usable.
    check_factors(luf);
    luf_delete(luf);
}

namespace {

// A column callback that returns a fixed bad column 2.
struct BadColumn {
    // Handed back unchanged, even when it is out of range.
    int len;
    int rows[3];
    double vals[3];
};

int bad_col(void *info, int j, int rn[], double aj[]) {
    BadColumn *b = static_cast<BadColumn *>(info);
    // Columns 1 and 3 are unit columns, so the fault can come from column 2 alone.
    if (j != 2) {
        rn[1] = j;
        aj[1] = 1.0;
        return 1;
    }
    // The copy stops at three elements because the arrays hold no more, while a len of 4 is still
    // returned.
    for (int t = 0; t < b->len && t < 3; t++) rn[t + 1] = b->rows[t], aj[t + 1] = b->vals[t];
    return b->len;
}

void decomp_with(BadColumn b) {
    LUF *luf = luf_create(3, 0);
    // The record is not deleted, as the callers expect this call not to return.
    luf_decomp(luf, &b, bad_col, nullptr);
}

// The pointer type accepts lambdas without captures. The matrix is a regular 1 by 1, which leaves
// the changed field as the sole cause of a fault.
void decomp_with_parm(void (*set)(LUF *)) {
    Matrix a = Matrix::dense(1, {1});
    LUF *luf = luf_create(1, 0);
    set(luf);
    luf_decomp(luf, &a, Matrix::col, nullptr);
}

} // namespace

// The lengths -1 and 4 lie just outside 0..3. Length 0 is no fault: an empty column makes
// luf_decomp return 1 as singular. In the duplicate case it is the third element that repeats row
// 1.
TEST(LufDeathTest, BadColumnsAreFatal) {
    EXPECT_FAULT(decomp_with({-1, {}, {}}), "luf_decomp: j = 2; len = -1; invalid column length");
    EXPECT_FAULT(decomp_with({4, {}, {}}), "luf_decomp: j = 2; len = 4; invalid column length");
    EXPECT_FAULT(decomp_with({1, {0}, {1.0}}), "luf_decomp: i = 0; j = 2; invalid row index");
    EXPECT_FAULT(decomp_with({1, {4}, {1.0}}), "luf_decomp: i = 4; j = 2; invalid row index");
    EXPECT_FAULT(decomp_with({3, {1, 3, 1}, {1.0, 2.0, 3.0}}),
                 "luf_decomp: i = 1; j = 2; duplicate element not allowed");
    EXPECT_FAULT(decomp_with({2, {3, 2}, {1.0, 0.0}}),
                 "luf_decomp: i = 2; j = 2; zero element not allowed");
}

TEST(LufDeathTest, BadParametersAreFatal) {
    EXPECT_FAULT(luf_create(0, 0), "luf_create: n = 0; invalid parameter");
    EXPECT_FAULT(luf_create(3, -1), "luf_create: sv_size = -1; invalid parameter");
    // The upper end of the range is excluded: 1.0 itself is refused.
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->piv_tol = 1.0; }),
                 "luf_decomp: piv_tol = 1; invalid parameter");
    // Comparisons with NaN are false, so a check must be written as "not within range" to catch
    // it; testing for "below or above" would let it through.
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->piv_tol = NAN; }),
                 "luf_decomp: piv_tol = nan; invalid parameter");
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->piv_lim = 0; }),
                 "luf_decomp: piv_lim = 0; invalid parameter");
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->suhl = 2; }),
                 "luf_decomp: suhl = 2; invalid parameter");
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->eps_tol = -1e-3; }),
                 "luf_decomp: eps_tol = -0.001; invalid_parameter");
    // The growth test above runs with 1.0, so the lowest accepted value lies above 0.5 and no
    // higher than 1.
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->max_gro = 0.5; }),
                 "luf_decomp: max_gro = 0.5; invalid parameter");
    EXPECT_FAULT(decomp_with_parm([](LUF *l) { l->max_gro = NAN; }),
                 "luf_decomp: max_gro = nan; invalid parameter");
}

TEST(LufDeathTest, SolvesRefuseAnInvalidFactorization) {
    using lutest::failed_luf;
    // Element 0 is unused; the failed record has order 2.
    double x[3] = {0, 1, 1};
    EXPECT_FAULT(luf_solve(failed_luf(), 0, x), "luf_solve: LU-factorization is not valid");
    EXPECT_FAULT(luf_f_solve(failed_luf(), 1, x), "luf_f_solve: LU-factorization is not valid");
    EXPECT_FAULT(luf_v_solve(failed_luf(), 0, x), "luf_v_solve: LU-factorization is not valid");
}

TEST(LufDeathTest, EnlargeChecksItsArguments) {
    // The expected strings are the text of the conditions, so renaming a variable in such a check
    // means changing them here. Row 4 and column 0 lie just outside 1..3.
    EXPECT_INSIST(luf_enlarge_row(luf_create(3, 0), 4, 5), "1 <= i && i <= n");
    EXPECT_INSIST(luf_enlarge_col(luf_create(3, 0), 0, 5), "1 <= j && j <= n");
    // The segments of a fresh record have capacity 0, and a request for 0 is not an enlargement.
    EXPECT_INSIST(luf_enlarge_row(luf_create(3, 0), 1, 0), "vr_cap[i] < cap");
    EXPECT_INSIST(luf_enlarge_col(luf_create(3, 0), 2, 0), "vc_cap[j] < cap");
}
