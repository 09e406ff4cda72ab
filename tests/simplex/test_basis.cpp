// The standard basis and the basis built on a triangular part of (I | A).

#include "testutil.h"

#include "ovxkkt.h"
#include "ovxlpx.h"

#include <vector>

namespace {

// m rows (free) and n columns (double-bounded 0..1) with the given elements.
LPX *make_prob(int m, int n, const std::vector<int> &rn, const std::vector<int> &cn) {
    LPX *lp = lpx_create_prob();
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    if (m > 0) lpx_add_rows(lp, m);
    if (n > 0) lpx_add_cols(lp, n);
    for (int j = 1; j <= n; j++) lpx_set_col_bnds(lp, j, LPX_DB, 0.0, 1.0);
    std::vector<int> r{0}, c{0};
    std::vector<double> a{0.0};
    for (size_t t = 0; t < rn.size(); t++) {
        r.push_back(rn[t]);
        c.push_back(cn[t]);
        a.push_back(1.0 + (double)t);
    }
    lpx_load_mat3(lp, (int)rn.size(), r.data(), c.data(), a.data());
    return lp;
}

std::vector<int> statuses(LPX *lp) {
    return ovxtest::basis_statuses(lp);
}

void expect_undefined(LPX *lp) {
    EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
    EXPECT_EQ(lp->p_stat, LPX_P_UNDEF);
    EXPECT_EQ(lp->d_stat, LPX_D_UNDEF);
}

} // namespace

TEST(StdBasis, NonBasicStatusFollowsTheBoundType) {
    LPX *lp = make_prob(2, 6, {1, 2}, {1, 6});
    lpx_set_row_bnds(lp, 2, LPX_FX, 3.0, 3.0);
    lpx_set_col_bnds(lp, 1, LPX_FR, 0.0, 0.0);
    lpx_set_col_bnds(lp, 2, LPX_LO, -1.0, 0.0);
    lpx_set_col_bnds(lp, 3, LPX_UP, 0.0, 4.0);
    lpx_set_col_bnds(lp, 4, LPX_DB, -5.0, 3.0);
    lpx_set_col_bnds(lp, 5, LPX_DB, -3.0, 3.0);
    lpx_set_col_bnds(lp, 6, LPX_FX, 2.0, 2.0);
    lp->b_stat = LPX_B_VALID; // as after an earlier solve
    lpx_std_basis(lp);
    EXPECT_EQ(statuses(lp),
              (std::vector<int>{LPX_BS, LPX_BS, LPX_NF, LPX_NL, LPX_NU, LPX_NU, LPX_NL, LPX_NS}));
    expect_undefined(lp);
    lpx_delete_prob(lp);
}

TEST(AdvBasis, PermutationMatrixMakesEveryColumnBasic) {
    // One element in each row and column: the auxiliary columns are set aside
    // one by one, each leaving a row singleton on a structural column.
    LPX *lp = make_prob(3, 3, {1, 2, 3}, {2, 3, 1});
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 3);
    ovxtest::PrintCapture cap;
    lpx_adv_basis(lp);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"lpx_adv_basis: size of triangular part = 3"});
    EXPECT_EQ(statuses(lp), (std::vector<int>{LPX_NF, LPX_NF, LPX_NF, LPX_BS, LPX_BS, LPX_BS}));
    expect_undefined(lp);
    lpx_delete_prob(lp);
}

TEST(AdvBasis, FixedVariablesStayOutOfTheTriangle) {
    struct {
        const char *what;
        std::vector<int> rn, cn;
        bool fix_col1;
        std::vector<int> stat;
    } cases[] = {
        // Column 1 alone would cover row 1; fixed, it is left out and row 1
        // keeps its auxiliary variable although that one is fixed too.
        {"fixed column", {1, 2}, {1, 2}, true, {LPX_BS, LPX_NS, LPX_NS, LPX_BS}},
        {"free column", {1, 2}, {1, 2}, false, {LPX_NS, LPX_NS, LPX_BS, LPX_BS}},
        // Fixed rows: the lower triangular A becomes the basis.
        {"triangle", {1, 2, 2}, {1, 1, 2}, false, {LPX_NS, LPX_NS, LPX_BS, LPX_BS}},
    };
    for (auto &c : cases) {
        LPX *lp = make_prob(2, 2, c.rn, c.cn);
        lpx_set_row_bnds(lp, 1, LPX_FX, 1.0, 1.0);
        lpx_set_row_bnds(lp, 2, LPX_FX, 1.0, 1.0);
        if (c.fix_col1) lpx_set_col_bnds(lp, 1, LPX_FX, 1.0, 1.0);
        lpx_adv_basis(lp);
        EXPECT_EQ(statuses(lp), c.stat) << c.what;
        lpx_delete_prob(lp);
    }
}

TEST(AdvBasis, EmptyMatrixGivesTheAuxiliaryBasis) {
    // Row 2 is fixed: outside the triangle, it is completed by its own
    // auxiliary variable all the same.
    LPX *lp = make_prob(3, 2, {}, {});
    lpx_set_row_bnds(lp, 2, LPX_FX, 0.0, 0.0);
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 3);
    ovxtest::PrintCapture cap;
    lpx_adv_basis(lp);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"lpx_adv_basis: size of triangular part = 2"});
    EXPECT_EQ(statuses(lp), (std::vector<int>{LPX_BS, LPX_BS, LPX_BS, LPX_NL, LPX_NL}));
    lpx_delete_prob(lp);
}

TEST(AdvBasisDeath, EmptyProblem) {
    LPX *rows_only = make_prob(2, 0, {}, {});
    EXPECT_FAULT(lpx_adv_basis(rows_only), "lpx_adv_basis: problem has no columns");
    lpx_delete_prob(rows_only);
    LPX *cols_only = make_prob(0, 2, {}, {});
    EXPECT_FAULT(lpx_adv_basis(cols_only), "lpx_adv_basis: problem has no rows");
    lpx_delete_prob(cols_only);
}
