// Statuses and what each change invalidates; basic, interior-point and MIP
// solution getters; setting basis statuses; control parameters.

#include "testutil.h"

#include "ovxlib.h"
#include "ovxlpx.h"

#include <float.h>

#include <functional>
#include <string>

namespace {

// Two rows, two columns, a MIP: column 1 basic, column 2 non-basic and
// double-bounded; row 1 has its element in column 1, row 2 in column 2.
LPX *prepared() {
    // Row 1 is left with the basic status that new rows have, so together with column 1 there are
    // two basic variables for two rows. Row 2 and column 2 are non-basic.
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 2);
    lpx_add_cols(lp, 2);
    lpx_set_class(lp, LPX_MIP);
    // The bounds are set before any status because a status is mapped onto the bound type when it
    // is stored.
    lpx_set_col_bnds(lp, 2, LPX_DB, 0, 5);
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_row_stat(lp, 2, LPX_NL); // a free row: stored as LPX_NF
    int rn[] = {0, 1, 2}, cn[] = {0, 1, 2};
    double a[] = {0, 1.0, 2.0};
    // Loads the elements (1, 1) = 1 and (2, 2) = 2. Whether a later matrix change touches the
    // basic column 1 decides if the basis survives.
    lpx_load_mat3(lp, 2, rn, cn, a);
    return lp;
}

// Writes the status fields directly, without running a solver, so that any downgrade by the tested
// operation is visible. It has to come after prepared(), whose own setter calls would undefine
// them again.
void all_defined(LPX *lp) {
    lp->b_stat = LPX_B_VALID;
    lp->p_stat = LPX_P_FEAS;
    lp->d_stat = LPX_D_FEAS;
    lp->t_stat = LPX_T_OPT;
    lp->i_stat = LPX_I_OPT;
}

// One-element lists with slot 0 unused: `one` points at index 1 and `two` at index 2, both with
// the value 3.
const int one[] = {0, 1}, two[] = {0, 2};
const double val[] = {0, 3.0};

} // namespace

TEST(Statuses, WhatEachChangeInvalidates) {
    // K: kept, U: undefined; for b_stat, p_stat and d_stat, t_stat, i_stat
    struct Case {
        const char *what;
        std::function<void(LPX *)> op;
        // The letters stand for the basis, the primal and dual statuses as a pair, the
        // interior-point status and the MIP status, in that order.
        const char *want; // four letters
    };
    // A change to bounds or objective coefficients keeps the basis but loses every solution
    // status, while the constant term affects none. Matrix edits lose the basis when a basic
    // column gains or loses elements: row 2 taking an element in column 1 does, row 2 changing
    // within column 2 does not. Status changes and scaling leave the interior-point and MIP
    // results alone. A tolerance matters when it is lowered, since a solution accepted at 1e-7 may
    // fail at 1e-8, but raising it keeps the result.
    const Case cases[] = {
        {"add rows", [](LPX *lp) { lpx_add_rows(lp, 1); }, "UUUU"},
        {"add columns", [](LPX *lp) { lpx_add_cols(lp, 1); }, "UUUU"},
        {"row bounds", [](LPX *lp) { lpx_set_row_bnds(lp, 1, LPX_LO, 1, 0); }, "KUUU"},
        {"column bounds", [](LPX *lp) { lpx_set_col_bnds(lp, 1, LPX_LO, 1, 0); }, "KUUU"},
        {"direction", [](LPX *lp) { lpx_set_obj_dir(lp, LPX_MAX); }, "KUUU"},
        {"row coefficient", [](LPX *lp) { lpx_set_row_coef(lp, 1, 2); }, "KUUU"},
        {"column coefficient", [](LPX *lp) { lpx_set_col_coef(lp, 2, 2); }, "KUUU"},
        {"constant term", [](LPX *lp) { lpx_set_obj_c0(lp, 2); }, "KKKK"},
        {"names",
         [](LPX *lp) {
             // Names carry no numeric data, so all four kinds of name can change without losing a
             // status.
             lpx_set_prob_name(lp, "p");
             lpx_set_obj_name(lp, "z");
             lpx_set_row_name(lp, 1, "r");
             lpx_set_col_name(lp, 1, "c");
         },
         "KKKK"},
        {"marks",
         [](LPX *lp) {
             // A mark just selects an item for a later call such as lpx_clear_mat, so setting and
             // removing marks keeps the results.
             lpx_mark_row(lp, 1, 1);
             lpx_mark_col(lp, 1, 1);
             lpx_unmark_all(lp);
         },
         "KKKK"},
        {"column kind", [](LPX *lp) { lpx_set_col_kind(lp, 1, LPX_IV); }, "KKKU"},
        {"load matrix", [](LPX *lp) { lpx_load_mat3(lp, 1, one, one, val); }, "UUUU"},
        {"row in non-basic columns", [](LPX *lp) { lpx_set_mat_row(lp, 2, 1, two, val); }, "KUUU"},
        {"row gains a basic column", [](LPX *lp) { lpx_set_mat_row(lp, 2, 1, one, val); }, "UUUU"},
        {"row loses a basic column", [](LPX *lp) { lpx_set_mat_row(lp, 1, 1, two, val); }, "UUUU"},
        {"non-basic column", [](LPX *lp) { lpx_set_mat_col(lp, 2, 1, one, val); }, "KUUU"},
        {"basic column", [](LPX *lp) { lpx_set_mat_col(lp, 1, 0, one, val); }, "UUUU"},
        {"clear row in non-basic columns",
         [](LPX *lp) {
             // lpx_clear_mat works on marked items, so the mark must come first. Row 2 has its
             // single element in non-basic column 2, and the basis survives.
             lpx_mark_row(lp, 2, 1);
             lpx_clear_mat(lp);
         },
         "KUUU"},
        {"clear row with a basic column",
         [](LPX *lp) {
             // Row 1 holds the element of basic column 1. Clearing the row changes that column, so
             // the basis is lost.
             lpx_mark_row(lp, 1, 1);
             lpx_clear_mat(lp);
         },
         "UUUU"},
        {"clear basic column",
         [](LPX *lp) {
             // The same loss reached from the column side: the marked column is itself basic.
             lpx_mark_col(lp, 1, 1);
             lpx_clear_mat(lp);
         },
         "UUUU"},
        {"clear non-basic column",
         [](LPX *lp) {
             // Column 2 is non-basic, so emptying it keeps the basis but still loses the solution
             // statuses.
             lpx_mark_col(lp, 2, 1);
             lpx_clear_mat(lp);
         },
         "KUUU"},
        {"delete nothing", [](LPX *lp) { lpx_del_items(lp); }, "UUUU"},
        {"same row status", [](LPX *lp) { lpx_set_row_stat(lp, 1, LPX_BS); }, "KKKK"},
        {"same status after mapping", [](LPX *lp) { lpx_set_row_stat(lp, 2, LPX_NU); }, "KKKK"},
        {"basic row made non-basic", [](LPX *lp) { lpx_set_row_stat(lp, 1, LPX_NL); }, "UUKK"},
        {"non-basic column moved to its other bound",
         [](LPX *lp) { lpx_set_col_stat(lp, 2, LPX_NU); }, "KUKK"},
        {"lower TOLBND", [](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLBND, 1e-8); }, "KUKK"},
        {"lower TOLDJ", [](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLDJ, 1e-8); }, "KUKK"},
        {"raise TOLDJ", [](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLDJ, 1e-6); }, "KKKK"},
        {"other parameter", [](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLPIV, 1e-12); }, "KKKK"},
        {"integer parameter", [](LPX *lp) { lpx_set_int_parm(lp, LPX_K_ROUND, 1); }, "KKKK"},
        {"scale", [](LPX *lp) { lpx_scale_prob(lp); }, "UUKK"},
        {"unscale", [](LPX *lp) { lpx_unscale_prob(lp); }, "UUKK"},
    };
    ovxtest::PrintCapture quiet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new problem, so no operation sees what an earlier one changed.
        LPX *lp = prepared();
        all_defined(lp);
        c.op(lp);
        std::string got;
        // A value that is neither the valid nor the undefined one becomes '?', which matches no
        // expected string and so fails the comparison.
        got += lp->b_stat == LPX_B_VALID ? 'K' : lp->b_stat == LPX_B_UNDEF ? 'U' : '?';
        bool p = lp->p_stat == LPX_P_FEAS, d = lp->d_stat == LPX_D_FEAS;
        bool pu = lp->p_stat == LPX_P_UNDEF, du = lp->d_stat == LPX_D_UNDEF;
        // The primal and dual statuses must be kept or lost together. If one were kept and the
        // other undefined, the letter would be '?'.
        got += p && d ? 'K' : pu && du ? 'U' : '?';
        got += lp->t_stat == LPX_T_OPT ? 'K' : lp->t_stat == LPX_T_UNDEF ? 'U' : '?';
        got += lp->i_stat == LPX_I_OPT ? 'K' : lp->i_stat == LPX_I_UNDEF ? 'U' : '?';
        EXPECT_EQ(got, c.want);
        lpx_delete_prob(lp);
    }
}

TEST(Statuses, CombinedStatus) {
    struct Case {
        int p, d, want;
    };
    // A feasible primal is combined with the dual status: feasible gives optimal, proven
    // infeasible gives unbounded, and anything else gives just feasible. When the primal is not
    // feasible its own status decides, so a feasible dual does not change an infeasible or
    // undefined result.
    const Case cases[] = {
        {LPX_P_FEAS, LPX_D_FEAS, LPX_OPT},      {LPX_P_FEAS, LPX_D_UNDEF, LPX_FEAS},
        {LPX_P_FEAS, LPX_D_INFEAS, LPX_FEAS},   {LPX_P_FEAS, LPX_D_NOFEAS, LPX_UNBND},
        {LPX_P_INFEAS, LPX_D_FEAS, LPX_INFEAS}, {LPX_P_NOFEAS, LPX_D_UNDEF, LPX_NOFEAS},
        {LPX_P_UNDEF, LPX_D_FEAS, LPX_UNDEF},
    };
    LPX *lp = lpx_create_prob();
    EXPECT_EQ(lpx_get_status(lp), LPX_UNDEF);
    // Any nonzero number will do here; it must come back from lpx_get_ray_info for the unbounded
    // case and be hidden as 0 in the others.
    lp->some = 7;
    for (const Case &c : cases) {
        lp->p_stat = c.p;
        lp->d_stat = c.d;
        EXPECT_EQ(lpx_get_status(lp), c.want) << c.p << " " << c.d;
        EXPECT_EQ(lpx_get_prim_stat(lp), c.p);
        EXPECT_EQ(lpx_get_dual_stat(lp), c.d);
        EXPECT_EQ(lpx_get_ray_info(lp), c.want == LPX_UNBND ? 7 : 0);
    }
    EXPECT_EQ(lpx_get_ips_stat(lp), LPX_T_UNDEF);
    // The class has to be switched first, because lpx_get_mip_stat faults on a problem that is not
    // a MIP.
    lpx_set_class(lp, LPX_MIP);
    EXPECT_EQ(lpx_get_mip_stat(lp), LPX_I_UNDEF);
    lpx_delete_prob(lp);
}

namespace {

// One row and two columns with scale factors and a basic solution in place:
// row 1 non-basic at its lower bound, column 1 basic, column 2 at its upper.
LPX *solved() {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 1);
    lpx_add_cols(lp, 2);
    // The factors are R_1 = 2 for the row, then S_1 = 4 and S_2 = 0.5 for the columns. They are in
    // place before the bounds and coefficients, which are given in unscaled units: the lower bound
    // 3 reads back as 3 in spite of R_1.
    lp->rs[1] = 2.0;
    lp->rs[2] = 4.0;
    lp->rs[3] = 0.5;
    lpx_set_row_bnds(lp, 1, LPX_LO, 3.0, 0);
    lpx_set_col_bnds(lp, 2, LPX_DB, -1.0, 6.0);
    // One row needs one basic variable, so column 1 takes that place and row 1 is made non-basic
    // below. The bounds are already set, which lets NU and NL be stored as asked.
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_col_stat(lp, 2, LPX_NU);
    lpx_set_row_stat(lp, 1, LPX_NL);
    lpx_set_obj_c0(lp, 10.0);
    lpx_set_row_coef(lp, 1, 1.0);
    lpx_set_col_coef(lp, 1, 2.0);
    lpx_set_col_coef(lp, 2, -1.0);
    // k = 1 row 1, k = 2 column 1 (basic, position 1), k = 3 column 2
    lp->posx[2] = 1, lp->indx[1] = 2;
    // posx and indx are inverse to each other: posx[k] is the position of k, and indx maps the
    // position back. Position 1 holds the basic variable, and positions 2 and 3 the non-basic
    // ones. A reduced cost is found at cbar[posx[k] - m], so row 1 uses cbar[1] and column 2 uses
    // cbar[2].
    lp->posx[1] = 2, lp->indx[2] = 1;
    lp->posx[3] = 3, lp->indx[3] = 3;
    lp->bbar[1] = 0.25;  // column 1 scaled: value 0.25 * S_1 = 1
    lp->cbar[1] = 0.5;   // row 1: reduced cost 0.5 * R_1 = 1
    lp->cbar[2] = -0.25; // column 2: -0.25 / S_2 = -0.5
    // The statuses come last because the bound and coefficient setters above reset them to
    // undefined.
    lp->p_stat = LPX_P_FEAS;
    lp->d_stat = LPX_D_FEAS;
    return lp;
}

} // namespace

TEST(Solution, BasicValuesAreUnscaledAndRounded) {
    LPX *lp = solved();
    int tagx;
    double vx, dx;
    // A non-basic variable takes its value from its active bound, here the lower bound 3. The
    // exact comparisons hold because the scale factors are powers of two.
    lpx_get_row_info(lp, 1, &tagx, &vx, &dx);
    EXPECT_EQ(tagx, LPX_NL);
    EXPECT_EQ(vx, 3.0);
    EXPECT_EQ(dx, 1.0);
    lpx_get_col_info(lp, 1, &tagx, &vx, &dx);
    EXPECT_EQ(tagx, LPX_BS);
    EXPECT_EQ(vx, 1.0);
    // A basic variable has a reduced cost of zero by definition, so nothing is read from cbar for
    // it.
    EXPECT_EQ(dx, 0.0);
    lpx_get_col_info(lp, 2, &tagx, &vx, &dx);
    EXPECT_EQ(tagx, LPX_NU);
    EXPECT_EQ(vx, 6.0);
    EXPECT_EQ(dx, -0.5);
    // The objective is computed from unscaled values, constant term included: 10 + 3 + 2 - 6 = 9.
    EXPECT_EQ(lpx_get_obj_val(lp), 10.0 + 1.0 * 3.0 + 2.0 * 1.0 - 1.0 * 6.0);
    // a tiny basic value reads as 0 only with rounding on
    lp->bbar[1] = 1e-9;
    lp->cbar[2] = 1e-9;
    lpx_get_col_info(lp, 1, nullptr, &vx, nullptr);
    // Rounding is off by default, so the tiny value is only unscaled, by S_1 = 4.
    EXPECT_EQ(vx, 1e-9 * 4.0);
    lpx_set_int_parm(lp, LPX_K_ROUND, 1);
    lpx_get_col_info(lp, 1, nullptr, &vx, nullptr);
    EXPECT_EQ(vx, 0.0);
    // The stored reduced cost 1e-9 is below the default dual tolerance 1e-7, so it also reads as
    // 0. Outputs that are not wanted are passed as null.
    lpx_get_col_info(lp, 2, nullptr, nullptr, &dx);
    EXPECT_EQ(dx, 0.0);
    // undefined statuses hide the values
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
    lpx_get_row_info(lp, 1, &tagx, &vx, &dx);
    EXPECT_EQ(tagx, LPX_NL);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(lpx_get_obj_val(lp), 10.0);
    lpx_delete_prob(lp);
}

TEST(Solution, FreshRowsReadAsBasicZero) {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 3);
    for (int i = 1; i <= 3; i++) {
        int tagx;
        // Starting from -1 shows that the getter really writes zeros and does not leave the
        // outputs untouched.
        double vx = -1, dx = -1;
        lpx_get_row_info(lp, i, &tagx, &vx, &dx);
        EXPECT_EQ(tagx, LPX_BS);
        EXPECT_EQ(vx, 0.0);
        EXPECT_EQ(dx, 0.0);
    }
    lpx_delete_prob(lp);
}

TEST(Solution, InteriorPointValues) {
    LPX *lp = solved();
    double vx = -1, dx = -1;
    // No interior-point solution exists yet, so both outputs must be set to zero.
    lpx_get_ips_row(lp, 1, &vx, &dx);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(dx, 0.0);
    // Four slots cover k = 1..3 plus the unused slot 0. The arrays are indexed directly by k, row
    // first and then the columns, with no position mapping as in the basic solution.
    lp->pv = static_cast<double *>(lib_ucalloc(4, sizeof(double)));
    lp->dv = static_cast<double *>(lib_ucalloc(4, sizeof(double)));
    double pv[] = {0, 6.0, 0.25, 5e-9}, dv[] = {0, 0.5, 2e-9, 1.0};
    for (int k = 0; k < 4; k++) lp->pv[k] = pv[k], lp->dv[k] = dv[k];
    lp->t_stat = LPX_T_OPT;
    // Row values are divided by R_1 and row reduced costs multiplied by it: 6 / 2 = 3 and 0.5 * 2
    // = 1.
    lpx_get_ips_row(lp, 1, &vx, &dx);
    EXPECT_EQ(vx, 3.0);
    EXPECT_EQ(dx, 1.0);
    // Columns scale the other way round: the value is 5e-9 * 0.5 and the reduced cost 1 / 0.5 = 2.
    lpx_get_ips_col(lp, 2, &vx, &dx);
    EXPECT_EQ(vx, 5e-9 * 0.5);
    EXPECT_EQ(dx, 2.0);
    // Column 1 contributes 2 * (0.25 * 4) = 2, and column 2 subtracts its tiny unrounded value.
    EXPECT_EQ(lpx_get_ips_obj(lp), 10.0 + 3.0 + 2.0 * 1.0 - 5e-9 * 0.5);
    lpx_set_int_parm(lp, LPX_K_ROUND, 1);
    // With rounding on, the value 5e-9 of column 2 and the reduced cost 2e-9 of column 1 both fall
    // under the 1e-7 tolerances.
    lpx_get_ips_col(lp, 2, &vx, nullptr);
    lpx_get_ips_col(lp, 1, nullptr, &dx);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(dx, 0.0);
    lpx_delete_prob(lp);
}

TEST(Solution, MipValues) {
    LPX *lp = solved();
    lpx_set_class(lp, LPX_MIP);
    lpx_set_col_kind(lp, 1, LPX_IV);
    // mipx holds unscaled values, unlike bbar and pv: the 3 and 2 stored here are returned
    // unchanged although the scale factors are not 1.
    lp->mipx[1] = 3.0;
    lp->mipx[2] = 2.0;
    lp->mipx[3] = 1e-8;
    // Without a feasible integer solution the stored values must stay hidden, leaving the constant
    // term as the objective.
    lp->i_stat = LPX_I_NOFEAS;
    EXPECT_EQ(lpx_get_mip_col(lp, 1), 0.0);
    EXPECT_EQ(lpx_get_mip_obj(lp), 10.0);
    lp->i_stat = LPX_I_FEAS;
    EXPECT_EQ(lpx_get_mip_row(lp, 1), 3.0);
    EXPECT_EQ(lpx_get_mip_col(lp, 1), 2.0);
    EXPECT_EQ(lpx_get_mip_col(lp, 2), 1e-8);
    // The sum is 10 + 1 * 3 + 2 * 2 - 1e-8, with column 2 not yet rounded.
    EXPECT_EQ(lpx_get_mip_obj(lp), 10.0 + 3.0 + 4.0 - 1e-8);
    // rounding compares against tol_bnd at the stored scale: 1e-7 * S_2 for
    // column 2, 1e-7 / R_1 for row 1 (both 5e-8); integer columns never round
    lpx_set_int_parm(lp, LPX_K_ROUND, 1);
    // The stored 1e-8 is below the limit 1e-7 * 0.5 = 5e-8 and reads as 0. The next value, 6e-8,
    // is above it and is kept even though it is smaller than 1e-7 itself.
    EXPECT_EQ(lpx_get_mip_col(lp, 2), 0.0);
    lp->mipx[3] = 6e-8;
    EXPECT_EQ(lpx_get_mip_col(lp, 2), 6e-8);
    // For the row the limit is 1e-7 / 2 = 5e-8, so 4e-8 is rounded away and 6e-8 is kept.
    lp->mipx[1] = 4e-8;
    EXPECT_EQ(lpx_get_mip_row(lp, 1), 0.0);
    lp->mipx[1] = 6e-8;
    EXPECT_EQ(lpx_get_mip_row(lp, 1), 6e-8);
    lp->mipx[2] = 0.0;
    EXPECT_EQ(lpx_get_mip_col(lp, 1), 0.0);
    lpx_delete_prob(lp);
}

TEST(Solution, SettingStatusesMapsOntoTheBoundType) {
    struct Case {
        int typx, asked, want;
    };
    // A basic request is kept as it is. A non-basic one is replaced when it does not fit the bound
    // type: a free variable can only be NF, a fixed one NS, and a single bound leaves NL or NU. A
    // double-bounded variable keeps NL, while NF and NS turn into NU.
    const Case cases[] = {
        {LPX_FR, LPX_NL, LPX_NF}, {LPX_DB, LPX_NL, LPX_NL}, {LPX_DB, LPX_NF, LPX_NU},
        {LPX_DB, LPX_NS, LPX_NU}, {LPX_LO, LPX_NU, LPX_NL}, {LPX_UP, LPX_NL, LPX_NU},
        {LPX_FX, LPX_NF, LPX_NS}, {LPX_FX, LPX_BS, LPX_BS},
    };
    LPX *lp = lpx_create_prob();
    lpx_add_cols(lp, 1);
    lpx_add_rows(lp, 1);
    for (const Case &c : cases) {
        // The bounds must be set before the status, since the mapping uses the bound type in force
        // at the time of the call.
        lpx_set_col_bnds(lp, 1, c.typx, -1, 1);
        lpx_set_col_stat(lp, 1, c.asked);
        int tagx;
        lpx_get_col_info(lp, 1, &tagx, nullptr, nullptr);
        EXPECT_EQ(tagx, c.want) << c.typx << " " << c.asked;
        lpx_set_row_bnds(lp, 1, c.typx, -1, 1);
        // The last case makes the row basic as well as the column. That is two basic variables for
        // one row, and the setters accept it, so they do not check the size of the basis.
        lpx_set_row_stat(lp, 1, c.asked);
        lpx_get_row_info(lp, 1, &tagx, nullptr, nullptr);
        EXPECT_EQ(tagx, c.want) << c.typx << " " << c.asked;
    }
    lpx_delete_prob(lp);
}

TEST(Parameters, DefaultsAndReset) {
    LPX *lp = lpx_create_prob();
    const int ints[][2] = {
        {LPX_K_MSGLEV, 3},  {LPX_K_SCALE, 1},   {LPX_K_DUAL, 0},    {LPX_K_PRICE, 1},
        {LPX_K_ROUND, 0},   {LPX_K_ITLIM, -1},  {LPX_K_ITCNT, 0},   {LPX_K_OUTFRQ, 200},
        {LPX_K_BRANCH, 2},  {LPX_K_BTRACK, 2},  {LPX_K_MPSINFO, 1}, {LPX_K_MPSOBJ, 2},
        {LPX_K_MPSORIG, 0}, {LPX_K_MPSWIDE, 1}, {LPX_K_MPSFREE, 0}, {LPX_K_MPSSKIP, 0},
        {LPX_K_LPTORIG, 0}, {LPX_K_PRESOL, 0},
    };
    const struct {
        int code;
        double value;
    } reals[] = {
        {LPX_K_RELAX, 0.07},     {LPX_K_TOLBND, 1e-7},   {LPX_K_TOLDJ, 1e-7}, {LPX_K_TOLPIV, 1e-9},
        {LPX_K_OBJLL, -DBL_MAX}, {LPX_K_OBJUL, DBL_MAX}, {LPX_K_TMLIM, -1.0}, {LPX_K_OUTDLY, 0.0},
        {LPX_K_TOLINT, 1e-5},    {LPX_K_TOLOBJ, 1e-7},
    };
    // The first round checks a new problem and the second one the same problem after
    // lpx_reset_parms, so both must agree with a single table of defaults.
    for (int round = 0; round < 2; round++) {
        for (const auto &p : ints) EXPECT_EQ(lpx_get_int_parm(lp, p[0]), p[1]) << p[0];
        for (const auto &p : reals) EXPECT_EQ(lpx_get_real_parm(lp, p.code), p.value) << p.code;
        // The scaling settings are compared through the fields of the problem object, next to the
        // coded parameters.
        EXPECT_EQ(lp->sc_ord, 0);
        EXPECT_EQ(lp->sc_max, 20);
        EXPECT_EQ(lp->sc_eps, 0.01);
        // change everything, then reset
        for (const auto &p : ints) lpx_set_int_parm(lp, p[0], p[0] == LPX_K_OUTFRQ ? 5 : 1);
        // 1e-4 lies inside the accepted range of every real parameter in the table, so one value
        // serves for all of them.
        for (const auto &p : reals) lpx_set_real_parm(lp, p.code, 1e-4);
        lp->sc_max = 3;
        lpx_reset_parms(lp);
    }
    lpx_delete_prob(lp);
}

TEST(Parameters, AcceptedValues) {
    LPX *lp = lpx_create_prob();
    // A rejected value would fault, so the calls that simply return are already part of the test.
    // OUTFRQ = 1 is the lowest valid value, as 0 is refused.
    lpx_set_int_parm(lp, LPX_K_OUTFRQ, 1);
    // A negative iteration limit or count is accepted and stored as given, not clamped to -1 or 0.
    lpx_set_int_parm(lp, LPX_K_ITLIM, -5);
    lpx_set_int_parm(lp, LPX_K_ITCNT, -5);
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    lpx_set_int_parm(lp, LPX_K_SCALE, 3);
    // Both ends of the tolerance range are valid, 1e-3 and DBL_EPSILON. The fault table covers
    // values just above the first and below the second.
    lpx_set_real_parm(lp, LPX_K_TOLBND, 1e-3);
    lpx_set_real_parm(lp, LPX_K_TOLBND, DBL_EPSILON);
    // The RELAX range includes both 0 and 1.
    lpx_set_real_parm(lp, LPX_K_RELAX, 0);
    lpx_set_real_parm(lp, LPX_K_RELAX, 1);
    lpx_set_real_parm(lp, LPX_K_TMLIM, -3.5);
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITLIM), -5);
    EXPECT_EQ(lpx_get_real_parm(lp, LPX_K_TOLBND), DBL_EPSILON);
    EXPECT_EQ(lp->relax, 1.0);
    lpx_delete_prob(lp);
}

namespace {

// op is a plain function pointer, so the lambdas in the tables cannot capture anything. Whatever
// they need comes from the problem passed in or from namespace scope.
struct FaultCase {
    void (*op)(LPX *);
    const char *msg;
};

// Receives an output in the broken-record cases. Captureless lambdas can use it because it is not
// a local variable, and passing its address asks the getter for the value whose computation is to
// fail.
double sink;

// clang-format off
const FaultCase FAULTS[] = {
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_OUTFRQ, 0); }, "lpx_set_int_parm: OUTFRQ = 0; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MSGLEV, 4); }, "lpx_set_int_parm: MSGLEV = 4; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_SCALE, -1); }, "lpx_set_int_parm: SCALE = -1; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_DUAL, 2); }, "lpx_set_int_parm: DUAL = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_PRICE, 2); }, "lpx_set_int_parm: PRICE = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_ROUND, 2); }, "lpx_set_int_parm: ROUND = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_BRANCH, 3); }, "lpx_set_int_parm: BRANCH = 3; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_BTRACK, 3); }, "lpx_set_int_parm: BTRACK = 3; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSINFO, 2); }, "lpx_set_int_parm: MPSINFO = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSOBJ, 3); }, "lpx_set_int_parm: MPSOBJ = 3; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSORIG, 2); }, "lpx_set_int_parm: MPSORIG = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSWIDE, 2); }, "lpx_set_int_parm: MPSWIDE = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSFREE, 2); }, "lpx_set_int_parm: MPSFREE = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_MPSSKIP, 2); }, "lpx_set_int_parm: MPSSKIP = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_LPTORIG, 2); }, "lpx_set_int_parm: LPTORIG = 2; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, LPX_K_PRESOL, -1); }, "lpx_set_int_parm: PRESOL = -1; invalid value"},
    {[](LPX *lp) { lpx_set_int_parm(lp, 304, 1); }, "lpx_set_int_parm: parm = 304; invalid parameter"},
    {[](LPX *lp) { lpx_get_int_parm(lp, 304); }, "lpx_get_int_parm: parm = 304; invalid parameter"},
    {[](LPX *lp) { lpx_set_real_parm(lp, 300, 1); }, "lpx_set_real_parm: parm = 300; invalid parameter"},
    {[](LPX *lp) { lpx_get_real_parm(lp, 328); }, "lpx_get_real_parm: parm = 328; invalid parameter"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLBND, 1.1e-3); }, "lpx_set_real_parm: TOLBND = 0.0011; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLBND, 1e-17); }, "lpx_set_real_parm: TOLBND = 1e-17; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_RELAX, -0.1); }, "lpx_set_real_parm: RELAX = -0.1; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLDJ, 0); }, "lpx_set_real_parm: TOLDJ = 0; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLPIV, 1); }, "lpx_set_real_parm: TOLPIV = 1; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLINT, 0.01); }, "lpx_set_real_parm: TOLINT = 0.01; invalid value"},
    {[](LPX *lp) { lpx_set_real_parm(lp, LPX_K_TOLOBJ, -1); }, "lpx_set_real_parm: TOLOBJ = -1; invalid value"},
    {[](LPX *lp) { lpx_get_row_info(lp, 0, nullptr, nullptr, nullptr); }, "lpx_get_row_info: i = 0; row number out of range"},
    {[](LPX *lp) { lpx_get_col_info(lp, 3, nullptr, nullptr, nullptr); }, "lpx_get_col_info: j = 3; column number out of range"},
    {[](LPX *lp) { lpx_get_ips_row(lp, 2, nullptr, nullptr); }, "lpx_get_ips_row: i = 2; row number out of range"},
    {[](LPX *lp) { lpx_get_ips_col(lp, 0, nullptr, nullptr); }, "lpx_get_ips_col: j = 0; column number out of range"},
    {[](LPX *lp) { lpx_get_mip_stat(lp); }, "lpx_get_mip_stat: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_get_mip_row(lp, 1); }, "lpx_get_mip_row: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_get_mip_col(lp, 1); }, "lpx_get_mip_col: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_get_mip_obj(lp); }, "lpx_get_mip_obj: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_get_mip_row(lp, 2); }, "lpx_get_mip_row: i = 2; row number out of range"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_get_mip_col(lp, 3); }, "lpx_get_mip_col: j = 3; column number out of range"},
    {[](LPX *lp) { lpx_set_row_stat(lp, 2, LPX_BS); }, "lpx_set_row_stat: i = 2; row number out of range"},
    {[](LPX *lp) { lpx_set_row_stat(lp, 1, 139); }, "lpx_set_row_stat: stat = 139; invalid parameter"},
    {[](LPX *lp) { lpx_set_col_stat(lp, 0, LPX_BS); }, "lpx_set_col_stat: j = 0; column number out of range"},
    {[](LPX *lp) { lpx_set_col_stat(lp, 1, 145); }, "lpx_set_col_stat: stat = 145; invalid parameter"},
};

// Broken solution records fail internal checks with these texts.
const FaultCase INSISTS[] = {
    {[](LPX *lp) { lp->p_stat = 0; lpx_get_status(lp); }, "p_stat != p_stat"},
    {[](LPX *lp) { lp->d_stat = 0; lpx_get_status(lp); }, "d_stat != d_stat"},
    {[](LPX *lp) { lp->tagx[1] = 0; lpx_get_row_info(lp, 1, nullptr, &sink, nullptr); }, "tagx_i != tagx_i"},
    {[](LPX *lp) { lp->tagx[2] = 0; lpx_get_col_info(lp, 1, nullptr, &sink, nullptr); }, "tagx_j != tagx_j"},
    {[](LPX *lp) { lp->posx[2] = 5; lpx_get_col_info(lp, 1, nullptr, &sink, nullptr); }, "1 <= t && t <= m"},
    {[](LPX *lp) { lp->posx[3] = 1; lpx_get_col_info(lp, 2, nullptr, nullptr, &sink); }, "1 <= t && t <= n"},
    {[](LPX *lp) { lp->t_stat = 0; lpx_get_ips_obj(lp); }, "lp->t_stat != lp->t_stat"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_set_col_kind(lp, 1, LPX_IV); lp->i_stat = LPX_I_OPT; lp->mipx[2] = 0.5; lpx_get_mip_col(lp, 1); }, "vx == floor(vx)"},
};
// clang-format on

} // namespace

TEST(StatusDeath, InvalidArgumentsFaultWithTheirMessages) {
    // Every case works on a new solved() problem with one row and two columns that is not a MIP.
    // Row 2 and column 3 are therefore the first numbers past the end, and the MIP getters fault
    // until a case sets the class.
    for (const FaultCase &c : FAULTS) {
        SCOPED_TRACE(c.msg);
        EXPECT_FAULT(c.op(solved()), c.msg);
    }
}

TEST(StatusDeath, BrokenRecordsFailInternalChecks) {
    // Each case damages one field and then calls a getter that depends on it; the expected text is
    // the failed condition. With m = 1, posx[2] = 5 puts a basic variable outside 1..m, and
    // posx[3] = 1 gives a non-basic one the index 1 - 1 = 0. The last case stores 0.5 for an
    // integer column.
    for (const FaultCase &c : INSISTS) {
        SCOPED_TRACE(c.msg);
        EXPECT_INSIST(c.op(solved()), c.msg);
    }
}
