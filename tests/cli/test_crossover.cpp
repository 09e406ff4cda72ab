// The basis that ovix solve makes after presolving (cli/crossover.cpp):
// rebuilt from primal values when the recovered one cannot be factorized,
// and the presolving solve that ends with a valid, optimal basis.

#include "crossover.h"
#include "ovix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// min -x1 - 2 x2 - x3 s.t. x1 + x2 + x3 <= 4, x1 + 3 x2 + x3 <= 6,
// 0 <= x <= 10: x3 is a copy of x1, so every point with x1 + x3 = 3 and
// x2 = 1 is optimal (objective -5), and no basis holds both copies.
LPX *twin_columns() {
    LPX *lp = lpx_create_prob();
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    lpx_add_rows(lp, 2);
    lpx_add_cols(lp, 3);
    lpx_set_row_bnds(lp, 1, LPX_UP, 0.0, 4.0);
    lpx_set_row_bnds(lp, 2, LPX_UP, 0.0, 6.0);
    const double cost[] = {0, -1, -2, -1};
    for (int j = 1; j <= 3; j++) {
        lpx_set_col_bnds(lp, j, LPX_DB, 0.0, 10.0);
        lpx_set_col_coef(lp, j, cost[j]);
    }
    const int rn[] = {0, 1, 1, 1, 2, 2, 2}, cn[] = {0, 1, 2, 3, 1, 2, 3};
    const double a[] = {0, 1, 1, 1, 1, 3, 1};
    lpx_load_mat3(lp, 6, rn, cn, a);
    return lp;
}

int basic_count(LPX *lp) {
    int count = 0, tagx;
    for (int i = 1; i <= lpx_get_num_rows(lp); i++) {
        lpx_get_row_info(lp, i, &tagx, nullptr, nullptr);
        count += tagx == LPX_BS;
    }
    for (int j = 1; j <= lpx_get_num_cols(lp); j++) {
        lpx_get_col_info(lp, j, &tagx, nullptr, nullptr);
        count += tagx == LPX_BS;
    }
    return count;
}

TEST(CliCrossover, BasisFromValuesFactorizesAndLeadsToTheOptimum) {
    // values: rows 1..2, then columns 1..3
    const std::vector<double> optimum = {0, 4, 6, 1.5, 1, 1.5}; // both copies inside
    const std::vector<double> vertex = {0, 4, 6, 3, 1, 0};
    const std::vector<double> zero(6, 0.0);
    struct Case {
        const char *what;
        std::vector<int> stat; // rows, then columns
        const std::vector<double> *x;
    };
    const Case cases[] = {
        {"singular: both copies basic", {0, LPX_NU, LPX_NU, LPX_BS, LPX_NL, LPX_BS}, &optimum},
        {"too many basic", {0, LPX_BS, LPX_BS, LPX_BS, LPX_BS, LPX_BS}, &optimum},
        {"none basic, the optimal vertex", {0, LPX_NU, LPX_NU, LPX_NL, LPX_NL, LPX_NL}, &vertex},
        {"none basic, values at the bounds", {0, LPX_NU, LPX_NU, LPX_NL, LPX_NL, LPX_NL}, &zero},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LPX *lp = twin_columns();
        for (int i = 1; i <= 2; i++) lpx_set_row_stat(lp, i, c.stat[i]);
        for (int j = 1; j <= 3; j++) lpx_set_col_stat(lp, j, c.stat[2 + j]);
        ovixcli::basis_from_values(lp, *c.x);
        EXPECT_EQ(basic_count(lp), 2);
        EXPECT_EQ(lpx_warm_up(lp), LPX_E_OK);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
        EXPECT_DOUBLE_EQ(lpx_get_obj_val(lp), -5.0);
        lpx_delete_prob(lp);
    }
}

// With the presolver, the solve ends with a factorized basis of the given
// problem (LPX_B_VALID) that is optimal, and LPX_K_PRESOL stays set; without
// an optimum, the verdict is the direct path's.
TEST(CliCrossover, PresolvingSolveLeavesAValidBasis) {
    LPX *lp = twin_columns();
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    ASSERT_EQ(ovixcli::simplex_with_basis(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_PRESOL), 1);
    EXPECT_DOUBLE_EQ(lpx_get_obj_val(lp), -5.0);
    EXPECT_EQ(lp->b_stat, LPX_B_VALID);
    EXPECT_EQ(basic_count(lp), 2);
    lpx_delete_prob(lp);

    // unbounded: x2 without an upper bound and with no row limiting it
    lp = twin_columns();
    lpx_set_col_bnds(lp, 2, LPX_LO, 0.0, 0.0);
    const int ndx[] = {0, 1};
    const double val[] = {0, -1};
    lpx_set_mat_col(lp, 2, 1, ndx, val);
    lpx_set_row_bnds(lp, 1, LPX_UP, 0.0, 4.0);
    lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
    ASSERT_EQ(ovixcli::simplex_with_basis(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_UNBND);
    EXPECT_NE(lpx_get_ray_info(lp), 0);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_PRESOL), 1);
    lpx_delete_prob(lp);
}

} // namespace
