// ovxlpx8d -- lpx_read_model: a model file (with its data) read by the
// translator, generated, and built into a new problem object.

#include "ovxcore.h"
#include "ovxmpl.h"

#include <math.h>
#include <string.h>

using namespace ovx;

namespace {

// Copies a generated name into buf (LPX_NAME_MAX + 1 characters) as a valid
// problem-object name: every byte that names may not hold (a blank, a
// control character, a byte of 128 or above) becomes '_', and the text is
// cut at LPX_NAME_MAX characters.  Returns 1 when the name changed.
int valid_name(const char *name, char *buf) {
    int changed = 0, len = 0;
    for (; name[len] != '\0'; len++) {
        if (len == LPX_NAME_MAX) {
            changed = 1;
            break;
        }
        unsigned char c = (unsigned char)name[len];
        bool ok = 0x21 <= c && c <= 0x7E;
        buf[len] = ok ? (char)c : '_';
        if (!ok) changed = 1;
    }
    buf[len] = '\0';
    return changed;
}

// Bound types of the translator mapped to those of the problem object.
int lpx_type(int mpl_type) {
    switch (mpl_type) {
    case MPL_FR:
        return LPX_FR;
    case MPL_LO:
        return LPX_LO;
    case MPL_UP:
        return LPX_UP;
    case MPL_DB:
        return LPX_DB;
    case MPL_FX:
        return LPX_FX;
    default:
        xassert(mpl_type != mpl_type);
        return 0;
    }
}

// A double bound whose values lie within 1e-9 (1 + |lb|) of each other is a
// fixed value, the one of the two with the smaller magnitude.  The distance
// is taken as |ub - lb|: crossed bounds (lb > ub) stay double and infeasible.
void fix_near_equal(int &type, double &lb, double &ub) {
    if (type != LPX_DB || fabs(ub - lb) >= 1e-9 * (1.0 + fabs(lb))) return;
    type = LPX_FX;
    if (fabs(ub) < fabs(lb)) lb = ub;
    ub = lb;
}

// The element callback of lpx_load_mat: every term of every row, row 1
// first and each row from its last term to its first; each row is read once
// into ndx/val.
struct Elements {
    MPL *mpl;
    int m;
    int i; // row being delivered, 0 before the first
    int k; // terms of row i still to deliver
    int *ndx;
    double *val;
};

double next_element(void *info, int *i, int *j) {
    Elements *e = static_cast<Elements *>(info);
    while (e->k == 0) {
        if (e->i == e->m) {
            // the end; the next call starts over
            e->i = 0;
            *i = *j = 0;
            return 0.0;
        }
        e->i++;
        e->k = mpl_get_mat_row(e->mpl, e->i, e->ndx, e->val);
    }
    *i = e->i;
    *j = e->ndx[e->k];
    return e->val[e->k--];
}

// The problem object of a generated model.
LPX *build_problem(MPL *mpl) {
    int m = mpl_get_num_rows(mpl), n = mpl_get_num_cols(mpl);
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, mpl_get_prob_name(mpl));
    char name[LPX_NAME_MAX + 1];
    int renamed = 0;
    if (m > 0) lpx_add_rows(lp, m);
    for (int i = 1; i <= m; i++) {
        renamed += valid_name(mpl_get_row_name(mpl, i), name);
        lpx_set_row_name(lp, i, name);
        double lb, ub;
        int type = lpx_type(mpl_get_row_bnds(mpl, i, &lb, &ub));
        fix_near_equal(type, lb, ub);
        lpx_set_row_bnds(lp, i, type, lb, ub);
        double c0 = mpl_get_row_c0(mpl, i);
        if (c0 != 0.0) lib_print("lpx_read_model: row %s; constant term %.12g ignored", name, c0);
    }
    if (n > 0) lpx_add_cols(lp, n);
    for (int j = 1; j <= n; j++) {
        renamed += valid_name(mpl_get_col_name(mpl, j), name);
        lpx_set_col_name(lp, j, name);
        int kind = mpl_get_col_kind(mpl, j);
        if (kind != MPL_NUM) {
            if (lpx_get_class(lp) != LPX_MIP) lpx_set_class(lp, LPX_MIP);
            lpx_set_col_kind(lp, j, LPX_IV);
        }
        double lb, ub;
        int type = lpx_type(mpl_get_col_bnds(mpl, j, &lb, &ub));
        if (kind == MPL_BIN) {
            // within 0..1 whatever the declaration says
            if (type == LPX_FR || type == LPX_UP || lb < 0.0) lb = 0.0;
            if (type == LPX_FR || type == LPX_LO || ub > 1.0) ub = 1.0;
            type = LPX_DB;
        }
        fix_near_equal(type, lb, ub);
        lpx_set_col_bnds(lp, j, type, lb, ub);
    }
    TempArray<int> ndx(1 + n);
    TempArray<double> val(1 + n);
    Elements e{mpl, m, 0, 0, ndx, val};
    lpx_load_mat(lp, &e, next_element);
    // the first objective is the objective function; others stay free rows
    for (int i = 1; i <= m; i++) {
        int kind = mpl_get_row_kind(mpl, i);
        if (kind == MPL_ST) continue;
        valid_name(mpl_get_row_name(mpl, i), name);
        lpx_set_obj_name(lp, name);
        lpx_set_obj_dir(lp, kind == MPL_MIN ? LPX_MIN : LPX_MAX);
        int len = mpl_get_mat_row(mpl, i, ndx, val);
        for (int t = 1; t <= len; t++) lpx_set_col_coef(lp, ndx[t], val[t]);
        lpx_set_obj_c0(lp, mpl_get_row_c0(mpl, i));
        break;
    }
    if (renamed > 0)
        lib_print("lpx_read_model: %d row or column name%s changed: characters that names may "
                  "not hold replaced by '_'",
                  renamed, renamed == 1 ? "" : "s");
    return lp;
}

} // namespace

LPX *lpx_read_model(const char *model, const char *data, const char *output) {
    MPL *mpl = mpl_initialize();
    LPX *lp = nullptr;
    bool ok = mpl_read_model(mpl, model, data != nullptr) != 4;
    if (ok && data != nullptr) ok = mpl_read_data(mpl, data) != 4;
    if (ok) ok = mpl_generate(mpl, output) != 4;
    if (ok) lp = build_problem(mpl);
    mpl_terminate(mpl);
    return lp;
}
