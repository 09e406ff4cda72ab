// ovxmpl1 -- the translator's input and display output, the lexer of model
// and data sections with its context ring, and error and warning reports.

#include "mpl/ovxmpli.h"

#include <errno.h>
#include <stdarg.h>
#include <string.h>

using namespace ovx::mpl;

namespace {

// Size of the stack buffers in which report() and mpl_write_text() format their text. The
// terminator is included, so a message holds at most 4095 characters.
constexpr int MSG_SIZE = 4096;

// Longest message text printed after its location: the location (file name
// cut at FILE_SHOWN characters) and the text then always fit lib_print.
constexpr int MSG_SHOWN = 2900;

// Formats a message into buf; an overlong one is a defect of the caller.
void format_msg(char buf[MSG_SIZE], const char *fmt, va_list arg) {
    // vsnprintf returns the length the whole text would need, not what it stored: 4095 still fits,
    // while 4096 means the last character was cut to make room for the terminator.
    int len = vsnprintf(buf, MSG_SIZE, fmt, arg);
    // After a formatting failure the content of buf is not defined, so it is made an empty string
    // that can still be printed.
    if (len < 0) buf[0] = '\0';
    if (len >= MSG_SIZE) lib_insist("strlen(msg) < sizeof(msg)", OVX_FILE, __LINE__);
}

// Prints "file:line: <prefix><msg>" with the location of the phase.
void print_located(MPL *mpl, const char *prefix, const char *msg) {
    const char *file;
    int line;
    // While text is read, the location is where the lexer stands. That can be a little beyond the
    // offending token, because mpl->c is already one character ahead.
    if (mpl->phase == 1 || mpl->phase == 2) {
        file = mpl->in_file;
        line = mpl->line;
    } else {
        xassert(mpl->phase == 3);
        file = mpl->mod_file;
        line = mpl->stmt == nullptr ? 0 : mpl->stmt->line;
    }
    if (file == nullptr) file = "(unknown)";
    lib_print("%.*s:%d: %s%.*s", FILE_SHOWN, file, line, prefix, MSG_SHOWN, msg);
}

// Formats a message and prints it with the location of the phase.
void report(MPL *mpl, const char *prefix, const char *fmt, va_list arg) {
    char msg[MSG_SIZE];
    format_msg(msg, fmt, arg);
    // mpl_error leaves phase at 4, so a further report on the same translator stops here instead
    // of printing a location that no longer means anything.
    xassert(1 <= mpl->phase && mpl->phase <= 3);
    print_located(mpl, prefix, msg);
}

// The newline is left out on purpose: mpl_get_char counts lines by it and strings must not run
// across it, so it may not become a blank like the others.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Tab, CR, VT and FF fall in this range too, so mpl_get_char has to ask is_space first; what then
// remains is an error. EOF is negative and matches neither part.
bool is_control(int c) {
    return (c >= 0x00 && c < 0x20) || c == 0x7F;
}

// The reserved keywords and their tokens.
struct Reserved {
    const char *word;
    int token;
};
// "and", "or" and "not" share their tokens with "&&", "||" and "!". Only the first character of
// the image tells the spellings apart, which mpl_is_reserved relies on.
constexpr Reserved RESERVED[] = {
    {"and", T_AND},       {"by", T_BY},           {"cross", T_CROSS}, {"diff", T_DIFF},
    {"div", T_DIV},       {"else", T_ELSE},       {"if", T_IF},       {"in", T_IN},
    {"inter", T_INTER},   {"less", T_LESS},       {"mod", T_MOD},     {"not", T_NOT},
    {"or", T_OR},         {"symdiff", T_SYMDIFF}, {"then", T_THEN},   {"union", T_UNION},
    {"within", T_WITHIN},
};

// The exponent part of a numeric literal, the check that no letter follows
// and the conversion of the image (steps shared by "1.5e3" and ".5e3").
void finish_number(MPL *mpl) {
    // On entry the image holds the mantissa, "1.5" for "1.5e3". The sign is optional but at least
    // one digit must follow, so "1e+" is reported as incomplete.
    if (mpl->c == 'e' || mpl->c == 'E') {
        mpl_append_char(mpl);
        if (mpl->c == '+' || mpl->c == '-') mpl_append_char(mpl);
        if (!is_digit(mpl->c)) {
            mpl_enter_context(mpl);
            mpl_error(mpl, "numeric literal %s incomplete", mpl->image);
        }
        while (is_digit(mpl->c)) mpl_append_char(mpl);
    }
    // A letter right after the digits is taken as a symbol written without quotes, not as a number
    // followed by a name: "2abc" gives the message "symbol 2a...".
    if (is_letter(mpl->c) || mpl->c == '_') {
        mpl_enter_context(mpl);
        mpl_error(mpl, "symbol %s%c... should be enclosed in quotes", mpl->image, mpl->c);
    }
    // Any nonzero result is an error here, since the scan let through only digits, a point and an
    // exponent. In scan_symbol the same call may also fail harmlessly, on plain text.
    if (lib_str2dbl(mpl->image, &mpl->value) != 0) {
        mpl_enter_context(mpl);
        mpl_error(mpl, "cannot convert numeric literal %s to floating-point number", mpl->image);
    }
}

// A name in model mode: a reserved word, "s.t." or T_NAME.
void scan_name(MPL *mpl) {
    // Set before the first append, because mpl_append_char words its "too long" message by the
    // current token.
    mpl->token = T_NAME;
    while (is_alnum(mpl->c) || mpl->c == '_') mpl_append_char(mpl);
    // The whole name has to match, in the same case: "index" stays a T_NAME although it begins
    // with "in". Comparing the first characters only saves most calls of strcmp.
    for (const Reserved &r : RESERVED)
        if (r.word[0] == mpl->image[0] && strcmp(mpl->image, r.word) == 0) {
            mpl->token = r.token;
            return;
        }
    // A point directly after the name "s" commits the scan to "s.t.": "s.x" is then an error and
    // does not fall back to a name, a point and a name.
    if (strcmp(mpl->image, "s") == 0 && mpl->c == '.') {
        mpl->token = T_SPTP;
        mpl_append_char(mpl);
        if (mpl->c != 't') goto incomplete;
        mpl_append_char(mpl);
        if (mpl->c != '.') goto incomplete;
        mpl_append_char(mpl);
        return;
    incomplete:
        mpl_enter_context(mpl);
        mpl_error(mpl, "keyword s.t. incomplete");
    }
}

// A numeric literal in model mode, from its first digit.
void scan_number(MPL *mpl) {
    mpl->token = T_NUMBER;
    while (is_digit(mpl->c)) mpl_append_char(mpl);
    if (mpl->c == '.') {
        mpl_append_char(mpl);
        if (mpl->c == '.') {
            // "1..10": the number 1, then T_DOTS
            mpl->imlen--;
            // Cuts the point just appended, so that "1." becomes "1" again before it is converted.
            mpl->image[mpl->imlen] = '\0';
            // The second point is still in mpl->c and the first one is gone from the input. The
            // flag lets scan_delimiter build ".." from the one that is left, on the next call of
            // mpl_get_token.
            mpl->f_dots = 1;
            if (lib_str2dbl(mpl->image, &mpl->value) != 0) {
                mpl_enter_context(mpl);
                mpl_error(mpl, "cannot convert numeric literal %s to floating-point number",
                          mpl->image);
            }
            return;
        }
        while (is_digit(mpl->c)) mpl_append_char(mpl);
    }
    finish_number(mpl);
}

// A string literal, from its opening quote.
void scan_string(MPL *mpl) {
    // The literal ends with the same kind of quote that opened it; the other kind is an ordinary
    // character inside it.
    int quote = mpl->c;
    mpl->token = T_STRING;
    // The quotes are skipped and not appended, so the image holds the bare content.
    mpl_get_char(mpl);
    for (;;) {
        if (mpl->c == '\n' || mpl->c == EOF) {
            mpl_enter_context(mpl);
            mpl_error(mpl, "unexpected end of line; string literal incomplete");
        }
        // A doubled quote stands for one: in 'it''s' the first of the pair is skipped and the
        // second, now in mpl->c, is appended, giving it's. Any other character after the quote
        // ends the literal and stays in mpl->c for the next token.
        if (mpl->c == quote) {
            mpl_get_char(mpl);
            if (mpl->c != quote) break;
        }
        mpl_append_char(mpl);
    }
}

// A symbol in data mode: a number when it converts, else T_SYMBOL.
void scan_symbol(MPL *mpl) {
    mpl->token = T_SYMBOL;
    // Signs and points belong to the symbol in data mode, so "-5" is one token rather than a minus
    // and a number, and a lone "+", "-" or "." reaches the data formats as a symbol they can test
    // with mpl_is_literal.
    while (is_alnum(mpl->c) || mpl->c == '+' || mpl->c == '-' || mpl->c == '.' || mpl->c == '_')
        mpl_append_char(mpl);
    switch (lib_str2dbl(mpl->image, &mpl->value)) {
    case 0:
        mpl->token = T_NUMBER;
        break;
    // mpl_error does not return, so this case cannot run on into the default.
    case 1:
        mpl_enter_context(mpl);
        mpl_error(mpl, "cannot convert numeric literal %s to floating-point number", mpl->image);
    // The text is no number and stays a T_SYMBOL; the value is cleared so that nothing left by the
    // attempted conversion goes with it.
    default:
        mpl->value = 0.0;
        break;
    }
}

// Delimiters of two characters: the first, the second, the token of both.
struct Pair {
    char first, second;
    int token;
};
// Other spellings share a token: "**" gives the T_POWER of "^", "==" the T_EQ of "=", and "<>" the
// T_NE of "!=".
constexpr Pair PAIRS[] = {{'*', '*', T_POWER}, {'<', '=', T_LE}, {'<', '>', T_NE},
                          {'=', '=', T_EQ},    {'>', '=', T_GE}, {'!', '=', T_NE},
                          {'&', '&', T_AND},   {'|', '|', T_OR}, {':', '=', T_ASSIGN}};

// Appends the next character when it is `c2`, making the token `tok2`.
void maybe_second(MPL *mpl, int c2, int tok2) {
    if (mpl->c == c2) {
        mpl->token = tok2;
        mpl_append_char(mpl);
    }
}

// A delimiter; returns false for "/*", a comment now skipped.
bool scan_delimiter(MPL *mpl) {
    // Kept in a local because mpl_append_char moves mpl->c on, while the pair table and the second
    // switch still have to know the first character.
    int c = mpl->c;
    // First the token of the character standing alone; the steps after the append replace it when
    // the following characters make a longer delimiter or a number.
    switch (c) {
    case '+':
        mpl->token = T_PLUS;
        break;
    case '-':
        mpl->token = T_MINUS;
        break;
    case '*':
        mpl->token = T_ASTERISK;
        break;
    case '/':
        mpl->token = T_SLASH;
        break;
    case '^':
        mpl->token = T_POWER;
        break;
    case '<':
        mpl->token = T_LT;
        break;
    case '=':
        mpl->token = T_EQ;
        break;
    case '>':
        mpl->token = T_GT;
        break;
    case '!':
        mpl->token = T_NOT;
        break;
    case '&':
        mpl->token = T_CONCAT;
        break;
    case '|':
        mpl->token = T_BAR;
        break;
    case '.':
        mpl->token = T_POINT;
        break;
    case ',':
        mpl->token = T_COMMA;
        break;
    case ':':
        mpl->token = T_COLON;
        break;
    case ';':
        mpl->token = T_SEMICOLON;
        break;
    case '(':
        mpl->token = T_LEFT;
        break;
    case ')':
        mpl->token = T_RIGHT;
        break;
    case '[':
        mpl->token = T_LBRACKET;
        break;
    case ']':
        mpl->token = T_RBRACKET;
        break;
    case '{':
        mpl->token = T_LBRACE;
        break;
    case '}':
        mpl->token = T_RBRACE;
        break;
    default:
        // the character alone is the offending token of the context line
        mpl->image[0] = (char)c;
        mpl->image[1] = '\0';
        mpl->imlen = 1;
        mpl_enter_context(mpl);
        mpl_error(mpl, "character %c not allowed", c);
    }
    // For "1..10" this is the call after the number 1. Only one point is left in the input, so the
    // image is written by hand and not collected by appending.
    if (c == '.' && mpl->f_dots) {
        // the second point of "1..": the first one ended the number
        mpl->f_dots = 0;
        mpl_get_char(mpl);
        mpl->token = T_DOTS;
        strcpy(mpl->image, "..");
        mpl->imlen = 2;
        return true;
    }
    mpl_append_char(mpl);
    for (const Pair &p : PAIRS)
        if (p.first == c) maybe_second(mpl, p.second, p.token);
    switch (c) {
    case '.':
        // Reached in model mode only, as a point in data mode goes to scan_symbol. Here ".."
        // follows something other than a number, as in "m..n", or the point begins a literal such
        // as ".5".
        if (mpl->c == '.') {
            maybe_second(mpl, '.', T_DOTS);
        } else if (is_digit(mpl->c)) {
            // Changed before the digits are appended, so that an overlong literal is reported as a
            // number.
            mpl->token = T_NUMBER;
            while (is_digit(mpl->c)) mpl_append_char(mpl);
            finish_number(mpl);
        }
        break;
    case '/':
        if (mpl->c == '*') {
            mpl_get_char(mpl);
            for (;;) {
                if (mpl->c == EOF) {
                    mpl_enter_context(mpl);
                    mpl_error(mpl, "unexpected end of file; comment sequence incomplete");
                }
                if (mpl->c == '*') {
                    mpl_get_char(mpl);
                    if (mpl->c == '/') break;
                } else {
                    mpl_get_char(mpl);
                }
            }
            mpl_get_char(mpl);
            // Token and image still describe the "/"; mpl_get_token goes round its loop again and
            // resets them.
            return false;
        }
        break;
    }
    return true;
}

} // namespace

// Copies a string into mpl->pool. With the limit of 255 characters an atom takes at most 256 bytes
// including the terminator, so callers must not pass longer text.
char *ovx::mpl::pool_strdup(MPL *mpl, const char *s) {
    size_t len = strlen(s);
    xassert(len <= 255);
    char *copy = static_cast<char *>(dmp_get_atomv(mpl->pool, (int)len + 1));
    memcpy(copy, s, len + 1);
    return copy;
}

// ---- input and output ----

void mpl_open_input(MPL *mpl, const char *file) {
    mpl->line = 0;
    mpl->c = '\n';
    mpl->token = 0;
    mpl->imlen = 0;
    mpl->image[0] = '\0';
    mpl->value = 0.0;
    mpl->b_token = T_EOF;
    mpl->b_imlen = 0;
    mpl->b_image[0] = '\0';
    mpl->b_value = 0.0;
    mpl->f_dots = 0;
    // Drops a token pushed back earlier, which would otherwise be delivered as the first token of
    // this file.
    mpl->f_scan = 0;
    mpl->f_token = 0;
    mpl->f_imlen = 0;
    mpl->f_image[0] = '\0';
    mpl->f_value = 0.0;
    // A blank ring makes mpl_print_context leave out its "..." as long as the tokens have not
    // wrapped round.
    memset(mpl->context, ' ', CONTEXT_SIZE);
    mpl->c_ptr = 0;
    xassert(mpl->in_fp == nullptr);
    mpl->in_fp = lib_ufopen(file, "r");
    if (mpl->in_fp == nullptr)
        mpl_error(mpl, "unable to open %.*s - %s", FILE_SHOWN, file, strerror(errno));
    // Only the pointer is kept, so the caller's string must stay valid until mpl_close_input.
    mpl->in_file = file;
    // The lexer expects the next unread character in mpl->c, so one is read before the first
    // token. On return that token is current and the parser can start at once.
    mpl_get_char(mpl);
    mpl_get_token(mpl);
}

// Returns the next byte as 0 to 255, or -1 at the end of the file. A read error does not pass for
// an end of file: it leaves through mpl_error.
int mpl_read_char(MPL *mpl) {
    xassert(mpl->in_fp != nullptr);
    // Takes no lock on the stream, which therefore must not be read by another thread at the same
    // time.
    int c = getc_unlocked(mpl->in_fp);
    if (c == EOF) {
        if (ferror(mpl->in_fp))
            mpl_error(mpl, "read error on %.*s - %s", FILE_SHOWN, mpl->in_file, strerror(errno));
        return -1;
    }
    return c;
}

// Clearing in_fp is what allows another mpl_open_input, which insists that no input is open.
void mpl_close_input(MPL *mpl) {
    xassert(mpl->in_fp != nullptr);
    lib_ufclose(mpl->in_fp);
    mpl->in_fp = nullptr;
    mpl->in_file = nullptr;
}

void mpl_open_output(MPL *mpl, const char *file) {
    xassert(mpl->out_fp == nullptr);
    mpl->out_fp = lib_ufopen(file, "w");
    if (mpl->out_fp == nullptr)
        mpl_error(mpl, "unable to create %.*s - %s", FILE_SHOWN, file, strerror(errno));
    // The name is copied, unlike that of the input, and kept because mpl_close_output may need it
    // for its message.
    size_t len = strlen(file);
    mpl->out_file = static_cast<char *>(lib_umalloc((int)len + 1));
    memcpy(mpl->out_file, file, len + 1);
    mpl_write_text(mpl, "Start of display output");
}

// Writes one line to the display file or, when none is open, through lib_print. Failed writes are
// not noticed here; they stay in the stream's error flag until mpl_close_output looks at it.
void mpl_write_text(MPL *mpl, const char *fmt, ...) {
    char msg[MSG_SIZE];
    va_list arg;
    va_start(arg, fmt);
    format_msg(msg, fmt, arg);
    va_end(arg);
    if (mpl->out_fp != nullptr) {
        fputs(msg, mpl->out_fp);
        fputc('\n', mpl->out_fp);
    } else {
        // Passed as an argument of "%s", so that a percent sign in the text is not read as a
        // format.
        lib_print("%s", msg);
    }
}

void mpl_close_output(MPL *mpl) {
    xassert(mpl->out_fp != nullptr);
    mpl_write_text(mpl, "%s", "");
    mpl_write_text(mpl, "End of display output");
    FILE *fp = mpl->out_fp;
    fflush(fp);
    // The error flag of a stream stays set, so this also catches writes that failed long before.
    // As errno may be 0 by now, EIO stands in and err can then mean "failed" by being nonzero.
    int err = ferror(fp) ? (errno != 0 ? errno : EIO) : 0;
    // a write can also fail as late as the close (a full disk, a network
    // file system); the name stays for the message until mpl_terminate
    mpl->out_fp = nullptr;
    // The stream is closed even after a failed write, but the first error is the one reported.
    if (ovx::close_file(fp) != 0 && err == 0) err = errno != 0 ? errno : EIO;
    if (err != 0)
        mpl_error(mpl, "write error on %.*s - %s", FILE_SHOWN, mpl->out_file, strerror(err));
    lib_ufree(mpl->out_file);
    mpl->out_file = nullptr;
}

// ---- lexical analysis ----

void mpl_get_char(MPL *mpl) {
    // The end of file is final: further calls change nothing, so the warning about a missing
    // newline is not repeated.
    if (mpl->c == EOF) return;
    // A newline belongs to the line it ends, so the count rises only on leaving it. For a file
    // "a\n" the count goes to 2 after the newline and back to 1 at the end of file.
    if (mpl->c == '\n') mpl->line++;
    int prev = mpl->c;
    int c = mpl_read_char(mpl);
    if (c == EOF) {
        // a final newline does not start a line of its own
        if (prev == '\n')
            mpl->line--;
        else
            mpl_warning(mpl, "final NL missing before end of file");
    } else if (c != '\n' && is_space(c)) {
        c = ' ';
    } else if (is_control(c) && c != '\n') {
        // Puts what has been collected of the current token into the context, so that the printed
        // line ends where the bad character stands.
        mpl_enter_context(mpl);
        mpl_error(mpl, "control character 0x%02X not allowed", c);
    }
    mpl->c = c;
}

void mpl_append_char(MPL *mpl) {
    xassert(0 <= mpl->imlen && mpl->imlen <= MAX_LENGTH);
    // The test comes before the store, so the image never exceeds MAX_LENGTH characters and its
    // terminator. The message depends on the token, which a scanner must have set before it
    // appends.
    if (mpl->imlen == MAX_LENGTH) {
        mpl_enter_context(mpl);
        switch (mpl->token) {
        case T_NAME:
            mpl_error(mpl, "symbolic name %s... too long", mpl->image);
        case T_SYMBOL:
            mpl_error(mpl, "symbol %s... too long", mpl->image);
        case T_NUMBER:
            mpl_error(mpl, "numeric literal %s... too long", mpl->image);
        case T_STRING:
            mpl_error(mpl, "string literal too long");
        default:
            // A token that reaches the limit without being one of the kinds above is an internal
            // defect; the condition is false by construction.
            xassert(mpl->token != mpl->token);
        }
    }
    // The image is terminated after each character, so an error message can print it at any moment
    // of the scan.
    mpl->image[mpl->imlen++] = (char)mpl->c;
    mpl->image[mpl->imlen] = '\0';
    mpl_get_char(mpl);
}

void mpl_get_token(MPL *mpl) {
    // Keeps the current token as the previous one, which is what mpl_unget_token goes back to.
    mpl->b_token = mpl->token;
    mpl->b_imlen = mpl->imlen;
    memcpy(mpl->b_image, mpl->image, (size_t)mpl->imlen + 1);
    mpl->b_value = mpl->value;
    // A token pushed back is delivered from its copy. It went into the context when it was first
    // scanned, so the return comes before mpl_enter_context.
    if (mpl->f_scan) {
        mpl->f_scan = 0;
        mpl->token = mpl->f_token;
        mpl->imlen = mpl->f_imlen;
        memcpy(mpl->image, mpl->f_image, (size_t)mpl->f_imlen + 1);
        mpl->value = mpl->f_value;
        return;
    }
    // Goes round again after a comment of either kind. In data mode (flag_d) there are no names or
    // reserved words: letters, digits, signs and points all lead to scan_symbol, while strings,
    // comments and the remaining delimiters are read alike in both modes.
    for (;;) {
        mpl->token = 0;
        mpl->imlen = 0;
        mpl->image[0] = '\0';
        mpl->value = 0.0;
        while (mpl->c == ' ' || mpl->c == '\n') mpl_get_char(mpl);
        if (mpl->c == EOF) {
            mpl->token = T_EOF;
        } else if (mpl->c == '#') {
            while (mpl->c != '\n' && mpl->c != EOF) mpl_get_char(mpl);
            continue;
        } else if (!mpl->flag_d && (is_letter(mpl->c) || mpl->c == '_')) {
            scan_name(mpl);
        } else if (!mpl->flag_d && is_digit(mpl->c)) {
            scan_number(mpl);
        } else if (mpl->c == '\'' || mpl->c == '"') {
            scan_string(mpl);
        } else if (mpl->flag_d && (is_alnum(mpl->c) || mpl->c == '+' || mpl->c == '-' ||
                                   mpl->c == '.' || mpl->c == '_')) {
            scan_symbol(mpl);
        } else if (!scan_delimiter(mpl)) {
            continue;
        }
        break;
    }
    mpl_enter_context(mpl);
    mpl->slice_ok = 0;
}

// Steps back by one token: the previous one becomes current and the next mpl_get_token delivers
// the one given up. There is room for a single token, so a second call without a mpl_get_token
// between them fails the assertion. The input position and line number do not move back.
void mpl_unget_token(MPL *mpl) {
    xassert(!mpl->f_scan);
    mpl->f_scan = 1;
    mpl->f_token = mpl->token;
    mpl->f_imlen = mpl->imlen;
    memcpy(mpl->f_image, mpl->image, (size_t)mpl->imlen + 1);
    mpl->f_value = mpl->value;
    mpl->token = mpl->b_token;
    mpl->imlen = mpl->b_imlen;
    memcpy(mpl->image, mpl->b_image, (size_t)mpl->b_imlen + 1);
    mpl->value = mpl->b_value;
}

// Of use in model mode only, as the scan for data mode does not produce T_NAME; the data section
// asks mpl_is_literal instead.
int mpl_is_keyword(MPL *mpl, const char *keyword) {
    return mpl->token == T_NAME && strcmp(mpl->image, keyword) == 0;
}

// Tells whether the current token was written as a reserved word. Three tokens also have a
// spelling in signs, so their image decides: "and" begins with 'a', "&&" does not.
int mpl_is_reserved(MPL *mpl) {
    switch (mpl->token) {
    case T_AND:
        return mpl->image[0] == 'a';
    case T_NOT:
        return mpl->image[0] == 'n';
    case T_OR:
        return mpl->image[0] == 'o';
    case T_BY:
    case T_CROSS:
    case T_DIFF:
    case T_DIV:
    case T_ELSE:
    case T_IF:
    case T_IN:
    case T_INTER:
    case T_LESS:
    case T_MOD:
    case T_SYMDIFF:
    case T_THEN:
    case T_UNION:
    case T_WITHIN:
        return 1;
    default:
        return 0;
    }
}

void mpl_enter_context(MPL *mpl) {
    // The end of file has no text of its own, and a string is shown as '...' so that a long one
    // does not push the other tokens out of the ring.
    const char *s = mpl->token == T_EOF ? "_|_" : mpl->token == T_STRING ? "'...'" : mpl->image;
    xassert(0 <= mpl->c_ptr && mpl->c_ptr < CONTEXT_SIZE);
    // The blank separates tokens and lets mpl_print_context see whether the oldest token is whole.
    mpl->context[mpl->c_ptr++] = ' ';
    if (mpl->c_ptr == CONTEXT_SIZE) mpl->c_ptr = 0;
    for (; *s != '\0'; s++) {
        mpl->context[mpl->c_ptr++] = *s;
        if (mpl->c_ptr == CONTEXT_SIZE) mpl->c_ptr = 0;
    }
}

void mpl_print_context(MPL *mpl) {
    char ring[CONTEXT_SIZE];
    // c_ptr is the next place to be overwritten and so holds the oldest character. A ring of five
    // with "deabc" and c_ptr 2 is copied out as "abcde".
    int k = mpl->c_ptr;
    for (int t = 0; t < CONTEXT_SIZE; t++) {
        ring[t] = mpl->context[k++];
        if (k == CONTEXT_SIZE) k = 0;
    }
    memcpy(mpl->context, ring, CONTEXT_SIZE);
    // The oldest character now lies at index 0, so the ring stays valid for further tokens.
    mpl->c_ptr = 0;
    // A first character other than a blank means that the beginning of a token has been
    // overwritten, which the "..." shows.
    lib_print("Context: %s%.*s", mpl->context[0] == ' ' ? "" : "...", CONTEXT_SIZE, mpl->context);
}

// ---- diagnostics ----

void mpl_error(MPL *mpl, const char *fmt, ...) {
    // Does not return, and callers build on that: the code after a failed check has no fallback of
    // its own. The report comes first because it needs the phase as it was, before it becomes 4.
    va_list arg;
    va_start(arg, fmt);
    report(mpl, "", fmt, arg);
    va_end(arg);
    // Errors of phase 3 are located by statement and not by input text, so the last tokens read
    // would not point to them.
    if (mpl->phase != 3) mpl_print_context(mpl);
    mpl->phase = 4;
    // only a phase routine may be left this way: nothing crosses a C frame
    xassert(mpl->recovery);
    throw Abandon{};
}

// Leaves the phase as it is and returns, so the caller carries on; mpl_get_char, for one, still
// delivers the end of file after its warning.
void mpl_warning(MPL *mpl, const char *fmt, ...) {
    va_list arg;
    va_start(arg, fmt);
    report(mpl, "warning: ", fmt, arg);
    va_end(arg);
}
