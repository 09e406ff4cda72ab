// ovxluf -- sparse LU factorization A = F*V with Markowitz and threshold
// pivoting in one sparse vector area.

#include "ovxcore.h"
#include "ovxluf.h"
#include "ovxhyp.h"
#include "ovxsva.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <string.h>

namespace {

// One side (rows or columns) of V: the segment arrays of its lists and the
// node number of item 1 in the SVA order list.
struct Side {
    // The arrays are the LUF's own, indexed from 1, so a write through a Side changes the LUF
    // itself.
    int *ptr, *len, *cap;
    int node0;
};

// Row i is node i of the order list and column j is node n+j, which lets a single list keep the
// segments of both sides in address order.
inline Side rows_of(LUF *luf) {
    return {luf->vr_ptr, luf->vr_len, luf->vr_cap, 0};
}
inline Side cols_of(LUF *luf) {
    return {luf->vc_ptr, luf->vc_len, luf->vc_cap, luf->n};
}

// Takes node k out of the SVA order list.
void unlink_node(LUF *luf, int k) {
    // Node numbers start at 1, so 0 marks either end of the list. The links of k itself are left
    // stale, and append_node sets both again.
    int *prev = luf->sv_prev, *next = luf->sv_next;
    if (prev[k] == 0)
        luf->sv_first = next[k];
    else
        next[prev[k]] = next[k];
    if (next[k] == 0)
        luf->sv_last = prev[k];
    else
        prev[next[k]] = prev[k];
}

// Appends node k at the end of the SVA order list.
void append_node(LUF *luf, int k) {
    luf->sv_prev[k] = luf->sv_last;
    luf->sv_next[k] = 0;
    if (luf->sv_first == 0)
        luf->sv_first = k;
    else
        luf->sv_next[luf->sv_last] = k;
    luf->sv_last = k;
}

// The segment arrays of an order-list node.
inline void node_segment(LUF *luf, int k, int *&ptr, int *&len, int *&cap, int &idx) {
    if (k <= luf->n) {
        ptr = luf->vr_ptr, len = luf->vr_len, cap = luf->vr_cap, idx = k;
    } else {
        ptr = luf->vc_ptr, len = luf->vc_len, cap = luf->vc_cap, idx = k - luf->n;
    }
}

// Moves item k of one side of V to the end of the dynamic part with capacity
// cap; 0 done, 1 no room.
int enlarge(LUF *luf, const Side &s, int k, int cap) {
    // The caller asks for a cap above the current length. Compaction cuts every listed item's
    // capacity to its length and may move the item, so segment addresses taken before this call no
    // longer hold afterwards.
    if (luf->sv_hi - luf->sv_lo < cap) {
        luf_defrag_sva(luf);
        if (luf->sv_hi - luf->sv_lo < cap) return 1;
    }
    int *sv_ind = luf->sv_ind;
    double *sv_val = luf->sv_val;
    // The old address is read only now because a compaction just above may have changed s.ptr[k].
    int from = s.ptr[k], to = luf->sv_lo, len = s.len[k];
    memcpy(&sv_ind[to], &sv_ind[from], (size_t)len * sizeof(int));
    memcpy(&sv_val[to], &sv_val[from], (size_t)len * sizeof(double));
    // the old segment goes to the node in front of it
    int node = s.node0 + k;
    int prev = luf->sv_prev[node];
    // The order list follows the addresses, so the freed locations lie directly behind the
    // predecessor and simply extend its capacity. A first node has no predecessor, and its old
    // locations stay unused until the next compaction.
    if (prev != 0) {
        int *pptr, *plen, *pcap, pidx;
        node_segment(luf, prev, pptr, plen, pcap, pidx);
        pcap[pidx] += s.cap[k];
    }
    unlink_node(luf, node);
    append_node(luf, node);
    s.ptr[k] = to;
    s.cap[k] = cap;
    luf->sv_lo += cap;
    return 0;
}

// Active row and column lists of the elimination, by element count.
struct ActiveLists {
    // head is indexed by element count 0..n, prev and next by item. An item whose next is itself
    // is excluded; 0 ends a list.
    int *head, *prev, *next;

    void insert(int k, int c) {
        prev[k] = 0;
        next[k] = head[c];
        if (next[k] != 0) prev[next[k]] = k;
        head[c] = k;
    }
    // Takes k out of the list for count c; an excluded (self-linked) item is
    // left alone.
    void remove(int k, int c) {
        // An excluded item is in no list, so unlinking it by its self-links would corrupt the head
        // or its own marks. Callers pass the count under which k was filed, hence before they
        // change its length.
        if (next[k] == k) return;
        if (prev[k] == 0)
            head[c] = next[k];
        else
            next[prev[k]] = next[k];
        if (next[k] != 0) prev[next[k]] = prev[k];
        prev[k] = next[k] = 0;
    }
    void exclude(int k, int c) {
        remove(k, c);
        prev[k] = next[k] = k;
    }
    bool excluded(int k) const { return next[k] == k; }
};

// State of one factorization attempt.
struct Decomp {
    // The lists point into the arrays of wa and not into the SVA, so they stay usable when an
    // overflow leads to a new SVA.
    LUF *luf;
    LUFWA *wa;
    ActiveLists rl, cl;
};

// OVERFLOW_SVA abandons the whole attempt: the half-changed lists, marks and work vector are not
// repaired, since the next load_matrix sets them up again.
enum { OK = 0, OVERFLOW_SVA = 1 };

// Loads A into the SVA: columns of V first, then rows of V.
int load_matrix(LUF *luf, void *info, LUFCOL col, Decomp &d) {
    const int n = luf->n;
    int *vr_ptr = luf->vr_ptr, *vr_len = luf->vr_len, *vr_cap = luf->vr_cap;
    int *vc_ptr = luf->vc_ptr, *vc_len = luf->vc_len, *vc_cap = luf->vc_cap;
    int *sv_ind = luf->sv_ind, *mark = luf->mark;
    double *sv_val = luf->sv_val;
    // p_row and scratch serve as buffers for the column callback, so both get their proper
    // contents only after the last call of col.
    int *rn = luf->p_row;
    double *aj = luf->scratch;
    for (int k = 1; k <= n; k++) {
        luf->fc_ptr[k] = luf->sv_size + 1;
        luf->fc_len[k] = 0;
        vr_len[k] = vr_cap[k] = 0;
        mark[k] = 0;
    }
    int pos = 1, total = 0;
    double a_max = 0.0;
    for (int j = 1; j <= n; j++) {
        int len = col(info, j, rn, aj);
        if (!(0 <= len && len <= n))
            lib_fault("luf_decomp: j = %d; len = %d; invalid column length", j, len);
        // mark[i] is set for each row seen in this column, which exposes a duplicate in one pass.
        // The copy loop below clears the marks again.
        for (int t = 1; t <= len; t++) {
            int i = rn[t];
            if (!(1 <= i && i <= n))
                lib_fault("luf_decomp: i = %d; j = %d; invalid row index", i, j);
            if (mark[i])
                lib_fault("luf_decomp: i = %d; j = %d; duplicate element not allowed", i, j);
            if (aj[t] == 0.0)
                lib_fault("luf_decomp: i = %d; j = %d; zero element not allowed", i, j);
            mark[i] = 1;
        }
        // This exit leaves the marks of column j set; the loop at the start of the next attempt
        // clears them.
        if (luf->sv_size + 1 - pos < len) return OVERFLOW_SVA;
        vc_ptr[j] = pos;
        vc_len[j] = vc_cap[j] = len;
        for (int t = 1; t <= len; t++) {
            int i = rn[t];
            double a = aj[t];
            sv_ind[pos] = i;
            sv_val[pos] = a;
            pos++;
            vr_cap[i]++;
            if (a_max < fabs(a)) a_max = fabs(a);
            mark[i] = 0;
        }
        total += len;
    }
    // vr_cap now holds the element count of each row, so the rows get segments of exactly that
    // size and the first fill-in in a row has to move it.
    for (int i = 1; i <= n; i++) {
        if (luf->sv_size + 1 - pos < vr_cap[i]) return OVERFLOW_SVA;
        vr_ptr[i] = pos;
        pos += vr_cap[i];
    }
    // vr_len restarts from 0 as the fill cursor of each row and ends equal to vr_cap.
    for (int j = 1; j <= n; j++) {
        for (int t = vc_ptr[j], end = t + vc_len[j]; t < end; t++) {
            int i = sv_ind[t];
            int at = vr_ptr[i] + vr_len[i]++;
            sv_ind[at] = j;
            sv_val[at] = sv_val[t];
        }
    }
    // The permutations become the identity here, after p_row has done its duty as a buffer.
    int *sv_prev = luf->sv_prev, *sv_next = luf->sv_next;
    for (int k = 1; k <= n; k++) {
        luf->p_row[k] = luf->p_pos[k] = k;
        luf->q_col[k] = luf->q_pos[k] = k;
    }
    // The free gap is sv_lo..sv_hi-1. Rows and columns of V grow into it from the left, the
    // multipliers of F from the right.
    luf->sv_lo = pos;
    luf->sv_hi = luf->sv_size + 1;
    // order list: columns n+1..2n, then rows 1..n, as they lie
    for (int k = 1; k <= 2 * n; k++) {
        // With n = 2 the nodes come out as 3, 4, 1, 2: both columns first, then both rows,
        // matching the addresses given above.
        int node = k <= n ? n + k : k - n;
        int prev = k == 1 ? 0 : (k - 1 <= n ? n + k - 1 : k - 1 - n);
        int next = k == 2 * n ? 0 : (k + 1 <= n ? n + k + 1 : k + 1 - n);
        sv_prev[node] = prev;
        sv_next[node] = next;
    }
    luf->sv_first = n + 1;
    luf->sv_last = n;
    for (int k = 1; k <= n; k++) {
        mark[k] = 0;
        luf->scratch[k] = 0.0;
    }
    luf->a_nz = luf->v_nz = total;
    luf->f_nz = 0;
    // Growth is judged later as v_max against a_max, so both start at the largest element of A.
    luf->a_max = luf->v_max = a_max;
    luf->rank = -1;
    LUFWA *wa = d.wa;
    for (int c = 0; c <= n; c++) wa->rhead[c] = wa->chead[c] = 0;
    for (int k = 1; k <= n; k++) {
        // A magnitude is never negative, so -1 means that the row maximum has yet to be computed.
        wa->rmax[k] = -1.0;
        d.rl.insert(k, vr_len[k]);
        d.cl.insert(k, vc_len[k]);
    }
    return OK;
}

// Largest magnitude in row i of V, cached in rmax until the row changes.
inline double row_max(LUF *luf, double *rmax, int i) {
    double big = rmax[i];
    if (big < 0.0) {
        big = 0.0;
        const double *val = luf->sv_val;
        for (int t = luf->vr_ptr[i], end = t + luf->vr_len[i]; t < end; t++)
            if (big < fabs(val[t])) big = fabs(val[t]);
        rmax[i] = big;
    }
    return big;
}

// Chooses the pivot (p, q) of the next step; false when the active submatrix
// is empty of elements.
bool find_pivot(Decomp &d, int &p_out, int &q_out) {
    LUF *luf = d.luf;
    const int n = luf->n;
    const int *vr_ptr = luf->vr_ptr, *vr_len = luf->vr_len;
    const int *vc_ptr = luf->vc_ptr, *vc_len = luf->vc_len;
    const int *sv_ind = luf->sv_ind;
    const double *sv_val = luf->sv_val;
    const double piv_tol = luf->piv_tol;
    const int piv_lim = luf->piv_lim;
    double *rmax = d.wa->rmax;
    int *rhead = d.rl.head, *rnext = d.rl.next;
    int *chead = d.cl.head, *cnext = d.cl.next;
    // column singleton
    if (chead[1] != 0) {
        // A column singleton needs no threshold test: no other active row has an element in it, so
        // no multiplier arises.
        int j = chead[1];
        xassert(vc_len[j] == 1);
        p_out = sv_ind[vc_ptr[j]], q_out = j;
        return true;
    }
    // row singleton
    if (rhead[1] != 0) {
        // With a row singleton, row p is empty once the pivot is taken out, so the other rows only
        // lose their element in column q and get no fill-in.
        int i = rhead[1];
        xassert(vr_len[i] == 1);
        p_out = i, q_out = sv_ind[vr_ptr[i]];
        return true;
    }
    // Markowitz search over columns, then rows, by increasing count
    double best = DBL_MAX;
    // ncand counts the columns and rows that offered a candidate; after piv_lim of them the
    // cheapest one found is taken.
    int p = 0, q = 0, ncand = 0;
    for (int c = 2; c <= n; c++) {
        for (int j = chead[c], next_j; j != 0; j = next_j) {
            // The successor is saved first, because exclude links j to itself and the loop would
            // then never leave it.
            next_j = cnext[j];
            int best_len = INT_MAX, best_i = 0;
            for (int t = vc_ptr[j], end = t + vc_len[j]; t < end; t++) {
                int i = sv_ind[t];
                // Rows no shorter than the best so far are skipped before their maximum is
                // computed, which saves the scan.
                if (vr_len[i] >= best_len) continue;
                double big = row_max(luf, rmax, i);
                // During the elimination the column lists are kept up by index only, so the value
                // has to come from the row list.
                int i_ptr = sva_find(sv_ind, vr_ptr[i], vr_len[i], j, "i_ptr <= i_end");
                // The threshold compares within the row. With piv_tol = 0.1 every other element of
                // the pivot row is at most 10 times the pivot, so one update changes an element by
                // at most 10 times the entry being eliminated.
                if (fabs(sv_val[i_ptr]) >= piv_tol * big) {
                    best_i = i, best_len = vr_len[i];
                    // Such an element costs at most (c-1)*(c-1), and no element with both counts
                    // at least c can cost less, so the search ends at once.
                    if (best_len <= c) {
                        p_out = i, q_out = j;
                        return true;
                    }
                }
            }
            if (best_i != 0) {
                // The Markowitz cost bounds the fill-in: a column of 3 elements and a row of 4
                // give 2*3 = 6. The product is formed in double because it could overflow an int.
                double cost = (double)(c - 1) * (double)(best_len - 1);
                if (cost < best) best = cost, p = best_i, q = j;
                if (++ncand >= piv_lim) goto done;
            } else if (luf->suhl) {
                // A column without an acceptable element is not searched again until eliminate
                // finds it shrunk to a singleton. The row search can still pick a pivot in it.
                d.cl.exclude(j, c);
            }
        }
        for (int i = rhead[c]; i != 0; i = rnext[i]) {
            double big = row_max(luf, rmax, i);
            int best_len = INT_MAX, best_j = 0;
            for (int t = vr_ptr[i], end = t + vr_len[i]; t < end; t++) {
                int j = sv_ind[t];
                if (vc_len[j] >= best_len) continue;
                if (fabs(sv_val[t]) >= piv_tol * big) {
                    best_j = j, best_len = vc_len[j];
                    if (best_len <= c) {
                        p_out = i, q_out = j;
                        return true;
                    }
                }
            }
            // The largest element of a non-empty row always passes the threshold since piv_tol is
            // below 1, so each row reached here yields a candidate.
            xassert(best_j != 0);
            double cost = (double)(c - 1) * (double)(best_len - 1);
            if (cost < best) best = cost, p = i, q = best_j;
            if (++ncand >= piv_lim) goto done;
        }
    }
done:
    // Rows are never excluded, so p stays 0 only when every active row is empty, that is, when the
    // matrix is singular to working accuracy.
    if (p == 0) return false;
    p_out = p, q_out = q;
    return true;
}

// Gaussian elimination with the pivot (p, q), moved to the current position.
int eliminate(Decomp &d, int p, int q) {
    LUF *luf = d.luf;
    const int n = luf->n;
    int *vr_ptr = luf->vr_ptr, *vr_len = luf->vr_len, *vr_cap = luf->vr_cap;
    int *vc_ptr = luf->vc_ptr, *vc_len = luf->vc_len, *vc_cap = luf->vc_cap;
    int *sv_ind = luf->sv_ind, *mark = luf->mark;
    double *sv_val = luf->sv_val, *scratch = luf->scratch;
    const double eps_tol = luf->eps_tol;
    double v_max = luf->v_max;
    xassert(1 <= p && p <= n);
    xassert(1 <= q && q <= n);
    // Both leave the lists before the drops below alter the lengths under which they are filed.
    d.rl.remove(p, vr_len[p]);
    d.cl.remove(q, vc_len[q]);
    // the pivot leaves row p and index p leaves column q
    {
        int p_ptr = sva_find(sv_ind, vr_ptr[p], vr_len[p], q, "p_ptr <= p_end");
        // The pivot is kept only in vr_piv; the row and column lists of V hold off-diagonal
        // elements alone.
        luf->vr_piv[p] = sv_val[p_ptr];
        ovx::sva_drop(sv_ind, sv_val, p_ptr, vr_ptr[p], vr_len[p]);
        int q_ptr = sva_find(sv_ind, vc_ptr[q], vc_len[q], p, "q_ptr <= q_end");
        ovx::sva_drop(sv_ind, nullptr, q_ptr, vc_ptr[q], vc_len[q]);
    }
    // row p goes to the dense work vector; its columns leave the active lists
    for (int t = vr_ptr[p], end = t + vr_len[p]; t < end; t++) {
        int j = sv_ind[t];
        // From here until the end of the step, mark[j] = 1 says that column j occurs in row p and
        // scratch[j] holds its value. These columns stay out of the active lists while their
        // counts change.
        mark[j] = 1;
        scratch[j] = sv_val[t];
        d.cl.remove(j, vc_len[j]);
        int j_ptr = sva_find(sv_ind, vc_ptr[j], vc_len[j], p, "j_ptr <= j_end");
        ovx::sva_drop(sv_ind, nullptr, j_ptr, vc_ptr[j], vc_len[j]);
    }
    const double piv = luf->vr_piv[p];
    while (vc_len[q] > 0) {
        // The first index is read through vc_ptr[q] on every pass, because an enlargement in the
        // loop body may compact the SVA and move column q.
        int i = sv_ind[vc_ptr[q]];
        d.rl.remove(i, vr_len[i]);
        int i_ptr = sva_find(sv_ind, vr_ptr[i], vr_len[i], q, "i_ptr <= i_end");
        double f = sv_val[i_ptr] / piv;
        ovx::sva_drop(sv_ind, sv_val, i_ptr, vr_ptr[i], vr_len[i]);
        ovx::sva_drop(sv_ind, nullptr, vc_ptr[q], vc_ptr[q], vc_len[q]);
        // update the elements of row i that row p shares
        int nfill = vr_len[p];
        // Each match clears its mark and lowers nfill, so the marks left over are the fill-in. If
        // row p has columns 3, 5, 7 and row i has 3 and 7, nfill falls from 3 to 1 and only
        // mark[5] remains.
        for (int t = vr_ptr[i], end = t + vr_len[i]; t < end;) {
            int j = sv_ind[t];
            if (!mark[j]) {
                t++;
                continue;
            }
            double v = sv_val[t] - f * scratch[j];
            mark[j] = 0;
            nfill--;
            // The exact zero test is needed as well, because eps_tol may be 0. The last element
            // fills the hole, so t stays put to examine it next.
            if (v == 0.0 || fabs(v) < eps_tol) {
                end--;
                sv_ind[t] = sv_ind[end];
                sv_val[t] = sv_val[end];
                vr_len[i]--;
                int j_ptr = sva_find(sv_ind, vc_ptr[j], vc_len[j], i, "j_ptr <= j_end");
                ovx::sva_drop(sv_ind, nullptr, j_ptr, vc_ptr[j], vc_len[j]);
            } else {
                sv_val[t] = v;
                if (v_max < fabs(v)) v_max = fabs(v);
                t++;
            }
        }
        // nfill is an upper bound, since tiny fill-in is dropped below. Reserving it all now lets
        // the loop append without any further check.
        if (vr_cap[i] < vr_len[i] + nfill) {
            if (luf_enlarge_row(luf, i, vr_len[i] + nfill) != 0) return OVERFLOW_SVA;
        }
        // fill-in goes to the tail of row i
        int old_len = vr_len[i];
        // This pass also restores the marks: those cleared by a match are set again and those of
        // fill-in were never cleared, so the next row starts with all columns of row p marked.
        for (int t = vr_ptr[p], end = t + vr_len[p]; t < end; t++) {
            int j = sv_ind[t];
            if (!mark[j]) {
                mark[j] = 1;
                continue;
            }
            double v = -f * scratch[j];
            if (v == 0.0 || fabs(v) < eps_tol) continue;
            int at = vr_ptr[i] + vr_len[i]++;
            sv_ind[at] = j;
            sv_val[at] = v;
            if (v_max < fabs(v)) v_max = fabs(v);
        }
        // The columns are updated only after the row is complete. Enlarging a column may compact
        // the SVA, which would take away the spare tail of row i that the fill-in still needs; it
        // may also move the row, hence the fresh vr_ptr[i] each time.
        for (int k = old_len; k < vr_len[i]; k++) {
            int j = sv_ind[vr_ptr[i] + k];
            if (vc_cap[j] < vc_len[j] + 1) {
                if (luf_enlarge_col(luf, j, vc_len[j] + 10) != 0) return OVERFLOW_SVA;
            }
            sv_ind[vc_ptr[j] + vc_len[j]++] = i;
        }
        d.rl.insert(i, vr_len[i]);
        // The row has changed, so its cached maximum no longer holds.
        d.wa->rmax[i] = -1.0;
        // the multiplier goes to column p of F
        if (luf->sv_lo == luf->sv_hi) {
            luf_defrag_sva(luf);
            if (luf->sv_lo == luf->sv_hi) return OVERFLOW_SVA;
        }
        // Multipliers go down from the right end, and nothing else is stored there during the
        // step, so those of one pivot are contiguous. From sv_hi = 100, two of them land at 99 and
        // 98, and fc_ptr[p] becomes 98.
        luf->sv_hi--;
        sv_ind[luf->sv_hi] = i;
        sv_val[luf->sv_hi] = f;
        luf->fc_len[p]++;
    }
    luf->fc_ptr[p] = luf->sv_hi;
    luf->v_max = v_max;
    xassert(vc_len[q] == 0);
    // build_factors counts the elements of the final columns in vc_cap and relies on this 0. Once
    // unlinked, the column is passed over by the next compaction, which recovers its space. Row p
    // stays listed as a finished row of V.
    vc_cap[q] = 0;
    unlink_node(luf, n + q);
    // mark and scratch must be all 0 again before the next step.
    for (int t = vr_ptr[p], end = t + vr_len[p]; t < end; t++) {
        int j = sv_ind[t];
        mark[j] = 0;
        scratch[j] = 0.0;
        // A column excluded by the pivot search returns only as a singleton, where no threshold
        // applies; the others are filed under their new count.
        if (vc_len[j] == 1 || !d.cl.excluded(j)) {
            d.cl.prev[j] = d.cl.next[j] = 0;
            d.cl.insert(j, vc_len[j]);
        }
    }
    return OK;
}

// After the last step: columns of V with values and rows of F.  Rows and
// columns of V and rows of F are laid out in the order of their positions,
// which is the order in which the solves visit them.
int build_factors(LUF *luf) {
    const int n = luf->n;
    int *vr_ptr = luf->vr_ptr, *vr_len = luf->vr_len;
    int *vc_ptr = luf->vc_ptr, *vc_len = luf->vc_len, *vc_cap = luf->vc_cap;
    int *fr_ptr = luf->fr_ptr, *fr_len = luf->fr_len;
    int *fc_ptr = luf->fc_ptr, *fc_len = luf->fc_len;
    const int *p_row = luf->p_row, *q_col = luf->q_col;
    int *sv_ind = luf->sv_ind;
    double *sv_val = luf->sv_val;
    // Every column node was unlinked by its pivot step, so this packs the rows alone into 1..nnz.
    luf_defrag_sva(luf);
    int nnz = 0;
    for (int i = 1; i <= n; i++) {
        // vc_cap was set to 0 as each column was pivoted and now becomes its exact final length.
        for (int t = vr_ptr[i], end = t + vr_len[i]; t < end; t++) vc_cap[sv_ind[t]]++;
        nnz += vr_len[i];
    }
    luf->v_nz = nnz;
    // One check covers two uses of the gap: the temporary copy of the rows and then the columns,
    // each nnz locations long.
    if (luf->sv_hi - luf->sv_lo < nnz) return OVERFLOW_SVA;
    // the rows, packed at 1 .. nnz, go through the free gap back in the
    // order of their positions
    {
        xassert(luf->sv_lo == 1 + nnz);
        const int base = luf->sv_lo;
        int pos = base;
        for (int k = 1; k <= n; k++) {
            int i = p_row[k], len = vr_len[i];
            memcpy(&sv_ind[pos], &sv_ind[vr_ptr[i]], (size_t)len * sizeof(int));
            memcpy(&sv_val[pos], &sv_val[vr_ptr[i]], (size_t)len * sizeof(double));
            // The new address is already that of the final place after the copy back; the element
            // data was read through the old one just before.
            vr_ptr[i] = pos - base + 1;
            pos += len;
        }
        memcpy(&sv_ind[1], &sv_ind[base], (size_t)nnz * sizeof(int));
        memcpy(&sv_val[1], &sv_val[base], (size_t)nnz * sizeof(double));
        // The order list is rebuilt along with the layout, since compaction and enlargement both
        // rely on it following the addresses.
        luf->sv_first = luf->sv_last = 0;
        for (int k = 1; k <= n; k++) append_node(luf, p_row[k]);
    }
    // the columns, by decreasing position (the order of the V solve)
    for (int k = n; k >= 1; k--) {
        int j = q_col[k];
        // The columns are packed without spare room, and vc_len serves as the fill cursor in the
        // loop below.
        vc_ptr[j] = luf->sv_lo;
        vc_len[j] = 0;
        luf->sv_lo += vc_cap[j];
    }
    for (int i = 1; i <= n; i++) {
        for (int t = vr_ptr[i], end = t + vr_len[i]; t < end; t++) {
            int j = sv_ind[t];
            int at = vc_ptr[j] + vc_len[j]++;
            sv_ind[at] = i;
            sv_val[at] = sv_val[t];
        }
    }
    for (int k = n; k >= 1; k--) append_node(luf, n + q_col[k]);
    nnz = 0;
    // F is stored a second time by rows, so its f_nz elements need that much more room at the
    // right end.
    for (int i = 1; i <= n; i++) fr_len[i] = 0;
    for (int p = 1; p <= n; p++) {
        for (int t = fc_ptr[p], end = t + fc_len[p]; t < end; t++) fr_len[sv_ind[t]]++;
        nnz += fc_len[p];
    }
    luf->f_nz = nnz;
    if (luf->sv_hi - luf->sv_lo < nnz) return OVERFLOW_SVA;
    // the rows of F by decreasing position (the order of the F' solve) at
    // increasing addresses
    for (int k = 1; k <= n; k++) {
        int i = p_row[k];
        // fr_ptr first points one past the end of the row and is stepped down as elements arrive.
        // With sv_hi = 50 and 3 elements it starts at 50 and ends at 47, the true start.
        fr_ptr[i] = luf->sv_hi;
        luf->sv_hi -= fr_len[i];
    }
    for (int p = 1; p <= n; p++) {
        for (int t = fc_ptr[p], end = t + fc_len[p]; t < end; t++) {
            int i = sv_ind[t];
            int at = --fr_ptr[i];
            sv_ind[at] = p;
            sv_val[at] = sv_val[t];
        }
    }
    return OK;
}

// One attempt of the factorization: 0, 1 or 2 as luf_decomp, or -1 when the
// SVA overflowed.
int decomp_attempt(LUF *luf, void *info, LUFCOL col, Decomp &d) {
    const int n = luf->n;
    if (load_matrix(luf, info, col, d) != OK) return -1;
    int *p_row = luf->p_row, *p_pos = luf->p_pos;
    int *q_col = luf->q_col, *q_pos = luf->q_pos;
    for (int k = 1; k <= n; k++) {
        int p, q;
        // k-1 pivots were found before the active part ran empty, and that is the rank reported.
        if (!find_pivot(d, p, q)) {
            luf->rank = k - 1;
            return 1;
        }
        // The pivot is swapped to position k in both permutations. If p stands at position 5 in
        // step 2, the row at position 2 moves to 5 and p takes 2. Positions below k hold finished
        // pivots and may not be touched.
        int i = p_pos[p], j = q_pos[q];
        xassert(k <= i && i <= n && k <= j && j <= n);
        p_row[i] = p_row[k], p_pos[p_row[i]] = i;
        p_row[k] = p, p_pos[p] = k;
        q_col[j] = q_col[k], q_pos[q_col[j]] = j;
        q_col[k] = q, q_pos[q] = k;
        if (eliminate(d, p, q) != OK) return -1;
        // Elements that have grown this far beyond those of A would make the factors too
        // inaccurate, so the attempt ends with code 2 rather than a retry.
        if (luf->v_max > luf->max_gro * luf->a_max) {
            luf->rank = k - 1;
            return 2;
        }
    }
    if (build_factors(luf) != OK) return -1;
    return 0;
}

// Allocates the SVA arrays for sv_size locations.
void alloc_sva(LUF *luf) {
    // The arrays come without the old contents; location 0 is unused, hence the extra element.
    luf->sv_ind = ovx::alloc_array<int>(1 + luf->sv_size);
    luf->sv_val = ovx::alloc_array<double>(1 + luf->sv_size);
}

// The doubled SVA size after an overflow.
inline int doubled(int size) {
    // The ceiling is INT_MAX - 1 so that 1 + size still fits an int in the allocation.
    return size <= INT_MAX / 2 ? 2 * size : INT_MAX - 1;
}

} // namespace

// A new LUF is already a valid factorization, that of the identity matrix: F and V have no
// off-diagonal elements, the pivots are 1 and both permutations are the identity. An sv_size of 0
// asks for the default, 5*n + 50, which is 100 for n = 10.
LUF *luf_create(int n, int sv_size) {
    if (n < 1) lib_fault("luf_create: n = %d; invalid parameter", n);
    if (sv_size < 0) lib_fault("luf_create: sv_size = %d; invalid parameter", sv_size);
    LUF *luf = static_cast<LUF *>(lib_umalloc((int)sizeof(LUF)));
    luf->n = n;
    luf->valid = 1;
    luf->vr_piv = ovx::alloc_array<double>(1 + n);
    luf->scratch = ovx::alloc_array<double>(1 + n);
    luf->sv_prev = ovx::alloc_array<int>(1 + 2 * n);
    luf->sv_next = ovx::alloc_array<int>(1 + 2 * n);
    int **iarr[] = {&luf->fr_ptr, &luf->fr_len, &luf->fc_ptr, &luf->fc_len, &luf->vr_ptr,
                    &luf->vr_len, &luf->vr_cap, &luf->vc_ptr, &luf->vc_len, &luf->vc_cap,
                    &luf->p_row,  &luf->p_pos,  &luf->q_col,  &luf->q_pos,  &luf->mark};
    for (int **a : iarr) *a = ovx::alloc_array<int>(1 + n);
    if (sv_size == 0) {
        long long size = 5LL * n + 50;
        sv_size = size < INT_MAX ? (int)size : INT_MAX - 1;
    }
    luf->sv_size = sv_size;
    alloc_sva(luf);
    for (int k = 1; k <= n; k++) {
        luf->fr_ptr[k] = luf->fc_ptr[k] = sv_size + 1;
        luf->fr_len[k] = luf->fc_len[k] = 0;
        luf->vr_ptr[k] = luf->vc_ptr[k] = 1;
        luf->vr_len[k] = luf->vr_cap[k] = 0;
        luf->vc_len[k] = luf->vc_cap[k] = 0;
        luf->vr_piv[k] = 1.0;
        luf->p_row[k] = luf->p_pos[k] = luf->q_col[k] = luf->q_pos[k] = k;
        luf->mark[k] = 0;
        luf->scratch[k] = 0.0;
    }
    luf->sv_lo = 1;
    luf->sv_hi = sv_size + 1;
    for (int k = 1; k <= 2 * n; k++) {
        // All segments are empty, so any order fits the addresses; the rows come first, then the
        // columns.
        luf->sv_prev[k] = k - 1;
        luf->sv_next[k] = k < 2 * n ? k + 1 : 0;
    }
    luf->sv_first = 1;
    luf->sv_last = 2 * n;
    // 0 means that the next factorization keeps the present SVA.
    luf->sv_next_size = 0;
    luf->piv_tol = 0.1;
    luf->piv_lim = 4;
    luf->suhl = 1;
    luf->eps_tol = 1e-15;
    luf->max_gro = 1e12;
    luf->a_nz = n;
    luf->f_nz = luf->v_nz = 0;
    luf->a_max = luf->v_max = 1.0;
    luf->rank = n;
    luf->hs = ovx::hyp_create(n);
    return luf;
}

// Packs the listed rows and columns of V to the left in list order, so that all free space forms
// one gap. Spare capacities are lost and segments may move, so callers must read ptr and cap
// again. The part from sv_hi on, which holds F, is not touched.
void luf_defrag_sva(LUF *luf) {
    int *sv_ind = luf->sv_ind;
    double *sv_val = luf->sv_val;
    int pos = 1;
    int k = luf->sv_first;
    // segments already in place only lose their spare tail
    for (; k != 0; k = luf->sv_next[k]) {
        int *ptr, *len, *cap, idx;
        node_segment(luf, k, ptr, len, cap, idx);
        // With lengths 3 and 4 and capacities 5 and 4, the first segment stays at 1, and the
        // second, at 6, is the first out of place and moves to 4.
        if (ptr[idx] != pos) break;
        cap[idx] = len[idx];
        pos += len[idx];
    }
    for (; k != 0; k = luf->sv_next[k]) {
        int *ptr, *len, *cap, idx;
        node_segment(luf, k, ptr, len, cap, idx);
        // Source and target may overlap, hence memmove. Going through the list in address order,
        // each segment moves left and never overwrites one still to be moved.
        memmove(&sv_ind[pos], &sv_ind[ptr[idx]], (size_t)len[idx] * sizeof(int));
        memmove(&sv_val[pos], &sv_val[ptr[idx]], (size_t)len[idx] * sizeof(double));
        ptr[idx] = pos;
        cap[idx] = len[idx];
        pos += len[idx];
    }
    luf->sv_lo = pos;
}

// Returns 0 when done and 1 when even a compacted SVA has no room. Either way other items may have
// moved.
int luf_enlarge_row(LUF *luf, int i, int cap) {
    int n = luf->n;
    int *vr_cap = luf->vr_cap;
    xassert(1 <= i && i <= n);
    xassert(vr_cap[i] < cap);
    return enlarge(luf, rows_of(luf), i, cap);
}

int luf_enlarge_col(LUF *luf, int j, int cap) {
    int n = luf->n;
    int *vc_cap = luf->vc_cap;
    xassert(1 <= j && j <= n);
    xassert(vc_cap[j] < cap);
    return enlarge(luf, cols_of(luf), j, cap);
}

// The contents are left unset, because load_matrix initializes them for each attempt. The work
// area depends only on n, so a caller may keep one for several factorizations.
LUFWA *luf_alloc_wa(LUF *luf) {
    int n = luf->n;
    LUFWA *wa = static_cast<LUFWA *>(lib_umalloc((int)sizeof(LUFWA)));
    wa->rmax = ovx::alloc_array<double>(1 + n);
    wa->rhead = ovx::alloc_array<int>(1 + n);
    wa->rprev = ovx::alloc_array<int>(1 + n);
    wa->rnext = ovx::alloc_array<int>(1 + n);
    wa->chead = ovx::alloc_array<int>(1 + n);
    wa->cprev = ovx::alloc_array<int>(1 + n);
    wa->cnext = ovx::alloc_array<int>(1 + n);
    return wa;
}

void luf_free_wa(LUFWA *wa) {
    lib_ufree(wa->rmax);
    lib_ufree(wa->rhead);
    lib_ufree(wa->rprev);
    lib_ufree(wa->rnext);
    lib_ufree(wa->chead);
    lib_ufree(wa->cprev);
    lib_ufree(wa->cnext);
    lib_ufree(wa);
}

// Returns 0 on success, 1 for a singular matrix and 2 for excessive growth. An overflow is never
// reported: the attempt is repeated from the start in a larger SVA, so col may be asked for the
// same column several times and has to deliver the same data.
int luf_decomp(LUF *luf, void *info, LUFCOL col, LUFWA *wa) {
    // The conditions are written negated so that a NaN is rejected too.
    if (!(0.0 < luf->piv_tol && luf->piv_tol < 1.0))
        lib_fault("luf_decomp: piv_tol = %g; invalid parameter", luf->piv_tol);
    if (luf->piv_lim < 1) lib_fault("luf_decomp: piv_lim = %d; invalid parameter", luf->piv_lim);
    if (!(luf->suhl == 0 || luf->suhl == 1))
        lib_fault("luf_decomp: suhl = %d; invalid parameter", luf->suhl);
    if (!(0.0 <= luf->eps_tol && luf->eps_tol <= 1.0))
        lib_fault("luf_decomp: eps_tol = %g; invalid_parameter", luf->eps_tol);
    if (!(luf->max_gro >= 1.0))
        lib_fault("luf_decomp: max_gro = %g; invalid parameter", luf->max_gro);
    // The LUF counts as invalid until an attempt succeeds, since the old factors are overwritten
    // from here on.
    luf->valid = 0;
    bool own_wa = wa == nullptr;
    if (own_wa) wa = luf_alloc_wa(luf);
    Decomp d{luf, wa, {wa->rhead, wa->rprev, wa->rnext}, {wa->chead, wa->cprev, wa->cnext}};
    int ret;
    for (;;) {
        // The request may come from the overflow below, from the previous factorization or from a
        // failed update of the basis inverse. Nothing is copied over, as the matrix is loaded
        // afresh.
        if (luf->sv_next_size > 0) {
            lib_ufree(luf->sv_ind);
            lib_ufree(luf->sv_val);
            luf->sv_size = luf->sv_next_size;
            luf->sv_next_size = 0;
            alloc_sva(luf);
        }
        ret = decomp_attempt(luf, info, col, d);
        if (ret >= 0) break;
        luf->sv_next_size = doubled(luf->sv_size);
    }
    if (ret == 0) {
        luf->valid = 1;
        luf->rank = luf->n;
        // The index of F needs both its finished lists and the final positions, so it is built
        // only after success.
        ovx::hyp_index_f(luf);
        // size the next factorization's SVA
        long long need = 3LL * ((long long)luf->n + luf->v_nz) + 2LL * luf->f_nz;
        // Leaves room for later updates. With n = 100, 400 elements in V and 150 in F, need is
        // 3*500 + 2*150 = 1800, so a size of 550 doubles to 2200. Only the next factorization gets
        // it; the present factors stay where they are.
        if (luf->sv_size < need) {
            long long size = luf->sv_size;
            while (size < need) size *= 2;
            luf->sv_next_size = size < INT_MAX ? (int)size : INT_MAX - 1;
        }
    }
    // A work area passed in by the caller remains the caller's.
    if (own_wa) luf_free_wa(wa);
    return ret;
}

void luf_delete(LUF *luf) {
    // This list has to match the arrays allocated in luf_create, plus the integer arrays of the
    // SVA and its order list.
    int **iarr[] = {&luf->fr_ptr, &luf->fr_len,  &luf->fc_ptr, &luf->fc_len, &luf->vr_ptr,
                    &luf->vr_len, &luf->vr_cap,  &luf->vc_ptr, &luf->vc_len, &luf->vc_cap,
                    &luf->p_row,  &luf->p_pos,   &luf->q_col,  &luf->q_pos,  &luf->mark,
                    &luf->sv_ind, &luf->sv_prev, &luf->sv_next};
    for (int **a : iarr) lib_ufree(*a);
    lib_ufree(luf->vr_piv);
    lib_ufree(luf->scratch);
    lib_ufree(luf->sv_val);
    ovx::hyp_delete(luf->hs);
    lib_ufree(luf);
}
