// The translator's lexer: token kinds and images in model and data mode,
// lexical errors and warnings with their location and context line.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The string at position k names the token code T_EOF + k, so this table must list the kinds in
// the order of the T_ constants. A new kind inserted among them needs its string at the same
// place, or the names after it shift and nearly every expected text below fails.
const char *token_name(int token) {
    static const char *names[] = {
        "EOF",    "NAME",     "SYMBOL", "NUMBER",  "STRING",   "AND",      "BY",     "CROSS",
        "DIFF",   "DIV",      "ELSE",   "IF",      "IN",       "INTER",    "LESS",   "MOD",
        "NOT",    "OR",       "SPTP",   "SYMDIFF", "THEN",     "UNION",    "WITHIN", "PLUS",
        "MINUS",  "ASTERISK", "SLASH",  "POWER",   "LT",       "LE",       "EQ",     "GE",
        "GT",     "NE",       "CONCAT", "BAR",     "POINT",    "COMMA",    "COLON",  "SEMICOLON",
        "ASSIGN", "DOTS",     "LEFT",   "RIGHT",   "LBRACKET", "RBRACKET", "LBRACE", "RBRACE"};
    return names[token - T_EOF];
}

// Reads every token of `text` (data mode when `data`) and writes them as
// "KIND:image" separated by blanks, numbers also with "=value"; the
// library's messages go to `messages`.
std::string scan(const std::string &text, bool data = false, std::string *messages = nullptr) {
    // The lexer reads from a named file, so the text goes through a temporary one, which is
    // removed again at the end.
    std::string path = mpltest::write_file(text);
    // The capture is in place before the translator starts, so that messages from opening the file
    // and reading the first token are caught too.
    ovxtest::PrintCapture cap;
    MPL *mpl = mpl_initialize();
    mpl->phase = 1; // as while a model is read; no error may happen here
    mpl->flag_d = data;
    // Opening already reads the first token: the loop looks at mpl->token before it calls
    // mpl_get_token for the first time.
    mpl_open_input(mpl, path.c_str());
    std::string out;
    for (;;) {
        if (!out.empty()) out += " ";
        out += token_name(mpl->token);
        // End of file is written as a bare EOF, without colon or image, and ends the loop before
        // another token is asked for.
        if (mpl->token == T_EOF) break;
        out += ":";
        out += mpl->image;
        if (mpl->token == T_NUMBER) {
            char buf[64];
            // Seventeen significant digits tell any two doubles apart, so an inexact conversion
            // shows up; 2E-1 is therefore expected as 0.20000000000000001.
            snprintf(buf, sizeof(buf), "=%.17g", mpl->value);
            out += buf;
        }
        mpl_get_token(mpl);
    }
    // The line count has to be taken before mpl_terminate, which ends the life of the workspace.
    out += " line=" + std::to_string(mpl->line);
    mpl_terminate(mpl);
    if (messages != nullptr) {
        *messages = cap.text();
        // The path of the temporary file is replaced by m.mod, so that expected messages can be
        // written as constants.
        size_t at;
        while ((at = messages->find(path)) != std::string::npos)
            messages->replace(at, path.size(), "m.mod");
    }
    remove(path.c_str());
    return out;
}

TEST(MplLexer, TokenKindsAndImagesInModelMode) {
    // The cases fix where one token ends and the next begins: "1..5" is 1, two dots and 5, while
    // "1. .." is the number "1." and then two dots. "s.t." is one token, but "s .t" is three. A
    // doubled quote inside a string stands for one quote, and the keywords are case-sensitive, so
    // And is a name. The line count is that of the newlines read: 0 for an empty text, 3 for three
    // empty lines.
    struct Case {
        const char *text, *tokens;
    } cases[] = {
        {"x<=y\n", "NAME:x LE:<= NAME:y EOF line=1"},
        {"a<>b a!=b a==b a=b\n", "NAME:a NE:<> NAME:b NAME:a NE:!= NAME:b NAME:a EQ:== NAME:b "
                                 "NAME:a EQ:= NAME:b EOF line=1"},
        {"1..5\n", "NUMBER:1=1 DOTS:.. NUMBER:5=5 EOF line=1"},
        {"1.5 .5e+2 2E-1 007\n",
         "NUMBER:1.5=1.5 NUMBER:.5e+2=50 NUMBER:2E-1=0.20000000000000001 NUMBER:007=7 EOF line=1"},
        {"1. ..\n", "NUMBER:1.=1 DOTS:.. EOF line=1"},
        {"s.t. s .t subject\n", "SPTP:s.t. NAME:s POINT:. NAME:t NAME:subject EOF line=1"},
        {"'it''s' \"say \"\"x\"\" 'y'\" ''\n",
         "STRING:it's STRING:say \"x\" 'y' STRING: EOF line=1"},
        {"+ - * / ^ ** < <= <> = == >= > ! != & && | || . , : ; := .. ( ) [ ] { }\n",
         "PLUS:+ MINUS:- ASTERISK:* SLASH:/ POWER:^ POWER:** LT:< LE:<= NE:<> EQ:= EQ:== GE:>= "
         "GT:> NOT:! NE:!= CONCAT:& AND:&& BAR:| OR:|| POINT:. COMMA:, COLON:: SEMICOLON:; "
         "ASSIGN::= DOTS:.. LEFT:( RIGHT:) LBRACKET:[ RBRACKET:] LBRACE:{ RBRACE:} EOF line=1"},
        {"and by cross diff div else if in inter less mod not or symdiff then union within\n",
         "AND:and BY:by CROSS:cross DIFF:diff DIV:div ELSE:else IF:if IN:in INTER:inter "
         "LESS:less MOD:mod NOT:not OR:or SYMDIFF:symdiff THEN:then UNION:union WITHIN:within "
         "EOF line=1"},
        {"set param sum And _x1 x_2\n",
         "NAME:set NAME:param NAME:sum NAME:And NAME:_x1 NAME:x_2 EOF line=1"},
        {"a # comment ; b\nc /* block\n ** */ d /***/ e\n",
         "NAME:a NAME:c NAME:d NAME:e EOF line=3"},
        {"a\r\nb\r\n", "NAME:a NAME:b EOF line=2"},
        {"a\tb\x0b"
         "c\x0c"
         "d\n",
         "NAME:a NAME:b NAME:c NAME:d EOF line=1"},
        {"", "EOF line=0"},
        {"\n\n\n", "EOF line=3"},
        {std::string(100, 'n').append("\n").c_str(), nullptr},
    };
    for (const Case &c : cases) {
        if (c.tokens == nullptr) continue;
        std::string messages;
        EXPECT_EQ(scan(c.text, false, &messages), c.tokens) << c.text;
        // None of these texts may cause a warning either; each ends in a newline or is empty.
        EXPECT_EQ(messages, "") << c.text;
    }
    // A name of 100 characters is the longest one accepted; the error test below adds one more and
    // expects "too long".
    std::string name(100, 'n');
    EXPECT_EQ(scan(name + "\n"), "NAME:" + name + " EOF line=1");
}

TEST(MplLexer, TokenKindsInDataMode) {
    // In data mode a word is taken whole and is a number only if all of it reads as one: +12.5e-1
    // gives 1.25 with its sign included, whereas 1a, a lone minus and 1..5 are symbols. Keywords
    // lose their meaning, so "in" is a plain symbol, but := and the punctuation still end a word.
    struct Case {
        const char *text, *tokens;
    } cases[] = {
        {"T1 1a - +1 -3 +12.5e-1 007 x.y 1..5 _a\n",
         "SYMBOL:T1 SYMBOL:1a SYMBOL:- NUMBER:+1=1 NUMBER:-3=-3 NUMBER:+12.5e-1=1.25 "
         "NUMBER:007=7 SYMBOL:x.y SYMBOL:1..5 SYMBOL:_a EOF line=1"},
        {"inf nan 0x1p3 in\n", "SYMBOL:inf SYMBOL:nan SYMBOL:0x1p3 SYMBOL:in EOF line=1"},
        {"a:=b, (tr) : 'q'\n",
         "SYMBOL:a ASSIGN::= SYMBOL:b COMMA:, LEFT:( SYMBOL:tr RIGHT:) COLON:: STRING:q EOF "
         "line=1"},
    };
    for (const Case &c : cases) EXPECT_EQ(scan(c.text, true), c.tokens) << c.text;
}

TEST(MplLexer, ModelNumbersAreNotReadAsInfOrHex) {
    // "inf" is a name; a hexadecimal literal stops at its letter
    EXPECT_EQ(scan("inf nan\n"), "NAME:inf NAME:nan EOF line=1");
}

TEST(MplLexer, FinalNewlineWarning) {
    std::string messages;
    // The last line counts although no newline ends it, hence line=2, the same as for a text that
    // has one.
    EXPECT_EQ(scan("a\nb", false, &messages), "NAME:a NAME:b EOF line=2");
    EXPECT_EQ(messages, "m.mod:2: warning: final NL missing before end of file\n");
}

TEST(MplLexer, NumbersIgnoreTheProcessLocale) {
    // a locale with a decimal comma must not change how "1.5" is read
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    // setlocale returns null for a locale that is not installed and leaves the current one
    // unchanged, so skipping the test needs no reset.
    const char *set = nullptr;
    for (const char *n : names)
        if ((set = setlocale(LC_NUMERIC, n)) != nullptr) break;
    if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string tokens = scan("1.5\n");
    std::string data = scan("2.25\n", true);
    // The locale belongs to the whole process, so it is set back before the checks and before any
    // later test runs.
    setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(tokens, "NUMBER:1.5=1.5 EOF line=1");
    EXPECT_EQ(data, "NUMBER:2.25=2.25 EOF line=1");
}

// Lexical errors, reported while a model is read: the message with its
// location, then the context line that ends at the offending token.
TEST(MplLexer, ErrorsWithLocationAndContext) {
    std::string n100(100, 'n');
    struct Case {
        // The context repeats the tokens with one blank between them, so "1;" appears as "1 ;". A
        // string that is cut short by an error shows as '...'. The character $ is shown, but the
        // control character is not.
        std::string text, message, context;
    } cases[] = {
        {"param p := 1e ;\n", "m.mod:1: numeric literal 1e incomplete", " param p := 1e"},
        {"param p := 3x;\n", "m.mod:1: symbol 3x... should be enclosed in quotes", " param p := 3"},
        {"param p := .5y;\n", "m.mod:1: symbol .5y... should be enclosed in quotes",
         " param p := .5"},
        {"param p := 1e400;\n",
         "m.mod:1: cannot convert numeric literal 1e400 to floating-point number",
         " param p := 1e400"},
        {"param\n" + n100 + "n;\n", "m.mod:2: symbolic name " + n100 + "... too long",
         "..." + n100.substr(40)},
        {"param p := " + std::string(101, '1') + ";\n",
         "m.mod:1: numeric literal " + std::string(100, '1') + "... too long",
         "..." + std::string(60, '1')},
        {"param p := '" + std::string(101, 'a') + "';\n", "m.mod:1: string literal too long",
         " param p := '...'"},
        {"s.tx;\n", "m.mod:1: keyword s.t. incomplete", " s.t"},
        {"s. t c: x <= 1;\n", "m.mod:1: keyword s.t. incomplete", " s."},
        {"param p := 'abc\n';\n", "m.mod:1: unexpected end of line; string literal incomplete",
         " param p := '...'"},
        {"param p := 1; /* open\n*\n",
         "m.mod:2: unexpected end of file; comment sequence incomplete", " param p := 1 ; /"},
        {"param p := 1 $ 2;\n", "m.mod:1: character $ not allowed", " param p := 1 $"},
        {"param p := 1;\nparam q\x01;\n", "m.mod:2: control character 0x01 not allowed",
         " param p := 1 ; param q"},
    };
    // The baseline is taken before the first read; each case must bring the usage back to it.
    mpltest::Usage start = mpltest::usage();
    for (const Case &c : cases) {
        std::string context;
        {
            // The inner block ends the life of r before the usage is compared, so that its
            // workspace has been released by then.
            mpltest::Read r;
            mpltest::read_model(r, c.text);
            EXPECT_EQ(r.phase, 4) << c.text;
            EXPECT_EQ(r.message(), c.message) << c.text;
            // The context is the line printed right after the message. If the message is not
            // found, context stays empty and the prefix check below stops the test.
            for (size_t k = 0; k + 1 < r.lines.size(); k++)
                if (r.lines[k] == c.message) context = r.lines[k + 1];
        }
        EXPECT_EQ(mpltest::usage(), start) << c.text;
        ASSERT_EQ(context.rfind("Context: ", 0), 0u) << c.text;
        // the ring keeps 60 characters, blank-padded early in the file
        std::string shown = context.substr(9);
        size_t first = shown.find_first_not_of(' ');
        // Leading dots mean that older text was dropped, and such a line is compared as it is.
        // Otherwise the padding is cut down to one blank, which gives " param p := 1e" for the
        // first case.
        if (shown.rfind("...", 0) != 0 && first != std::string::npos && first > 0)
            shown = shown.substr(first - 1);
        EXPECT_EQ(shown, c.context) << c.text;
    }
}

TEST(MplLexer, UnopenableFileIsReportedWithoutLocation) {
    ovxtest::PrintCapture cap;
    MPL *mpl = mpl_initialize();
    // A failed read returns the error phase 4, and the workspace must still be ended by
    // mpl_terminate.
    EXPECT_EQ(mpl_read_model(mpl, "/nonexistent/dir/m.mod", 0), 4);
    mpl_terminate(mpl);
    auto lines = cap.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Reading model section from /nonexistent/dir/m.mod...");
    EXPECT_EQ(lines[1],
              "(unknown):0: unable to open /nonexistent/dir/m.mod - No such file or directory");
    // No token has been read, so the context is nothing but its 60 blanks.
    EXPECT_EQ(lines[2], "Context: " + std::string(60, ' '));
}

TEST(MplLexer, LongFileNameIsCutInMessages) {
    std::string dir = ::testing::TempDir() + "mpl_long";
    std::string name = "/" + std::string(3000, 'd') + ".mod";
    ovxtest::PrintCapture cap;
    MPL *mpl = mpl_initialize();
    EXPECT_EQ(mpl_read_model(mpl, (dir + name).c_str(), 0), 4);
    mpl_terminate(mpl);
    auto lines = cap.lines();
    ASSERT_GE(lines.size(), 2u);
    // The message keeps the first 1024 characters of a name that has more than 3000.
    std::string cut = (dir + name).substr(0, 1024);
    // The fixed text before the name has 28 characters, which leaves 12 of the 40 compared for the
    // start of the name.
    EXPECT_EQ(lines[1].substr(0, 40), "(unknown):0: unable to open " + cut.substr(0, 12));
    // The " - " directly after the cut name shows that the rest of it was dropped and the reason
    // still follows.
    EXPECT_NE(lines[1].find(cut + " - "), std::string::npos);
}

// Display output goes to the named file between its two frame lines, or
// through the print hook when no file is named.
TEST(MplOutput, DisplayOutput) {
    // An empty file is written only to obtain a path that the output can go to.
    std::string path = mpltest::write_file("", ".out");
    ovxtest::PrintCapture cap;
    MPL *mpl = mpl_initialize();
    mpl->phase = 3; // as while a model is generated
    // No output file is open yet, so this line goes through the print hook; mpl_write_text adds
    // the newline itself.
    mpl_write_text(mpl, "to the terminal %d", 1);
    mpl_open_output(mpl, path.c_str());
    mpl_write_text(mpl, "x = %d", 2);
    // Closing writes the end frame and must come before the file is read back.
    mpl_close_output(mpl);
    mpl_terminate(mpl);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Start of display output\nx = 2\n\nEnd of display output\n");
    // Only the first line may reach the hook; the frame lines and x = 2 belong to the file alone.
    EXPECT_EQ(cap.text(), "to the terminal 1\n");
    remove(path.c_str());
}

} // namespace
