// The check of the optimality conditions on hand-made basic solutions.

#include "testutil.h"

#include "ovxkkt.h"
#include "ovxlpx.h"

#include <string.h>

namespace {

// min y1 + c2 y2  s.t.  x1 = y1 + y2 fixed at r1,  y1 >= 0,  0 <= y2 <= 2,
// with y1 basic, x1 non-basic fixed and y2 non-basic at its lower bound.
// The caller gives the basic value and the reduced costs; they are stored
// scaled by the factors R1 (row), S1, S2 (columns).
struct Fixture {
    LPX *lp;

    Fixture(double r1, double c2, double y1, double d1, double d2, double R1 = 1.0, double S1 = 1.0,
            double S2 = 1.0) {
        lp = lpx_create_prob();
        lpx_add_rows(lp, 1);
        lpx_add_cols(lp, 2);
        lp->rs[1] = R1, lp->rs[2] = S1, lp->rs[3] = S2;
        lpx_set_row_bnds(lp, 1, LPX_FX, r1, r1);
        lpx_set_col_bnds(lp, 1, LPX_LO, 0.0, 0.0);
        lpx_set_col_bnds(lp, 2, LPX_DB, 0.0, 2.0);
        lpx_set_col_coef(lp, 1, 1.0);
        lpx_set_col_coef(lp, 2, c2);
        int rn[] = {0, 1, 1}, cn[] = {0, 1, 2};
        double a[] = {0, 1.0, 1.0};
        lpx_load_mat3(lp, 2, rn, cn, a);
        lpx_set_row_stat(lp, 1, LPX_NS);
        lpx_set_col_stat(lp, 1, LPX_BS);
        lpx_set_col_stat(lp, 2, LPX_NL);
        // basic: y1; non-basic: x1, y2
        lp->posx[2] = 1, lp->indx[1] = 2;
        lp->posx[1] = 2, lp->indx[2] = 1;
        lp->posx[3] = 3, lp->indx[3] = 3;
        lp->bbar[1] = y1 / S1;
        lp->cbar[1] = d1 / R1;
        lp->cbar[2] = d2 * S2;
        lp->b_stat = LPX_B_VALID;
        lp->p_stat = LPX_P_FEAS;
        lp->d_stat = LPX_D_FEAS;
    }
    ~Fixture() { lpx_delete_prob(lp); }

    KKT check(int scaled) {
        KKT kkt;
        memset(&kkt, 0x55, sizeof kkt);
        lpx_check_kkt(lp, scaled, &kkt);
        return kkt;
    }
};

} // namespace

TEST(Kkt, ExactSolutionIsHighQuality) {
    Fixture f(1.0, 1.0, 1.0, 1.0, 0.0);
    KKT k = f.check(1);
    EXPECT_EQ(k.pe_ae_max, 0.0);
    EXPECT_EQ(k.pe_ae_row, 0);
    EXPECT_EQ(k.pb_ae_ind, 0);
    EXPECT_EQ(k.de_ae_col, 0);
    EXPECT_EQ(k.db_ae_ind, 0);
    for (int q : {k.pe_quality, k.pb_quality, k.de_quality, k.db_quality, k.cs_quality})
        EXPECT_EQ(q, 'H');
    EXPECT_EQ(k.cs_ae_max, 0.0);
    EXPECT_EQ(k.cs_ae_ind, 0);
    EXPECT_EQ(k.cs_re_max, 0.0);
    EXPECT_EQ(k.cs_re_ind, 0);
}

TEST(Kkt, ViolationsAreMeasuredAndGraded) {
    // Each case breaks one condition; the others stay exact.
    Fixture below(-1e-4, 1.0, -1e-4, 1.0, 0.0); // y1 below its lower bound 0
    KKT k = below.check(0);
    EXPECT_DOUBLE_EQ(k.pb_ae_max, 1e-4);
    EXPECT_EQ(k.pb_ae_ind, 2);
    EXPECT_DOUBLE_EQ(k.pb_re_max, 1e-4 / (1.0 + 1e-4));
    EXPECT_EQ(k.pb_re_ind, 2);
    EXPECT_EQ(k.pb_quality, 'L');
    EXPECT_EQ(k.pe_quality, 'H');
    EXPECT_EQ(k.db_quality, 'H');

    Fixture residual(1.0, 1.0, 1.0 + 2e-7, 1.0, 0.0); // x1 != y1 + y2
    k = residual.check(0);
    EXPECT_NEAR(k.pe_ae_max, 2e-7, 1e-15);
    EXPECT_EQ(k.pe_ae_row, 1);
    EXPECT_NEAR(k.pe_re_max, 1e-7, 1e-15);
    EXPECT_EQ(k.pe_quality, 'M');

    Fixture wrong_sign(1.0, 0.5, 1.0, 1.0, -0.5); // y2 should enter
    k = wrong_sign.check(0);
    EXPECT_EQ(k.de_quality, 'H');
    EXPECT_DOUBLE_EQ(k.db_ae_max, 0.5);
    EXPECT_EQ(k.db_ae_ind, 3);
    EXPECT_DOUBLE_EQ(k.db_re_max, 0.5 / 2.0);
    EXPECT_EQ(k.db_quality, '?');

    Fixture dual_residual(1.0, 1.0, 1.0, 1.0, 0.01); // d2 != c2 - pi
    k = dual_residual.check(0);
    EXPECT_NEAR(k.de_ae_max, 0.01, 1e-12);
    EXPECT_EQ(k.de_ae_col, 2);
    EXPECT_EQ(k.de_quality, '?');
    EXPECT_EQ(k.db_quality, 'H');
}

TEST(Kkt, MaximizationReversesTheDualSigns) {
    Fixture f(1.0, 0.5, 1.0, 1.0, -0.5);
    lpx_set_obj_dir(f.lp, LPX_MAX);
    f.lp->p_stat = LPX_P_FEAS, f.lp->d_stat = LPX_D_FEAS;
    KKT k = f.check(1);
    EXPECT_EQ(k.db_ae_max, 0.0);
    EXPECT_EQ(k.db_quality, 'H');
}

TEST(Kkt, ScaledAndUnscaledChecks) {
    // All factors 1: both modes give the same record.
    Fixture plain(-1e-4, 0.5, -1e-4, 1.0, -0.49);
    KKT a = plain.check(1), b = plain.check(0);
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);

    // With factors, the unscaled check sees the problem as it was defined and
    // the scaled one the stored values.
    Fixture scaled(-1e-4, 0.5, -1e-4, 1.0, -0.49, 4.0, 0.5, 8.0);
    KKT u = scaled.check(0), s = scaled.check(1);
    EXPECT_DOUBLE_EQ(u.pb_ae_max, b.pb_ae_max);
    EXPECT_DOUBLE_EQ(u.de_ae_max, b.de_ae_max);
    EXPECT_DOUBLE_EQ(u.db_ae_max, b.db_ae_max);
    EXPECT_NEAR(u.pe_ae_max, b.pe_ae_max, 1e-15);
    EXPECT_EQ(u.db_ae_ind, b.db_ae_ind);
    EXPECT_DOUBLE_EQ(s.pb_ae_max, 1e-4 / 0.5); // y1 stored as y1 / S1
    EXPECT_DOUBLE_EQ(s.db_ae_max, 0.49 * 8.0); // d2 stored as d2 * S2
    EXPECT_NEAR(s.de_ae_max, 0.01 * 8.0, 1e-12);
}

TEST(KktDeath, UndefinedSolution) {
    Fixture f(1.0, 1.0, 1.0, 1.0, 0.0);
    KKT kkt;
    lpx_set_col_bnds(f.lp, 2, LPX_DB, 0.0, 3.0); // makes the solution undefined
    EXPECT_FAULT(lpx_check_kkt(f.lp, 1, &kkt), "lpx_check_kkt: primal basic solution is undefined");
    f.lp->p_stat = LPX_P_FEAS;
    EXPECT_FAULT(lpx_check_kkt(f.lp, 1, &kkt), "lpx_check_kkt: dual basic solution is undefined");
}
