// Sparse test matrices for the factorization suites: column storage, the
// column callback, products and residuals.

#ifndef OVIX_TESTS_LU_MATRIX_H
#define OVIX_TESTS_LU_MATRIX_H

#include "ovxinv.h"
#include "ovxluf.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace lutest {

struct Matrix {
    int n = 0;
    // cols[j-1] holds the (row, value) pairs of column j
    std::vector<std::vector<std::pair<int, double>>> cols;
    int calls = 0; // columns delivered through the callback

    explicit Matrix(int order = 0) : n(order), cols(order) {}

    void set(int i, int j, double v) {
        auto &c = cols[j - 1];
        for (auto &e : c)
            if (e.first == i) {
                e.second = v;
                return;
            }
        c.push_back({i, v});
    }

    // Rows given densely, row by row; zeros are not stored.
    static Matrix dense(int n, const std::vector<double> &a) {
        Matrix m(n);
        for (int i = 1; i <= n; i++)
            for (int j = 1; j <= n; j++)
                if (a[(i - 1) * n + (j - 1)] != 0.0) m.set(i, j, a[(i - 1) * n + (j - 1)]);
        return m;
    }

    static int col(void *info, int j, int rn[], double aj[]) {
        Matrix *m = static_cast<Matrix *>(info);
        m->calls++;
        int len = 0;
        for (auto &e : m->cols[j - 1]) {
            len++;
            rn[len] = e.first;
            aj[len] = e.second;
        }
        return len;
    }

    // y = A*x (tr = false) or A'*x, vectors indexed 1..n.
    std::vector<double> mul(const std::vector<double> &x, bool tr) const {
        std::vector<double> y(n + 1, 0.0);
        for (int j = 1; j <= n; j++)
            for (auto &e : cols[j - 1]) {
                if (!tr)
                    y[e.first] += e.second * x[j];
                else
                    y[j] += e.second * x[e.first];
            }
        return y;
    }
};

// A random non-singular sparse matrix: a strong diagonal plus about
// `per_col` - 1 random off-diagonal elements per column.  With band = 0 the
// rows of the diagonal are randomly permuted and the other elements lie in
// any row; with band > 0 the diagonal stays in place and the other elements of
// column j lie in rows j-band .. j+band.
inline Matrix random_matrix(int n, int per_col, unsigned seed, int band = 0) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    std::vector<int> perm(n);
    for (int k = 0; k < n; k++) perm[k] = k + 1;
    if (band == 0) std::shuffle(perm.begin(), perm.end(), gen);
    Matrix m(n);
    for (int j = 1; j <= n; j++) {
        m.set(perm[j - 1], j, (val(gen) < 0 ? -1.0 : 1.0) * (per_col + 1.0));
        int lo = band == 0 ? 1 : std::max(1, j - band);
        int hi = band == 0 ? n : std::min(n, j + band);
        std::uniform_int_distribution<int> row(lo, hi);
        for (int t = 1; t < per_col; t++) {
            int i = row(gen);
            if (i == perm[j - 1]) continue;
            double v = val(gen);
            if (v != 0.0) m.set(i, j, v);
        }
    }
    return m;
}

inline std::vector<double> random_vector(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> val(-10.0, 10.0);
    std::vector<double> b(n + 1, 0.0);
    for (int k = 1; k <= n; k++) b[k] = val(gen);
    return b;
}

// ||A*x - b||inf / (1 + ||b||inf)
inline double residual(const Matrix &a, const std::vector<double> &x, const std::vector<double> &b,
                       bool tr) {
    std::vector<double> ax = a.mul(x, tr);
    double r = 0.0, nb = 0.0;
    for (int k = 1; k <= a.n; k++) {
        r = std::max(r, fabs(ax[k] - b[k]));
        nb = std::max(nb, fabs(b[k]));
    }
    return r / (1.0 + nb);
}

// ||A*x - b||inf / (||A||inf * ||x||inf + ||b||inf): small for a backward
// stable solve however ill-conditioned A is.
inline double backward_error(const Matrix &a, const std::vector<double> &x,
                             const std::vector<double> &b, bool tr) {
    std::vector<double> ax = a.mul(x, tr);
    std::vector<double> rows(a.n + 1, 0.0);
    for (int j = 1; j <= a.n; j++)
        for (auto &e : a.cols[j - 1]) rows[tr ? j : e.first] += fabs(e.second);
    double r = 0.0, nb = 0.0, na = 0.0, nx = 0.0;
    for (int k = 1; k <= a.n; k++) {
        r = std::max(r, fabs(ax[k] - b[k]));
        nb = std::max(nb, fabs(b[k]));
        na = std::max(na, rows[k]);
        nx = std::max(nx, fabs(x[k]));
    }
    return r / (na * nx + nb);
}

// max |x - y| / (1 + max |y|)
inline double rel_diff(const std::vector<double> &x, const std::vector<double> &y) {
    double d = 0.0, ny = 0.0;
    for (size_t k = 1; k < x.size(); k++) {
        d = std::max(d, fabs(x[k] - y[k]));
        ny = std::max(ny, fabs(y[k]));
    }
    return d / (1.0 + ny);
}

// A factorization and an inverse whose last factorization failed (the matrix
// with rows (1, 1) and (2, 2) is singular): neither is valid.
inline LUF *failed_luf() {
    LUF *luf = luf_create(2, 0);
    Matrix a = Matrix::dense(2, {1, 1, 2, 2});
    luf_decomp(luf, &a, Matrix::col, nullptr);
    return luf;
}

inline INV *failed_inv() {
    INV *inv = inv_create(2, 5);
    Matrix a = Matrix::dense(2, {1, 1, 2, 2});
    inv_decomp(inv, &a, Matrix::col);
    return inv;
}

} // namespace lutest

#endif
