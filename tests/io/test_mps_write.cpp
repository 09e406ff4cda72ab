// lpx_write_mps: sections, names, numbers and layout under the six writer
// parameters, and what the reader makes of the file.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"

#include <float.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using mpstest::read_file;
using mpstest::scratch_dir;

namespace {

// A MIP with every kind of row and column bound, row objective coefficients,
// a constant term, an empty column and a run of integer columns.
LPX *sample_problem() {
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, "TEST");
    lpx_add_rows(lp, 4);
    const char *rows[] = {"CAP", "DEM", "NEG", "BAL"};
    for (int i = 1; i <= 4; i++) lpx_set_row_name(lp, i, rows[i - 1]);
    lpx_set_row_bnds(lp, 1, LPX_UP, 0, 10);
    // DEM and NEG reach the file as E rows with a range whose sign gives the direction. DEM has
    // right-hand side 2 and range 3, so [2, 5]; NEG has -2 and -3, so [-5, -2].
    lpx_set_row_bnds(lp, 2, LPX_DB, 2, 5);
    lpx_set_row_bnds(lp, 3, LPX_DB, -5, -2);
    lpx_set_row_bnds(lp, 4, LPX_FX, 3, 3);
    // A coefficient on a row has no place in an MPS file, so the writer must spread it over the
    // columns of BAL: Y gets 0 + 2 x 1 = 2 and V gets 0.5 + 2 x -1 = -1.5.
    lpx_set_row_coef(lp, 4, 2.0);
    lpx_add_cols(lp, 5);
    const char *cols[] = {"X", "Y", "Z", "W", "V"};
    for (int j = 1; j <= 5; j++) lpx_set_col_name(lp, j, cols[j - 1]);
    lpx_set_col_bnds(lp, 1, LPX_LO, 0, 0);
    // LPX_UP means no lower bound, so the 0 here is not one. The file needs an MI card before the
    // UP card, because a column's lower bound is 0 by default in MPS. X, at exactly that default,
    // gets no card.
    lpx_set_col_bnds(lp, 2, LPX_UP, 0, 4);
    lpx_set_col_bnds(lp, 3, LPX_DB, 1, 8);
    lpx_set_col_bnds(lp, 4, LPX_FX, 2.5, 2.5);
    lpx_set_col_bnds(lp, 5, LPX_FR, 0, 0);
    double coef[] = {1, 0, -3, 0, 0.5};
    for (int j = 1; j <= 5; j++) lpx_set_col_coef(lp, j, coef[j - 1]);
    lpx_set_obj_c0(lp, 7);
    lpx_set_class(lp, LPX_MIP);
    // Y, Z and W are neighbours, so a single INTORG/INTEND marker pair encloses them.
    for (int j = 2; j <= 4; j++) lpx_set_col_kind(lp, j, LPX_IV);
    // The library counts from 1, so slot 0 of the three arrays is a filler and the 7 elements
    // follow. No element names column 4, which leaves W empty.
    int rn[] = {0, 1, 2, 1, 4, 2, 3, 4};
    int cn[] = {0, 1, 1, 2, 2, 3, 5, 5};
    double a[] = {0, 1, 1, 2, 1, 1, 1, -1};
    lpx_load_mat3(lp, 7, rn, cn, a);
    return lp;
}

// Writes the problem and returns the file's text ("" on failure).
std::string written(LPX *lp, const std::string &name = "w.mps") {
    // The default name is shared with read_back(), which therefore reads whatever the latest call
    // wrote. Each call with the same name replaces the file, so read back before writing again.
    std::string path = scratch_dir() + name;
    ovxtest::PrintCapture cap;
    if (lpx_write_mps(lp, path.c_str()) != 0) return "";
    return read_file(path);
}

LPX *read_back(const std::string &name = "w.mps") {
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_mps((scratch_dir() + name).c_str());
    // A function that returns a value cannot use ASSERT, so callers repeat the null check with
    // ASSERT_NE before they touch the result. The captured messages appear only when reading
    // failed. The caller deletes the problem.
    EXPECT_NE(lp, nullptr) << cap.text();
    return lp;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // The lines come without their line feeds, and the line feed that ends the text adds no empty
    // last entry.
    return lines;
}

bool has_line(const std::string &text, const std::string &line) {
    for (const auto &l : lines_of(text))
        if (l == line) return true;
    return false;
}

} // namespace

TEST(MpsWrite, DefaultLayout) {
    LPX *lp = sample_problem();
    // no free row, so the objective row is written; it folds 2 x BAL into
    // the columns and carries the constant term
    const char *expected = "* Problem:    TEST\n"
                           "* Class:      MIP\n"
                           "* Rows:       4\n"
                           "* Columns:    5 (3 integer, 0 binary)\n"
                           "* Non-zeros:  7\n"
                           "*\n"
                           "NAME          TEST\n"
                           "ROWS\n"
                           " N  R0000000\n"
                           " L  R0000001\n"
                           " E  R0000002\n"
                           " E  R0000003\n"
                           " E  R0000004\n"
                           "COLUMNS\n"
                           "    C0000001  R0000000             1   R0000001             1\n"
                           "    C0000001  R0000002             1\n"
                           "    M0000001  'MARKER'                 'INTORG'\n"
                           "    C0000002  R0000000             2   R0000001             2\n"
                           "    C0000002  R0000004             1\n"
                           "    C0000003  R0000000            -3   R0000002             1\n"
                           "    C0000004  R0000001             0   $ empty column\n"
                           "    M0000002  'MARKER'                 'INTEND'\n"
                           "    C0000005  R0000000          -1.5   R0000003             1\n"
                           "    C0000005  R0000004            -1\n"
                           "RHS\n"
                           "    RHS1      R0000000             7   R0000001            10\n"
                           "    RHS1      R0000002             2   R0000003            -2\n"
                           "    RHS1      R0000004             3\n"
                           "RANGES\n"
                           "    RNG1      R0000002             3   R0000003            -3\n"
                           "BOUNDS\n"
                           " MI BND1      C0000002\n"
                           " UP BND1      C0000002             4\n"
                           " LO BND1      C0000003             1\n"
                           " UP BND1      C0000003             8\n"
                           " FX BND1      C0000004           2.5\n"
                           " FR BND1      C0000005\n"
                           "ENDATA\n";
    EXPECT_EQ(written(lp), expected);

    // what the reader makes of it: the objective row comes first
    LPX *back = read_back();
    ASSERT_NE(back, nullptr);
    // The four rows of the problem plus the objective row, which the reader keeps as row 1. That
    // is why row i of lp is compared with row i + 1 of back below.
    ASSERT_EQ(lpx_get_num_rows(back), 5);
    EXPECT_EQ(lpx_get_obj_c0(back), 7.0);
    for (int i = 1; i <= 4; i++) {
        int t1, t2;
        double l1, u1, l2, u2;
        lpx_get_row_bnds(lp, i, &t1, &l1, &u1);
        lpx_get_row_bnds(back, i + 1, &t2, &l2, &u2);
        EXPECT_EQ(t1, t2) << i;
        EXPECT_EQ(l1, l2) << i;
        EXPECT_EQ(u1, u2) << i;
    }
    // The expected coefficients include the share of BAL's coefficient 2: column 2 has 0 + 2 x 1
    // and column 5 has 0.5 - 2 x 1.
    double obj[] = {1, 2, -3, 0, -1.5};
    for (int j = 1; j <= 5; j++) {
        int t1, t2;
        double l1, u1, l2, u2;
        lpx_get_col_bnds(lp, j, &t1, &l1, &u1);
        lpx_get_col_bnds(back, j, &t2, &l2, &u2);
        EXPECT_EQ(t1, t2) << j;
        EXPECT_EQ(l1, l2) << j;
        EXPECT_EQ(u1, u2) << j;
        EXPECT_EQ(lpx_get_col_coef(back, j), obj[j - 1]) << j;
        EXPECT_EQ(lpx_get_col_kind(back, j), lpx_get_col_kind(lp, j)) << j;
    }
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

TEST(MpsWrite, NumbersInTwelveCharacters) {
    struct Case {
        double val;
        const char *text;
    } cases[] = {
        {1, "1"},
        {0.5, "0.5"},
        {0.001, "1.0000000E-3"},
        {-0.0015, "-1.500000E-3"},
        {0.002, "0.002"},
        {1.23456789012345e14, "1.2345679E14"},
        {1e15, "1E15"},
        {123456789012.0, "123456789012"},
        {1.0 / 3.0, "0.3333333333"},
        {-2.0 / 3.0, "-0.666666667"},
        {1e-100, "1.00000E-100"},
        {-DBL_MAX, "-1.79769E308"},
    };
    // Each value is the only element of a one-row, one-column problem. The objective coefficient
    // stays zero, so the element is the first pair on the column's card and the whole line can be
    // predicted.
    for (const Case &c : cases) {
        LPX *lp = lpx_create_prob();
        lpx_add_rows(lp, 1);
        lpx_set_row_bnds(lp, 1, LPX_LO, 0, 0);
        lpx_add_cols(lp, 1);
        int rn[] = {0, 1}, cn[] = {0, 1};
        double a[] = {0, c.val};
        lpx_load_mat3(lp, 1, rn, cn, a);
        char line[80];
        // The value field is 12 characters wide and right-aligned. Several cases fill it exactly:
        // -1.500000E-3 gives up a digit to its sign, and 1.00000E-100 is down to 6 significant
        // digits.
        snprintf(line, sizeof(line), "    C0000001  R0000001  %12s", c.text);
        EXPECT_TRUE(has_line(written(lp), line)) << c.text;
        lpx_delete_prob(lp);
    }
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 1);
    lpx_add_cols(lp, 1);
    // With the minimum of 6 significant digits this value would read -1.00000E-100, which is 13
    // characters and one too many. The positive 1e-100 above just fits, and so does -DBL_MAX,
    // whose exponent carries no sign.
    lpx_set_col_bnds(lp, 1, LPX_LO, -1e-100, 0);
    std::string path = scratch_dir() + "tiny.mps";
    EXPECT_FAULT(
        lpx_write_mps(lp, path.c_str()),
        "lpx_write_mps: can't convert floating point number '-1e-100' to character string");
    lpx_delete_prob(lp);
}

TEST(MpsWrite, ObjectiveRowAndConstantTerm) {
    // a problem with a free row: with the default LPX_K_MPSOBJ = 2 there is
    // no objective row, and the constant goes to the first free row, which
    // the reader takes as the objective
    LPX *lp = lpx_create_prob();
    // Rows 2 and 3 never get bounds and stay free. Row 2 is the first free row, so it is the one
    // that receives the constant and is read as the objective.
    lpx_add_rows(lp, 3);
    lpx_set_row_bnds(lp, 1, LPX_LO, 1, 0);
    lpx_set_row_name(lp, 2, "COST");
    lpx_set_obj_name(lp, "COST");
    lpx_add_cols(lp, 2);
    lpx_set_col_coef(lp, 1, 4);
    int rn[] = {0, 1, 2, 2, 3}, cn[] = {0, 1, 1, 2, 2};
    double a[] = {0, 1, 4, 5, 1};
    lpx_load_mat3(lp, 4, rn, cn, a);
    std::string text = written(lp);
    EXPECT_FALSE(has_line(text, " N  R0000000"));
    EXPECT_EQ(text.find("RHS1      R0000002"), std::string::npos); // no constant: no entry
    lpx_set_obj_c0(lp, -4);
    text = written(lp);
    // The constant is written with its own sign, -4 and not 4, and the reader takes it back
    // unchanged.
    EXPECT_TRUE(has_line(text, "    RHS1      R0000001             1   R0000002            -4"))
        << text;
    LPX *back = read_back();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(lpx_get_obj_c0(back), -4.0);
    // The objective of lp has no coefficient on column 2, while row 2 has 5 there. Getting 5 shows
    // that the reader built the objective from row 2.
    EXPECT_EQ(lpx_get_col_coef(back, 2), 5.0);
    lpx_delete_prob(back);

    // LPX_K_MPSOBJ = 0: never an objective row
    lpx_set_int_parm(lp, LPX_K_MPSOBJ, 0);
    EXPECT_FALSE(has_line(written(lp), " N  R0000000"));
    // LPX_K_MPSOBJ = 1: always, carrying the constant itself; with the
    // problem's own names, the objective's name COST is already row 2's
    lpx_set_int_parm(lp, LPX_K_MPSOBJ, 1);
    // Rows 1 and 3 have no names, so they keep their numbered ones even with this parameter on.
    // Row 2 holds COST, and the objective row falls back to R0000000 because two rows may not
    // share a name.
    lpx_set_int_parm(lp, LPX_K_MPSORIG, 1);
    text = written(lp);
    std::vector<std::string> lines = lines_of(text);
    std::vector<std::string> rows(lines.begin() + 7, lines.begin() + 12);
    EXPECT_EQ(rows, (std::vector<std::string>{"ROWS", " N  R0000000", " G  R0000001", " N  COST",
                                              " N  R0000003"}))
        << text;
    EXPECT_TRUE(has_line(text, "    C0000001  R0000000             4   R0000001             1"));
    EXPECT_TRUE(has_line(text, "    RHS1      R0000000            -4   R0000001             1"));
    back = read_back();
    ASSERT_NE(back, nullptr);
    // The objective row is now written in addition to the three rows, and the reader keeps it as a
    // row of its own.
    EXPECT_EQ(lpx_get_num_rows(back), 4);
    EXPECT_EQ(lpx_get_obj_c0(back), -4.0);
    EXPECT_EQ(lpx_get_col_coef(back, 1), 4.0);
    lpx_delete_prob(back);
    // the objective's own name when it is free
    lpx_set_obj_name(lp, "Z");
    EXPECT_TRUE(has_line(written(lp), " N  Z"));
    lpx_delete_prob(lp);

    // maximization is not part of the format: the file reads back as
    // minimization
    lp = sample_problem();
    lpx_set_obj_dir(lp, LPX_MAX);
    // Only the file matters here, so the returned text is dropped.
    written(lp);
    back = read_back();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(lpx_get_obj_dir(back), LPX_MIN);
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

TEST(MpsWrite, NamesLinesAndSkippedColumns) {
    LPX *lp = sample_problem();
    // names that do not fit the format: too long, or taken for an in-line
    // comment or a marker where the reader meets them in fields 3 and 5
    lpx_set_row_name(lp, 2, "LONGNAME9");
    lpx_set_row_name(lp, 3, "$NEG");
    lpx_set_col_name(lp, 3, "'MARKER'");
    lpx_set_int_parm(lp, LPX_K_MPSORIG, 1);
    lpx_set_int_parm(lp, LPX_K_MPSWIDE, 0);
    lpx_set_int_parm(lp, LPX_K_MPSFREE, 1);
    lpx_set_int_parm(lp, LPX_K_MPSINFO, 0);
    std::string text = written(lp);
    std::vector<std::string> lines = lines_of(text);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "NAME          TEST");
    EXPECT_EQ(lines[4], " E  R0000002");
    EXPECT_EQ(lines[5], " E  R0000003");
    EXPECT_TRUE(has_line(text, " LO           C0000003             1")) << text;
    // one pair a line; field 2 blank after a column's first line
    for (const char *line : {
             "    X         R0000000             1",
             "              CAP                  1",
             "              R0000002             1",
             "              R0000000             7",
             "              CAP                 10",
             " MI           Y       ",
             " UP           Y                    4",
         })
        EXPECT_TRUE(has_line(text, line)) << line << "\n" << text;
    LPX *back = read_back();
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(lpx_get_col_name(back, 5), "V");
    // CAP is row 1 of lp but row 2 here, since the objective row comes first.
    EXPECT_STREQ(lpx_get_row_name(back, 2), "CAP");
    int ndx[8];
    // X has elements in CAP and DEM, and the objective row adds a third. This also shows that a
    // blank field 2 still continues the same column.
    EXPECT_EQ(lpx_get_mat_col(back, 1, ndx, nullptr), 3);
    lpx_delete_prob(back);

    // LPX_K_MPSSKIP drops the empty column W, and with it its bounds
    lpx_set_int_parm(lp, LPX_K_MPSSKIP, 1);
    text = written(lp);
    EXPECT_EQ(text.find("W "), std::string::npos) << text;
    EXPECT_EQ(text.find("empty column"), std::string::npos);
    back = read_back();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(lpx_get_num_cols(back), 4);
    EXPECT_STREQ(lpx_get_col_name(back, 4), "V");
    // W was the last column of the integer run, so dropping it must not drop the INTEND marker as
    // well. Z, now column 3, is still an integer column, and V, which moved up to column 4, is
    // still continuous.
    EXPECT_EQ(lpx_get_col_kind(back, 3), LPX_IV);
    EXPECT_EQ(lpx_get_col_kind(back, 4), LPX_CV);
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

TEST(MpsWrite, Failures) {
    LPX *lp = sample_problem();
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_write_mps(lp, "/nonexistent/dir/x.mps"), 1);
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{
                  "lpx_write_mps: writing problem data to `/nonexistent/dir/x.mps'...",
                  "lpx_write_mps: can't create `/nonexistent/dir/x.mps' - No such file "
                  "or directory"}));
    cap.clear();
    // Opening /dev/full succeeds and writing to it fails, so this reaches the write error path
    // where the call above stopped at creating the file.
    EXPECT_EQ(lpx_write_mps(lp, "/dev/full"), 1);
    EXPECT_EQ(cap.lines().back(), "lpx_write_mps: can't write to `/dev/full' - No space left on "
                                  "device");
    // Both failed calls must have released their file: a slot still in use here would be a stream
    // the writer left open on an error path.
    for (int k = 0; k < LIB_MAX_OPEN; k++) EXPECT_EQ(lib_env_ptr()->file_slot[k], nullptr);
    cap.clear();
    std::string path = scratch_dir() + "ok.mps";
    EXPECT_EQ(lpx_write_mps(lp, path.c_str()), 0);
    // A successful write prints the announcement and nothing else.
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"lpx_write_mps: writing problem data to `" +
                                                     path + "'..."}));
    lpx_delete_prob(lp);

    lp = lpx_create_prob();
    // One row and no columns: lacking either is enough for the fault, which is raised instead of
    // returning 1 as the file errors do.
    lpx_add_rows(lp, 1);
    EXPECT_FAULT(lpx_write_mps(lp, path.c_str()), "lpx_write_mps: problem has no rows/columns");
    lpx_delete_prob(lp);
}

TEST(MpsWrite, RhsHeaderWithoutEntries) {
    // every right-hand side zero: the section is still there, empty, and
    // the file reads back with the same bounds
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, 2);
    lpx_set_row_bnds(lp, 1, LPX_LO, 0, 0);
    lpx_set_row_bnds(lp, 2, LPX_FX, 0, 0);
    lpx_add_cols(lp, 1);
    lpx_set_col_bnds(lp, 1, LPX_DB, 0, 3);
    int rn[] = {0, 1, 2}, cn[] = {0, 1, 1};
    double a[] = {0, 1, -1};
    lpx_load_mat3(lp, 2, rn, cn, a);
    std::vector<std::string> lines = lines_of(written(lp));
    // Cards of the section start with blanks, so a line that is exactly RHS can only be the
    // header.
    auto rhs = std::find(lines.begin(), lines.end(), "RHS");
    ASSERT_NE(rhs, lines.end());
    ASSERT_NE(rhs + 1, lines.end());
    // BOUNDS follows directly: there are no right-hand sides to list, and no row has two different
    // bounds that would call for a RANGES section.
    EXPECT_EQ(rhs[1], "BOUNDS");
    LPX *back = read_back();
    ASSERT_NE(back, nullptr);
    int type;
    double lb, ub;
    ASSERT_EQ(lpx_get_num_rows(back), 3); // with the objective row first
    // Row 2 of the original, moved to 3 by the objective row. With no RHS card for it, its fixed
    // value comes from the format's default of zero.
    lpx_get_row_bnds(back, 3, &type, &lb, &ub);
    EXPECT_EQ(type, LPX_FX);
    lpx_get_col_bnds(back, 1, &type, &lb, &ub);
    EXPECT_EQ(type, LPX_DB);
    EXPECT_EQ(ub, 3.0);
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}
