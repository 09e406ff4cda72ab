// Small LPs for the simplex tests, built through the public interface.

#ifndef TEST_SIMPLEX_UTIL_H
#define TEST_SIMPLEX_UTIL_H

#include "ovxlpx.h"
#include "ovxspx.h"

#include <vector>

namespace spxtest {

struct Bnd {
    int type;
    double lb, ub;
};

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
