// lpx_read_freemps and lpx_write_freemps: a fixture of our own, the messages
// of bad files, and small public problems written free and read back.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"

#include <float.h>
#include <string.h>

#include <string>
#include <vector>

using mpstest::read_file;
using mpstest::write_file;

namespace {

// The name comes to 100 characters: 'r', nineteen times the five characters of "_long", and
// "_row". The fixture has to spell it the same way, since the row table below compares whole
// names.
const std::string LONG_ROW = "r" + [] {
    std::string s;
    for (int k = 0; k < 19; k++) s += "_long";
    return s;
}() + "_row";
// substr(1, 95) takes the nineteen "_long" pieces and leaves out the 'r' and the "_row", so this
// name has 100 characters too. It must stay below LONG_ROW, because constants of one source file
// are initialised in the order they are written.
const std::string LONG_COL = "c" + LONG_ROW.substr(1, 95) + "_col";

// Building a std::string from a null pointer is undefined, so a missing name becomes "(null)" and
// shows up as an ordinary mismatch.
std::string text_or_null(const char *s) {
    return s == nullptr ? "(null)" : s;
}

// Bit-for-bit comparison of everything an MPS file carries, names included.
void expect_identical(LPX *a, LPX *b, const std::string &what) {
    mpstest::expect_same_problem(a, b, true, false, what);
}

// A side that the type does not use is still compared, and is expected to be 0: a free row is
// {LPX_FR, 0, 0} and an upper bound of 4 is {LPX_UP, 0, 4}.
struct Bounds {
    int type;
    double lb, ub;
};

// The comparison is exact, with no tolerance, so a bound that is off in its last bit fails.
void expect_bounds(int type, double lb, double ub, const Bounds &want, const std::string &what) {
    EXPECT_EQ(type, want.type) << what;
    EXPECT_EQ(lb, want.lb) << what;
    EXPECT_EQ(ub, want.ub) << what;
}

// Reads `text` with the free reader; `msgs` receives every message.
LPX *read_text(const std::string &name, const std::string &text, std::vector<std::string> &msgs) {
    std::string path = write_file(name, text);
    // The capture has to exist before the reader runs, or its messages would be missed. msgs is
    // overwritten on each call, and a problem that is returned belongs to the caller.
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_freemps(path.c_str());
    msgs = cap.lines();
    return lp;
}

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
    // The search goes on behind the inserted text. When "\n" becomes "\r\n", the new "\n" is
    // therefore not found again; starting at `at` would loop for ever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

TEST(FreeMps, FixtureReadsWithEveryEntryMeant) {
    std::vector<std::string> msgs;
    LPX *lp = read_text("fix.mps", read_file(ovxtest::fixture("freemps/free.mps")), msgs);
    ASSERT_NE(lp, nullptr) << (msgs.empty() ? "" : msgs.back());
    EXPECT_EQ(text_or_null(lpx_get_prob_name(lp)), "FREEFIX");
    EXPECT_EQ(text_or_null(lpx_get_obj_name(lp)), "cost");
    EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MAX);
    EXPECT_EQ(lpx_get_class(lp), LPX_MIP);
    EXPECT_EQ(lpx_get_obj_c0(lp), -10.0);
    EXPECT_EQ(lpx_get_num_nz(lp), 20);

    // The table is in file order, because row i is checked against rows[i - 1]. The free row
    // "spare" is expected to stay a row of the problem, just like the objective row "cost".
    struct Row {
        const char *name;
        Bounds b;
    } const rows[] = {
        {"cost", {LPX_FR, 0, 0}}, {LONG_ROW.c_str(), {LPX_UP, 0, 4}}, {"g2", {LPX_DB, 1, 4}},
        {"e3", {LPX_DB, 0.5, 2}}, // E row, negative range: [rhs - |r|, rhs]
        {"e4", {LPX_DB, 3, 5}},   {"spare", {LPX_FR, 0, 0}},
    };
    ASSERT_EQ(lpx_get_num_rows(lp), 6);
    for (int i = 1; i <= 6; i++) {
        const Row &r = rows[i - 1];
        EXPECT_EQ(text_or_null(lpx_get_row_name(lp, i)), r.name);
        int type;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &type, &lb, &ub);
        expect_bounds(type, lb, ub, r.b, r.name);
    }

    // Columns are also listed in file order. obj is the coefficient in the objective, and integer
    // says whether the kind must be LPX_IV.
    struct Col {
        const char *name;
        bool integer;
        double obj;
        Bounds b;
    } const cols[] = {
        {LONG_COL.c_str(), false, 1, {LPX_DB, 0, 4}},
        {"y", true, 2, {LPX_DB, -1, 7}},
        {"q", true, 1, {LPX_LO, 0, 0}}, // marker default: [0, +inf)
        {"z", false, -1, {LPX_FX, 2.5, 2.5}},
        {"w", false, 1, {LPX_FR, 0, 0}},
        {"u", false, 0.5, {LPX_FR, 0, 0}}, // MI leaves no bound at all
        {"v", false, 1, {LPX_LO, 0, 0}},
        {"t", true, 1, {LPX_DB, 0, 9}},
        {"s", true, 1, {LPX_DB, 0, 1}},
    };
    ASSERT_EQ(lpx_get_num_cols(lp), 9);
    for (int j = 1; j <= 9; j++) {
        const Col &c = cols[j - 1];
        EXPECT_EQ(text_or_null(lpx_get_col_name(lp, j)), c.name);
        EXPECT_EQ(lpx_get_col_kind(lp, j) == LPX_IV, c.integer) << c.name;
        EXPECT_EQ(lpx_get_col_coef(lp, j), c.obj) << c.name;
        int type;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &type, &lb, &ub);
        expect_bounds(type, lb, ub, c.b, c.name);
    }

    // The same file with CRLF line ends and no final newline, and with the
    // one-line OBJSENSE form, gives the same problem.
    std::string text = read_file(ovxtest::fixture("freemps/free.mps"));
    std::string crlf = replace_all(text, "\n", "\r\n");
    // Cuts the last "\r\n", which relies on the fixture itself ending in a line feed.
    crlf.erase(crlf.size() - 2);
    LPX *b = read_text("crlf.mps", crlf, msgs);
    ASSERT_NE(b, nullptr) << (msgs.empty() ? "" : msgs.back());
    expect_identical(lp, b, "CRLF");
    lpx_delete_prob(b);
    // The pattern must match the fixture byte for byte, the four blanks included, since
    // replace_all returns the text unchanged when it finds nothing.
    b = read_text("one.mps", replace_all(text, "OBJSENSE\n    MAX\n", "OBJSENSE MAX\n"), msgs);
    ASSERT_NE(b, nullptr) << (msgs.empty() ? "" : msgs.back());
    expect_identical(lp, b, "OBJSENSE MAX");
    lpx_delete_prob(b);
    // Here a tab separates the keyword from a longer spelling of the sense. The fixture says MAX,
    // so a replacement that matched nothing would leave LPX_MAX and fail the check below.
    b = read_text("min.mps", replace_all(text, "OBJSENSE\n    MAX\n", "OBJSENSE\tMINIMIZE\n"),
                  msgs);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lpx_get_obj_dir(b), LPX_MIN);
    lpx_delete_prob(b);
    lpx_delete_prob(lp);
}

TEST(FreeMps, BadFilesGiveTheirMessageAndLine) {
    const std::string head = "NAME T\nROWS\n N obj\n L c1\nCOLUMNS\n x obj 1 c1 2\n";
    const std::string tail = "RHS\n c1 4\nENDATA\n";
    // One character more than the 255 that the message allows.
    const std::string too_long(256, 'a');
    struct Case {
        std::string text;
        int line; // 0: a message of the problem builder, without a line
        std::string msg;
    } const cases[] = {
        {"ROWS\n", 1, "NAME indicator card missing"},
        {head + "FOO\nENDATA\n", 7, "unknown section `FOO'"},
        {"NAME T\nROWS\n N obj\nRHS\n", 4, "section `RHS' out of order"},
        {head + " y obj 1.2.3\n" + tail, 7, "invalid value `1.2.3'"},
        {head + " y obj\n" + tail, 7, "missing value in field 4"},
        {head + " y obj 1 c1 2 c1\n" + tail, 7, "too many fields"},
        {head + " " + too_long + " obj 1\n" + tail, 7, "field 1 longer than 255 characters"},
        {head + " y zz 1\n" + tail, 7, "row `zz' not found"},
        {head + " y obj 1\n x c1 1\n" + tail, 8, "column `x' multiply specified"},
        {head + " m 'MARKER' 'INTXXX'\n" + tail, 7, "unknown marker in field 5"},
        {"NAME T\nROWS\n Q obj\n", 3, "unknown row type `Q' in field 1"},
        {"NAME T\nOBJSENSE UP\nROWS\n", 2, "unknown objective sense `UP'"},
        {"NAME T\nOBJSENSE\nROWS\n", 3, "missing objective sense"},
        {head + "BOUNDS\n XX BND x 1\nENDATA\n", 8, "unknown bound type `XX' in field 1"},
        {head + "BOUNDS\n UP BND zz 1\nENDATA\n", 8, "column `zz' not found"},
        {head + "BOUNDS\n UP x\nENDATA\n", 8, "missing column name in field 3"},
        {head + " y obj \x01\n" + tail, 7, "invalid control character 0x01"},
        {head + tail.substr(0, tail.size() - 7), 9, "unexpected eof"},
        {head + "RANGES\n obj 1\nENDATA\n", 0,
         "lpx_read_freemps: range vector entry refers to row `obj' of N type"},
        {"NAME T\nROWS\n L c1\nCOLUMNS\n x c1 1\nENDATA\n", 0,
         "lpx_read_freemps: objective function row not found"},
    };
    int k = 0;
    for (const Case &c : cases) {
        // A file name per case, bad0.mps, bad1.mps and so on, also tells in a failure message
        // which entry of the table it was.
        std::string name = "bad" + std::to_string(k++) + ".mps";
        std::vector<std::string> msgs;
        LPX *lp = read_text(name, c.text, msgs);
        std::string path = mpstest::scratch_dir() + name;
        // For the second case this gives "<scratch dir>bad1.mps:7: unknown section `FOO'". The
        // messages without a line carry the reader's name in the table itself and get no path.
        std::string want = c.line == 0 ? c.msg : path + ":" + std::to_string(c.line) + ": " + c.msg;
        EXPECT_EQ(lp, nullptr) << want;
        if (lp != nullptr) lpx_delete_prob(lp);
        // Just the last message is compared, so whatever the reader prints before the error does
        // not matter.
        EXPECT_EQ(msgs.empty() ? "" : msgs.back(), want);
    }
}

TEST(FreeMps, WrittenFileReadsBackBitForBit) {
    std::vector<std::string> msgs;
    LPX *lp = read_text("fix.mps", read_file(ovxtest::fixture("freemps/free.mps")), msgs);
    ASSERT_NE(lp, nullptr);
    // Numbers that a short form would round or drop, a column without a name and one
    // that the reader would take for a marker.
    lpx_set_col_bnds(lp, 2, LPX_DB, -1.0, 1.0 / 3.0);
    // The two bounds lie hundreds of decimal orders apart, and the tiny one must come back neither
    // as zero nor with its sign lost.
    lpx_set_col_bnds(lp, 3, LPX_DB, -1e-300, 2.5e17);
    // 0.7000000000000001 needs its 16 digits; cut to 15 it would read back as 0.7, a different
    // double.
    lpx_set_row_bnds(lp, 3, LPX_DB, 0.1, 0.7000000000000001);
    lpx_set_obj_c0(lp, 1e-13);
    lpx_set_col_name(lp, 4, nullptr);
    lpx_set_col_name(lp, 5, "'MARKER'");
    std::string path = mpstest::scratch_dir() + "out.mps";
    ASSERT_EQ(lpx_write_freemps(lp, path.c_str()), 0);
    std::string text = read_file(path);
    // The writer uses the two-line form of OBJSENSE, with the sense on a card of its own.
    EXPECT_NE(text.find("OBJSENSE\n    MAX\n"), std::string::npos);
    EXPECT_NE(text.find(LONG_COL), std::string::npos);
    ovxtest::PrintCapture cap;
    LPX *back = lpx_read_freemps(path.c_str());
    ASSERT_NE(back, nullptr) << cap.text();
    // Both the missing name and the one that looks like a marker are replaced by 'C' and the
    // column number in seven digits.
    EXPECT_EQ(text_or_null(lpx_get_col_name(back, 4)), "C0000004");
    EXPECT_EQ(text_or_null(lpx_get_col_name(back, 5)), "C0000005");
    // The original takes over the substitute names, since the comparison below includes names and
    // would otherwise fail on columns 4 and 5.
    lpx_set_col_name(lp, 4, "C0000004");
    lpx_set_col_name(lp, 5, "C0000005");
    expect_identical(lp, back, "written and read back");
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

// A two-sided row goes out as an E row and a range, which the reader adds to
// the RHS: with bounds far apart in magnitude, only one side of the row gives
// the other bound exactly, and the writer takes that one.
TEST(FreeMps, TwoSidedRowsReadBackExactly) {
    // Take the first pair. The range 2 + 1e45 rounds to 1e45. From the lower bound, -1e45 + 1e45
    // gives 0 and the 2 is lost; from the upper bound, 2 - 1e45 rounds to -1e45, which is exact.
    // The second pair needs the other side. The last two pairs are one and two steps of a double
    // apart, so any rounding would show.
    const std::pair<double, double> rows[] = {
        {-1e45, 2.0},
        {-2.0, 1e45},
        {-1e300, -1e-300},
        {1e-300, 1e300},
        {-0.1, 3e16},
        {-3e16, 0.1},
        {0.1, 0.7000000000000001},
        {-1.0, 1.0 / 3},
        {1.0, 1.0 + DBL_EPSILON},
        {-7.0, -7.0 + 8 * DBL_EPSILON},
    };
    // row 1 is the objective, free
    const int m = 1 + sizeof rows / sizeof rows[0];
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, m);
    lpx_add_cols(lp, 1);
    // The index and value arrays count from 1, so slot 0 is allocated but holds nothing of use.
    std::vector<int> ndx(1 + m);
    std::vector<double> val(1 + m, 1.0);
    for (int i = 1; i <= m; i++) {
        // Row 2 takes rows[0], hence the shift by two; row 1 gets no bounds here.
        if (i > 1) lpx_set_row_bnds(lp, i, LPX_DB, rows[i - 2].first, rows[i - 2].second);
        ndx[i] = i;
    }
    // The single column has the coefficient 1 in each row, the objective included.
    lpx_set_mat_col(lp, 1, m, ndx.data(), val.data());
    std::string path = mpstest::scratch_dir() + "ranges.mps";
    ASSERT_EQ(lpx_write_freemps(lp, path.c_str()), 0);
    ovxtest::PrintCapture cap;
    LPX *back = lpx_read_freemps(path.c_str());
    ASSERT_NE(back, nullptr) << cap.text();
    // With equal row counts, row i read back can be held against rows[i - 2]. An added or dropped
    // row would shift the pairs.
    ASSERT_EQ(lpx_get_num_rows(back), m);
    for (int i = 2; i <= m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(back, i, &type, &lb, &ub);
        EXPECT_EQ(type, LPX_DB) << i;
        EXPECT_EQ(lb, rows[i - 2].first) << i;
        EXPECT_EQ(ub, rows[i - 2].second) << i;
    }
    lpx_delete_prob(back);
    lpx_delete_prob(lp);
}

// Small public problems: the fixed reader's problem, written free and read
// back by the free reader, is the same problem.
TEST(FreeMps, SmallPublicProblemsRoundTrip) {
    const char *const files[] = {"netlib/afiro.mps", "netlib/sc50a.mps",  "netlib/boeing1.mps",
                                 "netlib/kb2.mps",   "netlib/recipe.mps", "miplib/p0033.mps",
                                 "miplib/flugpl.mps"};
    int done = 0;
    for (const char *rel : files) {
        std::string src = ovxtest::data_path(rel);
        // A problem that is not installed is passed over, and the test is skipped at the end if
        // none was found.
        if (src.empty()) continue;
        ovxtest::PrintCapture cap;
        LPX *fixed = lpx_read_mps(src.c_str());
        ASSERT_NE(fixed, nullptr) << rel;
        // The same scratch file is overwritten by each problem, so it must be read back before the
        // next one is written.
        std::string path = mpstest::scratch_dir() + "rt.mps";
        ASSERT_EQ(lpx_write_freemps(fixed, path.c_str()), 0) << rel;
        LPX *back = lpx_read_freemps(path.c_str());
        ASSERT_NE(back, nullptr) << rel << "\n" << cap.text();
        // Names are compared as well, so names from the fixed format have to survive the free one.
        expect_identical(fixed, back, rel);
        lpx_delete_prob(back);
        lpx_delete_prob(fixed);
        done++;
    }
    if (done == 0) GTEST_SKIP() << "no test sets in " << ovxtest::data_dir();
}

} // namespace
