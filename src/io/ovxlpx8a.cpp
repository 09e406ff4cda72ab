// ovxlpx8a -- MPS files and problem objects: lpx_read_mps and
// lpx_read_freemps build a problem from a file's image, lpx_write_mps and
// lpx_write_freemps write a problem as a fixed-column or a free-format file.

#include "ovxcore.h"
#include "ovxlpx.h"
#include "ovxmps.h"
#include "io/ovxcard.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdarg.h>
#include <string.h>

#include <string>

namespace {

// ---- reading ----

// Element source of lpx_load_mat: the non-zero column elements of the image,
// column by column in file order.
struct MatSource {
    MpsData *mps;
    int j;         // current column
    MpsElem *elem; // next element of column j
};

double next_element(void *info, int *i, int *j) {
    MatSource *src = static_cast<MatSource *>(info);
    for (;;) {
        while (src->elem == nullptr) {
            if (src->j == src->mps->n_col) {
                // end of the sequence: the next call starts again
                src->j = 0;
                *i = *j = 0;
                return 0.0;
            }
            src->j++;
            src->elem = src->mps->col[src->j]->list;
        }
        MpsElem *e = src->elem;
        src->elem = e->next;
        if (e->val != 0.0) {
            *i = e->i;
            *j = src->j;
            return e->val;
        }
    }
}

// A name that the problem object cannot store (the file's names may hold
// any byte but blanks and control characters) is reported, not faulted.
bool check_name(const char *who, const char *what, const char *name) {
    if (lpx_check_name(name) == 0) return true;
    lib_print("%s: invalid %s name `%s'", who, what, name);
    return false;
}

bool check_names(const char *who, MpsData *mps) {
    if (!check_name(who, "problem", mps->name)) return false;
    for (int i = 1; i <= mps->n_row; i++)
        if (!check_name(who, "row", mps->row[i]->name)) return false;
    for (int j = 1; j <= mps->n_col; j++)
        if (!check_name(who, "column", mps->col[j]->name)) return false;
    return true;
}

void make_integer(LPX *lp, int j) {
    if (lpx_get_class(lp) != LPX_MIP) lpx_set_class(lp, LPX_MIP);
    lpx_set_col_kind(lp, j, LPX_IV);
}

// Rows with their types and names; returns the objective row, or 0.
int set_rows(LPX *lp, MpsData *mps) {
    int obj = 0;
    for (int i = 1; i <= mps->n_row; i++) {
        MpsRow *row = mps->row[i];
        lpx_set_row_name(lp, i, row->name);
        int type = LPX_FR;
        switch (row->type[0]) {
        case 'L':
            type = LPX_UP;
            break;
        case 'G':
            type = LPX_LO;
            break;
        case 'E':
            type = LPX_FX;
            break;
        }
        lpx_set_row_bnds(lp, i, type, 0.0, 0.0);
        if (type == LPX_FR && obj == 0) {
            obj = i;
            lpx_set_obj_name(lp, row->name);
        }
    }
    return obj;
}

void set_columns(LPX *lp, MpsData *mps, int obj) {
    for (int j = 1; j <= mps->n_col; j++) {
        MpsVector *col = mps->col[j];
        lpx_set_col_name(lp, j, col->name);
        lpx_set_col_bnds(lp, j, LPX_LO, 0.0, 0.0);
        if (col->flag) make_integer(lp, j);
        for (MpsElem *e = col->list; e != nullptr; e = e->next)
            if (e->i == obj) lpx_set_col_coef(lp, j, e->val);
    }
}

void set_rhs(LPX *lp, MpsVector *rhs, int obj) {
    for (MpsElem *e = rhs->list; e != nullptr; e = e->next) {
        int type;
        lpx_get_row_bnds(lp, e->i, &type, nullptr, nullptr);
        switch (type) {
        case LPX_LO:
            lpx_set_row_bnds(lp, e->i, LPX_LO, e->val, 0.0);
            break;
        case LPX_UP:
            lpx_set_row_bnds(lp, e->i, LPX_UP, 0.0, e->val);
            break;
        case LPX_FX:
            lpx_set_row_bnds(lp, e->i, LPX_FX, e->val, e->val);
            break;
        default:
            if (e->i == obj) lpx_set_obj_c0(lp, e->val);
            break;
        }
    }
}

bool set_ranges(const char *who, LPX *lp, MpsData *mps, MpsVector *rng) {
    // rows already given a range: a second entry has no defined meaning
    ovx::TempArray<char> seen(1 + mps->n_row);
    memset(seen.get(), 0, 1 + mps->n_row);
    for (MpsElem *e = rng->list; e != nullptr; e = e->next) {
        const char *name = mps->row[e->i]->name;
        int type;
        double lo, up, r = fabs(e->val);
        lpx_get_row_bnds(lp, e->i, &type, &lo, &up);
        if (type == LPX_FR) {
            lib_print("%s: range vector entry refers to row `%s' of N type", who, name);
            return false;
        }
        if (seen[e->i]) {
            lib_print("%s: range vector has more than one entry for row `%s'", who, name);
            return false;
        }
        seen[e->i] = 1;
        if (type == LPX_LO)
            up = lo + r;
        else if (type == LPX_UP)
            lo = up - r;
        else if (e->val >= 0.0)
            up += r;
        else
            lo -= r;
        lpx_set_row_bnds(lp, e->i, lo == up ? LPX_FX : LPX_DB, lo, up);
    }
    return true;
}

void set_bounds(LPX *lp, MpsBoundVector *bnd) {
    for (MpsBoundElem *e = bnd->list; e != nullptr; e = e->next) {
        int type;
        double lo, up;
        lpx_get_col_bnds(lp, e->j, &type, &lo, &up);
        if (type == LPX_FR || type == LPX_UP) lo = -DBL_MAX;
        if (type == LPX_FR || type == LPX_LO) up = +DBL_MAX;
        const char *t = e->type;
        if (strcmp(t, "LO") == 0)
            lo = e->val;
        else if (strcmp(t, "UP") == 0)
            up = e->val;
        else if (strcmp(t, "FX") == 0)
            lo = up = e->val;
        else if (strcmp(t, "FR") == 0)
            lo = -DBL_MAX, up = +DBL_MAX;
        else if (strcmp(t, "MI") == 0)
            lo = -DBL_MAX;
        else if (strcmp(t, "PL") == 0)
            up = +DBL_MAX;
        else if (strcmp(t, "UI") == 0) {
            make_integer(lp, e->j);
            up = e->val;
        } else {
            xassert(strcmp(t, "BV") == 0);
            make_integer(lp, e->j);
            lo = 0.0, up = 1.0;
        }
        if (lo == -DBL_MAX && up == +DBL_MAX)
            type = LPX_FR;
        else if (up == +DBL_MAX)
            type = LPX_LO;
        else if (lo == -DBL_MAX)
            type = LPX_UP;
        else if (lo == up)
            type = LPX_FX;
        else
            type = LPX_DB;
        lpx_set_col_bnds(lp, e->j, type, lo, up);
    }
}

// Builds the problem object from the image; null after a message that
// `who` begins.
LPX *build_problem(const char *who, MpsData *mps) {
    if (!check_names(who, mps)) return nullptr;
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, mps->name);
    if (mps->n_row > 0) lpx_add_rows(lp, mps->n_row);
    if (mps->n_col > 0) lpx_add_cols(lp, mps->n_col);
    int obj = set_rows(lp, mps);
    if (obj == 0) {
        lib_print("%s: objective function row not found", who);
        lpx_delete_prob(lp);
        return nullptr;
    }
    set_columns(lp, mps, obj);
    MatSource src{mps, 0, nullptr};
    lpx_load_mat(lp, &src, next_element);
    if (mps->n_rhs > 0) set_rhs(lp, mps->rhs[1], obj);
    if (mps->n_rng > 0 && !set_ranges(who, lp, mps, mps->rng[1])) {
        lpx_delete_prob(lp);
        return nullptr;
    }
    if (mps->n_bnd > 0) set_bounds(lp, mps->bnd[1]);
    return lp;
}

} // namespace

LPX *lpx_read_mps(const char *fname) {
    MpsData *mps = load_mps(fname);
    if (mps == nullptr) return nullptr;
    LPX *lp = build_problem("lpx_read_mps", mps);
    free_mps(mps);
    return lp;
}

LPX *lpx_read_freemps(const char *fname) {
    int dir;
    MpsData *mps = ovx::load_free_mps(fname, &dir);
    if (mps == nullptr) return nullptr;
    LPX *lp = build_problem("lpx_read_freemps", mps);
    free_mps(mps);
    if (lp != nullptr) lpx_set_obj_dir(lp, dir);
    return lp;
}

namespace {

// ---- writing ----

constexpr int NUM_LEN = 12; // width of a value field

// Formats val in at most 12 characters with as many significant digits as
// fit; faults when even 6 digits do not fit.
void format_number(double val, char out[NUM_LEN + 1]) {
    // Whole numbers below 10^11 come out of "%.12G" as their digits; most
    // values of a problem are such, and the loop below is slow.
    if (val != 0.0 && fabs(val) < 1e11 && val == (double)(long long)val) {
        snprintf(out, NUM_LEN + 1, "%lld", (long long)val);
        return;
    }
    for (int p = 12; p >= 6; p--) {
        char buf[64];
        if (val != 0.0 && fabs(val) < 0.002)
            snprintf(buf, sizeof(buf), "%.*E", p - 1, val);
        else
            snprintf(buf, sizeof(buf), "%.*G", p, val);
        // the exponent as a plain integer: E+014 -> E14, E-005 -> E-5
        char *e = strchr(buf, 'E');
        if (e != nullptr) {
            const char *d = e + 1;
            bool negative = *d == '-';
            if (*d == '+' || *d == '-') d++;
            while (*d == '0' && d[1] != '\0') d++;
            char exp[16];
            snprintf(exp, sizeof(exp), "%s%s", negative ? "-" : "", d);
            strcpy(e + 1, exp);
        }
        if (strlen(buf) <= NUM_LEN) {
            strcpy(out, buf);
            return;
        }
    }
    lib_fault("lpx_write_mps: can't convert floating point number '%g' to character string", val);
}

// Room for a number as the free-format writer writes it: "%.17g" of a double
// takes at most 24 characters.
constexpr int FREE_NUM_SIZE = 32;

// Room for a name as either writer writes it: the problem object's limit.
constexpr int ITEM_NAME_SIZE = 256;
static_assert(ITEM_NAME_SIZE >= ovx::MPS_NAME_SIZE, "a generated name fits");

// Formats val in the shortest of "%.15g" .. "%.17g" that reads back as the
// same double.
void format_exact(double val, char out[FREE_NUM_SIZE]) {
    if (fabs(val) < 1e15 && val == (double)(long long)val) {
        snprintf(out, FREE_NUM_SIZE, "%lld", (long long)val);
        return;
    }
    for (int p = 15; p < 17; p++) {
        snprintf(out, FREE_NUM_SIZE, "%.*g", p, val);
        if (strtod(out, nullptr) == val) return;
    }
    snprintf(out, FREE_NUM_SIZE, "%.17g", val);
}

// Whether the free-format reader takes `name` back whole as a name: one
// field, not taken for a marker.
bool free_name_ok(const char *name) {
    return name != nullptr && name[0] != '\0' && strpbrk(name, " \t") == nullptr &&
           strcmp(name, "'MARKER'") != 0;
}

struct MpsWriter {
    const char *who; // prefix of the messages
    LPX *lp;
    FILE *fp;
    int m, n;
    bool free_fmt; // free format: names whole, numbers exact
    bool orig, wide, free_names, skip, mip;
    bool obj_row = false;          // the objective row is written
    int const_row = 0;             // free row whose RHS carries the constant term, or 0
    double c0 = 0.0;               // the constant term as written
    ovx::TempArray<double> obj;    // obj[j]: coefficients of the objective row
    ovx::TempArray<char> empty;    // empty[j]: column j has no entry to write
    std::string row_text;          // the names of rows 0..m as written, each ended by '\0'
    ovx::TempArray<size_t> row_at; // row_at[i]: where the name of row i begins
    int pairs = 0;                 // (row, value) pairs on the current line
    int lines = 0;                 // lines of the current vector
};

using ovx::mps_name;

// Name of row i as written; row 0 is the objective row.
const char *row_name(const MpsWriter &w, int i) {
    return w.row_text.c_str() + w.row_at[i];
}

// The name of item k as written into `out`: in free format its own name
// whole where the reader takes it back, else the fixed writer's choice.
const char *item_name(const MpsWriter &w, const char *own, char prefix, int k,
                      char out[ITEM_NAME_SIZE]) {
    if (w.free_fmt && free_name_ok(own))
        snprintf(out, ITEM_NAME_SIZE, "%s", own);
    else
        mps_name(w.orig && !w.free_fmt ? own : nullptr, prefix, k, out);
    return out;
}

const char *col_name(const MpsWriter &w, int j, char out[ITEM_NAME_SIZE]) {
    return item_name(w, lpx_get_col_name(w.lp, j), 'C', j, out);
}

// Names the rows once: the problem's own names with LPX_K_MPSORIG where they
// fit (in free format always where the reader takes them back), else
// generated ones.
void name_rows(MpsWriter &w) {
    char buf[ITEM_NAME_SIZE];
    w.row_at.reset(1 + w.m);
    w.row_text.clear();
    for (int i = 0; i <= w.m; i++) {
        const char *own = i == 0 ? lpx_get_obj_name(w.lp) : lpx_get_row_name(w.lp, i);
        w.row_at[i] = w.row_text.size();
        w.row_text += item_name(w, own, 'R', i, buf);
        w.row_text += '\0';
    }
    // The objective row must not take the name of another row.
    for (int i = 1; i <= w.m; i++)
        if (w.obj_row && strcmp(row_name(w, i), row_name(w, 0)) == 0) {
            mps_name(nullptr, 'R', 0, buf);
            w.row_at[0] = w.row_text.size();
            w.row_text += buf;
            w.row_text += '\0';
            break;
        }
}

// Formats a value as the file's layout wants it.
const char *format_value(const MpsWriter &w, double val, char out[FREE_NUM_SIZE]) {
    if (w.free_fmt)
        format_exact(val, out);
    else
        format_number(val, out);
    return out;
}

void end_line(MpsWriter &w) {
    if (w.pairs > 0) fputc('\n', w.fp);
    w.pairs = 0;
}

void start_vector(MpsWriter &w) {
    end_line(w);
    w.lines = 0;
}

// Writes the pair (row i, val) of vector `vec`: two pairs a line with
// LPX_K_MPSWIDE; with LPX_K_MPSFREE the vector name only on its first line.
void put_pair(MpsWriter &w, const char *vec, int i, double val) {
    char num[FREE_NUM_SIZE];
    format_value(w, val, num);
    if (w.pairs == 0)
        fprintf(w.fp, "    %-8s  ", w.free_names && w.lines > 0 ? "" : vec);
    else
        fputs("   ", w.fp);
    fprintf(w.fp, "%-8s  %12s", row_name(w, i), num);
    if (w.pairs++ == 0) w.lines++;
    if (w.pairs == 2 || !w.wide) end_line(w);
}

// Decides on the objective row and computes what it and the RHS carry.
void prepare_objective(MpsWriter &w) {
    LPX *lp = w.lp;
    int first_free = 0;
    for (int i = w.m; i >= 1; i--) {
        int type;
        lpx_get_row_bnds(lp, i, &type, nullptr, nullptr);
        if (type == LPX_FR) first_free = i;
    }
    int mode = lpx_get_int_parm(lp, LPX_K_MPSOBJ);
    w.obj_row = mode == 1 || (mode == 2 && first_free == 0);
    w.c0 = lpx_get_obj_c0(lp);
    // The fixed writer drops a constant that 12 characters would show as
    // noise; the free writer writes every value exactly.
    if (!w.free_fmt && fabs(w.c0) < 1e-12) w.c0 = 0.0;
    // Without an objective row the reader takes the first free row as the
    // objective; its RHS entry keeps the constant term.
    if (!w.obj_row && w.c0 != 0.0) w.const_row = first_free;
    if (!w.obj_row) return;
    // Objective of the columns, plus the rows' coefficients times the rows.
    w.obj.reset(1 + w.n);
    for (int j = 1; j <= w.n; j++) w.obj[j] = lpx_get_col_coef(lp, j);
    ovx::TempArray<int> ndx(1 + w.n);
    ovx::TempArray<double> val(1 + w.n);
    for (int i = 1; i <= w.m; i++) {
        double ci = lpx_get_row_coef(lp, i);
        if (ci == 0.0) continue;
        int len = lpx_get_mat_row(lp, i, ndx, val);
        for (int t = 1; t <= len; t++) w.obj[ndx[t]] += ci * val[t];
    }
    for (int j = 1; j <= w.n; j++)
        if (fabs(w.obj[j]) < 1e-12) w.obj[j] = 0.0;
}

void write_header(MpsWriter &w) {
    LPX *lp = w.lp;
    const char *name = lpx_get_prob_name(lp);
    if (lpx_get_int_parm(lp, LPX_K_MPSINFO)) {
        fprintf(w.fp, "* Problem:    %.31s\n", name != nullptr ? name : "UNKNOWN");
        fprintf(w.fp, "* Class:      %s\n", w.mip ? "MIP" : "LP");
        fprintf(w.fp, "* Rows:       %d\n", w.m);
        if (w.mip)
            fprintf(w.fp, "* Columns:    %d (%d integer, %d binary)\n", w.n, lpx_get_num_int(lp),
                    lpx_get_num_bin(lp));
        else
            fprintf(w.fp, "* Columns:    %d\n", w.n);
        fprintf(w.fp, "* Non-zeros:  %d\n", lpx_get_num_nz(lp));
        fprintf(w.fp, "*\n");
    }
    name = lpx_get_prob_name(lp);
    if (w.free_fmt && free_name_ok(name))
        fprintf(w.fp, "NAME          %s\n", name);
    else if (!w.free_fmt && name != nullptr)
        fprintf(w.fp, "NAME          %.8s\n", name);
    else
        fprintf(w.fp, "NAME\n");
    if (w.free_fmt && lpx_get_obj_dir(lp) == LPX_MAX) fprintf(w.fp, "OBJSENSE\n    MAX\n");
}

void write_rows(MpsWriter &w) {
    fprintf(w.fp, "ROWS\n");
    if (w.obj_row) fprintf(w.fp, " %c  %s\n", 'N', row_name(w, 0));
    for (int i = 1; i <= w.m; i++) {
        int type;
        lpx_get_row_bnds(w.lp, i, &type, nullptr, nullptr);
        char letter = type == LPX_FR ? 'N' : type == LPX_LO ? 'G' : type == LPX_UP ? 'L' : 'E';
        fprintf(w.fp, " %c  %s\n", letter, row_name(w, i));
    }
}

void write_columns(MpsWriter &w) {
    LPX *lp = w.lp;
    ovx::TempArray<int> ndx(1 + w.m);
    ovx::TempArray<double> val(1 + w.m);
    w.empty.reset(1 + w.n);
    bool in_int = false;
    int marker = 0;
    fprintf(w.fp, "COLUMNS\n");
    for (int j = 1; j <= w.n; j++) {
        int len = lpx_get_mat_col(lp, j, ndx, val);
        bool has_obj = w.obj_row && w.obj[j] != 0.0;
        w.empty[j] = len == 0 && !has_obj;
        if (w.empty[j] && w.skip) continue;
        bool is_int = w.mip && lpx_get_col_kind(lp, j) == LPX_IV;
        if (is_int != in_int) {
            fprintf(w.fp, "    M%07d  'MARKER'                 '%s'\n", ++marker,
                    is_int ? "INTORG" : "INTEND");
            in_int = is_int;
        }
        char buf[ITEM_NAME_SIZE];
        const char *name = col_name(w, j, buf);
        if (w.empty[j]) {
            // A zero element keeps the column in the file; the fixed layout
            // marks it with an in-line comment, which the free-format reader
            // does not take.
            fprintf(w.fp, "    %-8s  %-8s  %12s%s\n", name, row_name(w, 1), "0",
                    w.free_fmt ? "" : "   $ empty column");
            continue;
        }
        start_vector(w);
        if (has_obj) put_pair(w, name, 0, w.obj[j]);
        for (int t = 1; t <= len; t++) put_pair(w, name, ndx[t], val[t]);
        end_line(w);
    }
    if (in_int) fprintf(w.fp, "    M%07d  'MARKER'                 'INTEND'\n", ++marker);
}

// A double-bounded row [lb, ub] is written as an E row whose RHS is one
// bound and whose range gives the other: a positive range from the lower
// bound, which the reader takes as rhs + range, a negative one from the
// upper bound, taken as rhs - |range|.  The fixed writer starts from the
// lower bound unless ub <= 0.  The free writer, whose numbers read back
// exactly, starts from the other bound where only that one gives the first
// back exactly (bounds far apart in magnitude); a few rows have neither.
struct RangedRow {
    double rhs, range;
};

RangedRow ranged_row(const MpsWriter &w, double lb, double ub) {
    bool lower = ub > 0.0;
    double r = ub - lb;
    bool from_lb = lb + r == ub, from_ub = ub - r == lb; // exact from that side
    if (w.free_fmt && (lower ? !from_lb && from_ub : !from_ub && from_lb)) lower = !lower;
    return lower ? RangedRow{lb, r} : RangedRow{ub, -r};
}

// The RHS entry of row i (0: the objective row).
double rhs_of(const MpsWriter &w, int i) {
    if (i == 0) return w.c0;
    int type;
    double lb, ub;
    lpx_get_row_bnds(w.lp, i, &type, &lb, &ub);
    switch (type) {
    case LPX_LO:
    case LPX_FX:
        return lb;
    case LPX_UP:
        return ub;
    case LPX_DB:
        return ranged_row(w, lb, ub).rhs;
    default:
        return i == w.const_row ? w.c0 : 0.0;
    }
}

// The header is written even when every entry is zero: several readers of
// the format take a file without an RHS section for another problem.
void write_rhs(MpsWriter &w) {
    const char *vec = w.free_names ? "" : "RHS1";
    fprintf(w.fp, "RHS\n");
    start_vector(w);
    for (int i = w.obj_row ? 0 : 1; i <= w.m; i++) {
        double b = rhs_of(w, i);
        if (b == 0.0) continue;
        put_pair(w, vec, i, b);
    }
    end_line(w);
}

void write_ranges(MpsWriter &w) {
    const char *vec = w.free_names ? "" : "RNG1";
    bool header = false;
    start_vector(w);
    for (int i = 1; i <= w.m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(w.lp, i, &type, &lb, &ub);
        if (type != LPX_DB) continue;
        if (!header) fprintf(w.fp, "RANGES\n");
        header = true;
        put_pair(w, vec, i, ranged_row(w, lb, ub).range);
    }
    end_line(w);
}

void write_bounds(MpsWriter &w) {
    const char *vec = w.free_names ? "" : "BND1";
    bool header = false;
    for (int j = 1; j <= w.n; j++) {
        if (w.skip && w.empty[j]) continue; // the column is not in the file
        int type;
        double lb, ub;
        lpx_get_col_bnds(w.lp, j, &type, &lb, &ub);
        if (type == LPX_LO && lb == 0.0) continue;
        if (!header) fprintf(w.fp, "BOUNDS\n");
        header = true;
        char buf[ITEM_NAME_SIZE], num[FREE_NUM_SIZE];
        const char *name = col_name(w, j, buf);
        auto line = [&](const char *kind, const double *v) {
            fprintf(w.fp, " %s %-8s  %-8s", kind, vec, name);
            if (v != nullptr) fprintf(w.fp, "  %12s", format_value(w, *v, num));
            fputc('\n', w.fp);
        };
        switch (type) {
        case LPX_FR:
            line("FR", nullptr);
            break;
        case LPX_LO:
            line("LO", &lb);
            break;
        case LPX_UP:
            line("MI", nullptr);
            line("UP", &ub);
            break;
        case LPX_DB:
            if (lb != 0.0) line("LO", &lb);
            line("UP", &ub);
            break;
        default:
            line("FX", &lb);
            break;
        }
    }
}

} // namespace

namespace {

int write_file(LPX *lp, const char *fname, bool free_fmt) {
    const char *who = free_fmt ? "lpx_write_freemps" : "lpx_write_mps";
    lib_print("%s: writing problem data to `%s'...", who, fname);
    MpsWriter w;
    w.who = who;
    w.free_fmt = free_fmt;
    w.lp = lp;
    w.m = lpx_get_num_rows(lp);
    w.n = lpx_get_num_cols(lp);
    if (w.m == 0 || w.n == 0) lib_fault("%s: problem has no rows/columns", who);
    // Numbers are printed with a period whatever locale the process has set.
    ovx::CLocale c_locale;
    w.fp = lib_ufopen(fname, "w");
    if (w.fp == nullptr) {
        lib_print("%s: can't create `%s' - %s", who, fname, strerror(errno));
        return 1;
    }
    w.orig = lpx_get_int_parm(lp, LPX_K_MPSORIG) != 0;
    w.wide = lpx_get_int_parm(lp, LPX_K_MPSWIDE) != 0;
    // Free format: a line without its column name would be read as
    // another line, so names are never left out.
    w.free_names = !free_fmt && lpx_get_int_parm(lp, LPX_K_MPSFREE) != 0;
    w.skip = lpx_get_int_parm(lp, LPX_K_MPSSKIP) != 0;
    w.mip = lpx_get_class(lp) == LPX_MIP;
    prepare_objective(w);
    name_rows(w);
    write_header(w);
    write_rows(w);
    write_columns(w);
    write_rhs(w);
    write_ranges(w);
    write_bounds(w);
    fprintf(w.fp, "ENDATA\n");
    fflush(w.fp);
    int err = errno;
    if (ferror(w.fp)) {
        lib_print("%s: can't write to `%s' - %s", who, fname, strerror(err));
        lib_ufclose(w.fp);
        return 1;
    }
    lib_ufclose(w.fp);
    return 0;
}

} // namespace

int lpx_write_mps(LPX *lp, const char *fname) {
    return write_file(lp, fname, false);
}

int lpx_write_freemps(LPX *lp, const char *fname) {
    return write_file(lp, fname, true);
}
