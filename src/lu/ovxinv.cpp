// ovxinv -- basis inverse B = F*H*V with Forrest-Tomlin column replacements;
// ftran and btran.

#include "ovxcore.h"
#include "ovxhyp.h"
#include "ovxinv.h"
#include "ovxsva.h"

#include <limits.h>
#include <math.h>
#include <string.h>

namespace {

// Runs an F solve of the LUF with the row permutation of the last
// factorization, with respect to which F is defined; arguments and result as
// for ovx::luf_solve_list.
int f_solve_p0(INV *inv, int tr, double x[], int ind[], int nnz, bool sorted) {
    LUF *luf = inv->luf;
    int *p_row = luf->p_row, *p_pos = luf->p_pos;
    luf->p_row = inv->p0_row, luf->p_pos = inv->p0_pos;
    nnz = ovx::luf_solve_list(luf, false, tr, x, ind, nnz, sorted);
    luf->p_row = p_row, luf->p_pos = p_pos;
    return nnz;
}

// x := inv(H)*x (tr = 0) or inv(H')*x (tr != 0).  With L, ind[1..nnz] lists
// the non-zeros of x (repeats and zeros allowed); the list of the result, in
// no particular order and without repeats or zeros, goes back to ind[1..] and
// its length is returned.
template <bool L>
int h_solve(INV *inv, int tr, double x[], int ind[], int nnz) {
    const int *h_row = inv->h_row, *h_ptr = inv->h_ptr, *h_len = inv->h_len;
    const int *sv_ind = inv->luf->sv_ind;
    const double *sv_val = inv->luf->sv_val;
    int *mark = inv->luf->mark;
    auto touch = [&](int i) {
        if (L && !mark[i]) mark[i] = 1, ind[++nnz] = i;
    };
    if (L) {
        int cnt = nnz;
        nnz = 0;
        for (int t = 1; t <= cnt; t++) touch(ind[t]);
    }
    if (tr == 0) {
        for (int k = 1; k <= inv->h_count; k++) {
            // a non-zero is listed already: only a zero can become a new one
            double s = x[h_row[k]];
            bool was_zero = s == 0.0;
            for (int t = h_ptr[k], end = t + h_len[k]; t < end; t++) s -= sv_val[t] * x[sv_ind[t]];
            x[h_row[k]] = s;
            if (was_zero && s != 0.0) touch(h_row[k]);
        }
    } else {
        for (int k = inv->h_count; k >= 1; k--) {
            double xi = x[h_row[k]];
            if (xi == 0.0) continue;
            for (int t = h_ptr[k], end = t + h_len[k]; t < end; t++) {
                double &xr = x[sv_ind[t]];
                if (xr == 0.0) touch(sv_ind[t]);
                xr -= sv_val[t] * xi;
            }
        }
    }
    if (L) {
        int cnt = nnz;
        nnz = 0;
        for (int t = 1; t <= cnt; t++) {
            int i = ind[t];
            mark[i] = 0;
            if (x[i] != 0.0) ind[++nnz] = i;
        }
    }
    return nnz;
}

// inv_ftran on the sparse vector x, ind[1..nnz] (dense with ind null);
// returns the number of non-zeros of the result, listed in ind, sorted if
// asked.
int ftran_list(INV *inv, double x[], int ind[], int nnz, int save, bool sorted) {
    LUF *luf = inv->luf;
    nnz = f_solve_p0(inv, 0, x, ind, nnz, false);
    if (ind != nullptr) {
        nnz = h_solve<true>(inv, 0, x, ind, nnz);
        // the spike in increasing row order
        if (save) ovx::hyp_sort(luf->hs, ind, nnz);
    } else {
        h_solve<false>(inv, 0, x, nullptr, 0);
    }
    if (save) {
        const double eps_tol = luf->eps_tol;
        int len = 0;
        for (int t = 1, end = ind != nullptr ? nnz : inv->m; t <= end; t++) {
            int i = ind != nullptr ? ind[t] : t;
            if (x[i] != 0.0 && fabs(x[i]) >= eps_tol) {
                len++;
                inv->spike_ind[len] = i;
                inv->spike_val[len] = x[i];
            }
        }
        inv->spike_len = len;
    }
    return ovx::luf_solve_list(luf, true, 0, x, ind, nnz, sorted);
}

// inv_btran on the sparse vector x, ind[1..nnz] (dense with ind null).
int btran_list(INV *inv, double x[], int ind[], int nnz, bool sorted) {
    nnz = ovx::luf_solve_list(inv->luf, true, 1, x, ind, nnz, false);
    if (ind != nullptr)
        nnz = h_solve<true>(inv, 1, x, ind, nnz);
    else
        h_solve<false>(inv, 1, x, nullptr, 0);
    return f_solve_p0(inv, 1, x, ind, nnz, sorted);
}

// Clears both valid flags: the owner has to refactorize.
int invalidate(INV *inv, int ret) {
    inv->valid = 0;
    inv->luf->valid = 0;
    return ret;
}

// The overflow exit of an update: the next factorization gets a larger SVA.
int overflow(INV *inv) {
    LUF *luf = inv->luf;
    luf->sv_next_size = luf->sv_size <= INT_MAX / 2 ? 2 * luf->sv_size : INT_MAX - 1;
    return invalidate(inv, 4);
}

// Appends (idx, val) to item k of one side of V, growing it by 10 spare
// locations when full; false when the SVA has no room.
inline bool append_elem(LUF *luf, bool row, int k, int idx, double val) {
    int *ptr = row ? luf->vr_ptr : luf->vc_ptr;
    int *len = row ? luf->vr_len : luf->vc_len;
    int *cap = row ? luf->vr_cap : luf->vc_cap;
    if (cap[k] < len[k] + 1) {
        int ret = row ? luf_enlarge_row(luf, k, len[k] + 10) : luf_enlarge_col(luf, k, len[k] + 10);
        if (ret != 0) return false;
    }
    int at = ptr[k] + len[k]++;
    luf->sv_ind[at] = idx;
    luf->sv_val[at] = val;
    return true;
}

// Stores the elements ind[1..len], val[1..len] as the (empty) row or column
// k of V, enlarging it to exactly len locations when needed; false when the
// SVA has no room.
bool store_list(LUF *luf, bool row, int k, const int ind[], const double val[], int len) {
    int *ptr = row ? luf->vr_ptr : luf->vc_ptr;
    int *cap = row ? luf->vr_cap : luf->vc_cap;
    if (cap[k] < len) {
        int ret = row ? luf_enlarge_row(luf, k, len) : luf_enlarge_col(luf, k, len);
        if (ret != 0) return false;
    }
    memcpy(&luf->sv_ind[ptr[k]], &ind[1], (size_t)len * sizeof(int));
    memcpy(&luf->sv_val[ptr[k]], &val[1], (size_t)len * sizeof(double));
    (row ? luf->vr_len : luf->vc_len)[k] = len;
    luf->v_nz += len;
    return true;
}

} // namespace

INV *inv_create(int m, int max_upd) {
    if (m < 1) lib_fault("inv_create: m = %d; invalid parameter", m);
    if (max_upd < 0) lib_fault("inv_create: max_upd = %d; invalid parameter", max_upd);
    INV *inv = static_cast<INV *>(lib_umalloc((int)sizeof(INV)));
    inv->m = m;
    inv->valid = 1;
    inv->luf = luf_create(m, 0);
    inv->max_upd = max_upd;
    inv->h_count = 0;
    inv->h_row = ovx::alloc_array<int>(1 + max_upd);
    inv->h_ptr = ovx::alloc_array<int>(1 + max_upd);
    inv->h_len = ovx::alloc_array<int>(1 + max_upd);
    inv->p0_row = ovx::alloc_array<int>(1 + m);
    inv->p0_pos = ovx::alloc_array<int>(1 + m);
    for (int k = 1; k <= m; k++) inv->p0_row[k] = inv->p0_pos[k] = k;
    inv->spike_len = -1;
    inv->spike_ind = ovx::alloc_array<int>(1 + m);
    inv->spike_val = ovx::alloc_array<double>(1 + m);
    inv->upd_tol = 1e-6;
    inv->h_nz = 0;
    return inv;
}

int inv_decomp(INV *inv, void *info, LUFCOL col) {
    LUF *luf = inv->luf;
    int ret = luf_decomp(luf, info, col, nullptr);
    if (ret != 0) {
        inv->valid = 0;
        return ret;
    }
    inv->valid = 1;
    inv->h_count = 0;
    memcpy(&inv->p0_row[1], &luf->p_row[1], (size_t)inv->m * sizeof(int));
    memcpy(&inv->p0_pos[1], &luf->p_pos[1], (size_t)inv->m * sizeof(int));
    inv->spike_len = -1;
    inv->h_nz = 0;
    return 0;
}

void inv_h_solve(INV *inv, int tr, double x[]) {
    if (!inv->valid) lib_fault("inv_h_solve: the factorization is not valid");
    h_solve<false>(inv, tr, x, nullptr, 0);
}

void inv_ftran(INV *inv, double x[], int save) {
    if (!inv->valid) lib_fault("inv_ftran: the factorization is not valid");
    int nnz = ovx::gather_sparse(inv->luf, x);
    ftran_list(inv, x, nnz < 0 ? nullptr : inv->luf->hs->list, nnz, save, false);
}

void inv_btran(INV *inv, double x[]) {
    if (!inv->valid) lib_fault("inv_btran: the factorization is not valid");
    int nnz = ovx::gather_sparse(inv->luf, x);
    btran_list(inv, x, nnz < 0 ? nullptr : inv->luf->hs->list, nnz, false);
}

int inv_h_solve_sparse(INV *inv, int tr, double x[], int ind[], int nnz) {
    if (!inv->valid) lib_fault("inv_h_solve_sparse: the factorization is not valid");
    ovx::hyp_check_list("inv_h_solve_sparse", inv->m, ind, nnz);
    nnz = h_solve<true>(inv, tr, x, ind, nnz);
    ovx::hyp_sort(inv->luf->hs, ind, nnz);
    return nnz;
}

int inv_ftran_sparse(INV *inv, double x[], int ind[], int nnz, int save) {
    if (!inv->valid) lib_fault("inv_ftran_sparse: the factorization is not valid");
    ovx::hyp_check_list("inv_ftran_sparse", inv->m, ind, nnz);
    return ftran_list(inv, x, ind, nnz, save, true);
}

int inv_btran_sparse(INV *inv, double x[], int ind[], int nnz) {
    if (!inv->valid) lib_fault("inv_btran_sparse: the factorization is not valid");
    ovx::hyp_check_list("inv_btran_sparse", inv->m, ind, nnz);
    return btran_list(inv, x, ind, nnz, true);
}

int inv_update(INV *inv, int j) {
    if (!inv->valid) lib_fault("inv_update: the factorization is not valid");
    if (inv->spike_len < 0) lib_fault("inv_update: new column has not been prepared");
    const int m = inv->m;
    if (!(1 <= j && j <= m)) lib_fault("inv_update: j = %d; invalid column number", j);
    LUF *luf = inv->luf;
    int *vr_ptr = luf->vr_ptr, *vr_len = luf->vr_len;
    int *vc_ptr = luf->vc_ptr, *vc_len = luf->vc_len;
    int *p_row = luf->p_row, *p_pos = luf->p_pos;
    int *q_col = luf->q_col, *q_pos = luf->q_pos;
    double *vr_piv = luf->vr_piv;
    const double eps_tol = luf->eps_tol;
    if (inv->h_count == inv->max_upd) return invalidate(inv, 3);
    // the old column j leaves the rows of V
    {
        int *sv_ind = luf->sv_ind;
        double *sv_val = luf->sv_val;
        for (int t = vc_ptr[j], end = t + vc_len[j]; t < end; t++) {
            int i = sv_ind[t];
            int i_ptr = sva_find(sv_ind, vr_ptr[i], vr_len[i], j, "i_ptr <= i_end");
            ovx::sva_drop(sv_ind, sv_val, i_ptr, vr_ptr[i], vr_len[i]);
        }
        luf->v_nz -= vc_len[j];
        vc_len[j] = 0;
    }
    int k1 = q_pos[j], k2 = 0;
    // the new column goes into the rows, then into column j
    const int spike_len = inv->spike_len;
    const int *spike_ind = inv->spike_ind;
    const double *spike_val = inv->spike_val;
    for (int t = 1; t <= spike_len; t++) {
        int i = spike_ind[t];
        if (!append_elem(luf, true, i, j, spike_val[t])) return overflow(inv);
        if (k2 < p_pos[i]) k2 = p_pos[i];
    }
    if (!store_list(luf, false, j, spike_ind, spike_val, spike_len)) return overflow(inv);
    if (k1 > k2) return invalidate(inv, 1);
    // cyclic shift of positions k1..k2
    const int i = p_row[k1], c = q_col[k1];
    memmove(&p_row[k1], &p_row[k1 + 1], (size_t)(k2 - k1) * sizeof(int));
    memmove(&q_col[k1], &q_col[k1 + 1], (size_t)(k2 - k1) * sizeof(int));
    for (int k = k1; k < k2; k++) p_pos[p_row[k]] = k, q_pos[q_col[k]] = k;
    p_row[k2] = i, p_pos[i] = k2;
    q_col[k2] = c, q_pos[c] = k2;
    // Row i goes to the work vector (all 0 between updates) and leaves the
    // columns of V.  Its elements lie at positions k1..m; those left of k2
    // are marked in the bit map, which the elimination below visits in
    // increasing order instead of scanning every position k1..k2-1.
    double *work = luf->hs->work;
    uint64_t *bits = luf->hs->bits;
    auto mark_pos = [&](int k) { bits[k >> 6] |= (uint64_t)1 << (k & 63); };
    {
        int *sv_ind = luf->sv_ind;
        double *sv_val = luf->sv_val;
        for (int t = vr_ptr[i], end = t + vr_len[i]; t < end; t++) {
            int cc = sv_ind[t];
            work[cc] = sv_val[t];
            if (q_pos[cc] < k2) mark_pos(q_pos[cc]);
            int j_ptr = sva_find(sv_ind, vc_ptr[cc], vc_len[cc], i, "j_ptr <= j_end");
            ovx::sva_drop(sv_ind, sv_val, j_ptr, vc_ptr[cc], vc_len[cc]);
        }
        luf->v_nz -= vr_len[i];
        vr_len[i] = 0;
    }
    // on an overflow exit the work vector and the bit map are cleared whole
    auto overflow_clean = [&]() {
        memset(&work[1], 0, (size_t)m * sizeof(double));
        memset(&bits[k1 >> 6], 0, (size_t)((k2 >> 6) - (k1 >> 6) + 1) * sizeof(uint64_t));
        return overflow(inv);
    };
    // the row-elementary factor that eliminates the subdiagonal part of row i
    const int h = inv->h_count + 1;
    inv->h_row[h] = i;
    inv->h_len[h] = 0;
    if (luf->sv_hi - luf->sv_lo < k2 - k1) {
        luf_defrag_sva(luf);
        if (luf->sv_hi - luf->sv_lo < k2 - k1) return overflow_clean();
    }
    {
        int *sv_ind = luf->sv_ind;
        double *sv_val = luf->sv_val;
        // a row at position k has its elements right of k, so a new mark is
        // always ahead of the scan
        for (int wd = k1 >> 6, last = (k2 - 1) >> 6; k2 > k1 && wd <= last; wd++) {
            while (bits[wd] != 0) {
                int k = wd * 64 + __builtin_ctzll(bits[wd]);
                bits[wd] &= bits[wd] - 1;
                int r = p_row[k];
                double w = work[q_col[k]];
                work[q_col[k]] = 0.0;
                if (w == 0.0) continue;
                double f = w / vr_piv[r];
                for (int t = vr_ptr[r], end = t + vr_len[r]; t < end; t++) {
                    int cc = sv_ind[t];
                    work[cc] -= f * sv_val[t];
                    if (q_pos[cc] < k2) mark_pos(q_pos[cc]);
                }
                luf->sv_hi--;
                sv_ind[luf->sv_hi] = r;
                sv_val[luf->sv_hi] = f;
                inv->h_len[h]++;
            }
        }
    }
    if (inv->h_len[h] > 0) {
        inv->h_count = h;
        inv->h_ptr[h] = luf->sv_hi;
        inv->h_nz += inv->h_len[h];
    }
    vr_piv[i] = work[q_col[k2]];
    work[q_col[k2]] = 0.0;
    // the new row i: its elements right of the diagonal
    int *buf_ind = inv->spike_ind;
    double *buf_val = inv->spike_val;
    int count = 0;
    for (int k = k2 + 1; k <= m; k++) {
        int cc = q_col[k];
        double x = work[cc];
        if (x == 0.0) continue;
        work[cc] = 0.0;
        if (fabs(x) < eps_tol) continue;
        if (!append_elem(luf, false, cc, i, x)) return overflow_clean();
        count++;
        buf_ind[count] = cc;
        buf_val[count] = x;
    }
    if (!store_list(luf, true, i, buf_ind, buf_val, count)) return overflow(inv);
    // stability of the new diagonal element
    double big = 0.0;
    for (int t = 1; t <= count; t++)
        if (big < fabs(buf_val[t])) big = fabs(buf_val[t]);
    const int jd = q_col[k2];
    for (int t = vc_ptr[jd], end = t + vc_len[jd]; t < end; t++)
        if (big < fabs(luf->sv_val[t])) big = fabs(luf->sv_val[t]);
    if (fabs(vr_piv[i]) >= inv->upd_tol * big) {
        inv->spike_len = -1;
        return 0;
    }
    return invalidate(inv, 2);
}

void inv_delete(INV *inv) {
    luf_delete(inv->luf);
    lib_ufree(inv->h_row);
    lib_ufree(inv->h_ptr);
    lib_ufree(inv->h_len);
    lib_ufree(inv->p0_row);
    lib_ufree(inv->p0_pos);
    lib_ufree(inv->spike_ind);
    lib_ufree(inv->spike_val);
    lib_ufree(inv);
}
