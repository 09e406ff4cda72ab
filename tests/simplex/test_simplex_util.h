// Small LPs for the simplex tests, built through the public interface.

#ifndef TEST_SIMPLEX_UTIL_H
#define TEST_SIMPLEX_UTIL_H

#include "ovxlpx.h"
#include "ovxspx.h"

#include <cmath>
#include <random>
#include <vector>

namespace spxtest {

struct Bnd {
    int type;
    double lb, ub;
};

// Bounds of every type: free, non-negative, lower, upper, double, fixed.
const Bnd FR{LPX_FR, 0, 0}, NN{LPX_LO, 0, 0};
inline Bnd lo(double l) {
    return {LPX_LO, l, 0};
}
inline Bnd up(double u) {
    return {LPX_UP, 0, u};
}
inline Bnd db(double l, double u) {
    return {LPX_DB, l, u};
}
inline Bnd fx(double v) {
    return {LPX_FX, v, v};
}

// An LP with the given row and column bounds, objective and dense matrix
// (rows of a[i][j]); messages off unless msg_lev says otherwise.
struct LpDef {
    int dir;
    std::vector<Bnd> rows, cols;
    std::vector<double> c;
    std::vector<std::vector<double>> a;
    double c0 = 0.0;
};

inline LPX *make_lp(const LpDef &d, int msg_lev = 0) {
    LPX *lp = lpx_create_prob();
    lpx_set_int_parm(lp, LPX_K_MSGLEV, msg_lev);
    int m = (int)d.rows.size(), n = (int)d.cols.size();
    if (m > 0) lpx_add_rows(lp, m);
    if (n > 0) lpx_add_cols(lp, n);
    lpx_set_obj_dir(lp, d.dir);
    lpx_set_obj_c0(lp, d.c0);
    for (int i = 1; i <= m; i++) {
        const Bnd &b = d.rows[i - 1];
        lpx_set_row_bnds(lp, i, b.type, b.lb, b.ub);
    }
    for (int j = 1; j <= n; j++) {
        const Bnd &b = d.cols[j - 1];
        lpx_set_col_bnds(lp, j, b.type, b.lb, b.ub);
        lpx_set_col_coef(lp, j, d.c[j - 1]);
    }
    std::vector<int> rn{0}, cn{0};
    std::vector<double> v{0.0};
    for (int i = 1; i <= m; i++)
        for (int j = 1; j <= n; j++)
            if (d.a[i - 1][j - 1] != 0.0) {
                rn.push_back(i);
                cn.push_back(j);
                v.push_back(d.a[i - 1][j - 1]);
            }
    lpx_load_mat3(lp, (int)v.size() - 1, rn.data(), cn.data(), v.data());
    return lp;
}

// Shape of random_shaped_lp's problems: 1..max_size rows and columns, each
// element present with probability 3/4 (dense) or 1/4; with extras also a
// constant term and a quarter of the costs zero.
struct RandomShape {
    int max_size;
    bool dense;
    bool extras;
};

// A random LP with small integral data: rows of every bound type, mostly
// double-bounded columns (so that most problems have an optimum).
inline LpDef random_shaped_lp(std::mt19937 &rng, const RandomShape &shape) {
    std::uniform_int_distribution<int> size(1, shape.max_size), type(LPX_FR, LPX_FX), coin(0, 3);
    std::uniform_real_distribution<double> u(-5, 5);
    auto bnd = [&](int t) {
        double l = std::round(u(rng)), h = l + 1 + std::round(std::fabs(u(rng)));
        return Bnd{t, l, t == LPX_FX ? l : h};
    };
    LpDef d;
    d.dir = coin(rng) < 2 ? LPX_MIN : LPX_MAX;
    if (shape.extras) d.c0 = std::round(u(rng));
    int m = size(rng), n = size(rng);
    for (int i = 0; i < m; i++) d.rows.push_back(bnd(type(rng)));
    for (int j = 0; j < n; j++) {
        d.cols.push_back(bnd(coin(rng) == 0 ? type(rng) : LPX_DB));
        d.c.push_back(shape.extras && coin(rng) == 0 ? 0.0 : std::round(u(rng)));
    }
    d.a.assign(m, std::vector<double>(n, 0.0));
    for (auto &row : d.a)
        for (double &v : row)
            if ((coin(rng) != 0) == shape.dense) v = std::round(u(rng) * 2) / 2;
    return d;
}

// The working record of a driver run, with arrays owned by the test.
struct SpxHolder {
    SPX spx{};
    std::vector<double> rho, ap, aq, gvec, dvec, work;
    std::vector<int> refsp;
    SpxHolder(LPX *lp, int meth) {
        int m = lp->m, n = lp->n;
        rho.assign(1 + m, 0.0);
        ap.assign(1 + n, 0.0);
        aq.assign(1 + m, 0.0);
        gvec.assign(1 + n, 1.0);
        dvec.assign(1 + m, 1.0);
        work.assign(1 + m + n, 0.0);
        refsp.assign(1 + m + n, 0);
        spx.lp = lp;
        spx.meth = meth;
        spx.rho = rho.data();
        spx.ap = ap.data();
        spx.aq = aq.data();
        spx.gvec = meth == 'P' ? gvec.data() : nullptr;
        spx.dvec = meth == 'D' ? dvec.data() : nullptr;
        spx.refsp = refsp.data();
        spx.work = work.data();
    }
};

} // namespace spxtest

#endif
