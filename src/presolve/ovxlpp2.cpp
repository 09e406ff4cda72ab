// The presolver's transformations (lpp_presolve) and the recovery of the
// given problem's solution by undoing them in reverse (lpp_postsolve).

#include "ovxcore.h"
#include "ovxlpp.h"
#include "presolve/ovxlppi.h"

#include <float.h>
#include <math.h>

namespace {

// ---- records of the transformations ----

// (reference, element) of a row's or column's list at recording time
struct RefVal {
    int ref;
    double val;
    RefVal *next;
};

// (column reference, status given to it, element) of a forcing row
struct RefStatVal {
    int ref;
    int stat;
    double val;
    RefStatVal *next;
};

struct EmptyRow {
    int p;
};

struct EmptyCol {
    int q;
    int stat;
    double prim, dual;
};

struct FreeRow {
    int p;
    RefVal *list;
};

struct FixedCol {
    int q;
    double s, c;
    RefVal *list;
};

struct RowSingletonEq {
    int p, q;
    double apq;
};

struct RowSingletonIneq {
    int p, q;
    double apq;
    int lb_changed, ub_changed;
};

struct ColSingletonEq {
    int p, q;
    double b, c, apq;
};

struct ImpliedFree {
    int p, q, stat;
};

struct ForcingRow {
    int p;
    int stat;
    double value;
    RefStatVal *list;
};

template <typename T>
T *record(LPP *lpp, int type) {
    return static_cast<T *>(lpp_append_tqe(lpp, type, (int)sizeof(T)));
}

// Prepends an entry to a record's list.
template <typename T>
T *prepend(LPP *lpp, T *&list) {
    T *e = static_cast<T *>(dmp_get_atomv(lpp->tqe_pool, (int)sizeof(T)));
    e->next = list;
    list = e;
    return e;
}

// ---- tolerances: relative in the form tol * (1 + |bound|) ----

constexpr double TOL_INFEAS = 1e-5;   // infeasibility tests
constexpr double TOL_EQUAL = 1e-7;    // two bounds taken as equal; forcing tests
constexpr double TOL_DROP = 1.001e-7; // redundant row bounds
constexpr double TOL_ABS = 1e-5;      // empty rows, costs of empty columns

inline double rel(double tol, double bound) {
    return tol * (1.0 + fabs(bound));
}

inline bool has_lb(double lb) {
    return lb != -DBL_MAX;
}
inline bool has_ub(double ub) {
    return ub != +DBL_MAX;
}

// Both bounds finite and close enough to be one: the value they become.
bool snap(double lb, double ub, double &to) {
    if (!has_lb(lb) || !has_ub(ub) || fabs(lb - ub) > rel(TOL_EQUAL, lb)) return false;
    to = fabs(ub) >= fabs(lb) ? lb : ub;
    return true;
}

// ---- transformations: each returns 0 on success, 1 on failure ----

int process_empty_row(LPP *lpp, LPPROW *row) {
    xassert(row->ptr == NULL);
    if (row->lb > TOL_ABS || row->ub < -TOL_ABS) return 1;
    record<EmptyRow>(lpp, LPP_EMPTY_ROW)->p = row->i;
    lpp_remove_row(lpp, row);
    return 0;
}

int process_empty_col(LPP *lpp, LPPCOL *col) {
    xassert(col->ptr == NULL);
    double c = col->c, lb = col->lb, ub = col->ub;
    if ((c > TOL_ABS && !has_lb(lb)) || (c < -TOL_ABS && !has_ub(ub))) return 1;
    int stat;
    double value;
    if (!has_lb(lb) && !has_ub(ub))
        stat = LPX_NF, value = 0.0;
    else if (!has_ub(ub))
        stat = LPX_NL, value = lb;
    else if (!has_lb(lb))
        stat = LPX_NU, value = ub;
    else if (lb == ub)
        stat = LPX_NS, value = lb;
    else if (c > 0.0 || (c == 0.0 && fabs(ub) >= fabs(lb)))
        stat = LPX_NL, value = lb;
    else
        stat = LPX_NU, value = ub;
    EmptyCol *info = record<EmptyCol>(lpp, LPP_EMPTY_COL);
    info->q = col->j;
    info->stat = stat;
    info->prim = value;
    info->dual = c;
    lpp->c0 += c * value;
    lpp_remove_col(lpp, col);
    return 0;
}

void process_free_row(LPP *lpp, LPPROW *row) {
    xassert(row->lb == -DBL_MAX && row->ub == +DBL_MAX);
    FreeRow *info = record<FreeRow>(lpp, LPP_FREE_ROW);
    info->p = row->i;
    info->list = nullptr;
    for (LPPAIJ *aij = row->ptr; aij != nullptr; aij = aij->r_next) {
        RefVal *e = prepend(lpp, info->list);
        e->ref = aij->col->j;
        e->val = aij->val;
    }
    lpp_remove_row(lpp, row);
}

void process_fixed_col(LPP *lpp, LPPCOL *col) {
    xassert(col->lb == col->ub);
    double s = col->lb;
    FixedCol *info = record<FixedCol>(lpp, LPP_FIXED_COL);
    info->q = col->j;
    info->s = s;
    info->c = col->c;
    info->list = nullptr;
    for (LPPAIJ *aij = col->ptr; aij != nullptr; aij = aij->c_next) {
        RefVal *e = prepend(lpp, info->list);
        LPPROW *row = aij->row;
        e->ref = row->i;
        e->val = aij->val;
        double as = aij->val * s;
        if (row->lb != row->ub) {
            if (has_lb(row->lb)) row->lb -= as;
            if (has_ub(row->ub)) row->ub -= as;
        } else {
            row->lb = row->ub = row->lb - as;
        }
    }
    lpp->c0 += col->c * s;
    lpp_remove_col(lpp, col);
}

// Fixes a column at value s and substitutes it out.
void fix_col(LPP *lpp, LPPCOL *col, double s) {
    ovx::lpp_set_col_bnds(col, s, s);
    process_fixed_col(lpp, col);
}

int process_row_singleton_eq(LPP *lpp, LPPROW *row) {
    xassert(row->ptr != NULL && row->ptr->r_next == NULL);
    xassert(row->lb == row->ub);
    LPPAIJ *aij = row->ptr;
    LPPCOL *col = aij->col;
    double x = row->lb / aij->val;
    if (has_lb(col->lb) && x < col->lb - rel(TOL_INFEAS, col->lb)) return 1;
    if (has_ub(col->ub) && x > col->ub + rel(TOL_INFEAS, col->ub)) return 1;
    RowSingletonEq *info = record<RowSingletonEq>(lpp, LPP_ROW_SINGLETON_EQ);
    info->p = row->i;
    info->q = col->j;
    info->apq = aij->val;
    lpp_remove_row(lpp, row);
    fix_col(lpp, col, x);
    return 0;
}

int process_row_singleton_ineq(LPP *lpp, LPPROW *row) {
    xassert(row->ptr != NULL && row->ptr->r_next == NULL);
    xassert(row->lb != row->ub);
    if (!has_lb(row->lb) && !has_ub(row->ub)) {
        process_free_row(lpp, row);
        return 0;
    }
    LPPAIJ *aij = row->ptr;
    LPPCOL *col = aij->col;
    double a = aij->val, lo = row->lb, up = row->ub, L, U;
    if (a > 0.0) {
        L = has_lb(lo) ? lo / a : -DBL_MAX;
        U = has_ub(up) ? up / a : +DBL_MAX;
    } else {
        L = has_ub(up) ? up / a : -DBL_MAX;
        U = has_lb(lo) ? lo / a : +DBL_MAX;
    }
    if (has_lb(col->lb) && col->lb - rel(TOL_INFEAS, col->lb) > U) return 1;
    if (has_ub(col->ub) && col->ub + rel(TOL_INFEAS, col->ub) < L) return 1;
    if (col->lb == col->ub) {
        process_fixed_col(lpp, col);
        xassert(row->ptr == NULL);
        row->lb = -DBL_MAX;
        row->ub = +DBL_MAX;
        xassert(process_empty_row(lpp, row) == 0);
        return 0;
    }
    RowSingletonIneq *info = record<RowSingletonIneq>(lpp, LPP_ROW_SINGLETON_INEQ);
    info->p = row->i;
    info->q = col->j;
    info->apq = a;
    info->lb_changed = has_lb(L) && L > col->lb;
    info->ub_changed = has_ub(U) && U < col->ub;
    ovx::lpp_set_col_bnds(col, info->lb_changed ? L : col->lb, info->ub_changed ? U : col->ub);
    lpp_remove_row(lpp, row);
    // Bounds that now cross (within the infeasibility tolerance tested
    // above) are snapped like bounds that nearly meet.
    double lb = col->lb, ub = col->ub, s;
    if (has_lb(lb) && has_ub(ub) && lb > ub)
        fix_col(lpp, col, fabs(ub) >= fabs(lb) ? lb : ub);
    else if (snap(lb, ub, s))
        fix_col(lpp, col, s);
    return 0;
}

void process_col_singleton_eq(LPP *lpp, LPPCOL *col) {
    xassert(col->ptr != NULL && col->ptr->c_next == NULL);
    LPPAIJ *aij = col->ptr;
    LPPROW *row = aij->row;
    xassert(row->lb == row->ub);
    if (col->lb == col->ub) {
        process_fixed_col(lpp, col);
        return;
    }
    double a = aij->val, b = row->lb, c = col->c;
    ColSingletonEq *info = record<ColSingletonEq>(lpp, LPP_COL_SINGLETON_EQ);
    info->p = row->i;
    info->q = col->j;
    info->b = b;
    info->c = c;
    info->apq = a;
    // the row now bounds the rest of its activity, b - a * x
    double lo_x = a > 0.0 ? col->ub : col->lb, up_x = a > 0.0 ? col->lb : col->ub;
    double lb = fabs(lo_x) == DBL_MAX ? -DBL_MAX : b - a * lo_x;
    double ub = fabs(up_x) == DBL_MAX ? +DBL_MAX : b - a * up_x;
    double s;
    if (snap(lb, ub, s)) lb = ub = s;
    row->lb = lb;
    row->ub = ub;
    lpp_remove_col(lpp, col);
    // the column is substituted out of the objective
    if (c != 0.0)
        for (LPPAIJ *e = row->ptr; e != nullptr; e = e->r_next) e->col->c -= c * e->val / a;
    lpp->c0 += (b / a) * c;
}

// Sums the finite terms of the row's least and greatest activity afresh, in
// the row's list order.
void sum_row(LPPROW *row) {
    double lo = 0.0, up = 0.0, abs_lo = 0.0, abs_up = 0.0;
    int len = 0;
    for (const LPPAIJ *e = row->ptr; e != nullptr; e = e->r_next, len++) {
        double a = e->val, lo_b = a > 0.0 ? e->col->lb : e->col->ub;
        double up_b = a > 0.0 ? e->col->ub : e->col->lb;
        if (fabs(lo_b) != DBL_MAX) {
            lo += a * lo_b;
            abs_lo += fabs(a * lo_b);
        }
        if (fabs(up_b) != DBL_MAX) {
            up += a * up_b;
            abs_up += fabs(a * up_b);
        }
    }
    row->sum_lo = lo;
    row->sum_up = up;
    row->abs_lo = abs_lo;
    row->abs_up = abs_up;
    row->sums_len = len;
    row->sums_ops = 0;
    row->sums_ok = 1;
}

// The least (lower = true) or the greatest activity of the rest of a row
// without the element `skip` over its coefficient: the bound the row implies
// for skip's column; the sum in the row's list order.
double implied_bound(const LPPROW *row, const LPPAIJ *skip, bool lower) {
    double a = skip->val, r = 1.0 / a;
    bool from_lb = (r > 0.0) == lower;
    double base = from_lb ? row->lb : row->ub;
    double sum = base * r;
    for (const LPPAIJ *e = row->ptr; e != nullptr; e = e->r_next) {
        if (e == skip) continue;
        double t = -e->val / a;
        sum += t * ((t > 0.0) == lower ? e->col->lb : e->col->ub);
    }
    return sum;
}

// Whether the bound the row implies for skip's column lies below thr
// (lower = true) or above it, as the sum of implied_bound decides.  The row's
// kept sums give the bound up to a rounding error they also bound, and decide
// at once unless the bound lies within that error of thr; only then is the
// row summed in its order.  (Needs the other columns' bounds finite.)
bool implied_beyond(LPPROW *row, const LPPAIJ *skip, bool lower, double thr) {
    if (!row->sums_ok) sum_row(row);
    double a = skip->val;
    // the bound times a is the row bound less the other columns' part of the
    // sum over the greatest activity (lower and a > 0, or upper and a < 0)
    // or over the least one
    bool from_lb = (a > 0.0) == lower, greatest = from_lb;
    double base = from_lb ? row->lb : row->ub;
    double sum = greatest ? row->sum_up : row->sum_lo, mag = greatest ? row->abs_up : row->abs_lo;
    double own_b = lower ? skip->col->ub : skip->col->lb;
    double own = fabs(own_b) == DBL_MAX ? 0.0 : a * own_b;
    double approx = (base - (sum - own)) / a;
    double err =
        8.0 * DBL_EPSILON * (row->sums_len + row->sums_ops + 4) * (fabs(base) + mag) / fabs(a) +
        1e-300;
    if (isfinite(approx) && isfinite(err)) {
        if (lower ? approx + err < thr : approx - err > thr) return true;
        if (lower ? approx - err >= thr : approx + err <= thr) return false;
    }
    double bound = implied_bound(row, skip, lower);
    if (row->sums_ops != 0) sum_row(row);
    return lower ? bound < thr : bound > thr;
}

int process_implied_free_col(LPP *lpp, LPPCOL *col) {
    xassert(col->ptr != NULL && col->ptr->c_next == NULL);
    LPPAIJ *aij = col->ptr;
    LPPROW *row = aij->row;
    xassert(row->lb != row->ub);
    if (col->lb == col->ub) {
        process_fixed_col(lpp, col);
        return 0;
    }
    if (!has_lb(row->lb) && !has_ub(row->ub)) {
        process_free_row(lpp, row);
        return 0;
    }
    double a = aij->val;
    // The implied lower bound is infinite when the row bound it starts from
    // is, or when another column's needed bound is: those make the row's
    // greatest activity infinite for a > 0, its least one for a < 0.  The
    // column's own part in those counts is its upper bound for L and its
    // lower bound for U.
    if (has_lb(col->lb)) {
        int others = (a > 0.0 ? row->n_up_inf : row->n_lo_inf) - (has_ub(col->ub) ? 0 : 1);
        bool infinite = (a > 0.0 ? !has_lb(row->lb) : !has_ub(row->ub)) || others > 0;
        if (infinite || implied_beyond(row, aij, true, col->lb - rel(TOL_EQUAL, col->lb))) return 0;
    }
    if (has_ub(col->ub)) {
        int others = (a > 0.0 ? row->n_lo_inf : row->n_up_inf) - (has_lb(col->lb) ? 0 : 1);
        bool infinite = (a > 0.0 ? !has_ub(row->ub) : !has_lb(row->lb)) || others > 0;
        if (infinite || implied_beyond(row, aij, false, col->ub + rel(TOL_EQUAL, col->ub)))
            return 0;
    }
    // the column is implied free
    ImpliedFree *info = record<ImpliedFree>(lpp, LPP_IMPLIED_FREE);
    info->p = row->i;
    info->q = col->j;
    ovx::lpp_set_col_bnds(col, -DBL_MAX, +DBL_MAX);
    double ca = col->c / a;
    if (ca > 0.0) {
        if (!has_lb(row->lb)) return 1;
        info->stat = LPX_NL;
    } else if (ca < 0.0) {
        if (!has_ub(row->ub)) return 1;
        info->stat = LPX_NU;
    } else if (!has_lb(row->lb)) {
        xassert(row->ub != +DBL_MAX);
        info->stat = LPX_NU;
    } else {
        info->stat = LPX_NL;
    }
    if (info->stat == LPX_NL)
        row->ub = row->lb;
    else
        row->lb = row->ub;
    process_col_singleton_eq(lpp, col);
    return 0;
}

void process_forcing_row(LPP *lpp, LPPROW *row, bool at_upper) {
    for (LPPAIJ *aij = row->ptr, *next; aij != nullptr; aij = next) {
        next = aij->r_next;
        if (aij->col->lb == aij->col->ub) process_fixed_col(lpp, aij->col);
    }
    if (row->ptr == nullptr) {
        row->lb = -DBL_MAX;
        row->ub = +DBL_MAX;
        xassert(process_empty_row(lpp, row) == 0);
        return;
    }
    ForcingRow *info = record<ForcingRow>(lpp, LPP_FORCING_ROW);
    info->p = row->i;
    if (row->lb == row->ub) {
        info->stat = LPX_NS;
        info->value = row->lb;
    } else if (at_upper) {
        xassert(row->ub != +DBL_MAX);
        info->stat = LPX_NU;
        info->value = row->ub;
    } else {
        xassert(row->lb != -DBL_MAX);
        info->stat = LPX_NL;
        info->value = row->lb;
    }
    info->list = nullptr;
    for (LPPAIJ *aij = row->ptr; aij != nullptr; aij = aij->r_next) {
        LPPCOL *col = aij->col;
        xassert(col->lb != col->ub);
        RefStatVal *e = prepend(lpp, info->list);
        e->ref = col->j;
        e->val = aij->val;
        double s;
        if (at_upper ? aij->val > 0.0 : aij->val < 0.0) {
            xassert(col->lb != -DBL_MAX);
            e->stat = LPX_NL;
            s = col->lb;
        } else {
            xassert(col->ub != +DBL_MAX);
            e->stat = LPX_NU;
            s = col->ub;
        }
        ovx::lpp_unlink_from_col(aij);
        fix_col(lpp, col, s);
    }
    while (LPPAIJ *aij = row->ptr) {
        row->ptr = aij->r_next;
        dmp_free_atom(lpp->aij_pool, aij);
    }
    lpp_remove_row(lpp, row);
}

// Least (lower = true) or greatest activity of a row from its columns'
// bounds; infinite when a needed bound is, as the counts tell at once.
// Freshly summed sums are the sum in the row's order itself.
double activity_bound(LPPROW *row, bool lower) {
    if ((lower ? row->n_lo_inf : row->n_up_inf) > 0) return lower ? -DBL_MAX : +DBL_MAX;
    if (!row->sums_ok || row->sums_ops != 0) sum_row(row);
    return lower ? row->sum_lo : row->sum_up;
}

int process_general_row(LPP *lpp, LPPROW *row) {
    double lb = row->lb, ub = row->ub;
    double Lr = activity_bound(row, true), Ur = activity_bound(row, false);
    if (has_lb(lb) && Ur < lb - rel(TOL_INFEAS, lb)) return 1;
    if (has_ub(ub) && Lr > ub + rel(TOL_INFEAS, ub)) return 1;
    if (has_lb(lb) && Ur <= lb + rel(TOL_EQUAL, lb)) {
        process_forcing_row(lpp, row, false);
        return 0;
    }
    if (has_ub(ub) && Lr >= ub - rel(TOL_EQUAL, ub)) {
        process_forcing_row(lpp, row, true);
        return 0;
    }
    // An equality row keeps its bounds, even where the looser tolerance of
    // the bound drop would call one redundant.
    if (lb == ub) return 0;
    if (has_lb(lb) && Lr >= lb - rel(TOL_DROP, lb)) {
        row->lb = -DBL_MAX;
        lpp_enque_row(lpp, row);
    }
    if (has_ub(ub) && Ur <= ub + rel(TOL_DROP, ub)) {
        row->ub = +DBL_MAX;
        lpp_enque_row(lpp, row);
    }
    return 0;
}

int process_row(LPP *lpp, LPPROW *row) {
    if (row->ptr == nullptr) return process_empty_row(lpp, row);
    if (!has_lb(row->lb) && !has_ub(row->ub)) {
        process_free_row(lpp, row);
        return 0;
    }
    if (row->ptr->r_next == nullptr)
        return row->lb == row->ub ? process_row_singleton_eq(lpp, row)
                                  : process_row_singleton_ineq(lpp, row);
    return process_general_row(lpp, row);
}

int process_col(LPP *lpp, LPPCOL *col) {
    if (col->ptr == nullptr) return process_empty_col(lpp, col);
    if (col->lb == col->ub) {
        process_fixed_col(lpp, col);
        return 0;
    }
    if (col->ptr->c_next == nullptr) {
        if (col->ptr->row->lb == col->ptr->row->ub) {
            process_col_singleton_eq(lpp, col);
            return 0;
        }
        return process_implied_free_col(lpp, col);
    }
    return 0;
}

} // namespace

int lpp_presolve(LPP *lpp) {
    while (lpp->row_que != nullptr || lpp->col_que != nullptr) {
        while (LPPROW *row = lpp->row_que) {
            lpp_deque_row(lpp, row);
            if (process_row(lpp, row) != 0) return 1;
        }
        while (LPPCOL *col = lpp->col_que) {
            lpp_deque_col(lpp, col);
            if (process_col(lpp, col) != 0) return 2;
        }
    }
    return 0;
}

// ---- postsolve ----

namespace {

void set_row(LPP *lpp, int p, int stat, double prim, double dual) {
    lpp->row_stat[p] = stat;
    lpp->row_prim[p] = prim;
    lpp->row_dual[p] = dual;
}

void set_col(LPP *lpp, int q, int stat, double prim, double dual) {
    lpp->col_stat[q] = stat;
    lpp->col_prim[q] = prim;
    lpp->col_dual[q] = dual;
}

void recover_empty_row(LPP *lpp, const EmptyRow *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == 0);
    set_row(lpp, info->p, LPX_BS, 0.0, 0.0);
}

void recover_empty_col(LPP *lpp, const EmptyCol *info) {
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] == 0);
    set_col(lpp, info->q, info->stat, info->prim, info->dual);
}

void recover_free_row(LPP *lpp, const FreeRow *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == 0);
    double sum = 0.0;
    for (const RefVal *lfe = info->list; lfe != nullptr; lfe = lfe->next) {
        xassert(1 <= lfe->ref && lfe->ref <= lpp->ncols);
        xassert(lpp->col_stat[lfe->ref] != 0);
        sum += lfe->val * lpp->col_prim[lfe->ref];
    }
    set_row(lpp, info->p, LPX_BS, sum, 0.0);
}

void recover_fixed_col(LPP *lpp, const FixedCol *info) {
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] == 0);
    double sum = 0.0;
    for (const RefVal *lfe = info->list; lfe != nullptr; lfe = lfe->next) {
        xassert(1 <= lfe->ref && lfe->ref <= lpp->nrows);
        xassert(lpp->row_stat[lfe->ref] != 0);
        lpp->row_prim[lfe->ref] += lfe->val * info->s;
        sum += lfe->val * lpp->row_dual[lfe->ref];
    }
    set_col(lpp, info->q, LPX_NS, info->s, info->c - sum);
}

void recover_row_singleton_eq(LPP *lpp, const RowSingletonEq *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == 0);
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] == LPX_NS);
    set_row(lpp, info->p, LPX_NS, info->apq * lpp->col_prim[info->q],
            lpp->col_dual[info->q] / info->apq);
    lpp->col_stat[info->q] = LPX_BS;
    lpp->col_dual[info->q] = 0.0;
}

void recover_row_singleton_ineq(LPP *lpp, const RowSingletonIneq *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == 0);
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] != 0);
    int p = info->p, q = info->q, stat = lpp->col_stat[q];
    double apq = info->apq, prim = apq * lpp->col_prim[q];
    if (stat == LPX_NS) {
        // a column fixed in the reduced problem sits at the bound its
        // reduced cost points to
        stat = lpp->col_dual[q] < 0.0 ? LPX_NU : LPX_NL;
        lpp->col_stat[q] = stat;
    }
    bool active;
    switch (stat) {
    case LPX_BS:
        active = false;
        break;
    case LPX_NL:
        active = info->lb_changed != 0;
        break;
    case LPX_NU:
        active = info->ub_changed != 0;
        break;
    case LPX_NF:
        lib_insist("lpp != lpp", OVX_FILE, __LINE__);
    default:
        lib_insist("0", OVX_FILE, __LINE__);
    }
    if (!active) {
        set_row(lpp, p, LPX_BS, prim, 0.0);
        return;
    }
    // the row was the bound the column is at
    bool lower = (stat == LPX_NL) == (apq > 0.0);
    set_row(lpp, p, lower ? LPX_NL : LPX_NU, prim, lpp->col_dual[q] / apq);
    lpp->col_stat[q] = LPX_BS;
    lpp->col_dual[q] = 0.0;
}

void recover_col_singleton_eq(LPP *lpp, const ColSingletonEq *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] != 0);
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] == 0);
    int p = info->p, stat = lpp->row_stat[p];
    double apq = info->apq;
    if (stat == LPX_NS) stat = lpp->row_dual[p] < 0.0 ? LPX_NU : LPX_NL;
    int col_stat;
    switch (stat) {
    case LPX_BS:
        col_stat = LPX_BS;
        break;
    case LPX_NL:
        col_stat = apq > 0.0 ? LPX_NU : LPX_NL;
        break;
    case LPX_NU:
        col_stat = apq > 0.0 ? LPX_NL : LPX_NU;
        break;
    case LPX_NF:
        lib_insist("lpp != lpp", OVX_FILE, __LINE__);
    default:
        lib_insist("0", OVX_FILE, __LINE__);
    }
    double dual = -apq * lpp->row_dual[p];
    set_col(lpp, info->q, col_stat, (info->b - lpp->row_prim[p]) / apq, dual);
    set_row(lpp, p, LPX_NS, info->b, (info->c - dual) / apq);
}

void recover_implied_free(LPP *lpp, const ImpliedFree *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == LPX_NS);
    xassert(1 <= info->q && info->q <= lpp->ncols);
    xassert(lpp->col_stat[info->q] == LPX_BS);
    lpp->row_stat[info->p] = info->stat;
}

void recover_forcing_row(LPP *lpp, const ForcingRow *info) {
    xassert(1 <= info->p && info->p <= lpp->nrows);
    xassert(lpp->row_stat[info->p] == 0);
    // the column whose reduced cost has the wrong sign for its bound by the
    // largest margin becomes basic in place of the row
    const RefStatVal *r = nullptr;
    double best = 0.0;
    for (const RefStatVal *lfx = info->list; lfx != nullptr; lfx = lfx->next) {
        xassert(1 <= lfx->ref && lfx->ref <= lpp->ncols);
        xassert(lpp->col_stat[lfx->ref] == LPX_NS);
        double d = lpp->col_dual[lfx->ref];
        bool wrong;
        if (lfx->stat == LPX_NL)
            wrong = d < 0.0;
        else if (lfx->stat == LPX_NU)
            wrong = d > 0.0;
        else
            lib_insist("lfx != lfx", OVX_FILE, __LINE__);
        if (wrong && (r == nullptr || fabs(d / lfx->val) > best)) {
            r = lfx;
            best = fabs(d / lfx->val);
        }
    }
    if (r == nullptr) {
        set_row(lpp, info->p, LPX_BS, info->value, 0.0);
        for (const RefStatVal *lfx = info->list; lfx != nullptr; lfx = lfx->next)
            lpp->col_stat[lfx->ref] = lfx->stat;
        return;
    }
    double y = lpp->col_dual[r->ref] / r->val;
    set_row(lpp, info->p, info->stat, info->value, y);
    for (const RefStatVal *lfx = info->list; lfx != nullptr; lfx = lfx->next) {
        if (lfx == r) {
            lpp->col_stat[lfx->ref] = LPX_BS;
            lpp->col_dual[lfx->ref] = 0.0;
        } else {
            lpp->col_stat[lfx->ref] = lfx->stat;
            lpp->col_dual[lfx->ref] -= y * lfx->val;
        }
    }
}

} // namespace

void lpp_postsolve(LPP *lpp) {
    for (LPPTQE *tqe = lpp->tqe_list; tqe != nullptr; tqe = tqe->next) {
        void *info = tqe->info;
        switch (tqe->type) {
        case LPP_EMPTY_ROW:
            recover_empty_row(lpp, static_cast<EmptyRow *>(info));
            break;
        case LPP_EMPTY_COL:
            recover_empty_col(lpp, static_cast<EmptyCol *>(info));
            break;
        case LPP_FREE_ROW:
            recover_free_row(lpp, static_cast<FreeRow *>(info));
            break;
        case LPP_FIXED_COL:
            recover_fixed_col(lpp, static_cast<FixedCol *>(info));
            break;
        case LPP_ROW_SINGLETON_EQ:
            recover_row_singleton_eq(lpp, static_cast<RowSingletonEq *>(info));
            break;
        case LPP_ROW_SINGLETON_INEQ:
            recover_row_singleton_ineq(lpp, static_cast<RowSingletonIneq *>(info));
            break;
        case LPP_COL_SINGLETON_EQ:
            recover_col_singleton_eq(lpp, static_cast<ColSingletonEq *>(info));
            break;
        case LPP_IMPLIED_FREE:
            recover_implied_free(lpp, static_cast<ImpliedFree *>(info));
            break;
        case LPP_FORCING_ROW:
            recover_forcing_row(lpp, static_cast<ForcingRow *>(info));
            break;
        default:
            lib_insist("tqe->type != tqe->type", OVX_FILE, __LINE__);
        }
    }
}
