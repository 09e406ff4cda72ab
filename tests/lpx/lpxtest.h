// Helpers shared by the problem-object test suites.

#ifndef OVIX_LPXTEST_H
#define OVIX_LPXTEST_H

#include "ovxlpx.h"

#include <vector>

namespace lpxtest {

// Everything a caller can read back about the problem, in a fixed order:
// bounds and objective coefficient of every row with the row's elements,
// then bounds and objective coefficient of every column.
inline std::vector<double> readback(LPX *lp) {
    std::vector<double> out;
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n);
    for (int i = 1; i <= m; i++) {
        double lb, ub;
        lpx_get_row_bnds(lp, i, nullptr, &lb, &ub);
        out.insert(out.end(), {lb, ub, lpx_get_row_coef(lp, i)});
        int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
        for (int t = 1; t <= len; t++) out.insert(out.end(), {(double)ndx[t], val[t]});
    }
    for (int j = 1; j <= n; j++) {
        double lb, ub;
        lpx_get_col_bnds(lp, j, nullptr, &lb, &ub);
        out.insert(out.end(), {lb, ub, lpx_get_col_coef(lp, j)});
    }
    return out;
}

} // namespace lpxtest

#endif
