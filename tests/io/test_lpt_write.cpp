// lpx_write_lpt: what it writes for every row and column type, its names,
// its layout, and the file read back by lpx_read_lpt.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxlpt.h"
#include "ovxlpx.h"
#include "ovxmip.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <float.h>
#include <math.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using mpstest::read_file;
using mpstest::scratch_dir;

namespace {

// Describes one row or column for every_type. The bound that a type does not use is given as 0.
struct Item {
    const char *name; // own name, or null
    int type;
    double lb, ub;
    double coef; // objective coefficient
};

// A problem with every row and column type: rows LO, UP, FX, DB and a free
// row that carries an objective coefficient; columns FR, LO, UP, DB, FX, an
// integer column, and one with the default bounds.
LPX *every_type(bool invalid_names) {
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, "types");
    // The invalid names each break a rule in another way: "9obj" and "2up" start with a digit,
    // "a*b" contains an operator, and "seventeen_chars_x" has 17 characters where 16 are allowed.
    // The writer must replace each of them.
    lpx_set_obj_name(lp, invalid_names ? "9obj" : "cost");
    const Item rows[] = {
        {"lo", LPX_LO, -1.5, 0, 0},  {invalid_names ? "2up" : "up", LPX_UP, 0, 7.25, 0},
        {"fx", LPX_FX, 3, 3, 0},     {invalid_names ? "a*b" : "db", LPX_DB, -2, 1e6 / 3, 0},
        {"free", LPX_FR, 0, 0, 2.0}, {nullptr, LPX_UP, 0, 1, 0}};
    // Values such as 1.0 / 7 and 1 + 1e-13 have no short decimal form, so the file cannot be
    // expected to return them bit for bit; close() allows for that.
    const Item cols[] = {{"fr", LPX_FR, 0, 0, 1.0},
                         {"lo", LPX_LO, -4, 0, -1.0},
                         {invalid_names ? "seventeen_chars_x" : "up", LPX_UP, 0, 1.0 / 7, 0.5},
                         {"db", LPX_DB, 1e-3, 123456.789, 1 + 1e-13},
                         {nullptr, LPX_FX, -2.5, -2.5, 0},
                         {"int", LPX_DB, 0, 10, 3.0},
                         {"plain", LPX_LO, 0, 0, -7.0}};
    lpx_add_rows(lp, 6);
    lpx_add_cols(lp, 7);
    for (int i = 1; i <= 6; i++) {
        const Item &r = rows[i - 1];
        // A null name leaves the row unnamed, so the writer has to generate one even when own
        // names are asked for.
        if (r.name != nullptr) lpx_set_row_name(lp, i, r.name);
        lpx_set_row_bnds(lp, i, r.type, r.lb, r.ub);
        lpx_set_row_coef(lp, i, r.coef);
    }
    for (int j = 1; j <= 7; j++) {
        const Item &c = cols[j - 1];
        if (c.name != nullptr) lpx_set_col_name(lp, j, c.name);
        lpx_set_col_bnds(lp, j, c.type, c.lb, c.ub);
        lpx_set_col_coef(lp, j, c.coef);
    }
    lpx_set_class(lp, LPX_MIP);
    lpx_set_col_kind(lp, 6, LPX_IV);
    // row i holds columns 1..7 with values i + j / 3, row 6 none
    std::vector<int> rn, cn;
    std::vector<double> a;
    // The loader counts elements from 1, so place 0 of the three arrays is filled with a dummy,
    // and the count passed to it is the size less one.
    rn.push_back(0), cn.push_back(0), a.push_back(0);
    for (int i = 1; i <= 5; i++)
        for (int j = 1; j <= 7; j++)
            if ((i + j) % 3 != 0) rn.push_back(i), cn.push_back(j), a.push_back(i + j / 3.0);
    // Positions where i + j is divisible by 3 were skipped: row 1 lacks columns 2 and 5 and starts
    // with 1 + 1/3 in column 1. That leaves 23 elements.
    lpx_load_mat3(lp, (int)rn.size() - 1, rn.data(), cn.data(), a.data());
    // The constant is written only as a comment in the file, so it is lost on reading and
    // expect_read_back does not compare it.
    lpx_set_obj_c0(lp, 4.5);
    return lp;
}

// Makes a missing name comparable and printable; building a std::string from a null pointer is
// undefined.
std::string name_or_null(const char *s) {
    return s == nullptr ? "(null)" : s;
}

// The tolerance is 1e-11 for values up to 1 in size and grows with larger ones: for 1e6 / 3 it is
// about 3.3e-6. Thus 1 + 1e-13 may come back as 1.
bool close(double a, double b) {
    return fabs(a - b) <= 1e-11 * fmax(1.0, fmax(fabs(a), fabs(b)));
}

// Returns the row with a value for every column, zero where it has no element. Index 0 is unused,
// so column j is at [j].
std::vector<double> dense_row(LPX *lp, int i) {
    int n = lpx_get_num_cols(lp);
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n), row(1 + n, 0.0);
    int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
    for (int t = 1; t <= len; t++) row[ndx[t]] = val[t];
    return row;
}

// The problem read back equals `a` as the format carries it: free rows
// left out, a double-bounded row as a >= row and a <= row, the rows'
// objective coefficients folded into the columns, no constant term.
void expect_read_back(LPX *a, LPX *b, const std::string &what, bool own_names = true) {
    SCOPED_TRACE(what);
    int m = lpx_get_num_rows(a), n = lpx_get_num_cols(a);
    // Must stop here on a mismatch, since the mapping below needs a partner in `b' for each column
    // of `a'.
    ASSERT_EQ(lpx_get_num_cols(b), n);
    // Variables are numbered in order of first appearance in the file:
    // column j of `a` is the column of `b` with its own name (where
    // `own_names`) or else with its generated name.
    std::map<std::string, int> names_b;
    for (int j = 1; j <= n; j++) names_b[name_or_null(lpx_get_col_name(b, j))] = j;
    std::vector<int> col_b(1 + n);
    for (int j = 1; j <= n; j++) {
        auto it = own_names ? names_b.find(name_or_null(lpx_get_col_name(a, j))) : names_b.end();
        // Reached when own names are off, and also when the writer rejected a single name:
        // "seventeen_chars_x" is not found in `b', so x(3) is looked up instead.
        if (it == names_b.end()) it = names_b.find("x(" + std::to_string(j) + ")");
        ASSERT_TRUE(it != names_b.end()) << "column " << j;
        col_b[j] = it->second;
    }
    EXPECT_EQ(lpx_get_obj_dir(b), lpx_get_obj_dir(a));
    std::vector<double> obj(1 + n);
    for (int j = 1; j <= n; j++) obj[j] = lpx_get_col_coef(a, j);
    // `k' is the last row of `b' matched so far. `bad' limits the output for a badly broken file:
    // rows stop after 5 failures, and columns once the total reaches 10.
    int k = 0, bad = 0;
    for (int i = 1; i <= m && bad < 5; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(a, i, &type, &lb, &ub);
        std::vector<double> row = dense_row(a, i);
        // In every_type row 5 is free with coefficient 2, so column 5, whose own coefficient is 0,
        // is expected back with 2 * (5 + 5/3), about 13.33.
        if (double ci = lpx_get_row_coef(a, i); ci != 0.0)
            for (int j = 1; j <= n; j++) obj[j] += ci * row[j];
        // This may only follow the folding above: a free row is not written as a constraint, but
        // its objective coefficient still counts.
        if (type == LPX_FR) continue;
        struct Want {
            int type;
            double lb, ub;
        };
        // A row from -2 to 8 must come back as a row >= -2 directly followed by a row <= 8 with
        // the same elements. Other types are expected unchanged.
        const Want split[2] = {{LPX_LO, lb, 0.0}, {LPX_UP, 0.0, ub}}, whole[1] = {{type, lb, ub}};
        const Want *want = type == LPX_DB ? split : whole;
        for (int c = 0; c < (type == LPX_DB ? 2 : 1); c++) {
            const Want &w = want[c];
            // Checked before `k' is advanced, so a row that `b' does not have is never asked for.
            ASSERT_LT(k, lpx_get_num_rows(b)) << "row " << i;
            k++;
            int tb;
            double lbb, ubb;
            lpx_get_row_bnds(b, k, &tb, &lbb, &ubb);
            bool same = tb == w.type && close(lbb, w.lb) && close(ubb, w.ub);
            std::vector<double> back = dense_row(b, k);
            // The columns of `b' may be in another order, so element j of `a' is compared with the
            // place that col_b gives for it.
            for (int j = 1; j <= n; j++) same = same && close(back[col_b[j]], row[j]);
            // The comma keeps the count inside the if, so `bad' grows only with a reported
            // failure.
            if (!same) ADD_FAILURE() << "row " << i << " read back as row " << k, bad++;
        }
    }
    EXPECT_EQ(lpx_get_num_rows(b), k);
    for (int j = 1; j <= n && bad < 10; j++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_col_bnds(a, j, &ta, &la, &ua);
        int jb = col_b[j];
        lpx_get_col_bnds(b, jb, &tb, &lb, &ub);
        // Folding can cancel a coefficient except for a rounding remainder; anything below 1e-12
        // is expected as zero.
        double want = fabs(obj[j]) < 1e-12 ? 0.0 : obj[j];
        bool same =
            ta == tb && close(la, lb) && close(ua, ub) && close(lpx_get_col_coef(b, jb), want);
        // The class is tested first, so the kind of a column is asked for only in a MIP. A problem
        // without integer columns may then come back as a plain LP.
        bool int_a = lpx_get_class(a) == LPX_MIP && lpx_get_col_kind(a, j) == LPX_IV;
        bool int_b = lpx_get_class(b) == LPX_MIP && lpx_get_col_kind(b, jb) == LPX_IV;
        if (!same || int_a != int_b) ADD_FAILURE() << "column " << j, bad++;
    }
}

// Writes lp to name.lp and reads it back; `lines` gets the messages.
LPX *write_and_read(LPX *lp, const std::string &name, std::vector<std::string> &lines) {
    std::string path = scratch_dir() + name;
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_write_lpt(lp, path.c_str()), 0) << cap.text();
    LPX *back = lpx_read_lpt(path.c_str());
    EXPECT_NE(back, nullptr) << cap.text();
    // One capture spans both calls, so the writer's messages come first and the reader's follow.
    // NamesWrittenTwiceFallBackToGenerated relies on this when it looks at lines[1].
    lines = cap.lines();
    return back;
}

std::vector<std::string> file_lines(const std::string &path) {
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

} // namespace

TEST(LptWrite, EveryTypeReadsBackWithOwnAndGeneratedNames) {
    for (bool invalid : {false, true})
        for (int orig : {0, 1}) {
            LPX *lp = every_type(invalid);
            lpx_set_int_parm(lp, LPX_K_LPTORIG, orig);
            std::vector<std::string> lines;
            std::string what =
                std::string(invalid ? "invalid" : "valid") + " names, orig " + std::to_string(orig);
            LPX *back = write_and_read(lp, "types.lp", lines);
            ASSERT_NE(back, nullptr) << what;
            // With the parameter off the writer uses generated names throughout, so the comparison
            // must not look for own names.
            expect_read_back(lp, back, what, orig != 0);
            // own valid names with the parameter on, generated names otherwise
            const char *rows[] = {"lo", invalid ? "r(2)" : "up", "fx", invalid ? "r(4)" : "db",
                                  "r(6)"};
            const char *cols[] = {"fr",  "lo",   invalid ? "x(3)" : "up", "db", "x(5)",
                                  "int", "plain"};
            const char *gen_rows[] = {"r(1)", "r(2)", "r(3)", "r(4)", "r(6)"};
            // Free row 5 is missing from the file and double-bounded row 4 takes two places, 4 and
            // 5, so row 6 is again the sixth row. Place 5 is checked separately below.
            int back_row[] = {1, 2, 3, 4, 6};
            for (int k = 0; k < 5; k++)
                EXPECT_EQ(name_or_null(lpx_get_row_name(back, back_row[k])),
                          name_or_null(orig ? rows[k] : gen_rows[k]))
                    << what << " row " << k;
            // Columns can be compared by position here because each one has a nonzero objective
            // coefficient once the free row is folded in. They all appear in the objective, in
            // order, and are numbered from there.
            for (int j = 1; j <= 7; j++) {
                std::string gen = "x(" + std::to_string(j) + ")";
                EXPECT_EQ(name_or_null(lpx_get_col_name(back, j)), orig ? cols[j - 1] : gen)
                    << what << " column " << j;
            }
            // the second copy of the double-bounded row has a generated name
            EXPECT_EQ(name_or_null(lpx_get_row_name(back, 5)).compare(0, 2, "r."), 0);
            EXPECT_STREQ(lpx_get_obj_name(back), orig && !invalid ? "cost" : "obj");
            lpx_delete_prob(back);
            lpx_delete_prob(lp);
        }
}

TEST(LptWrite, LayoutOfASmallProblem) {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 3);
    lpx_add_cols(lp, 2);
    lpx_set_int_parm(lp, LPX_K_LPTORIG, 1);
    // This name starts with a digit, so the file shows r(1) although own names are switched on,
    // while "cap" is kept.
    lpx_set_row_name(lp, 1, "1st");
    lpx_set_row_name(lp, 2, "cap");
    lpx_set_row_bnds(lp, 1, LPX_LO, 1, 0);
    // Written as two forms, >= -1 with the label and <= 2.5 without one, indented so that the
    // terms line up.
    lpx_set_row_bnds(lp, 2, LPX_DB, -1, 2.5);
    // This row has no elements. The expected text gives it the term `0 x(1)', because a form
    // without a variable would be rejected by the reader.
    lpx_set_row_bnds(lp, 3, LPX_FX, 0, 0);
    lpx_set_col_bnds(lp, 1, LPX_LO, 0, 0);
    // The type has no lower bound, so `-inf <=' must be written out; with `x(2) <= 8' alone the
    // reader would keep its default lower bound of 0. Column 1 has the default bounds and needs no
    // line at all.
    lpx_set_col_bnds(lp, 2, LPX_UP, 0, 8);
    // The difference from 1 is too small for the digits written, so the term appears without a
    // number, like the -1 - 1e-13 in the matrix.
    lpx_set_col_coef(lp, 1, 1 + 1e-13);
    lpx_set_col_coef(lp, 2, -0.5);
    lpx_set_obj_c0(lp, -3);
    lpx_set_obj_dir(lp, LPX_MAX);
    const int rn[] = {0, 1, 1, 2}, cn[] = {0, 1, 2, 2};
    const double a[] = {0, 1, -1 - 1e-13, 2};
    lpx_load_mat3(lp, 3, rn, cn, a);
    std::string path = scratch_dir() + "small.lp";
    ovxtest::PrintCapture cap;
    ASSERT_EQ(lpx_write_lpt(lp, path.c_str()), 0);
    EXPECT_EQ(cap.lines().front(), "lpx_write_lpt: writing problem data to `" + path + "'...");
    EXPECT_EQ(read_file(path), "\\* Problem: Unknown *\\\n"
                               "\n"
                               "Maximize\n"
                               " obj: + x(1) - 0.5 x(2)\n"
                               "\\* constant term = -3 *\\\n"
                               "\n"
                               "Subject To\n"
                               " r(1): + x(1) - x(2) >= 1\n"
                               " cap: + 2 x(2) >= -1\n"
                               "      + 2 x(2) <= 2.5\n"
                               " r(3): 0 x(1) = 0\n"
                               "\n"
                               "Bounds\n"
                               " -inf <= x(2) <= 8\n"
                               "\n"
                               "End\n");
    lpx_delete_prob(lp);
}

TEST(LptWrite, LongFormsWrapAtSeventyTwo) {
    LPX *lp = lpx_create_prob();
    int n = 60;
    lpx_add_rows(lp, 1);
    lpx_add_cols(lp, n);
    lpx_set_int_parm(lp, LPX_K_LPTORIG, 1);
    std::vector<int> rn(1 + n), cn(1 + n);
    std::vector<double> a(1 + n);
    for (int j = 1; j <= n; j++) {
        lpx_set_col_coef(lp, j, j * 1.125);
        lpx_set_col_bnds(lp, j, LPX_LO, 0, 0);
        rn[j] = 1, cn[j] = j, a[j] = -j / 7.0;
    }
    // Exactly 16 characters, the longest name that is kept, which also makes for a long term near
    // the wrapping limit.
    lpx_set_col_name(lp, 7, "a_sixteen_chars_");
    lpx_set_row_bnds(lp, 1, LPX_UP, 0, 1);
    lpx_load_mat3(lp, n, rn.data(), cn.data(), a.data());
    // Uncut, the comment line would have 12 + 250 + 3 = 265 characters, more than the 255 the
    // reader accepts. Cut to 200 it has 215.
    lpx_set_prob_name(lp, std::string(250, 'p').c_str());
    std::vector<std::string> lines;
    LPX *back = write_and_read(lp, "wide.lp", lines);
    ASSERT_NE(back, nullptr);
    expect_read_back(lp, back, "wide");
    std::vector<std::string> text = file_lines(scratch_dir() + "wide.lp");
    // the problem name is cut in the first line's comment
    EXPECT_EQ(text[0], "\\* Problem: " + std::string(200, 'p') + " *\\");
    // Starts after the title line, which is longer than 72 characters by design.
    for (size_t k = 1; k < text.size(); k++) {
        EXPECT_LE(text[k].size(), 72u) << text[k];
        // continuation lines begin with a blank and a sign
        bool labelled = text[k].compare(0, 5, " obj:") == 0 || text[k].compare(0, 6, " r(1):") == 0;
        // Unlabelled lines that start with a blank are continuations. An empty line passes by, as
        // index 0 of an empty std::string yields a null character. `<' is allowed because the
        // sense and right-hand side may move to a line of their own.
        if (text[k][0] == ' ' && !labelled) {
            EXPECT_TRUE(text[k][1] == '+' || text[k][1] == '-' || text[k][1] == '<') << text[k];
        }
    }
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

// Rows that are all free: "Subject To" and no constraint, read back as a
// problem without rows.  A column in no form and with the default bounds
// still reads back.
TEST(LptWrite, AllRowsFree) {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 2);
    lpx_add_cols(lp, 2);
    lpx_set_col_bnds(lp, 1, LPX_DB, 0, 1);
    lpx_set_col_bnds(lp, 2, LPX_LO, 0, 0);
    lpx_set_row_coef(lp, 1, 1.0);
    const int rn[] = {0, 1}, cn[] = {0, 1};
    const double a[] = {0, 3};
    lpx_load_mat3(lp, 1, rn, cn, a);
    std::vector<std::string> lines;
    LPX *back = write_and_read(lp, "free.lp", lines);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(lpx_get_num_rows(back), 0);
    // The row's objective coefficient 1 times its element 3 gives the column's coefficient,
    // although the row itself is gone.
    EXPECT_EQ(lpx_get_col_coef(back, 1), 3.0);
    expect_read_back(lp, back, "free rows");
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

// Own names that would be written twice: generated names for all rows (or
// all columns), one message, and the file reads back.
TEST(LptWrite, NamesWrittenTwiceFallBackToGenerated) {
    // Each case gives the names and the word the message must contain. Two equal own names are the
    // plain clash; "r(2)" and "x(2)" clash with the name generated for an unnamed second row or
    // column.
    struct Case {
        const char *rows[3];
        const char *cols[2];
        const char *msg;
    } const cases[] = {
        {{"a", "a", "b"}, {"x", "y"}, "row"},
        {{"r(2)", nullptr, "b"}, {"x", "y"}, "row"},
        {{"r.9", "b", "c"}, {"x", "y"}, "row"}, // the reader's name of a repeated form
        {{"a", "b", "c"}, {"x(2)", nullptr}, "column"},
        {{"a", "b", "c"}, {"same", "same"}, "column"},
    };
    for (const Case &c : cases) {
        LPX *lp = lpx_create_prob();
        lpx_add_rows(lp, 3);
        lpx_add_cols(lp, 2);
        lpx_set_int_parm(lp, LPX_K_LPTORIG, 1);
        for (int i = 1; i <= 3; i++) {
            if (c.rows[i - 1] != nullptr) lpx_set_row_name(lp, i, c.rows[i - 1]);
            // Row 3 is double-bounded so that the file contains an unlabelled second form, which
            // the "r.9" case needs.
            lpx_set_row_bnds(lp, i, i == 3 ? LPX_DB : LPX_LO, 1, 2);
        }
        for (int j = 1; j <= 2; j++)
            if (c.cols[j - 1] != nullptr) lpx_set_col_name(lp, j, c.cols[j - 1]);
        const int rn[] = {0, 1, 2, 3, 3}, cn[] = {0, 1, 2, 1, 2};
        const double a[] = {0, 1, 2, 3, 4};
        lpx_load_mat3(lp, 4, rn, cn, a);
        std::vector<std::string> lines;
        LPX *back = write_and_read(lp, "dup.lp", lines);
        ASSERT_NE(back, nullptr) << c.msg;
        // The fallback covers one side only: a clash among rows leaves the columns their own
        // names, while a clash among columns replaces them all.
        expect_read_back(lp, back, c.msg, std::string(c.msg) == "row");
        std::string what = c.msg;
        // lines[0] is the writer's opening message, so the notice is expected directly after it.
        EXPECT_EQ(lines[1], "lpx_write_lpt: " + what +
                                " names are not unique; generated names "
                                "used for all " +
                                what + "s");
        if (what == "row")
            EXPECT_STREQ(lpx_get_row_name(back, 1), "r(1)");
        else
            EXPECT_STREQ(lpx_get_col_name(back, 1), "x(1)");
        lpx_delete_prob(back);
        lpx_delete_prob(lp);
    }
}

TEST(LptWrite, FailuresReturnOne) {
    LPX *lp = every_type(false);
    ovxtest::PrintCapture cap;
    // On Linux this device can be opened but refuses every write, so it exercises the error path
    // after a successful open. The missing directory below fails at creation instead.
    EXPECT_EQ(lpx_write_lpt(lp, "/dev/full"), 1);
    EXPECT_EQ(cap.lines().back(),
              "lpx_write_lpt: can't write to `/dev/full' - No space left on device");
    std::string bad = scratch_dir() + "no-such-dir/x.lp";
    EXPECT_EQ(lpx_write_lpt(lp, bad.c_str()), 1);
    EXPECT_EQ(cap.lines().back(),
              "lpx_write_lpt: can't create `" + bad + "' - No such file or directory");
    int files = 0;
    for (FILE *fp : lib_env_ptr()->file_slot) files += fp != nullptr;
    // Both failures must have released their slot in the file table, so none may be in use.
    EXPECT_EQ(files, 0);
    lpx_delete_prob(lp);
}

TEST(LptWriteDeathTest, EmptyProblemFaultsAndLeavesTheFile) {
    // The old content shows whether the check for rows and columns comes before the file is
    // opened, since opening it for writing would empty it.
    std::string path = mpstest::write_file("keep.lp", "precious\n");
    EXPECT_FAULT(
        {
            LPX *lp = lpx_create_prob();
            lpx_add_cols(lp, 1);
            lpx_write_lpt(lp, path.c_str());
        },
        "lpx_write_lpt: problem has no rows/columns");
    EXPECT_EQ(read_file(path), "precious\n");
}

// Every Netlib and MIPLIB problem read from MPS, written as an LP file and
// read back is the same problem as the format carries it; the small ones
// solve to the same optimum (the constant term is only a comment in the
// file), the two smallest MIPs by branch and bound as well.  The whole sets
// are solved by bench/lp-files.
TEST(LptWrite, TestSetsReadBackFromLpFiles) {
    std::vector<std::string> header, files;
    for (const auto &row : ovxtest::read_manifest("netlib", header))
        files.push_back("netlib/" + row.get("file"));
    for (const auto &row : ovxtest::read_manifest("miplib", header))
        files.push_back("miplib/" + row.get("file"));
    if (files.empty()) GTEST_SKIP() << "no test sets in " << ovxtest::data_dir();
    std::string out = scratch_dir() + "set.lp";
    int solved = 0, solved_mip = 0;
    for (const std::string &rel : files) {
        std::string path = ovxtest::data_path(rel);
        // A new capture for each problem, so the last line shown on a failure belongs to the file
        // being tested.
        ovxtest::PrintCapture cap;
        LPX *lp = lpx_read_mps(path.c_str());
        if (lp == nullptr) continue; // the three MIPLIB files with a tab
        // Own names are switched on, and expect_read_back still falls back to x(j) for a column
        // whose name could not be used.
        lpx_set_int_parm(lp, LPX_K_LPTORIG, 1);
        ASSERT_EQ(lpx_write_lpt(lp, out.c_str()), 0) << rel;
        LPX *back = lpx_read_lpt(out.c_str());
        ASSERT_NE(back, nullptr) << rel << "\n" << cap.lines().back();
        expect_read_back(lp, back, rel);
        bool mip = lpx_get_class(lp) == LPX_MIP;
        // The size limit keeps the test quick: LPs with up to 1000 nonzeros are solved, but MIPs
        // only up to 200, since branch and bound takes far longer.
        if (lpx_get_num_nz(lp) <= (mip ? 200 : 1000)) {
            lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
            lpx_set_int_parm(back, LPX_K_MSGLEV, 0);
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK) << rel;
            ASSERT_EQ(lpx_simplex(back), LPX_E_OK) << rel;
            ASSERT_EQ(lpx_get_status(back), lpx_get_status(lp)) << rel;
            // The constant term is taken off the original's value because the problem read back
            // has none.
            double want = lpx_get_obj_val(lp) - lpx_get_obj_c0(lp);
            EXPECT_NEAR(lpx_get_obj_val(back), want, 1e-9 * fmax(1.0, fabs(want))) << rel;
            if (mip) {
                ASSERT_EQ(lpx_integer(lp), LPX_E_OK) << rel;
                ASSERT_EQ(lpx_integer(back), LPX_E_OK) << rel;
                want = lpx_get_mip_obj(lp) - lpx_get_obj_c0(lp);
                EXPECT_NEAR(lpx_get_mip_obj(back), want, 1e-9 * fmax(1.0, fabs(want))) << rel;
                solved_mip++;
            }
            solved++;
        }
        lpx_delete_prob(back);
        lpx_delete_prob(lp);
    }
    // Guards against a run that compares files but solves hardly any; MIPs count here as well.
    EXPECT_GT(solved, 5);
    EXPECT_EQ(solved_mip, 2); // flugpl, p0033
}
