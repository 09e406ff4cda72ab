// The simplex engine: factorization of the basis, the basic solution and
// its sign conventions, pricing and ratio tests, basis change and weights.

#include "testutil.h"
#include "test_simplex_util.h"

#include "ovxinv.h"

#include <float.h>
#include <math.h>

#include <string>

using spxtest::Bnd;
using spxtest::LpDef;
using spxtest::make_lp;
using spxtest::SpxHolder;

namespace {

const Bnd NN{LPX_LO, 0, 0};

// Three rows, four columns of every kind of bound, not yet solved.
LpDef mixed_lp() {
    // The zero in a one-sided or free bound is only a filler. No variable is fixed, and x4 is the
    // free column, which starts non-basic at 0.
    return {LPX_MIN,
            {{LPX_UP, 0, 8}, {LPX_DB, -3, 5}, {LPX_LO, -4, 0}},
            {{LPX_LO, 1, 0}, {LPX_DB, -2, 2}, {LPX_DB, -1, 3}, {LPX_FR, 0, 0}},
            {-1, 2, -3, 1},
            {{1, 2, 0, 1}, {0, 1, -1, 2}, {3, 0, 1, -1}}};
}

// Runs primal simplex iterations by hand (the order of the phase II driver)
// until the optimum, checking the kept quantities after every step.
void iterate_primal(LPX *lp, int price) {
    SpxHolder h(lp, 'P');
    SPX *spx = &h.spx;
    // The weights are measured relative to the variables that are non-basic now, so the reset has
    // to precede the first step. Textbook pricing leaves gvec at the ones set by the holder.
    if (price) spx_reset_refsp(spx);
    // The limit turns cycling or a stalled method into a failure instead of an endless loop.
    for (int it = 0; it < 50; it++) {
        spx_prim_chuzc(spx, lp->tol_dj);
        if (spx->q == 0) return;
        // The last argument is 1 because a basis change with this column follows; the table test,
        // which just reads columns, passes 0.
        spx_eval_col(lp, spx->q, spx->aq, 1);
        spx_prim_chuzr(spx, lp->relax * lp->tol_bnd);
        // Zero would mean that nothing limits the entering variable. Otherwise p is the basic
        // position that leaves, or -1 when the entering variable runs to its own opposite bound.
        ASSERT_NE(spx->p, 0);
        spx_update_bbar(spx, nullptr);
        // A bound flip leaves the basis as it is, so the multipliers, reduced costs and weights
        // stay valid and no pivot row is needed.
        if (spx->p > 0) {
            // Row p is built from rho, and the updates below read both, so this order matters and
            // all of it must finish before the basis changes.
            spx_eval_rho(lp, spx->p, spx->rho);
            spx_eval_row(lp, spx->rho, spx->ap);
            spx_update_pi(spx);
            spx_update_cbar(spx, 0);
            if (price) spx_update_gvec(spx);
        }
        // A non-zero return means the factorization could not be carried over to the new basis, so
        // it is computed afresh before the error checks use it.
        if (spx_change_basis(spx) != 0) {
            ASSERT_EQ(spx_invert(lp), 0);
        }
        // Each of these compares the updated values with recomputed ones, so a wrong recurrence
        // shows at the step that introduced it.
        EXPECT_LT(spx_err_in_bbar(spx), 1e-10);
        EXPECT_LT(spx_err_in_pi(spx), 1e-10);
        EXPECT_LT(spx_err_in_cbar(spx, 0), 1e-10);
        if (price) {
            EXPECT_LT(spx_err_in_gvec(spx), 1e-9);
        }
    }
    // FAIL, like the ASSERT checks above, leaves just this helper; the calling test still goes on
    // to its own checks.
    FAIL() << "no optimum after 50 iterations";
}

} // namespace

TEST(SpxCore, AuxiliaryBasisGivesRowActivities) {
    LPX *lp = make_lp(mixed_lp());
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lp->b_stat, LPX_B_VALID);
    // xN at the bound of smaller magnitude: x1 = 1, x2 = -2, x3 = -1, x4 = 0
    double x[] = {0, 1, -2, -1, 0};
    LpDef d = mixed_lp();
    // The activities come out as -3, -1 and 2; for row 1 that is 1*1 + 2*(-2) + 0*(-1) + 1*0.
    for (int i = 1; i <= 3; i++) {
        double r = 0;
        for (int j = 1; j <= 4; j++) r += d.a[i - 1][j - 1] * x[j];
        EXPECT_DOUBLE_EQ(lp->bbar[lp->posx[i]], r) << "row " << i;
        // The basic variables are all rows, which carry no cost, so the multipliers vanish and
        // each reduced cost below equals the column's own cost.
        EXPECT_EQ(lp->pi[i], 0.0);
    }
    for (int j = 1; j <= 4; j++) EXPECT_EQ(lp->cbar[lp->posx[3 + j] - 3], d.c[j - 1]);
    EXPECT_DOUBLE_EQ(spx_eval_obj(lp), -1 - 4 + 3);
    lpx_delete_prob(lp);
}

TEST(SpxCore, TableRowsAndColumnsAgree) {
    // after some basis changes, row i of the table (rho, then -N'rho) and
    // column j (-inv(B)N_j) give the same element, and xB = -inv(B) N xN
    LPX *lp = make_lp(mixed_lp());
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    // In the starting basis the table is the constraint matrix itself; the iterations bring
    // columns into the basis so that inv(B) matters.
    iterate_primal(lp, 1);
    int m = lp->m, n = lp->n;
    std::vector<double> col(1 + m), rho(1 + m), row(1 + n);
    for (int j = 1; j <= n; j++) {
        spx_eval_col(lp, j, col.data(), 0);
        for (int i = 1; i <= m; i++) {
            spx_eval_rho(lp, i, rho.data());
            spx_eval_row(lp, rho.data(), row.data());
            EXPECT_NEAR(col[i], row[j], 1e-12) << i << "," << j;
        }
    }
    for (int i = 1; i <= m; i++) {
        double b = 0;
        for (int j = 1; j <= n; j++) {
            spx_eval_col(lp, j, col.data(), 0);
            // The terms are added without a minus because spx_eval_col already returns the column
            // with its sign.
            b += col[i] * spx_eval_xn_j(lp, j);
        }
        EXPECT_NEAR(lp->bbar[i], b, 1e-12);
    }
    lpx_delete_prob(lp);
}

TEST(SpxCore, SingularBasisTriesThreeTolerances) {
    LPX *lp =
        make_lp({LPX_MIN, {{LPX_UP, 0, 1}, {LPX_UP, 0, 1}}, {NN, NN}, {1, 1}, {{1, 2}, {2, 4}}}, 3);
    // Both columns become basic and both rows non-basic, which keeps the count at two. The second
    // matrix row is twice the first, so the determinant is 1*4 - 2*2 = 0.
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_col_stat(lp, 2, LPX_BS);
    lpx_set_row_stat(lp, 1, LPX_NU);
    lpx_set_row_stat(lp, 2, LPX_NU);
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_warm_up(lp), LPX_E_SINGULAR);
    EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
    // The first attempt is silent; the messages announce the two retries and then the verdict.
    // They appear because the problem was made with message level 3.
    std::vector<std::string> expect = {
        "spx_invert: trying to factorize the basis using threshold tolerance 0.3",
        "spx_invert: trying to factorize the basis using threshold tolerance 0.7",
        "spx_invert: the basis matrix is singular"};
    EXPECT_EQ(cap.lines(), expect);
    cap.clear();
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    // The verdict must still reach the caller through the return value when messages are off.
    EXPECT_EQ(spx_invert(lp), 1);
    EXPECT_TRUE(cap.lines().empty());
    lpx_delete_prob(lp);
}

TEST(SpxCore, NewOrderReplacesTheFactorization) {
    LPX *lp = make_lp(mixed_lp());
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    ASSERT_NE(lp->inv, nullptr);
    EXPECT_EQ(lp->inv->m, 3);
    // A new row makes the basis stale, so the next warm-up has to build a factorization of order 4
    // instead of keeping the one of order 3.
    lpx_add_rows(lp, 1);
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    EXPECT_EQ(lp->inv->m, 4);
    lpx_delete_prob(lp);
}

TEST(SpxCore, StaleBasisIsAnInternalError) {
    // after rows are added the positions are stale: every routine that
    // reads them refuses to run
    struct {
        const char *name;
        void (*call)(LPX *);
    } calls[] = {
        {"eval_bbar", [](LPX *lp) { spx_eval_bbar(lp); }},
        {"eval_pi", [](LPX *lp) { spx_eval_pi(lp); }},
        {"eval_cbar", [](LPX *lp) { spx_eval_cbar(lp); }},
        {"eval_obj", [](LPX *lp) { spx_eval_obj(lp); }},
        {"eval_xn_j", [](LPX *lp) { spx_eval_xn_j(lp, 1); }},
        {"eval_col",
         [](LPX *lp) {
             // With the added row there are four rows and four columns, so vectors indexed from 1
             // need at least five elements.
             double c[8];
             spx_eval_col(lp, 1, c, 0);
         }},
        {"eval_rho",
         [](LPX *lp) {
             double r[8];
             spx_eval_rho(lp, 1, r);
         }},
        {"eval_row",
         [](LPX *lp) {
             double r[8] = {0, 1, 1, 1, 1}, w[8];
             spx_eval_row(lp, r, w);
         }},
        {"check_bbar", [](LPX *lp) { spx_check_bbar(lp, 0.0); }},
        {"check_cbar", [](LPX *lp) { spx_check_cbar(lp, 0.0); }},
    };
    for (auto &c : calls) {
        SCOPED_TRACE(c.name);
        // The problem is built inside the checked statement: warm-up makes the basis valid, the
        // added row makes it stale, and the call must then stop on the quoted condition.
        EXPECT_INSIST(
            {
                LPX *lp = make_lp(mixed_lp());
                lpx_warm_up(lp);
                lpx_add_rows(lp, 1);
                c.call(lp);
            },
            "lp->b_stat == LPX_B_VALID");
    }
}

TEST(SpxCore, InfeasibilitySums) {
    // one basic variable of each kind of bound; tol 1e-7, relative test
    struct {
        int type;
        // The tolerance grows with the bound: 0.05 off a bound of 1e6 is within 1e-7 * 1e6 = 0.1
        // and counts as zero, while 0.5 off a bound of 2 counts in full.
        double lb, ub, value, sum;
    } rows[] = {
        {LPX_LO, 0, 0, -1e-8, 0.0}, {LPX_LO, 0, 0, -1.0, 1.0},           {LPX_UP, 0, 10, 10.5, 0.5},
        {LPX_DB, -1, 1, -3, 2.0},   {LPX_FX, 1e6, 1e6, 1e6 + 0.05, 0.0}, {LPX_FR, 0, 0, -9, 0.0},
        {LPX_FX, 2, 2, 1.5, 0.5},
    };
    for (auto &r : rows) {
        LPX *lp = make_lp({LPX_MIN, {{r.type, r.lb, r.ub}}, {NN}, {0}, {{1}}});
        ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
        // The single row is basic at position 1, so overwriting its value sets up the violation
        // without any iterations.
        lp->bbar[1] = r.value;
        EXPECT_DOUBLE_EQ(spx_check_bbar(lp, 1e-7), r.sum) << r.type << " " << r.value;
        lpx_delete_prob(lp);
    }
    // dual: the reduced costs count in the sense of minimization; a fixed
    // variable never counts
    for (int dir : {LPX_MIN, LPX_MAX}) {
        LPX *lp = make_lp({dir,
                           {{LPX_UP, 0, 1}},
                           {NN, {LPX_UP, 0, 1}, {LPX_FR, 0, 0}, {LPX_FX, 1, 1}},
                           {-2, -3, 0.5, -7},
                           {{1, 1, 1, 1}}});
        ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
        // x1 at lower may increase, x2 at upper decrease, x3 free both
        double expect = dir == LPX_MIN ? 2 + 0.5 : 3 + 0.5;
        EXPECT_DOUBLE_EQ(spx_check_cbar(lp, 1e-7), expect);
        lpx_delete_prob(lp);
    }
}

TEST(SpxPricing, PrimalChoice) {
    // reduced costs of four columns at lower bounds; tol 1e-3
    LPX *lp = make_lp({LPX_MIN, {{LPX_UP, 0, 1}}, {NN, NN, NN, NN}, {0, 0, 0, 0}, {{1, 1, 1, 1}}});
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    SpxHolder h(lp, 'P');
    lpx_set_col_coef(lp, 1, -1e-3); // exactly -tol: eligible
    lpx_set_col_coef(lp, 2, -1e-3); // a tie with column 1
    lpx_set_col_coef(lp, 3, -5e-4); // not eligible
    // The costs were changed after warm-up, so cbar has to be refreshed before pricing reads it.
    spx_eval_cbar(lp);
    EXPECT_EQ(spx_prim_chuzc(&h.spx, 1e-3), 0);
    // Columns 1 and 2 are equally good, and the choice falls on column 1.
    EXPECT_EQ(h.spx.q, lp->posx[2] - 1);
    // a steeper weight moves the choice
    h.gvec[lp->posx[2] - 1] = 4.0;
    EXPECT_EQ(spx_prim_chuzc(&h.spx, 1e-3), 0);
    EXPECT_EQ(h.spx.q, lp->posx[3] - 1);
    // nothing eligible: one recomputation, then no choice
    lpx_set_col_coef(lp, 1, 0);
    lpx_set_col_coef(lp, 2, 0);
    spx_eval_cbar(lp);
    EXPECT_EQ(spx_prim_chuzc(&h.spx, 1e-3), 1);
    EXPECT_EQ(h.spx.q, 0);
    lpx_delete_prob(lp);
}

TEST(SpxPricing, PrimalRatioTest) {
    // x1 in [0, r] enters; the rows x1 + x2 <= 4 and x1 - x3 = 0 (fixed)
    for (double r : {1.0, 10.0}) {
        SCOPED_TRACE(r);
        LPX *lp = make_lp({LPX_MIN,
                           {{LPX_UP, 0, 4}, {LPX_FX, 0, 0}},
                           {{LPX_DB, 0, r}, NN, NN},
                           {-1, 0, 0},
                           {{1, 1, 0}, {1, 0, -1}}});
        // Row 2 is made non-basic at its fixed value and x3 basic in its place, so x3 = x1 grows
        // with the entering variable and never blocks it.
        lpx_set_row_stat(lp, 2, LPX_NS);
        lpx_set_col_stat(lp, 3, LPX_BS);
        ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
        SpxHolder h(lp, 'P');
        ASSERT_EQ(spx_prim_chuzc(&h.spx, 1e-7), 0);
        ASSERT_EQ(lp->indx[lp->m + h.spx.q], 3); // x1
        spx_eval_col(lp, h.spx.q, h.aq.data(), 1);
        EXPECT_EQ(spx_prim_chuzr(&h.spx, 1e-7), 0);
        // Row 1 lets x1 grow to 4. With r = 1 its own upper bound comes first and it flips; with r
        // = 10 row 1 blocks and leaves at its upper bound.
        if (r < 4) {
            EXPECT_EQ(h.spx.p, -1);
            EXPECT_EQ(h.spx.p_tag, 0);
        } else {
            EXPECT_EQ(h.spx.p, 1);
            EXPECT_EQ(h.spx.p_tag, LPX_NU);
        }
        lpx_delete_prob(lp);
    }
}

TEST(SpxPricing, DualChoices) {
    LPX *lp =
        make_lp({LPX_MIN, {{LPX_LO, 1, 0}, {LPX_UP, 0, 3}}, {NN, NN}, {1, 1}, {{1, 1}, {1, -1}}});
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    SpxHolder h(lp, 'D');
    spx_dual_chuzr(&h.spx, 1e-7);
    EXPECT_EQ(h.spx.p, lp->posx[1]); // row 1 is below its lower bound
    EXPECT_EQ(h.spx.p_tag, LPX_NL);
    spx_eval_rho(lp, h.spx.p, h.rho.data());
    spx_eval_row(lp, h.rho.data(), h.ap.data());
    EXPECT_EQ(spx_dual_chuzc(&h.spx, 1e-7), 0);
    // Both columns have cost 1 and element 1 in this row, a tie, so the test accepts either of
    // them.
    EXPECT_NE(h.spx.q, 0);
    // a feasible basis has nothing to leave
    lp->bbar[lp->posx[1]] = 1.0;
    spx_dual_chuzr(&h.spx, 1e-7);
    EXPECT_EQ(h.spx.p, 0);
    // no column can enter when the row's elements have the wrong sign
    h.spx.p = 1;
    h.spx.p_tag = LPX_NL;
    // The row must rise to its lower bound, but the columns sit at zero and can only increase,
    // which with negative elements lowers it further.
    h.ap[1] = -1.0;
    h.ap[2] = -2.0;
    EXPECT_EQ(spx_dual_chuzc(&h.spx, 1e-7), 0);
    EXPECT_EQ(h.spx.q, 0);
    lpx_delete_prob(lp);
}

TEST(SpxUpdate, BoundFlipCountsAnIteration) {
    LPX *lp = make_lp({LPX_MIN, {{LPX_UP, 0, 10}}, {{LPX_DB, 0, 1}}, {-1}, {{1}}});
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    SpxHolder h(lp, 'P');
    lp->it_lim = 3;
    for (int it = 1; it <= 3; it++) {
        h.spx.p = -1;
        h.spx.q = 1;
        spx_eval_col(lp, 1, h.aq.data(), 1);
        spx_update_bbar(&h.spx, nullptr);
        // The tag is saved before the change, since the flip is seen as x1 moving between its
        // lower and upper bound while it keeps position 2.
        int tag = lp->tagx[2];
        EXPECT_EQ(spx_change_basis(&h.spx), 0);
        EXPECT_NE(lp->tagx[2], tag);
        EXPECT_EQ(lp->posx[2], 2);
        EXPECT_EQ(lp->it_lim, 3 - it);
        EXPECT_EQ(lp->it_cnt, it);
        EXPECT_LT(spx_err_in_bbar(&h.spx), 1e-15);
    }
    // A negative limit means no limit: it must not count down, though the iteration counter still
    // advances.
    lp->it_lim = -1;
    h.spx.p = -1;
    spx_change_basis(&h.spx);
    EXPECT_EQ(lp->it_lim, -1);
    EXPECT_EQ(lp->it_cnt, 4);
    lpx_delete_prob(lp);
}

TEST(SpxUpdate, RecurrencesMatchRecomputation) {
    for (int price : {1, 0}) {
        SCOPED_TRACE(price);
        LPX *lp = make_lp(mixed_lp());
        ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
        iterate_primal(lp, price);
        // The iterations end at an optimum, so no reduced cost may have the wrong sign.
        EXPECT_EQ(spx_check_cbar(lp, 1e-7), 0.0);
        lpx_delete_prob(lp);
    }
}

TEST(SpxUpdate, DualWeightsMatchTheDefinition) {
    // dual steps on a dual feasible start, checking dvec after each
    LPX *lp = make_lp({LPX_MIN,
                       {{LPX_LO, 2, 0}, {LPX_LO, 3, 0}, {LPX_DB, 1, 6}},
                       {NN, NN, {LPX_DB, 0, 2}},
                       {1, 2, 1},
                       {{1, 1, 0}, {1, 3, 1}, {0, 1, 1}}});
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    // All costs are positive and the columns start at their lower bounds, which gives the dual
    // feasible start; the rows are all 0 there, below their lower bounds.
    ASSERT_EQ(lp->d_stat, LPX_D_FEAS);
    SpxHolder h(lp, 'D');
    SPX *spx = &h.spx;
    spx_reset_refsp(spx);
    int steps = 0;
    for (;;) {
        spx_dual_chuzr(spx, lp->tol_bnd);
        // No violated row is left, which ends the dual method.
        if (spx->p == 0) break;
        // The dual step works the other way round from the primal one: the row is chosen and
        // computed first, because the entering column is picked from its elements.
        spx_eval_rho(lp, spx->p, spx->rho);
        spx_eval_row(lp, spx->rho, spx->ap);
        spx_dual_chuzc(spx, lp->relax * lp->tol_dj);
        ASSERT_NE(spx->q, 0);
        spx_eval_col(lp, spx->q, spx->aq, 1);
        spx_update_bbar(spx, nullptr);
        spx_update_pi(spx);
        spx_update_cbar(spx, 0);
        spx_update_dvec(spx);
        ASSERT_EQ(spx_change_basis(spx), 0);
        EXPECT_LT(spx_err_in_dvec(spx), 1e-9);
        EXPECT_LT(spx_err_in_bbar(spx), 1e-10);
        ASSERT_LT(++steps, 20);
    }
    // Without this the loop could end at once and the test would pass having checked no weights.
    EXPECT_GT(steps, 0);
    EXPECT_EQ(spx_check_bbar(lp, 1e-7), 0.0);
    lpx_delete_prob(lp);
}

TEST(SpxUpdate, ReferenceSpaceResetsAfterAThousandUpdates) {
    LPX *lp = make_lp(mixed_lp());
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    SpxHolder h(lp, 'P');
    spx_reset_refsp(&h.spx);
    EXPECT_EQ(h.spx.refsp_left, 1000);
    // The three rows and four columns give seven flags, set for the variables that are non-basic
    // at the reset.
    for (int k = 1; k <= 7; k++) EXPECT_EQ(h.refsp[k], lp->tagx[k] != LPX_BS);
    // the 1001st update after a reset resets instead
    h.spx.refsp_left = 0;
    h.gvec[2] = 9.0;
    h.spx.p = 1;
    h.spx.q = 1;
    spx_update_gvec(&h.spx);
    EXPECT_EQ(h.gvec[2], 1.0);
    EXPECT_EQ(h.spx.refsp_left, 1000);
    lpx_delete_prob(lp);
}

TEST(SpxUpdate, FixedReducedCostsBecomeZero) {
    LPX *lp =
        make_lp({LPX_MIN, {{LPX_UP, 0, 4}}, {NN, {LPX_FX, 1, 1}, NN}, {-1, 5, 2}, {{1, 1, 1}}});
    ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
    SpxHolder h(lp, 'P');
    h.spx.q = lp->posx[2] - 1;
    // The row is made up rather than computed. With column 1 entering at reduced cost -1 and
    // element 1, each other reduced cost grows by 1.
    h.ap[1] = h.ap[2] = h.ap[3] = 1.0;
    spx_update_cbar(&h.spx, 0);
    // The recurrence would give 5 + 1 = 6, but a fixed column cannot usefully enter, so its
    // reduced cost is set to zero.
    EXPECT_EQ(lp->cbar[lp->posx[3] - 1], 0.0);
    EXPECT_DOUBLE_EQ(lp->cbar[lp->posx[4] - 1], 2 + 1);
    lpx_delete_prob(lp);
}
