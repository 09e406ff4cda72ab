// The MPS parser: the image of a file, and one message per defect with the
// right card number.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxmps.h"

#include <string>
#include <vector>

using mpstest::card;
using mpstest::lines_text;
using mpstest::write_file;

namespace {

// A file that uses every section; the tests below edit single cards of it.
std::vector<std::string> base_lines() {
    // Card positions are relied on by the tests below: edited() replaces by number, and the
    // expected messages and counts follow from this order. A card inserted here shifts the cards
    // after it, so the case tables and the expected listing have to move with it.
    return {
        "NAME          EXAMPLE",                   // 1
        "ROWS",                                    // 2
        card("N", "COST"),                         // 3
        card("L", "LIM1"),                         // 4
        card("G", "LIM2"),                         // 5
        card("E", "EQN"),                          // 6
        "COLUMNS",                                 // 7
        card("", "X1", "COST", "1", "LIM1", "1"),  // 8
        card("", "X1", "LIM2", "1"),               // 9
        card("", "X2", "COST", "2", "EQN", "-1"),  // 10
        "RHS",                                     // 11
        card("", "RHS", "LIM1", "4", "LIM2", "1"), // 12
        "RANGES",                                  // 13
        card("", "RNG", "LIM1", "2"),              // 14
        "BOUNDS",                                  // 15
        card("UP", "BND", "X1", "4"),              // 16
        "QUADOBJ",                                 // 17
        card("", "X1", "X2", "1"),                 // 18
        "ENDATA",                                  // 19
    };
}

// The base file with card `line` (1-based) replaced by `text`, which may
// hold several cards separated by line feeds.
std::string edited(int line, const std::string &text) {
    // The copy is fresh on every call, so edits never add up from one case to the next. An empty
    // `text` leaves a blank card in place and does not remove it. Line feeds inside `text` push
    // the later cards down: three cards put in place of card 11 make the third of them card 13.
    std::vector<std::string> lines = base_lines();
    lines[line - 1] = text;
    return lines_text(lines);
}

// Loads `text` from a file; returns the image and the last message.
MpsData *load_text(const std::string &text, std::string &last, const std::string &name = "t.mps") {
    // The caller owns the returned image and has to pass it to free_mps. `last` is set on success
    // as well as on failure, so a caller can print the reason when a load that should succeed
    // returns null.
    std::string path = write_file(name, text);
    // The capture has to exist before load_mps runs, since the messages are read back from it
    // afterwards.
    ovxtest::PrintCapture cap;
    MpsData *mps = load_mps(path.c_str());
    auto lines = cap.lines();
    // back() on an empty list is undefined, so an empty `last` stands for a load that printed
    // nothing.
    last = lines.empty() ? "" : lines.back();
    return mps;
}

// The message expected for `text`: "<path>:<tail>".
void expect_rejected(const std::string &text, const std::string &tail) {
    std::string last;
    // The library's count of live blocks is taken before the load. A rejected file must bring it
    // back to this value, which shows that the half-built image was released on that particular
    // error path.
    int blocks = lib_env_ptr()->mem_count;
    MpsData *mps = load_text(text, last);
    EXPECT_EQ(mps, nullptr) << tail;
    // The message is compared whole, path included, so `tail` must start with the card number. The
    // path relies on load_text using its default name t.mps.
    EXPECT_EQ(last, mpstest::scratch_dir() + "t.mps:" + tail);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks) << "leak after: " << tail;
    // Every slot of the library's file table must be null, so a parser exit that skips closing the
    // file is caught here. A library file opened elsewhere in the process and still open would
    // fail this check too.
    for (int k = 0; k < LIB_MAX_OPEN; k++)
        EXPECT_EQ(lib_env_ptr()->file_slot[k], nullptr) << "file left open after: " << tail;
    // EXPECT macros carry on after a failure, so this point is also reached with an image that
    // should have been refused. It is released only after the checks have reported it.
    if (mps != nullptr) free_mps(mps);
}

} // namespace

TEST(MpsLoad, ImageKeepsEverySectionInFileOrder) {
    std::string path = write_file("base.mps", lines_text(base_lines()));
    ovxtest::PrintCapture cap;
    MpsData *mps = load_mps(path.c_str());
    ASSERT_NE(mps, nullptr) << cap.text();
    // The whole listing is compared, not just its last line. Its numbers come from base_lines():
    // the 5 non-zeros are three elements of X1 on cards 8 and 9 plus two of X2 on card 10, and the
    // 19 cards include the indicator cards.
    std::vector<std::string> expected = {
        "load_mps: reading LP data from `" + path + "'...",
        "load_mps: name `EXAMPLE'",
        "load_mps: 4 rows",
        "load_mps: 2 columns",
        "load_mps: 5 non-zeros",
        "load_mps: 1 right-hand side vector(s)",
        "load_mps: 1 range vector(s)",
        "load_mps: 1 bound vector(s)",
        "load_mps: 1 quadratic form elements",
        "load_mps: 19 cards were read",
    };
    EXPECT_EQ(cap.lines(), expected);

    EXPECT_STREQ(mps->name, "EXAMPLE");
    // This has to be an ASSERT: with fewer rows the loop below would index past the end of the row
    // array. The same holds for the other counts checked before their arrays are used.
    ASSERT_EQ(mps->n_row, 4);
    const char *row_names[] = {"COST", "LIM1", "LIM2", "EQN"};
    const char *row_types[] = {"N", "L", "G", "E"};
    // The image numbers its rows from 1 while the two local arrays start at 0, hence the i - 1.
    for (int i = 1; i <= 4; i++) {
        EXPECT_STREQ(mps->row[i]->name, row_names[i - 1]);
        EXPECT_STREQ(mps->row[i]->type, row_types[i - 1]);
    }
    ASSERT_EQ(mps->n_col, 2);
    EXPECT_STREQ(mps->col[1]->name, "X1");
    EXPECT_EQ(mps->col[1]->flag, 0);
    std::vector<std::pair<int, double>> x1, x2;
    // An element names its row by number, in the order of the ROWS section. X1 is spread over two
    // cards, so this also checks that the second card extends the same list: COST is 1, LIM1 is 2
    // and LIM2 is 3. X2 skips to row 4, EQN.
    for (MpsElem *e = mps->col[1]->list; e; e = e->next) x1.push_back({e->i, e->val});
    for (MpsElem *e = mps->col[2]->list; e; e = e->next) x2.push_back({e->i, e->val});
    EXPECT_EQ(x1, (std::vector<std::pair<int, double>>{{1, 1.0}, {2, 1.0}, {3, 1.0}}));
    EXPECT_EQ(x2, (std::vector<std::pair<int, double>>{{1, 2.0}, {4, -1.0}}));

    ASSERT_EQ(mps->n_rhs, 1);
    EXPECT_STREQ(mps->rhs[1]->name, "RHS");
    ASSERT_NE(mps->rhs[1]->list, nullptr);
    // Both pairs of card 12 end up in one vector: LIM1 is row 2, and LIM2, the next element, is
    // row 3.
    EXPECT_EQ(mps->rhs[1]->list->i, 2);
    EXPECT_EQ(mps->rhs[1]->list->val, 4.0);
    EXPECT_EQ(mps->rhs[1]->list->next->i, 3);
    ASSERT_EQ(mps->n_rng, 1);
    EXPECT_STREQ(mps->rng[1]->name, "RNG");
    ASSERT_EQ(mps->n_bnd, 1);
    EXPECT_STREQ(mps->bnd[1]->name, "BND");
    MpsBoundElem *b = mps->bnd[1]->list;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->type, "UP");
    // Bounds refer to columns by number, again from 1, so 1 is X1. The quadratic element below
    // uses the same numbering for its two columns.
    EXPECT_EQ(b->j, 1);
    EXPECT_EQ(b->val, 4.0);
    EXPECT_EQ(b->next, nullptr);
    ASSERT_NE(mps->quad, nullptr);
    EXPECT_EQ(mps->quad->j1, 1);
    EXPECT_EQ(mps->quad->j2, 2);
    EXPECT_EQ(mps->quad->val, 1.0);
    EXPECT_EQ(mps->quad->next, nullptr);
    free_mps(mps);
}

TEST(MpsLoad, CardAndFieldRules) {
    // CR LF line ends, text in columns 72-80, in-line '$' comments, blanks
    // inside names, indicator text after a blank, markers and blank vector
    // names on the first RHS and BOUNDS cards.
    std::string x1_card = card("", "X 1", "COST", "1", "$ LIM1", "1");
    // Padding to 71 characters puts the nine letters of the tail exactly in columns 72 to 80. One
    // column further left they would touch column 71, which must be blank on a data card.
    x1_card.resize(71, ' ');
    x1_card += "IGNORED!!";
    // The second column card has a blank field 2 and so continues X1. The last line holds a tab,
    // which would be rejected as a control character if the reader went on past ENDATA.
    std::vector<std::string> lines = {
        "* a comment",
        "NAME",
        "ROWS whatever follows",
        card("N", "COST"),
        card("L", "LIM1", "$ no fields here"),
        "COLUMNS",
        x1_card,
        card("", "", "LIM1", "2"),
        card("", "M1", "'MARKER'", "", "'INTORG'"),
        card("", "Y", "LIM1", "0"),
        card("", "Y", "LIM1", "3"),
        card("", "M2", "'MARKER'", "", "'INTEND'"),
        "RHS",
        card("", "", "LIM1", "4"),
        "BOUNDS",
        card("BV", "", "Y"),
        "ENDATA",
        "text after ENDATA is not read \t",
    };
    std::string text = lines_text(lines);
    std::string crlf;
    // Every LF becomes CR LF, so the whole file goes through the reader with the other kind of
    // line end and must give the same image as with plain LF.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string last;
    MpsData *mps = load_text(crlf, last);
    ASSERT_NE(mps, nullptr) << last;
    // The count includes the comment card and ENDATA itself: 17 of the 18 lines, the text after
    // ENDATA being left out.
    EXPECT_EQ(last, "load_mps: 17 cards were read");
    EXPECT_STREQ(mps->name, "UNKNOWN");
    // The two marker cards are no columns; they only switch the kind of the columns between them.
    // X1 comes before 'INTORG' and has flag 0, Y lies between 'INTORG' and 'INTEND' and has flag
    // 1.
    ASSERT_EQ(mps->n_col, 2);
    EXPECT_STREQ(mps->col[1]->name, "X1");
    EXPECT_EQ(mps->col[1]->flag, 0);
    EXPECT_STREQ(mps->col[2]->name, "Y");
    EXPECT_EQ(mps->col[2]->flag, 1);
    int n = 0;
    for (MpsElem *e = mps->col[1]->list; e; e = e->next) n++;
    EXPECT_EQ(n, 2); // the '$' dropped the second pair of the first card
    // a zero and a non-zero in the same row of one column are both kept
    EXPECT_EQ(mps->col[2]->list->val, 0.0);
    // The second element is accepted because the first one for this row was zero. Two non-zeros,
    // such as 1 and then 3 for LIM1 in X1, are a defect, as EveryDefectGivesItsMessage shows.
    EXPECT_EQ(mps->col[2]->list->next->val, 3.0);
    EXPECT_STREQ(mps->rhs[1]->name, "UNKNOWN");
    EXPECT_STREQ(mps->bnd[1]->name, "UNKNOWN");
    EXPECT_STREQ(mps->bnd[1]->list->type, "BV");
    // A BV card needs no value in field 4; the image then holds 0. LO, UP, FX and UI cards without
    // a value are rejected.
    EXPECT_EQ(mps->bnd[1]->list->val, 0.0);
    free_mps(mps);

    // exactly 80 columns are accepted, on data and comment cards alike
    std::vector<std::string> wide = base_lines();
    // The inserted comment is 1 + 79 = 80 characters long and moves the base cards down by one.
    // Index 8 is therefore base card 8, the first card of X1, and its 'Z' lies in column 80, where
    // text is ignored.
    wide.insert(wide.begin(), "*" + std::string(79, '-'));
    wide[8].resize(80, ' ');
    wide[8][79] = 'Z';
    mps = load_text(lines_text(wide), last);
    ASSERT_NE(mps, nullptr) << last;
    free_mps(mps);

    // a file that goes from COLUMNS straight to ENDATA
    ovxtest::PrintCapture cap;
    std::string path =
        write_file("short.mps", lines_text({"NAME", "ROWS", card("N", "C"), "COLUMNS", "ENDATA"}));
    mps = load_mps(path.c_str());
    ASSERT_NE(mps, nullptr) << cap.text();
    auto got = cap.lines();
    // The slice needs at least four captured lines. The counts of the three vector kinds are
    // printed even when they are 0, but there is no line about a quadratic form, because the file
    // has no QUADOBJ section.
    std::vector<std::string> tail(got.end() - 4, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "load_mps: 0 right-hand side vector(s)", "load_mps: 0 range vector(s)",
                        "load_mps: 0 bound vector(s)", "load_mps: 5 cards were read"}));
    EXPECT_EQ(mps->n_col, 0);
    EXPECT_EQ(mps->quad, nullptr);
    free_mps(mps);
}

TEST(MpsLoad, EveryDefectGivesItsMessage) {
    struct Case {
        // This is the card that gets replaced, not always the card that the message names.
        int line;         // card of the base file to replace
        std::string text; // its replacement
        // The number at the front counts cards after the edit. Where the replacement holds several
        // cards the two differ: three cards put at 12 with the defect in the last give 14.
        std::string tail; // expected message after "<file>:"
    };
    // A blank card is a data card, so its message depends on where it stands. At 8 no column is
    // known yet and the column name is missing; at 9 the column X1 carries over and the row name
    // is what is missing; at 19, after QUADOBJ data, it is the first column name. Vectors and
    // columns must be contiguous: once another name has begun, going back to an earlier one is a
    // defect. A value is checked even where the bound type needs none, as with FR and `abc'.
    const std::vector<Case> cases = {
        // indicators and section order
        {1, "NAMEX", "1: NAME indicator card missing"},
        {1, card("N", "COST"), "1: NAME indicator card missing"},
        {2, "ROWSX", "2: ROWS indicator card missing"},
        {2, "NAME", "2: ROWS indicator card missing"},
        {7, "COLUMN", "7: COLUMNS indicator card missing"},
        {11, "RHS2", "11: invalid indicator card"},
        {11, "RANGES\n" + card("", "RNG", "LIM1", "2") + "\nRHS", "13: invalid indicator card"},
        {19, "END", "19: invalid indicator card"},
        {19, "BOUNDS", "19: invalid indicator card"},
        {19, "", "19: missing first column name in field 2"},
        // ROWS
        {4, card("", "LIM1", "'MARKER'"), "4: invalid use of marker in ROWS section"},
        {4, "", "4: missing row type in field 1"},
        {4, card("X", "LIM1"), "4: unknown row type `X' in field 1"},
        {4, card("LE", "LIM1"), "4: unknown row type `LE' in field 1"},
        {4, card("L", ""), "4: missing row name in field 2"},
        {4, card("L", "LIM1", "", "1"), "4: invalid data in fields 3-6"},
        {4, card("L", "LIM1", "", "", "", "1"), "4: invalid data in fields 3-6"},
        {5, card("G", "LIM1"), "5: row `LIM1' multiply specified"},
        // COLUMNS
        {8, "", "8: missing column name in field 2"},
        {9, "", "9: missing row name in field 3"},
        {9, card("", "M1", "'MARKER'", "1", "'INTORG'"), "9: invalid data in fields 1, 4, or 6"},
        {9, card("X", "M1", "'MARKER'", "", "'INTORG'"), "9: invalid data in fields 1, 4, or 6"},
        {9, card("", "", "'MARKER'", "", "'INTORG'"), "9: missing marker name in field 2"},
        {9, card("", "M1", "'MARKER'", "", "'INTXXX'"), "9: unknown marker in field 5"},
        {9, card("XX", "X1", "LIM2", "1"), "9: invalid data in field 1"},
        {9, card("", "X1", "", "1"), "9: missing row name in field 3"},
        {9, card("", "X1", "LIM2"), "9: missing value in field 4"},
        {9, card("", "X1", "NOPE", "1"), "9: row `NOPE' not found"},
        {9, card("", "X1", "LIM2", "1.2.3"), "9: invalid value `1.2.3'"},
        {9, card("", "X1", "LIM2", "1e999"), "9: invalid value `1e999'"},
        {9, card("", "X1", "LIM2", "1", "", "1"), "9: missing row name in field 5"},
        {9, card("", "X1", "LIM2", "1", "EQN"), "9: missing value in filed 6"},
        {9, card("", "X1", "LIM2", "1", "NOPE", "1"), "9: row `NOPE' not found"},
        {9, card("", "X1", "LIM2", "1", "EQN", "x"), "9: invalid value `x'"},
        {9, card("", "X1", "LIM1", "3"), "9: row `LIM1' multiply specified in column `X1'"},
        {9, card("", "X1", "LIM2", "1", "LIM2", "2"),
         "9: row `LIM2' multiply specified in column `X1'"},
        // RHS and RANGES
        {12, card("", "RHS", "'MARKER'", "", "'INTORG'"),
         "12): invalid use of marker in RHS or RANGES section"},
        {14, card("", "RNG", "'MARKER'", "", "'INTEND'"),
         "14): invalid use of marker in RHS or RANGES section"},
        {12, card("X", "RHS", "LIM1", "4"), "12: invalid data in field 1"},
        {12,
         card("", "RHS", "LIM1", "4") + "\n" + card("", "RHS2", "LIM2", "1") + "\n" +
             card("", "RHS", "EQN", "1"),
         "14: right-hand side vector `RHS' multiply specified"},
        {14,
         card("", "R1", "LIM1", "2") + "\n" + card("", "R2", "LIM2", "1") + "\n" +
             card("", "R1", "EQN", "1"),
         "16: range vector `R1' multiply specified"},
        {12, card("", "RHS", "NOPE", "4"), "12: row `NOPE' not found"},
        {14, card("", "RNG", "LIM1"), "14: missing value in field 4"},
        // BOUNDS
        {16, card("UP", "BND", "'MARKER'"), "16: invalid use of marker in BOUNDS section"},
        {16, card("", "BND", "X1", "4"), "16: missing bound type in field 1"},
        {16, card("XX", "BND", "X1", "4"), "16: unknown bound type `XX' in field 1"},
        {16, card("U", "BND", "X1", "4"), "16: unknown bound type `U' in field 1"},
        {16, card("UP", "BND", "", "4"), "16: missing column name in field 3"},
        {16, card("LO", "BND", "X1"), "16: missing value in field 4"},
        {16, card("UP", "BND", "X1"), "16: missing value in field 4"},
        {16, card("FX", "BND", "X1"), "16: missing value in field 4"},
        {16, card("UI", "BND", "X1"), "16: missing value in field 4"},
        {16, card("UP", "BND", "X1", "4", "A", "1"), "16: invalid data in field 5-6"},
        {16,
         card("UP", "B1", "X1", "4") + "\n" + card("UP", "B2", "X2", "4") + "\n" +
             card("LO", "B1", "X2", "1"),
         "18: bound vector `B1' multiply specified"},
        {16, card("UP", "BND", "X9", "4"), "16: column `X9' not found"},
        {16, card("UP", "BND", "X1", "abc"), "16: invalid value `abc'"},
        {16, card("FR", "BND", "X1", "abc"), "16: invalid value `abc'"},
        // QUADOBJ
        {18, card("", "X1", "'MARKER'"), "18: invalid use of marker on QUADOBJ section"},
        {18, card("X", "X1", "X2", "1"), "18: invalid data in fields 1, 5, or 6"},
        {18, card("", "X1", "X2", "1", "X1"), "18: invalid data in fields 1, 5, or 6"},
        {18, card("", "X1", "X2", "1", "", "1"), "18: invalid data in fields 1, 5, or 6"},
        {18, card("", "", "X2", "1"), "18: missing first column name in field 2"},
        {18, card("", "X1", "", "1"), "18: missing second column name in field 3"},
        {18, card("", "X1", "X2"), "18: missing value in field 4"},
        {18, card("", "X9", "X2", "1"), "18: column `X9' not found"},
        {18, card("", "X1", "X9", "1"), "18: column `X9' not found"},
        {18, card("", "X1", "X2", "one"), "18: invalid value `one'"},
    };
    for (const Case &c : cases) expect_rejected(edited(c.line, c.text), c.tail);
    // Column cards for X1, then X2, then X1 again.
    expect_rejected(edited(10, card("", "X2", "COST", "2") + "\n" + card("", "X1", "EQN", "1")),
                    "11: column `X1' multiply specified");
}

// The columns tried are the ones bordering the fields, plus 71, the last one before the ignored
// text. Column 1 is not among them, as a character there makes the card an indicator card.
TEST(MpsLoad, GapColumnsMustBeBlank) {
    for (int col : {4, 13, 14, 23, 24, 37, 38, 39, 48, 49, 62, 71}) {
        // The card is valid as it stands and fills both name and value pairs, so the 'Z' is the
        // only possible reason for the rejection.
        std::string c = card("", "X1", "LIM2", "1", "EQN", "1");
        c.resize(80, ' ');
        // `col` counts from 1 as in the message texts, the string from 0.
        c[col - 1] = 'Z';
        expect_rejected(edited(9, c), "9: invalid data card");
    }
    // after a '$' in field 3 or field 5 the rest of the card is not looked at
    std::string c = card("", "X1", "LIM2", "1", "$", "1");
    c.resize(80, ' ');
    // Index 48 is column 49, which the loop above showed to be rejected when field 5 holds data.
    c[48] = 'Z';
    std::string last;
    MpsData *mps = load_text(edited(9, c), last);
    ASSERT_NE(mps, nullptr) << last;
    free_mps(mps);
}

TEST(MpsLoad, CardReadingDefects) {
    std::string base = lines_text(base_lines());
    // Dropping the last character removes just the final LF, so ENDATA is complete and the reader
    // still has to refuse the file.
    std::string no_lf = base.substr(0, base.size() - 1);
    // Here `text` is the complete file. A lone CR counts as nothing read, so it gives the same end
    // of file as an empty file. Cutting the base before ENDATA leaves 18 whole cards, and the end
    // is reported for card 19. The NUL is built with a length, since a plain literal would end at
    // it. The limit of 80 columns also holds for blanks and comments.
    struct Case {
        std::string text, tail;
    } cases[] = {
        {"", "1: unexpected eof"},
        {"\r", "1: unexpected eof"},
        {base.substr(0, base.rfind("ENDATA")), "19: unexpected eof"},
        {no_lf, "19: missing final LF"},
        {"NAME\tX\n", "1: invalid control character 0x09"},
        {"* comment\n*\n" + edited(9, card("", "X1", "LIM2", "1") + std::string(1, '\x7f')),
         "11: invalid control character 0x7F"},
        {edited(9, std::string(1, '\0')), "9: invalid control character 0x00"},
        {edited(9, std::string(81, ' ')), "9: card image too long"},
        {edited(9, "*" + std::string(80, '-')), "9: card image too long"},
    };
    for (const Case &c : cases) expect_rejected(c.text, c.tail);
    // line numbers count comment cards
    expect_rejected("* one\n* two\n" + edited(4, ""), "6: missing row type in field 1");
}

TEST(MpsLoad, UnreadableFiles) {
    // One capture serves both loads, so back() must be read right after each of them.
    ovxtest::PrintCapture cap;
    EXPECT_EQ(load_mps("/nonexistent/x.mps"), nullptr);
    EXPECT_EQ(cap.lines().back(),
              "load_mps: unable to open `/nonexistent/x.mps' - No such file or directory");
    // a directory opens but cannot be read
    std::string dir = mpstest::scratch_dir();
    // The open succeeds and the first read fails, so the error comes from the card reader, with
    // path and card number, and not from the failed-open branch. The file is open by then, which
    // is why the slots are checked afterwards.
    EXPECT_EQ(load_mps(dir.c_str()), nullptr);
    EXPECT_EQ(cap.lines().back(), dir + ":1: read error - Is a directory");
    for (int k = 0; k < LIB_MAX_OPEN; k++) EXPECT_EQ(lib_env_ptr()->file_slot[k], nullptr);
}
