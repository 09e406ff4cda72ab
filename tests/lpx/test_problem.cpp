// The problem object: creation and growth, rows and columns, names, bounds,
// objective, class and kinds; the matrix routines, marks and deletion.

#include "testutil.h"

#include "ovxlib.h"
#include "ovxlpx.h"

#include <string>
#include <vector>

namespace {

// A zero count is skipped because adding zero rows or columns is a fault. The caller owns the
// result and must delete it.
LPX *problem(int m, int n) {
    LPX *lp = lpx_create_prob();
    if (m > 0) lpx_add_rows(lp, m);
    if (n > 0) lpx_add_cols(lp, n);
    return lp;
}

} // namespace

// The block count taken before creation is compared again after deletion, so a name or array left
// allocated by growth would show up here.
TEST(Problem, NewObjectAndGrowth) {
    int blocks = lib_env_ptr()->mem_count;
    LPX *lp = lpx_create_prob();
    EXPECT_EQ(lpx_get_num_rows(lp), 0);
    EXPECT_EQ(lpx_get_num_cols(lp), 0);
    EXPECT_EQ(lpx_get_class(lp), LPX_LP);
    EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MIN);
    EXPECT_EQ(lpx_get_prob_name(lp), nullptr);
    EXPECT_EQ(lpx_get_obj_name(lp), nullptr);
    EXPECT_EQ(lpx_get_obj_c0(lp), 0.0);
    EXPECT_EQ(lp->inv, nullptr);
    EXPECT_EQ(lp->pv, nullptr);
    EXPECT_EQ(lp->kind, nullptr);
    EXPECT_EQ(lp->some, 0);
    // Columns go in before rows on purpose. Rows come first in the shared arrays and column j sits
    // at m + j, so adding 51 rows must shift column 2 from slot 2 to slot 53 along with its name.
    lpx_add_cols(lp, 2);
    lpx_set_col_name(lp, 2, "c2");
    lpx_add_rows(lp, 51);
    // 51 rows and later 2 + 199 = 201 columns each sit one past half of the expected capacity, 100
    // and 400.
    EXPECT_EQ(lp->m_max, 100);
    lpx_add_cols(lp, 199);
    EXPECT_EQ(lp->n_max, 400);
    EXPECT_STREQ(lpx_get_col_name(lp, 2), "c2"); // moved up past the new rows
    int typx, tagx;
    double lb, ub;
    // A new row is free and basic, while a new column is fixed at zero and nonbasic. The basic
    // variables therefore match the rows in number from the start.
    lpx_get_row_bnds(lp, 51, &typx, &lb, &ub);
    lpx_get_row_info(lp, 51, &tagx, nullptr, nullptr);
    EXPECT_EQ(typx, LPX_FR);
    EXPECT_EQ(lb, 0.0);
    EXPECT_EQ(ub, 0.0);
    EXPECT_EQ(tagx, LPX_BS);
    lpx_get_col_bnds(lp, 201, &typx, &lb, &ub);
    lpx_get_col_info(lp, 201, &tagx, nullptr, nullptr);
    EXPECT_EQ(typx, LPX_FX);
    EXPECT_EQ(lb, 0.0);
    EXPECT_EQ(ub, 0.0);
    EXPECT_EQ(tagx, LPX_NS);
    EXPECT_EQ(lpx_get_row_name(lp, 1), nullptr);
    lpx_delete_prob(lp);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

// Each case sets bounds on the single column of a fresh problem, then reads back the stored type
// and bounds and the status that the setter chose.
TEST(Problem, BoundsByTypeAndTheStatusTheyAllow) {
    struct Case {
        bool basic;
        int typx;
        double lb, ub;
        double want_lb, want_ub;
        int want_tag;
    };
    // A nonbasic double-bounded column goes to the bound of smaller magnitude, and a tie goes to
    // the lower: -5..3 gives the upper, -3..3 the lower. Bounds in reverse order are kept as
    // given, so 4..-1 gives the upper since 1 < 4. A fixed column takes lb for both bounds, 7 and
    // 9 becoming 7 and 7, and a bound the type does not use reads back as zero.
    const Case cases[] = {
        {false, LPX_DB, -5, 3, -5, 3, LPX_NU}, {false, LPX_DB, -3, 3, -3, 3, LPX_NL},
        {false, LPX_DB, 4, -1, 4, -1, LPX_NU}, {true, LPX_DB, -5, 3, -5, 3, LPX_BS},
        {false, LPX_FX, 7, 9, 7, 7, LPX_NS},   {false, LPX_FR, 7, 9, 0, 0, LPX_NF},
        {false, LPX_LO, 7, 9, 7, 0, LPX_NL},   {false, LPX_UP, 7, 9, 0, 9, LPX_NU},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typx);
        LPX *lp = problem(1, 1);
        // The status has to be set before the bounds, because the case checks that a basic column
        // stays basic when its bounds change.
        if (c.basic) lpx_set_col_stat(lp, 1, LPX_BS);
        lpx_set_col_bnds(lp, 1, c.typx, c.lb, c.ub);
        int typx, tagx;
        double lb, ub;
        lpx_get_col_bnds(lp, 1, &typx, &lb, &ub);
        lpx_get_col_info(lp, 1, &tagx, nullptr, nullptr);
        EXPECT_EQ(typx, c.typx);
        EXPECT_EQ(lb, c.want_lb);
        EXPECT_EQ(ub, c.want_ub);
        EXPECT_EQ(tagx, c.want_tag);
        lpx_get_col_bnds(lp, 1, nullptr, nullptr, nullptr); // every result optional
        lpx_delete_prob(lp);
    }
}

// Row bounds are multiplied by R and column bounds divided by S, while objective coefficients go
// the other way, so coefficient times value is the same in either scale. Here the row gives 3 * 2
// = 6 and 6 / 2 = 3, the column 8 / 4 = 2 and 5 * 4 = 20. Factors that are powers of two keep
// these results exact, which allows EXPECT_EQ.
TEST(Problem, SettersAndGettersScaleAndUnscale) {
    LPX *lp = problem(1, 1);
    // The factors are written straight into the object before any setter runs, as each setter
    // applies the factor it finds at the time of the call.
    lp->rs[1] = 2.0; // R_1
    lp->rs[2] = 4.0; // S_1
    lpx_set_row_bnds(lp, 1, LPX_DB, 3, 5);
    lpx_set_col_bnds(lp, 1, LPX_LO, 8, 0);
    lpx_set_row_coef(lp, 1, 6);
    lpx_set_col_coef(lp, 1, 5);
    EXPECT_EQ(lp->lb[1], 6.0);
    EXPECT_EQ(lp->lb[2], 2.0);
    EXPECT_EQ(lp->coef[1], 3.0);
    EXPECT_EQ(lp->coef[2], 20.0);
    double lb, ub;
    lpx_get_row_bnds(lp, 1, nullptr, &lb, &ub);
    EXPECT_EQ(lb, 3.0);
    EXPECT_EQ(ub, 5.0);
    lpx_get_col_bnds(lp, 1, nullptr, &lb, nullptr);
    EXPECT_EQ(lb, 8.0);
    EXPECT_EQ(lpx_get_row_coef(lp, 1), 6.0);
    EXPECT_EQ(lpx_get_col_coef(lp, 1), 5.0);
    // matrix elements: stored times R_i * S_j, read back unscaled
    int rn[] = {0, 1}, cn[] = {0, 1};
    double a[] = {0, 3.0};
    lpx_load_mat3(lp, 1, rn, cn, a);
    // 3 * 2 * 4 = 24. With one row, ptr[1] locates row 1 and ptr[2] column 1: the matrix is held
    // by rows and by columns, and the same element appears in both.
    EXPECT_EQ(lp->A->val[lp->A->ptr[1]], 24.0);
    int ndx[2];
    double val[2];
    ASSERT_EQ(lpx_get_mat_row(lp, 1, ndx, val), 1);
    EXPECT_EQ(val[1], 3.0);
    ASSERT_EQ(lpx_get_mat_col(lp, 1, ndx, val), 1);
    EXPECT_EQ(ndx[1], 1);
    EXPECT_EQ(val[1], 3.0);
    // The column is replaced with the same element, rn now serving as its list of row numbers. The
    // scaling must be applied on this path too, so the column's copy is again 24.
    lpx_set_mat_col(lp, 1, 1, rn, a);
    EXPECT_EQ(lp->A->val[lp->A->ptr[2]], 24.0);
    lpx_set_obj_c0(lp, 1.5); // the constant term is not scaled
    EXPECT_EQ(lp->coef[0], 1.5);
    lpx_delete_prob(lp);
}

TEST(Problem, Names) {
    // 255 characters is the longest name accepted, so these two strings lie on either side of the
    // limit.
    std::string longest(255, 'a'), too_long(256, 'a');
    EXPECT_EQ(lpx_check_name(longest.c_str()), 0);
    EXPECT_EQ(lpx_check_name("x[1,2]~!"), 0);
    // Besides length, the check refuses an empty name, spaces, control characters, DEL and bytes
    // outside ASCII.
    for (const char *bad : {too_long.c_str(), "", "a b", "a\tb", "\x7f", "caf\xc3\xa9"})
        EXPECT_EQ(lpx_check_name(bad), 1) << bad;
    LPX *lp = problem(2, 2);
    lpx_set_row_name(lp, 1, nullptr); // no name yet: nothing happens
    EXPECT_EQ(lpx_get_row_name(lp, 1), nullptr);
    lpx_set_row_name(lp, 1, longest.c_str());
    EXPECT_EQ(std::string(lpx_get_row_name(lp, 1)), longest);
    // Replaces the 255-character name with a much shorter one, so any leftover of the old text
    // would make the comparison below fail.
    lpx_set_row_name(lp, 1, "r1");
    lpx_set_col_name(lp, 2, "c2");
    lpx_set_prob_name(lp, "prob");
    lpx_set_obj_name(lp, "cost");
    EXPECT_STREQ(lpx_get_row_name(lp, 1), "r1");
    EXPECT_STREQ(lpx_get_col_name(lp, 2), "c2");
    EXPECT_STREQ(lpx_get_prob_name(lp), "prob");
    EXPECT_STREQ(lpx_get_obj_name(lp), "cost");
    // Setting a null name removes the one that is there, after which the getter returns null
    // again.
    lpx_set_col_name(lp, 2, nullptr);
    lpx_set_obj_name(lp, nullptr);
    EXPECT_EQ(lpx_get_col_name(lp, 2), nullptr);
    EXPECT_EQ(lpx_get_obj_name(lp), nullptr);
    lpx_delete_prob(lp);
}

// The kind array exists only while the problem is a MIP, which is why switching class creates it
// or drops it.
TEST(Problem, ClassKindsAndCounts) {
    LPX *lp = problem(1, 3);
    lpx_set_class(lp, LPX_LP); // already an LP: nothing changes
    EXPECT_EQ(lp->kind, nullptr);
    lpx_set_class(lp, LPX_MIP);
    EXPECT_EQ(lpx_get_num_int(lp), 0);
    lpx_set_col_kind(lp, 1, LPX_IV);
    lpx_set_col_kind(lp, 2, LPX_IV);
    // Only an integer column with bounds 0 and 1 is binary. Column 2 reaches up to 2 and column 3
    // is continuous, which leaves column 1.
    lpx_set_col_bnds(lp, 1, LPX_DB, 0, 1);
    lpx_set_col_bnds(lp, 2, LPX_DB, 0, 2);
    lpx_set_col_bnds(lp, 3, LPX_DB, 0, 1); // continuous: not binary
    EXPECT_EQ(lpx_get_num_int(lp), 2);
    EXPECT_EQ(lpx_get_num_bin(lp), 1);
    // With one row, slot 2 belongs to column 1. Its bounds are set again on the next line because
    // the factor has changed: the upper bound is now stored as 1 / 8 = 0.125, and the count must
    // compare the unscaled value.
    lp->rs[2] = 8.0; // a scaled binary column still counts
    lpx_set_col_bnds(lp, 1, LPX_DB, 0, 1);
    EXPECT_EQ(lpx_get_num_bin(lp), 1);
    // Growing a MIP has to extend the kinds as well, and the new column starts out continuous.
    lpx_add_cols(lp, 1);
    EXPECT_EQ(lpx_get_col_kind(lp, 4), LPX_CV);
    lpx_set_class(lp, LPX_LP);
    EXPECT_EQ(lp->kind, nullptr);
    EXPECT_EQ(lp->mipx, nullptr);
    // Going back to a MIP does not bring back the old kinds: columns 1 and 2 were integer before
    // the switch to LP and are continuous now.
    lpx_set_class(lp, LPX_MIP);
    for (int j = 1; j <= 4; j++) EXPECT_EQ(lpx_get_col_kind(lp, j), LPX_CV);
    int rn[] = {0, 1, 1}, cn[] = {0, 1, 3};
    double a[] = {0, 1.0, 2.0};
    lpx_load_mat3(lp, 2, rn, cn, a);
    // Each element counts once, although it is stored both in its row and in its column.
    EXPECT_EQ(lpx_get_num_nz(lp), 2);
    lpx_delete_prob(lp);
}

// The callback returns a value and stores its row and column, and ends a pass by storing zero in
// both. The loader makes two passes, so a source must start over by itself after each end mark and
// deliver the same elements again.
TEST(Problem, LoadMatrixThroughCallbackReadsTwice) {
    LPX *lp = problem(2, 2);
    struct Src {
        int calls = 0, t = 0;
    } src;
    auto mat = [](void *info, int *i, int *j) -> double {
        Src *s = static_cast<Src *>(info);
        s->calls++;
        static const int I[] = {2, 1}, J[] = {1, 2};
        // Rewinding here, together with the end mark, is what makes the second pass start at the
        // first element.
        if (s->t == 2) {
            s->t = 0;
            *i = *j = 0;
            return 0.0;
        }
        *i = I[s->t];
        *j = J[s->t];
        // The increment comes after the lookups above and yields the old t, so element (2,1) has
        // the value 1.0 and element (1,2) the value 2.0.
        return 1.0 + s->t++;
    };
    lpx_load_mat(lp, &src, mat);
    // Two passes of two elements and one end mark each: 2 * (2 + 1) = 6.
    EXPECT_EQ(src.calls, 6);
    int ndx[3];
    double val[3];
    ASSERT_EQ(lpx_get_mat_row(lp, 2, ndx, val), 1);
    EXPECT_EQ(ndx[1], 1);
    EXPECT_EQ(val[1], 1.0);
    // The values may be left out by passing null when only the indices are wanted.
    ASSERT_EQ(lpx_get_mat_col(lp, 2, ndx, nullptr), 1);
    EXPECT_EQ(ndx[1], 1);
    // Loading replaces the whole matrix, so a count of zero empties it, and the arrays may then be
    // null.
    lpx_load_mat3(lp, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(lpx_get_num_nz(lp), 0);
    lpx_delete_prob(lp);
}

// Names, bounds, coefficients and elements are all built from the original row and column numbers,
// so after deletion each value tells which row or column it came from.
TEST(Problem, DeleteMarkedItemsRenumbersAndMovesAttributes) {
    int blocks = lib_env_ptr()->mem_count;
    LPX *lp = problem(4, 3);
    lpx_set_class(lp, LPX_MIP);
    for (int i = 1; i <= 4; i++) {
        lpx_set_row_name(lp, i, ("r" + std::to_string(i)).c_str());
        lpx_set_row_bnds(lp, i, LPX_UP, 0, 10.0 * i);
        lpx_set_row_coef(lp, i, i);
    }
    lpx_set_col_kind(lp, 3, LPX_IV);
    lpx_set_col_name(lp, 3, "c3");
    // The arrays are numbered from 1, so slot 0 is filled with a placeholder that the loader does
    // not use.
    std::vector<int> rn{0}, cn{0};
    std::vector<double> a{0};
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 3; j++) {
            rn.push_back(i);
            cn.push_back(j);
            a.push_back(10.0 * i + j);
        }
    lpx_load_mat3(lp, 12, rn.data(), cn.data(), a.data());
    lpx_mark_row(lp, 1, 1);
    // Any nonzero mark selects the row, negative ones included. Rows 2 and 4 remain as 1 and 2,
    // and columns 1 and 3 as 1 and 2.
    lpx_mark_row(lp, 3, -7);
    lpx_mark_col(lp, 2, 1);
    // No basis has been computed; the field is set by hand so that its change to undefined can be
    // seen.
    lp->b_stat = LPX_B_VALID;
    lpx_del_items(lp);
    ASSERT_EQ(lpx_get_num_rows(lp), 2);
    ASSERT_EQ(lpx_get_num_cols(lp), 2);
    EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
    EXPECT_STREQ(lpx_get_row_name(lp, 1), "r2");
    EXPECT_STREQ(lpx_get_row_name(lp, 2), "r4");
    EXPECT_STREQ(lpx_get_col_name(lp, 2), "c3");
    EXPECT_EQ(lpx_get_col_kind(lp, 2), LPX_IV);
    double ub;
    lpx_get_row_bnds(lp, 2, nullptr, nullptr, &ub);
    EXPECT_EQ(ub, 40.0);
    EXPECT_EQ(lpx_get_row_coef(lp, 1), 2.0);
    for (int i = 1; i <= 2; i++) EXPECT_EQ(lpx_get_row_mark(lp, i), 0);
    int ndx[3];
    double val[3];
    ASSERT_EQ(lpx_get_mat_row(lp, 2, ndx, val), 2);
    // The order of elements within a row is not relied on, so each value is picked by its column
    // index. New row 2 is old row 4, giving 41 for column 1 and 43 for old column 3, now column 2.
    EXPECT_EQ(ndx[1] == 1 ? val[1] : val[2], 41.0);
    EXPECT_EQ(ndx[1] == 2 ? val[1] : val[2], 43.0);
    // nothing marked: no renumbering, but every status is undefined
    lp->b_stat = LPX_B_VALID;
    lpx_del_items(lp);
    EXPECT_EQ(lpx_get_num_rows(lp), 2);
    EXPECT_EQ(lp->b_stat, LPX_B_UNDEF);
    // a cleared column keeps its bounds
    lpx_set_col_bnds(lp, 1, LPX_DB, -1, 1);
    // The same marks that select items for deletion select here the columns whose elements are
    // removed. Column 2 is unmarked and keeps its two elements.
    lpx_mark_col(lp, 1, 1);
    lpx_clear_mat(lp);
    EXPECT_EQ(lpx_get_mat_col(lp, 1, ndx, val), 0);
    EXPECT_EQ(lpx_get_mat_col(lp, 2, ndx, val), 2);
    EXPECT_EQ(lpx_get_col_mark(lp, 1), 1); // marks stay
    double lb;
    lpx_get_col_bnds(lp, 1, nullptr, &lb, &ub);
    EXPECT_EQ(lb, -1.0);
    EXPECT_EQ(ub, 1.0);
    // Since clearing leaves the marks set, they have to be removed explicitly, or a later call
    // that works on marked items would pick up column 1 again.
    lpx_unmark_all(lp);
    EXPECT_EQ(lpx_get_col_mark(lp, 1), 0);
    lpx_delete_prob(lp);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

namespace {

// Each death case runs on a fresh LP of 2 rows and 3 columns.
struct FaultCase {
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // problem as their argument.
    void (*op)(LPX *);
    const char *msg;
};

// Serves as both row and column list, so two elements both land on (1,1) and give a duplicate,
// while a length of 1 makes it a valid list. It has no fourth element, so the case with length 4
// also needs the length refused before the list is read.
const int bad_ndx[] = {0, 1, 1};
const double ones[] = {0, 1.0, 1.0};
const double with_zero[] = {0, 0.0};

// clang-format off
const FaultCase FAULTS[] = {
    {[](LPX *lp) { lpx_add_rows(lp, 0); }, "lpx_add_rows: nrs = 0; invalid parameter"},
    {[](LPX *lp) { lpx_add_cols(lp, -2); }, "lpx_add_cols: ncs = -2; invalid parameter"},
    {[](LPX *lp) { lpx_set_prob_name(lp, ""); }, "lpx_set_prob_name: invalid problem name"},
    {[](LPX *lp) { lpx_set_row_name(lp, 1, "a b"); }, "lpx_set_row_name: i = 1; invalid row name"},
    {[](LPX *lp) { lpx_set_col_name(lp, 3, ""); }, "lpx_set_col_name: j = 3; invalid column name"},
    {[](LPX *lp) { lpx_set_obj_name(lp, "x y"); }, "lpx_set_obj_name: invalid objective function name"},
    {[](LPX *lp) { lpx_set_row_name(lp, 3, "a"); }, "lpx_set_row_name: i = 3; row number out of range"},
    {[](LPX *lp) { lpx_set_col_name(lp, 0, "a"); }, "lpx_set_col_name: j = 0; column number out of range"},
    {[](LPX *lp) { lpx_set_row_bnds(lp, 0, LPX_FR, 0, 0); }, "lpx_set_row_bnds: i = 0; row number out of range"},
    {[](LPX *lp) { lpx_set_col_bnds(lp, 4, LPX_FR, 0, 0); }, "lpx_set_col_bnds: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_set_row_bnds(lp, 1, 115, 0, 0); }, "lpx_set_row_bnds: typx = 115; invalid row type"},
    {[](LPX *lp) { lpx_set_col_bnds(lp, 1, 109, 0, 0); }, "lpx_set_col_bnds: typx = 109; invalid column type"},
    {[](LPX *lp) { lpx_set_col_kind(lp, 1, LPX_IV); }, "lpx_set_col_kind: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_set_col_kind(lp, 4, LPX_IV); }, "lpx_set_col_kind: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_set_col_kind(lp, 1, 162); }, "lpx_set_col_kind: kind = 162; invalid parameter"},
    {[](LPX *lp) { lpx_get_col_kind(lp, 1); }, "lpx_get_col_kind: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_set_class(lp, LPX_MIP); lpx_get_col_kind(lp, -1); }, "lpx_get_col_kind: j = -1; column number out of range"},
    {[](LPX *lp) { lpx_set_row_coef(lp, 9, 1); }, "lpx_set_row_coef: i = 9; row number out of range"},
    {[](LPX *lp) { lpx_set_col_coef(lp, 9, 1); }, "lpx_set_col_coef: j = 9; column number out of range"},
    {[](LPX *lp) { lpx_get_row_name(lp, 3); }, "lpx_get_row_name: i = 3; row number out of range"},
    {[](LPX *lp) { lpx_get_col_name(lp, 4); }, "lpx_get_col_name: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_get_row_bnds(lp, 3, nullptr, nullptr, nullptr); }, "lpx_get_row_bnds: i = 3; row number out of range"},
    {[](LPX *lp) { lpx_get_col_bnds(lp, 4, nullptr, nullptr, nullptr); }, "lpx_get_col_bnds: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_get_row_coef(lp, 0); }, "lpx_get_row_coef: i = 0; row number out of range"},
    {[](LPX *lp) { lpx_get_col_coef(lp, 0); }, "lpx_get_col_coef: j = 0; column number out of range"},
    {[](LPX *lp) { lpx_set_obj_dir(lp, 122); }, "lpx_set_obj_dir: dir = 122; invalid parameter"},
    {[](LPX *lp) { lpx_set_class(lp, 99); }, "lpx_set_class: clss = 99; invalid parameter"},
    {[](LPX *lp) { lpx_get_num_int(lp); }, "lpx_get_num_int: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_get_num_bin(lp); }, "lpx_get_num_bin: error -- not a MIP problem"},
    {[](LPX *lp) { lpx_load_mat3(lp, 2, bad_ndx, bad_ndx, ones); }, "spm_load_data: i = 1; j = 1; duplicate elements not allowed"},
    {[](LPX *lp) { int r[] = {0, 3}; lpx_load_mat3(lp, 1, r, bad_ndx, ones); }, "lpx_load_mat: i = 3; invalid row number"},
    {[](LPX *lp) { int c[] = {0, 4}; lpx_load_mat3(lp, 1, bad_ndx, c, ones); }, "lpx_load_mat: j = 4; invalid column number"},
    {[](LPX *lp) { lpx_load_mat3(lp, 1, bad_ndx, bad_ndx, with_zero); }, "lpx_load_mat: i = 1, j = 1; zero coefficient not allowed"},
    {[](LPX *lp) { lpx_set_mat_row(lp, 3, 0, bad_ndx, ones); }, "lpx_set_mat_row: i = 3; row number out of range"},
    {[](LPX *lp) { lpx_set_mat_row(lp, 1, 4, bad_ndx, ones); }, "lpx_set_mat_row: len = 4; invalid row length"},
    {[](LPX *lp) { lpx_set_mat_row(lp, 1, 2, bad_ndx, ones); }, "spm_set_row: j = 1; duplicate column indices not allowed"},
    {[](LPX *lp) { lpx_set_mat_col(lp, 4, 0, bad_ndx, ones); }, "lpx_set_mat_col: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_set_mat_col(lp, 1, 3, bad_ndx, ones); }, "lpx_set_mat_col: len = 3; invalid column length"},
    {[](LPX *lp) { lpx_set_mat_col(lp, 1, -1, bad_ndx, ones); }, "lpx_set_mat_col: len = -1; invalid column length"},
    {[](LPX *lp) { int nd[3]; lpx_get_mat_row(lp, 0, nd, nullptr); }, "lpx_get_mat_row: i = 0; row number out of range"},
    {[](LPX *lp) { int nd[3]; lpx_get_mat_col(lp, 4, nd, nullptr); }, "lpx_get_mat_col: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_mark_row(lp, 3, 1); }, "lpx_mark_row: i = 3; row number out of range"},
    {[](LPX *lp) { lpx_mark_col(lp, 4, 1); }, "lpx_mark_col: j = 4; column number out of range"},
    {[](LPX *lp) { lpx_get_row_mark(lp, 0); }, "lpx_get_row_mark: i = 0; row number out of range"},
    {[](LPX *lp) { lpx_get_col_mark(lp, 0); }, "lpx_get_col_mark: j = 0; column number out of range"},
};
// clang-format on

} // namespace

// The numbers in the table depend on the 2 by 3 size: row 3 and column 4 are the first out of
// range, and a row can hold at most 3 elements, a column at most 2.
TEST(ProblemDeath, InvalidArgumentsFaultWithTheirMessages) {
    for (const FaultCase &c : FAULTS) {
        SCOPED_TRACE(c.msg);
        // The problem is created inside the tested expression, so a case that first switches the
        // class to MIP has no effect on the cases after it.
        EXPECT_FAULT(c.op(problem(2, 3)), c.msg);
    }
}
