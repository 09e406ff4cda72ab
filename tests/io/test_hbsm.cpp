// load_hbsm and hbsm_to_mat: header cards, array formats and values, the
// right-hand side blocks, every message with its card, hostile sizes, the
// conversion of each matrix type, and the Harwell-Boeing files of the test
// sets.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxhbsm.h"
#include "ovxlib.h"
#include "ovxmat.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using mpstest::write_file;

namespace {

// resize also cuts a string that is too long, so a format wider than its field would lose its end
// without notice.
std::string pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// Header cards: title and key; five card counts; type and sizes; formats;
// and, when rhs is not empty, the right-hand side card.
std::string header(const std::string &type, int nrow, int ncol, int nnz, int valcrd,
                   const std::string &ptrfmt, const std::string &indfmt, const std::string &valfmt,
                   const std::string &rhs = "", const std::string &rhsfmt = "") {
    // The card counts for the total, the pointers and the indices are fixed at 9, 1 and 1 whatever
    // the text holds. The reader goes by the sizes and formats: the first test has 13 cards, two
    // of them index cards, and still reads. The header takes 4 cards, or 5 with a right-hand side
    // card, and the arrays follow.
    char buf[512];
    std::string text = pad("A test matrix", 72) + "KEY 1\n";
    snprintf(buf, sizeof(buf), "%14d%14d%14d%14d%14d\n", 9, 1, 1, valcrd, rhs.empty() ? 0 : 1);
    text += buf;
    snprintf(buf, sizeof(buf), "%-14s%14d%14d%14d%14d\n", type.c_str(), nrow, ncol, nnz, 0);
    text += buf;
    text += pad(ptrfmt, 16) + pad(indfmt, 16) + pad(valfmt, 20) + rhsfmt + "\n";
    if (!rhs.empty()) text += rhs + "\n";
    return text;
}

// The name t.hb is reused by each call and is the one the Messages test looks for. The caller
// frees the result with free_hbsm.
HBM *read_text(const std::string &text, std::string *msgs = nullptr) {
    std::string path = write_file("t.hb", text);
    ovxtest::PrintCapture cap;
    HBM *hbm = load_hbsm(path.c_str());
    if (msgs != nullptr) *msgs = cap.text();
    return hbm;
}

// The elements of A as (i, j) -> sum of values.
std::map<std::pair<int, int>, double> elements(MAT *A, int *count = nullptr) {
    // Two elements in the same place are added together in the map, which would hide a duplicate.
    // count therefore counts list entries, not places.
    std::map<std::pair<int, int>, double> e;
    int k = 0;
    for (int i = 1; i <= A->m; i++)
        for (ELEM *p = A->row[i]; p != nullptr; p = p->row) {
            e[{p->i, p->j}] += p->val;
            k++;
        }
    if (count != nullptr) *count = k;
    return e;
}

} // namespace

TEST(HbsmRead, HeaderArraysAndRightHandSides) {
    // 3 x 3 RUA, values with a D exponent, an exponent without its letter
    // and a plain 0; full right-hand sides with guesses and exact solutions
    std::string text = header("RUA", 3, 3, 4, 2, "(4I3)", "(2I3)", "(1P,3D12.4)",
                              pad("FGX", 14) + pad("1", 14) + pad("0", 14), "(3E12.4)") +
                       "  1  3  4  5\n"
                       "  1  3\n  2  3\n"
                       "  0.15D+01      2.5-1           0\n"
                       "   -1.0E+00\n"
                       "     1.0E0       2.0       3.0\n"
                       "       4.0       5.0       6.0\n"
                       "       7.0       8.0       9.0\n";
    std::string msgs;
    HBM *h = read_text(text, &msgs);
    ASSERT_NE(h, nullptr) << msgs;
    EXPECT_STREQ(h->title, "A test matrix");
    // The blank in "KEY 1" is removed, while the title keeps the blanks between its words.
    EXPECT_STREQ(h->key, "KEY1");
    EXPECT_STREQ(h->mxtype, "RUA");
    // F announces full right-hand sides, G starting guesses and X exact solutions. The three
    // blocks follow the values in that order, each with nrow * nrhs = 3 numbers.
    EXPECT_STREQ(h->rhstyp, "FGX");
    EXPECT_STREQ(h->valfmt, "(1P,3D12.4)");
    EXPECT_EQ(h->nrow, 3);
    EXPECT_EQ(h->nnzero, 4);
    EXPECT_EQ(h->nrhs, 1);
    // There is one pointer more than columns. The pointers 1 3 4 5 give column 1 the entries 1 and
    // 2, column 2 entry 3 and column 3 entry 4; the last pointer is nnzero + 1. The arrays count
    // from 1.
    EXPECT_EQ(h->colptr[4], 5);
    EXPECT_EQ(h->rowind[2], 3);
    EXPECT_EQ(h->values[1], 1.5);
    // "2.5-1" is 2.5 with the exponent -1, not a subtraction.
    EXPECT_EQ(h->values[2], 0.25);
    // A bare 0 passes without a decimal point, although the Messages test expects 12 to be refused
    // for lacking one.
    EXPECT_EQ(h->values[3], 0.0);
    EXPECT_EQ(h->values[4], -1.0);
    EXPECT_EQ(h->nrhsvl, 3);
    EXPECT_EQ(h->rhsval[3], 3.0);
    EXPECT_EQ(h->nguess, 3);
    EXPECT_EQ(h->sguess[1], 4.0);
    EXPECT_EQ(h->nexact, 3);
    EXPECT_EQ(h->xexact[3], 9.0);
    // Pointers belong to sparse right-hand sides, which the next part reads.
    EXPECT_EQ(h->rhsptr, nullptr);
    // The total of 9 is repeated from the header, whereas the 13 is what was read: 5 header cards,
    // 1 of pointers, 2 of indices, 2 of values and 3 of right-hand sides. The "\n" added to each
    // line makes sure that it ends there.
    for (const char *line :
         {"A test matrix", "key = `KEY1'",
          "totcrd = 9; ptrcrd = 1; indcrd = 1; valcrd = 2; rhscrd = 1",
          "mxtype = `RUA'; nrow = 3; ncol = 3; nnzero = 4; neltvl = 0",
          "ptrfmt = (4I3); indfmt = (2I3); valfmt = (1P,3D12.4); rhsfmt = (3E12.4)",
          "rhstyp = `FGX'; nrhs = 1; nrhsix = 0", "load_hbsm: 13 cards were read"})
        EXPECT_NE(msgs.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << msgs;
    MAT *A = hbsm_to_mat(h);
    ASSERT_NE(A, nullptr);
    int count;
    // The entry of column 2 has the value 0, so three elements remain of nnzero = 4: (1,1), (3,1)
    // and (3,3).
    auto e = elements(A, &count);
    EXPECT_EQ(count, 3); // the zero value is skipped
    EXPECT_EQ((e[{1, 1}]), 1.5);
    EXPECT_EQ((e[{3, 3}]), -1.0);
    delete_mat(A);
    free_hbsm(h);

    // sparse right-hand sides: pointers and indices in their own formats
    text = header("RUA", 2, 2, 2, 1, "(3I2)", "(2I2)", "(2F5.1)",
                  pad("M", 14) + pad("1", 14) + pad("1", 14), "(1F5.1)") +
           " 1 2 3\n 1 2\n  1.0  2.0\n 1 2\n 2\n  7.5\n";
    h = read_text(text, &msgs);
    ASSERT_NE(h, nullptr) << msgs;
    // The pointers 1 2 say that the one right-hand side owns entry 1, which is row 2 with the
    // value 7.5. Here nrhsvl is the number of stored entries, 1, and not nrow * nrhs = 2.
    EXPECT_EQ(h->rhsptr[2], 2);
    EXPECT_EQ(h->rhsind[1], 2);
    EXPECT_EQ(h->nrhsvl, 1);
    EXPECT_EQ(h->rhsval[1], 7.5);
    free_hbsm(h);

    // a pattern matrix without values; CR LF line ends
    text = header("PUA", 2, 2, 2, 0, "(3I2)", "(2I2)", "") + " 1 2 3\n 2 1\n";
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    h = read_text(crlf, &msgs);
    ASSERT_NE(h, nullptr) << msgs;
    EXPECT_EQ(h->values, nullptr);
    A = hbsm_to_mat(h);
    ASSERT_NE(A, nullptr);
    e = elements(A);
    // Without values each stored place becomes 1.0. Column 1 names row 2 and column 2 names row 1.
    EXPECT_EQ(e, (std::map<std::pair<int, int>, double>{{{2, 1}, 1.0}, {{1, 2}, 1.0}}));
    delete_mat(A);
    free_hbsm(h);
}

TEST(HbsmRead, Formats) {
    // ints tells whether the format can read integers, ok whether it is recognised at all. A
    // format must fit the 16 columns that header() gives it. Refused are, among others, repeat
    // counts of 0 and 256, a missing width, missing parentheses and text after the closing one.
    struct Case {
        const char *fmt;
        bool ints, ok;
    } const cases[] = {
        {"(16I5)", true, true},      {"(1P,5E16.8)", false, true},    {"(5E16.8)", false, true},
        {"(1P5E16.8)", false, true}, {"(e26.18)", false, true},       {"(I5)", true, true},
        {"(16I5,2X)", true, false},  {"16I5", true, false},           {"(16Q5)", true, false},
        {"(16I5)X", true, false},    {"(0I5)", true, false},          {"(256I5)", true, false},
        {"(16I)", true, false},      {"(300P,5E16.8)", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmt);
        // the format is tried on the pointer array, which needs an I format
        std::string text = header("PUA", 1, 1, 1, 0, c.fmt, "(1I1)", "") + "12\n1\n";
        std::string msgs;
        // Success is not required for a recognised format. The card "12" means the pointers 1 and
        // 2 in fields of width 1, but (16I5) takes it as the single number 12, so the read may
        // fail later for the sake of the data.
        HBM *h = read_text(text, &msgs);
        bool unknown = msgs.find(std::string("load_hbsm: format `") + c.fmt +
                                 "' not recognised\n") != std::string::npos;
        EXPECT_EQ(unknown, !c.ok) << msgs;
        // A real format such as (5E16.8) is understood but refused for an integer array, with a
        // different message.
        if (c.ok && !c.ints) {
            EXPECT_NE(msgs.find("can't read array `colptr' - invalid format"), std::string::npos)
                << msgs;
        }
        if (!c.ok) {
            EXPECT_EQ(h, nullptr);
        }
        if (h != nullptr) free_hbsm(h);
    }
}

TEST(HbsmRead, Messages) {
    // Four header cards, so the pointers that a case appends are card 5, the indices card 6 and
    // the values card 7.
    std::string good_rua = header("RUA", 2, 2, 2, 1, "(3I2)", "(2I2)", "(2F5.1)");
    struct Case {
        // The card number in a message is that of the last card read. The largest 32-bit int as
        // ncol is refused on card 4, before any pointer is read, as ncol + 1 pointers would
        // overflow; as nnzero it is refused on card 5, after the pointers. With a right-hand side
        // card everything moves down by one, so errors in nrhs or rhstyp appear on card 8, after
        // the values.
        std::string text;
        // The values format (9F9.1) is refused because 9 fields of 9 columns need 81, and a card
        // has 80.
        const char *msg; // after "<file>"
    } const cases[] = {
        {"", ":1: unexpected eof"},
        {"title", ":1: missing final LF"},
        {std::string(81, 'x') + "\n", ":1: card image too long"},
        {"ti\x01tle\n", ":1: invalid control character 0x01"},
        {pad("t", 80) + "\n" + "           abc\n",
         ":2: field `totcrd' contains invalid value `abc'"},
        {pad("t", 80) + "\n" + std::string(14, ' ') + "\n",
         ":2: field `totcrd' contains invalid value `'"},
        {header("XUA", 2, 2, 2, 1, "(3I2)", "(2I2)", "(2F5.1)"),
         ":3: matrix type `XUA' not recognised"},
        {header("RUA", 2, -1, 2, 1, "(3I2)", "(2I2)", "(2F5.1)"),
         ":3: field `ncol' contains invalid value `-1'"},
        {header("RUA", 2, 2, 2147483647, 1, "(3I2)", "(2I2)", "(2F5.1)") + " 1 2 3\n",
         ":5: field `nnzero' contains invalid value `2147483647'"},
        {header("RUA", 2, 2147483647, 2, 1, "(3I2)", "(2I2)", "(2F5.1)"),
         ":4: field `ncol' contains invalid value `2147483647'"},
        {header("RUA", 2147483647, 2, 2, 1, "(3I2)", "(2I2)", "(2F5.1)",
                pad("F", 14) + pad("2147483647", 14) + pad("0", 14), "(1F5.1)") +
             " 1 2 3\n 1 2\n  1.0  2.0\n",
         ":8: field `nrhs' contains invalid value `2147483647'"},
        {good_rua + " 1 2 x\n", ":5: can't read array `colptr' - invalid value `x'"},
        {good_rua + " 1 2 3\n 1 2\n  1.0   12\n",
         "(7): can't read array `values' - value `12' has no decimal point"},
        {good_rua + " 1 2 3\n 1 2\n  1.0  1.e\n",
         ":7: can't read array `values' - invalid value `1.e'"},
        {good_rua + " 1 2 3\n", ":6: unexpected eof"},
        {header("RUA", 2, 2, 2, 1, "(3E2.0)", "(2I2)", "(2F5.1)") + " 1 2 3\n",
         ":4: can't read array `colptr' - invalid format `(3E2.0)'"},
        {header("RUA", 2, 2, 2, 1, "(3I2)", "(2I2)", "(9F9.1)") + " 1 2 3\n 1 2\n",
         ":6: can't read array `values' - invalid format `(9F9.1)'"},
        {header("RUA", 2, 2, 2, 1, "(3I2)", "(2I2)", "(2F5.1)",
                pad("Q", 14) + pad("1", 14) + pad("0", 14), "(1F5.1)") +
             " 1 2 3\n 1 2\n  1.0  2.0\n",
         ":8: right-hand side type `Q' not recognised"},
    };
    // Taken before the loop, so that each failed read can be checked to give back its blocks,
    // including arrays that were complete when a later one failed.
    int blocks = lib_env_ptr()->mem_count;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::string msgs;
        EXPECT_EQ(read_text(c.text, &msgs), nullptr);
        EXPECT_NE(msgs.find(std::string("t.hb") + c.msg + "\n"), std::string::npos) << msgs;
        EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
    }
    ovxtest::PrintCapture cap;
    EXPECT_EQ(load_hbsm("/nonexistent/m.rua"), nullptr);
    // The text after the dash comes from the system and can differ, so the search stops there.
    EXPECT_NE(cap.text().find("load_hbsm: unable to open `/nonexistent/m.rua' - "),
              std::string::npos);
    // An empty slot table shows that the failed reads above closed their files too.
    for (FILE *fp : lib_env_ptr()->file_slot) EXPECT_EQ(fp, nullptr);
}

TEST(HbsmToMat, Types) {
    // The reader accepts each of these files; the failures come from the conversion. The second
    // letter of the type decides the structure: S and Z store one triangle, U must be square and R
    // may be rectangular.
    struct Case {
        const char *type;
        int nrow, ncol;
        // Lines of single digits in fields of two columns, so that the index line can also be
        // split at its blanks to count the entries.
        std::string arrays; // colptr, rowind, values
        // S mirrors an entry below the diagonal, so (2,1) = 2 also gives (1,2) = 2; Z mirrors it
        // with the opposite sign, -2. A diagonal entry of S is not doubled.
        std::map<std::pair<int, int>, double> expected;
        // "invalid matrix structure" stands for an S entry above the diagonal, here row 2 in
        // column 3, and for a Z entry on the diagonal. The bad pointers 1 2 4 end at 4 although
        // two entries require 3.
        const char *msg; // when the conversion fails
    } const cases[] = {
        {"RSA",
         2,
         2,
         " 1 3 4\n 1 2 2\n  1.0  2.0  3.0\n",
         {{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 2}, {{2, 2}, 3}},
         nullptr},
        {"RZA", 2, 2, " 1 2 2\n 2\n  2.0\n", {{{2, 1}, 2}, {{1, 2}, -2}}, nullptr},
        {"RRA", 3, 2, " 1 2 3\n 3 1\n  4.0  5.0\n", {{{3, 1}, 4}, {{1, 2}, 5}}, nullptr},
        {"PSA", 2, 2, " 1 3 3\n 1 2\n", {{{1, 1}, 1}, {{2, 1}, 1}, {{1, 2}, 1}}, nullptr},
        {"PRA", 1, 2, " 1 2 3\n 1 1\n", {{{1, 1}, 1}, {{1, 2}, 1}}, nullptr},
        {"RSA", 3, 3, " 1 2 3 4\n 1 2 2\n  1.0  2.0  3.0\n", {}, "invalid matrix structure"},
        {"RZA", 2, 2, " 1 2 2\n 1\n  2.0\n", {}, "invalid matrix structure"},
        {"RUA", 2, 2, " 1 2 3\n 1 3\n  1.0  2.0\n", {}, "invalid row index"},
        {"RUA", 2, 2, " 1 2 4\n 1 2\n  1.0  2.0\n", {}, "invalid column pointer"},
        {"RUA",
         2,
         3,
         " 1 2 3 3\n 1 2\n  1.0  2.0\n",
         {},
         "number of rows not equal to number of columns"},
        {"CUA",
         2,
         2,
         " 1 2 3\n 1 2\n  1.0  0.0  2.0  0.0\n",
         {},
         "can't convert matrix of type `CUA'"},
        {"RUE", 2, 2, " 1 2 3\n 1 2\n", {}, "can't convert matrix of type `RUE'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.msg ? c.msg : ""));
        // Pattern matrices have no values, and the elemental RUE case is written without them as
        // well, so valcrd must be 0 for both.
        bool pattern = c.type[0] == 'P' || c.type[2] == 'E';
        int nnz = 0;
        {
            std::istringstream in(c.arrays);
            std::string line;
            std::getline(in, line);
            // The second getline overwrites the pointer line, which leaves the row indices to be
            // counted.
            std::getline(in, line);
            std::istringstream f(line);
            int x;
            while (f >> x) nnz++;
        }
        // The formats are built to put each array on one card. The first case has 2 columns and 3
        // entries and gets (3I2), (3I2) and (3F5.1). Type C has a real and an imaginary part per
        // entry, so two entries get (4F5.1).
        std::string text =
            header(c.type, c.nrow, c.ncol, nnz, pattern ? 0 : 1,
                   "(" + std::to_string(c.ncol + 1) + "I2)", "(" + std::to_string(nnz) + "I2)",
                   "(" + std::to_string(c.type[0] == 'C' ? 2 * nnz : nnz) + "F5.1)") +
            c.arrays;
        std::string msgs;
        HBM *h = read_text(text, &msgs);
        ASSERT_NE(h, nullptr) << msgs;
        // This capture starts after the read, so it holds the conversion's output alone and can be
        // compared as a whole below.
        ovxtest::PrintCapture cap;
        MAT *A = hbsm_to_mat(h);
        if (c.msg == nullptr) {
            ASSERT_NE(A, nullptr) << cap.text();
            EXPECT_EQ(elements(A), c.expected);
            delete_mat(A);
        } else {
            EXPECT_EQ(A, nullptr);
            EXPECT_EQ(cap.text(), std::string("hbsm_to_mat: ") + c.msg + "\n");
        }
        free_hbsm(h);
    }
}

// Every file of the test set reads with its MANIFEST's header fields; the
// real matrices convert into the matrix their raw arrays describe.
TEST(HbsmData, Files) {
    std::vector<std::string> hdr;
    std::vector<ovxtest::ManifestRow> rows = ovxtest::read_manifest("hb", hdr);
    if (rows.empty()) GTEST_SKIP() << "no Harwell-Boeing data in " << ovxtest::data_dir();
    std::string dir = ovxtest::data_path("hb") + "/";
    // The final check compares with this count, so a block kept by any file, refused ones
    // included, fails the test.
    int blocks = lib_env_ptr()->mem_count;
    for (const ovxtest::ManifestRow &row : rows) {
        std::string file = row.get("file");
        SCOPED_TRACE(file);
        std::string path = dir + file;
        // the later matrices of a file with several are read from a copy
        // that starts at their first card
        size_t paren = file.find(" (matrix ");
        if (paren != std::string::npos) {
            // " (matrix " is 9 characters long, so the number starts at paren + 9, and atoi stops
            // at the closing parenthesis.
            int which = atoi(file.c_str() + paren + 9);
            file = file.substr(0, paren);
            path = dir + file;
            if (which > 1) {
                std::ifstream in(path);
                std::string line, text;
                // Matrix 2 starts at card 2721 and the one after it at card 5441. A number above 2
                // is taken as the third.
                int skip = which == 2 ? 2720 : 5440, k = 0;
                while (std::getline(in, line))
                    if (++k > skip) text += line + "\n";
                // getline drops the line feed and it is put back on each card, the last one
                // included, because the reader refuses a file without its final line feed.
                path = write_file("part.rra", text);
            }
        }
        ovxtest::PrintCapture cap;
        HBM *h = load_hbsm(path.c_str());
        // files the reader refuses: F7.1 values written without a decimal
        // point, a blank nrhsix field, a last card without its line feed
        const char *refused = file == "rua_32_ax.rua" ? "has no decimal point"
                              : file == "utm300.rua"
                                  ? ":5: field `nrhsix' contains invalid value `'"
                              : file == "g4.rua" ? ":21: missing final LF"
                                                 : nullptr;
        if (refused != nullptr) {
            EXPECT_EQ(h, nullptr);
            EXPECT_NE(cap.text().find(refused), std::string::npos) << cap.text();
            // There is no matrix to free or compare here; the block count at the end still covers
            // the refused read.
            continue;
        }
        ASSERT_NE(h, nullptr) << cap.text();
        std::string key = row.get("key"); // the reader removes blanks
        key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
        EXPECT_EQ(h->key, key);
        EXPECT_EQ(h->mxtype, row.get("type"));
        EXPECT_EQ(h->nrow, atoi(row.get("rows").c_str()));
        EXPECT_EQ(h->ncol, atoi(row.get("cols").c_str()));
        EXPECT_EQ(h->nnzero, atoi(row.get("nonzeros").c_str()));
        EXPECT_EQ(h->valcrd, atoi(row.get("valcrd").c_str()));
        EXPECT_EQ(h->rhscrd, atoi(row.get("rhscrd").c_str()));
        // The type of the right-hand sides is compared by its first letter, and just for files
        // that have such cards.
        if (h->rhscrd > 0) {
            EXPECT_EQ(h->rhstyp[0], row.get("rhs_header")[0]);
        }
        // The real types are converted. The expected matrix is built from the raw arrays by a
        // separate route, so the two can disagree.
        if (h->mxtype[0] == 'R') {
            ovxtest::PrintCapture quiet;
            MAT *A = hbsm_to_mat(h);
            ASSERT_NE(A, nullptr) << quiet.text();
            std::map<std::pair<int, int>, double> want;
            for (int j = 1; j <= h->ncol; j++)
                for (int k = h->colptr[j]; k < h->colptr[j + 1]; k++) {
                    int i = h->rowind[k];
                    double v = h->values[k];
                    // The conversion makes no element for a stored zero. Entering one here would
                    // add a place that elements() does not have, and the maps would differ.
                    if (v == 0.0) continue;
                    // Repeated places are summed, as elements() does with the list.
                    want[{i, j}] += v;
                    // An S file stores an off-diagonal entry once, so it is added at (j, i) too; a
                    // diagonal entry must not be counted twice.
                    if (h->mxtype[1] == 'S' && i != j) want[{j, i}] += v;
                }
            EXPECT_EQ(elements(A), want);
            delete_mat(A);
        }
        free_hbsm(h);
    }
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}
