// Random small LPs with every bound type and varied magnitudes, and the
// simplex table of a basis computed densely from the unscaled data, for the
// tests of the tableau routines and of the sensitivity report.

#ifndef TEST_TABLEAU_UTIL_H
#define TEST_TABLEAU_UTIL_H

#include "test_simplex_util.h"

#include <math.h>

#include <map>
#include <random>
#include <vector>

namespace spxtest {

// An LP of 1..8 rows and 1..8 columns with every bound type; rows and
// columns are multiplied by powers of ten so that scaling has work to do.
inline LpDef random_lp(std::mt19937 &rng, int dir) {
    std::uniform_int_distribution<int> size(1, 8), type(LPX_FR, LPX_FX), coin(0, 3), pw(-2, 2);
    std::uniform_real_distribution<double> u(-5, 5);
    auto bnd = [&](int t, double mag) {
        double l = std::round(u(rng)), h = l + 1 + std::round(fabs(u(rng)));
        if (t == LPX_FX) h = l;
        return Bnd{t, l * mag, h * mag};
    };
    LpDef d;
    d.dir = dir;
    int m = size(rng), n = size(rng);
    std::vector<double> rmag(m), cmag(n);
    for (double &r : rmag) r = pow(10.0, pw(rng));
    for (double &c : cmag) c = pow(10.0, pw(rng));
    for (int i = 0; i < m; i++) d.rows.push_back(bnd(type(rng), rmag[i]));
    for (int j = 0; j < n; j++) {
        // mostly bounded columns, so that most problems have an optimum
        int t = coin(rng) == 0 ? type(rng) : LPX_DB;
        d.cols.push_back(bnd(t, 1.0 / cmag[j]));
        d.c.push_back(std::round(u(rng)) * cmag[j]);
    }
    d.a.assign(m, std::vector<double>(n, 0.0));
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++)
            if (coin(rng) != 0) d.a[i][j] = std::round(u(rng) * 2) / 2 * rmag[i] * cmag[j];
    return d;
}

// Status, value and dual value of variable k (row k or column k - m).
inline void var_info(LPX *lp, int k, int *tag, double *vx, double *dx) {
    int m = lpx_get_num_rows(lp);
    if (k <= m)
        lpx_get_row_info(lp, k, tag, vx, dx);
    else
        lpx_get_col_info(lp, k - m, tag, vx, dx);
}

// Solves B*X = R densely (B square, by Gaussian elimination with partial
// pivoting); R holds the right-hand sides as columns and becomes X.
inline void dense_solve(std::vector<std::vector<double>> B, std::vector<std::vector<double>> &R) {
    int m = (int)B.size(), r = m == 0 ? 0 : (int)R[0].size();
    for (int c = 0; c < m; c++) {
        int p = c;
        for (int i = c + 1; i < m; i++)
            if (fabs(B[i][c]) > fabs(B[p][c])) p = i;
        std::swap(B[c], B[p]);
        std::swap(R[c], R[p]);
        for (int i = 0; i < m; i++) {
            if (i == c || B[i][c] == 0.0) continue;
            double f = B[i][c] / B[c][c];
            for (int t = c; t < m; t++) B[i][t] -= f * B[c][t];
            for (int t = 0; t < r; t++) R[i][t] -= f * R[c][t];
        }
    }
    for (int i = 0; i < m; i++)
        for (int t = 0; t < r; t++) R[i][t] /= B[i][i];
}

// The simplex table of the current basis from the unscaled data d:
// x_p = sum over non-basic q of T[p][q]*x_q for every basic p.
struct DenseTable {
    std::vector<int> basic, nonbasic;   // variable numbers
    std::map<int, int> bpos, npos;      // their places in T
    std::vector<std::vector<double>> B; // basis matrix of (I | -A)
    std::vector<std::vector<double>> T; // |basic| x |nonbasic|
    double at(int p, int q) const { return T[bpos.at(p)][npos.at(q)]; }
};

// Column k of (I | -A) for the data d.
inline std::vector<double> column_of(const LpDef &d, int k) {
    int m = (int)d.rows.size();
    std::vector<double> col(m, 0.0);
    if (k <= m)
        col[k - 1] = 1.0;
    else
        for (int i = 0; i < m; i++) col[i] = -d.a[i][k - m - 1];
    return col;
}

inline DenseTable dense_table(LPX *lp, const LpDef &d) {
    int m = (int)d.rows.size(), n = (int)d.cols.size();
    DenseTable t;
    for (int k = 1; k <= m + n; k++) {
        int tag;
        var_info(lp, k, &tag, nullptr, nullptr);
        auto &list = tag == LPX_BS ? t.basic : t.nonbasic;
        (tag == LPX_BS ? t.bpos : t.npos)[k] = (int)list.size();
        list.push_back(k);
    }
    t.B.assign(m, std::vector<double>(m, 0.0));
    std::vector<std::vector<double>> N(m, std::vector<double>(n, 0.0));
    for (int c = 0; c < m; c++) {
        std::vector<double> col = column_of(d, t.basic[c]);
        for (int i = 0; i < m; i++) t.B[i][c] = col[i];
    }
    for (int c = 0; c < n; c++) {
        std::vector<double> col = column_of(d, t.nonbasic[c]);
        for (int i = 0; i < m; i++) N[i][c] = -col[i];
    }
    dense_solve(t.B, N); // -inv(B)*N
    t.T = N;
    return t;
}

} // namespace spxtest

#endif
