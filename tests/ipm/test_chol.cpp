// Minimum degree ordering and Cholesky factorization: residuals on random
// SPD matrices and on A*D*A', fill-free cases, replaced pivots, faults.

#include "testutil.h"
#include "ipmtest.h"

#include "ovxchol.h"
#include "ovxlib.h"
#include "ovxmat.h"

#include <float.h>
#include <math.h>

#include <vector>

using ipmtest::Dense;
using ipmtest::dense_of;
using ipmtest::mat_of;

namespace {

// Largest |(S x - b)_i| / (|b_i| + 1) for the solution x that solve_chol
// gives on a factorization of S.
double chol_residual(const Dense &s, CHOL *chol, unsigned seed) {
    const int n = s.n;
    std::vector<double> b(n + 1), x(n + 1);
    // x goes in as the right-hand side and comes out as the solution, because solve_chol works in
    // place; b keeps the copy the residual needs. Slot 0 is unused in both.
    for (int i = 1; i <= n; i++) b[i] = x[i] = sin(seed + 1.7 * i);
    solve_chol(chol, x.data(), nullptr);
    std::vector<double> r = ipmtest::sym_mul(s, x);
    double worst = 0.0;
    // Dividing by |b_i| + 1 makes the error relative for large b_i and absolute near zero. The
    // sine keeps |b_i| at most 1, so the divisor here lies between 1 and 2.
    for (int i = 1; i <= n; i++) worst = fmax(worst, fabs(r[i] - b[i]) / (fabs(b[i]) + 1.0));
    return worst;
}

TEST(Chol, RandomSpdMatricesSolveAccurately) {
    for (unsigned seed = 1; seed <= 6; seed++) {
        // Orders run from 25 (seed 1) to 100 (seed 6), and the density 3 / n keeps about three
        // non-zeros per row of B whatever the order.
        const int n = 10 + 15 * (int)seed;
        Dense s = ipmtest::random_spd_upper(n, 3.0 / n, seed);
        MAT *S = mat_of(s);
        CHOL *chol = create_chol(S);
        check_per(chol->P);
        // create_chol orders S and builds the pattern of U; -1 says that no numbers have been
        // computed yet. decomp_chol then sets sing to the count of replaced pivots.
        EXPECT_EQ(chol->sing, -1);
        // the caller's matrix comes back as it was
        ipmtest::Dense back = dense_of(S);
        EXPECT_EQ(back.a, s.a);
        decomp_chol(chol, S);
        EXPECT_EQ(chol->sing, 0);
        EXPECT_LE(chol_residual(s, chol, seed), 1e-10) << "seed " << seed;
        // a second factorization with new values on the same pattern
        for (int i = 1; i <= n; i++)
            for (ELEM *e = S->row[i]; e != nullptr; e = e->row)
                e->val *= (e->i == e->j ? 3.0 : 0.5);
        // The new values equal 0.5 * S + 2.5 * diag(S), which is still positive definite, so no
        // pivot should need replacing. The ordering and the pattern of U from create_chol are
        // reused.
        decomp_chol(chol, S);
        // The residual is taken against dense_of(S), as s still holds the values from before the
        // change.
        EXPECT_LE(chol_residual(dense_of(S), chol, seed + 9), 1e-10);
        delete_chol(chol);
        delete_mat(S);
    }
}

TEST(Chol, FactorOfTheOrderedMatrixHoldsTheFill) {
    // U'U = P S P' entry by entry, U upper triangular
    Dense s = ipmtest::random_spd_upper(30, 0.08, 77);
    MAT *S = mat_of(s);
    CHOL *chol = create_chol(S);
    decomp_chol(chol, S);
    Dense u = dense_of(chol->U);
    const int *row = chol->P->row;
    for (int i = 1; i <= 30; i++)
        for (int k = i; k <= 30; k++) {
            double t = 0.0;
            // The sum may stop at l = i because column i of U has nothing below its diagonal,
            // which the check on u(k, i) further down confirms.
            for (int l = 1; l <= i; l++) t += u.at(l, i) * u.at(l, k);
            int r = row[i], c = row[k];
            // s holds the upper triangle, so a pair that the ordering turned round is read
            // mirrored: with row[1] = 7 and row[2] = 3, entry (1, 2) of the product is compared
            // with s(3, 7).
            EXPECT_NEAR(t, r <= c ? s.at(r, c) : s.at(c, r), 1e-10);
            if (k > i) {
                EXPECT_EQ(u.at(k, i), 0.0);
            }
        }
    delete_chol(chol);
    delete_mat(S);
}

TEST(Chol, ArrowMatrixHasNoFill) {
    // dense first row and column, diagonal elsewhere: node 1 must be
    // eliminated last but one at the earliest
    const int n = 40;
    Dense s(n, n);
    for (int i = 1; i <= n; i++) s.at(i, i) = n + 1.0;
    for (int j = 2; j <= n; j++) s.at(1, j) = 1.0;
    MAT *S = mat_of(s);
    CHOL *chol = create_chol(S);
    // col maps an original number to its position. While two or more outer nodes remain, node 1
    // has the higher degree; with one left both have degree 1, so position 39 or 40 is right.
    EXPECT_GE(chol->P->col[1], n - 1);
    // U already has its pattern before decomp_chol. Without fill it keeps the 40 + 39 = 79
    // elements of S; eliminating node 1 first would fill the triangle to 820.
    EXPECT_EQ(count_nz(chol->U, 0), count_nz(S, 0));
    decomp_chol(chol, S);
    EXPECT_EQ(chol->sing, 0);
    EXPECT_LE(chol_residual(s, chol, 3), 1e-12);
    delete_chol(chol);
    delete_mat(S);
}

TEST(Chol, PathGraphKeepsItsOrder) {
    const int n = 12;
    Dense s(n, n);
    for (int i = 1; i <= n; i++) s.at(i, i) = 4.0;
    for (int i = 1; i < n; i++) s.at(i, i + 1) = -1.0;
    MAT *S = mat_of(s);
    PER *P = create_per(n);
    min_deg(S, P);
    // Eliminating an end of the path leaves a shorter path without fill. Nodes 1 and 12 both start
    // with degree 1, so the identity order also pins down that such ties go to the lower number.
    for (int i = 1; i <= n; i++) EXPECT_EQ(P->row[i], i);
    delete_per(P);
    delete_mat(S);
}

TEST(Chol, DiagonalMatrix) {
    const int n = 5;
    MAT *S = create_mat(n, n);
    for (int i = 1; i <= n; i++) new_elem(S, i, i, (double)(i * i));
    CHOL *chol = create_chol(S);
    decomp_chol(chol, S);
    EXPECT_EQ(chol->sing, 0);
    EXPECT_EQ(count_nz(chol->U, 0), n);
    // The pivots are squares, so their roots are exact and the comparison needs no tolerance: if
    // row[2] = 4, the pivot is 16 and u(2, 2) = 4.
    for (int k = 1; k <= n; k++) EXPECT_EQ(dense_of(chol->U).at(k, k), chol->P->row[k]);
    delete_chol(chol);
    delete_mat(S);
}

TEST(Chol, SemidefiniteMatrixGetsItsPivotReplaced) {
    // row and column 3 are zero, and (5, 5) is missing altogether: both
    // pivots are replaced and the solution has (nearly) zero there while the
    // rest solves the remaining system
    const int n = 6;
    Dense s = ipmtest::random_spd_upper(n, 0.5, 5);
    for (int j = 1; j <= n; j++) {
        // min and max steer the index pair into the upper triangle: j = 1 clears (1, 3), j = 5
        // clears (3, 5).
        s.at(std::min(3, j), std::max(3, j)) = 0.0;
        s.at(std::min(5, j), std::max(5, j)) = 0.0;
    }
    MAT *S = mat_of(s);
    // mat_of leaves out zeros, so without this element both diagonals would be missing. Now pivot
    // 3 is a stored zero and pivot 5 an absent one, and the two paths are both covered.
    new_elem(S, 3, 3, 0.0);
    CHOL *chol = create_chol(S);
    decomp_chol(chol, S);
    EXPECT_EQ(chol->sing, 2);
    // the replaced diagonal is sqrt(0.1 * DBL_MAX)
    Dense u = dense_of(chol->U);
    EXPECT_DOUBLE_EQ(u.at(chol->P->col[3], chol->P->col[3]), sqrt(0.1 * DBL_MAX));
    std::vector<double> b(n + 1), x(n + 1);
    for (int i = 1; i <= n; i++) b[i] = x[i] = 1.0 + i;
    solve_chol(chol, x.data(), nullptr);
    // The replaced diagonal is divided by twice, so x[3] is about 4 / (0.1 * DBL_MAX), near
    // 2e-307.
    EXPECT_LT(fabs(x[3]), 1e-100);
    EXPECT_LT(fabs(x[5]), 1e-100);
    std::vector<double> r = ipmtest::sym_mul(s, x);
    for (int i = 1; i <= n; i++)
        if (i != 3 && i != 5) {
            EXPECT_NEAR(r[i], b[i], 1e-10);
        }
    delete_chol(chol);
    delete_mat(S);
}

TEST(Chol, NanPivotIsReplaced) {
    MAT *S = create_mat(2, 2), *U = create_mat(2, 2);
    new_elem(S, 1, 1, NAN);
    new_elem(S, 2, 2, 2.0);
    chol_symb(S, U, nullptr, nullptr, nullptr);
    // A comparison with NaN is false, so a pivot test written the wrong way round would let it
    // through. The return value counts the replaced pivots: the NaN, but not the 2.0.
    EXPECT_EQ(chol_numb(S, U, nullptr, nullptr), 1);
    delete_mat(S);
    delete_mat(U);
}

TEST(Chol, SymbolicFactorInPlaceMarksOrigin) {
    // S = pattern with (1,2), (1,3): row 2 gets the fill-in (2,3); row 3 lacks
    // its diagonal
    MAT *S = create_mat(3, 3);
    new_elem(S, 1, 1, 5.0);
    new_elem(S, 1, 2, 5.0);
    new_elem(S, 1, 3, 5.0);
    new_elem(S, 2, 2, 5.0);
    chol_symb(S, S, nullptr, nullptr, nullptr);
    check_mat(S);
    Dense u = dense_of(S);
    EXPECT_EQ(u.at(1, 1), 1.0);
    EXPECT_EQ(u.at(2, 3), -1.0);
    EXPECT_EQ(u.at(3, 3), 0.0);
    // The count shows that (3, 3) is stored although its value is 0: four given elements, the
    // fill-in (2, 3) and the added diagonal make 6. The dense image alone could not tell a stored
    // zero from a gap.
    EXPECT_EQ(count_nz(S, 0), 6);
    delete_mat(S);
}

TEST(Chol, AdatSolvesNormalEquations) {
    for (unsigned seed = 1; seed <= 3; seed++) {
        const int m = 20, n = 50;
        Dense a = ipmtest::random_dense(m, n, 0.1, seed);
        for (int i = 1; i <= m; i++) a.at(i, i) = 1.0; // full row rank
        MAT *A = mat_of(a);
        ADAT *adat = create_adat(A);
        EXPECT_EQ(adat->m, m);
        EXPECT_EQ(adat->n, n);
        std::vector<double> D(n + 1);
        // The weights are positive and lie between exp(-6) and exp(6), roughly 0.0025 to 403, a
        // spread like that of late interior-point iterations.
        for (int j = 1; j <= n; j++) D[j] = exp(cos(seed * j) * 6.0);
        decomp_adat(adat, A, D.data());
        Dense s(m, m);
        for (int i = 1; i <= m; i++)
            for (int l = i; l <= m; l++)
                for (int k = 1; k <= n; k++) s.at(i, l) += a.at(i, k) * D[k] * a.at(l, k);
        std::vector<double> b(m + 1), x(m + 1);
        for (int i = 1; i <= m; i++) b[i] = x[i] = i - 10.0;
        solve_adat(adat, x.data(), nullptr);
        std::vector<double> r = ipmtest::sym_mul(s, x);
        for (int i = 1; i <= m; i++) EXPECT_NEAR(r[i], b[i], 1e-10 * (fabs(b[i]) + 1.0));
        delete_adat(adat);
        delete_mat(A);
    }
}

TEST(CholFaults, Messages) {
    MAT *R = create_mat(2, 3), *S = create_mat(3, 3), *L = create_mat(3, 3);
    new_elem(L, 2, 1, 1.0);
    PER *P2 = create_per(2), *P3 = create_per(3);
    EXPECT_FAULT(min_deg(R, P2), "min_deg: inconsistent dimension");
    EXPECT_FAULT(min_deg(S, P2), "min_deg: inconsistent dimension");
    EXPECT_FAULT(min_deg(L, P3), "min_deg: input matrix is not upper triangular");
    EXPECT_FAULT(chol_symb(R, R, nullptr, nullptr, nullptr), "chol_symb: inconsistent dimension");
    EXPECT_FAULT(chol_symb(S, R, nullptr, nullptr, nullptr), "chol_symb: inconsistent dimension");
    EXPECT_FAULT(chol_symb(L, S, nullptr, nullptr, nullptr),
                 "chol_symb: input matrix is not upper triangular");
    // chol_symb may write over its input, as the in-place test does, but chol_numb needs S and U
    // to be distinct matrices.
    EXPECT_FAULT(chol_numb(S, S, nullptr, nullptr),
                 "chol_numb: invalid specification of resultant matrix");
    EXPECT_FAULT(chol_numb(S, R, nullptr, nullptr), "chol_numb: inconsistent dimension");
    EXPECT_FAULT(create_chol(R), "create_chol: invalid matrix");
    delete_mat(R);
    delete_mat(S);
    delete_mat(L);
    delete_per(P2);
    delete_per(P3);
}

} // namespace
