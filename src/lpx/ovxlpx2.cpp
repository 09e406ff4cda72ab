// ovxlpx2 -- the problem object's constraint matrix: loading, row and column
// replacement and read-back, marks, clearing and deletion of marked items.

#include "ovxlpxi.h"

using lpx::col_k;
using lpx::row_k;

namespace {

// Element source of lpx_load_mat: checks what the caller delivers and scales
// it on the way into the matrix.
struct LoadInfo {
    // Needed for the row and column counts and the scale factors, which the caller's own info does
    // not carry.
    LPX *lp;
    // Handed back unchanged to mat on each call.
    void *info;
    LPX_MAT mat;
};

double load_elem(void *p, int *i, int *j) {
    LoadInfo *li = static_cast<LoadInfo *>(p);
    LPX *lp = li->lp;
    double v = li->mat(li->info, i, j);
    // The pair 0, 0 marks the end of the data. It has to be recognised before the range checks,
    // which would fault on it.
    if (*i == 0 && *j == 0) return 0.0;
    if (!(1 <= *i && *i <= lp->m)) lib_fault("lpx_load_mat: i = %d; invalid row number", *i);
    if (!(1 <= *j && *j <= lp->n)) lib_fault("lpx_load_mat: j = %d; invalid column number", *j);
    if (v == 0.0) lib_fault("lpx_load_mat: i = %d, j = %d; zero coefficient not allowed", *i, *j);
    // The stored value includes both scale factors: 2 with row factor 0.5 and column factor 4 is
    // kept as 4.
    return v * lp->rs[*i] * lp->rs[lp->m + *j];
}

// Reading state for lpx_load_mat3: t is the last triplet delivered. The arrays hold their data in
// entries 1..nz, and entry 0 is not read.
struct Triplets {
    int nz, t;
    const int *rn, *cn;
    const double *a;
};

double next_triplet(void *p, int *i, int *j) {
    Triplets *tr = static_cast<Triplets *>(p);
    // At the end t returns to 0, so a further pass over the source starts again from the first
    // triplet. With nz = 0 the end mark comes at once.
    if (tr->t >= tr->nz) {
        tr->t = 0;
        *i = *j = 0;
        return 0.0;
    }
    tr->t++;
    *i = tr->rn[tr->t];
    *j = tr->cn[tr->t];
    return tr->a[tr->t];
}

// Whether row i has an element in a basic column.
bool row_touches_basis(const LPX *lp, int i) {
    // A row list holds column numbers, so m is added to reach the status of the column's item.
    const SPM *A = lp->A;
    for (int p = A->ptr[i], e = p + A->len[i]; p < e; p++)
        if (lp->tagx[lp->m + A->ndx[p]] == LPX_BS) return true;
    return false;
}

// Copies list k into ndx[1..len] and the unscaled values into val[1..len].
int get_list(LPX *lp, int k, int ndx[], double val[]) {
    // The index array is required, while val may be null if only the pattern is wanted.
    xassert(ndx != NULL);
    const SPM *A = lp->A;
    int m = lp->m, len = A->len[k], p = A->ptr[k];
    bool row = k <= m;
    for (int t = 1; t <= len; t++, p++) {
        int x = A->ndx[p];
        ndx[t] = x;
        if (val != nullptr) {
            // Divides out the factors that were applied on storing. In a row list x is a column
            // number and its factor is at m + x; in a column list x is a row number. A stored 4
            // with factors 0.5 and 4 gives 2 again.
            double f = row ? lp->rs[k] * lp->rs[m + x] : lp->rs[x] * lp->rs[k];
            val[t] = A->val[p] / f;
        }
    }
    return len;
}

} // namespace

void lpx_load_mat(LPX *lp, void *info, LPX_MAT mat) {
    // A local is enough here because the elements are all read before spm_load_data returns.
    LoadInfo li{lp, info, mat};
    spm_load_data(lp->A, &li, load_elem);
    lpx::undef_all(lp);
}

void lpx_load_mat3(LPX *lp, int nz, const int rn[], const int cn[], const double a[]) {
    Triplets tr{nz, 0, rn, cn, a};
    lpx_load_mat(lp, &tr, next_triplet);
}

void lpx_set_mat_row(LPX *lp, int i, int len, const int ndx[], const double val[]) {
    row_k(lp, i, "lpx_set_mat_row");
    int m = lp->m, n = lp->n;
    if (!(0 <= len && len <= n)) lib_fault("lpx_set_mat_row: len = %d; invalid row length", len);
    // The old row is examined before spm_set_row replaces it. A basic column that loses an element
    // changes the basis matrix just as one that gains an element does, so the loop below tests the
    // new row too.
    bool basic = row_touches_basis(lp, i);
    for (int t = 1; t <= len && !basic; t++)
        if (1 <= ndx[t] && ndx[t] <= n && lp->tagx[m + ndx[t]] == LPX_BS) basic = true;
    // The values go in unscaled together with the factors; lp->rs + m lets the column factors be
    // indexed by column number from 1.
    spm_set_row(lp->A, i, len, ndx, val, lp->rs, lp->rs + m);
    if (basic) lp->b_stat = LPX_B_UNDEF;
    lpx::undef_solutions(lp);
}

void lpx_set_mat_col(LPX *lp, int j, int len, const int ndx[], const double val[]) {
    int k = col_k(lp, j, "lpx_set_mat_col");
    int m = lp->m;
    if (!(0 <= len && len <= m)) lib_fault("lpx_set_mat_col: len = %d; invalid column length", len);
    spm_set_col(lp->A, j, len, ndx, val, lp->rs, lp->rs + m);
    // A column replacement alters the basis matrix only if that column is basic, so one status
    // test is enough.
    if (lp->tagx[k] == LPX_BS) lp->b_stat = LPX_B_UNDEF;
    lpx::undef_solutions(lp);
}

int lpx_get_mat_row(LPX *lp, int i, int ndx[], double val[]) {
    return get_list(lp, row_k(lp, i, "lpx_get_mat_row"), ndx, val);
}

int lpx_get_mat_col(LPX *lp, int j, int ndx[], double val[]) {
    return get_list(lp, col_k(lp, j, "lpx_get_mat_col"), ndx, val);
}

// ---- marks ----

void lpx_mark_row(LPX *lp, int i, int mark) {
    // A nonzero mark selects the item for lpx_clear_mat and lpx_del_items.
    lp->mark[row_k(lp, i, "lpx_mark_row")] = mark;
}

void lpx_mark_col(LPX *lp, int j, int mark) {
    lp->mark[col_k(lp, j, "lpx_mark_col")] = mark;
}

int lpx_get_row_mark(LPX *lp, int i) {
    return lp->mark[row_k(lp, i, "lpx_get_row_mark")];
}

int lpx_get_col_mark(LPX *lp, int j) {
    return lp->mark[col_k(lp, j, "lpx_get_col_mark")];
}

void lpx_unmark_all(LPX *lp) {
    for (int k = 1; k <= lp->m + lp->n; k++) lp->mark[k] = 0;
}

// ---- bulk operations on marked items ----

void lpx_clear_mat(LPX *lp) {
    int m = lp->m, n = lp->n;
    // one flag array serves the rows and then the columns
    ovx::TempArray<int> flag(1 + (m > n ? m : n));
    bool basic = false;
    for (int i = 1; i <= m; i++) {
        flag[i] = lp->mark[i] != 0;
        // Must run before spm_clear_rows, while the row still has its elements. Once a basic
        // column is found, further rows need no search.
        if (flag[i] && !basic && row_touches_basis(lp, i)) basic = true;
    }
    spm_clear_rows(lp->A, flag);
    for (int j = 1; j <= n; j++) {
        // The row flags have been used by now, so the same entries are filled afresh for the
        // columns.
        flag[j] = lp->mark[m + j] != 0;
        if (flag[j] && lp->tagx[m + j] == LPX_BS) basic = true;
    }
    spm_clear_cols(lp->A, flag);
    if (basic) lp->b_stat = LPX_B_UNDEF;
    lpx::undef_solutions(lp);
}

void lpx_del_items(LPX *lp) {
    int m = lp->m, n = lp->n;
    ovx::TempArray<int> flag(1 + (m > n ? m : n));
    // close up the per-item arrays over the unmarked items
    int m_new = 0, n_new = 0, t = 0;
    for (int k = 1; k <= m + n; k++) {
        // A marked item is dropped by not advancing t; its name string is returned first, as the
        // slot will be overwritten or left behind.
        if (lp->mark[k] != 0) {
            if (lp->name[k] != nullptr) delete_str(lp->name[k]);
            continue;
        }
        t++;
        if (k <= m)
            m_new++;
        else
            n_new++;
        // t never passes k, so copying forward does not overwrite an item still to be read. With m
        // = n = 2 and row 1 marked, items 2, 3, 4 become 1, 2, 3. The marks are not moved, since
        // the steps below look them up by old number.
        lp->name[t] = lp->name[k];
        lp->typx[t] = lp->typx[k];
        lp->lb[t] = lp->lb[k];
        lp->ub[t] = lp->ub[k];
        lp->rs[t] = lp->rs[k];
        lp->coef[t] = lp->coef[k];
        lp->tagx[t] = lp->tagx[k];
    }
    if (lp->kind != nullptr) {
        int jj = 0;
        for (int j = 1; j <= n; j++)
            if (lp->mark[m + j] == 0) lp->kind[++jj] = lp->kind[j];
    }
    // the matrix: rows first (column numbers do not change by it)
    if (m_new < m) {
        for (int i = 1; i <= m; i++) flag[i] = lp->mark[i] != 0;
        spm_del_rows(lp->A, flag);
    }
    if (n_new < n) {
        for (int j = 1; j <= n; j++) flag[j] = lp->mark[m + j] != 0;
        spm_del_cols(lp->A, flag);
    }
    // The counts change only now, because the flags above were built with the old m and n.
    lp->m = m_new;
    lp->n = n_new;
    // Marks still sit at their old positions, so they are cleared for the surviving items.
    for (int k = 1; k <= m_new + n_new; k++) lp->mark[k] = 0;
    lpx::undef_all(lp);
}
