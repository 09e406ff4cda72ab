// ovxlpx1 -- the problem object: creation, capacity, rows and columns, names,
// bounds, objective, class and column kinds, counts, deletion.

#include "ovxlpxi.h"
#include "ovxinv.h"

#include <math.h>

using ovx::alloc_array;
using ovx::free_array;
using ovx::resize_array;
using ovx::shift_up;

namespace lpx {

// Rows take items 1..m, so a row's item index k equals its number. The caller's name goes in fn so
// that the fault text points at the public function.
int row_k(const LPX *lp, int i, const char *fn) {
    if (!(1 <= i && i <= lp->m)) lib_fault("%s: i = %d; row number out of range", fn, i);
    return i;
}

// Columns follow the rows in the arrays indexed by k: with m = 3, column 2 is item 5. The result
// depends on the current m, so an index taken before rows are added or deleted no longer fits
// afterwards.
int col_k(const LPX *lp, int j, const char *fn) {
    if (!(1 <= j && j <= lp->n)) lib_fault("%s: j = %d; column number out of range", fn, j);
    return lp->m + j;
}

// Guards functions that read kind or mipx, since those arrays are allocated only while the class
// is LPX_MIP.
void need_mip(const LPX *lp, const char *fn) {
    if (lp->clss != LPX_MIP) lib_fault("%s: error -- not a MIP problem", fn);
}

} // namespace lpx

using lpx::col_k;
using lpx::row_k;

namespace {

// Reallocates every array indexed by k to 1 + m_max + n_max entries.
void resize_item_arrays(LPX *lp, int nk, int keep) {
    // nk counts the unused or special entry 0, and keep is the number of leading entries that
    // already hold data.
    resize_array(lp->name, nk, keep);
    resize_array(lp->typx, nk, keep);
    resize_array(lp->lb, nk, keep);
    resize_array(lp->ub, nk, keep);
    resize_array(lp->rs, nk, keep);
    resize_array(lp->mark, nk, keep);
    resize_array(lp->coef, nk, keep);
    resize_array(lp->tagx, nk, keep);
    resize_array(lp->posx, nk, keep);
    resize_array(lp->indx, nk, keep);
    // pv, dv and mipx may be null; skipping them here keeps null as the sign that the array is not
    // in use.
    if (lp->pv != nullptr) resize_array(lp->pv, nk, keep);
    if (lp->dv != nullptr) resize_array(lp->dv, nk, keep);
    if (lp->mipx != nullptr) resize_array(lp->mipx, nk, keep);
}

// Smallest capacity cap * 2^t that holds `need` items.
int doubled_capacity(int cap, int need) {
    while (cap < need) cap += cap;
    // From 50 with a need of 120 the loop passes 100 and stops at 200; a capacity that already
    // suffices comes back unchanged.
    return cap;
}

// Gives item k the defaults of a new row or column.
void init_item(LPX *lp, int k, int typx, int tagx) {
    // Null means unnamed; store_name creates the string when a name is first given.
    lp->name[k] = nullptr;
    lp->typx[k] = typx;
    lp->lb[k] = lp->ub[k] = 0.0;
    // A factor of 1 leaves the item's matrix elements as they are, because load_elem multiplies by
    // rs.
    lp->rs[k] = 1.0;
    lp->mark[k] = 0;
    lp->coef[k] = 0.0;
    lp->tagx[k] = tagx;
}

// Stores or (name == null) erases the name in *slot; `bad` is the fault text
// for an invalid name, `num` its argument.
void store_name(LPX *lp, STR *&slot, const char *name, const char *bad, int num) {
    // Erasing resets the slot to null, which is what fetch_name tests; erasing an absent name does
    // nothing.
    if (name == nullptr) {
        if (slot != nullptr) {
            delete_str(slot);
            slot = nullptr;
        }
        return;
    }
    // The name is checked before a string is created or overwritten.
    if (lpx_check_name(name)) lib_fault(bad, num);
    // An existing string is reused on renaming. New ones come from the problem's pool, which
    // lpx_delete_prob releases as a whole.
    if (slot == nullptr) slot = create_str(lp->pool);
    set_str(slot, name);
}

// Gives null for an unnamed item. All names go through the single name_buf of the problem, so a
// caller that needs two names at once should copy the first before asking for the second.
const char *fetch_name(LPX *lp, STR *str) {
    return str == nullptr ? nullptr : get_str(lp->name_buf, str);
}

// Keeps only the bounds the type uses and stores 0 for the rest: LPX_UP with lb = 5 and ub = 10
// keeps 0 and 10 before scaling. LPX_FX takes lb for both sides and ignores ub.
void set_bounds(LPX *lp, int k, int typx, double lb, double ub) {
    double l = 0.0, u = 0.0;
    switch (typx) {
    case LPX_FR:
        break;
    case LPX_LO:
        l = lb;
        break;
    case LPX_UP:
        u = ub;
        break;
    case LPX_DB:
        l = lb, u = ub;
        break;
    case LPX_FX:
        l = u = lb;
        break;
    }
    lp->typx[k] = typx;
    lp->lb[k] = lpx::scale_primal(lp, k, l);
    lp->ub[k] = lpx::scale_primal(lp, k, u);
    // A basic item stays basic whatever its bounds, so the set of basic items does not change
    // here. A nonbasic one needs a status that suits the new type.
    if (lp->tagx[k] != LPX_BS) lp->tagx[k] = lpx::nonbasic_status(typx, lb, ub);
    lpx::undef_solutions(lp);
}

// Depends on the five type codes being consecutive from LPX_FR to LPX_FX.
bool valid_type(int typx) {
    return LPX_FR <= typx && typx <= LPX_FX;
}

// Each output pointer may be null when the caller does not want that value. A bound that the type
// does not use was stored as 0 by set_bounds.
void get_bounds(LPX *lp, int k, int *typx, double *lb, double *ub) {
    if (typx != nullptr) *typx = lp->typx[k];
    if (lb != nullptr) *lb = lpx::unscale_primal(lp, k, lp->lb[k]);
    if (ub != nullptr) *ub = lpx::unscale_primal(lp, k, lp->ub[k]);
}

// Coefficients are kept scaled, and the getters undo this. Solutions found with the old
// coefficient no longer apply.
void set_coef(LPX *lp, int k, double coef) {
    lp->coef[k] = lpx::scale_dual(lp, k, coef);
    lpx::undef_solutions(lp);
}

} // namespace

LPX *lpx_create_prob(void) {
    LPX *lp = static_cast<LPX *>(lib_umalloc((int)sizeof(LPX)));
    // Starting capacities only; lpx_add_rows and lpx_add_cols double them when they run out.
    lp->m_max = 50;
    lp->n_max = 100;
    lp->m = lp->n = 0;
    lp->pool = create_str_pool();
    lp->name_buf = alloc_array<char>(LPX_NAME_MAX + 1);
    lp->prob_name = nullptr;
    lp->clss = LPX_LP;
    // The array pointers must be null before resize_item_arrays reads them. It also skips pv, dv
    // and mipx because of this, so they stay unallocated.
    lp->name = nullptr;
    lp->typx = lp->mark = lp->tagx = lp->posx = lp->indx = nullptr;
    lp->lb = lp->ub = lp->rs = lp->coef = nullptr;
    lp->pv = lp->dv = lp->mipx = nullptr;
    lp->bbar = lp->pi = lp->cbar = nullptr;
    lp->kind = nullptr;
    // Items are numbered from 1, hence the extra entry: 1 + 50 + 100 = 151.
    int nk = 1 + lp->m_max + lp->n_max;
    resize_item_arrays(lp, nk, 0);
    lp->obj_name = nullptr;
    lp->dir = LPX_MIN;
    // Entry 0 of coef holds the constant term of the objective, so it is set apart from the
    // per-item defaults.
    lp->coef[0] = 0.0;
    lp->A = spm_create();
    lp->b_stat = LPX_B_UNDEF;
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
    lp->inv = nullptr;
    lp->bbar = alloc_array<double>(1 + lp->m_max);
    lp->pi = alloc_array<double>(1 + lp->m_max);
    lp->cbar = alloc_array<double>(1 + lp->n_max);
    lp->some = 0;
    lp->t_stat = LPX_T_UNDEF;
    lp->i_stat = LPX_I_UNDEF;
    lpx_reset_parms(lp);
    return lp;
}

// Capacities may grow or shrink, but not below the current m and n. Pointers into the old arrays
// must not be used after this call.
void lpx_realloc_prob(LPX *lp, int m_max, int n_max) {
    int m = lp->m, n = lp->n;
    xassert(m_max >= m);
    xassert(n_max >= n);
    // The kept length includes entry 0, without which the objective's constant term in coef[0]
    // would be lost.
    resize_item_arrays(lp, 1 + m_max + n_max, 1 + m + n);
    resize_array(lp->bbar, 1 + m_max, 1 + m);
    resize_array(lp->pi, 1 + m_max, 1 + m);
    resize_array(lp->cbar, 1 + n_max, 1 + n);
    if (lp->kind != nullptr) resize_array(lp->kind, 1 + n_max, 1 + n);
    lp->m_max = m_max;
    lp->n_max = n_max;
}

void lpx_add_rows(LPX *lp, int nrs) {
    if (nrs < 1) lib_fault("lpx_add_rows: nrs = %d; invalid parameter", nrs);
    int m = lp->m, n = lp->n;
    // With m = 45, m_max = 50 and nrs = 10 only 5 places are free, so the row capacity becomes
    // 100; the column capacity is passed on unchanged.
    if (nrs > lp->m_max - m) lpx_realloc_prob(lp, doubled_capacity(lp->m_max, m + nrs), lp->n_max);
    // the columns move up to make room for the new rows
    shift_up(lp->name, m + 1, m + n, nrs);
    // With m = 2, n = 3 and nrs = 2, items 3..5 move to 5..7 and leave 3 and 4 for the new rows.
    // Every array that init_item fills has to be shifted, or columns would lose their data.
    shift_up(lp->typx, m + 1, m + n, nrs);
    shift_up(lp->lb, m + 1, m + n, nrs);
    shift_up(lp->ub, m + 1, m + n, nrs);
    shift_up(lp->rs, m + 1, m + n, nrs);
    shift_up(lp->mark, m + 1, m + n, nrs);
    shift_up(lp->coef, m + 1, m + n, nrs);
    shift_up(lp->tagx, m + 1, m + n, nrs);
    // Each new row enters as a free basic item, so the number of basic items grows along with the
    // number of rows.
    for (int i = m + 1; i <= m + nrs; i++) init_item(lp, i, LPX_FR, LPX_BS);
    spm_add_rows(lp->A, nrs);
    lp->m = m + nrs;
    lpx::undef_all(lp);
}

void lpx_add_cols(LPX *lp, int ncs) {
    if (ncs < 1) lib_fault("lpx_add_cols: ncs = %d; invalid parameter", ncs);
    int m = lp->m, n = lp->n;
    if (ncs > lp->n_max - n) lpx_realloc_prob(lp, lp->m_max, doubled_capacity(lp->n_max, n + ncs));
    // Columns sit at the end, so nothing has to move. They enter nonbasic and fixed at zero, which
    // adds no basic item.
    for (int k = m + n + 1; k <= m + n + ncs; k++) init_item(lp, k, LPX_FX, LPX_NS);
    // kind is indexed by column number, not by k, and exists only for a MIP problem.
    if (lp->kind != nullptr)
        for (int j = n + 1; j <= n + ncs; j++) lp->kind[j] = LPX_CV;
    spm_add_cols(lp->A, ncs);
    lp->n = n + ncs;
    lpx::undef_all(lp);
}

void lpx_delete_prob(LPX *lp) {
    // The name strings live in this pool and go with it, so no item needs its own delete_str.
    dmp_delete_pool(lp->pool);
    free_array(lp->name_buf);
    free_array(lp->name);
    free_array(lp->typx);
    free_array(lp->lb);
    free_array(lp->ub);
    free_array(lp->rs);
    free_array(lp->mark);
    free_array(lp->coef);
    spm_delete(lp->A);
    free_array(lp->tagx);
    free_array(lp->posx);
    free_array(lp->indx);
    if (lp->inv != nullptr) inv_delete(lp->inv);
    free_array(lp->bbar);
    free_array(lp->pi);
    free_array(lp->cbar);
    // pv, dv, kind and mipx can still be null here, so free_array has to accept null.
    free_array(lp->pv);
    free_array(lp->dv);
    free_array(lp->kind);
    free_array(lp->mipx);
    // The object itself goes last because the calls above read their pointers from it.
    lib_ufree(lp);
}

// ---- names ----

int lpx_check_name(const char *name) {
    // Returns 1 for a bad name and 0 for a good one. The length test fires on a character at index
    // LPX_NAME_MAX, so a name of exactly that many characters passes and still fits name_buf with
    // its terminator.
    int len = 0;
    for (; name[len] != '\0'; len++) {
        unsigned char c = (unsigned char)name[len];
        // printable and not a space, as isgraph in the "C" locale
        if (!(0x21 <= c && c <= 0x7E) || len == LPX_NAME_MAX) return 1;
    }
    // An empty name is invalid; erasing is done with a null pointer instead.
    return len == 0 ? 1 : 0;
}

void lpx_set_prob_name(LPX *lp, const char *name) {
    // The fault text has no placeholder, so the number passed is just a filler.
    store_name(lp, lp->prob_name, name, "lpx_set_prob_name: invalid problem name", 0);
}

void lpx_set_row_name(LPX *lp, int i, const char *name) {
    int k = row_k(lp, i, "lpx_set_row_name");
    store_name(lp, lp->name[k], name, "lpx_set_row_name: i = %d; invalid row name", i);
}

void lpx_set_col_name(LPX *lp, int j, const char *name) {
    int k = col_k(lp, j, "lpx_set_col_name");
    store_name(lp, lp->name[k], name, "lpx_set_col_name: j = %d; invalid column name", j);
}

void lpx_set_obj_name(LPX *lp, const char *name) {
    store_name(lp, lp->obj_name, name, "lpx_set_obj_name: invalid objective function name", 0);
}

const char *lpx_get_prob_name(LPX *lp) {
    return fetch_name(lp, lp->prob_name);
}

const char *lpx_get_row_name(LPX *lp, int i) {
    return fetch_name(lp, lp->name[row_k(lp, i, "lpx_get_row_name")]);
}

const char *lpx_get_col_name(LPX *lp, int j) {
    return fetch_name(lp, lp->name[col_k(lp, j, "lpx_get_col_name")]);
}

const char *lpx_get_obj_name(LPX *lp) {
    return fetch_name(lp, lp->obj_name);
}

// ---- bounds ----

void lpx_set_row_bnds(LPX *lp, int i, int typx, double lb, double ub) {
    int k = row_k(lp, i, "lpx_set_row_bnds");
    // The type is checked first because the switch in set_bounds has no default case and would
    // store an unknown type as it is.
    if (!valid_type(typx)) lib_fault("lpx_set_row_bnds: typx = %d; invalid row type", typx);
    set_bounds(lp, k, typx, lb, ub);
}

void lpx_set_col_bnds(LPX *lp, int j, int typx, double lb, double ub) {
    int k = col_k(lp, j, "lpx_set_col_bnds");
    if (!valid_type(typx)) lib_fault("lpx_set_col_bnds: typx = %d; invalid column type", typx);
    set_bounds(lp, k, typx, lb, ub);
}

void lpx_get_row_bnds(LPX *lp, int i, int *typx, double *lb, double *ub) {
    get_bounds(lp, row_k(lp, i, "lpx_get_row_bnds"), typx, lb, ub);
}

void lpx_get_col_bnds(LPX *lp, int j, int *typx, double *lb, double *ub) {
    get_bounds(lp, col_k(lp, j, "lpx_get_col_bnds"), typx, lb, ub);
}

// ---- objective ----

void lpx_set_obj_dir(LPX *lp, int dir) {
    if (!(dir == LPX_MIN || dir == LPX_MAX))
        lib_fault("lpx_set_obj_dir: dir = %d; invalid parameter", dir);
    // The stored coefficients keep their sign; only the direction changes, which makes earlier
    // solutions stale.
    lp->dir = dir;
    lpx::undef_solutions(lp);
}

int lpx_get_obj_dir(LPX *lp) {
    return lp->dir;
}

void lpx_set_obj_c0(LPX *lp, double c0) {
    // Stored without scaling, and the solutions are kept: a constant shifts the objective value
    // but not the optimal point.
    lp->coef[0] = c0;
}

double lpx_get_obj_c0(LPX *lp) {
    return lp->coef[0];
}

// Rows can carry objective terms as well as columns; the objective sum runs over both.
void lpx_set_row_coef(LPX *lp, int i, double coef) {
    set_coef(lp, row_k(lp, i, "lpx_set_row_coef"), coef);
}

void lpx_set_col_coef(LPX *lp, int j, double coef) {
    set_coef(lp, col_k(lp, j, "lpx_set_col_coef"), coef);
}

double lpx_get_row_coef(LPX *lp, int i) {
    int k = row_k(lp, i, "lpx_get_row_coef");
    return lpx::unscale_dual(lp, k, lp->coef[k]);
}

double lpx_get_col_coef(LPX *lp, int j) {
    int k = col_k(lp, j, "lpx_get_col_coef");
    return lpx::unscale_dual(lp, k, lp->coef[k]);
}

// ---- class and kinds ----

void lpx_set_class(LPX *lp, int clss) {
    if (!(clss == LPX_LP || clss == LPX_MIP))
        lib_fault("lpx_set_class: clss = %d; invalid parameter", clss);
    // Setting the same class again must not touch kind and mipx, or a repeated LPX_MIP would
    // allocate them anew and reset every column to continuous.
    if (clss == lp->clss) return;
    if (clss == LPX_MIP) {
        // Sized by capacity rather than by n, so columns can be added up to n_max without
        // resizing.
        lp->kind = alloc_array<int>(1 + lp->n_max);
        for (int j = 1; j <= lp->n; j++) lp->kind[j] = LPX_CV;
        lp->mipx = alloc_array<double>(1 + lp->m_max + lp->n_max);
        lp->i_stat = LPX_I_UNDEF;
    } else {
        // The column kinds are lost here: going back to LPX_MIP later starts with all columns
        // continuous.
        free_array(lp->kind);
        free_array(lp->mipx);
    }
    lp->clss = clss;
}

int lpx_get_class(LPX *lp) {
    return lp->clss;
}

void lpx_set_col_kind(LPX *lp, int j, int kind) {
    lpx::need_mip(lp, "lpx_set_col_kind");
    // Called just for its range check, since kind is indexed by j and not by m + j.
    col_k(lp, j, "lpx_set_col_kind");
    if (!(kind == LPX_CV || kind == LPX_IV))
        lib_fault("lpx_set_col_kind: kind = %d; invalid parameter", kind);
    lp->kind[j] = kind;
    // Only the MIP status is dropped; the basic and interior-point solutions do not depend on
    // column kinds.
    lp->i_stat = LPX_I_UNDEF;
}

int lpx_get_col_kind(LPX *lp, int j) {
    lpx::need_mip(lp, "lpx_get_col_kind");
    col_k(lp, j, "lpx_get_col_kind");
    return lp->kind[j];
}

// ---- counts ----

int lpx_get_num_rows(LPX *lp) {
    return lp->m;
}

int lpx_get_num_cols(LPX *lp) {
    return lp->n;
}

int lpx_get_num_nz(LPX *lp) {
    int nz = 0;
    // Each element is in a row list and again in a column list, so summing the row lengths alone
    // counts it once.
    for (int i = 1; i <= lp->m; i++) nz += lp->A->len[i];
    return nz;
}

int lpx_get_num_int(LPX *lp) {
    lpx::need_mip(lp, "lpx_get_num_int");
    int count = 0;
    for (int j = 1; j <= lp->n; j++)
        if (lp->kind[j] == LPX_IV) count++;
    return count;
}

int lpx_get_num_bin(LPX *lp) {
    lpx::need_mip(lp, "lpx_get_num_bin");
    int count = 0;
    for (int j = 1; j <= lp->n; j++) {
        int k = lp->m + j;
        if (lp->kind[j] != LPX_IV || lp->typx[k] != LPX_DB) continue;
        // The bounds are compared with 0 and 1 in the caller's units, so scaling must be undone
        // first. The small tolerance absorbs rounding from that: bounds 0 and 1 count, 0 and 2 do
        // not.
        double lb = lpx::unscale_primal(lp, k, lp->lb[k]);
        double ub = lpx::unscale_primal(lp, k, lp->ub[k]);
        if (fabs(lb) <= 1e-12 && fabs(ub - 1.0) <= 1e-12) count++;
    }
    return count;
}
