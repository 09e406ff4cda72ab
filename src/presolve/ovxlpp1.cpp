// The presolver workspace: rows, columns and elements in linked lists, the
// queues, the transformation stack, and the transfers between the workspace
// and problem objects.

#include "ovxcore.h"
#include "ovxlpp.h"
#include "presolve/ovxlppi.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

// The pointer is taken by reference so that it is null afterwards and a second call does nothing.
// lpp_delete_wksp relies on this for the reference arrays lpp_load_sol has already freed.
template <typename T>
void free_array(T *&p) {
    if (p != nullptr) lib_ufree(p);
    p = nullptr;
}

// The queue pointer is at the item queued last, so items come out last in, first out. An item
// already queued keeps its place, which lets callers queue a row or column as often as they touch
// it.
template <typename Item>
void enque(Item *&que, Item *item) {
    if (item->q_flag) return;
    item->q_flag = 1;
    item->q_prev = que;
    item->q_next = nullptr;
    if (que != nullptr) que->q_next = item;
    que = item;
}

// The item may sit anywhere in the queue. A null q_next marks the one at the queue pointer, which
// then moves back to q_prev. Without the flag test, an item that is not queued would be unlinked
// through stale links.
template <typename Item>
void deque(Item *&que, Item *item) {
    if (!item->q_flag) return;
    item->q_flag = 0;
    if (item->q_prev != nullptr) item->q_prev->q_next = item->q_next;
    if (item->q_next == nullptr)
        que = item->q_prev;
    else
        item->q_next->q_prev = item->q_prev;
}

// Puts a new row or column at the head of its list.
template <typename Item>
void push_item(Item *&head, Item *item) {
    // Walks start at the head and follow prev, so a list reads from the newest item to the oldest.
    item->next = nullptr;
    item->prev = head;
    if (head != nullptr) head->next = item;
    head = item;
}

// There is no membership flag here as there is for the queues, so the item must be in the list.
template <typename Item>
void unlink_item(Item *&head, Item *item) {
    if (item->prev != nullptr) item->prev->next = item->next;
    if (item->next == nullptr)
        head = item->prev;
    else
        item->next->prev = item->prev;
}

// A missing bound in the workspace's form.
void bounds_of(int type, double lb, double ub, double &l, double &u) {
    // lb and ub are copies, so a caller may pass the same variables again as l and u, as
    // lpp_load_orig does. For LPX_FX the given ub is ignored and both results are lb, which makes
    // the later exact tests for lb == ub hold.
    l = (type == LPX_FR || type == LPX_UP) ? -DBL_MAX : lb;
    u = (type == LPX_FR || type == LPX_LO) ? +DBL_MAX : (type == LPX_FX ? lb : ub);
}

// Turns workspace bounds back into a type. The infinite cases come first, so 2 and +DBL_MAX give
// LPX_LO, while 2 and 2 fall through to LPX_FX. The comparisons are exact.
int type_of(double lb, double ub) {
    if (lb == -DBL_MAX && ub == +DBL_MAX) return LPX_FR;
    if (ub == +DBL_MAX) return LPX_LO;
    if (lb == -DBL_MAX) return LPX_UP;
    if (lb == ub) return LPX_FX;
    return LPX_DB;
}

// Element source of lpx_load_mat: the rows in list order, each row's
// elements in list order.
struct MatWalk {
    LPP *lpp;
    // Null before the first row and again after the last.
    LPPROW *row;
    // The element to hand out next, or null when the walk must move on to another row.
    LPPAIJ *aij;
};

// Hands out one element per call and ends with both indices zero. The indices are read from row->i
// and col->j, so lpp_build_prob must renumber rows and columns before the walk starts.
double next_elem(void *info, int *i, int *j) {
    MatWalk *w = static_cast<MatWalk *>(info);
    // A loop rather than a single test, because rows without elements are passed over.
    while (w->aij == nullptr) {
        w->row = w->row == nullptr ? w->lpp->row_ptr : w->row->prev;
        if (w->row == nullptr) {
            *i = *j = 0;
            return 0.0;
        }
        w->aij = w->row->ptr;
    }
    LPPAIJ *aij = w->aij;
    w->aij = aij->r_next;
    *i = aij->row->i;
    *j = aij->col->j;
    return aij->val;
}

} // namespace

namespace ovx {

// Adds (by = +1) or takes off (by = -1) one element's share in its row's least and greatest
// activity. Infinite shares are only counted, so the finite sums stay usable. The column's bounds
// must be the same when a share is taken off as when it was added.
void lpp_count_elem(LPPAIJ *aij, int by) {
    LPPROW *row = aij->row;
    const LPPCOL *col = aij->col;
    // A negative element reaches its least value at the column's upper bound. With a = -2 and
    // bounds 1 and 4, the least term is -8 and the greatest is -2.
    double a = aij->val, lo_b = a > 0.0 ? col->lb : col->ub, up_b = a > 0.0 ? col->ub : col->lb;
    bool lo_inf = a > 0.0 ? lo_b == -DBL_MAX : lo_b == +DBL_MAX;
    bool up_inf = a > 0.0 ? up_b == +DBL_MAX : up_b == -DBL_MAX;
    row->n_lo_inf += lo_inf ? by : 0;
    row->n_up_inf += up_inf ? by : 0;
    // The counts are kept from the row's creation, but the sums only once sum_row has formed them.
    if (!row->sums_ok) return;
    if (!lo_inf) {
        double t = a * lo_b;
        row->sum_lo += by * t;
        // The absolute sums grow but are not reduced on removal: rounding errors made by earlier
        // terms remain in the sum, and implied_beyond derives its error margin from these totals
        // and from sums_ops.
        if (by > 0) row->abs_lo += fabs(t);
    }
    if (!up_inf) {
        double t = a * up_b;
        row->sum_up += by * t;
        if (by > 0) row->abs_up += fabs(t);
    }
    row->sums_ops++;
}

// The old shares must come off before the bounds change and the new ones go on after, because
// lpp_count_elem reads the bounds from the column.
void lpp_set_col_bnds(LPPCOL *col, double lb, double ub) {
    for (LPPAIJ *aij = col->ptr; aij != nullptr; aij = aij->c_next) lpp_count_elem(aij, -1);
    col->lb = lb;
    col->ub = ub;
    for (LPPAIJ *aij = col->ptr; aij != nullptr; aij = aij->c_next) lpp_count_elem(aij, +1);
}

// The share is taken off while the column's bounds still stand. The element keeps its own links
// and stays in its column's list, so the caller can still step along c_next before freeing it.
void lpp_unlink_from_row(LPPAIJ *aij) {
    lpp_count_elem(aij, -1);
    LPPROW *row = aij->row;
    if (aij->r_prev == nullptr)
        row->ptr = aij->r_next;
    else
        aij->r_prev->r_next = aij->r_next;
    if (aij->r_next != nullptr) aij->r_next->r_prev = aij->r_prev;
}

// The row's counts and sums are left alone, so this suits a row that is itself about to be
// removed.
void lpp_unlink_from_col(LPPAIJ *aij) {
    LPPCOL *col = aij->col;
    if (aij->c_prev == nullptr)
        col->ptr = aij->c_next;
    else
        aij->c_prev->c_next = aij->c_next;
    if (aij->c_next != nullptr) aij->c_next->c_prev = aij->c_prev;
}

} // namespace ovx

LPP *lpp_create_wksp(void) {
    LPP *lpp = static_cast<LPP *>(lib_umalloc((int)sizeof(LPP)));
    // Zeroing leaves the lists and queues empty, the counters at 0 and the solution arrays null,
    // which lpp_delete_wksp tests for.
    memset(lpp, 0, sizeof(LPP));
    lpp->orig_dir = LPX_MIN;
    lpp->row_pool = dmp_create_pool((int)sizeof(LPPROW));
    lpp->col_pool = dmp_create_pool((int)sizeof(LPPCOL));
    lpp->aij_pool = dmp_create_pool((int)sizeof(LPPAIJ));
    // This pool serves records of differing sizes through dmp_get_atomv. It outlives the other
    // three, since lpp_postsolve needs the records after lpp_build_prob has deleted those.
    lpp->tqe_pool = dmp_create_pool(0);
    return lpp;
}

LPPROW *lpp_add_row(LPP *lpp, double lb, double ub) {
    LPPROW *row = static_cast<LPPROW *>(dmp_get_atom(lpp->row_pool));
    // The number identifies the row in the records and the solution arrays. Removing a row does
    // not lower nrows, so numbers are not reused.
    row->i = ++lpp->nrows;
    row->lb = lb;
    row->ub = ub;
    row->ptr = nullptr;
    row->temp = 0;
    // Must be cleared before enque, which returns at once when the flag is set.
    row->q_flag = 0;
    row->n_lo_inf = row->n_up_inf = 0;
    row->sums_ok = 0;
    push_item(lpp->row_ptr, row);
    enque(lpp->row_que, row);
    return row;
}

LPPCOL *lpp_add_col(LPP *lpp, double lb, double ub, double c) {
    LPPCOL *col = static_cast<LPPCOL *>(dmp_get_atom(lpp->col_pool));
    col->j = ++lpp->ncols;
    col->lb = lb;
    col->ub = ub;
    col->c = c;
    col->ptr = nullptr;
    col->q_flag = 0;
    push_item(lpp->col_ptr, col);
    enque(lpp->col_que, col);
    return col;
}

LPPAIJ *lpp_add_aij(LPP *lpp, LPPROW *row, LPPCOL *col, double val) {
    // The transformations divide by elements, and lpp_count_elem treats any value that is not
    // positive as negative.
    xassert(val != 0.0);
    LPPAIJ *aij = static_cast<LPPAIJ *>(dmp_get_atom(lpp->aij_pool));
    aij->row = row;
    aij->col = col;
    aij->val = val;
    aij->r_prev = nullptr;
    aij->r_next = row->ptr;
    if (row->ptr != nullptr) row->ptr->r_prev = aij;
    row->ptr = aij;
    aij->c_prev = nullptr;
    aij->c_next = col->ptr;
    if (col->ptr != nullptr) col->ptr->c_prev = aij;
    col->ptr = aij;
    ovx::lpp_count_elem(aij, +1);
    return aij;
}

// Any record of the row must be made before this call, since its elements are freed here. The
// columns it touched are queued because losing an element may leave them empty or with a single
// one.
void lpp_remove_row(LPP *lpp, LPPROW *row) {
    // A row still queued when its atom is freed would leave a dangling pointer in the queue.
    lpp_deque_row(lpp, row);
    while (LPPAIJ *aij = row->ptr) {
        lpp_enque_col(lpp, aij->col);
        ovx::lpp_unlink_from_col(aij);
        row->ptr = aij->r_next;
        dmp_free_atom(lpp->aij_pool, aij);
    }
    unlink_item(lpp->row_ptr, row);
    dmp_free_atom(lpp->row_pool, row);
}

void lpp_remove_col(LPP *lpp, LPPCOL *col) {
    lpp_deque_col(lpp, col);
    while (LPPAIJ *aij = col->ptr) {
        lpp_enque_row(lpp, aij->row);
        // The rows stay in the workspace, so their activity counts must lose this column's share.
        // The column's bounds therefore have to remain valid throughout the loop.
        ovx::lpp_unlink_from_row(aij);
        col->ptr = aij->c_next;
        dmp_free_atom(lpp->aij_pool, aij);
    }
    unlink_item(lpp->col_ptr, col);
    dmp_free_atom(lpp->col_pool, col);
}

void lpp_enque_row(LPP *lpp, LPPROW *row) {
    enque(lpp->row_que, row);
}
void lpp_deque_row(LPP *lpp, LPPROW *row) {
    deque(lpp->row_que, row);
}
void lpp_enque_col(LPP *lpp, LPPCOL *col) {
    enque(lpp->col_que, col);
}
void lpp_deque_col(LPP *lpp, LPPCOL *col) {
    deque(lpp->col_que, col);
}

// In a new workspace row i and column j receive the numbers i and j, which lpp_unload_sol depends
// on to find the given problem's solution.
void lpp_load_orig(LPP *lpp, LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    lpp->orig_m = m;
    lpp->orig_n = n;
    lpp->orig_nnz = lpx_get_num_nz(lp);
    lpp->orig_dir = lpx_get_obj_dir(lp);
    bool max = lpp->orig_dir == LPX_MAX;
    ovx::TempArray<int> ndx(1 + n);
    ovx::TempArray<double> val(1 + n), c(1 + n);
    // the objective terms of rows are terms of their columns
    for (int j = 1; j <= n; j++) c[j] = lpx_get_col_coef(lp, j);
    for (int i = 1; i <= m; i++) {
        double ci = lpx_get_row_coef(lp, i);
        if (ci == 0.0) continue;
        int len = lpx_get_mat_row(lp, i, ndx, val);
        // With a row coefficient of 2 and an element 3 in the row, the column's cost rises by 6.
        for (int t = 1; t <= len; t++) c[ndx[t]] += ci * val[t];
    }
    ovx::TempArray<LPPROW *> row(1 + m);
    ovx::TempArray<LPPCOL *> col(1 + n);
    for (int i = 1; i <= m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &type, &lb, &ub);
        bounds_of(type, lb, ub, lb, ub);
        row[i] = lpp_add_row(lpp, lb, ub);
    }
    for (int j = 1; j <= n; j++) {
        int type;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &type, &lb, &ub);
        bounds_of(type, lb, ub, lb, ub);
        // The workspace always minimizes, so a maximization problem has its costs and constant
        // negated here and turned back in lpp_build_prob.
        col[j] = lpp_add_col(lpp, lb, ub, max ? -c[j] : c[j]);
    }
    lpp->c0 = max ? -lpx_get_obj_c0(lp) : lpx_get_obj_c0(lp);
    // lpp_add_aij puts elements at the head of both lists, so going from the last row to the first
    // leaves each column's list in ascending row order.
    for (int i = m; i >= 1; i--) {
        int len = lpx_get_mat_row(lp, i, ndx, val);
        for (int t = 1; t <= len; t++) lpp_add_aij(lpp, row[i], col[ndx[t]], val[t]);
    }
}

// The new record goes to the head, so the list reads from the latest transformation to the first,
// the order in which lpp_postsolve must undo them. The caller fills in the returned block.
void *lpp_append_tqe(LPP *lpp, int type, int size) {
    LPPTQE *tqe = static_cast<LPPTQE *>(dmp_get_atomv(lpp->tqe_pool, (int)sizeof(LPPTQE)));
    tqe->type = type;
    tqe->info = dmp_get_atomv(lpp->tqe_pool, size);
    tqe->next = lpp->tqe_list;
    lpp->tqe_list = tqe;
    return tqe->info;
}

// Uses up the workspace's rows, columns and elements. At least one row and one column must be
// left, so a problem solved entirely by presolving must not be passed on to here.
LPX *lpp_build_prob(LPP *lpp) {
    int m = 0, n = 0;
    for (LPPROW *row = lpp->row_ptr; row != nullptr; row = row->prev) m++;
    for (LPPCOL *col = lpp->col_ptr; col != nullptr; col = col->prev) n++;
    lpp->m = m;
    lpp->n = n;
    xassert(lpp->m > 0);
    xassert(lpp->n > 0);
    lpp->row_ref = ovx::alloc_array<int>(1 + m);
    lpp->col_ref = ovx::alloc_array<int>(1 + n);
    bool max = lpp->orig_dir == LPX_MAX;
    LPX *prob = lpx_create_prob();
    lpx_set_obj_dir(prob, lpp->orig_dir);
    lpx_set_obj_c0(prob, max ? -lpp->c0 : lpp->c0);
    lpx_add_rows(prob, m);
    lpx_add_cols(prob, n);
    LPPROW *row = lpp->row_ptr;
    for (int i = 1; i <= m; i++, row = row->prev) {
        xassert(row != NULL);
        // The workspace number is saved before it is overwritten. If rows 1 and 3 remain, the list
        // starts at the newest, so row_ref[1] is 3 and row_ref[2] is 1.
        lpp->row_ref[i] = row->i;
        row->i = i;
        lpx_set_row_bnds(prob, i, type_of(row->lb, row->ub), row->lb, row->ub);
    }
    xassert(row == NULL);
    LPPCOL *col = lpp->col_ptr;
    for (int j = 1; j <= n; j++, col = col->prev) {
        xassert(col != NULL);
        lpp->col_ref[j] = col->j;
        col->j = j;
        lpx_set_col_bnds(prob, j, type_of(col->lb, col->ub), col->lb, col->ub);
        lpx_set_col_coef(prob, j, max ? -col->c : col->c);
    }
    xassert(col == NULL);
    MatWalk walk{lpp, nullptr, nullptr};
    lpx_load_mat(prob, &walk, next_elem);
    lpp->nnz = lpx_get_num_nz(prob);
    dmp_delete_pool(lpp->row_pool);
    dmp_delete_pool(lpp->col_pool);
    dmp_delete_pool(lpp->aij_pool);
    // The null pointers tell lpp_delete_wksp that these pools are gone.
    lpp->row_pool = lpp->col_pool = lpp->aij_pool = nullptr;
    lpp->row_ptr = lpp->row_que = nullptr;
    lpp->col_ptr = lpp->col_que = nullptr;
    return prob;
}

// Sized by all rows and columns ever numbered, including removed ones. Status 0 means not yet
// recovered, and the loading and recovery steps assert it before they fill an entry.
void lpp_alloc_sol(LPP *lpp) {
    int nr = lpp->nrows, nc = lpp->ncols;
    lpp->row_stat = ovx::alloc_array<int>(1 + nr);
    lpp->row_prim = ovx::alloc_array<double>(1 + nr);
    lpp->row_dual = ovx::alloc_array<double>(1 + nr);
    lpp->col_stat = ovx::alloc_array<int>(1 + nc);
    lpp->col_prim = ovx::alloc_array<double>(1 + nc);
    lpp->col_dual = ovx::alloc_array<double>(1 + nc);
    for (int i = 1; i <= nr; i++) lpp->row_stat[i] = 0;
    for (int j = 1; j <= nc; j++) lpp->col_stat[j] = 0;
}

// Needs lpp_alloc_sol to have run and must precede lpp_postsolve, whose steps build on these
// values. It works once per built problem, because the reference arrays are freed at the end.
void lpp_load_sol(LPP *lpp, LPX *prob) {
    xassert(lpx_get_num_rows(prob) == lpp->m);
    xassert(lpx_get_num_cols(prob) == lpp->n);
    xassert(lpx_get_obj_dir(prob) == lpp->orig_dir);
    xassert(lpx_get_status(prob) != LPX_UNDEF);
    double sign = lpp->orig_dir == LPX_MAX ? -1.0 : +1.0;
    for (int i = 1; i <= lpp->m; i++) {
        int tagx, ref = lpp->row_ref[i];
        double vx, dx;
        lpx_get_row_info(prob, i, &tagx, &vx, &dx);
        xassert(1 <= ref && ref <= lpp->nrows);
        xassert(lpp->row_stat[ref] == 0);
        lpp->row_stat[ref] = tagx;
        lpp->row_prim[ref] = vx;
        // Duals are held in the minimizing sense, like the costs in the workspace.
        lpp->row_dual[ref] = sign * dx;
    }
    for (int j = 1; j <= lpp->n; j++) {
        int tagx, ref = lpp->col_ref[j];
        double vx, dx;
        lpx_get_col_info(prob, j, &tagx, &vx, &dx);
        xassert(1 <= ref && ref <= lpp->ncols);
        xassert(lpp->col_stat[ref] == 0);
        lpp->col_stat[ref] = tagx;
        lpp->col_prim[ref] = vx;
        lpp->col_dual[ref] = sign * dx;
    }
    free_array(lpp->row_ref);
    free_array(lpp->col_ref);
}

namespace {

// A non-basic status must be one the variable's bound type allows.
void check_fit(int type, int tagx) {
    switch (type) {
    case LPX_FR:
        xassert(tagx == LPX_NF);
        break;
    case LPX_LO:
        xassert(tagx == LPX_NL);
        break;
    case LPX_UP:
        xassert(tagx == LPX_NU);
        break;
    case LPX_DB:
        xassert(tagx == LPX_NL || tagx == LPX_NU);
        break;
    case LPX_FX:
        xassert(tagx == LPX_NS);
        break;
    default:
        lib_insist("orig != orig", OVX_FILE, __LINE__);
    }
}

} // namespace

// Runs after lpp_postsolve has given every original row and column a status. Feasibility is
// recorded without testing the values, so the solution loaded earlier must be optimal.
void lpp_unload_sol(LPP *lpp, LPX *orig) {
    int m = lpp->orig_m, n = lpp->orig_n, dir = lpp->orig_dir;
    xassert(m == orig->m);
    xassert(n == orig->n);
    xassert(dir == orig->dir);
    xassert(m <= lpp->nrows);
    xassert(n <= lpp->ncols);
    orig->b_stat = LPX_B_UNDEF;
    orig->p_stat = LPX_P_FEAS;
    orig->d_stat = LPX_D_FEAS;
    for (int k = 1; k <= m + n; k++) {
        int tagx = k <= m ? lpp->row_stat[k] : lpp->col_stat[k - m];
        if (tagx != LPX_BS) check_fit(orig->typx[k], tagx);
        orig->tagx[k] = tagx;
    }
    int i = 0, j = 0;
    // posx and indx become inverse permutations with the basic variables first. With m = 1, n = 2
    // and only column 1 basic (k = 2), indx is 2, 1, 3 and posx is 2, 1, 3.
    for (int k = 1; k <= m + n; k++) {
        if (orig->tagx[k] == LPX_BS) {
            i++;
            xassert(i <= m);
            orig->posx[k] = i;
            orig->indx[i] = k;
        } else {
            j++;
            xassert(j <= n);
            orig->posx[k] = m + j;
            orig->indx[m + j] = k;
        }
    }
    // A valid basis has exactly m basic variables.
    xassert(i == m && j == n);
    double sign = dir == LPX_MAX ? -1.0 : +1.0;
    for (int k = 1; k <= m + n; k++) {
        // Values go into the problem's scaled form. For r = 2, a row value 3 becomes 6 and its
        // dual 4 becomes 2, while a column value 3 becomes 1.5 and its dual 4 becomes 8.
        double r = orig->rs[k];
        double prim = k <= m ? r * lpp->row_prim[k] : lpp->col_prim[k - m] / r;
        double dual = k <= m ? lpp->row_dual[k] / r : r * lpp->col_dual[k - m];
        if (orig->tagx[k] == LPX_BS)
            orig->bbar[orig->posx[k]] = prim;
        else
            orig->cbar[orig->posx[k] - m] = sign * dual;
    }
}

// Works at any stage after creation, since whatever was not allocated or is already released is
// null.
void lpp_delete_wksp(LPP *lpp) {
    if (lpp->row_pool != nullptr) dmp_delete_pool(lpp->row_pool);
    if (lpp->col_pool != nullptr) dmp_delete_pool(lpp->col_pool);
    if (lpp->aij_pool != nullptr) dmp_delete_pool(lpp->aij_pool);
    if (lpp->tqe_pool != nullptr) dmp_delete_pool(lpp->tqe_pool);
    free_array(lpp->row_ref);
    free_array(lpp->col_ref);
    free_array(lpp->row_stat);
    free_array(lpp->row_prim);
    free_array(lpp->row_dual);
    free_array(lpp->col_stat);
    free_array(lpp->col_prim);
    free_array(lpp->col_dual);
    lib_ufree(lpp);
}
