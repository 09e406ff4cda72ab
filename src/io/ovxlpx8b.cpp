// ovxlpx8b -- basis files: lpx_read_bas sets the basis statuses of a problem
// from a file, lpx_write_bas writes its current basis; rows and columns go
// by the names of the MPS writer.

#include "ovxcore.h"
#include "ovxavl.h"
#include "ovxbas.h"
#include "ovxkkt.h"
#include "io/ovxcard.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <string.h>

namespace {

using ovx::MPS_NAME_SIZE;

// The names that lpx_write_mps gives the rows (or the columns) 1..count, in
// MPS_NAME_SIZE characters each.
int file_names(LPX *lp, bool rows, ovx::TempArray<char> &names) {
    // With LPX_K_MPSORIG off, own stays null, so mps_name gets no name and must work from the
    // letter and the number k. Reader and writer both call this function, so a basis file matches
    // when it is read under the same setting and with the same item order as when it was written.
    bool orig = lpx_get_int_parm(lp, LPX_K_MPSORIG) != 0;
    int count = rows ? lpx_get_num_rows(lp) : lpx_get_num_cols(lp);
    // Slot 0 is left unused so that item k starts at k * MPS_NAME_SIZE; name_of relies on the same
    // layout.
    names.reset((1 + count) * MPS_NAME_SIZE);
    for (int k = 1; k <= count; k++) {
        const char *own = !orig  ? nullptr
                          : rows ? lpx_get_row_name(lp, k)
                                 : lpx_get_col_name(lp, k);
        ovx::mps_name(own, rows ? 'R' : 'C', k, &names[k * MPS_NAME_SIZE]);
    }
    return count;
}

const char *name_of(const ovx::TempArray<char> &names, int k) {
    return &names[k * MPS_NAME_SIZE];
}

// Name -> number.  A key inserted later comes first among equal keys, so a
// lookup finds the later of two items with one name.
AVLTREE *dictionary(const ovx::TempArray<char> &names, int count) {
    // The type field of a node holds the row or column number, which read_cards takes back after a
    // lookup.
    AVLTREE *tree = avl_create_tree(nullptr, avl_strcmp);
    for (int k = 1; k <= count; k++) avl_insert_by_key(tree, name_of(names, k))->type = k;
    return tree;
}

// Reading state for one basis file. lpx_read_bas fills it, and owns the file and both trees;
// read_cards just uses them.
struct BasReader : ovx::CardReader {
    LPX *lp;
    AVLTREE *rows, *cols;
};

// Applies cards in file order as they are read. When it returns false after the NAME card, the
// problem keeps the standard basis plus the changes made by the cards before the bad one.
bool read_cards(BasReader &r) {
    if (!read_card(r)) return false;
    if (!is_indicator(r, "NAME")) return card_fail(r, "NAME indicator card missing");
    // Data cards state only differences from the standard basis, so it has to be in place before
    // the first of them; items that no card mentions keep their status from here.
    lpx_std_basis(r.lp);
    for (;;) {
        if (!read_card(r)) return false;
        // A data card starts with a blank. A non-blank first character marks an indicator card,
        // and after NAME the one accepted is ENDATA; a file that ends without it does not succeed.
        if (r.card[0] != ' ') {
            if (!is_indicator(r, "ENDATA")) return card_fail(r, "invalid indicator card");
            lib_print("lpx_read_bas: %d cards were read", r.count);
            return true;
        }
        if (!split_card(r)) return false;
        // The order matters, as the tests below use the index: 0 and 1 swap a column with a row, 2
        // and 3 set a column alone, and the even ones mean the lower bound. For example, XU gives
        // kind 1: the column in field 2 becomes basic and the row in field 3 goes to its upper
        // bound.
        static const char *const kinds[] = {"XL", "XU", "LL", "UL"};
        int kind = 0;
        while (kind < 4 && strcmp(r.f1, kinds[kind]) != 0) kind++;
        if (kind == 4) return card_fail(r, "invalid indicator `%s' in filed 1", r.f1);
        AVLNODE *col = avl_find_by_key(r.cols, r.f2);
        if (col == nullptr) return card_fail(r, "column `%s' not found", r.f2);
        if (kind <= 1) {
            // Both names are looked up before either status is set, so an unknown row name does
            // not leave half of the exchange done.
            AVLNODE *row = avl_find_by_key(r.rows, r.f3);
            if (row == nullptr) return card_fail(r, "row `%s' not found", r.f3);
            lpx_set_col_stat(r.lp, col->type, LPX_BS);
            lpx_set_row_stat(r.lp, row->type, kind == 0 ? LPX_NL : LPX_NU);
        } else {
            lpx_set_col_stat(r.lp, col->type, kind == 2 ? LPX_NL : LPX_NU);
        }
    }
}

} // namespace

// Returns 0 once ENDATA is reached and 1 on failure. The file is opened before the trees are
// built, so the early return has nothing to release.
int lpx_read_bas(LPX *lp, const char *fname) {
    lib_print("lpx_read_bas: reading predefined basis from `%s'...", fname);
    BasReader r;
    r.fname = fname;
    r.lp = lp;
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("lpx_read_bas: unable to open `%s' - %s", fname, strerror(errno));
        return 1;
    }
    ovx::TempArray<char> row_names, col_names;
    // file_names runs as an argument, so the names are filled in before dictionary starts to read
    // them. Both arrays outlive the trees, which keeps the keys in place until avl_delete_tree.
    r.rows = dictionary(row_names, file_names(lp, true, row_names));
    r.cols = dictionary(col_names, file_names(lp, false, col_names));
    bool ok = read_cards(r);
    avl_delete_tree(r.rows);
    avl_delete_tree(r.cols);
    lib_ufclose(r.fp);
    return ok ? 0 : 1;
}

namespace {

// Status words from LPX_OPT on.
constexpr const char *status_words[] = {
    "OPTIMAL",   "FEASIBLE", "INFEASIBLE (INTERMEDIATE)", "INFEASIBLE (FINAL)",
    "UNBOUNDED", "UNDEFINED"};

void write_header(LPX *lp, FILE *fp) {
    const char *name = lpx_get_prob_name(lp);
    fprintf(fp, "* Problem:    %.31s\n", name != nullptr ? name : "UNKNOWN");
    fprintf(fp, "* Rows:       %d\n", lpx_get_num_rows(lp));
    fprintf(fp, "* Columns:    %d\n", lpx_get_num_cols(lp));
    fprintf(fp, "* Non-zeros:  %d\n", lpx_get_num_nz(lp));
    fprintf(fp, "* Status:     %s\n", status_words[lpx_get_status(lp) - LPX_OPT]);
    // The objective value is fetched with rounding on, then the caller's setting is put back, so
    // writing a header leaves the parameter as it was.
    int round = lpx_get_int_parm(lp, LPX_K_ROUND);
    lpx_set_int_parm(lp, LPX_K_ROUND, 1);
    double obj = lpx_get_obj_val(lp);
    lpx_set_int_parm(lp, LPX_K_ROUND, round);
    name = lpx_get_obj_name(lp);
    fprintf(fp, "* Objective:  %s%s%.10g %s\n", name != nullptr ? name : "",
            name != nullptr ? " = " : "", obj,
            lpx_get_obj_dir(lp) == LPX_MIN ? "(MINimum)" : "(MAXimum)");
    fprintf(fp, "*\n");
}

int row_stat(LPX *lp, int i) {
    int tagx;
    lpx_get_row_info(lp, i, &tagx, nullptr, nullptr);
    return tagx;
}

int col_stat(LPX *lp, int j) {
    int tagx;
    lpx_get_col_info(lp, j, &tagx, nullptr, nullptr);
    return tagx;
}

void write_cards(LPX *lp, FILE *fp) {
    ovx::TempArray<char> row_names, col_names;
    int m = file_names(lp, true, row_names), n = file_names(lp, false, col_names);
    // the non-basic rows and the basic columns, in pairs
    for (int i = 0, j = 0;;) {
        // The range test comes first, so row_stat is not called with m + 1. In a valid basis the
        // non-basic rows are as many as the basic columns, so both scans run out together. With m
        // = 3, n = 4, rows 1 and 3 non-basic and columns 2 and 4 basic, the pairs are (2, 1) and
        // (4, 3).
        while (++i <= m && row_stat(lp, i) == LPX_BS) {
        }
        while (++j <= n && col_stat(lp, j) != LPX_BS) {
        }
        if (i > m || j > n) break;
        int type;
        lpx_get_row_bnds(lp, i, &type, nullptr, nullptr);
        // Only a double-bounded row can rest at either of two bounds, so XU is kept for that case;
        // other non-basic rows get XL.
        bool upper = type == LPX_DB && row_stat(lp, i) == LPX_NU;
        // The widths put the names in columns 5 and 15, the fixed MPS positions of fields 2 and 3.
        fprintf(fp, " %s %-8s  %s\n", upper ? "XU" : "XL", name_of(col_names, j),
                name_of(row_names, i));
    }
    // the statuses of other non-basic columns follow from their bound types
    for (int j = 1; j <= n; j++) {
        int type, stat = col_stat(lp, j);
        lpx_get_col_bnds(lp, j, &type, nullptr, nullptr);
        if (type == LPX_DB && stat != LPX_BS)
            fprintf(fp, " %s %s\n", stat == LPX_NU ? "UL" : "LL", name_of(col_names, j));
    }
}

} // namespace

int lpx_write_bas(LPX *lp, const char *fname) {
    lib_print("lpx_write_bas: writing current basis to `%s'...", fname);
    // before the file is created, so that an existing file survives
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0)
        lib_fault("lpx_write_bas: problem has no rows/columns");
    if (lp->b_stat != LPX_B_VALID) lib_fault("lpx_write_bas: current basis is undefined");
    ovx::CLocale c_locale;
    FILE *fp = lib_ufopen(fname, "w");
    if (fp == nullptr) {
        lib_print("lpx_write_bas: can't create `%s' - %s", fname, strerror(errno));
        return 1;
    }
    if (lpx_get_int_parm(lp, LPX_K_MPSINFO)) write_header(lp, fp);
    const char *name = lpx_get_prob_name(lp);
    if (name != nullptr)
        fprintf(fp, "NAME          %.8s\n", name);
    else
        fprintf(fp, "NAME\n");
    write_cards(lp, fp);
    fprintf(fp, "ENDATA\n");
    // Flushing pushes out buffered text, so a full disk shows up here, before the test. The error
    // flag of the stream is sticky, so this one test also covers the earlier fprintf calls.
    fflush(fp);
    // Saved at once, because closing the file or printing may change errno before the message uses
    // it.
    int err = errno;
    bool failed = ferror(fp) != 0;
    // closed on every path: a thread has only 20 file slots
    lib_ufclose(fp);
    if (failed) {
        lib_print("lpx_write_bas: can't write to `%s' - %s", fname, strerror(err));
        return 1;
    }
    return 0;
}
