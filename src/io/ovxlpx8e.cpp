// ovxlpx8e -- lpx_write_lpt: a problem object written as a CPLEX LP file
// that lpx_read_lpt reads back.

#include "ovxcore.h"
#include "ovxavl.h"
#include "ovxlpt.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <math.h>
#include <string.h>

namespace {

constexpr int LINE_WIDTH = 72;     // a line is broken before it would grow longer
constexpr int NAME_SIZE = 17;      // room for a name as written, terminator included
constexpr int PROB_NAME_MAX = 200; // of the problem name in the first line's comment

struct LptWriter {
    LPX *lp;
    FILE *fp;
    int m, n;
    bool mip;
    ovx::TempArray<char> row_names; // NAME_SIZE characters for each row 1..m
    ovx::TempArray<char> col_names; // and for each column 1..n
    ovx::TempArray<char> used;      // used[j]: column j is in a form as written
    char obj_name[NAME_SIZE];
    char line[LINE_WIDTH + 128]; // the line being built
    int len = 0;
};

// A name the reader reads back as it is: 1 to 16 characters, letters,
// digits, the special characters and the period, not starting with a digit
// or a period.
bool valid_name(const char *name) {
    if (name == nullptr) return false;
    size_t len = strlen(name);
    if (len == 0 || len > LPT_NAME_MAX) return false;
    if (!ovx::lpt_name_start((unsigned char)name[0])) return false;
    for (size_t k = 1; k < len; k++)
        if (!ovx::lpt_name_char((unsigned char)name[k])) return false;
    return true;
}

// Whether the reader could give this name to an unlabelled constraint.
bool reader_row_name(const char *name) {
    if (name[0] != 'r' || name[1] != '.' || name[2] == '\0') return false;
    for (const char *s = name + 2; *s != '\0'; s++)
        if (*s < '0' || *s > '9') return false;
    return true;
}

const char *row_name(const LptWriter &w, int i) {
    return &w.row_names[i * NAME_SIZE];
}

const char *col_name(const LptWriter &w, int j) {
    return &w.col_names[j * NAME_SIZE];
}

// Whether two of the names 1..count in `names` are equal.
bool has_duplicates(const char *names, int count) {
    AVLTREE *tree = avl_create_tree(nullptr, avl_strcmp);
    bool dup = false;
    for (int k = 1; k <= count && !dup; k++) {
        const char *name = &names[k * NAME_SIZE];
        if (avl_find_by_key(tree, name) != nullptr)
            dup = true;
        else
            avl_insert_by_key(tree, name);
    }
    avl_delete_tree(tree);
    return dup;
}

// Names rows (or columns): the own valid names with LPX_K_LPTORIG, else
// the generated ones; generated names for all when two would be equal.
// A problem with a double-bounded row also needs the row names that the
// reader gives to the second copy of such a row kept free.
void name_items(LptWriter &w, bool rows, bool orig, bool has_db) {
    int count = rows ? w.m : w.n;
    const char *fmt = rows ? "r(%d)" : "x(%d)";
    ovx::TempArray<char> &names = rows ? w.row_names : w.col_names;
    names.reset((1 + count) * NAME_SIZE);
    bool clash = false;
    for (int k = 1; k <= count; k++) {
        char *out = &names[k * NAME_SIZE];
        const char *own =
            orig ? (rows ? lpx_get_row_name(w.lp, k) : lpx_get_col_name(w.lp, k)) : nullptr;
        if (valid_name(own)) {
            strcpy(out, own);
            if (rows && has_db && reader_row_name(own)) clash = true;
        } else {
            snprintf(out, NAME_SIZE, fmt, k);
        }
    }
    if (!orig) return;
    if (!clash) clash = has_duplicates(names, count);
    if (!clash) return;
    lib_print("lpx_write_lpt: %s names are not unique; generated names used for all %ss",
              rows ? "row" : "column", rows ? "row" : "column");
    for (int k = 1; k <= count; k++) snprintf(&names[k * NAME_SIZE], NAME_SIZE, fmt, k);
}

void flush_line(LptWriter &w) {
    w.line[w.len] = '\0';
    fputs(w.line, w.fp);
    fputc('\n', w.fp);
    w.len = 0;
}

// Appends a part to the line, first writing out the line when the part
// would make it longer than 72 characters.
void put_part(LptWriter &w, const char *part) {
    int plen = (int)strlen(part);
    if (w.len > 0 && w.len + plen > LINE_WIDTH) flush_line(w);
    if (w.len + plen >= (int)sizeof(w.line)) {
        // a part longer than the buffer holds (never with names of 16
        // characters and numbers of "%.12g"): it goes out on its own
        if (w.len > 0) flush_line(w);
        fputs(part, w.fp);
        return;
    }
    memcpy(w.line + w.len, part, plen);
    w.len += plen;
}

// Writes a linear form line: the label (or, for `repeat`, blanks as wide),
// the terms ndx[1..len], val[1..len], and the tail (sense and right-hand
// side, or null).  A form without terms gets "0" times column 1.
void write_form(LptWriter &w, const char *label, bool repeat, const int ndx[], const double val[],
                int len, const char *tail) {
    char part[2 * NAME_SIZE + 64];
    if (repeat)
        snprintf(part, sizeof(part), " %*s ", (int)strlen(label), "");
    else
        snprintf(part, sizeof(part), " %s:", label);
    w.len = 0;
    put_part(w, part);
    int terms = 0;
    for (int t = 1; t <= len; t++) {
        double c = val[t];
        if (c == 0.0) continue;
        const char *name = col_name(w, ndx[t]);
        if (fabs(c - 1.0) <= 1e-12)
            snprintf(part, sizeof(part), " + %s", name);
        else if (fabs(c + 1.0) <= 1e-12)
            snprintf(part, sizeof(part), " - %s", name);
        else
            snprintf(part, sizeof(part), " %c %.12g %s", c > 0.0 ? '+' : '-', fabs(c), name);
        put_part(w, part);
        w.used[ndx[t]] = 1;
        terms++;
    }
    if (terms == 0) {
        snprintf(part, sizeof(part), " 0 %s", col_name(w, 1));
        put_part(w, part);
    }
    if (tail != nullptr) put_part(w, tail);
    flush_line(w);
}

void write_objective(LptWriter &w, int ndx[], double val[]) {
    LPX *lp = w.lp;
    // the columns' coefficients plus each row's coefficient times the row
    ovx::TempArray<double> obj(1 + w.n);
    for (int j = 1; j <= w.n; j++) obj[j] = lpx_get_col_coef(lp, j);
    for (int i = 1; i <= w.m; i++) {
        double ci = lpx_get_row_coef(lp, i);
        if (ci == 0.0) continue;
        int len = lpx_get_mat_row(lp, i, ndx, val);
        for (int t = 1; t <= len; t++) obj[ndx[t]] += ci * val[t];
    }
    int len = 0;
    for (int j = 1; j <= w.n; j++)
        if (fabs(obj[j]) >= 1e-12) ndx[++len] = j, val[len] = obj[j];
    fprintf(w.fp, "%s\n", lpx_get_obj_dir(lp) == LPX_MAX ? "Maximize" : "Minimize");
    write_form(w, w.obj_name, false, ndx, val, len, nullptr);
    double c0 = lpx_get_obj_c0(lp);
    if (c0 != 0.0) fprintf(w.fp, "\\* constant term = %.12g *\\\n", c0);
}

void write_rows(LptWriter &w, int ndx[], double val[]) {
    char tail[64];
    fprintf(w.fp, "\nSubject To\n");
    for (int i = 1; i <= w.m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(w.lp, i, &type, &lb, &ub);
        if (type == LPX_FR) continue;
        int len = lpx_get_mat_row(w.lp, i, ndx, val);
        const char *label = row_name(w, i);
        if (type == LPX_UP)
            snprintf(tail, sizeof(tail), " <= %.12g", ub);
        else if (type == LPX_FX)
            snprintf(tail, sizeof(tail), " = %.12g", lb);
        else
            snprintf(tail, sizeof(tail), " >= %.12g", lb);
        write_form(w, label, false, ndx, val, len, tail);
        if (type == LPX_DB) {
            snprintf(tail, sizeof(tail), " <= %.12g", ub);
            write_form(w, label, true, ndx, val, len, tail);
        }
    }
}

void write_bounds(LptWriter &w) {
    bool header = false;
    for (int j = 1; j <= w.n; j++) {
        int type;
        double lb, ub;
        lpx_get_col_bnds(w.lp, j, &type, &lb, &ub);
        // A column in no form, of no kind section and with the default
        // bounds would be missing from the file: it gets its bound written.
        bool hidden = !w.used[j] && !(w.mip && lpx_get_col_kind(w.lp, j) == LPX_IV);
        if (type == LPX_LO && lb == 0.0 && !hidden) continue;
        if (!header) fprintf(w.fp, "\nBounds\n");
        header = true;
        const char *name = col_name(w, j);
        switch (type) {
        case LPX_FR:
            fprintf(w.fp, " %s free\n", name);
            break;
        case LPX_LO:
            fprintf(w.fp, " %s >= %.12g\n", name, lb);
            break;
        case LPX_UP:
            // the reader gives an unbounded lower side 0 unless it is written
            fprintf(w.fp, " -inf <= %s <= %.12g\n", name, ub);
            break;
        case LPX_DB:
            fprintf(w.fp, " %.12g <= %s <= %.12g\n", lb, name, ub);
            break;
        default:
            fprintf(w.fp, " %s = %.12g\n", name, lb);
            break;
        }
    }
}

void write_generals(LptWriter &w) {
    if (!w.mip || lpx_get_num_int(w.lp) == 0) return;
    fprintf(w.fp, "\nGenerals\n");
    for (int j = 1; j <= w.n; j++)
        if (lpx_get_col_kind(w.lp, j) == LPX_IV) fprintf(w.fp, " %s\n", col_name(w, j));
}

bool has_double_bounded_row(LPX *lp, int m) {
    for (int i = 1; i <= m; i++) {
        int type;
        lpx_get_row_bnds(lp, i, &type, nullptr, nullptr);
        if (type == LPX_DB) return true;
    }
    return false;
}

} // namespace

int lpx_write_lpt(LPX *lp, const char *fname) {
    lib_print("lpx_write_lpt: writing problem data to `%s'...", fname);
    LptWriter w;
    w.lp = lp;
    w.m = lpx_get_num_rows(lp);
    w.n = lpx_get_num_cols(lp);
    // before the file is created, so that an existing file survives
    if (w.m == 0 || w.n == 0) lib_fault("lpx_write_lpt: problem has no rows/columns");
    ovx::CLocale c_locale;
    w.fp = lib_ufopen(fname, "w");
    if (w.fp == nullptr) {
        lib_print("lpx_write_lpt: can't create `%s' - %s", fname, strerror(errno));
        return 1;
    }
    bool orig = lpx_get_int_parm(lp, LPX_K_LPTORIG) != 0;
    name_items(w, true, orig, has_double_bounded_row(lp, w.m));
    name_items(w, false, orig, false);
    const char *obj = orig ? lpx_get_obj_name(lp) : nullptr;
    strcpy(w.obj_name, valid_name(obj) ? obj : "obj");
    const char *name = lpx_get_prob_name(lp);
    fprintf(w.fp, "\\* Problem: %.*s *\\\n\n", PROB_NAME_MAX, name != nullptr ? name : "Unknown");

    w.mip = lpx_get_class(lp) == LPX_MIP;
    w.used.reset(1 + w.n);
    memset(w.used.get(), 0, 1 + w.n);
    int size = 1 + (w.m > w.n ? w.m : w.n);
    ovx::TempArray<int> ndx(size);
    ovx::TempArray<double> val(size);
    write_objective(w, ndx, val);
    write_rows(w, ndx, val);
    write_bounds(w);
    write_generals(w);
    fprintf(w.fp, "\nEnd\n");
    fflush(w.fp);
    int err = errno;
    bool failed = ferror(w.fp) != 0;
    lib_ufclose(w.fp);
    if (failed) {
        lib_print("lpx_write_lpt: can't write to `%s' - %s", fname, strerror(err));
        return 1;
    }
    return 0;
}
