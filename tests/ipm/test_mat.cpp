// Sparse matrix toolkit: shape and cleaning, structure checks, permutations,
// products, triangular solves, scaling, test matrices, faults.

#include "testutil.h"
#include "ipmtest.h"

#include "ovxlib.h"
#include "ovxmat.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using ipmtest::Dense;
using ipmtest::dense_of;
using ipmtest::mat_of;
using ipmtest::random_dense;

namespace {

void expect_dense_eq(const Dense &a, const Dense &b, double tol = 0.0) {
    // The sizes must agree before at() is used on both. A failed ASSERT leaves this helper alone;
    // the calling test goes on.
    ASSERT_EQ(a.m, b.m);
    ASSERT_EQ(a.n, b.n);
    for (int i = 1; i <= a.m; i++)
        for (int j = 1; j <= a.n; j++)
            EXPECT_NEAR(a.at(i, j), b.at(i, j), tol) << "(" << i << ", " << j << ")";
}

// The plain triple loop is the reference for the sparse products. It expects a.n == b.m and does
// not check it.
Dense product(const Dense &a, const Dense &b) {
    Dense c(a.m, b.n);
    for (int i = 1; i <= a.m; i++)
        for (int j = 1; j <= b.n; j++)
            for (int k = 1; k <= a.n; k++) c.at(i, j) += a.at(i, k) * b.at(k, j);
    return c;
}

// True when every row lists its columns in increasing order and every column
// its rows.
bool sorted(const MAT *A) {
    // Neighbours with equal numbers pass, because the elements of a multiplet stand side by side
    // in a sorted list.
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr && e->row != nullptr; e = e->row)
            if (e->j > e->row->j) return false;
    for (int j = 1; j <= A->n; j++)
        for (ELEM *e = A->col[j]; e != nullptr && e->col != nullptr; e = e->col)
            if (e->i > e->col->i) return false;
    return true;
}

TEST(MatShape, CapacitiesDoubleFromHundred) {
    MAT *A = create_mat(0, 0);
    EXPECT_EQ(A->m_max, 100);
    EXPECT_EQ(A->n_max, 100);
    check_mat(A);
    delete_mat(A);
    // 100 is doubled until the dimension fits: 250 rows need 100, 200, 400, while the columns stay
    // at 100.
    A = create_mat(250, 0);
    EXPECT_EQ(A->m_max, 400);
    EXPECT_EQ(A->n_max, 100);
    delete_mat(A);
}

TEST(MatShape, AppendLinesKeepsElements) {
    MAT *A = create_mat(2, 3);
    new_elem(A, 1, 3, 5.0);
    new_elem(A, 2, 1, -1.0);
    append_lines(A, 150, 0);
    // 2 + 150 = 152 rows exceed the capacity of 100, which doubles once to 200. The 3 + 97 = 100
    // columns below fill theirs exactly and must not trigger a doubling.
    EXPECT_EQ(A->m, 152);
    EXPECT_EQ(A->m_max, 200);
    append_lines(A, 0, 97);
    EXPECT_EQ(A->n, 100);
    EXPECT_EQ(A->n_max, 100);
    // An element in the last row and last column uses list heads that exist only since the two
    // calls above.
    new_elem(A, 152, 100, 2.0);
    check_mat(A);
    // The second argument of count_nz picks the range: 0 the whole matrix, a positive number that
    // row, a negative one that column.
    EXPECT_EQ(count_nz(A, 0), 3);
    EXPECT_EQ(count_nz(A, -3), 1);
    EXPECT_EQ(count_nz(A, 2), 1);
    EXPECT_EQ(count_nz(A, 152), 1);
    EXPECT_EQ(count_nz(A, -100), 1);
    delete_mat(A);
}

// A 4 x 5 matrix with a multiplet at (2, 3).
MAT *sample() {
    Dense d(4, 5);
    d.at(1, 1) = 1, d.at(1, 4) = 2, d.at(2, 2) = 3, d.at(2, 3) = 4, d.at(3, 1) = 5;
    d.at(3, 5) = 6, d.at(4, 3) = 7, d.at(4, 4) = 8, d.at(2, 5) = 9;
    MAT *A = mat_of(d);
    // new_elem does not look for an existing (2, 3), so the matrix now has 10 elements in 9
    // positions, and dense_of reads 4 + 0.5 = 4.5 there.
    new_elem(A, 2, 3, 0.5);
    return A;
}

TEST(MatShape, ClearLineAndLines) {
    MAT *A = sample();
    // Row 2 has four elements, the multiplet counting twice, so 6 of 10 remain. Column 4 then
    // loses (1, 4) and (4, 4), leaving 4.
    clear_line(A, 2);
    check_mat(A);
    EXPECT_EQ(count_nz(A, 2), 0);
    EXPECT_EQ(count_nz(A, 0), 6);
    clear_line(A, -4);
    check_mat(A);
    EXPECT_EQ(count_nz(A, -4), 0);
    EXPECT_EQ(count_nz(A, 0), 4);
    // Zero clears the whole matrix but keeps its dimensions.
    clear_line(A, 0);
    EXPECT_EQ(count_nz(A, 0), 0);
    EXPECT_EQ(A->m, 4);
    delete_mat(A);

    A = sample();
    // The flags are 1-based with slot 0 unused, and 1 marks a line to clear: here row 1 and column
    // 3. They hold 2 and 3 elements with none in common, so 5 of 10 are left.
    int rs[1 + 4] = {0, 1, 0, 0, 0}, cs[1 + 5] = {0, 0, 0, 1, 0, 0};
    clear_lines(A, rs, cs);
    check_mat(A);
    Dense d = dense_of(A);
    EXPECT_EQ(count_nz(A, 0), 5);
    for (int i = 1; i <= 4; i++) EXPECT_EQ(d.at(i, 3), 0.0);
    EXPECT_EQ(d.at(2, 2), 3.0);
    // A null flag array stands for no marked lines, so this call must leave the matrix alone.
    clear_lines(A, nullptr, nullptr);
    EXPECT_EQ(count_nz(A, 0), 5);
    delete_mat(A);
}

TEST(MatShape, DeleteLinesRenumbers) {
    MAT *A = sample();
    Dense before = dense_of(A);
    int rs[1 + 4] = {0, 0, 1, 0, 0}, cs[1 + 5] = {0, 1, 0, 0, 1, 0};
    delete_lines(A, rs, cs);
    check_mat(A);
    ASSERT_EQ(A->m, 3);
    ASSERT_EQ(A->n, 3);
    // These are the old numbers of the surviving lines. New entry (2, 3) comes from old row 3 and
    // column 5, so it must be 6.
    const int keep_r[] = {1, 3, 4}, keep_c[] = {2, 3, 5};
    Dense after = dense_of(A);
    for (int i = 1; i <= 3; i++)
        for (int j = 1; j <= 3; j++)
            EXPECT_EQ(after.at(i, j), before.at(keep_r[i - 1], keep_c[j - 1]));
    delete_mat(A);
}

TEST(MatShape, CopySubmatrixTranspose) {
    MAT *A = sample();
    Dense d = dense_of(A);
    MAT *B = create_mat(4, 5);
    // The stray element must vanish: copy_mat replaces the contents of the target and does not add
    // to them.
    new_elem(B, 1, 1, 99.0);
    copy_mat(B, A);
    check_mat(B);
    expect_dense_eq(dense_of(B), d);
    EXPECT_EQ(copy_mat(A, A), A);

    MAT *C = create_mat(2, 3);
    // Rows 2..3 and columns 3..5 make a 2 x 3 block, which the target must match. Entry (i, j) of
    // the block is (i + 1, j + 2) of A.
    submatrix(C, A, 2, 3, 3, 5);
    check_mat(C);
    for (int i = 1; i <= 2; i++)
        for (int j = 1; j <= 3; j++) EXPECT_EQ(dense_of(C).at(i, j), d.at(i + 1, j + 2));

    // The transposition happens in place and swaps the dimensions, so the dense image d had to be
    // taken beforehand.
    trn_mat(A);
    check_mat(A);
    ASSERT_EQ(A->m, 5);
    ASSERT_EQ(A->n, 4);
    Dense t = dense_of(A);
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 5; j++) EXPECT_EQ(t.at(j, i), d.at(i, j));
    delete_mat(A);
    delete_mat(B);
    delete_mat(C);
}

TEST(MatShape, SortScrapeAndMultiplets) {
    MAT *A = sample();
    // check_mplets returns an element of the multiplet, or null if there is none, and leaves the
    // lists sorted as a side effect.
    ELEM *m = check_mplets(A);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->i, 2);
    EXPECT_EQ(m->j, 3);
    EXPECT_TRUE(sorted(A));
    check_mat(A);
    new_elem(A, 1, 2, 1e-12);
    new_elem(A, 1, 5, 0.0);
    // Both additions are below 1e-10 in magnitude, the stored zero included, and the return value
    // counts the removed elements.
    EXPECT_EQ(scrape_mat(A, 1e-10), 2);
    check_mat(A);
    // Merging 4 and 0.5 into one element of 4.5 removes one element, and that is the number
    // returned.
    EXPECT_EQ(sum_mplets(A, 1e-10), 1);
    EXPECT_EQ(check_mplets(A), nullptr);
    EXPECT_EQ(dense_of(A).at(2, 3), 4.5);
    delete_mat(A);

    // two elements that cancel are both removed
    A = create_mat(3, 4);
    new_elem(A, 2, 3, 1.5);
    new_elem(A, 2, 3, -1.5);
    EXPECT_EQ(sum_mplets(A, 1e-10), 2);
    EXPECT_EQ(count_nz(A, 0), 0);
    check_mat(A);
    delete_mat(A);
}

TEST(MatShape, RandomSortAndScrapeKeepStructure) {
    Dense d = random_dense(30, 40, 0.2, 7);
    MAT *A = mat_of(d);
    // Rows 1, 4, ..., 28 get a tiny element each, ten in total. Where the diagonal was already
    // occupied this makes a multiplet, of which just the tiny part has to go.
    for (int i = 1; i <= 30; i += 3) new_elem(A, i, i, 1e-9);
    sort_mat(A);
    EXPECT_TRUE(sorted(A));
    EXPECT_EQ(scrape_mat(A, 1e-6), 10);
    check_mat(A);
    // Tolerance 0 shows that the tiny elements were dropped and not added to their neighbours.
    expect_dense_eq(dense_of(A), d);
    delete_mat(A);
}

TEST(MatFaults, ShapeAndCleaning) {
    EXPECT_FAULT(create_mat(-1, 2), "create_mat: m = -1, n = 2; invalid dimension");
    MAT *A = create_mat(2, 3);
    EXPECT_FAULT(new_elem(A, 3, 1, 1.0), "new_elem: row or column number out of range");
    EXPECT_FAULT(new_elem(A, 1, 0, 1.0), "new_elem: row or column number out of range");
    EXPECT_FAULT(append_lines(A, -1, 0), "append_lines: dm = -1, dn = 0; invalid parameters");
    EXPECT_FAULT(clear_line(A, 3), "clear_line: row number out of range");
    EXPECT_FAULT(clear_line(A, -4), "clear_line: column number out of range");
    EXPECT_FAULT(count_nz(A, 3), "count_nz: invalid row number");
    EXPECT_FAULT(count_nz(A, -4), "count_nz: invalid column number");
    MAT *B = create_mat(3, 2);
    EXPECT_FAULT(copy_mat(B, A), "copy_mat: inconsistent dimension");
    EXPECT_FAULT(submatrix(B, A, 0, 1, 1, 1), "submatrix: invalid row numbers");
    EXPECT_FAULT(submatrix(B, A, 2, 1, 1, 1), "submatrix: invalid row numbers");
    EXPECT_FAULT(submatrix(B, A, 1, 2, 1, 4), "submatrix: invalid column numbers");
    // The ranges themselves are valid here; the 2 x 2 block just does not fit the 3 x 2 target.
    EXPECT_FAULT(submatrix(B, A, 1, 2, 1, 2), "submatrix: invalid dimension of target matrix");
    EXPECT_FAULT(submatrix(A, A, 1, 2, 1, 3),
                 "submatrix: invalid specification of resultant matrix");
    delete_mat(A);
    delete_mat(B);
}

TEST(MatFaults, CheckMatFindsEachDefect) {
    struct Case {
        const char *msg;
        // Applied to a matrix that has passed check_mat, so the defect it introduces is what the
        // next check must report.
        std::function<void(MAT *)> spoil;
    };
    const std::vector<Case> cases = {
        {"check_mat: invalid dimension", [](MAT *A) { A->m = A->m_max + 1; }},
        {"check_mat: invalid dimension", [](MAT *A) { A->n = -1; }},
        {"check_mat: row list has a cycle", [](MAT *A) { A->row[1]->row->row = A->row[1]; }},
        {"check_mat: element has wrong row number", [](MAT *A) { A->row[1]->i = 2; }},
        {"check_mat: column list has a cycle", [](MAT *A) { A->col[3]->col = A->col[3]; }},
        {"check_mat: element has wrong column number", [](MAT *A) { A->col[3]->j = 1; }},
        {"check_mat: element not found in column list", [](MAT *A) { A->col[3] = nullptr; }},
        {"check_mat: element not found in row list", [](MAT *A) { A->row[3] = nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        // rows 1 and 3 have two elements each, column 3 has row 3 only
        MAT *A = create_mat(3, 3);
        new_elem(A, 1, 1, 1.0);
        new_elem(A, 1, 2, 2.0);
        new_elem(A, 3, 1, 3.0);
        new_elem(A, 3, 3, 4.0);
        check_mat(A);
        // The comma expression puts the damage and the check into one macro argument, and the
        // fault is expected from the check.
        EXPECT_FAULT((c.spoil(A), check_mat(A)), c.msg);
        // The damaged matrix is still deleted, so delete_mat has to cope with cyclic and cut-off
        // lists.
        delete_mat(A);
    }
}

// ---- permutations ----

PER *random_per(int n, unsigned seed) {
    PER *P = create_per(n);
    std::mt19937 gen(seed);
    // A shuffle from the end: position i swaps with one of 1..i, starting from the identity order
    // that create_per sets up.
    for (int i = n; i >= 2; i--) {
        int k = 1 + (int)(gen() % (unsigned)i);
        std::swap(P->row[i], P->row[k]);
    }
    // col is the inverse of row and is rebuilt after the swaps; check_per rejects a permutation in
    // which the two disagree.
    for (int i = 1; i <= n; i++) P->col[P->row[i]] = i;
    check_per(P);
    return P;
}

TEST(MatPer, VectorsAndInverse) {
    PER *P = random_per(9, 3);
    std::vector<double> x(10), y(10), z(10);
    for (int i = 1; i <= 9; i++) x[i] = i * 1.5;
    per_vec(y.data(), P, x.data());
    for (int i = 1; i <= 9; i++) EXPECT_EQ(y[i], x[P->row[i]]);
    iper_vec(z.data(), P, y.data());
    for (int i = 1; i <= 9; i++) EXPECT_EQ(z[i], x[i]);
    PER *Q = create_per(9);
    copy_per(Q, P);
    // inv_per works in place, so Q starts as a copy of P. Applying Q to y = P x must give x back,
    // just as iper_vec does with P itself.
    inv_per(Q);
    check_per(Q);
    per_vec(z.data(), Q, y.data());
    for (int i = 1; i <= 9; i++) EXPECT_EQ(z[i], x[i]);
    reset_per(Q);
    for (int i = 1; i <= 9; i++) EXPECT_EQ(Q->row[i], i);
    delete_per(P);
    delete_per(Q);
}

TEST(MatPer, RowAndColumnPermutationsMatchDense) {
    Dense d = random_dense(6, 8, 0.4, 11);
    MAT *A = mat_of(d);
    PER *P = random_per(6, 5), *Q = random_per(8, 6);
    per_mat(P, A, nullptr);
    check_mat(A);
    mat_per(A, Q, nullptr);
    check_mat(A);
    Dense pa(6, 8);
    // A permutation on the left is read through row, one on the right through col: with P->row[1]
    // = 4 and Q->col[1] = 6, entry (1, 1) of P A Q is a(4, 6).
    for (int i = 1; i <= 6; i++)
        for (int j = 1; j <= 8; j++) pa.at(i, j) = d.at(P->row[i], Q->col[j]);
    expect_dense_eq(dense_of(A), pa);
    delete_mat(A);
    delete_per(P);
    delete_per(Q);
}

TEST(MatPer, SymmetricPermutationRoundTrips) {
    for (unsigned seed = 1; seed <= 4; seed++) {
        Dense s = ipmtest::random_spd_upper(12, 0.15, seed);
        MAT *A = mat_of(s);
        PER *P = random_per(12, seed + 100);
        per_sym(P, A, nullptr);
        check_mat(A);
        Dense b = dense_of(A);
        for (int i = 1; i <= 12; i++)
            for (int k = 1; k <= 12; k++) {
                int r = P->row[i], c = P->row[k];
                // A holds an upper triangle before and after. An element that the permutation
                // would carry below the diagonal must be stored at the mirrored place, so both
                // sides are read with ordered indices.
                double v = r <= c ? s.at(r, c) : s.at(c, r);
                EXPECT_EQ(i <= k ? b.at(i, k) : b.at(k, i), v);
                if (i > k) {
                    EXPECT_EQ(b.at(i, k), 0.0) << "below the diagonal";
                }
            }
        // Permuting with the inverse must restore the matrix exactly, since elements are moved and
        // no arithmetic is done.
        inv_per(P);
        per_sym(P, A, nullptr);
        check_mat(A);
        expect_dense_eq(dense_of(A), s);
        delete_mat(A);
        delete_per(P);
    }
}

TEST(MatFaults, Permutations) {
    EXPECT_FAULT(create_per(0), "create_per: invalid order");
    PER *P = create_per(3), *Q = create_per(4);
    EXPECT_FAULT(copy_per(Q, P), "copy_per: inconsistent order");
    // Changing row without col leaves the two arrays contradicting each other, which is the defect
    // check_per reports.
    P->row[1] = 2;
    EXPECT_FAULT(check_per(P), "check_per: invalid representation");
    P->n = 0;
    EXPECT_FAULT(check_per(P), "check_per: invalid order");
    // The order is put back because the calls below compare it with the dimensions of A. For the 4
    // x 3 matrix, P is too small on the left and Q too large on the right.
    P->n = 3;
    MAT *A = create_mat(4, 3);
    EXPECT_FAULT(per_mat(P, A, nullptr), "per_mat: product undefined");
    EXPECT_FAULT(mat_per(A, Q, nullptr), "mat_per: product undefined");
    EXPECT_FAULT(per_sym(P, A, nullptr), "per_sym: product undefined");
    delete_mat(A);
    delete_per(P);
    delete_per(Q);
}

// ---- products ----

TEST(MatProduct, VectorProductsMatchDense) {
    Dense d = random_dense(7, 9, 0.3, 21);
    MAT *A = mat_of(d);
    std::vector<double> x(10), y(8), w(8), z(10);
    // Every third component is zero so that a product which passes over zero components is
    // exercised too; w[2] is zero for the same purpose.
    for (int j = 1; j <= 9; j++) x[j] = (j % 3 == 0) ? 0.0 : j - 4.5;
    for (int i = 1; i <= 7; i++) w[i] = 2.0 - i;
    mat_vec(y.data(), A, x.data());
    tmat_vec(z.data(), A, w.data());
    for (int i = 1; i <= 7; i++) {
        double t = 0.0;
        for (int j = 1; j <= 9; j++) t += d.at(i, j) * x[j];
        EXPECT_NEAR(y[i], t, 1e-14);
    }
    for (int j = 1; j <= 9; j++) {
        double t = 0.0;
        for (int i = 1; i <= 7; i++) t += d.at(i, j) * w[i];
        EXPECT_NEAR(z[j], t, 1e-14);
    }
    delete_mat(A);

    Dense s = ipmtest::random_spd_upper(8, 0.3, 4);
    MAT *S = mat_of(s);
    std::vector<double> u(9), v(9);
    for (int i = 1; i <= 8; i++) u[i] = i * 0.25 - 1.0;
    // S stores the upper triangle, and sym_vec has to count an off-diagonal element for both of
    // its rows, as the dense sym_mul does.
    sym_vec(v.data(), S, u.data());
    std::vector<double> ref = ipmtest::sym_mul(s, u);
    for (int i = 1; i <= 8; i++) EXPECT_NEAR(v[i], ref[i], 1e-12);
    delete_mat(S);
}

TEST(MatProduct, MatrixProductSymbolicAndNumeric) {
    for (unsigned seed = 1; seed <= 3; seed++) {
        Dense a = random_dense(9, 7, 0.25, seed), b = random_dense(7, 11, 0.25, seed + 50);
        MAT *A = mat_of(a), *B = mat_of(b), *C = create_mat(9, 11);
        // The symbolic step builds the pattern of C, which the numeric step then fills, so the
        // order of the two calls matters.
        mprd_symb(C, A, B, nullptr);
        check_mat(C);
        EXPECT_EQ(check_mplets(C), nullptr);
        mprd_numb(C, A, B, nullptr);
        Dense c = product(a, b), got = dense_of(C);
        expect_dense_eq(got, c, 1e-14);
        // the pattern holds every structurally reachable entry
        for (int i = 1; i <= 9; i++)
            for (int j = 1; j <= 11; j++) {
                bool reach = false;
                // One k with both factors non-zero is enough for an entry to belong to the
                // pattern, even if the terms should cancel to zero.
                for (int k = 1; k <= 7; k++) reach |= a.at(i, k) != 0.0 && b.at(k, j) != 0.0;
                int nz = 0;
                // Elements are counted, not values, so a stored zero counts as present and a
                // duplicate would show up as 2.
                for (ELEM *e = C->row[i]; e != nullptr; e = e->row) nz += e->j == j;
                EXPECT_EQ(nz, reach ? 1 : 0);
            }
        delete_mat(A);
        delete_mat(B);
        delete_mat(C);
    }
}

TEST(MatProduct, AatSymbolicAndNumeric) {
    for (unsigned seed = 1; seed <= 4; seed++) {
        Dense a = random_dense(10, 25, 0.15, seed);
        MAT *A = mat_of(a), *S = create_mat(10, 10);
        aat_symb(S, A, nullptr);
        check_mat(S);
        EXPECT_EQ(check_mplets(S), nullptr);
        std::vector<double> D(26);
        for (int j = 1; j <= 25; j++) D[j] = 0.5 + j * 0.1;
        // A null d stands for the identity. The second pass runs on the pattern and the old values
        // of the first, so aat_numb must overwrite and not accumulate.
        for (const double *d : {(const double *)nullptr, (const double *)D.data()}) {
            aat_numb(S, A, d, nullptr);
            Dense got = dense_of(S);
            for (int i = 1; i <= 10; i++)
                for (int l = 1; l <= 10; l++) {
                    double t = 0.0;
                    bool reach = false;
                    for (int k = 1; k <= 25; k++) {
                        t += a.at(i, k) * (d ? d[k] : 1.0) * a.at(l, k);
                        reach |= a.at(i, k) != 0.0 && a.at(l, k) != 0.0;
                    }
                    // The product is symmetric and just its upper triangle may be stored, so
                    // entries below the diagonal have to read zero even where t is not.
                    if (l < i) {
                        EXPECT_EQ(got.at(i, l), 0.0);
                    } else {
                        EXPECT_NEAR(got.at(i, l), t, 1e-13);
                        int nz = 0;
                        for (ELEM *e = S->row[i]; e != nullptr; e = e->row) nz += e->j == l;
                        EXPECT_EQ(nz, reach ? 1 : 0);
                    }
                }
        }
        delete_mat(A);
        delete_mat(S);
    }
}

TEST(MatFaults, Products) {
    MAT *A = create_mat(2, 3), *B = create_mat(3, 2), *C = create_mat(2, 2), *D = create_mat(3, 3);
    // The null vectors are harmless because the shape is rejected before they are read.
    EXPECT_FAULT(sym_vec(nullptr, A, nullptr), "sym_vec: matrix is not square");
    new_elem(C, 2, 1, 1.0);
    std::vector<double> x(3, 1.0), y(3);
    EXPECT_FAULT(sym_vec(y.data(), C, x.data()), "sym_vec: matrix is not upper triangular");
    EXPECT_FAULT(mprd_symb(A, A, B, nullptr),
                 "mprd_symb: invalid specification of resultant matrix");
    // The factors fit each other, but their product is 2 x 2 and D is 3 x 3. Further down, A * A
    // fails on the factors themselves, 3 columns against 2 rows.
    EXPECT_FAULT(mprd_symb(D, A, B, nullptr),
                 "mprd_symb: inconsistent dimension; product undefined");
    EXPECT_FAULT(mprd_numb(B, A, B, nullptr),
                 "mprd_numb: invalid specification of resultant matrix");
    EXPECT_FAULT(mprd_numb(C, A, A, nullptr),
                 "mprd_numb: inconsistent dimension; product undefined");
    EXPECT_FAULT(aat_symb(A, A, nullptr), "aat_symb: invalid specification of resultant matrix");
    EXPECT_FAULT(aat_symb(D, A, nullptr), "aat_symb: inconsistent dimension; product undefined");
    EXPECT_FAULT(aat_numb(A, A, nullptr, nullptr),
                 "aat_numb: invalid specification of resultant matrix");
    EXPECT_FAULT(aat_numb(B, A, nullptr, nullptr),
                 "aat_numb: inconsistent dimension; product undefined");
    delete_mat(A);
    delete_mat(B);
    delete_mat(C);
    delete_mat(D);
}

// ---- triangular solves ----

// A random non-singular lower (lower = true) or upper triangular matrix.
Dense random_triangle(int n, bool lower, unsigned seed) {
    Dense d = random_dense(n, n, 0.3, seed);
    for (int i = 1; i <= n; i++)
        for (int j = 1; j <= n; j++)
            if (lower ? j > i : j < i) d.at(i, j) = 0.0;
    // A diagonal from 1.1 upwards keeps the matrix non-singular and the solves well behaved; the
    // random values could have been zero or tiny.
    for (int i = 1; i <= n; i++) d.at(i, i) = 1.0 + 0.1 * i;
    return d;
}

// The solver overwrites the vector it is given. Its name doubles as the prefix of the fault
// messages.
struct TriCase {
    const char *name;
    bool lower;     // L or U
    bool transpose; // the system with the transposed matrix
    double *(*solve)(MAT *, double *);
};

const TriCase tri_cases[] = {
    {"l_solve", true, false, l_solve},
    {"lt_solve", true, true, lt_solve},
    {"u_solve", false, false, u_solve},
    {"ut_solve", false, true, ut_solve},
};

TEST(MatSolve, TriangularSolvesMatchDense) {
    const int n = 15;
    for (const TriCase &c : tri_cases) {
        SCOPED_TRACE(c.name);
        Dense t = random_triangle(n, c.lower, 31);
        MAT *T = mat_of(t);
        // xs is the chosen solution and b its product with the dense triangle or the transpose.
        // After the solve b should hold xs again.
        std::vector<double> xs(n + 1), b(n + 1, 0.0);
        // Zeros at 4, 8 and 12 cover the case of a solution component that contributes nothing to
        // the rest.
        for (int i = 1; i <= n; i++) xs[i] = i % 4 == 0 ? 0.0 : 1.0 - 0.2 * i;
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n; j++) b[i] += (c.transpose ? t.at(j, i) : t.at(i, j)) * xs[j];
        c.solve(T, b.data());
        for (int i = 1; i <= n; i++) EXPECT_NEAR(b[i], xs[i], 1e-12);
        delete_mat(T);
    }
}

TEST(MatSolve, ZeroRightHandSideSkipsTheMatrix) {
    // U is singular and has an element below the diagonal: with b = 0 neither
    // is ever looked at
    MAT *U = create_mat(3, 3);
    new_elem(U, 3, 1, 1.0);
    std::vector<double> x(4, 0.0);
    u_solve(U, x.data());
    ut_solve(U, x.data());
    for (int i = 1; i <= 3; i++) EXPECT_EQ(x[i], 0.0);
    delete_mat(U);
}

TEST(MatSolve, PermutedTriangularSolves) {
    const int n = 12;
    Dense u = random_triangle(n, false, 41);
    PER *P = random_per(n, 42), *Q = random_per(n, 43);
    // V = P' U Q', so that P V Q = U
    Dense v(n, n);
    // The entry at (i, j) of P V Q is V(row[i], col[j]), so writing u(i, j) to that place makes
    // the permuted product equal to U.
    for (int i = 1; i <= n; i++)
        for (int j = 1; j <= n; j++) v.at(P->row[i], Q->col[j]) = u.at(i, j);
    MAT *V = mat_of(v);
    for (bool tr : {false, true}) {
        SCOPED_TRACE(tr ? "vt_solve" : "v_solve");
        std::vector<double> xs(n + 1), b(n + 1, 0.0);
        for (int i = 1; i <= n; i++) xs[i] = 0.3 * i - 2.0;
        // For vt_solve the system matrix is V', hence the swapped indices.
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n; j++) b[i] += (tr ? v.at(j, i) : v.at(i, j)) * xs[j];
        if (tr)
            vt_solve(P, V, Q, b.data(), nullptr);
        else
            v_solve(P, V, Q, b.data(), nullptr);
        for (int i = 1; i <= n; i++) EXPECT_NEAR(b[i], xs[i], 1e-12);
    }
    delete_mat(V);
    delete_per(P);
    delete_per(Q);
}

TEST(MatFaults, TriangularSolves) {
    for (const TriCase &c : tri_cases) {
        SCOPED_TRACE(c.name);
        std::string fn = c.name;
        MAT *R = create_mat(2, 3);
        // The right-hand side must not be zero: with b = 0 the upper solvers return without
        // looking at the matrix, and the faults would not occur.
        std::vector<double> x(4, 1.0);
        EXPECT_FAULT(c.solve(R, x.data()), fn + ": matrix is not square");
        // a matrix of the other kind: the off-diagonal element is on the
        // wrong side
        MAT *W = create_mat(2, 2);
        new_elem(W, 1, 1, 1.0);
        new_elem(W, 2, 2, 1.0);
        if (c.lower)
            new_elem(W, 1, 2, 1.0);
        else
            new_elem(W, 2, 1, 1.0);
        EXPECT_FAULT(c.solve(W, x.data()),
                     fn + ": matrix is not " + (c.lower ? "lower" : "upper") + " triangular");
        MAT *Z = create_mat(2, 2);
        // Z lacks its second diagonal element, and a missing pivot counts as a singular matrix.
        new_elem(Z, 1, 1, 1.0);
        EXPECT_FAULT(c.solve(Z, x.data()), fn + ": matrix is singular");
        delete_mat(R);
        delete_mat(W);
        delete_mat(Z);
    }
    PER *P = create_per(2), *P3 = create_per(3);
    MAT *R = create_mat(2, 3), *V = create_mat(2, 2);
    std::vector<double> x(4, 1.0);
    new_elem(V, 1, 1, 1.0);
    // Orders 2 and 3 fit the rows and columns of R, so the shape of the matrix is the one thing
    // left to object to.
    EXPECT_FAULT(v_solve(P, R, P3, x.data(), nullptr), "v_solve: matrix is not square");
    EXPECT_FAULT(vt_solve(P, R, P3, x.data(), nullptr), "vt_solve: matrix is not square");
    EXPECT_FAULT(v_solve(P3, V, P, x.data(), nullptr),
                 "v_solve: permutation matrices have invalid order");
    EXPECT_FAULT(vt_solve(P, V, P3, x.data(), nullptr),
                 "vt_solve: permutation matrices have invalid order");
    EXPECT_FAULT(v_solve(P, V, P, x.data(), nullptr), "v_solve: matrix is singular");
    EXPECT_FAULT(vt_solve(P, V, P, x.data(), nullptr), "vt_solve: matrix is singular");
    // With (2, 2) in place V is no longer singular. P is the identity, so P*V*Q is V itself and
    // (2, 1) lies below its diagonal.
    new_elem(V, 2, 1, 1.0);
    new_elem(V, 2, 2, 1.0);
    EXPECT_FAULT(v_solve(P, V, P, x.data(), nullptr),
                 "v_solve: matrix P*V*Q is not upper triangular");
    EXPECT_FAULT(vt_solve(P, V, P, x.data(), nullptr),
                 "vt_solve: matrix P*V*Q is not upper triangular");
    delete_mat(R);
    delete_mat(V);
    delete_per(P);
    delete_per(P3);
}

// ---- scaling and test matrices ----

TEST(MatScaling, EquilibrationBringsLargestToOne) {
    Dense d = random_dense(6, 9, 0.4, 61);
    // Diagonal entries from 100 to 600 against others below 1 give the scaling real work to do.
    for (int i = 1; i <= 6; i++) d.at(i, i) = 100.0 * i;
    MAT *A = mat_of(d);
    for (int ord : {0, 1}) {
        std::vector<double> R(7, 1.0), S(10, 1.0);
        // ord sets which side comes last: columns for 0, rows for 1. Scaling that side disturbs
        // the maxima of the other, so just the last one is checked.
        eq_scaling(A, R.data(), S.data(), ord);
        // the last pass leaves its lines with largest magnitude exactly 1
        for (int k = 1; k <= (ord == 0 ? 9 : 6); k++) {
            double big = 0.0;
            for (int t = 1; t <= (ord == 0 ? 6 : 9); t++) {
                int i = ord == 0 ? t : k, j = ord == 0 ? k : t;
                big = fmax(big, fabs(R[i] * d.at(i, j) * S[j]));
            }
            // A random column can be empty; it has no largest element to bring to 1.
            if (big != 0.0) {
                EXPECT_NEAR(big, 1.0, 1e-15);
            }
        }
    }
    delete_mat(A);
}

TEST(MatScaling, GeometricMean) {
    Dense d(2, 2);
    d.at(1, 1) = 1000.0, d.at(1, 2) = 1.0, d.at(2, 2) = 0.001;
    MAT *A = mat_of(d);
    std::vector<double> R(3, 1.0), S(3, 1.0);
    {
        ovxtest::PrintCapture out;
        // With a limit of 0 passes the line before and the line after show the same ratio, 1000 /
        // 0.001 = 1e6, and the factors stay at 1.
        gm_scaling(A, R.data(), S.data(), 0, 0.01, 0);
        EXPECT_EQ(out.text(), "gm_scaling: max / min = 1.000e+06\n"
                              "gm_scaling: max / min = 1.000e+06\n");
    }
    for (int k = 1; k <= 2; k++) EXPECT_EQ(R[k] * S[k], 1.0);
    ovxtest::PrintCapture out;
    gm_scaling(A, R.data(), S.data(), 1, 0.01, 20);
    std::vector<std::string> lines = out.lines();
    ASSERT_EQ(lines.size(), 2u);
    double last;
    ASSERT_EQ(sscanf(lines[1].c_str(), "gm_scaling: max / min = %lf", &last), 1);
    // The first line reports the starting ratio, the second the final one, which must have dropped
    // from 1e6 by about three orders of magnitude or more.
    EXPECT_LT(last, 1.01e3);
    delete_mat(A);
}

TEST(MatTest, GeneratedMatrices) {
    MAT *E = test_mat_e(3, 2);
    Dense e = dense_of(E);
    // Three diagonal elements, four at distance 1 and two at distance c = 2 make 9.
    EXPECT_EQ(count_nz(E, 0), 9);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(e.at(i, i), 4.0);
    EXPECT_EQ(e.at(1, 2), -1.0);
    EXPECT_EQ(e.at(2, 1), -1.0);
    EXPECT_EQ(e.at(2, 3), -1.0);
    EXPECT_EQ(e.at(3, 2), -1.0);
    EXPECT_EQ(e.at(1, 3), -1.0);
    EXPECT_EQ(e.at(3, 1), -1.0);
    delete_mat(E);

    const int n = 20, c = 3;
    MAT *D = test_mat_d(n, c);
    check_mat(D);
    // n diagonal, three wrapped bands of n each, and the 55 corner elements
    EXPECT_EQ(count_nz(D, 0), 4 * n + 55);
    Dense d = dense_of(D);
    EXPECT_EQ(d.at(1, 1 + c), 2.0);
    // Row i of this band holds i + 1 at column i + c, wrapped past n: row 1 has 2 at column 4, row
    // 20 has 21 at column 23 - 20 = 3.
    EXPECT_EQ(d.at(n, c), n + 1.0);
    delete_mat(D);

    EXPECT_FAULT(test_mat_d(13, 1), "test_mat_d: invalid parameters");
    EXPECT_FAULT(test_mat_d(20, 8), "test_mat_d: invalid parameters");
    // Distance 1 is already taken by the neighbouring diagonals, and distance 5 has no room in a
    // matrix of order 5.
    EXPECT_FAULT(test_mat_e(3, 1), "test_mat_e: invalid parameters");
    EXPECT_FAULT(test_mat_e(5, 5), "test_mat_e: invalid parameters");
}

} // namespace
