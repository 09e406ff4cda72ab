// ovxrpti.h -- pieces the text reports share: their messages, creating and
// closing the file, rounded reads, the solution header and the name column
// (not installed).

#ifndef OVXRPTI_H
#define OVXRPTI_H

#include "ovxcore.h"
#include "ovxlpx.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace ovx::rpt {

// The messages of one report: progress line, cannot create, write error.
struct ReportMsgs {
    const char *progress, *create_failed, *write_failed;
};

// Creates the file; null (after the message) when it cannot be created.
inline FILE *create_report(const ReportMsgs &msgs, const char *fname) {
    FILE *fp = lib_ufopen(fname, "w");
    if (fp == nullptr) lib_print(msgs.create_failed, fname, strerror(errno));
    return fp;
}

// Prints the progress line and creates the file.
inline FILE *open_report(const ReportMsgs &msgs, const char *fname) {
    lib_print(msgs.progress, fname);
    return create_report(msgs, fname);
}

// Flushes and closes the report; 1 when the stream reports an error.
inline int close_report(const ReportMsgs &msgs, const char *fname, FILE *fp) {
    fflush(fp);
    int ret = 0;
    if (ferror(fp)) {
        lib_print(msgs.write_failed, fname, strerror(errno));
        ret = 1;
    }
    lib_ufclose(fp);
    return ret;
}

// Runs one read of solution values with the rounding option on, so that
// values within tolerance of zero read as exact zeros, and restores it.  The
// field is set directly: switching the option has no other effect, and the
// parameter lookup would cost more than the read.
template <typename Read>
auto rounded(LPX *lp, Read read) {
    int save = lp->round;
    lp->round = 1;
    auto value = read();
    lp->round = save;
    return value;
}

inline const char *or_empty(const char *s) {
    return s == nullptr ? "" : s;
}

// Word of a code among consecutive codes first, first+1, ...
template <int N>
const char *code_word(int code, int first, const char *const (&words)[N], const char *other) {
    return first <= code && code < first + N ? words[code - first] : other;
}

// Generic status words of the basic solution, from LPX_OPT on.
constexpr const char *sol_words[] = {
    "OPTIMAL",   "FEASIBLE", "INFEASIBLE (INTERMEDIATE)", "INFEASIBLE (FINAL)",
    "UNBOUNDED", "UNDEFINED"};
// Basis status texts, from LPX_BS on.
constexpr const char *stat_words[] = {"B ", "NL", "NU", "NF", "NS"};

// Header lines up to the status; the MIP report counts integer and binary
// columns.
inline void write_sol_header(FILE *fp, LPX *lp, const char *status, bool mip) {
    fprintf(fp, "%-12s%s\n", "Problem:", or_empty(lpx_get_prob_name(lp)));
    fprintf(fp, "%-12s%d\n", "Rows:", lpx_get_num_rows(lp));
    if (mip)
        fprintf(fp, "%-12s%d (%d integer, %d binary)\n", "Columns:", lpx_get_num_cols(lp),
                lpx_get_num_int(lp), lpx_get_num_bin(lp));
    else
        fprintf(fp, "%-12s%d\n", "Columns:", lpx_get_num_cols(lp));
    fprintf(fp, "%-12s%d\n", "Non-zeros:", lpx_get_num_nz(lp));
    fprintf(fp, "%-12s%s\n", "Status:", status);
}

// Number and name of a table line; a name longer than 12 characters gets a
// line of its own and the rest continues aligned below.
inline void write_line_start(FILE *fp, int k, const char *name) {
    name = or_empty(name);
    fprintf(fp, "%6d ", k);
    if (strlen(name) <= 12)
        fprintf(fp, "%-12s ", name);
    else
        fprintf(fp, "%s\n%20s", name, "");
}

} // namespace ovx::rpt

#endif
