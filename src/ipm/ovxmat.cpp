// ovxmat -- sparse matrices as linked element lists, permutations, products,
// triangular solves, scaling and test matrices.

#include "ovxcore.h"
#include "ovxmat.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <string.h>

using ovx::alloc_array;
using ovx::TempArray;

namespace {

// Smallest capacity 100 * 2^t that holds `need` lines.
int line_capacity(int cap, int need) {
    while (cap < need) {
        // Testing against half of INT_MAX before doubling keeps the addition from overflowing.
        // From a capacity of 100 a need of 250 goes 100, 200, 400.
        xassert(cap <= INT_MAX / 2);
        cap += cap;
    }
    return cap;
}

ELEM **new_heads(int cap) {
    // Lines are numbered from 1, so slot 0 is only padding and a capacity of 100 takes 101
    // pointers.
    ELEM **p = alloc_array<ELEM *>(1 + cap);
    for (int k = 0; k <= cap; k++) p[k] = nullptr;
    return p;
}

// Replaces the head array p of capacity `cap` holding `used` lines by one of
// capacity `cap_new`.
void grow_heads(ELEM **&p, int used, int cap_new) {
    // new_heads has nulled every slot, so only slots 1..used are copied and the rest are valid
    // empty lists. p is a reference, which makes the caller's field point to the new array once
    // the old one is freed.
    ELEM **q = new_heads(cap_new);
    memcpy(q + 1, p + 1, (size_t)used * sizeof(ELEM *));
    lib_ufree(p);
    p = q;
}

// The two directions of the lists, so that one routine serves rows and
// columns alike: `Rows` walks row lists (links e->row, index e->i).
struct Rows {
    static ELEM **heads(MAT *A) { return A->row; }
    static int count(const MAT *A) { return A->m; }
    // The link and index accessors return references, so the generic routines can relink and
    // renumber elements through them as well as read them.
    static ELEM *&next(ELEM *e) { return e->row; }
    static int &index(ELEM *e) { return e->i; }
    static int &other(ELEM *e) { return e->j; }
};
struct Cols {
    static ELEM **heads(MAT *A) { return A->col; }
    static int count(const MAT *A) { return A->n; }
    static ELEM *&next(ELEM *e) { return e->col; }
    static int &index(ELEM *e) { return e->j; }
    static int &other(ELEM *e) { return e->i; }
};

// Unlinks from the list `head` (direction L) every element for which drop(e)
// holds, in one pass; the elements themselves stay allocated.
template <typename L, typename Pred>
void filter_list(ELEM *&head, Pred drop) {
    // link is the place where the next kept element has to be stored. A dropped element writes
    // nothing, so the following kept one bridges the gap. drop runs once per element in list order
    // and must not free it, because its own link is read afterwards; that link stays intact in
    // dropped elements.
    ELEM **link = &head;
    for (ELEM *e = head; e != nullptr; e = L::next(e)) {
        if (!drop(e)) {
            *link = e;
            link = &L::next(e);
        }
    }
    *link = nullptr;
}

// Removes every element for which drop(e) holds from both lists and frees
// it; returns the number removed.  One pass over every list.
template <typename Pred>
int remove_elems(MAT *A, Pred drop) {
    // The columns are unlinked first, while all elements are still allocated; the row pass then
    // frees them. drop is therefore called twice for each element and must give the same answer
    // both times.
    for (int j = 1; j <= A->n; j++) filter_list<Cols>(A->col[j], drop);
    int count = 0;
    for (int i = 1; i <= A->m; i++) {
        ELEM **link = &A->row[i];
        ELEM *e = A->row[i];
        while (e != nullptr) {
            // The successor has to be read before the element goes back to the pool.
            ELEM *next = e->row;
            if (drop(e)) {
                dmp_free_atom(A->pool, e);
                count++;
            } else {
                *link = e;
                link = &e->row;
            }
            e = next;
        }
        *link = nullptr;
    }
    return count;
}

// Pushes every element onto the lists of direction L again, scanning the
// lists of the other direction O from the last one down, so that each list of
// L comes out ordered by increasing other index when O is walked in order.
template <typename L, typename O>
void rebuild_lists(MAT *A) {
    ELEM **heads = L::heads(A);
    for (int k = 1; k <= L::count(A); k++) heads[k] = nullptr;
    // Pushing at the head reverses the scan order, so going from the last line down leaves the
    // lowest number in front: columns 3, 2, 1 give a row list 1, 2, 3. Only the L links are
    // overwritten; the O links that drive the scan stay untouched. Elements with the same row and
    // column end up next to each other.
    for (int k = O::count(A); k >= 1; k--) {
        for (ELEM *e = O::heads(A)[k]; e != nullptr; e = O::next(e)) {
            ELEM *&h = heads[L::index(e)];
            L::next(e) = h;
            h = e;
        }
    }
}

// Reorders the lists of direction L: new list k is old list from[k]; the
// indices in the elements follow (old k goes to to[k]).
template <typename L>
void permute_lines(MAT *A, const int from[], ELEM *work[]) {
    const int n = L::count(A);
    TempArray<ELEM *> own;
    if (work == nullptr) {
        own.reset(1 + n);
        work = own;
    }
    ELEM **heads = L::heads(A);
    // The heads go through work because storing them in place would overwrite lists still to be
    // moved. With from = 2, 3, 1 the new lists 1, 2, 3 are the old 2, 3, 1. The links of the other
    // direction stay valid, since they join elements and not line numbers. A caller's work needs 1
    // + n slots.
    for (int k = 1; k <= n; k++) work[k] = heads[from[k]];
    for (int k = 1; k <= n; k++) {
        heads[k] = work[k];
        for (ELEM *e = heads[k]; e != nullptr; e = L::next(e)) L::index(e) = k;
    }
}

// Checks one direction's lists for cycles (Floyd's two pointers) and wrong
// indices.
template <typename L>
void check_lists(MAT *A, const char *cycle_msg, const char *index_msg) {
    ELEM **heads = L::heads(A);
    for (int k = 1; k <= L::count(A); k++) {
        // The cycle test has to come before the index walk, which would never end on a cyclic
        // list. Both pointers start equal, so they are compared only after a move.
        ELEM *slow = heads[k], *fast = heads[k];
        while (fast != nullptr && L::next(fast) != nullptr) {
            slow = L::next(slow);
            fast = L::next(L::next(fast));
            if (slow == fast) lib_fault("%s", cycle_msg);
        }
        for (ELEM *e = heads[k]; e != nullptr; e = L::next(e))
            if (L::index(e) != k) lib_fault("%s", index_msg);
    }
}

// The shared scheme of the four plain triangular solves: lines of direction
// L, forward (1..n) or backward (n..1); an element whose other index lies on
// the wrong side of the line's index faults.
template <typename L>
double *tri_solve(MAT *A, double x[], bool forward, const char *fn, const char *wrong_side) {
    if (A->m != A->n) lib_fault("%s: matrix is not square", fn);
    const int n = A->n;
    bool zeros = true;
    for (int t = 1; t <= n; t++) {
        const int i = forward ? t : n + 1 - t;
        // While every right-hand side entry so far is zero, the solution entries are zero too and
        // the lines need no visit. Skipped lines are not examined, so a zero pivot or an element
        // on the wrong side there raises no fault.
        if (zeros) {
            if (x[i] == 0.0) continue;
            zeros = false;
        }
        // x is overwritten in place: entries already passed in the solve order hold the solution,
        // the others still the right-hand side. The triangle test below ensures that only finished
        // entries are used.
        double piv = 0.0, xi = x[i];
        for (ELEM *e = L::heads(A)[i]; e != nullptr; e = L::next(e)) {
            const int k = L::other(e);
            if (forward ? k > i : k < i)
                lib_fault("%s: matrix is not %s triangular", fn, wrong_side);
            if (k == i)
                piv = e->val;
            else
                xi -= e->val * x[k];
        }
        // piv is still zero when the line has no diagonal element or a stored zero there.
        if (piv == 0.0) lib_fault("%s: matrix is singular", fn);
        x[i] = xi / piv;
    }
    return x;
}

// Raises fn's fault for a result matrix that is one of the operands.
void need_distinct(const MAT *C, const MAT *A, const MAT *B, const char *fn) {
    if (C == A || C == B) lib_fault("%s: invalid specification of resultant matrix", fn);
}

// Largest and smallest |r_i a_ij s_j| of line k (direction L) over the
// non-zero elements; false when the line has none.
template <typename L>
bool line_range(MAT *A, int k, const double R[], const double S[], double &big, double &small) {
    big = 0.0, small = DBL_MAX;
    for (ELEM *e = L::heads(A)[k]; e != nullptr; e = L::next(e)) {
        const double t = fabs(R[e->i] * e->val * S[e->j]);
        // Zeros are left out, as they would make the smallest magnitude zero and break the
        // division or square root in the callers. big and small are meaningful only when the
        // result is true.
        if (t == 0.0) continue;
        if (big < t) big = t;
        if (small > t) small = t;
    }
    return big != 0.0;
}

// One equilibration pass over the lines of direction L: f[k] /= largest.
template <typename L>
void eq_pass(MAT *A, double f[], const double R[], const double S[]) {
    for (int k = 1; k <= L::count(A); k++) {
        double big, small;
        // f is the same array as R or S, so the range already includes the current factor.
        // Magnitudes 2 and 8 with factor 1 give the factor 1/8 and become 0.25 and 1. A line
        // without non-zeros keeps its factor.
        if (line_range<L>(A, k, R, S, big, small)) f[k] /= big;
    }
}

// One geometric-mean pass over the lines of direction L: f[k] /=
// sqrt(largest * smallest).
template <typename L>
void gm_pass(MAT *A, double f[], const double R[], const double S[]) {
    for (int k = 1; k <= L::count(A); k++) {
        double big, small;
        // Magnitudes 2 and 8 are divided by sqrt(16) = 4 and become 0.5 and 2, so the largest and
        // smallest of the line end up as reciprocals of each other.
        if (line_range<L>(A, k, R, S, big, small)) f[k] /= sqrt(big * small);
    }
}

} // namespace

// ---- creation, shape and cleaning ----

MAT *create_mat(int m, int n) {
    if (m < 0 || n < 0) lib_fault("create_mat: m = %d, n = %d; invalid dimension", m, n);
    MAT *A = static_cast<MAT *>(lib_umalloc((int)sizeof(MAT)));
    A->pool = dmp_create_pool((int)sizeof(ELEM));
    // Even a matrix with zero lines gets 100 slots, so the head arrays always exist and
    // append_lines can start doubling from a positive capacity.
    A->m_max = line_capacity(100, m);
    A->n_max = line_capacity(100, n);
    A->m = m;
    A->n = n;
    A->row = new_heads(A->m_max);
    A->col = new_heads(A->n_max);
    return A;
}

ELEM *new_elem(MAT *A, int i, int j, double val) {
    if (!(1 <= i && i <= A->m && 1 <= j && j <= A->n))
        lib_fault("new_elem: row or column number out of range");
    ELEM *e = static_cast<ELEM *>(dmp_get_atom(A->pool));
    e->i = i;
    e->j = j;
    e->val = val;
    // The element goes to the front of both lists, so lists run from the newest to the oldest
    // until they are sorted. No search for an existing element at (i, j) is made; duplicates are
    // allowed and sum_mplets merges them.
    e->row = A->row[i];
    e->col = A->col[j];
    A->row[i] = A->col[j] = e;
    return e;
}

MAT *append_lines(MAT *A, int dm, int dn) {
    if (dm < 0 || dn < 0) lib_fault("append_lines: dm = %d, dn = %d; invalid parameters", dm, dn);
    // The limits are tested by subtraction so that the sums A->m + dm and A->n + dn used below
    // cannot overflow.
    xassert(dm <= INT_MAX - A->m && dn <= INT_MAX - A->n);
    if (A->m + dm > A->m_max) {
        int cap = line_capacity(A->m_max, A->m + dm);
        // A->m must still be the old count here, since it tells grow_heads how many heads to copy;
        // the counts are raised only at the end. With 90 rows and dm = 200 the need is 290 and the
        // capacity goes from 100 to 400.
        grow_heads(A->row, A->m, cap);
        A->m_max = cap;
    }
    if (A->n + dn > A->n_max) {
        int cap = line_capacity(A->n_max, A->n + dn);
        grow_heads(A->col, A->n, cap);
        A->n_max = cap;
    }
    for (int i = A->m + 1; i <= A->m + dm; i++) A->row[i] = nullptr;
    for (int j = A->n + 1; j <= A->n + dn; j++) A->col[j] = nullptr;
    A->m += dm;
    A->n += dn;
    return A;
}

MAT *clear_mat(MAT *A) {
    // All elements go back to the pool at once, without walking the lists, so every head must then
    // be nulled. Dimensions and capacities stay as they are.
    dmp_free_all(A->pool);
    for (int i = 1; i <= A->m; i++) A->row[i] = nullptr;
    for (int j = 1; j <= A->n; j++) A->col[j] = nullptr;
    return A;
}

MAT *clear_line(MAT *A, int k) {
    // The sign of k selects the target: 0 the whole matrix, a positive k row k, a negative k
    // column -k.
    if (k == 0) return clear_mat(A);
    if (k > 0) {
        if (k > A->m) lib_fault("clear_line: row number out of range");
        // each column met is filtered once: its first element of row k
        // is the one that triggers the pass
        for (ELEM *e = A->row[k]; e != nullptr; e = e->row)
            if (e->i == k) {
                // Filtering changes only column links, so the walk along row k goes on
                // undisturbed. Duplicates in the same column get the mark too, fail the test e->i
                // == k later and cause no second pass.
                filter_list<Cols>(A->col[e->j], [k](ELEM *x) {
                    if (x->i != k) return false;
                    x->i = -k; // marks it as already unlinked from its column
                    return true;
                });
            }
        // Elements are freed in a second walk because the first still reads the marks and row
        // links of those already unlinked.
        ELEM *e = A->row[k];
        while (e != nullptr) {
            ELEM *next = e->row;
            dmp_free_atom(A->pool, e);
            e = next;
        }
        A->row[k] = nullptr;
    } else {
        const int j = -k;
        if (j > A->n) lib_fault("clear_line: column number out of range");
        for (ELEM *e = A->col[j]; e != nullptr; e = e->col)
            if (e->j == j) {
                filter_list<Rows>(A->row[e->i], [j](ELEM *x) {
                    if (x->j != j) return false;
                    x->j = -j;
                    return true;
                });
            }
        ELEM *e = A->col[j];
        while (e != nullptr) {
            ELEM *next = e->col;
            dmp_free_atom(A->pool, e);
            e = next;
        }
        A->col[j] = nullptr;
    }
    return A;
}

MAT *clear_lines(MAT *A, const int rs[], const int cs[]) {
    // A null flag array selects no line of its direction. The test reads only the indices, so it
    // answers alike in both passes of remove_elems.
    remove_elems(A, [rs, cs](ELEM *e) {
        return (rs != nullptr && rs[e->i] != 0) || (cs != nullptr && cs[e->j] != 0);
    });
    return A;
}

MAT *delete_lines(MAT *A, const int rs[], const int cs[]) {
    // Clearing first leaves the flagged lists empty, so dropping their heads below loses no
    // element.
    clear_lines(A, rs, cs);
    // compacts the head arrays; the new number of each kept line is its rank
    auto compact = [](ELEM **heads, int count, const int flag[]) {
        if (flag == nullptr) return count;
        int kept = 0;
        for (int k = 1; k <= count; k++)
            if (flag[k] == 0) heads[++kept] = heads[k];
        for (int k = kept + 1; k <= count; k++) heads[k] = nullptr;
        return kept;
    };
    A->m = compact(A->row, A->m, rs);
    A->n = compact(A->col, A->n, cs);
    // The elements still carry their old numbers; walking the compacted lists gives each its new
    // one.
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) e->i = i;
    for (int j = 1; j <= A->n; j++)
        for (ELEM *e = A->col[j]; e != nullptr; e = e->col) e->j = j;
    return A;
}

MAT *copy_mat(MAT *B, MAT *A) {
    if (B == A) return B;
    if (B->m != A->m || B->n != A->n) lib_fault("copy_mat: inconsistent dimension");
    clear_mat(B);
    // new_elem pushes at the front, so each row of B comes out in the reverse order of the same
    // row of A.
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) new_elem(B, i, e->j, e->val);
    return B;
}

int count_nz(MAT *A, int k) {
    // counted in 64 bits; a count beyond int saturates
    long long count = 0;
    // Stored elements are counted, including explicit zeros and duplicates. k selects as in
    // clear_line: 0 for all, positive for a row, negative for a column.
    if (k == 0) {
        for (int i = 1; i <= A->m; i++)
            for (ELEM *e = A->row[i]; e != nullptr; e = e->row) count++;
    } else if (k > 0) {
        if (k > A->m) lib_fault("count_nz: invalid row number");
        for (ELEM *e = A->row[k]; e != nullptr; e = e->row) count++;
    } else {
        if (-k > A->n) lib_fault("count_nz: invalid column number");
        for (ELEM *e = A->col[-k]; e != nullptr; e = e->col) count++;
    }
    return count < INT_MAX ? (int)count : INT_MAX;
}

MAT *submatrix(MAT *B, MAT *A, int i1, int i2, int j1, int j2) {
    if (B == A) lib_fault("submatrix: invalid specification of resultant matrix");
    if (!(1 <= i1 && i1 <= i2 && i2 <= A->m)) lib_fault("submatrix: invalid row numbers");
    if (!(1 <= j1 && j1 <= j2 && j2 <= A->n)) lib_fault("submatrix: invalid column numbers");
    if (B->m != i2 - i1 + 1 || B->n != j2 - j1 + 1)
        lib_fault("submatrix: invalid dimension of target matrix");
    // B is emptied before A is read, which is why they must differ. Indices are shifted so that
    // (i1, j1) becomes (1, 1): with i1 = 3 and j1 = 6, element (4, 7) lands at (2, 2).
    clear_mat(B);
    for (int i = i1; i <= i2; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row)
            if (j1 <= e->j && e->j <= j2) new_elem(B, i - i1 + 1, e->j - j1 + 1, e->val);
    return B;
}

MAT *trn_mat(MAT *A) {
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr;) {
            // The transpose is done in place: each element swaps its indices and its two links,
            // then the head arrays, counts and capacities swap as well. The successor is saved
            // first, because e->row holds the column link after the swap.
            ELEM *next = e->row;
            int t = e->i;
            e->i = e->j;
            e->j = t;
            ELEM *l = e->row;
            e->row = e->col;
            e->col = l;
            e = next;
        }
    int t = A->m;
    A->m = A->n;
    A->n = t;
    t = A->m_max;
    A->m_max = A->n_max;
    A->n_max = t;
    ELEM **h = A->row;
    A->row = A->col;
    A->col = h;
    return A;
}

MAT *sort_mat(MAT *A) {
    // The rows are rebuilt from the columns, which orders them by column; then the columns are
    // rebuilt from the rows, which orders them by row. Each pass needs the other direction's lists
    // intact, so they cannot be merged into one.
    rebuild_lists<Rows, Cols>(A);
    rebuild_lists<Cols, Rows>(A);
    return A;
}

int scrape_mat(MAT *A, double eps) {
    // Small values are set to zero before the test, so the second call from remove_elems decides
    // the same way. With eps = 0 only stored zeros are removed.
    return remove_elems(A, [eps](ELEM *e) {
        if (fabs(e->val) < eps) e->val = 0.0;
        return e->val == 0.0;
    });
}

int sum_mplets(MAT *A, double eps) {
    // Sorting makes duplicates neighbours in their row, so comparing with the first of each run is
    // enough. That element collects the sum and the others become zero for scrape_mat to remove.
    // Values 3, 4 and -7 at one position sum to 0, so all three go and count in the result.
    sort_mat(A);
    for (int i = 1; i <= A->m; i++) {
        ELEM *first = A->row[i];
        for (ELEM *e = first; e != nullptr; e = e->row) {
            if (e == first) continue;
            if (e->j == first->j) {
                first->val += e->val;
                e->val = 0.0;
            } else {
                first = e;
            }
        }
    }
    return scrape_mat(A, eps);
}

ELEM *check_mplets(MAT *A) {
    // This reorders all lists of A as a side effect. The result is an element whose row successor
    // has the same column, or null if there are no duplicates.
    sort_mat(A);
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row)
            if (e->row != nullptr && e->row->j == e->j) return e;
    return nullptr;
}

void check_mat(MAT *A) {
    if (!(0 <= A->m && A->m <= A->m_max && 0 <= A->n && A->n <= A->n_max))
        lib_fault("check_mat: invalid dimension");
    // Cycles are ruled out first, so that all later walks end.
    check_lists<Rows>(A, "check_mat: row list has a cycle",
                      "check_mat: element has wrong row number");
    check_lists<Cols>(A, "check_mat: column list has a cycle",
                      "check_mat: element has wrong column number");
    // Each element is now on at most one list of each direction.  Visits of
    // the column lists are marked by negating j, which is positive there.
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row)
            if (!(1 <= e->j && e->j <= A->n))
                lib_fault("check_mat: element not found in column list");
    for (int j = 1; j <= A->n; j++)
        for (ELEM *e = A->col[j]; e != nullptr; e = e->col) e->j = -e->j;
    // An element reached by row but not by column still has a positive j here. The walk also
    // restores the sign, so anything left negative for the last loop is on a column list but on no
    // row list.
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) {
            if (e->j > 0) lib_fault("check_mat: element not found in column list");
            e->j = -e->j;
        }
    for (int j = 1; j <= A->n; j++)
        for (ELEM *e = A->col[j]; e != nullptr; e = e->col)
            if (e->j < 0) lib_fault("check_mat: element not found in row list");
}

void delete_mat(MAT *A) {
    // The pool owns the elements, so no list is walked. A itself is freed last because its fields
    // are read until then.
    dmp_delete_pool(A->pool);
    lib_ufree(A->row);
    lib_ufree(A->col);
    lib_ufree(A);
}

// ---- permutations ----

PER *create_per(int n) {
    // Unlike a matrix, a permutation cannot have order 0. The new one starts as the identity, with
    // row and col inverse to each other.
    if (n < 1) lib_fault("create_per: invalid order");
    PER *P = static_cast<PER *>(lib_umalloc((int)sizeof(PER)));
    P->n = n;
    P->row = alloc_array<int>(1 + n);
    P->col = alloc_array<int>(1 + n);
    return reset_per(P);
}

PER *reset_per(PER *P) {
    for (int k = 1; k <= P->n; k++) P->row[k] = P->col[k] = k;
    return P;
}

PER *copy_per(PER *Q, PER *P) {
    if (Q == P) return Q;
    if (Q->n != P->n) lib_fault("copy_per: inconsistent order");
    memcpy(&Q->row[1], &P->row[1], (size_t)P->n * sizeof(int));
    memcpy(&Q->col[1], &P->col[1], (size_t)P->n * sizeof(int));
    return Q;
}

void check_per(PER *P) {
    if (P->n < 1) lib_fault("check_per: invalid order");
    // The range test comes first because j indexes col. If col[row[i]] == i for every i, no two i
    // share a row[i], so row is a permutation and col its inverse; checking one direction
    // suffices.
    for (int i = 1; i <= P->n; i++) {
        int j = P->row[i];
        if (!(1 <= j && j <= P->n) || P->col[j] != i)
            lib_fault("check_per: invalid representation");
    }
}

PER *inv_per(PER *P) {
    // row and col are mutual inverses, so swapping the pointers inverts the permutation without
    // touching the entries.
    int *t = P->row;
    P->row = P->col;
    P->col = t;
    return P;
}

double *per_vec(double y[], PER *P, const double x[]) {
    // y must not be x, as entries are read after others have been written. With row = 2, 3, 1 and
    // x = 10, 20, 30, y becomes 20, 30, 10, and iper_vec turns that back into x.
    for (int i = 1; i <= P->n; i++) y[i] = x[P->row[i]];
    return y;
}

double *iper_vec(double y[], PER *P, const double x[]) {
    for (int i = 1; i <= P->n; i++) y[i] = x[P->col[i]];
    return y;
}

MAT *per_mat(PER *P, MAT *A, ELEM *work[]) {
    if (P->n != A->m) lib_fault("per_mat: product undefined");
    permute_lines<Rows>(A, P->row, work);
    return A;
}

MAT *mat_per(MAT *A, PER *Q, ELEM *work[]) {
    if (A->n != Q->n) lib_fault("mat_per: product undefined");
    // New column j is old column Q->col[j]. per_mat uses row instead, because multiplying from the
    // right moves old column k to Q->row[k].
    permute_lines<Cols>(A, Q->col, work);
    return A;
}

MAT *per_sym(PER *P, MAT *A, ELEM *work[]) {
    if (!(A->m == A->n && P->n == A->m)) lib_fault("per_sym: product undefined");
    // P A, then A P' (new column i is old column row[i]): element (i, j)
    // moves to (col[i], col[j])
    permute_lines<Rows>(A, P->row, work);
    permute_lines<Cols>(A, P->row, work);
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row)
            if (e->i > e->j) {
                // Only the upper triangle is stored, so an element that lands below the diagonal
                // is replaced by its mirror image: one moved to (4, 1) is kept as (1, 4).
                int t = e->i;
                e->i = e->j;
                e->j = t;
            }
    // the lists no longer match the swapped indices: build the columns from
    // the (still intact) row lists, then the rows from the new columns
    rebuild_lists<Cols, Rows>(A);
    // The columns are now in index order as lines, so each row comes out sorted by column. The
    // elements inside a column need not be sorted, because the row lists they came from held
    // swapped indices.
    rebuild_lists<Rows, Cols>(A);
    return A;
}

void delete_per(PER *P) {
    lib_ufree(P->row);
    lib_ufree(P->col);
    lib_ufree(P);
}

// ---- products and solves ----

double *mat_vec(double y[], MAT *A, const double x[]) {
    for (int i = 1; i <= A->m; i++) y[i] = 0.0;
    for (int j = 1; j <= A->n; j++) {
        const double t = x[j];
        if (t == 0.0) continue;
        for (ELEM *e = A->col[j]; e != nullptr; e = e->col) y[e->i] += e->val * t;
    }
    return y;
}

double *tmat_vec(double y[], MAT *A, const double x[]) {
    for (int j = 1; j <= A->n; j++) y[j] = 0.0;
    for (int i = 1; i <= A->m; i++) {
        const double t = x[i];
        if (t == 0.0) continue;
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) y[e->j] += e->val * t;
    }
    return y;
}

double *sym_vec(double y[], MAT *A, const double x[]) {
    if (A->m != A->n) lib_fault("sym_vec: matrix is not square");
    for (int i = 1; i <= A->m; i++) y[i] = 0.0;
    for (int i = 1; i <= A->m; i++) {
        // y[i] already holds the mirrored contributions of the rows above. For the upper triangle
        // 2, 1, 3 and x = 1, 2, row 1 gives 4 and adds 1 to y[2]; row 2 then gives 1 + 6 = 7.
        double yi = y[i];
        const double xi = x[i];
        for (ELEM *e = A->row[i]; e != nullptr; e = e->row) {
            const int j = e->j;
            if (j < i) lib_fault("sym_vec: matrix is not upper triangular");
            yi += e->val * x[j];
            if (j != i) y[j] += e->val * xi;
        }
        y[i] = yi;
    }
    return y;
}

MAT *mprd_symb(MAT *C, MAT *A, MAT *B, char work[]) {
    need_distinct(C, A, B, "mprd_symb");
    if (!(A->n == B->m && C->m == A->m && C->n == B->n))
        lib_fault("mprd_symb: inconsistent dimension; product undefined");
    TempArray<char> own;
    if (work == nullptr) {
        own.reset(1 + B->n);
        work = own;
    }
    // work flags the columns already present in the current row of C, so each position is created
    // once. After a row only the flags named by its new elements are reset, which avoids clearing
    // all of work for every row.
    memset(work + 1, 0, (size_t)B->n);
    clear_mat(C);
    for (int i = 1; i <= A->m; i++) {
        for (ELEM *a = A->row[i]; a != nullptr; a = a->row)
            for (ELEM *b = B->row[a->j]; b != nullptr; b = b->row)
                if (!work[b->j]) {
                    work[b->j] = 1;
                    new_elem(C, i, b->j, 1.0);
                }
        for (ELEM *c = C->row[i]; c != nullptr; c = c->row) work[c->j] = 0;
    }
    return C;
}

MAT *mprd_numb(MAT *C, MAT *A, MAT *B, double work[]) {
    need_distinct(C, A, B, "mprd_numb");
    if (!(A->n == B->m && C->m == A->m && C->n == B->n))
        lib_fault("mprd_numb: inconsistent dimension; product undefined");
    TempArray<double> own;
    if (work == nullptr) {
        own.reset(1 + A->n);
        work = own;
    }
    // Row i of A is spread over work, and each element of C then gets the product with its column
    // of B. Only positions already in C are computed, so its pattern, as built by mprd_symb, must
    // cover the product. Duplicates in A add up.
    for (int k = 1; k <= A->n; k++) work[k] = 0.0;
    for (int i = 1; i <= C->m; i++) {
        if (C->row[i] == nullptr) continue;
        for (ELEM *a = A->row[i]; a != nullptr; a = a->row) work[a->j] += a->val;
        for (ELEM *c = C->row[i]; c != nullptr; c = c->row) {
            double sum = 0.0;
            for (ELEM *b = B->col[c->j]; b != nullptr; b = b->col) sum += work[b->i] * b->val;
            c->val = sum;
        }
        for (ELEM *a = A->row[i]; a != nullptr; a = a->row) work[a->j] = 0.0;
    }
    return C;
}

MAT *aat_symb(MAT *S, MAT *A, char work[]) {
    if (S == A) lib_fault("aat_symb: invalid specification of resultant matrix");
    if (!(S->m == S->n && S->m == A->m))
        lib_fault("aat_symb: inconsistent dimension; product undefined");
    TempArray<char> own;
    if (work == nullptr) {
        own.reset(1 + S->n);
        work = own;
    }
    memset(work + 1, 0, (size_t)S->n);
    clear_mat(S);
    for (int i = 1; i <= A->m; i++) {
        for (ELEM *a = A->row[i]; a != nullptr; a = a->row)
            for (ELEM *b = A->col[a->j]; b != nullptr; b = b->col)
                if (b->i >= i && !work[b->i]) {
                    work[b->i] = 1;
                    new_elem(S, i, b->i, 1.0);
                }
        for (ELEM *s = S->row[i]; s != nullptr; s = s->row) work[s->j] = 0;
    }
    return S;
}

MAT *aat_numb(MAT *S, MAT *A, const double D[], double work[]) {
    if (S == A) lib_fault("aat_numb: invalid specification of resultant matrix");
    if (!(S->m == S->n && S->m == A->m))
        lib_fault("aat_numb: inconsistent dimension; product undefined");
    TempArray<double> own;
    if (work == nullptr) {
        // work is indexed by columns of A here, whereas aat_symb indexes it by rows, so the two
        // need different lengths.
        own.reset(1 + A->n);
        work = own;
    }
    for (int k = 1; k <= A->n; k++) work[k] = 0.0;
    for (int i = 1; i <= S->m; i++) {
        if (S->row[i] == nullptr) continue;
        if (D == nullptr)
            for (ELEM *a = A->row[i]; a != nullptr; a = a->row) work[a->j] += a->val;
        else
            for (ELEM *a = A->row[i]; a != nullptr; a = a->row) work[a->j] += a->val * D[a->j];
        for (ELEM *s = S->row[i]; s != nullptr; s = s->row) {
            double sum = 0.0;
            for (ELEM *a = A->row[s->j]; a != nullptr; a = a->row) sum += work[a->j] * a->val;
            s->val = sum;
        }
        for (ELEM *a = A->row[i]; a != nullptr; a = a->row) work[a->j] = 0.0;
    }
    return S;
}

double *l_solve(MAT *L, double x[]) {
    return tri_solve<Rows>(L, x, true, "l_solve", "lower");
}

double *lt_solve(MAT *L, double x[]) {
    // The columns of L are the rows of its transpose, which is upper triangular, so the solve runs
    // backward without building the transpose.
    return tri_solve<Cols>(L, x, false, "lt_solve", "lower");
}

double *u_solve(MAT *U, double x[]) {
    return tri_solve<Rows>(U, x, false, "u_solve", "upper");
}

double *ut_solve(MAT *U, double x[]) {
    return tri_solve<Cols>(U, x, true, "ut_solve", "upper");
}

namespace {

// The solves with V where U = P V Q is upper triangular: position i of the
// permuted system is line line_of[i] of V (direction L), and an index k of
// the other direction stands at position pos_of[k].  Forward for U'.
template <typename L>
void vperm_solve(MAT *V, const int line_of[], const int pos_of[], double x[], bool forward,
                 const char *fn) {
    const int n = V->n;
    bool zeros = true;
    for (int t = 1; t <= n; t++) {
        const int i = forward ? t : n + 1 - t;
        if (zeros) {
            if (x[i] == 0.0) continue;
            zeros = false;
        }
        double piv = 0.0, xi = x[i];
        // The pattern is tested and the pivot chosen by positions in U, while the values are read
        // from V, which is never rearranged.
        for (ELEM *e = L::heads(V)[line_of[i]]; e != nullptr; e = L::next(e)) {
            const int k = pos_of[L::other(e)];
            if (forward ? k > i : k < i) lib_fault("%s: matrix P*V*Q is not upper triangular", fn);
            if (k == i)
                piv = e->val;
            else
                xi -= e->val * x[k];
        }
        if (piv == 0.0) lib_fault("%s: matrix is singular", fn);
        x[i] = xi / piv;
    }
}

void check_v(PER *P, MAT *V, PER *Q, const char *fn) {
    if (V->m != V->n) lib_fault("%s: matrix is not square", fn);
    if (P->n != V->m || Q->n != V->n) lib_fault("%s: permutation matrices have invalid order", fn);
}

} // namespace

double *v_solve(PER *P, MAT *V, PER *Q, double x[], double work[]) {
    check_v(P, V, Q, "v_solve");
    TempArray<double> own;
    if (work == nullptr) {
        own.reset(1 + V->n);
        work = own;
    }
    // Since U = P V Q, the system V x = b becomes U y = P b with x = Q y. The three steps are
    // permuting b into work, solving there, and permuting back into x, so work must not be x.
    per_vec(work, P, x);
    vperm_solve<Rows>(V, P->row, Q->row, work, false, "v_solve");
    per_vec(x, Q, work);
    return x;
}

double *vt_solve(PER *P, MAT *V, PER *Q, double x[], double work[]) {
    check_v(P, V, Q, "vt_solve");
    TempArray<double> own;
    if (work == nullptr) {
        own.reset(1 + V->n);
        work = own;
    }
    // For the transpose the system is U' y = Q' b with x = P' y, which explains the inverse
    // permutations and the forward solve over columns.
    iper_vec(work, Q, x);
    vperm_solve<Cols>(V, Q->col, P->col, work, true, "vt_solve");
    iper_vec(x, P, work);
    return x;
}

// ---- scaling and test matrices ----

void eq_scaling(MAT *A, double R[], double S[], int ord) {
    // R and S must hold starting factors on entry, and A itself is not changed. The second pass
    // already uses the factors from the first, so the order matters.
    if (ord == 0) {
        eq_pass<Rows>(A, R, R, S);
        eq_pass<Cols>(A, S, R, S);
    } else {
        eq_pass<Cols>(A, S, R, S);
        eq_pass<Rows>(A, R, R, S);
    }
}

void gm_scaling(MAT *A, double R[], double S[], int ord, double eps, int itmax) {
    auto ratio_now = [&] {
        double big = 0.0, small = DBL_MAX;
        for (int i = 1; i <= A->m; i++) {
            double b, s;
            if (!line_range<Rows>(A, i, R, S, b, s)) continue;
            if (big < b) big = b;
            if (small > s) small = s;
        }
        // A matrix without non-zeros reports 1, which avoids dividing by the untouched DBL_MAX.
        return big == 0.0 ? 1.0 : big / small;
    };
    double prev = DBL_MAX, ratio;
    for (int pass = 1;; pass++) {
        ratio = ratio_now();
        if (pass == 1) lib_print("gm_scaling: max / min = %9.3e", ratio);
        // It stops when a pass has cut the ratio by less than the fraction eps, or after itmax
        // passes. With eps = 0.1 and a previous ratio of 100, 95 stops and 80 goes on. Starting
        // prev at DBL_MAX lets the first test pass for usual eps. The ratio printed at the end
        // belongs to the final factors.
        if (prev - ratio < eps * prev || pass > itmax) break;
        if (ord == 0) {
            gm_pass<Rows>(A, R, R, S);
            gm_pass<Cols>(A, S, R, S);
        } else {
            gm_pass<Cols>(A, S, R, S);
            gm_pass<Rows>(A, R, R, S);
        }
        prev = ratio;
    }
    lib_print("gm_scaling: max / min = %9.3e", ratio);
}

MAT *test_mat_d(int n, int c) {
    if (!(n >= 14 && 1 <= c && c <= n - 13)) lib_fault("test_mat_d: invalid parameters");
    MAT *A = create_mat(n, n);
    for (int i = 1; i <= n; i++) new_elem(A, i, i, 1.0);
    // Each of the three bands at offsets c, c + 1 and c + 2 is followed by a loop that wraps it
    // round to column 1. The corner triangle starts at offset n - 10, and c <= n - 13 keeps the
    // last band at n - 11 or less, so no position is created twice.
    for (int i = 1; i <= n - c; i++) new_elem(A, i, i + c, i + 1);
    for (int i = n - c + 1; i <= n; i++) new_elem(A, i, i - n + c, i + 1);
    for (int i = 1; i <= n - c - 1; i++) new_elem(A, i, i + c + 1, -i);
    for (int i = n - c; i <= n; i++) new_elem(A, i, i - n + c + 1, -i);
    for (int i = 1; i <= n - c - 2; i++) new_elem(A, i, i + c + 2, 16.0);
    for (int i = n - c - 1; i <= n; i++) new_elem(A, i, i - n + c + 2, 16.0);
    for (int j = 1; j <= 10; j++)
        for (int i = 1; i <= 11 - j; i++) new_elem(A, i, n - 11 + i + j, 100.0 * j);
    return A;
}

MAT *test_mat_e(int n, int c) {
    // c >= 2 keeps the outer diagonals apart from those next to the main one, and c <= n - 1
    // leaves them at least one element. For n = 3 and c = 2 this gives 3 + 4 + 2 = 9 elements.
    if (!(n >= 3 && 2 <= c && c <= n - 1)) lib_fault("test_mat_e: invalid parameters");
    MAT *A = create_mat(n, n);
    for (int i = 1; i <= n; i++) new_elem(A, i, i, 4.0);
    for (int i = 1; i <= n - 1; i++) {
        new_elem(A, i, i + 1, -1.0);
        new_elem(A, i + 1, i, -1.0);
    }
    for (int i = 1; i <= n - c; i++) {
        new_elem(A, i, i + c, -1.0);
        new_elem(A, i + c, i, -1.0);
    }
    return A;
}
