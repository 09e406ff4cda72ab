// ovxlpx3 -- the problem object's results: statuses, basic, interior-point
// and MIP solution values, setting a variable's basis status; control
// parameters.

#include "ovxlpxi.h"

#include <float.h>
#include <limits.h>
#include <math.h>

using lpx::col_k;
using lpx::row_k;

// ---- statuses ----

int lpx_get_status(LPX *lp) {
    // The primal status decides first; the dual status matters only when the primal solution is
    // feasible.
    int p_stat = lp->p_stat, d_stat = lp->d_stat;
    switch (p_stat) {
    case LPX_P_UNDEF:
        return LPX_UNDEF;
    case LPX_P_INFEAS:
        return LPX_INFEAS;
    case LPX_P_NOFEAS:
        return LPX_NOFEAS;
    case LPX_P_FEAS:
        switch (d_stat) {
        // Feasible on both sides means optimal.
        case LPX_D_FEAS:
            return LPX_OPT;
        case LPX_D_UNDEF:
        case LPX_D_INFEAS:
            return LPX_FEAS;
        // A feasible primal with no dual feasible solution means the objective is unbounded.
        case LPX_D_NOFEAS:
            return LPX_UNBND;
        }
        // Reached only if d_stat holds none of the four known values.
        lib_insist("d_stat != d_stat", OVX_FILE, __LINE__);
    }
    lib_insist("p_stat != p_stat", OVX_FILE, __LINE__);
}

int lpx_get_prim_stat(LPX *lp) {
    return lp->p_stat;
}

int lpx_get_dual_stat(LPX *lp) {
    return lp->d_stat;
}

int lpx_get_ray_info(LPX *lp) {
    // The value in some is given out only for an unbounded problem; in every other state the
    // answer is 0.
    return lpx_get_status(lp) == LPX_UNBND ? lp->some : 0;
}

int lpx_get_ips_stat(LPX *lp) {
    return lp->t_stat;
}

int lpx_get_mip_stat(LPX *lp) {
    lpx::need_mip(lp, "lpx_get_mip_stat");
    return lp->i_stat;
}

// ---- basic solution ----

namespace {

// Value and reduced cost of variable k in the basic solution, unscaled;
// `bad_tag` is the check text for a status out of range.
void basic_info(LPX *lp, int k, int *tagx, double *vx, double *dx, const char *bad_tag) {
    int m = lp->m, n = lp->n, tag = lp->tagx[k];
    if (tagx != nullptr) *tagx = tag;
    if (vx != nullptr) {
        // With an undefined primal status the value reported is 0, and neither posx nor bbar is
        // read.
        double v = 0.0;
        if (lp->p_stat != LPX_P_UNDEF) {
            switch (tag) {
            case LPX_BS: {
                // For a basic variable posx is its place 1..m in the basis, which is also its
                // index in bbar.
                int t = lp->posx[k];
                xassert(1 <= t && t <= m);
                v = lp->bbar[t];
                // Rounding is applied at the stored scale, where tol_bnd is meant to be compared,
                // and before unscaling.
                if (lp->round && fabs(v) <= lp->tol_bnd) v = 0.0;
                break;
            }
            case LPX_NL:
            case LPX_NS:
                // A fixed variable has equal bounds, so the lower one serves for LPX_NS as well.
                v = lp->lb[k];
                break;
            case LPX_NU:
                v = lp->ub[k];
                break;
            case LPX_NF:
                v = 0.0;
                break;
            default:
                lib_insist(bad_tag, OVX_FILE, __LINE__);
            }
        }
        *vx = lpx::unscale_primal(lp, k, v);
    }
    if (dx != nullptr) {
        double d = 0.0;
        // A basic variable has reduced cost zero, so only nonbasic ones are looked up.
        if (lp->d_stat != LPX_D_UNDEF && tag != LPX_BS) {
            // Nonbasic variables take positions m + 1..m + n, while cbar starts at 1: with m = 3,
            // position 5 reads cbar[2].
            int t = lp->posx[k] - m;
            xassert(1 <= t && t <= n);
            d = lp->cbar[t];
            if (lp->round && fabs(d) <= lp->tol_dj) d = 0.0;
        }
        *dx = lpx::unscale_dual(lp, k, d);
    }
}

// c_0 plus the objective terms of the values that value(lp, k) gives.
template <typename Value>
double objective(LPX *lp, Value value) {
    double z = lp->coef[0];
    // Items with a zero coefficient are skipped without asking for their value. Coefficients are
    // unscaled here because value(k) delivers unscaled values, and mixing the two scales would
    // give a wrong sum.
    for (int k = 1; k <= lp->m + lp->n; k++)
        if (lp->coef[k] != 0.0) z += lpx::unscale_dual(lp, k, lp->coef[k]) * value(k);
    return z;
}

} // namespace

void lpx_get_row_info(LPX *lp, int i, int *tagx, double *vx, double *dx) {
    basic_info(lp, row_k(lp, i, "lpx_get_row_info"), tagx, vx, dx, "tagx_i != tagx_i");
}

void lpx_get_col_info(LPX *lp, int j, int *tagx, double *vx, double *dx) {
    basic_info(lp, col_k(lp, j, "lpx_get_col_info"), tagx, vx, dx, "tagx_j != tagx_j");
}

double lpx_get_obj_val(LPX *lp) {
    // Before any primal solution exists each value is 0, so the result is just the constant term.
    return objective(lp, [lp](int k) {
        double v;
        basic_info(lp, k, nullptr, &v, nullptr,
                   k <= lp->m ? "tagx_i != tagx_i" : "tagx_j != tagx_j");
        return v;
    });
}

// ---- interior-point solution ----

namespace {

void ips_info(LPX *lp, int k, double *vx, double *dx) {
    double v = 0.0, d = 0.0;
    // pv and dv may be unallocated, so they are read only when the status says a solution is
    // there; with an undefined status both results are 0.
    if (lp->t_stat == LPX_T_OPT) {
        v = lp->pv[k];
        d = lp->dv[k];
        if (lp->round) {
            // The limit is fixed and applies to the stored, still scaled value, independent of
            // tol_bnd and tol_dj.
            if (fabs(v) <= 1e-8) v = 0.0;
            if (fabs(d) <= 1e-8) d = 0.0;
        }
    } else if (lp->t_stat != LPX_T_UNDEF) {
        lib_insist("lp->t_stat != lp->t_stat", OVX_FILE, __LINE__);
    }
    if (vx != nullptr) *vx = lpx::unscale_primal(lp, k, v);
    if (dx != nullptr) *dx = lpx::unscale_dual(lp, k, d);
}

} // namespace

void lpx_get_ips_row(LPX *lp, int i, double *vx, double *dx) {
    ips_info(lp, row_k(lp, i, "lpx_get_ips_row"), vx, dx);
}

void lpx_get_ips_col(LPX *lp, int j, double *vx, double *dx) {
    ips_info(lp, col_k(lp, j, "lpx_get_ips_col"), vx, dx);
}

double lpx_get_ips_obj(LPX *lp) {
    return objective(lp, [lp](int k) {
        double v;
        ips_info(lp, k, &v, nullptr);
        return v;
    });
}

// ---- MIP solution ----

namespace {

// A feasible solution not proven optimal counts too.
bool has_mip_solution(const LPX *lp) {
    return lp->i_stat == LPX_I_OPT || lp->i_stat == LPX_I_FEAS;
}

// MIP value of variable k (unscaled as stored), rounded to 0 with `round` on
// when it lies within the primal tolerance of zero at the stored scale.
double mip_value(LPX *lp, int k) {
    // Without a solution the value is 0, so lpx_get_mip_obj then returns the constant term alone.
    if (!has_mip_solution(lp)) return 0.0;
    double vx = lp->mipx[k];
    if (k > lp->m && lp->kind[k - lp->m] == LPX_IV) {
        // An integer column must hold an exact integer; it is checked, never rounded here.
        xassert(vx == floor(vx));
    } else if (lp->round && fabs(vx) <= lpx::unscale_primal(lp, k, lp->tol_bnd)) {
        vx = 0.0;
    }
    return vx;
}

} // namespace

double lpx_get_mip_row(LPX *lp, int i) {
    lpx::need_mip(lp, "lpx_get_mip_row");
    return mip_value(lp, row_k(lp, i, "lpx_get_mip_row"));
}

double lpx_get_mip_col(LPX *lp, int j) {
    lpx::need_mip(lp, "lpx_get_mip_col");
    return mip_value(lp, col_k(lp, j, "lpx_get_mip_col"));
}

double lpx_get_mip_obj(LPX *lp) {
    lpx::need_mip(lp, "lpx_get_mip_obj");
    return objective(lp, [lp](int k) { return mip_value(lp, k); });
}

// ---- setting a basis status ----

namespace {

void set_stat(LPX *lp, int k, int stat, const char *bad_stat) {
    // bad_stat is the whole fault text, which lets rows and columns share this code. The test
    // depends on the status codes being consecutive from LPX_BS to LPX_NS.
    if (!(LPX_BS <= stat && stat <= LPX_NS)) lib_fault(bad_stat, stat);
    if (stat != LPX_BS) {
        // A nonbasic status has to agree with the type, so the request is corrected: LPX_NU for a
        // variable of type LPX_LO becomes LPX_NL.
        switch (lp->typx[k]) {
        case LPX_FR:
            stat = LPX_NF;
            break;
        case LPX_LO:
            stat = LPX_NL;
            break;
        case LPX_UP:
            stat = LPX_NU;
            break;
        case LPX_FX:
            stat = LPX_NS;
            break;
        case LPX_DB:
            // Only a double-bounded variable leaves a choice of bound; anything other than LPX_NL
            // puts it at the upper one.
            stat = stat == LPX_NL ? LPX_NL : LPX_NU;
            break;
        }
    }
    int old = lp->tagx[k];
    // If nothing changes after the correction, the basis and solution statuses stay valid.
    if (stat == old) return;
    // The basis is undefined only when the variable enters or leaves the set of basic ones. A move
    // from one bound to the other keeps the basis matrix but still changes the solution.
    if ((old == LPX_BS) != (stat == LPX_BS)) lp->b_stat = LPX_B_UNDEF;
    lp->p_stat = LPX_P_UNDEF;
    lp->d_stat = LPX_D_UNDEF;
    lp->tagx[k] = stat;
}

} // namespace

void lpx_set_row_stat(LPX *lp, int i, int stat) {
    set_stat(lp, row_k(lp, i, "lpx_set_row_stat"), stat,
             "lpx_set_row_stat: stat = %d; invalid parameter");
}

void lpx_set_col_stat(LPX *lp, int j, int stat) {
    set_stat(lp, col_k(lp, j, "lpx_set_col_stat"), stat,
             "lpx_set_col_stat: stat = %d; invalid parameter");
}

// ---- control parameters ----

namespace {

// Smallest tolerance accepted, so that none can be set to zero.
constexpr double EPS = DBL_EPSILON;

// One row of the integer parameter table. The member pointer lets resetting, setting and reading
// share the same code for all fields.
struct IntParm {
    int code;
    int LPX::*field;
    const char *name; // as in the fault text
    int def;          // default
    int lo, hi;       // allowed values
};

struct RealParm {
    int code;
    double LPX::*field;
    const char *name;
    double def;
    // When false, lo and hi are ignored.
    bool ranged; // false: any value is accepted
    double lo, hi;
};

// Defaults, limits and lookup all come from this table, so a new integer parameter with a code
// needs a row here. INT_MIN to INT_MAX means every value is accepted, as for ITLIM.
constexpr IntParm INT_PARMS[] = {
    {LPX_K_MSGLEV, &LPX::msg_lev, "MSGLEV", 3, 0, 3},
    {LPX_K_SCALE, &LPX::scale, "SCALE", 1, 0, 3},
    {LPX_K_DUAL, &LPX::dual, "DUAL", 0, 0, 1},
    {LPX_K_PRICE, &LPX::price, "PRICE", 1, 0, 1},
    {LPX_K_ROUND, &LPX::round, "ROUND", 0, 0, 1},
    {LPX_K_ITLIM, &LPX::it_lim, "ITLIM", -1, INT_MIN, INT_MAX},
    {LPX_K_ITCNT, &LPX::it_cnt, "ITCNT", 0, INT_MIN, INT_MAX},
    {LPX_K_OUTFRQ, &LPX::out_frq, "OUTFRQ", 200, 1, INT_MAX},
    {LPX_K_BRANCH, &LPX::branch, "BRANCH", 2, 0, 2},
    {LPX_K_BTRACK, &LPX::btrack, "BTRACK", 2, 0, 2},
    {LPX_K_MPSINFO, &LPX::mps_info, "MPSINFO", 1, 0, 1},
    {LPX_K_MPSOBJ, &LPX::mps_obj, "MPSOBJ", 2, 0, 2},
    {LPX_K_MPSORIG, &LPX::mps_orig, "MPSORIG", 0, 0, 1},
    {LPX_K_MPSWIDE, &LPX::mps_wide, "MPSWIDE", 1, 0, 1},
    {LPX_K_MPSFREE, &LPX::mps_free, "MPSFREE", 0, 0, 1},
    {LPX_K_MPSSKIP, &LPX::mps_skip, "MPSSKIP", 0, 0, 1},
    {LPX_K_LPTORIG, &LPX::lpt_orig, "LPTORIG", 0, 0, 1},
    {LPX_K_PRESOL, &LPX::presol, "PRESOL", 0, 0, 1},
    {LPX_K_DPHASE1, &LPX::dual_ph1, "DPHASE1", 0, 0, 2},
};

// Limits are inclusive, and each default of a ranged row lies inside its own limits.
constexpr RealParm REAL_PARMS[] = {
    {LPX_K_RELAX, &LPX::relax, "RELAX", 0.07, true, 0.0, 1.0},
    {LPX_K_TOLBND, &LPX::tol_bnd, "TOLBND", 1e-7, true, EPS, 0.001},
    {LPX_K_TOLDJ, &LPX::tol_dj, "TOLDJ", 1e-7, true, EPS, 0.001},
    {LPX_K_TOLPIV, &LPX::tol_piv, "TOLPIV", 1e-9, true, EPS, 0.001},
    {LPX_K_OBJLL, &LPX::obj_ll, "OBJLL", -DBL_MAX, false, 0.0, 0.0},
    {LPX_K_OBJUL, &LPX::obj_ul, "OBJUL", +DBL_MAX, false, 0.0, 0.0},
    {LPX_K_TMLIM, &LPX::tm_lim, "TMLIM", -1.0, false, 0.0, 0.0},
    {LPX_K_OUTDLY, &LPX::out_dly, "OUTDLY", 0.0, false, 0.0, 0.0},
    {LPX_K_TOLINT, &LPX::tol_int, "TOLINT", 1e-5, true, EPS, 0.001},
    {LPX_K_TOLOBJ, &LPX::tol_obj, "TOLOBJ", 1e-7, true, EPS, 0.001},
};

// The array size is deduced, so both tables use one search. An unknown code gives null, which
// every caller must test before using the row.
template <typename Parm, size_t N>
const Parm *find_parm(const Parm (&table)[N], int code) {
    for (const Parm &p : table)
        if (p.code == code) return &p;
    return nullptr;
}

} // namespace

// Also called by lpx_create_prob, where it gives the parameter fields their first values.
void lpx_reset_parms(LPX *lp) {
    for (const IntParm &p : INT_PARMS) lp->*(p.field) = p.def;
    for (const RealParm &p : REAL_PARMS) lp->*(p.field) = p.def;
    // scaling parameters without a code
    lp->sc_ord = 0;
    lp->sc_max = 20;
    lp->sc_eps = 0.01;
}

void lpx_set_int_parm(LPX *lp, int parm, int val) {
    const IntParm *p = find_parm(INT_PARMS, parm);
    if (p == nullptr) lib_fault("lpx_set_int_parm: parm = %d; invalid parameter", parm);
    if (!(p->lo <= val && val <= p->hi))
        lib_fault("lpx_set_int_parm: %s = %d; invalid value", p->name, val);
    // Written only after the code and the value have been checked; the solution statuses are not
    // touched.
    lp->*(p->field) = val;
}

int lpx_get_int_parm(LPX *lp, int parm) {
    const IntParm *p = find_parm(INT_PARMS, parm);
    if (p == nullptr) lib_fault("lpx_get_int_parm: parm = %d; invalid parameter", parm);
    return lp->*(p->field);
}

void lpx_set_real_parm(LPX *lp, int parm, double val) {
    const RealParm *p = find_parm(REAL_PARMS, parm);
    if (p == nullptr) lib_fault("lpx_set_real_parm: parm = %d; invalid parameter", parm);
    // For unranged parameters such as OBJLL the limits in the table are both 0, so testing them
    // would reject nearly everything.
    if (p->ranged && !(p->lo <= val && val <= p->hi))
        lib_fault("lpx_set_real_parm: %s = %g; invalid value", p->name, val);
    // a tighter feasibility tolerance may turn a feasible solution infeasible
    if ((parm == LPX_K_TOLBND || parm == LPX_K_TOLDJ) && val < lp->*(p->field)) {
        // Going from 1e-7 to 1e-9 drops the statuses, while going to 1e-6 keeps them. The
        // comparison needs the old value, so it comes before the assignment below.
        lp->p_stat = LPX_P_UNDEF;
        lp->d_stat = LPX_D_UNDEF;
    }
    lp->*(p->field) = val;
}

double lpx_get_real_parm(LPX *lp, int parm) {
    const RealParm *p = find_parm(REAL_PARMS, parm);
    // Only the table of real parameters is searched, so the caller has to pick the getter that
    // matches the parameter's type.
    if (p == nullptr) lib_fault("lpx_get_real_parm: parm = %d; invalid parameter", parm);
    return lp->*(p->field);
}
