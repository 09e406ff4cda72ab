// ovxspm -- the constraint matrix: row and column lists in one shared sparse
// vector area, with moving, compaction and growth of the area.

#include "ovxlpxi.h"
#include "ovxspm.h"

using ovx::alloc_array;
using ovx::free_array;
using ovx::resize_array;
using ovx::shift_up;

namespace {

// Rows and columns are handled by the same code: a Side says which lists are
// "own" (the ones being edited) and which are "other" (the transposed lists).
struct Side {
    bool row;
    int own_k(const SPM *A, int num) const { return row ? num : A->m + num; }
    int other_k(const SPM *A, int num) const { return row ? A->m + num : num; }
    int own_count(const SPM *A) const { return row ? A->m : A->n; }
    int other_count(const SPM *A) const { return row ? A->n : A->m; }
};

constexpr Side ROWS{true};
constexpr Side COLS{false};

// Storage list: unlinks list k.
void unlink_list(SPM *A, int k) {
    int p = A->prev[k], q = A->next[k];
    if (p == 0)
        A->head = q;
    else
        A->next[p] = q;
    if (q == 0)
        A->tail = p;
    else
        A->prev[q] = p;
}

// Storage list: appends list k at the tail.
void link_at_tail(SPM *A, int k) {
    A->prev[k] = A->tail;
    A->next[k] = 0;
    if (A->tail == 0)
        A->head = k;
    else
        A->next[A->tail] = k;
    A->tail = k;
}

// Removes the entry `num` from list k by overwriting it with the list's last
// entry; `found_text` is the check that fires when the entry is absent.
void remove_entry(SPM *A, int k, int num, const char *found_text) {
    int p = A->ptr[k], end = p + A->len[k] - 1;
    while (p <= end && A->ndx[p] != num) p++;
    if (!(p <= end)) lib_insist(found_text, OVX_FILE, __LINE__);
    A->ndx[p] = A->ndx[end];
    A->val[p] = A->val[end];
    A->len[k]--;
}

// Empties the flagged own lists and removes their elements from the other
// lists.  Each touched other list is compacted once, so the cost is the total
// length of the touched lists.
void clear_lists(SPM *A, const Side &s, const int flag[]) {
    int own = s.own_count(A), other = s.other_count(A);
    if (own == 0) return;
    ovx::TempArray<char> touched(1 + other);
    memset(touched.get(), 0, (size_t)(1 + other));
    bool any = false;
    for (int x = 1; x <= own; x++) {
        if (!flag[x]) continue;
        int k = s.own_k(A, x);
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) touched[A->ndx[p]] = 1;
        A->len[k] = 0;
        any = true;
    }
    if (!any) return;
    for (int y = 1; y <= other; y++) {
        if (!touched[y]) continue;
        int k = s.other_k(A, y);
        int p = A->ptr[k], end = p + A->len[k] - 1;
        while (p <= end) {
            if (flag[A->ndx[p]]) {
                A->ndx[p] = A->ndx[end];
                A->val[p] = A->val[end];
                end--;
            } else {
                p++;
            }
        }
        A->len[k] = end - A->ptr[k] + 1;
    }
}

// Deletes the flagged own lists and renumbers the survivors, the entries of
// the other lists and every storage-list link.
void del_lists(SPM *A, const Side &s, const int flag[]) {
    clear_lists(A, s, flag);
    int m = A->m, n = A->n, own = s.own_count(A), other = s.other_count(A);
    int total = m + n;
    // new number of every list k (0: deleted) and of every own item
    ovx::TempArray<int> newk(1 + total);
    ovx::TempArray<int> newnum(1 + own);
    int kept = 0;
    for (int x = 1; x <= own; x++) newnum[x] = flag[x] ? 0 : ++kept;
    int removed = own - kept;
    if (removed == 0) return;
    for (int k = 1; k <= total; k++) {
        bool is_row = k <= m;
        if (is_row == s.row) {
            int x = s.row ? k : k - m;
            newk[k] = newnum[x] == 0 ? 0 : (s.row ? newnum[x] : m + newnum[x]);
        } else {
            newk[k] = s.row ? k - removed : k;
        }
    }
    for (int x = 1; x <= own; x++)
        if (flag[x]) unlink_list(A, s.own_k(A, x));
    // entries of the other lists are own numbers
    for (int y = 1; y <= other; y++) {
        int k = s.other_k(A, y);
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) A->ndx[p] = newnum[A->ndx[p]];
    }
    // close up the per-item arrays and renumber the links
    for (int k = 1; k <= total; k++) {
        int t = newk[k];
        if (t == 0) continue;
        A->ptr[t] = A->ptr[k];
        A->len[t] = A->len[k];
        A->cap[t] = A->cap[k];
        A->prev[t] = A->prev[k] == 0 ? 0 : newk[A->prev[k]];
        A->next[t] = A->next[k] == 0 ? 0 : newk[A->next[k]];
    }
    if (A->head != 0) A->head = newk[A->head];
    if (A->tail != 0) A->tail = newk[A->tail];
    if (s.row)
        A->m = kept;
    else
        A->n = kept;
}

// Replaces own list `num` by len elements; see spm_set_row.
struct SetTexts {
    const char *range, *length, *index, *zero, *dup, *found;
};

void set_list(SPM *A, const Side &s, int num, int len, const int ndx[], const double val[],
              const double R[], const double S[], const SetTexts &tx) {
    int own = s.own_count(A), other = s.other_count(A);
    if (!(1 <= num && num <= own)) lib_fault(tx.range, num);
    if (!(0 <= len && len <= other)) lib_fault(tx.length, len);
    int k = s.own_k(A, num);
    // take the old elements out of their other lists
    for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++)
        remove_entry(A, s.other_k(A, A->ndx[p]), num, tx.found);
    A->len[k] = 0;
    if (A->cap[k] < len) spm_enlarge_cap(A, k, len);
    int base = A->ptr[k] - 1;
    for (int t = 1; t <= len; t++) {
        int y = ndx[t];
        if (!(1 <= y && y <= other)) lib_fault(tx.index, t, y);
        if (val[t] == 0.0) lib_fault(tx.zero, t);
        int i = s.row ? num : y, j = s.row ? y : num;
        double v = val[t];
        if (R != nullptr) v *= R[i];
        if (S != nullptr) v *= S[j];
        A->ndx[base + t] = y;
        A->val[base + t] = v;
    }
    A->len[k] = len;
    for (int t = 1; t <= len; t++) {
        int y = ndx[t];
        int kk = s.other_k(A, y);
        int last = A->ptr[kk] + A->len[kk] - 1;
        if (A->len[kk] > 0 && A->ndx[last] == num) lib_fault(tx.dup, y);
        if (A->len[kk] == A->cap[kk]) spm_enlarge_cap(A, kk, A->len[kk] + 10);
        int p = A->ptr[kk] + A->len[kk];
        A->ndx[p] = num;
        A->val[p] = A->val[A->ptr[k] + t - 1];
        A->len[kk]++;
    }
}

void alloc_items(SPM *A) {
    int nk = 1 + A->m_max + A->n_max;
    A->ptr = alloc_array<int>(nk);
    A->len = alloc_array<int>(nk);
    A->cap = alloc_array<int>(nk);
    A->prev = alloc_array<int>(nk);
    A->next = alloc_array<int>(nk);
}

// Gives the new lists first..last an empty range at the free end and appends
// them to the storage list.
void init_new_lists(SPM *A, int first, int last) {
    for (int k = first; k <= last; k++) {
        A->ptr[k] = A->used + 1;
        A->len[k] = A->cap[k] = 0;
        link_at_tail(A, k);
    }
}

} // namespace

SPM *spm_create(void) {
    SPM *A = static_cast<SPM *>(lib_umalloc((int)sizeof(SPM)));
    A->m_max = 50;
    A->n_max = 100;
    A->m = A->n = 0;
    alloc_items(A);
    A->size = 500;
    A->used = 0;
    A->ndx = alloc_array<int>(1 + A->size);
    A->val = alloc_array<double>(1 + A->size);
    A->head = A->tail = 0;
    return A;
}

void spm_realloc(SPM *A, int m_max, int n_max) {
    int m = A->m, n = A->n;
    xassert(m_max >= m);
    xassert(n_max >= n);
    int nk = 1 + m_max + n_max, keep = 1 + m + n;
    resize_array(A->ptr, nk, keep);
    resize_array(A->len, nk, keep);
    resize_array(A->cap, nk, keep);
    resize_array(A->prev, nk, keep);
    resize_array(A->next, nk, keep);
    A->m_max = m_max;
    A->n_max = n_max;
}

void spm_add_rows(SPM *A, int nrs) {
    if (nrs < 1) lib_fault("spm_add_rows: nrs = %d; invalid parameter", nrs);
    int m = A->m, n = A->n;
    if (nrs > A->m_max - m) {
        int m_max = A->m_max;
        while (nrs > m_max - m) m_max += m_max;
        spm_realloc(A, m_max, A->n_max);
    }
    // column k = m+j becomes m+nrs+j: raise links to columns, move entries
    auto raise = [&](int &link) {
        if (link > m) link += nrs;
    };
    raise(A->head);
    raise(A->tail);
    for (int k = 1; k <= m + n; k++) {
        raise(A->prev[k]);
        raise(A->next[k]);
    }
    shift_up(A->ptr, m + 1, m + n, nrs);
    shift_up(A->len, m + 1, m + n, nrs);
    shift_up(A->cap, m + 1, m + n, nrs);
    shift_up(A->prev, m + 1, m + n, nrs);
    shift_up(A->next, m + 1, m + n, nrs);
    A->m = m + nrs;
    init_new_lists(A, m + 1, m + nrs);
}

void spm_add_cols(SPM *A, int ncs) {
    if (ncs < 1) lib_fault("spm_add_cols: ncs = %d; invalid parameter", ncs);
    int m = A->m, n = A->n;
    if (ncs > A->n_max - n) {
        int n_max = A->n_max;
        while (ncs > n_max - n) n_max += n_max;
        spm_realloc(A, A->m_max, n_max);
    }
    A->n = n + ncs;
    init_new_lists(A, m + n + 1, m + n + ncs);
}

void spm_load_data(SPM *A, void *info, SPM_MAT mat) {
    int m = A->m, n = A->n, i, j;
    for (int k = 1; k <= m + n; k++) A->cap[k] = 0;
    // first run: count the elements of every row and column
    int nnz = 0;
    for (;;) {
        mat(info, &i, &j);
        if (i == 0 && j == 0) break;
        if (!(1 <= i && i <= m)) lib_fault("spm_load_data: i = %d; invalid row number", i);
        if (!(1 <= j && j <= n)) lib_fault("spm_load_data: j = %d; invalid column number", j);
        if (++A->cap[i] > n) lib_fault("spm_load_data: i = %d; row too long", i);
        if (++A->cap[m + j] > m) lib_fault("spm_load_data: j = %d; column too long", j);
        nnz++;
    }
    if (A->size < 2 * nnz) {
        free_array(A->ndx);
        free_array(A->val);
        A->size = 2 * nnz;
        A->ndx = alloc_array<int>(1 + A->size);
        A->val = alloc_array<double>(1 + A->size);
    }
    A->used = 2 * nnz;
    // lay the lists out in the order k = 1..m+n
    int loc = 1;
    A->head = A->tail = 0;
    for (int k = 1; k <= m + n; k++) {
        A->ptr[k] = loc;
        A->len[k] = 0;
        loc += A->cap[k];
        link_at_tail(A, k);
    }
    xassert(loc == A->used + 1);
    // second run: fill the row lists
    for (;;) {
        double v = mat(info, &i, &j);
        if (i == 0 && j == 0) break;
        if (!(1 <= i && i <= m)) lib_fault("spm_load_data: i = %d; invalid row number", i);
        if (!(1 <= j && j <= n)) lib_fault("spm_load_data: j = %d; invalid column number", j);
        if (v == 0.0) lib_fault("spm_load_data: i = %d; j = %d; zero element not allowed", i, j);
        if (A->len[i] == A->cap[i]) lib_fault("spm_load_data: i = %d; invalid row pattern", i);
        int p = A->ptr[i] + A->len[i]++;
        A->ndx[p] = j;
        A->val[p] = v;
    }
    // the column lists, from the rows in increasing order
    for (i = 1; i <= m; i++) {
        if (A->len[i] != A->cap[i]) lib_fault("spm_load_data: i = %d; invalid row pattern", i);
        for (int p = A->ptr[i], e = p + A->len[i]; p < e; p++) {
            j = A->ndx[p];
            int k = m + j;
            if (A->len[k] == A->cap[k])
                lib_fault("spm_load_data: j = %d; invalid column pattern", j);
            int q = A->ptr[k] + A->len[k];
            if (A->len[k] > 0 && A->ndx[q - 1] == i)
                lib_fault("spm_load_data: i = %d; j = %d; duplicate elements not allowed", i, j);
            A->ndx[q] = i;
            A->val[q] = A->val[p];
            A->len[k]++;
        }
    }
    for (j = 1; j <= n; j++)
        if (A->len[m + j] != A->cap[m + j]) lib_fault("spm_load_data: j = %d; invalid pattern", j);
}

void spm_set_row(SPM *A, int i, int len, const int ndx[], const double val[], const double R[],
                 const double S[]) {
    static const SetTexts tx = {"spm_set_row: i = %d; row number out of range",
                                "spm_set_row: len = %d; invalid row length",
                                "spm_set_row: ndx[%d] = %d; column index out of range",
                                "spm_set_row: val[%d] = 0; zero coefficient not allowed",
                                "spm_set_row: j = %d; duplicate column indices not allowed",
                                "j_ptr <= j_end"};
    set_list(A, ROWS, i, len, ndx, val, R, S, tx);
}

void spm_set_col(SPM *A, int j, int len, const int ndx[], const double val[], const double R[],
                 const double S[]) {
    static const SetTexts tx = {"spm_set_col: j = %d; column number out of range",
                                "spm_set_col: len = %d; invalid column length",
                                "spm_set_col: ndx[%d] = %d; row index out of range",
                                "spm_set_col: val[%d] = 0; zero coefficient not allowed",
                                "spm_set_col: i = %d; duplicate row indices not allowed",
                                "i_ptr <= i_end"};
    set_list(A, COLS, j, len, ndx, val, R, S, tx);
}

void spm_clear_rows(SPM *A, const int flag[]) {
    clear_lists(A, ROWS, flag);
}

void spm_clear_cols(SPM *A, const int flag[]) {
    clear_lists(A, COLS, flag);
}

void spm_del_rows(SPM *A, const int flag[]) {
    del_lists(A, ROWS, flag);
}

void spm_del_cols(SPM *A, const int flag[]) {
    del_lists(A, COLS, flag);
}

int spm_enlarge_cap(SPM *A, int k, int new_cap) {
    int m = A->m, n = A->n;
    xassert(1 <= k && k <= m + n);
    xassert(A->cap[k] < new_cap);
    int replaced = 0;
    if (A->size - A->used < new_cap) {
        spm_defrag_sva(A);
        int need = m + n + new_cap + 100;
        if (A->size - A->used < need) {
            int size = A->size;
            while (size - A->used < need) {
                xassert(size <= 0x3FFFFFFF); // the allocator refuses long before
                size += size;
            }
            int *ndx = alloc_array<int>(1 + size);
            double *val = alloc_array<double>(1 + size);
            memcpy(ndx + 1, A->ndx + 1, (size_t)A->used * sizeof(int));
            memcpy(val + 1, A->val + 1, (size_t)A->used * sizeof(double));
            lib_ufree(A->ndx);
            lib_ufree(A->val);
            A->ndx = ndx;
            A->val = val;
            A->size = size;
            replaced = 1;
        }
    }
    int old_ptr = A->ptr[k], old_cap = A->cap[k], p = A->used + 1;
    memmove(A->ndx + p, A->ndx + old_ptr, (size_t)A->len[k] * sizeof(int));
    memmove(A->val + p, A->val + old_ptr, (size_t)A->len[k] * sizeof(double));
    A->ptr[k] = p;
    A->cap[k] = new_cap;
    A->used += new_cap;
    // the range left behind joins the predecessor's (a hole when k was first)
    if (A->prev[k] != 0) A->cap[A->prev[k]] += old_cap;
    unlink_list(A, k);
    link_at_tail(A, k);
    return replaced;
}

void spm_defrag_sva(SPM *A) {
    int loc = 1, k = A->head;
    // lists already in place keep their locations
    for (; k != 0 && A->ptr[k] == loc; k = A->next[k]) {
        A->cap[k] = A->len[k];
        loc += A->len[k];
    }
    for (; k != 0; k = A->next[k]) {
        memmove(A->ndx + loc, A->ndx + A->ptr[k], (size_t)A->len[k] * sizeof(int));
        memmove(A->val + loc, A->val + A->ptr[k], (size_t)A->len[k] * sizeof(double));
        A->ptr[k] = loc;
        A->cap[k] = A->len[k];
        loc += A->len[k];
    }
    A->used = loc - 1;
}

void spm_delete(SPM *A) {
    free_array(A->ptr);
    free_array(A->len);
    free_array(A->cap);
    free_array(A->prev);
    free_array(A->next);
    free_array(A->ndx);
    free_array(A->val);
    lib_ufree(A);
}

namespace {

// Checks the lists of one side: ranges, numbers in range and distinct, values
// non-zero, and that every element appears in the transposed list with the
// same value (through a transposed copy, linear in the number of elements).
void check_side(SPM *A, const Side &s) {
    int own = s.own_count(A), other = s.other_count(A);
    int nnz = 0;
    for (int x = 1; x <= own; x++) {
        int k = s.own_k(A, x);
        xassert(1 <= A->ptr[k]);
        xassert(0 <= A->len[k] && A->len[k] <= A->cap[k]);
        xassert(A->ptr[k] + A->cap[k] - 1 <= A->used);
        nnz += A->len[k];
    }
    // transpose the own lists: for each other item y, its (x, v) pairs
    ovx::TempArray<int> start(2 + other);
    for (int y = 0; y <= other + 1; y++) start[y] = 0;
    for (int x = 1; x <= own; x++) {
        int k = s.own_k(A, x);
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) {
            int y = A->ndx[p];
            xassert(1 <= y && y <= other);
            xassert(A->val[p] != 0.0);
            start[y + 1]++;
        }
    }
    for (int y = 1; y <= other + 1; y++) start[y] += start[y - 1];
    ovx::TempArray<int> tnum(1 + nnz);
    ovx::TempArray<double> tval(1 + nnz);
    ovx::TempArray<int> fill(1 + other);
    for (int y = 1; y <= other; y++) fill[y] = start[y];
    for (int x = 1; x <= own; x++) {
        int k = s.own_k(A, x);
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) {
            int t = ++fill[A->ndx[p]];
            tnum[t] = x;
            tval[t] = A->val[p];
        }
    }
    // compare with the other lists through a dense scatter
    ovx::TempArray<int> where(1 + own);
    for (int x = 1; x <= own; x++) where[x] = 0;
    for (int y = 1; y <= other; y++) {
        int k = s.other_k(A, y);
        xassert(A->len[k] == start[y + 1] - start[y]);
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) {
            int x = A->ndx[p];
            xassert(1 <= x && x <= own);
            xassert(where[x] == 0); // distinct numbers in a list
            where[x] = p;
        }
        for (int t = start[y] + 1; t <= start[y + 1]; t++) {
            int p = where[tnum[t]];
            xassert(p != 0);
            xassert(A->val[p] == tval[t]);
        }
        for (int p = A->ptr[k], e = p + A->len[k]; p < e; p++) where[A->ndx[p]] = 0;
    }
}

} // namespace

void spm_check_data(SPM *A) {
    lib_print("spm_check_data: checking sparse matrix data structure...");
    int m = A->m, n = A->n;
    xassert(A->m_max > 0);
    xassert(A->n_max > 0);
    xassert(0 <= m && m <= A->m_max);
    xassert(0 <= n && n <= A->n_max);
    xassert(A->size > 0);
    xassert(0 <= A->used && A->used <= A->size);
    check_side(A, ROWS);
    check_side(A, COLS);
    // storage list: every list once, links consistent, ranges in order
    xassert((A->head == 0) == (A->tail == 0));
    ovx::TempArray<char> seen(1 + m + n);
    memset(seen.get(), 0, (size_t)(1 + m + n));
    int count = 0, last = 0;
    for (int k = A->head; k != 0; k = A->next[k]) {
        xassert(1 <= k && k <= m + n);
        xassert(!seen[k]);
        seen[k] = 1;
        count++;
        xassert(A->prev[k] == last);
        if (last != 0) xassert(A->ptr[last] + A->cap[last] - 1 < A->ptr[k]);
        last = k;
    }
    xassert(count == m + n);
    xassert(A->tail == last);
}
