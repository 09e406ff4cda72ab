// ovxlpt -- the CPLEX LP reader: lines, tokens and the grammar of a file read
// into an LptData image, and lpx_read_lpt building a problem object from it.
//
// The reader keeps its state in a record of the call and leaves the parse on
// the first error by an exception that lpt_read_prob catches; nothing of it
// outlives the call.

#include "ovxcore.h"
#include "ovxavl.h"
#include "ovxlpt.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <float.h>
#include <stdarg.h>
#include <string.h>

namespace {

constexpr int LINE_LEN = 255; // longest line, line end not counted

enum Tok {
    T_EOF,
    T_MINIMIZE,
    T_MAXIMIZE,
    T_SUBJECT_TO,
    T_BOUNDS,
    T_GENERAL,
    T_INTEGER,
    T_BINARY,
    T_END,
    T_NAME,
    T_NUMBER,
    T_PLUS,
    T_MINUS,
    T_COLON,
    T_LE,
    T_GE,
    T_EQ,
};

// Thrown after an error message; ends the parse.
struct ReadError {};

// A variable as the reader keeps it: the image's record first, then what
// only reading needs.
struct ColInfo {
    LptCol col;
    int stamp;   // number of the last linear form that named the variable
    bool lb_set; // a bound was given in the file (its value may be any)
    bool ub_set;
};

ColInfo *info_of(LptCol *col) {
    return reinterpret_cast<ColInfo *>(col);
}

struct Reader {
    const char *fname;
    FILE *fp = nullptr;
    int count = 0;            // lines read so far
    char line[LINE_LEN + 1];  // the current line, blanks for other white space
    int len = 0;              // its length
    int pos = 0;              // scan position in it
    bool have_line = false;   // a line has been read
    Tok tok = T_EOF;          // the current token
    char image[LINE_LEN + 1]; // its text (a name cut to 16 characters)
    double value = 0.0;       // the value of a number
    bool colon = false;       // a name followed at once by a colon
    LptData *lpt = nullptr;
    AVLTREE *rows = nullptr; // row name -> LptRow
    AVLTREE *cols = nullptr; // variable name -> ColInfo
    int form = 0;            // number of the linear form being read
};

void vmessage(const Reader &r, const char *prefix, const char *fmt, va_list arg) {
    char msg[2 * LINE_LEN + 100];
    vsnprintf(msg, sizeof(msg), fmt, arg);
    lib_print("%s:%d: %s%s", r.fname, r.count, prefix, msg);
}

[[noreturn]] void error(const Reader &r, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
void error(const Reader &r, const char *fmt, ...) {
    va_list arg;
    va_start(arg, fmt);
    vmessage(r, "", fmt, arg);
    va_end(arg);
    throw ReadError();
}

void warning(const Reader &r, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void warning(const Reader &r, const char *fmt, ...) {
    va_list arg;
    va_start(arg, fmt);
    vmessage(r, "warning: ", fmt, arg);
    va_end(arg);
}

// ---- lines ----

// Reads the next line into r.line; false at the end of the file.
bool read_line(Reader &r) {
    r.len = r.pos = 0;
    r.count++;
    bool started = false;
    for (;;) {
        int c = getc_unlocked(r.fp);
        if (c == EOF) {
            if (ferror(r.fp)) error(r, "read error - %s", strerror(errno));
            if (!started) {
                r.count--;
                return false;
            }
            warning(r, "missing final LF");
            break;
        }
        started = true;
        if (c == '\r') continue;
        if (c == '\n') break;
        if (c == '\t' || c == '\v' || c == '\f')
            c = ' ';
        else if (c < 0x20 || c == 0x7F)
            error(r, "invalid control character 0x%02X", c);
        if (r.len == LINE_LEN) error(r, "line length exceeds %d characters", LINE_LEN);
        r.line[r.len++] = (char)c;
    }
    r.line[r.len] = '\0';
    return true;
}

// ---- tokens ----

bool is_digit(int c) {
    return '0' <= c && c <= '9';
}

bool is_name_start(int c) {
    return ovx::lpt_name_start(c);
}

bool is_name_char(int c) {
    return ovx::lpt_name_char(c);
}

constexpr int lower(int c) {
    return 'A' <= c && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Whether the first n characters of s equal the lower-case word (ASCII,
// case ignored).
bool same_word(const char *s, const char *word, size_t n) {
    for (size_t k = 0; k < n; k++)
        if (lower((unsigned char)s[k]) != word[k]) return false;
    return true;
}

bool same_word(const char *s, const char *word) {
    size_t n = strlen(word);
    return strlen(s) == n && same_word(s, word, n);
}

struct Keyword {
    Tok tok;
    const char *forms[5];
};

constexpr Keyword KEYWORDS[] = {
    {T_MINIMIZE, {"minimize", "minimum", "min"}},
    {T_MAXIMIZE, {"maximize", "maximum", "max"}},
    {T_SUBJECT_TO, {"subject to", "such that", "st", "s.t.", "st."}},
    {T_BOUNDS, {"bounds", "bound"}},
    {T_GENERAL, {"general", "generals", "gen"}},
    {T_INTEGER, {"integer", "integers", "int"}},
    {T_BINARY, {"binary", "binaries", "bin"}},
    {T_END, {"end"}},
};

// A keyword at the start of a fresh line, followed by a blank or the line
// end, becomes the current token.
bool scan_keyword(Reader &r) {
    // every keyword form begins with one of these letters
    if (r.line[0] == '\0' || strchr("mbsgie", lower((unsigned char)r.line[0])) == nullptr)
        return false;
    for (const Keyword &kw : KEYWORDS)
        for (const char *form : kw.forms) {
            if (form == nullptr) break;
            size_t n = strlen(form);
            if ((size_t)r.len < n || !same_word(r.line, form, n)) continue;
            if (r.line[n] != ' ' && r.line[n] != '\0') continue;
            r.tok = kw.tok;
            memcpy(r.image, r.line, n);
            r.image[n] = '\0';
            r.pos = (int)n;
            return true;
        }
    return false;
}

void take_image(Reader &r, int start) {
    int n = r.pos - start;
    memcpy(r.image, r.line + start, n);
    r.image[n] = '\0';
}

void scan_name(Reader &r) {
    int start = r.pos;
    while (is_name_char((unsigned char)r.line[r.pos])) r.pos++;
    take_image(r, start);
    if (r.pos - start > LPT_NAME_MAX) {
        r.image[LPT_NAME_MAX] = '\0';
        warning(r, "name `%s...' too long; truncated to %d characters", r.image, LPT_NAME_MAX);
    }
    r.tok = T_NAME;
    r.colon = r.line[r.pos] == ':';
}

// digits [. digits] [e [sign] digits], or . digits [e [sign] digits]
void scan_number(Reader &r) {
    int start = r.pos;
    const char *s = r.line;
    if (s[r.pos] == '.' && !is_digit((unsigned char)s[r.pos + 1])) {
        r.pos++;
        error(r, "invalid use of decimal point");
    }
    while (is_digit((unsigned char)s[r.pos])) r.pos++;
    if (s[r.pos] == '.') r.pos++;
    while (is_digit((unsigned char)s[r.pos])) r.pos++;
    if (s[r.pos] == 'e' || s[r.pos] == 'E') {
        r.pos++;
        if (s[r.pos] == '+' || s[r.pos] == '-') r.pos++;
        if (!is_digit((unsigned char)s[r.pos])) {
            take_image(r, start);
            error(r, "numeric constant `%s' incomplete", r.image);
        }
        while (is_digit((unsigned char)s[r.pos])) r.pos++;
    }
    take_image(r, start);
    int ret = lib_str2dbl(r.image, &r.value);
    xassert(ret != 2);
    if (ret != 0) error(r, "numeric constant `%s' out of range", r.image);
    r.tok = T_NUMBER;
}

// Scans the next token into r.tok and r.image.
void scan(Reader &r) {
    r.colon = false;
    for (;;) {
        if (!r.have_line || r.pos >= r.len || r.line[r.pos] == '\\') {
            if (!read_line(r)) {
                r.tok = T_EOF;
                r.image[0] = '\0';
                return;
            }
            r.have_line = true;
            if (scan_keyword(r)) return;
        } else if (r.line[r.pos] == ' ') {
            r.pos++;
        } else {
            break;
        }
    }
    int c = (unsigned char)r.line[r.pos];
    if (is_name_start(c)) return scan_name(r);
    if (is_digit(c) || c == '.') return scan_number(r);
    int start = r.pos++;
    int next = (unsigned char)r.line[r.pos];
    switch (c) {
    case '+':
        r.tok = T_PLUS;
        break;
    case '-':
        r.tok = T_MINUS;
        break;
    case ':':
        r.tok = T_COLON;
        break;
    case '<':
        r.tok = T_LE;
        if (next == '=') r.pos++;
        break;
    case '>':
        r.tok = T_GE;
        if (next == '=') r.pos++;
        break;
    case '=':
        r.tok = T_EQ;
        if (next == '<') r.tok = T_LE, r.pos++;
        if (next == '>') r.tok = T_GE, r.pos++;
        break;
    default:
        if (0x20 < c && c < 0x7F) error(r, "character `%c' not recognized", c);
        error(r, "character `0x%02X' not recognized", c);
    }
    take_image(r, start);
}

// ---- the image ----

template <typename T>
T *new_record(Reader &r) {
    return static_cast<T *>(dmp_get_atomv(r.lpt->pool, (int)sizeof(T)));
}

// The variable of that name, created (continuous, bounds unset) when new.
LptCol *find_col(Reader &r, const char *name) {
    AVLNODE *node = avl_find_by_key(r.cols, name);
    if (node != nullptr) return static_cast<LptCol *>(node->link);
    ColInfo *info = new_record<ColInfo>(r);
    LptCol *col = &info->col;
    strcpy(col->name, name);
    col->j = ++r.lpt->n;
    col->kind = 'C';
    col->lb = 0.0;
    col->ub = +DBL_MAX;
    col->next = nullptr;
    info->stamp = 0;
    info->lb_set = info->ub_set = false;
    LptData *lpt = r.lpt;
    if (lpt->last_col == nullptr)
        lpt->first_col = col;
    else
        lpt->last_col->next = col;
    lpt->last_col = col;
    avl_insert_by_key(r.cols, col->name)->link = col;
    return col;
}

void set_lb(Reader &r, LptCol *col, double lb) {
    if (info_of(col)->lb_set) warning(r, "lower bound of variable `%s' redefined", col->name);
    info_of(col)->lb_set = true;
    col->lb = lb;
}

void set_ub(Reader &r, LptCol *col, double ub) {
    if (info_of(col)->ub_set) warning(r, "upper bound of variable `%s' redefined", col->name);
    info_of(col)->ub_set = true;
    col->ub = ub;
}

// ---- the grammar ----

bool starts_item(const Reader &r) {
    return r.tok == T_PLUS || r.tok == T_MINUS || r.tok == T_NUMBER || r.tok == T_NAME;
}

// An optional label (a name with a colon right after it) into `name`.
bool parse_label(Reader &r, char name[LPT_NAME_MAX + 1]) {
    if (r.tok != T_NAME || !r.colon) return false;
    strcpy(name, r.image);
    scan(r);
    xassert(r.tok == T_COLON);
    scan(r);
    return true;
}

// Terms [sign] [number] name; every term after the first begins with a sign.
LptTerm *parse_form(Reader &r) {
    int form = ++r.form;
    LptTerm *head = nullptr, *tail = nullptr;
    for (bool first = true;; first = false) {
        double coef = 1.0;
        if (r.tok == T_PLUS || r.tok == T_MINUS) {
            if (r.tok == T_MINUS) coef = -1.0;
            scan(r);
        } else if (!first) {
            break;
        }
        if (r.tok == T_NUMBER) {
            coef *= r.value;
            scan(r);
        }
        if (r.tok != T_NAME) error(r, "missing variable name");
        LptCol *col = find_col(r, r.image);
        if (info_of(col)->stamp == form)
            error(r, "multiple use of variable `%s' not allowed", col->name);
        info_of(col)->stamp = form;
        LptTerm *t = new_record<LptTerm>(r);
        t->coef = coef;
        t->col = col;
        t->next = nullptr;
        if (tail == nullptr)
            head = t;
        else
            tail->next = t;
        tail = t;
        scan(r);
    }
    return head;
}

void parse_objective(Reader &r) {
    LptData *lpt = r.lpt;
    if (r.tok == T_MINIMIZE)
        lpt->sense = '-';
    else if (r.tok == T_MAXIMIZE)
        lpt->sense = '+';
    else
        error(r, "`minimize' or `maximize' keyword missing");
    scan(r);
    if (!parse_label(r, lpt->name)) strcpy(lpt->name, "obj");
    lpt->obj = parse_form(r);
}

void parse_constraint(Reader &r) {
    LptData *lpt = r.lpt;
    LptRow *row = new_record<LptRow>(r);
    if (!parse_label(r, row->name)) snprintf(row->name, sizeof(row->name), "r.%d", r.count);
    if (avl_find_by_key(r.rows, row->name) != nullptr)
        error(r, "constraint `%s' multiply defined", row->name);
    avl_insert_by_key(r.rows, row->name)->link = row;
    row->i = ++lpt->m;
    row->next = nullptr;
    if (lpt->last_row == nullptr)
        lpt->first_row = row;
    else
        lpt->last_row->next = row;
    lpt->last_row = row;
    row->ptr = parse_form(r);
    switch (r.tok) {
    case T_LE:
        row->sense = '<';
        break;
    case T_GE:
        row->sense = '>';
        break;
    case T_EQ:
        row->sense = '=';
        break;
    default:
        error(r, "missing constraint sense");
    }
    scan(r);
    double sign = 1.0;
    if (r.tok == T_PLUS || r.tok == T_MINUS) {
        if (r.tok == T_MINUS) sign = -1.0;
        scan(r);
    }
    if (r.tok != T_NUMBER) error(r, "missing right-hand side");
    row->rhs = sign * r.value;
    // only blanks or a comment after the right-hand side
    for (int k = r.pos; k < r.len && r.line[k] != '\\'; k++)
        if (r.line[k] != ' ') error(r, "invalid symbol(s) beyond right-hand side");
    scan(r);
}

bool is_inf(const Reader &r) {
    return r.tok == T_NAME && (same_word(r.image, "inf") || same_word(r.image, "infinity"));
}

// What stands where a bound value may: nothing of the kind, a sign with
// something else after it, a number (signed or not), or a signed infinity.
enum BoundValue { BV_NONE, BV_SIGN_ONLY, BV_NUMBER, BV_PLUS_INF, BV_MINUS_INF };

BoundValue parse_bound_value(Reader &r, double &val) {
    if (r.tok == T_NUMBER) {
        val = r.value;
        scan(r);
        return BV_NUMBER;
    }
    if (r.tok != T_PLUS && r.tok != T_MINUS) return BV_NONE;
    bool minus = r.tok == T_MINUS;
    scan(r);
    if (r.tok == T_NUMBER) {
        val = minus ? -r.value : r.value;
        scan(r);
        return BV_NUMBER;
    }
    if (!is_inf(r)) return BV_SIGN_ONLY;
    scan(r);
    val = minus ? -DBL_MAX : +DBL_MAX;
    return minus ? BV_MINUS_INF : BV_PLUS_INF;
}

// A lower bound after a sign: a number or minus infinity.
void expect_lower(Reader &r, BoundValue v) {
    if (v == BV_PLUS_INF) error(r, "invalid use of `+inf' as lower bound");
    if (v != BV_NUMBER && v != BV_MINUS_INF) error(r, "missing lower bound");
}

void parse_bound(Reader &r) {
    double lb = 0.0, val;
    BoundValue prefix = parse_bound_value(r, lb);
    if (prefix != BV_NONE) {
        expect_lower(r, prefix);
        if (r.tok != T_LE) error(r, "missing `<', `<=', or `=<' after lower bound");
        scan(r);
    }
    bool has_prefix = prefix != BV_NONE;
    if (r.tok != T_NAME) error(r, "missing variable name");
    LptCol *col = find_col(r, r.image);
    if (has_prefix) set_lb(r, col, lb);
    scan(r);
    if (r.tok == T_LE) {
        scan(r);
        BoundValue v = parse_bound_value(r, val);
        if (v == BV_MINUS_INF) error(r, "invalid use of `-inf' as upper bound");
        if (v != BV_NUMBER && v != BV_PLUS_INF) error(r, "missing upper bound");
        set_ub(r, col, val);
        return;
    }
    bool free = r.tok == T_NAME && same_word(r.image, "free");
    if (r.tok != T_GE && r.tok != T_EQ && !free) {
        // with a prefix the definition is complete
        if (!has_prefix) error(r, "invalid bound definition");
        return;
    }
    if (has_prefix) error(r, "invalid bound definition");
    Tok tok = r.tok;
    scan(r);
    if (free) {
        set_lb(r, col, -DBL_MAX);
        set_ub(r, col, +DBL_MAX);
    } else if (tok == T_GE) {
        expect_lower(r, parse_bound_value(r, val));
        set_lb(r, col, val);
    } else {
        if (parse_bound_value(r, val) != BV_NUMBER) error(r, "missing fixed value");
        set_lb(r, col, val);
        set_ub(r, col, val);
    }
}

void parse_kinds(Reader &r) {
    while (r.tok == T_GENERAL || r.tok == T_INTEGER || r.tok == T_BINARY) {
        char kind = r.tok == T_BINARY ? 'B' : 'I';
        scan(r);
        for (; r.tok == T_NAME; scan(r)) {
            LptCol *col = find_col(r, r.image);
            col->kind = kind;
            if (kind == 'B') {
                set_lb(r, col, 0.0);
                set_ub(r, col, 1.0);
            }
        }
    }
}

void parse_file(Reader &r) {
    scan(r);
    parse_objective(r);
    if (r.tok != T_SUBJECT_TO) error(r, "constraints section missing");
    scan(r);
    // An empty constraint section gives a problem without rows.
    while (starts_item(r)) parse_constraint(r);
    if (r.tok == T_BOUNDS) {
        scan(r);
        while (starts_item(r)) parse_bound(r);
    }
    parse_kinds(r);
    if (r.tok == T_END) {
        scan(r);
        if (r.tok != T_EOF) error(r, "extra symbol(s) detected beyond `end'");
    } else if (r.tok == T_EOF) {
        warning(r, "keyword `end' missing");
    } else {
        error(r, "symbol `%s' in wrong position", r.image);
    }
    for (LptCol *col = r.lpt->first_col; col != nullptr; col = col->next) {
        if (!info_of(col)->lb_set) col->lb = 0.0;
        if (!info_of(col)->ub_set) col->ub = +DBL_MAX;
    }
}

const char *plural(int k) {
    return k == 1 ? "" : "s";
}

} // namespace

LptData *lpt_read_prob(const char *fname) {
    ovx::CLocale c_locale;
    Reader r;
    r.fname = fname;
    lib_print("lpt_read_prob: reading LP data from `%s'...", fname);
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("lpt_read_prob: unable to open `%s' - %s", fname, strerror(errno));
        return nullptr;
    }
    LptData *lpt = static_cast<LptData *>(lib_umalloc((int)sizeof(LptData)));
    lpt->pool = dmp_create_pool(0);
    strcpy(lpt->name, "obj");
    lpt->sense = '-';
    lpt->obj = nullptr;
    lpt->m = lpt->n = 0;
    lpt->first_row = lpt->last_row = nullptr;
    lpt->first_col = lpt->last_col = nullptr;
    r.lpt = lpt;
    r.rows = avl_create_tree(nullptr, avl_strcmp);
    r.cols = avl_create_tree(nullptr, avl_strcmp);
    bool ok = true;
    try {
        parse_file(r);
    } catch (const ReadError &) {
        ok = false;
    }
    if (ok) {
        lib_print("lpt_read_prob: %d variable%s, %d constraint%s", lpt->n, plural(lpt->n), lpt->m,
                  plural(lpt->m));
        lib_print("lpt_read_prob: %d lines were read", r.count);
    }
    lib_ufclose(r.fp);
    avl_delete_tree(r.rows);
    avl_delete_tree(r.cols);
    if (!ok) {
        lpt_free_prob(lpt);
        return nullptr;
    }
    return lpt;
}

void lpt_free_prob(LptData *lpt) {
    dmp_delete_pool(lpt->pool);
    lib_ufree(lpt);
}

namespace {

// Element source of lpx_load_mat: the non-zero terms of the rows' forms, row
// by row; the cursor survives between the loader's two passes.
struct MatCursor {
    LptData *lpt;
    LptRow *row;   // row being walked, null before the first
    LptTerm *term; // its next term
};

double next_element(void *info, int *i, int *j) {
    MatCursor *c = static_cast<MatCursor *>(info);
    for (;;) {
        while (c->term == nullptr) {
            c->row = c->row == nullptr ? c->lpt->first_row : c->row->next;
            if (c->row == nullptr) {
                *i = *j = 0; // the next call starts again
                return 0.0;
            }
            c->term = c->row->ptr;
        }
        LptTerm *t = c->term;
        c->term = t->next;
        if (t->coef != 0.0) {
            *i = c->row->i;
            *j = t->col->j;
            return t->coef;
        }
    }
}

int bound_type(double lb, double ub) {
    if (lb == -DBL_MAX && ub == +DBL_MAX) return LPX_FR;
    if (ub == +DBL_MAX) return LPX_LO;
    if (lb == -DBL_MAX) return LPX_UP;
    if (lb == ub) return LPX_FX;
    return LPX_DB;
}

LPX *build_problem(LptData *lpt) {
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, "PROBLEM");
    // all rows in one call, all columns in one call
    if (lpt->m > 0) lpx_add_rows(lp, lpt->m);
    if (lpt->n > 0) lpx_add_cols(lp, lpt->n);
    lpx_set_obj_name(lp, lpt->name);
    lpx_set_obj_dir(lp, lpt->sense == '+' ? LPX_MAX : LPX_MIN);
    for (LptTerm *t = lpt->obj; t != nullptr; t = t->next) lpx_set_col_coef(lp, t->col->j, t->coef);
    for (LptRow *row = lpt->first_row; row != nullptr; row = row->next) {
        lpx_set_row_name(lp, row->i, row->name);
        if (row->sense == '<')
            lpx_set_row_bnds(lp, row->i, LPX_UP, 0.0, row->rhs);
        else if (row->sense == '>')
            lpx_set_row_bnds(lp, row->i, LPX_LO, row->rhs, 0.0);
        else
            lpx_set_row_bnds(lp, row->i, LPX_FX, row->rhs, row->rhs);
    }
    for (LptCol *col = lpt->first_col; col != nullptr; col = col->next) {
        lpx_set_col_name(lp, col->j, col->name);
        if (col->kind != 'C') {
            if (lpx_get_class(lp) != LPX_MIP) lpx_set_class(lp, LPX_MIP);
            lpx_set_col_kind(lp, col->j, LPX_IV);
        }
        int type = bound_type(col->lb, col->ub);
        double lb = type == LPX_UP || type == LPX_FR ? 0.0 : col->lb;
        double ub = type == LPX_LO || type == LPX_FR ? 0.0 : col->ub;
        lpx_set_col_bnds(lp, col->j, type, lb, ub);
    }
    if (lpt->m > 0) {
        MatCursor cursor{lpt, nullptr, nullptr};
        lpx_load_mat(lp, &cursor, next_element);
    }
    return lp;
}

} // namespace

LPX *lpx_read_lpt(const char *fname) {
    LptData *lpt = lpt_read_prob(fname);
    if (lpt == nullptr) return nullptr;
    LPX *lp = build_problem(lpt);
    lpt_free_prob(lpt);
    return lp;
}
