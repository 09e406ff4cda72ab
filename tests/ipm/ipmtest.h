// Helpers of the interior-point suites: dense images of MAT matrices and
// random sparse matrices built together with their dense form.

#ifndef OVIX_TESTS_IPM_IPMTEST_H
#define OVIX_TESTS_IPM_IPMTEST_H

#include "ovxmat.h"

#include <random>
#include <vector>

namespace ipmtest {

// A dense m x n matrix, entries (i, j) 1-based.
struct Dense {
    int m = 0, n = 0;
    std::vector<double> a;
    Dense(int rows, int cols) : m(rows), n(cols), a((size_t)rows * cols, 0.0) {}
    double &at(int i, int j) { return a[(size_t)(i - 1) * n + (j - 1)]; }
    double at(int i, int j) const { return a[(size_t)(i - 1) * n + (j - 1)]; }
};

// The dense sum of A's elements (multiplets add up), read through the rows.
inline Dense dense_of(const MAT *A) {
    Dense d(A->m, A->n);
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) d.at(i, e->j) += e->val;
    return d;
}

// A new MAT holding the non-zeros of d.
inline MAT *mat_of(const Dense &d) {
    MAT *A = create_mat(d.m, d.n);
    for (int i = 1; i <= d.m; i++)
        for (int j = 1; j <= d.n; j++)
            if (d.at(i, j) != 0.0) new_elem(A, i, j, d.at(i, j));
    return A;
}

// A random m x n matrix with about `density` of its entries non-zero.
inline Dense random_dense(int m, int n, double density, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0), v(-1.0, 1.0);
    Dense d(m, n);
    for (int i = 1; i <= m; i++)
        for (int j = 1; j <= n; j++)
            if (u(gen) < density) d.at(i, j) = v(gen);
    return d;
}

// A random symmetric positive definite matrix of order n as its upper
// triangle: B B' + n I for a random sparse B.
inline Dense random_spd_upper(int n, double density, unsigned seed) {
    Dense b = random_dense(n, n, density, seed);
    Dense s(n, n);
    for (int i = 1; i <= n; i++)
        for (int j = i; j <= n; j++) {
            double t = 0.0;
            for (int k = 1; k <= n; k++) t += b.at(i, k) * b.at(j, k);
            s.at(i, j) = t + (i == j ? 1.0 : 0.0);
        }
    return s;
}

// y = S x for a symmetric S given by its upper triangle (dense).
inline std::vector<double> sym_mul(const Dense &s, const std::vector<double> &x) {
    std::vector<double> y(s.n + 1, 0.0);
    for (int i = 1; i <= s.n; i++)
        for (int j = i; j <= s.n; j++) {
            y[i] += s.at(i, j) * x[j];
            if (j != i) y[j] += s.at(i, j) * x[i];
        }
    return y;
}

} // namespace ipmtest

#endif
