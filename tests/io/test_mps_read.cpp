// lpx_read_mps: the problem object built from a file.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"

#include <float.h>

#include <string>
#include <vector>

using mpstest::card;
using mpstest::lines_text;
using mpstest::write_file;

namespace {

// A bound that the type does not use is expected as 0, not as an infinite value: {LPX_UP, 0, 4}
// has no lower bound and {LPX_LO, 1, 0} no upper one. The comparison is exact, so expected values
// should be ones that a double holds exactly, like 1.5.
struct Bounds {
    int type;
    double lb, ub;
    bool operator==(const Bounds &o) const { return type == o.type && lb == o.lb && ub == o.ub; }
};

// With this operator a failed EXPECT_EQ prints the type and both bounds; without it the test
// library could only dump the bytes of the struct.
std::ostream &operator<<(std::ostream &os, const Bounds &b) {
    return os << "{" << b.type << ", " << b.lb << ", " << b.ub << "}";
}

Bounds row_bnds(LPX *lp, int i) {
    Bounds b;
    lpx_get_row_bnds(lp, i, &b.type, &b.lb, &b.ub);
    return b;
}

Bounds col_bnds(LPX *lp, int j) {
    Bounds b;
    lpx_get_col_bnds(lp, j, &b.type, &b.lb, &b.ub);
    return b;
}

// Reads `text` as a file; `last` receives the last message.
LPX *read_text(const std::string &text, std::string &last) {
    // The fixed name r.mps is part of the parser message expected at the end of this file. The
    // caller must delete the returned problem.
    std::string path = write_file("r.mps", text);
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_mps(path.c_str());
    auto lines = cap.lines();
    last = lines.empty() ? "" : lines.back();
    return lp;
}

// Reads a file with the given ROWS, COLUMNS and optional further sections.
LPX *read_sections(const std::vector<std::string> &rows, const std::vector<std::string> &cols,
                   const std::vector<std::string> &rest, std::string &last) {
    // `rest` has to bring its own indicator cards, in the order the parser accepts: RHS, RANGES,
    // BOUNDS. It may be empty, since ENDATA can follow COLUMNS directly.
    std::vector<std::string> lines = {"NAME          T", "ROWS"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.push_back("COLUMNS");
    lines.insert(lines.end(), cols.begin(), cols.end());
    lines.insert(lines.end(), rest.begin(), rest.end());
    lines.push_back("ENDATA");
    return read_text(lines_text(lines), last);
}

void expect_rejected(const std::string &text, const std::string &msg) {
    // As in the parser tests, the count of live blocks must be the same after a refusal. Here that
    // covers the parsed image as well as the partly built problem.
    int blocks = lib_env_ptr()->mem_count;
    std::string last;
    LPX *lp = read_text(text, last);
    EXPECT_EQ(lp, nullptr) << msg;
    // The message is compared whole. Defects found while the problem is built start with
    // `lpx_read_mps:', while those of the parser start with the path and card number.
    EXPECT_EQ(last, msg);
    // A problem that should have been refused is deleted before the blocks are counted, so the
    // last check reports only what was left behind and not the problem itself.
    if (lp != nullptr) lpx_delete_prob(lp);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks) << msg;
}

} // namespace

TEST(MpsRead, ExampleProblem) {
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_mps(ovxtest::fixture("mps/example.mps").c_str());
    ASSERT_NE(lp, nullptr) << cap.text();
    EXPECT_STREQ(lpx_get_prob_name(lp), "EXAMPLE");
    EXPECT_STREQ(lpx_get_obj_name(lp), "COST");
    EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MIN);
    ASSERT_EQ(lpx_get_num_rows(lp), 5);
    ASSERT_EQ(lpx_get_num_cols(lp), 4);
    // the objective row stays in the matrix as a free row
    EXPECT_EQ(lpx_get_num_nz(lp), 11);
    EXPECT_EQ(row_bnds(lp, 1), (Bounds{LPX_FR, 0, 0}));
    EXPECT_EQ(row_bnds(lp, 2), (Bounds{LPX_DB, 1.5, 4})); // L 4, range 2.5
    EXPECT_EQ(row_bnds(lp, 3), (Bounds{LPX_DB, 1, 4}));   // G 1, range 3
    EXPECT_EQ(row_bnds(lp, 4), (Bounds{LPX_DB, 5, 7}));   // E 7, range -2
    EXPECT_EQ(row_bnds(lp, 5), (Bounds{LPX_FR, 0, 0}));   // a second N row
    EXPECT_EQ(lpx_get_obj_c0(lp), -7.5);
    double coef[] = {1.0, 2.0, -1.0, 1.5};
    for (int j = 1; j <= 4; j++) EXPECT_EQ(lpx_get_col_coef(lp, j), coef[j - 1]) << j;
    // The objective is carried by the column coefficients alone; the coefficients of the rows stay
    // 0, the objective row's own included.
    for (int i = 1; i <= 5; i++) EXPECT_EQ(lpx_get_row_coef(lp, i), 0.0);
    EXPECT_EQ(col_bnds(lp, 1), (Bounds{LPX_DB, 0, 4}));
    EXPECT_EQ(col_bnds(lp, 2), (Bounds{LPX_UP, 0, 1})); // MI, then UP 1
    EXPECT_EQ(col_bnds(lp, 3), (Bounds{LPX_FR, 0, 0}));
    EXPECT_EQ(col_bnds(lp, 4), (Bounds{LPX_DB, -1, 1}));
    // The class is asserted before the kinds are asked for. BoundsAccumulate likewise asks for a
    // kind only where it expects a mixed integer problem.
    ASSERT_EQ(lpx_get_class(lp), LPX_MIP);
    int kinds[] = {LPX_IV, LPX_CV, LPX_CV, LPX_CV};
    for (int j = 1; j <= 4; j++) EXPECT_EQ(lpx_get_col_kind(lp, j), kinds[j - 1]) << j;
    // The elements are stored from index 1, so five rows need six places.
    int ndx[6];
    double val[6];
    ASSERT_EQ(lpx_get_mat_col(lp, 2, ndx, val), 4);
    lpx_delete_prob(lp);

    lp = lpx_read_mps(ovxtest::fixture("mps/mip.mps").c_str());
    ASSERT_NE(lp, nullptr) << cap.text();
    EXPECT_EQ(lpx_get_num_int(lp), 5);
    EXPECT_EQ(lpx_get_num_bin(lp), 1);
    EXPECT_EQ(col_bnds(lp, 1), (Bounds{LPX_FX, 0.5, 0.5}));
    EXPECT_EQ(col_bnds(lp, 2), (Bounds{LPX_DB, 0, 5}));
    EXPECT_EQ(col_bnds(lp, 3), (Bounds{LPX_LO, 0, 0})); // integer, bounds untouched
    EXPECT_EQ(col_bnds(lp, 5), (Bounds{LPX_DB, 0, 1})); // BV
    EXPECT_EQ(col_bnds(lp, 6), (Bounds{LPX_DB, 0, 9})); // UI 9
    EXPECT_EQ(lpx_get_col_kind(lp, 1), LPX_CV);
    EXPECT_EQ(lpx_get_col_kind(lp, 6), LPX_IV);
    lpx_delete_prob(lp);
}

TEST(MpsRead, RightHandSidesAndRanges) {
    // With a range R, an L row becomes [rhs - |R|, rhs] and a G row [rhs, rhs + |R|]: G with -1
    // and -3 gives [-1, 2]. Only for an E row does the sign matter: 5 with 2 gives [5, 7], 5 with
    // -2 gives [3, 5]. A range of 0 closes the interval to a fixed row, and a row without an RHS
    // entry has 0. An N row stays free whatever its RHS is.
    struct Case {
        const char *type, *rhs, *range; // row type; RHS and RANGES values ("" for none)
        Bounds expected;
    } cases[] = {
        {"E", "5", "2", {LPX_DB, 5, 7}},  {"E", "5", "-2", {LPX_DB, 3, 5}},
        {"E", "5", "0", {LPX_FX, 5, 5}},  {"G", "-1", "-3", {LPX_DB, -1, 2}},
        {"L", "4", "-1", {LPX_DB, 3, 4}}, {"L", "4", "", {LPX_UP, 0, 4}},
        {"G", "", "", {LPX_LO, 0, 0}},    {"E", "", "", {LPX_FX, 0, 0}},
        {"G", "2", "0", {LPX_FX, 2, 2}},  {"N", "9", "", {LPX_FR, 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> rest;
        // An empty string leaves the whole section out, so these cases test the defaults and not
        // an explicit zero.
        if (*c.rhs) rest = {"RHS", card("", "RHS", "OBJ", "1.5", "ROW", c.rhs)};
        // RANGES is appended behind RHS because the parser refuses an RHS section that comes after
        // it.
        if (*c.range) rest.insert(rest.end(), {"RANGES", card("", "RNG", "ROW", c.range)});
        std::string last;
        // OBJ comes first and is thus the objective even when the row under test is of type N too;
        // ROW is row 2.
        LPX *lp = read_sections({card("N", "OBJ"), card(c.type, "ROW")},
                                {card("", "X", "OBJ", "1", "ROW", "1")}, rest, last);
        ASSERT_NE(lp, nullptr) << last;
        EXPECT_EQ(row_bnds(lp, 2), c.expected) << c.type << " " << c.rhs << " " << c.range;
        // the RHS entry of the objective row is the constant term
        EXPECT_EQ(lpx_get_obj_c0(lp), *c.rhs ? 1.5 : 0.0);
        lpx_delete_prob(lp);
    }
}

TEST(MpsRead, BoundsAccumulate) {
    // The cards act one after another on bounds that start as [0, +inf). UP and LO change one side
    // only, so UP -3 leaves the lower bound at 0, and LO 1 after FR gives [1, +inf). PL takes the
    // upper bound away again. LO 3 with UP 3 ends as a fixed column. BV sets both sides, whatever
    // MI did before, and like UI makes the column integer.
    struct Case {
        std::vector<std::string> bounds; // BOUNDS cards for column X
        Bounds expected;
        int kind;
    } cases[] = {
        {{card("MI", "B", "X"), card("UP", "B", "X", "4")}, {LPX_UP, 0, 4}, LPX_CV},
        {{card("UP", "B", "X", "-3")}, {LPX_DB, 0, -3}, LPX_CV}, // lower bound kept
        {{card("LO", "B", "X", "-87"), card("UP", "B", "X", "-21")}, {LPX_DB, -87, -21}, LPX_CV},
        {{card("FR", "B", "X"), card("LO", "B", "X", "1")}, {LPX_LO, 1, 0}, LPX_CV},
        {{card("FX", "B", "X", "2.5")}, {LPX_FX, 2.5, 2.5}, LPX_CV},
        {{card("UP", "B", "X", "4"), card("PL", "B", "X")}, {LPX_LO, 0, 0}, LPX_CV},
        {{card("MI", "B", "X")}, {LPX_FR, 0, 0}, LPX_CV},
        {{card("LO", "B", "X", "3"), card("UP", "B", "X", "3")}, {LPX_FX, 3, 3}, LPX_CV},
        {{card("UI", "B", "X", "7")}, {LPX_DB, 0, 7}, LPX_IV},
        {{card("MI", "B", "X"), card("BV", "B", "X")}, {LPX_DB, 0, 1}, LPX_IV},
        // only the first bound vector counts
        {{card("UP", "B", "X", "4"), card("UP", "B2", "X", "9")}, {LPX_DB, 0, 4}, LPX_CV},
    };
    for (const Case &c : cases) {
        std::vector<std::string> rest = {"BOUNDS"};
        rest.insert(rest.end(), c.bounds.begin(), c.bounds.end());
        std::string last;
        LPX *lp = read_sections({card("N", "OBJ")}, {card("", "X", "OBJ", "1")}, rest, last);
        ASSERT_NE(lp, nullptr) << last;
        EXPECT_EQ(col_bnds(lp, 1), c.expected) << c.bounds[0];
        // One integer column is enough to turn the problem into a mixed integer one, with no
        // marker cards in the file.
        EXPECT_EQ(lpx_get_class(lp), c.kind == LPX_IV ? LPX_MIP : LPX_LP);
        if (c.kind == LPX_IV) {
            EXPECT_EQ(lpx_get_col_kind(lp, 1), LPX_IV);
        }
        lpx_delete_prob(lp);
    }
}

TEST(MpsRead, ZerosAndTheObjectiveRow) {
    // zeros are counted and set objective coefficients, but are not matrix
    // elements; the later objective element wins
    std::string last;
    // The objective is the first N row, not the first row: LIM is row 1 and OBJ row 2.
    LPX *lp = read_sections({card("L", "LIM"), card("N", "OBJ")},
                            {card("", "X", "OBJ", "3", "LIM", "0"), card("", "X", "OBJ", "0"),
                             card("", "Y", "LIM", "2", "OBJ", "-1")},
                            {}, last);
    ASSERT_NE(lp, nullptr) << last;
    EXPECT_STREQ(lpx_get_obj_name(lp), "OBJ");
    EXPECT_EQ(lpx_get_col_coef(lp, 1), 0.0);
    EXPECT_EQ(lpx_get_col_coef(lp, 2), -1.0);
    // Five elements are read and the two zeros are left out. The 3 of (OBJ, X) stays in the matrix
    // although the later 0 has replaced it as the objective coefficient.
    EXPECT_EQ(lpx_get_num_nz(lp), 3); // (OBJ, X), (LIM, Y), (OBJ, Y)
    lpx_delete_prob(lp);

    // an RHS entry of a free row other than the objective is dropped
    lp = read_sections({card("N", "OBJ"), card("N", "FREE")}, {card("", "X", "OBJ", "1")},
                       {"RHS", card("", "RHS", "FREE", "5")}, last);
    ASSERT_NE(lp, nullptr) << last;
    EXPECT_EQ(lpx_get_obj_c0(lp), 0.0);
    EXPECT_EQ(row_bnds(lp, 2), (Bounds{LPX_FR, 0, 0}));
    lpx_delete_prob(lp);

    // a file without columns gives a problem without columns
    lp = read_text(lines_text({"NAME", "ROWS", card("N", "OBJ"), "COLUMNS", "ENDATA"}), last);
    ASSERT_NE(lp, nullptr) << last;
    // The one row is the objective row itself, which is kept as a row of the problem.
    EXPECT_EQ(lpx_get_num_rows(lp), 1);
    EXPECT_EQ(lpx_get_num_cols(lp), 0);
    EXPECT_STREQ(lpx_get_prob_name(lp), "UNKNOWN");
    lpx_delete_prob(lp);
}

// Apart from the last case, these files pass the parser and are refused while the problem is
// built, so each one must be free of card defects.
TEST(MpsRead, ProblemsThatAreNotProblems) {
    auto file = [](std::vector<std::string> rows, std::vector<std::string> rest) {
        std::vector<std::string> lines = {"NAME", "ROWS"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        lines.push_back("COLUMNS");
        // The column has to refer to a row that the file declares; otherwise the parser would stop
        // with `row not found' before the check under test is reached.
        lines.push_back(card("", "X", rows.empty() ? "R" : "R1", "1"));
        lines.insert(lines.end(), rest.begin(), rest.end());
        lines.push_back("ENDATA");
        return lines_text(lines);
    };
    expect_rejected(lines_text({"NAME", "ROWS", "COLUMNS", "ENDATA"}),
                    "lpx_read_mps: objective function row not found");
    expect_rejected(file({card("G", "R1")}, {}), "lpx_read_mps: objective function row not found");
    // A range is refused for the objective row as well as for a further N row, as the next case
    // shows. An RHS entry for such a row is accepted.
    expect_rejected(file({card("N", "R1")}, {"RANGES", card("", "RNG", "R1", "1")}),
                    "lpx_read_mps: range vector entry refers to row `R1' of N type");
    expect_rejected(file({card("G", "R1"), card("N", "OBJ"), card("N", "R2")},
                         {"RANGES", card("", "RNG", "R2", "1")}),
                    "lpx_read_mps: range vector entry refers to row `R2' of N type");
    // The parser lets the repeated row through, unlike a repeated row in a column; it is found
    // only when the ranges are applied.
    expect_rejected(file({card("N", "OBJ"), card("G", "R1")},
                         {"RANGES", card("", "RNG", "R1", "1", "R1", "2")}),
                    "lpx_read_mps: range vector has more than one entry for row `R1'");
    // names the problem object cannot hold
    expect_rejected(file({card("N", "OBJ"), card("G", "R1"), card("G", "R\xe9")}, {}),
                    "lpx_read_mps: invalid row name `R\xe9'");
    // Bytes from 0x80 up are not control characters to the parser, so they reach the problem
    // object, which refuses them in names.
    expect_rejected(
        lines_text({"NAME          P\x80", "ROWS", card("N", "OBJ"), "COLUMNS", "ENDATA"}),
        "lpx_read_mps: invalid problem name `P\x80'");
    // The byte 0xFF equals EOF when held in a signed char. Getting the name message and not an
    // `unexpected eof' shows that the reader keeps the two apart.
    std::string col = lines_text(
        {"NAME", "ROWS", card("N", "OBJ"), "COLUMNS", card("", "\xff", "OBJ", "1"), "ENDATA"});
    expect_rejected(col, "lpx_read_mps: invalid column name `\xff'");
    // a defect of the file itself: the message of the parser
    expect_rejected(lines_text({"NAME", "ROWS", card("N", "OBJ"), "COLUMNS",
                                card("", "X", "OBJ", "1", "OBJ", "2"), "ENDATA"}),
                    mpstest::scratch_dir() + "r.mps:5: row `OBJ' multiply specified in column `X'");
}
