// ovxchol -- sparse Cholesky factorization S = U'U: symbolic and numeric
// factors, the CHOL record with its ordering, and the ADAT record for
// S = A*D*A'.

#include "ovxcore.h"
#include "ovxchol.h"

#include <float.h>
#include <math.h>
#include <string.h>

using ovx::TempArray;

namespace {

// Work array `given`, or one owned by `own` when it is null.
template <typename T>
T *work_or(T *given, TempArray<T> &own, int n) {
    if (given != nullptr) return given;
    own.reset(n);
    return own;
}

// True when every row of A lists its columns in increasing order and every
// column its rows: sort_mat would then leave A as it is.
bool is_sorted(const MAT *A) {
    for (int i = 1; i <= A->m; i++)
        for (ELEM *e = A->row[i]; e != nullptr && e->row != nullptr; e = e->row)
            if (e->j >= e->row->j) return false;
    for (int j = 1; j <= A->n; j++)
        for (ELEM *e = A->col[j]; e != nullptr && e->col != nullptr; e = e->col)
            if (e->i >= e->col->i) return false;
    return true;
}

} // namespace

void chol_symb(MAT *S, MAT *U, int head[], int next[], char ind[]) {
    const int n = S->m;
    if (!(S->n == n && U->m == n && U->n == n)) lib_fault("chol_symb: inconsistent dimension");
    if (U != S) copy_mat(U, S);
    TempArray<int> own_head, own_next;
    TempArray<char> own_ind;
    head = work_or(head, own_head, 1 + n);
    next = work_or(next, own_next, 1 + n);
    ind = work_or(ind, own_ind, 1 + n);
    for (int i = 1; i <= n; i++) {
        bool diag = false;
        for (ELEM *e = U->row[i]; e != nullptr; e = e->row) {
            if (e->i > e->j) lib_fault("chol_symb: input matrix is not upper triangular");
            e->val = 1.0;
            diag |= e->j == i;
        }
        if (!diag) new_elem(U, i, i, 0.0);
    }
    for (int k = 1; k <= n; k++) head[k] = next[k] = 0, ind[k] = 0;
    // row k of U: row k of S merged with the rows i whose first
    // off-diagonal element is in column k
    for (int k = 1; k <= n; k++) {
        for (ELEM *e = U->row[k]; e != nullptr; e = e->row) ind[e->j] = 1;
        for (int i = head[k]; i != 0; i = next[i]) {
            xassert(i < k);
            for (ELEM *e = U->row[i]; e != nullptr; e = e->row)
                if (e->j != i && !ind[e->j]) {
                    new_elem(U, k, e->j, -1.0);
                    ind[e->j] = 1;
                }
        }
        int t = n + 1;
        for (ELEM *e = U->row[k]; e != nullptr; e = e->row) {
            ind[e->j] = 0;
            if (e->j != k && e->j < t) t = e->j;
        }
        if (t <= n) {
            next[k] = head[t];
            head[t] = k;
        }
    }
}

int chol_numb(MAT *S, MAT *U, ELEM *head[], double work[]) {
    if (S == U) lib_fault("chol_numb: invalid specification of resultant matrix");
    const int n = S->m;
    if (!(S->n == n && U->m == n && U->n == n)) lib_fault("chol_numb: inconsistent dimension");
    TempArray<ELEM *> own_head;
    TempArray<double> own_work;
    head = work_or(head, own_head, 1 + n);
    work = work_or(work, own_work, 1 + n);
    for (int k = 1; k <= n; k++) head[k] = nullptr, work[k] = 0.0;
    // U keeps its pattern from one factorization to the next, so after the
    // first one it is already in order
    if (!is_sorted(U)) sort_mat(U);
    // The rows of U are copied into contiguous arrays for the elimination
    // (row k from ptr[k], its diagonal first) and the values are written
    // back at the end; head[i] keeps its role as the element of row i in
    // the column being eliminated, pos[i] is its place in the arrays.
    const int nnz = count_nz(U, 0);
    TempArray<int> ptr(n + 2), ind(nnz + 1), pos(n + 1);
    TempArray<double> val(nnz + 1);
    int t = 1;
    for (int k = 1; k <= n; k++) {
        ptr[k] = t;
        xassert(U->row[k] != nullptr && U->row[k]->j == k);
        for (ELEM *e = U->row[k]; e != nullptr; e = e->row) ind[t++] = e->j;
    }
    ptr[n + 1] = t;
    double eps = DBL_EPSILON;
    for (int i = 1; i <= n; i++)
        for (ELEM *e = S->row[i]; e != nullptr; e = e->row)
            if (e->j == i && eps < fabs(e->val)) eps = fabs(e->val);
    const double tiny = eps * (DBL_EPSILON * DBL_EPSILON);
    const double huge = 0.1 * DBL_MAX;
    int count = 0;
    for (int k = 1; k <= n; k++) {
        for (ELEM *e = S->row[k]; e != nullptr; e = e->row) work[e->j] += e->val;
        // subtract the rows i < k that have an element in column k, in
        // increasing i (the column is sorted); each from that element on
        for (ELEM *c = U->col[k]; c != nullptr && c->i < k; c = c->col) {
            const int i = c->i;
            xassert(head[i] == c);
            const int beg = pos[i], end = ptr[i + 1];
            const double uik = val[beg];
            for (int p = beg; p < end; p++) work[ind[p]] -= uik * val[p];
            head[i] = c->row;
            pos[i] = beg + 1;
        }
        // a tiny, zero, negative or NaN pivot is replaced by a huge one,
        // and so is the diagonal value it stands for
        double pivot = work[k];
        if (!(pivot >= tiny)) {
            pivot = work[k] = huge;
            count++;
        }
        const double r = sqrt(pivot);
        for (int p = ptr[k]; p < ptr[k + 1]; p++) {
            val[p] = work[ind[p]] / r;
            work[ind[p]] = 0.0;
        }
        head[k] = U->row[k]->row;
        pos[k] = ptr[k] + 1;
    }
    t = 1;
    for (int k = 1; k <= n; k++)
        for (ELEM *e = U->row[k]; e != nullptr; e = e->row) e->val = val[t++];
    return count;
}

// ---- the factorization record ----

CHOL *create_chol(MAT *S) {
    if (S->m != S->n) lib_fault("create_chol: invalid matrix");
    CHOL *chol = static_cast<CHOL *>(lib_umalloc((int)sizeof(CHOL)));
    chol->n = S->m;
    chol->P = create_per(chol->n);
    chol->U = create_mat(chol->n, chol->n);
    chol->sing = -1;
    min_deg(S, chol->P);
    per_sym(chol->P, S, nullptr);
    chol_symb(S, chol->U, nullptr, nullptr, nullptr);
    inv_per(chol->P);
    per_sym(chol->P, S, nullptr);
    inv_per(chol->P);
    return chol;
}

void decomp_chol(CHOL *chol, MAT *S) {
    per_sym(chol->P, S, nullptr);
    chol->sing = chol_numb(S, chol->U, nullptr, nullptr);
    inv_per(chol->P);
    per_sym(chol->P, S, nullptr);
    inv_per(chol->P);
}

void solve_chol(CHOL *chol, double x[], double work[]) {
    TempArray<double> own;
    work = work_or(work, own, 1 + chol->n);
    per_vec(work, chol->P, x);
    ut_solve(chol->U, work);
    u_solve(chol->U, work);
    iper_vec(x, chol->P, work);
}

void delete_chol(CHOL *chol) {
    delete_per(chol->P);
    delete_mat(chol->U);
    lib_ufree(chol);
}

ADAT *create_adat(MAT *A) {
    ADAT *adat = static_cast<ADAT *>(lib_umalloc((int)sizeof(ADAT)));
    adat->m = A->m;
    adat->n = A->n;
    adat->S = create_mat(A->m, A->m);
    aat_symb(adat->S, A, nullptr);
    adat->chol = create_chol(adat->S);
    return adat;
}

void decomp_adat(ADAT *adat, MAT *A, const double D[]) {
    aat_numb(adat->S, A, D, nullptr);
    decomp_chol(adat->chol, adat->S);
}

void solve_adat(ADAT *adat, double x[], double work[]) {
    solve_chol(adat->chol, x, work);
}

void delete_adat(ADAT *adat) {
    delete_mat(adat->S);
    delete_chol(adat->chol);
    lib_ufree(adat);
}
