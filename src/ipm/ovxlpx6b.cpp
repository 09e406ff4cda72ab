// ovxlpx6b -- lpx_interior: the problem object in standard form, the
// interior-point method on it, and the interior-point solution recovered.

#include "ovxcore.h"
#include "ovxipm.h"
#include "lpx/ovxlpxi.h"

#include <limits.h>
#include <math.h>
#include <string.h>

using ovx::alloc_array;
using ovx::free_array;
using ovx::TempArray;

namespace {

// The standard form min c'[0] + c'x, A'x = b', x >= 0 of a problem object,
// with ref[k] mapping row i (k = i) to its first transformed row and column j
// (k = m + j) to its first transformed column, 0 when it has none.
struct StdForm {
    int m, n;         // of the given problem
    int m1, n1;       // of the transformed problem
    MAT *A = nullptr; // m1 x n1
    TempArray<double> b, c, x, y, z;
    TempArray<int> ref;
    ~StdForm() {
        if (A != nullptr) delete_mat(A);
    }
};

// Counts the transformed rows and columns.
void count_size(const LPX *lp, long long &m1, long long &n1) {
    m1 = n1 = 0;
    for (int i = 1; i <= lp->m; i++) switch (lp->typx[i]) {
        case LPX_LO:
        case LPX_UP:
            m1 += 1, n1 += 1;
            break;
        case LPX_DB:
            m1 += 2, n1 += 2;
            break;
        case LPX_FX:
            m1 += 1;
            break;
        }
    for (int j = 1; j <= lp->n; j++) switch (lp->typx[lp->m + j]) {
        case LPX_LO:
        case LPX_UP:
            n1 += 1;
            break;
        case LPX_DB:
            m1 += 1, n1 += 2;
            break;
        case LPX_FR:
            n1 += 2;
            break;
        }
}

// Builds the standard form of lp into f (sizes m1, n1 counted before).
void transform(LPX *lp, StdForm &f) {
    const int m = lp->m, n = lp->n;
    const SPM *spm = lp->A;
    f.A = create_mat(f.m1, f.n1);
    f.b.reset(1 + f.m1);
    f.c.reset(1 + f.n1);
    f.ref.reset(1 + m + n);
    double *b = f.b, *c = f.c;
    int *ref = f.ref;
    for (int i = 1; i <= f.m1; i++) b[i] = 0.0;
    for (int j = 0; j <= f.n1; j++) c[j] = 0.0;
    // row objective coefficients folded into the columns
    TempArray<double> p(1 + n);
    for (int j = 1; j <= n; j++) {
        const int k = m + j;
        double s = lp->coef[k];
        for (int t = spm->ptr[k]; t < spm->ptr[k] + spm->len[k]; t++)
            s += lp->coef[spm->ndx[t]] * spm->val[t];
        p[j] = s;
    }
    c[0] = lp->coef[0];
    int l = 0, k = 0;
    for (int i = 1; i <= m; i++) {
        switch (lp->typx[i]) {
        case LPX_FR:
            ref[i] = 0;
            break;
        case LPX_LO:
            ref[i] = ++l;
            new_elem(f.A, l, ++k, -1.0);
            b[l] = lp->lb[i];
            break;
        case LPX_UP:
            ref[i] = ++l;
            new_elem(f.A, l, ++k, +1.0);
            b[l] = lp->ub[i];
            break;
        case LPX_DB:
            ref[i] = ++l;
            new_elem(f.A, l, k + 1, -1.0);
            b[l] = lp->lb[i];
            ++l;
            new_elem(f.A, l, k + 1, +1.0);
            new_elem(f.A, l, k + 2, +1.0);
            b[l] = lp->ub[i] - lp->lb[i];
            k += 2;
            break;
        case LPX_FX:
            ref[i] = ++l;
            b[l] = lp->lb[i];
            break;
        default:
            xassert(lp != lp);
        }
    }
    for (int j = 1; j <= n; j++) {
        const int kj = m + j, beg = spm->ptr[kj], end = beg + spm->len[kj];
        const int type = lp->typx[kj];
        const double lb = lp->lb[kj], ub = lp->ub[kj];
        // the column's elements times `sign` go to column `col`; the bound
        // `shift` moves to the right-hand sides and the constant term
        auto place = [&](int col, double sign) {
            for (int t = beg; t < end; t++) {
                const int r = ref[spm->ndx[t]];
                if (r != 0) new_elem(f.A, r, col, sign * spm->val[t]);
            }
        };
        auto shift = [&](double v) {
            for (int t = beg; t < end; t++) {
                const int r = ref[spm->ndx[t]];
                if (r != 0) b[r] -= spm->val[t] * v;
            }
            c[0] += p[j] * v;
        };
        switch (type) {
        case LPX_FR:
            ref[kj] = k + 1;
            place(k + 1, +1.0);
            place(k + 2, -1.0);
            c[k + 1] = p[j];
            c[k + 2] = -p[j];
            k += 2;
            break;
        case LPX_LO:
            ref[kj] = ++k;
            place(k, +1.0);
            c[k] = p[j];
            shift(lb);
            break;
        case LPX_UP:
            ref[kj] = ++k;
            place(k, -1.0);
            c[k] = -p[j];
            shift(ub);
            break;
        case LPX_DB:
            ref[kj] = ++k;
            place(k, +1.0);
            c[k] = p[j];
            shift(lb);
            ++l;
            new_elem(f.A, l, k, 1.0);
            new_elem(f.A, l, ++k, 1.0);
            b[l] = ub - lb;
            break;
        case LPX_FX:
            ref[kj] = 0;
            shift(lb);
            break;
        default:
            xassert(lp != lp);
        }
    }
    xassert(l == f.m1 && k == f.n1);
    if (lp->dir == LPX_MAX)
        for (int j = 0; j <= f.n1; j++) c[j] = -c[j];
}

// Solves a transformed problem without rows or without columns directly:
// without rows each x'_j is 0 (its cost must not be negative), without
// columns the right-hand side must vanish (within the method's tolerance).
int solve_empty(StdForm &f) {
    for (int j = 1; j <= f.n1; j++) {
        f.x[j] = 0.0;
        f.z[j] = f.c[j];
    }
    for (int i = 1; i <= f.m1; i++) f.y[i] = 0.0;
    bool ok = true;
    if (f.m1 == 0) {
        for (int j = 1; j <= f.n1; j++) ok &= f.c[j] >= 0.0;
    } else {
        double s = 0.0;
        for (int i = 1; i <= f.m1; i++) s += f.b[i] * f.b[i];
        ok = sqrt(s) < 1e-8;
    }
    lib_print(ok ? "OPTIMAL SOLUTION FOUND" : "PROBLEM HAS NO FEASIBLE (PRIMAL OR DUAL) SOLUTION");
    return ok ? 0 : 1;
}

// Stores the interior-point solution of lp from the transformed one.
void recover(LPX *lp, const StdForm &f) {
    const int m = lp->m, n = lp->n;
    const SPM *spm = lp->A;
    if (lp->pv == nullptr) {
        const int nk = 1 + lp->m_max + lp->n_max;
        lp->pv = alloc_array<double>(nk);
        lp->dv = alloc_array<double>(nk);
    }
    double *pv = lp->pv, *dv = lp->dv;
    const int *ref = f.ref;
    for (int j = 1; j <= n; j++) {
        const int k = m + j, d = ref[k];
        double v = 0.0;
        switch (lp->typx[k]) {
        case LPX_FR:
            v = f.x[d] - f.x[d + 1];
            break;
        case LPX_LO:
        case LPX_DB:
            v = lp->lb[k] + f.x[d];
            break;
        case LPX_UP:
            v = lp->ub[k] - f.x[d];
            break;
        case LPX_FX:
            v = lp->lb[k];
            break;
        }
        pv[k] = v;
    }
    for (int i = 1; i <= m; i++) {
        double s = 0.0;
        for (int t = spm->ptr[i]; t < spm->ptr[i] + spm->len[i]; t++)
            s += spm->val[t] * pv[m + spm->ndx[t]];
        pv[i] = s;
        const double yi = lp->typx[i] == LPX_FR ? 0.0 : f.y[ref[i]];
        dv[i] = lp->dir == LPX_MAX ? -yi : yi;
    }
    for (int j = 1; j <= n; j++) {
        const int k = m + j;
        double s = lp->coef[k];
        for (int t = spm->ptr[k]; t < spm->ptr[k] + spm->len[k]; t++) {
            const int i = spm->ndx[t];
            s -= spm->val[t] * (dv[i] - lp->coef[i]);
        }
        dv[k] = s;
    }
    lp->t_stat = LPX_T_OPT;
}

} // namespace

int lpx_interior(LPX *lp) {
    if (lp->m == 0 || lp->n == 0) {
        lib_print("lpx_interior: problem has no rows/columns");
        return LPX_E_FAIL;
    }
    lib_print("lpx_interior: original LP problem has %d rows and %d columns", lp->m, lp->n);
    long long m1, n1;
    count_size(lp, m1, n1);
    xassert(m1 < INT_MAX && n1 < INT_MAX);
    lib_print("lpx_interior: transformed LP problem has %d rows and %d columns", (int)m1, (int)n1);
    StdForm f;
    f.m = lp->m, f.n = lp->n, f.m1 = (int)m1, f.n1 = (int)n1;
    transform(lp, f);
    f.x.reset(1 + f.n1);
    f.y.reset(1 + f.m1);
    f.z.reset(1 + f.n1);
    const int ret = f.m1 == 0 || f.n1 == 0 ? solve_empty(f) : ipm1(f.A, f.b, f.c, f.x, f.y, f.z);
    if (ret == 0) {
        recover(lp, f);
        return LPX_E_OK;
    }
    lp->t_stat = LPX_T_UNDEF;
    free_array(lp->pv);
    free_array(lp->dv);
    static constexpr int codes[] = {LPX_E_OK, LPX_E_NOSOLN, LPX_E_NOCONVG, LPX_E_ITERLIM,
                                    LPX_E_UNSTABLE};
    xassert(1 <= ret && ret <= 4);
    return codes[ret];
}
