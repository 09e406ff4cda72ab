// ovxlpx5 -- initial bases: the standard (all-slack) basis and a basis built
// on a large triangular part of the augmented matrix (I | A).

#include "ovxcore.h"
#include "ovxkkt.h"
#include "ovxspm.h"
#include "lpx/ovxlpxi.h"

#include <math.h>

namespace {

// Non-basic status that a variable takes at its bounds.
int nonbasic_stat(const LPX *lp, int k) {
    if (!(LPX_FR <= lp->typx[k] && lp->typx[k] <= LPX_FX))
        lib_insist("typx != typx", OVX_FILE, __LINE__);
    return lpx::nonbasic_status(lp->typx[k], lp->lb[k], lp->ub[k]);
}

// The basis has changed: positions, factorization and solution are stale.
void mark_basis_undefined(LPX *lp) {
    lp->b_stat = LPX_B_UNDEF;
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
}

// Doubly linked list of integers 1..n with head and tail (0 = none).
struct Chain {
    int *prev, *next;
    int head = 0, tail = 0;

    void push_back(int x) {
        prev[x] = tail;
        next[x] = 0;
        if (tail == 0)
            head = x;
        else
            next[tail] = x;
        tail = x;
    }
    void remove(int x) {
        if (prev[x] == 0)
            head = next[x];
        else
            next[prev[x]] = next[x];
        if (next[x] == 0)
            tail = prev[x];
        else
            prev[next[x]] = prev[x];
    }
};

// Row lists by current length 0..n, sharing one pair of link arrays.
struct RowLists {
    int *head; // head[len], len = 0..n
    int *prev, *next;

    void push_front(int i, int len) {
        prev[i] = 0;
        next[i] = head[len];
        if (next[i] != 0) prev[next[i]] = i;
        head[len] = i;
    }
    void remove(int i, int len) {
        if (prev[i] == 0)
            head[len] = next[i];
        else
            next[prev[i]] = next[i];
        if (next[i] != 0) prev[next[i]] = prev[i];
    }
};

// Checks that the positions are permutations and that positions 1..size form
// a lower triangular block with a structurally non-zero diagonal.
void check_triangle(int m, int n, void *info, TRIANG_MAT mat, const int rn[], const int cn[],
                    int size, int ndx[]) {
    ovx::TempArray<int> rn_inv(1 + m), cn_inv(1 + n);
    for (int ii = 1; ii <= m; ii++) rn_inv[ii] = 0;
    for (int jj = 1; jj <= n; jj++) cn_inv[jj] = 0;
    for (int i = 1; i <= m; i++) {
        int ii = rn[i];
        xassert(1 <= ii && ii <= m);
        xassert(rn_inv[ii] == 0);
        rn_inv[ii] = i;
    }
    for (int j = 1; j <= n; j++) {
        int jj = cn[j];
        xassert(1 <= jj && jj <= n);
        xassert(cn_inv[jj] == 0);
        cn_inv[jj] = j;
    }
    for (int ii = 1; ii <= size; ii++) {
        int len = mat(info, rn_inv[ii], ndx);
        bool diag = false;
        for (int t = 1; t <= len; t++) {
            int j = ndx[t];
            xassert(1 <= j && j <= n);
            int jj = cn[j];
            if (jj > size) continue;
            xassert(jj <= ii);
            if (jj == ii) {
                xassert(!diag);
                diag = true;
            }
        }
        xassert(diag);
    }
}

// Pattern of (I | A) for triang, with fixed variables as empty columns.
int adv_mat(void *info, int k, int ndx[]) {
    const LPX *lp = static_cast<const LPX *>(info);
    const int m = lp->m, n = lp->n;
    const SPM *A = lp->A;
    int count = 0;
    if (k > 0) {
        int i = k;
        xassert(1 <= i && i <= m);
        if (lp->typx[i] != LPX_FX) ndx[++count] = i;
        for (int p = A->ptr[i], end = p + A->len[i]; p < end; p++) {
            int kk = m + A->ndx[p];
            if (lp->typx[kk] != LPX_FX) ndx[++count] = kk;
        }
    } else {
        int j = -k;
        xassert(1 <= j && j <= m + n);
        if (lp->typx[j] == LPX_FX) return 0;
        if (j <= m) {
            ndx[++count] = j;
        } else {
            for (int p = A->ptr[j], end = p + A->len[j]; p < end; p++) ndx[++count] = A->ndx[p];
        }
    }
    return count;
}

} // namespace

void lpx_std_basis(LPX *lp) {
    for (int i = 1; i <= lp->m; i++) lp->tagx[i] = LPX_BS;
    for (int k = lp->m + 1; k <= lp->m + lp->n; k++) lp->tagx[k] = nonbasic_stat(lp, k);
    mark_basis_undefined(lp);
}

int triang(int m, int n, void *info, TRIANG_MAT mat, int rn[], int cn[]) {
    if (m <= 0 || n <= 0) lib_fault("triang: m = %d; n = %d; invalid dimension", m, n);
    ovx::TempArray<int> ndx(1 + (m > n ? m : n));
    ovx::TempArray<int> cl_prev(1 + n), cl_next(1 + n), cs_len(1 + n), start(2 + m);
    ovx::TempArray<int> rs_len(1 + m), rs_head(1 + n), rs_prev(1 + m), rs_next(1 + m);

    // Column list in increasing length, decreasing number within a length:
    // a counting sort by length over the columns taken from n down to 1.
    for (int len = 0; len <= m + 1; len++) start[len] = 0;
    for (int j = 1; j <= n; j++) {
        int len = mat(info, -j, ndx);
        xassert(0 <= len && len <= m);
        cs_len[j] = len;
        start[len + 1]++;
    }
    for (int len = 1; len <= m + 1; len++) start[len] += start[len - 1];
    ovx::TempArray<int> sorted(n);
    for (int j = n; j >= 1; j--) sorted[start[cs_len[j]]++] = j;
    Chain cols{cl_prev, cl_next};
    for (int t = 0; t < n; t++) cols.push_back(sorted[t]);

    // Rows by length; rs_len counts the columns of a row still without a
    // position.
    RowLists rows{rs_head, rs_prev, rs_next};
    for (int len = 0; len <= n; len++) rs_head[len] = 0;
    for (int i = 1; i <= m; i++) {
        int len = mat(info, i, ndx);
        xassert(0 <= len && len <= n);
        rs_len[i] = len;
        rows.push_front(i, len);
    }

    for (int i = 1; i <= m; i++) rn[i] = 0;
    for (int j = 1; j <= n; j++) cn[j] = 0;
    int next_tri = 1, next_tail = n, size = 0;
    while (next_tail >= next_tri) {
        int j = 0;
        int i = rs_head[1];
        if (i != 0) {
            // A row singleton: its one remaining column extends the triangle.
            xassert(rs_len[i] == 1);
            int len = mat(info, i, ndx);
            for (int t = 1; t <= len; t++) {
                int jt = ndx[t];
                xassert(1 <= jt && jt <= n); // cn is read at jt
                if (cn[jt] != 0) continue;
                xassert(j == 0);
                j = jt;
            }
            xassert(j != 0);
            cn[j] = next_tri;
            rn[i] = next_tri;
            next_tri++;
            size++;
        } else {
            // No singleton: set the longest column aside.
            j = cols.tail;
            xassert(j != 0);
            cn[j] = next_tail;
            next_tail--;
        }
        // Column j has its position: its rows lose one remaining element.
        cols.remove(j);
        int col_len = mat(info, -j, ndx);
        for (int t = 1; t <= col_len; t++) {
            i = ndx[t];
            xassert(1 <= i && i <= m);
            int len = rs_len[i];
            xassert(len >= 1);
            rows.remove(i, len);
            rs_len[i] = len - 1;
            rows.push_front(i, len - 1);
        }
    }
    for (int i = 1; i <= m; i++)
        if (rn[i] == 0) rn[i] = next_tri++;
    for (int j = 1; j <= n; j++) xassert(cn[j] != 0);

    check_triangle(m, n, info, mat, rn, cn, size, ndx);
    return size;
}

void lpx_adv_basis(LPX *lp) {
    const int m = lp->m, n = lp->n;
    if (m == 0) lib_fault("lpx_adv_basis: problem has no rows");
    if (n == 0) lib_fault("lpx_adv_basis: problem has no columns");
    ovx::TempArray<int> rn(1 + m), cn(1 + m + n);
    int size = triang(m, m + n, lp, adv_mat, rn, cn);
    if (lp->msg_lev >= 3) lib_print("lpx_adv_basis: size of triangular part = %d", size);
    for (int k = 1; k <= m + n; k++) lp->tagx[k] = 0;
    for (int k = 1; k <= m + n; k++)
        if (cn[k] <= size) lp->tagx[k] = LPX_BS;
    // Rows outside the triangle are covered by their own auxiliary variable.
    for (int i = 1; i <= m; i++) {
        if (rn[i] <= size) continue;
        xassert(1 <= i && i <= m);
        xassert(cn[i] > size);
        lp->tagx[i] = LPX_BS;
    }
    for (int k = 1; k <= m + n; k++)
        if (lp->tagx[k] != LPX_BS) lp->tagx[k] = nonbasic_stat(lp, k);
    mark_basis_undefined(lp);
}
