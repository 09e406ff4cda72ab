// ovxhyp -- the F and V solves of the LU factorization, over all positions or
// over the part of the factor that the non-zeros of a sparse right-hand side
// reach.

#include "ovxhyp.h"

#include <limits.h>
#include <string.h>

namespace {

// Index of a solve in LUFHS::cost.
inline int solve_kind(bool v, int tr) {
    return (v ? 2 : 0) + (tr != 0 ? 1 : 0);
}

// A triangular factor as a graph.  Position k holds node node_at[k] (pos_of
// is the inverse); once its value w[node] is final it is spread over the SVA
// list list_at[k] (ptr, len), whose indices are nodes again.  Positions are
// solved in increasing (up) or decreasing order.  Three kinds:
// - F and F': the node is row p_row[k] of F, the list its own column or row;
//   w is x itself;
// - V: the node is row i = p_row[k] of V; its value divided by the pivot of
//   row i becomes x[j] for the column j = q_col[k], whose list is spread;
// - V': the node is column j = q_col[k]; its value divided by the pivot of
//   row i = p_row[k] becomes x[i], and row i is spread.
enum Kind { KF, KV, KVT };

struct Tri {
    const int *node_at, *pos_of, *list_at, *ptr, *len;
    const double *piv; // V: pivots by row; F: null
    bool up;
};

Tri tri_of(const LUF *luf, bool v, int tr) {
    const int *p_row = luf->p_row, *p_pos = luf->p_pos;
    if (!v) {
        if (tr == 0) return {p_row, p_pos, p_row, luf->fc_ptr, luf->fc_len, nullptr, true};
        return {p_row, p_pos, p_row, luf->fr_ptr, luf->fr_len, nullptr, false};
    }
    if (tr == 0) return {p_row, p_pos, luf->q_col, luf->vc_ptr, luf->vc_len, luf->vr_piv, false};
    return {luf->q_col, luf->q_pos, p_row, luf->vr_ptr, luf->vr_len, luf->vr_piv, true};
}

// Solves position k; returns the index of the entry of the result it made
// non-zero, or 0.
template <int K>
inline int visit(const Tri &f, const int *sv_ind, const double *sv_val, int k, double *w,
                 double *x) {
    const int node = f.node_at[k];
    double v = w[node];
    if (v == 0.0) return 0;
    const int l = K == KF ? node : f.list_at[k];
    if (K != KF) x[l] = v = v / f.piv[K == KV ? node : l];
    for (int t = f.ptr[l], end = t + f.len[l]; t < end; t++) w[sv_ind[t]] -= sv_val[t] * v;
    return K != KF && v == 0.0 ? 0 : l;
}

// w[1..n] := x[1..n], x[1..n] := 0 (the arrays do not overlap, so the loop
// runs in vector registers).
void move_out(double *__restrict w, double *__restrict x, int n) {
    for (int k = 1; k <= n; k++) {
        w[k] = x[k];
        x[k] = 0.0;
    }
}

// The V or V' solve over all positions (the F solves have f_dense).  With
// OUT, returns the number of non-zeros of the result and lists them in
// out[1..] in the order solved, and adds to work what a search of the same
// solve would have cost.
template <int K, bool OUT>
int dense_solve(LUF *luf, const Tri &f, double x[], int out[], int &work) {
    static_assert(K != KF, "the F solves have f_dense");
    const int n = luf->n;
    const int *sv_ind = luf->sv_ind;
    const double *sv_val = luf->sv_val;
    double *w = luf->scratch;
    move_out(w, x, n);
    int cnt = 0;
    auto step = [&](int k) {
        int l = visit<K>(f, sv_ind, sv_val, k, w, x);
        if (OUT && l != 0) out[++cnt] = l, work += 2 + f.len[l];
    };
    if (f.up)
        for (int k = 1; k <= n; k++) step(k);
    else
        for (int k = n; k >= 1; k--) step(k);
    return cnt;
}

// The F solve (tr = 0) or F' solve over all positions: only the positions
// whose column (row) of F is non-empty change anything, in the order of the
// dense solve.  Adds to work the list lengths of the non-zeros spread.
void f_dense(const LUF *luf, int tr, double x[], int &work) {
    const LUFHS *hs = luf->hs;
    const LUFFL *e = tr == 0 ? hs->fcol : hs->frow;
    const int cnt = tr == 0 ? hs->fcol_cnt : hs->frow_cnt;
    const int *sv_ind = luf->sv_ind;
    const double *sv_val = luf->sv_val;
    for (int s = 0; s < cnt; s++) {
        double v = x[e[s].node];
        if (v == 0.0) continue;
        work += e[s].len;
        for (int t = e[s].ptr, end = t + e[s].len; t < end; t++) x[sv_ind[t]] -= sv_val[t] * v;
    }
}

// The solve over the positions that the non-zeros listed in ind[1..nnz] reach:
// a search marks them in the bit map, then they are solved in the order of
// the dense solve, so that every operation is the same.  Returns the number of
// non-zeros of the result, listed in ind[1..] in the order solved, or -1 (x
// unchanged) when the search has cost more than limit units; work receives
// the cost of the search.
template <int K>
int sparse_solve(LUF *luf, const Tri &f, double x[], int ind[], int nnz, int limit, int &work) {
    constexpr bool V = K != KF;
    LUFHS *hs = luf->hs;
    uint64_t *bits = hs->bits;
    int *stack = hs->stack;
    const int *sv_ind = luf->sv_ind;
    const double *sv_val = luf->sv_val;
    double *w = V ? luf->scratch : x;
    // the search costs about one unit per element of the lists it scans and
    // two per position it reaches
    int lo = INT_MAX, hi = -1, top = 0;
    work = 0;
    auto reach = [&](int node) {
        int k = f.pos_of[node], wd = k >> 6;
        uint64_t bit = (uint64_t)1 << (k & 63);
        if (bits[wd] & bit) return;
        bits[wd] |= bit;
        if (wd < lo) lo = wd;
        if (wd > hi) hi = wd;
        stack[++top] = node;
        work += 2;
    };
    for (int t = 1; t <= nnz; t++)
        if (x[ind[t]] != 0.0) reach(ind[t]);
    while (top > 0) {
        if (work > limit) {
            memset(&bits[lo], 0, (size_t)(hi - lo + 1) * sizeof(uint64_t));
            return -1;
        }
        int l = f.list_at[f.pos_of[stack[top--]]];
        work += f.len[l];
        for (int t = f.ptr[l], end = t + f.len[l]; t < end; t++) reach(sv_ind[t]);
    }
    if (V) {
        // w := the right-hand side on the reached positions, x := 0
        for (int wd = lo; wd <= hi; wd++)
            for (uint64_t u = bits[wd]; u != 0; u &= u - 1)
                w[f.node_at[wd * 64 + __builtin_ctzll(u)]] = 0.0;
        for (int t = 1; t <= nnz; t++) w[ind[t]] = x[ind[t]];
        for (int t = 1; t <= nnz; t++) x[ind[t]] = 0.0;
    }
    int cnt = 0;
    auto step = [&](int k) {
        int l = visit<K>(f, sv_ind, sv_val, k, w, x);
        if (l != 0) ind[++cnt] = l;
    };
    if (f.up) {
        for (int wd = lo; wd <= hi; wd++) {
            uint64_t u = bits[wd];
            bits[wd] = 0;
            for (; u != 0; u &= u - 1) step(wd * 64 + __builtin_ctzll(u));
        }
    } else {
        for (int wd = hi; wd >= lo; wd--) {
            uint64_t u = bits[wd];
            bits[wd] = 0;
            while (u != 0) {
                int b = 63 - __builtin_clzll(u);
                u ^= (uint64_t)1 << b;
                step(wd * 64 + b);
            }
        }
    }
    return cnt;
}

} // namespace

namespace ovx {

LUFHS *hyp_create(int n) {
    LUFHS *hs = static_cast<LUFHS *>(lib_umalloc((int)sizeof(LUFHS)));
    hs->stack = alloc_array<int>(1 + n);
    hs->list = alloc_array<int>(1 + n);
    int words = 1 + n / 64;
    hs->bits = alloc_array<uint64_t>(words);
    memset(hs->bits, 0, (size_t)words * sizeof(uint64_t));
    hs->fcol = alloc_array<LUFFL>(n);
    hs->frow = alloc_array<LUFFL>(n);
    hs->fcol_cnt = hs->frow_cnt = 0;
    hs->work = alloc_array<double>(1 + n);
    memset(hs->work, 0, (size_t)(1 + n) * sizeof(double));
    for (double &c : hs->cost) c = 2.0;
    return hs;
}

void hyp_delete(LUFHS *hs) {
    lib_ufree(hs->stack);
    lib_ufree(hs->list);
    lib_ufree(hs->bits);
    lib_ufree(hs->work);
    lib_ufree(hs->fcol);
    lib_ufree(hs->frow);
    lib_ufree(hs);
}

void hyp_index_f(LUF *luf) {
    LUFHS *hs = luf->hs;
    const int n = luf->n;
    int c = 0, r = 0;
    for (int k = 1; k <= n; k++) {
        int p = luf->p_row[k];
        if (luf->fc_len[p] > 0) hs->fcol[c++] = {p, luf->fc_ptr[p], luf->fc_len[p]};
        p = luf->p_row[n + 1 - k];
        if (luf->fr_len[p] > 0) hs->frow[r++] = {p, luf->fr_ptr[p], luf->fr_len[p]};
    }
    hs->fcol_cnt = c, hs->frow_cnt = r;
}

void hyp_sort(LUFHS *hs, int ind[], int nnz) {
    if (nnz <= 1) return;
    uint64_t *bits = hs->bits;
    int lo = INT_MAX, hi = -1;
    for (int t = 1; t <= nnz; t++) {
        int wd = ind[t] >> 6;
        bits[wd] |= (uint64_t)1 << (ind[t] & 63);
        if (wd < lo) lo = wd;
        if (wd > hi) hi = wd;
    }
    int cnt = 0;
    for (int wd = lo; wd <= hi; wd++) {
        uint64_t u = bits[wd];
        bits[wd] = 0;
        for (; u != 0; u &= u - 1) ind[++cnt] = wd * 64 + __builtin_ctzll(u);
    }
}

void hyp_check_list(const char *func, int n, const int ind[], int nnz) {
    if (!(0 <= nnz && nnz <= n)) lib_fault("%s: nnz = %d; invalid parameter", func, nnz);
    for (int t = 1; t <= nnz; t++)
        if (!(1 <= ind[t] && ind[t] <= n))
            lib_fault("%s: ind[%d] = %d; invalid position", func, t, ind[t]);
}

int hyp_gather(int n, const double x[], int ind[], int limit) {
    // without a branch per entry: the non-zeros are too irregular to
    // predict; the count is checked once a block
    int cnt = 0;
    for (int k0 = 1; k0 <= n; k0 += 64) {
        int k1 = k0 + 63 < n ? k0 + 63 : n;
        for (int k = k0; k <= k1; k++) {
            ind[cnt + 1] = k;
            cnt += x[k] != 0.0;
        }
        if (cnt > limit) return -1;
    }
    return cnt;
}

int luf_solve_list(LUF *luf, bool v, int tr, double x[], int ind[], int nnz, bool sorted) {
    const int n = luf->n;
    LUFHS *hs = luf->hs;
    const Tri f = tri_of(luf, v, tr);
    const Kind kind = !v ? KF : tr == 0 ? KV : KVT;
    int cnt = -1, work = 0;
    // the expected cost of a search: the right-hand side's non-zeros times
    // the cost per non-zero that sparse right-hand sides have shown lately
    const bool sparse_rhs = ind != nullptr && nnz <= hyp_in_max * n;
    const int rhs_nz = nnz > 0 ? nnz : 1;
    const int limit = (int)(hyp_work_max * n);
    double &cost = hs->cost[solve_kind(v, tr)];
    if (sparse_rhs && cost * rhs_nz <= limit) {
        cnt = kind == KF   ? sparse_solve<KF>(luf, f, x, ind, nnz, limit, work)
              : kind == KV ? sparse_solve<KV>(luf, f, x, ind, nnz, limit, work)
                           : sparse_solve<KVT>(luf, f, x, ind, nnz, limit, work);
    }
    if (cnt < 0) {
        work = 0;
        if (kind == KF) {
            // F changes only where its lists are; the result's list is
            // gathered, in increasing order
            f_dense(luf, tr, x, work);
            if (ind != nullptr) {
                cnt = hyp_gather(n, x, ind, n);
                work += 2 * cnt;
                sorted = false;
            }
        } else if (ind != nullptr) {
            cnt = kind == KV ? dense_solve<KV, true>(luf, f, x, ind, work)
                             : dense_solve<KVT, true>(luf, f, x, ind, work);
        } else {
            // a dense caller: the count of the result is not needed
            kind == KV ? dense_solve<KV, false>(luf, f, x, nullptr, work)
                       : dense_solve<KVT, false>(luf, f, x, nullptr, work);
        }
    }
    if (sparse_rhs) cost += hyp_est_weight * ((double)work / rhs_nz - cost);
    if (ind != nullptr && sorted) hyp_sort(hs, ind, cnt);
    return cnt;
}

int gather_sparse(LUF *luf, const double x[]) {
    return hyp_gather(luf->n, x, luf->hs->list, (int)(hyp_in_max * luf->n));
}

} // namespace ovx

// The dense entries: a right-hand side sparse enough for the search takes the
// list of its non-zeros along, a denser one goes straight to the dense solve.
void luf_f_solve(LUF *luf, int tr, double x[]) {
    if (!luf->valid) lib_fault("luf_f_solve: LU-factorization is not valid");
    int nnz = ovx::gather_sparse(luf, x);
    ovx::luf_solve_list(luf, false, tr, x, nnz < 0 ? nullptr : luf->hs->list, nnz, false);
}

void luf_v_solve(LUF *luf, int tr, double x[]) {
    if (!luf->valid) lib_fault("luf_v_solve: LU-factorization is not valid");
    int nnz = ovx::gather_sparse(luf, x);
    ovx::luf_solve_list(luf, true, tr, x, nnz < 0 ? nullptr : luf->hs->list, nnz, false);
}

void luf_solve(LUF *luf, int tr, double x[]) {
    if (!luf->valid) lib_fault("luf_solve: LU-factorization is not valid");
    // the list of the first solve's result serves the second
    int nnz = ovx::gather_sparse(luf, x);
    int *list = nnz < 0 ? nullptr : luf->hs->list;
    nnz = ovx::luf_solve_list(luf, tr != 0, tr, x, list, nnz, false);
    ovx::luf_solve_list(luf, tr == 0, tr, x, list, nnz, false);
}

int luf_f_solve_sparse(LUF *luf, int tr, double x[], int ind[], int nnz) {
    if (!luf->valid) lib_fault("luf_f_solve_sparse: LU-factorization is not valid");
    ovx::hyp_check_list("luf_f_solve_sparse", luf->n, ind, nnz);
    return ovx::luf_solve_list(luf, false, tr, x, ind, nnz, true);
}

int luf_v_solve_sparse(LUF *luf, int tr, double x[], int ind[], int nnz) {
    if (!luf->valid) lib_fault("luf_v_solve_sparse: LU-factorization is not valid");
    ovx::hyp_check_list("luf_v_solve_sparse", luf->n, ind, nnz);
    return ovx::luf_solve_list(luf, true, tr, x, ind, nnz, true);
}
