// The CPLEX LP reader: a file touring the grammar, every message with its
// line, the limits of lines, names and numbers.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxlpt.h"
#include "ovxlpx.h"

#include <float.h>

#include <algorithm>

#include <string>
#include <vector>

using mpstest::write_file;

namespace {

// One row's or column's bounds as the lpx getters return them. Equality is exact and covers the
// side that the type leaves unused, so expected values must give 0 there, as in {LPX_UP, 0, 4}.
struct Bounds {
    int type;
    double lb, ub;
    bool operator==(const Bounds &o) const { return type == o.type && lb == o.lb && ub == o.ub; }
};

// googletest picks this operator up when an EXPECT_EQ on Bounds fails; without it the message
// would show raw bytes instead of the type and the two numbers.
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

// Counts the slots of the library's file table that hold an open stream; each comparison adds 0 or
// 1. Callers compare the count around a read to see that the reader closed its file.
int open_files() {
    int k = 0;
    for (FILE *fp : lib_env_ptr()->file_slot) k += fp != nullptr;
    return k;
}

// Reads `text` from the file t.lp; `lines` receives the messages.
LPX *read_text(const std::string &text, std::vector<std::string> &lines) {
    // The name t.lp is also built into at(), so the two must change together. Each call overwrites
    // the file of the call before.
    std::string path = write_file("t.lp", text);
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_lpt(path.c_str());
    // The messages have to be copied out before `cap` goes out of scope. The assignment replaces
    // what `lines` held, so one vector can serve several reads.
    lines = cap.lines();
    return lp;
}

// Builds the message as the reader prefixes it: at(4, "missing right-hand side") gives the scratch
// directory followed by "t.lp:4: missing right-hand side". The directory string brings its own
// trailing slash.
std::string at(int line, const std::string &msg) {
    return mpstest::scratch_dir() + "t.lp:" + std::to_string(line) + ": " + msg;
}

// The file is rejected with `msg` on `line` as the last message, and the
// reader gave back every block and closed the file.
void expect_rejected(const std::string &text, int line, const std::string &msg) {
    SCOPED_TRACE(text);
    // Both counts are taken before the read and compared with those after it, so blocks and files
    // that were already held do not matter.
    int blocks = lib_env_ptr()->mem_count, files = open_files();
    std::vector<std::string> lines;
    LPX *lp = read_text(text, lines);
    EXPECT_EQ(lp, nullptr);
    // A failed ASSERT leaves only this helper, not the calling test, so a loop over many texts
    // goes on with the next one. It also keeps back() from being called on an empty vector.
    ASSERT_FALSE(lines.empty());
    // Only the last message is compared, because warnings may precede the error: two overlong
    // names in one objective give two truncation warnings before the rejection.
    EXPECT_EQ(lines.back(), at(line, msg));
    // If the text was accepted against expectation, the problem is deleted here so that its blocks
    // do not make the memory check below fail as well.
    if (lp != nullptr) lpx_delete_prob(lp);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
    EXPECT_EQ(open_files(), files);
}

// Reads a file that must be accepted.
LPX *read_ok(const std::string &text, std::vector<std::string> &lines) {
    LPX *lp = read_text(text, lines);
    // This has to be a non-fatal check, as googletest's ASSERT macros cannot be used in a function
    // that returns a value. Callers therefore test the pointer themselves before they use it.
    EXPECT_NE(lp, nullptr) << (lines.empty() ? "" : lines.back());
    return lp;
}

// Keeps the warnings in the order they were issued and drops the progress lines, so a test can
// compare the complete list of warnings with one vector.
std::vector<std::string> warnings(const std::vector<std::string> &lines) {
    std::vector<std::string> w;
    for (const auto &l : lines)
        if (l.find(": warning: ") != std::string::npos) w.push_back(l);
    return w;
}

} // namespace

// Mixed-case keywords, labels, a generated name, forms wrapped across lines,
// the bounds table, a binary after bounds (both warnings), a variable only
// in a general section, a zero coefficient, CRLF line ends and no `end'.
TEST(LptRead, TourOfTheGrammar) {
    // The expected messages and the generated name r.7 depend on the position of each entry, so a
    // line inserted here shifts the numbers checked further down.
    const char *file_lines[] = {
        "\\* a tour *\\",           // 1
        "MaXiMiZe",                 // 2
        " value: 3 x + 2 y - z",    // 3
        "   + 0 w",                 // 4
        "SUBJECT TO",               // 5
        " c1: x + y <= 4",          // 6
        " 2 x - 3.5e0 y",           // 7: no label, named r.7
        "    >= -2.5 \\ a comment", // 8
        " c3: x + z + w = 1",       // 9
        "Bounds",                   // 10
        " -inf <= y <= 4",          // 11
        " 3 <= z",                  // 12
        " z <= 10",                 // 13
        " w >= -5",                 // 14
        " v free",                  // 15
        "Binary",                   // 16
        " z",                       // 17
        "GENERALS",                 // 18
        " g",                       // 19
    };
    std::string text;
    // The last line gets its line end too, so the only complaint at the end of the file is the
    // missing `end', not a missing final line feed.
    for (const char *l : file_lines) text += std::string(l) + "\r\n";
    std::vector<std::string> lines;
    LPX *lp = read_ok(text, lines);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(warnings(lines),
              (std::vector<std::string>{at(17, "warning: lower bound of variable `z' redefined"),
                                        at(17, "warning: upper bound of variable `z' redefined"),
                                        at(19, "warning: keyword `end' missing")}));
    EXPECT_EQ(lines[lines.size() - 2], "lpt_read_prob: 6 variables, 3 constraints");
    EXPECT_EQ(lines.back(), "lpt_read_prob: 19 lines were read");

    EXPECT_STREQ(lpx_get_prob_name(lp), "PROBLEM");
    EXPECT_STREQ(lpx_get_obj_name(lp), "value");
    EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MAX);
    EXPECT_EQ(lpx_get_class(lp), LPX_MIP);
    ASSERT_EQ(lpx_get_num_rows(lp), 3);
    ASSERT_EQ(lpx_get_num_cols(lp), 6);
    // The seven elements are two from c1, two from r.7 and three from c3. The objective, with its
    // zero coefficient for w, adds nothing to the matrix.
    EXPECT_EQ(lpx_get_num_nz(lp), 7);

    const char *rows[] = {"c1", "r.7", "c3"};
    const Bounds row_b[] = {{LPX_UP, 0, 4}, {LPX_LO, -2.5, 0}, {LPX_FX, 1, 1}};
    // Pairs of column number and value for each row. Column numbers follow the first appearance of
    // a variable, so x, y, z and w are 1 to 4 from the objective alone.
    const std::vector<std::vector<std::pair<int, double>>> elems = {
        {{1, 1}, {2, 1}}, {{1, 2}, {2, -3.5}}, {{1, 1}, {3, 1}, {4, 1}}};
    for (int i = 1; i <= 3; i++) {
        EXPECT_STREQ(lpx_get_row_name(lp, i), rows[i - 1]);
        EXPECT_EQ(row_bnds(lp, i), row_b[i - 1]) << i;
        // Elements are returned from index 1 on, so six columns need seven places and element 0
        // stays unused.
        int ndx[7];
        double val[7];
        int len = lpx_get_mat_row(lp, i, ndx, val);
        std::vector<std::pair<int, double>> got;
        for (int t = 1; t <= len; t++) got.push_back({ndx[t], val[t]});
        // The test does not depend on the order in which a row's elements are returned; both sides
        // are compared sorted by column number.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, elems[i - 1]) << i;
    }
    // w is fourth because a zero coefficient in the objective is enough to create a variable. v
    // first appears in the bounds section and g in the general section, so they come last.
    const char *cols[] = {"x", "y", "z", "w", "v", "g"};
    const double coef[] = {3, 2, -1, 0, 0, 0};
    const Bounds col_b[] = {{LPX_LO, 0, 0},  {LPX_UP, 0, 4}, {LPX_DB, 0, 1},
                            {LPX_LO, -5, 0}, {LPX_FR, 0, 0}, {LPX_LO, 0, 0}};
    const int kind[] = {LPX_CV, LPX_CV, LPX_IV, LPX_CV, LPX_CV, LPX_IV};
    for (int j = 1; j <= 6; j++) {
        EXPECT_STREQ(lpx_get_col_name(lp, j), cols[j - 1]);
        EXPECT_EQ(lpx_get_col_coef(lp, j), coef[j - 1]) << j;
        EXPECT_EQ(col_bnds(lp, j), col_b[j - 1]) << j;
        EXPECT_EQ(lpx_get_col_kind(lp, j), kind[j - 1]) << j;
    }
    lpx_delete_prob(lp);
}

TEST(LptRead, EveryErrorWithItsLine) {
    struct Case {
        const char *text;
        int line;
        const char *msg;
    } const cases[] = {
        {" minimize\n x\nst\n", 1, "`minimize' or `maximize' keyword missing"},
        {"\n\nmax\nobj : x\nst\n", 4, "constraints section missing"},
        {"min\n\n", 2, "missing variable name"},
        {"min\n 2 + x\n", 2, "missing variable name"},
        {"min\n - - x\n", 2, "missing variable name"},
        {"min\n x + 2\n", 2, "missing variable name"},
        {"min\n x\nst\n c: x - x >= 0\n", 4, "multiple use of variable `x' not allowed"},
        {"min\n x + y - x\n", 2, "multiple use of variable `x' not allowed"},
        {"min\n x\nst\n c: x\n y >= 1\n", 5, "missing constraint sense"},
        {"min\n x\nst\n c: x >=\n y\n", 5, "missing right-hand side"},
        {"min\n x\nst\n c: x >= - -1\n", 4, "missing right-hand side"},
        {"min\n x\nst\n c: x >= 1 y\n", 4, "invalid symbol(s) beyond right-hand side"},
        {"min\n x\nst\n c: x >= 1\n c: x <= 2\n", 5, "constraint `c' multiply defined"},
        {"min\n x\nst\n r.5: x >= 1\n x <= 2\n", 5, "constraint `r.5' multiply defined"},
        {"min\n x\nst\n x >= 1\nbounds\n +inf <= x\n", 6, "invalid use of `+inf' as lower bound"},
        {"min\n x\nst\n x >= 1\nbounds\n - y <= x\n", 6, "missing lower bound"},
        {"min\n x\nst\n x >= 1\nbounds\n 3 x\n", 6, "missing `<', `<=', or `=<' after lower bound"},
        {"min\n x\nst\n x >= 1\nbounds\n 3 <= 4\n", 6, "missing variable name"},
        {"min\n x\nst\n x >= 1\nbounds\n x <= -inf\n", 6, "invalid use of `-inf' as upper bound"},
        {"min\n x\nst\n x >= 1\nbounds\n x <= inf\n", 6, "missing upper bound"},
        {"min\n x\nst\n x >= 1\nbounds\n x <= y\n", 6, "missing upper bound"},
        {"min\n x\nst\n x >= 1\nbounds\n x >= +Infinity\n", 6,
         "invalid use of `+inf' as lower bound"},
        {"min\n x\nst\n x >= 1\nbounds\n x >= y\n", 6, "missing lower bound"},
        {"min\n x\nst\n x >= 1\nbounds\n x = -inf\n", 6, "missing fixed value"},
        {"min\n x\nst\n x >= 1\nbounds\n 3 <= x >= 2\n", 6, "invalid bound definition"},
        {"min\n x\nst\n x >= 1\nbounds\n 3 <= x = 2\n", 6, "invalid bound definition"},
        {"min\n x\nst\n x >= 1\nbounds\n 3 <= x free\n", 6, "invalid bound definition"},
        {"min\n x\nst\n x >= 1\nbounds\n x y\n", 6, "invalid bound definition"},
        {"min\n x\nst\n x >= 1\nend\n x\n", 6, "extra symbol(s) detected beyond `end'"},
        {"min\n x\nst\n x >= 1\ngen\n x\nbounds\n x <= 1\n", 7,
         "symbol `bounds' in wrong position"},
        {"min\n x\nst\n x >= 1\n: x\n", 5, "symbol `:' in wrong position"},
        {"min\n x * y\n", 2, "character `*' not recognized"},
        {"min\n x + \x80y\n", 2, "character `0x80' not recognized"},
        {"min\n caf\xe9\n", 2, "character `0xE9' not recognized"},
        {"min\n x\x01\n", 2, "invalid control character 0x01"},
        {"min\n x\x7f\n", 2, "invalid control character 0x7F"},
        {"min\n 1e x\n", 2, "numeric constant `1e' incomplete"},
        {"min\n 2E+ x\n", 2, "numeric constant `2E+' incomplete"},
        {"min\n 1e400 x\n", 2, "numeric constant `1e400' out of range"},
        {"min\n . x\n", 2, "invalid use of decimal point"},
        {"min\n .e5 x\n", 2, "invalid use of decimal point"},
    };
    for (const Case &c : cases) expect_rejected(c.text, c.line, c.msg);
    // the 256th character of a line
    expect_rejected("min\n" + std::string(255, 'x') + "y\n", 2,
                    "line length exceeds 255 characters");
}

TEST(LptRead, FileThatCannotBeOpenedOrRead) {
    std::vector<std::string> lines;
    ovxtest::PrintCapture cap;
    std::string missing = mpstest::scratch_dir() + "no-such.lp";
    EXPECT_EQ(lpx_read_lpt(missing.c_str()), nullptr);
    // The tail of the message is the system's own error text, so these comparisons hold where the
    // C library words the error this way.
    EXPECT_EQ(cap.lines().back(),
              "lpt_read_prob: unable to open `" + missing + "' - No such file or directory");
    // a directory opens for reading but fails on the first read
    std::string dir = mpstest::scratch_dir();
    // Drops the trailing slash of the scratch directory; the message repeats the path exactly as
    // it was passed.
    dir.pop_back();
    int blocks = lib_env_ptr()->mem_count;
    EXPECT_EQ(lpx_read_lpt(dir.c_str()), nullptr);
    EXPECT_EQ(cap.lines().back(), dir + ":1: read error - Is a directory");
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
    EXPECT_EQ(open_files(), 0);
}

TEST(LptRead, LimitsOfLinesNamesAndNumbers) {
    std::vector<std::string> lines;
    // a line of 255 characters is whole; "1." is a number
    std::string name(15, 'n');
    std::string line = " 1. " + name + " + 2 " + name.substr(0, 14) + "q";
    // The text so far has 4 + 15 + 5 + 15 = 39 characters, so 216 blanks fill it up to exactly
    // 255, the longest line accepted. One character more is the error tested in
    // EveryErrorWithItsLine.
    line += std::string(255 - line.size(), ' ');
    LPX *lp = read_ok("min\n" + line + "\nst\nend\n", lines);
    ASSERT_NE(lp, nullptr);
    // The two names have 15 characters and differ only in the last one, so two columns show that
    // nothing was cut.
    EXPECT_EQ(lpx_get_num_cols(lp), 2);
    EXPECT_EQ(lpx_get_num_rows(lp), 0);
    EXPECT_EQ(lpx_get_col_coef(lp, 1), 1.0);
    lpx_delete_prob(lp);

    // names are cut to 16 characters, which can merge two of them
    std::string a = "abcdefghijklmnopq", b = "abcdefghijklmnopr";
    // Both names have 17 characters and differ only in the last, so after the cut the objective
    // and the constraint speak of the same column. That is legal across two forms, but within one
    // form it is the repeated variable rejected below.
    lp = read_ok("min\n " + a + "\nst\n c: 2 " + b + " >= 1\nend\n", lines);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(
        warnings(lines),
        (std::vector<std::string>{
            at(2, "warning: name `abcdefghijklmnop...' too long; truncated to 16 characters"),
            at(4, "warning: name `abcdefghijklmnop...' too long; truncated to 16 characters")}));
    EXPECT_EQ(lpx_get_num_cols(lp), 1);
    EXPECT_STREQ(lpx_get_col_name(lp, 1), "abcdefghijklmnop");
    lpx_delete_prob(lp);
    expect_rejected("min\n " + a + " + " + b + "\n", 2,
                    "multiple use of variable `abcdefghijklmnop' not allowed");

    // no final line feed: a warning, and the line counts
    lp = read_ok("min\n x\nst\n c: x >= 1\nend", lines);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(warnings(lines), (std::vector<std::string>{at(5, "warning: missing final LF")}));
    EXPECT_EQ(lines.back(), "lpt_read_prob: 5 lines were read");
    lpx_delete_prob(lp);
}

// A bound written as +-1.7976931348623157e308 is a bound the file set, not
// the mark of an unset one.
TEST(LptRead, BoundsAtTheLargestNumberAreSet) {
    std::string path =
        write_file("big.lp", "min\n x + y + z\nst\nbounds\n x <= -1.7976931348623157e308\n"
                             " y >= 1.7976931348623157e308\n -1.7976931348623157e308 <= z\nend\n");
    ovxtest::PrintCapture cap;
    // The image is examined before the LPX problem because it stores plain numbers for both
    // bounds, where DBL_MAX and -DBL_MAX also stand for a missing bound.
    LptData *lpt = lpt_read_prob(path.c_str());
    ASSERT_NE(lpt, nullptr) << cap.text();
    LptCol *x = lpt->first_col, *y = x->next, *z = y->next;
    // Only the upper bound of x was given, so the lower one keeps its default of 0 although the
    // upper bound lies far below it.
    EXPECT_EQ(x->lb, 0.0);
    EXPECT_EQ(x->ub, -DBL_MAX);
    EXPECT_EQ(y->lb, DBL_MAX);
    EXPECT_EQ(y->ub, DBL_MAX);
    EXPECT_EQ(z->lb, -DBL_MAX);
    EXPECT_EQ(z->ub, DBL_MAX);
    lpt_free_prob(lpt);
    LPX *lp = lpx_read_lpt(path.c_str());
    ASSERT_NE(lp, nullptr);
    // A lower bound of 0 and an upper bound other than +DBL_MAX make x double-bounded. For z the
    // two values are the marks for no bound on either side, so it becomes free.
    EXPECT_EQ(col_bnds(lp, 1), (Bounds{LPX_DB, 0.0, -DBL_MAX}));
    EXPECT_EQ(col_bnds(lp, 3), (Bounds{LPX_FR, 0.0, 0.0}));
    lpx_delete_prob(lp);
}

// The image keeps the file: terms in order, zero coefficients, kinds.
TEST(LptRead, ImageKeepsTheFileOrder) {
    std::string path = write_file("img.lp", "Maximize\n z - 0 y + x\nSubject To\n lim: y + 0 z "
                                            "<= 3\nBounds\n x = 2\nIntegers\n y\nEnd\n");
    ovxtest::PrintCapture cap;
    LptData *lpt = lpt_read_prob(path.c_str());
    ASSERT_NE(lpt, nullptr) << cap.text();
    // The objective has no label in the text, so it gets the name "obj".
    EXPECT_STREQ(lpt->name, "obj");
    EXPECT_EQ(lpt->sense, '+');
    EXPECT_EQ(lpt->m, 1);
    EXPECT_EQ(lpt->n, 3);
    std::string terms;
    // The cast to int also removes the sign of the zero that `- 0 y' yields; printed as a double
    // it could appear as -0.
    for (LptTerm *t = lpt->obj; t != nullptr; t = t->next)
        terms += std::to_string((int)t->coef) + t->col->name + " ";
    EXPECT_EQ(terms, "1z 0y 1x ");
    LptRow *row = lpt->first_row;
    EXPECT_STREQ(row->name, "lim");
    EXPECT_EQ(row->sense, '<');
    EXPECT_EQ(row->rhs, 3.0);
    EXPECT_EQ(row->ptr->next->coef, 0.0);
    EXPECT_EQ(lpt->last_row, row);
    // In file order the columns are z, y and x, and only y is listed under Integers.
    const char kinds[] = {'C', 'I', 'C'};
    int j = 1;
    for (LptCol *col = lpt->first_col; col != nullptr; col = col->next, j++) {
        EXPECT_EQ(col->j, j);
        EXPECT_EQ(col->kind, kinds[j - 1]);
    }
    // x comes third in the objective and is therefore the last column; `x = 2' sets both of its
    // bounds.
    EXPECT_EQ(lpt->last_col->lb, 2.0);
    EXPECT_EQ(lpt->last_col->ub, 2.0);
    lpt_free_prob(lpt);
}

TEST(LptRead, KeywordFormsAndSenseTokens) {
    const char *objectives[] = {"minimize", "MINIMUM", "min", "maximize", "Maximum", "MAX"};
    const char *subject[] = {"subject to", "Such That", "st", "S.T.", "st."};
    const char *senses[] = {"<", "<=", "=<", ">", ">=", "=>", "="};
    const int types[] = {LPX_UP, LPX_UP, LPX_UP, LPX_LO, LPX_LO, LPX_LO, LPX_FX};
    std::vector<std::string> lines;
    // Each pass combines one spelling from every list; the index into `subject' wraps to 0 at k =
    // 5. For k = 3 the text is maximize, S.T., `c: x > 1', bound, `int x', bin and end, so a
    // maximization with an LPX_LO row is expected. The bounds and binary sections are left empty,
    // which must be accepted.
    for (int k = 0; k < 6; k++) {
        std::string text = std::string(objectives[k]) + "\n x\n" + subject[k % 5] + "\n c: x " +
                           senses[k] + " 1\n" + (k % 2 ? "bound\n" : "bounds\n") +
                           (k % 3 == 0   ? "int"
                            : k % 3 == 1 ? "integer"
                                         : "general") +
                           " x\nbin\nend\n";
        SCOPED_TRACE(text);
        LPX *lp = read_ok(text, lines);
        ASSERT_NE(lp, nullptr);
        EXPECT_EQ(lpx_get_obj_dir(lp), k < 3 ? LPX_MIN : LPX_MAX);
        EXPECT_EQ(row_bnds(lp, 1).type, types[k]);
        EXPECT_EQ(lpx_get_col_kind(lp, 1), LPX_IV);
        lpx_delete_prob(lp);
    }
    LPX *lp = read_ok("min\n x\nst\n c: x = 1\n d: x => 1\n e: x =< 1\nend\n", lines);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(row_bnds(lp, 2).type, LPX_LO);
    EXPECT_EQ(row_bnds(lp, 3).type, LPX_UP);
    lpx_delete_prob(lp);
    // "min" at column 1 followed by more letters is a name, not the keyword
    expect_rejected("minx\n", 1, "`minimize' or `maximize' keyword missing");
}
