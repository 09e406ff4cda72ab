// ovxlpxi.h -- helpers shared by the modules of the problem object (not
// installed).

#ifndef OVXLPXI_H
#define OVXLPXI_H

#include "ovxcore.h"
#include "ovxlpx.h"

#include <math.h>
#include <string.h>

namespace ovx {

// Replaces the array p by one of n entries that keeps entries 0..keep-1.
template <typename T>
void resize_array(T *&p, int n, int keep) {
    T *q = alloc_array<T>(n);
    if (p != nullptr) {
        if (keep > 0) memcpy(q, p, (size_t)keep * sizeof(T));
        lib_ufree(p);
    }
    p = q;
}

// Moves entries from..to of p up by `by` places (towards higher indices).
template <typename T>
void shift_up(T *p, int from, int to, int by) {
    if (to >= from) memmove(p + from + by, p + from, (size_t)(to - from + 1) * sizeof(T));
}

template <typename T>
void free_array(T *&p) {
    if (p != nullptr) lib_ufree(p);
    p = nullptr;
}

} // namespace ovx

namespace lpx {

// The row or column number `num` passed to routine `fn` as k = 1..m+n; faults
// with "fn: i = %d; row number out of range" (or the column text) otherwise.
int row_k(const LPX *lp, int i, const char *fn);
int col_k(const LPX *lp, int j, const char *fn);

// Faults "fn: error -- not a MIP problem" unless the problem is a MIP.
void need_mip(const LPX *lp, const char *fn);

// Makes the four solution statuses undefined (p_stat, d_stat, t_stat, i_stat).
inline void undef_solutions(LPX *lp) {
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
    lp->t_stat = LPX_T_UNDEF;
    lp->i_stat = LPX_I_UNDEF;
}

// Makes every status undefined, the basis included.
inline void undef_all(LPX *lp) {
    lp->b_stat = LPX_B_UNDEF;
    undef_solutions(lp);
}

// Stored value of x_k at the scale of variable k: a row value is multiplied
// by R_i, a column value divided by S_j; unscale() is the inverse.  Duals
// (objective coefficients, reduced costs) use the reverse pair.
inline double scale_primal(const LPX *lp, int k, double v) {
    return k <= lp->m ? v * lp->rs[k] : v / lp->rs[k];
}
inline double unscale_primal(const LPX *lp, int k, double v) {
    return k <= lp->m ? v / lp->rs[k] : v * lp->rs[k];
}
inline double scale_dual(const LPX *lp, int k, double v) {
    return k <= lp->m ? v / lp->rs[k] : v * lp->rs[k];
}
inline double unscale_dual(const LPX *lp, int k, double v) {
    return k <= lp->m ? v * lp->rs[k] : v / lp->rs[k];
}

// The non-basic status that bound type typx allows; for a double bound the
// one of smaller magnitude (the lower one on a tie).
inline int nonbasic_status(int typx, double lb, double ub) {
    switch (typx) {
    case LPX_FR:
        return LPX_NF;
    case LPX_LO:
        return LPX_NL;
    case LPX_UP:
        return LPX_NU;
    case LPX_DB:
        return fabs(ub) >= fabs(lb) ? LPX_NL : LPX_NU;
    default:
        return LPX_NS;
    }
}

} // namespace lpx

#endif
