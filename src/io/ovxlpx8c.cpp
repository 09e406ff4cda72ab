// ovxlpx8c -- plain-text reports of a problem object: the problem itself and
// its basic, interior-point and integer solutions.

#include "ovxcore.h"
#include "ovxkkt.h"
#include "ovxrpt.h"
#include "ovxrpti.h"

#include <stdio.h>
#include <string.h>

using namespace ovx::rpt;

namespace {

// Each set holds the starting message, the message for a failed open and the one for a failed
// write, in that order. A report passes the same set to open_report and close_report.
constexpr ReportMsgs prob_msgs = {"lpx_write_prob: writing problem data to `%s'...",
                                  "lpx_write_prob: unable to create `%s' - %s",
                                  "lpx_write_prob: write error on `%s' - %s"};
constexpr ReportMsgs sol_msgs = {"lpx_print_sol: writing LP problem solution to `%s'...",
                                 "lpx_print_sol: can't create `%s' - %s",
                                 "lpx_print_sol: can't write to `%s' - %s"};
constexpr ReportMsgs ips_msgs = {"lpx_print_ips: writing LP problem solution to `%s'...",
                                 "lpx_print_ips: can't create `%s' - %s",
                                 "lpx_print_ips: can't write to `%s' - %s"};
constexpr ReportMsgs mip_msgs = {"lpx_print_mip: writing MIP problem solution to `%s'...",
                                 "lpx_print_mip: can't create `%s' - %s",
                                 "lpx_print_mip: can't write to `%s' - %s"};

// The getters of one side of the problem: rows or columns.
struct Side {
    // Guards calls to lpx_get_col_kind, which has no counterpart for rows.
    bool is_col;
    const char *label;    // "Row" or "Col" in the problem report
    // A printf format with a single %d, filled in by item_name.
    const char *gen_name; // generated name of an unnamed item
    const char *heading;  // name column of the solution tables
    int (*count)(LPX *);
    const char *(*name)(LPX *, int);
    void (*bnds)(LPX *, int, int *, double *, double *);
    double (*coef)(LPX *, int);
    int (*mat)(LPX *, int, int[], double[]);
    void (*info)(LPX *, int, int *, double *, double *);
    void (*ips)(LPX *, int, double *, double *);
    double (*mip)(LPX *, int);
};

// The initializers go by position. bnds and info have the same type, and so do coef and mip, so
// swapping them would compile and print wrong values.
const Side rows = {false,
                   "Row",
                   "R.%d",
                   "  Row name",
                   lpx_get_num_rows,
                   lpx_get_row_name,
                   lpx_get_row_bnds,
                   lpx_get_row_coef,
                   lpx_get_mat_row,
                   lpx_get_row_info,
                   lpx_get_ips_row,
                   lpx_get_mip_row};
const Side cols = {true,
                   "Col",
                   "C.%d",
                   "Column name",
                   lpx_get_num_cols,
                   lpx_get_col_name,
                   lpx_get_col_bnds,
                   lpx_get_col_coef,
                   lpx_get_mat_col,
                   lpx_get_col_info,
                   lpx_get_ips_col,
                   lpx_get_mip_col};
// Rows come before columns in the objective terms and in the solution tables.
const Side *const sides[2] = {&rows, &cols};

/* ---- problem report ---- */

// Name of an item, or the generated "R.i" / "C.j" for an unnamed one.
const char *item_name(LPX *lp, const Side &side, int k, char buf[]) {
    // The result is either the problem's own name or buf, so it must be used before buf is filled
    // again. buf needs room for 32 characters; the longest generated name is far shorter.
    const char *name = side.name(lp, k);
    if (name != nullptr) return name;
    snprintf(buf, 32, side.gen_name, k);
    return buf;
}

// Continues the item's heading line, and the caller ends it. Numbers get 15 significant digits;
// bounds 0 and 40 of a double-bounded item give " >= 0 <= 40". A fixed item is printed from lb
// alone.
void write_prob_bounds(FILE *fp, int typx, double lb, double ub) {
    switch (typx) {
    case LPX_FR:
        fprintf(fp, " free");
        break;
    case LPX_LO:
        fprintf(fp, " >= %.*g", 15, lb);
        break;
    case LPX_UP:
        fprintf(fp, " <= %.*g", 15, ub);
        break;
    case LPX_DB:
        fprintf(fp, " >= %.*g <= %.*g", 15, lb, 15, ub);
        break;
    case LPX_FX:
        fprintf(fp, " = %.*g", 15, lb);
        break;
    default:
        lib_insist("typx != typx", OVX_FILE, __LINE__);
    }
}

inline void write_term(FILE *fp, double coef, const char *text) {
    // The number is right-aligned in 22 columns with up to 15 significant digits, so the texts
    // after it line up.
    fprintf(fp, "%*.*g %s\n", 22, 15, coef, text);
}

// One "Row i:" or "Col j:" entry with its bounds, objective coefficient and
// elements (named after the other side).
void write_prob_item(FILE *fp, LPX *lp, const Side &side, const Side &other, int k, bool mip,
                     int ndx[], double val[]) {
    char buf[32];
    // One buffer serves the item's own name and, later, the names of its elements; that works
    // because each name is printed before the next is made.
    fprintf(fp, "\n%s %d: %s", side.label, k, item_name(lp, side, k, buf));
    // The order of the tests matters: the kind is asked for only when the problem is a MIP and the
    // item is a column.
    if (mip && side.is_col && lpx_get_col_kind(lp, k) == LPX_IV) fprintf(fp, " integer");
    int typx;
    double lb, ub;
    side.bnds(lp, k, &typx, &lb, &ub);
    write_prob_bounds(fp, typx, lb, ub);
    fprintf(fp, "\n");
    double coef = side.coef(lp, k);
    if (coef != 0.0) write_term(fp, coef, "(objective)");
    // Elements sit in positions 1..len. ndx[t] is a number on the other side, so a row lists
    // column names and a column lists row names. The caller provides arrays long enough for the
    // longest row or column.
    int len = side.mat(lp, k, ndx, val);
    for (int t = 1; t <= len; t++) write_term(fp, val[t], item_name(lp, other, ndx[t], buf));
}

/* ---- solution reports ---- */

// Status words of the interior-point and MIP reports, from LPX_T_UNDEF and
// LPX_I_UNDEF on.
constexpr const char *ips_words[] = {"INTERIOR UNDEFINED", "INTERIOR OPTIMAL"};
constexpr const char *mip_words[] = {"INTEGER UNDEFINED", "INTEGER OPTIMAL", "INTEGER NON-OPTIMAL",
                                     "INTEGER EMPTY"};
// Start of the objective line, up to and including " = " after a name.
void write_obj_label(FILE *fp, LPX *lp) {
    const char *name = lpx_get_obj_name(lp);
    // The label is padded to 12 characters. An objective named cost gives "Objective:  cost = ",
    // an unnamed one just the padded label, and the caller adds the value. or_empty keeps a null
    // pointer away from %s.
    fprintf(fp, "%-12s%s%s", "Objective:", or_empty(name), name == nullptr ? "" : " = ");
}

inline const char *dir_word(LPX *lp) {
    return lpx_get_obj_dir(lp) == LPX_MIN ? "(MINimum)" : "(MAXimum)";
}

// Number and name of a table line.
void write_line_start(FILE *fp, LPX *lp, const Side &side, int k) {
    // The qualification is needed: inside this namespace the plain name finds the function being
    // defined and hides the one in ovx::rpt.
    ovx::rpt::write_line_start(fp, k, side.name(lp, k));
}

// Lower and upper bound columns of the basic and interior-point tables.
void write_sol_bounds(FILE *fp, int typx, double lb, double ub) {
    // A missing bound still fills its 13 columns and a blank, so that the marginal after it stays
    // under its heading.
    if (typx == LPX_LO || typx == LPX_DB || typx == LPX_FX)
        fprintf(fp, "%13.6g ", lb);
    else
        fprintf(fp, "%13s ", "");
    // A fixed item has its value in the lower bound column and "=" here, instead of the same
    // number twice.
    if (typx == LPX_UP || typx == LPX_DB)
        fprintf(fp, "%13.6g ", ub);
    else if (typx == LPX_FX)
        fprintf(fp, "%13s ", "=");
    else
        fprintf(fp, "%13s ", "");
}

// Carries the three results of the info getter out of the lambda given to rounded, as a single
// return value.
struct BasicInfo {
    int tagx;
    double vx, dx;
};

// Writes one line of the basic solution table; write_tables calls it through a pointer, so its
// parameters must match those of the other line writers.
void write_sol_line(FILE *fp, LPX *lp, const Side &side, int k) {
    write_line_start(fp, lp, side, k);
    BasicInfo s = rounded(lp, [&] {
        BasicInfo r;
        side.info(lp, k, &r.tagx, &r.vx, &r.dx);
        return r;
    });
    int typx;
    double lb, ub;
    side.bnds(lp, k, &typx, &lb, &ub);
    fprintf(fp, "%s ", code_word(s.tagx, LPX_BS, stat_words, "??"));
    fprintf(fp, "%13.6g ", s.vx);
    write_sol_bounds(fp, typx, lb, ub);
    // A basic variable gets no marginal and its line ends after the bounds. For a non-basic one, a
    // value of exactly zero is shown as "< eps" rather than 0.
    if (s.tagx != LPX_BS) {
        if (s.dx == 0.0)
            fprintf(fp, "%13s", "< eps");
        else
            fprintf(fp, "%13.6g", s.dx);
    }
    fprintf(fp, "\n");
}

// Activity and marginal, returned together from the lambda; this solution has no basis status.
struct IpsInfo {
    double vx, dx;
};

void write_ips_line(FILE *fp, LPX *lp, const Side &side, int k) {
    write_line_start(fp, lp, side, k);
    IpsInfo s = rounded(lp, [&] {
        IpsInfo r;
        side.ips(lp, k, &r.vx, &r.dx);
        return r;
    });
    int typx;
    double lb, ub;
    side.bnds(lp, k, &typx, &lb, &ub);
    // The three blanks stand where the basic table has its two-character status and a separator,
    // so the activity column is in the same place in both.
    fprintf(fp, "   %13.6g ", s.vx);
    write_sol_bounds(fp, typx, lb, ub);
    // Unlike in the basic table, the marginal is printed for every item, including one that is
    // zero.
    fprintf(fp, "%13.6g\n", s.dx);
}

void write_mip_line(FILE *fp, LPX *lp, const Side &side, int k) {
    write_line_start(fp, lp, side, k);
    // As is_col is tested first, rows are not asked for a kind; they get a blank where integer
    // columns get "*".
    bool integer = side.is_col && lpx_get_col_kind(lp, k) == LPX_IV;
    double vx = rounded(lp, [&] { return side.mip(lp, k); });
    int typx;
    double lb, ub;
    side.bnds(lp, k, &typx, &lb, &ub);
    // There is no blank after the activity: the bound formats below bring their own, so a free
    // item ends here without trailing blanks.
    fprintf(fp, "%s  %13.6g", integer ? "*" : " ", vx);
    switch (typx) {
    case LPX_FR:
        break;
    case LPX_LO:
        fprintf(fp, " %13.6g", lb);
        break;
    case LPX_UP:
        // The empty 13-column field takes the place of the lower bound, so the upper one lands
        // under its own heading. No other case needs filler, since nothing follows the upper
        // bound.
        fprintf(fp, " %13s %13.6g", "", ub);
        break;
    case LPX_DB:
        fprintf(fp, " %13.6g %13.6g", lb, ub);
        break;
    case LPX_FX:
        fprintf(fp, " %13.6g %13s", lb, "=");
        break;
    default:
        lib_insist("typx != typx", OVX_FILE, __LINE__);
    }
    fprintf(fp, "\n");
}

// Both tables (rows, then columns) of a solution report, each after an empty
// line, a heading and a rule, followed by the empty line that closes them.
void write_tables(FILE *fp, LPX *lp, const char *heading, const char *rule,
                  void (*line)(FILE *, LPX *, const Side &, int)) {
    for (const Side *side : sides) {
        fprintf(fp, "\n");
        // heading is itself a format and must contain exactly one string conversion, for the title
        // of the name column; rule is printed as plain text.
        fprintf(fp, heading, side->heading);
        fprintf(fp, "%s", rule);
        // The line writer must end its own line, as nothing is added between items.
        for (int k = 1, cnt = side->count(lp); k <= cnt; k++) line(fp, lp, *side, k);
    }
    fprintf(fp, "\n");
}

// "row i" or "column j" for a variable number k in 1..m+n.
void write_var(FILE *fp, const char *fmt, double err, int m, int k) {
    // fmt must take a double, a string and an int, in that order. Numbers up to m are rows and the
    // rest are columns: with m = 3, k = 3 gives "row 3" and k = 5 gives "column 2".
    fprintf(fp, fmt, err, k <= m ? "row" : "column", k <= m ? k : k - m);
}

// Quality line of a KKT group; bad is the verdict for a grade below 'L'.
void write_quality(FILE *fp, int q, const char *bad) {
    // Grades other than 'H', 'M' and 'L' all end in the verdict of the caller, so a new grade
    // would be reported as a failure until it has a case here.
    switch (q) {
    case 'H':
        fprintf(fp, "        High quality\n");
        break;
    case 'M':
        fprintf(fp, "        Medium quality\n");
        break;
    case 'L':
        fprintf(fp, "        Low quality\n");
        break;
    default:
        fprintf(fp, "        %s\n", bad);
    }
    fprintf(fp, "\n");
}

// Prints four groups: PE and DE report the worst row and the worst column, while PB and DB cover
// both kinds and so number them 1..m+n, which is why they go through write_var. Each group gives
// the absolute error, the relative error and a grade.
void write_kkt(FILE *fp, LPX *lp) {
    KKT kkt;
    lpx_check_kkt(lp, 1, &kkt);
    int m = lpx_get_num_rows(lp);
    fprintf(fp, "Karush-Kuhn-Tucker optimality conditions:\n\n");
    fprintf(fp, "KKT.PE: max.abs.err. = %.2e on row %d\n", kkt.pe_ae_max, kkt.pe_ae_row);
    fprintf(fp, "        max.rel.err. = %.2e on row %d\n", kkt.pe_re_max, kkt.pe_re_row);
    write_quality(fp, kkt.pe_quality, "PRIMAL SOLUTION IS WRONG");
    write_var(fp, "KKT.PB: max.abs.err. = %.2e on %s %d\n", kkt.pb_ae_max, m, kkt.pb_ae_ind);
    write_var(fp, "        max.rel.err. = %.2e on %s %d\n", kkt.pb_re_max, m, kkt.pb_re_ind);
    write_quality(fp, kkt.pb_quality, "PRIMAL SOLUTION IS INFEASIBLE");
    fprintf(fp, "KKT.DE: max.abs.err. = %.2e on column %d\n", kkt.de_ae_max, kkt.de_ae_col);
    fprintf(fp, "        max.rel.err. = %.2e on column %d\n", kkt.de_re_max, kkt.de_re_col);
    write_quality(fp, kkt.de_quality, "DUAL SOLUTION IS WRONG");
    write_var(fp, "KKT.DB: max.abs.err. = %.2e on %s %d\n", kkt.db_ae_max, m, kkt.db_ae_ind);
    write_var(fp, "        max.rel.err. = %.2e on %s %d\n", kkt.db_re_max, m, kkt.db_re_ind);
    write_quality(fp, kkt.db_quality, "DUAL SOLUTION IS INFEASIBLE");
}

} // namespace

// Returns 1 if the file can't be opened, otherwise the result of close_report, which has the
// messages and the file name to report a write error.
int lpx_print_prob(LPX *lp, const char *fname) {
    FILE *fp = open_report(prob_msgs, fname);
    if (fp == nullptr) return 1;
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    const bool mip = lpx_get_class(lp) == LPX_MIP;
    const char *name = lpx_get_prob_name(lp);
    fprintf(fp, "Problem:    %s\n", name == nullptr ? "(unnamed)" : name);
    fprintf(fp, "Class:      %s\n", mip ? "MIP" : "LP");
    fprintf(fp, "Rows:       %d\n", m);
    // The integer and binary counts are asked for only when the problem is a MIP.
    if (mip)
        fprintf(fp, "Columns:    %d (%d integer, %d binary)\n", n, lpx_get_num_int(lp),
                lpx_get_num_bin(lp));
    else
        fprintf(fp, "Columns:    %d\n", n);
    fprintf(fp, "Non-zeros:  %d\n", lpx_get_num_nz(lp));

    fprintf(fp, "\n*** OBJECTIVE FUNCTION ***\n\n");
    fprintf(fp, "%s", lpx_get_obj_dir(lp) == LPX_MIN ? "Minimize:" : "Maximize:");
    name = lpx_get_obj_name(lp);
    fprintf(fp, " %s\n", name == nullptr ? "(unnamed)" : name);
    double c0 = lpx_get_obj_c0(lp);
    // A zero constant is left out, like the zero coefficients below.
    if (c0 != 0.0) write_term(fp, c0, "(constant term)");
    char buf[32];
    // Rows can carry objective coefficients too, so both sides are scanned; the terms of rows are
    // printed first.
    for (const Side *side : sides) {
        for (int k = 1, cnt = side->count(lp); k <= cnt; k++) {
            double coef = side->coef(lp, k);
            if (coef != 0.0) write_term(fp, coef, item_name(lp, *side, k, buf));
        }
    }

    // A row has at most n elements and a column at most m, so one pair of arrays of the larger
    // size serves both loops. The extra place is for the unused index 0: m = 3 and n = 5 give 6
    // entries.
    ovx::TempArray<int> ndx(1 + (m > n ? m : n));
    ovx::TempArray<double> val(1 + (m > n ? m : n));
    fprintf(fp, "\n*** ROWS (CONSTRAINTS) ***\n");
    for (int i = 1; i <= m; i++) write_prob_item(fp, lp, rows, cols, i, mip, ndx, val);
    fprintf(fp, "\n*** COLUMNS (VARIABLES) ***\n");
    for (int j = 1; j <= n; j++) write_prob_item(fp, lp, cols, rows, j, mip, ndx, val);
    fprintf(fp, "\nEnd of output\n");
    return close_report(prob_msgs, fname, fp);
}

int lpx_print_sol(LPX *lp, const char *fname) {
    FILE *fp = open_report(sol_msgs, fname);
    if (fp == nullptr) return 1;
    // Read once, since it gives both the status word in the header and the choice of the ray line
    // at the end.
    const int status = lpx_get_status(lp);
    write_sol_header(fp, lp, code_word(status, LPX_OPT, sol_words, "???"), false);
    write_obj_label(fp, lp);
    fprintf(fp, "%.10g %s\n", rounded(lp, [&] { return lpx_get_obj_val(lp); }), dir_word(lp));
    write_tables(fp, lp, "   No. %-12s St   Activity     Lower bound   Upper bound    Marginal\n",
                 "------ ------------ -- ------------- ------------- ------------- "
                 "-------------\n",
                 write_sol_line);
    // The optimality check needs both a primal and a dual solution, so it is skipped when either
    // is undefined.
    if (lpx_get_prim_stat(lp) != LPX_P_UNDEF && lpx_get_dual_stat(lp) != LPX_D_UNDEF)
        write_kkt(fp, lp);
    if (status == LPX_UNBND) {
        // The ray variable is numbered like those in write_var: with m = 3, number 7 is column 4.
        int m = lpx_get_num_rows(lp), k = lpx_get_ray_info(lp);
        fprintf(fp, "Unbounded ray: %s %d\n\n", k <= m ? "row" : "column", k <= m ? k : k - m);
    }
    fprintf(fp, "End of output\n");
    return close_report(sol_msgs, fname, fp);
}

// Follows the steps of lpx_print_sol with the interior-point status, objective and line writer,
// but has no optimality check and no ray line.
int lpx_print_ips(LPX *lp, const char *fname) {
    FILE *fp = open_report(ips_msgs, fname);
    if (fp == nullptr) return 1;
    write_sol_header(fp, lp, code_word(lpx_get_ips_stat(lp), LPX_T_UNDEF, ips_words, "???"), false);
    write_obj_label(fp, lp);
    fprintf(fp, "%.10g %s\n", rounded(lp, [&] { return lpx_get_ips_obj(lp); }), dir_word(lp));
    // Blanks replace the "St" heading and its rule, matching the three blanks that write_ips_line
    // puts there.
    write_tables(fp, lp, "   No. %-12s      Activity     Lower bound   Upper bound    Marginal\n",
                 "------ ------------    ------------- ------------- ------------- "
                 "-------------\n",
                 write_ips_line);
    fprintf(fp, "End of output\n");
    return close_report(ips_msgs, fname, fp);
}

int lpx_print_mip(LPX *lp, const char *fname) {
    // Tested before open_report, so a problem of the wrong class is reported before the output
    // file is touched.
    if (lpx_get_class(lp) != LPX_MIP) lib_fault("lpx_print_mip: error -- not a MIP problem");
    FILE *fp = open_report(mip_msgs, fname);
    if (fp == nullptr) return 1;
    write_sol_header(fp, lp, code_word(lpx_get_mip_stat(lp), LPX_I_UNDEF, mip_words, "???"), true);
    write_obj_label(fp, lp);
    double mip_obj = rounded(lp, [&] { return lpx_get_mip_obj(lp); });
    // The objective of the basic LP solution is printed next to the integer one, marked "(LP)", so
    // that the two can be compared.
    double lp_obj = rounded(lp, [&] { return lpx_get_obj_val(lp); });
    fprintf(fp, "%.10g %s %.10g (LP)\n", mip_obj, dir_word(lp), lp_obj);
    // There is no marginal column here, which lets write_mip_line end its lines after the last
    // bound.
    write_tables(fp, lp, "   No. %-12s      Activity     Lower bound   Upper bound\n",
                 "------ ------------    ------------- ------------- -------------\n",
                 write_mip_line);
    fprintf(fp, "End of output\n");
    return close_report(mip_msgs, fname, fp);
}
