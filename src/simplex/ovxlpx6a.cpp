// The simplex drivers: warm-up of a stored basis, the primal simplex method
// (phase II, and phase I by temporary bounds or by one artificial variable),
// the dual simplex method, and the user-level routine lpx_simplex.

#include "ovxcore.h"
#include "ovxspx.h"
#include "ovxspxi.h"
#include "presolve/ovxlppi.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Clock, limits and progress output shared by the method drivers.  The time
// spent in the call is charged to tm_lim on every exit, so successive calls
// share one budget.
class Clock {
  public:
    explicit Clock(LPX *lp) : lp_(lp), t0_(lib_get_time()) {}
    ~Clock() {
        if (lp_->tm_lim >= 0.0) {
            lp_->tm_lim -= lib_get_time() - t0_;
            if (lp_->tm_lim < 0.0) lp_->tm_lim = 0.0;
        }
    }
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // refreshes the time spent (at the top of every iteration)
    void tick() { spent_ = lib_get_time() - t0_; }
    bool time_out() const { return lp_->tm_lim >= 0.0 && spent_ >= lp_->tm_lim; }
    // a progress line is due at the top of an iteration ...
    bool due_top() const { return shows() && lp_->it_cnt % lp_->out_frq == 0; }
    // ... or, for states not shown there, at the start and end of a pass
    bool due_pass() const { return shows() && lp_->it_cnt % lp_->out_frq != 0; }

  private:
    bool shows() const { return lp_->msg_lev >= 2 && spent_ >= lp_->out_dly; }
    LPX *lp_;
    double t0_;
    double spent_ = 0.0;
};

template <typename T>
T *take(int n) {
    return ovx::alloc_array<T>(n);
}

template <typename T>
void release(T *&p) {
    if (p != nullptr) lib_ufree(p);
    p = nullptr;
}

// The working record of one driver run with its arrays; extra is 1 when the
// problem gains an artificial column during the run.
class Run {
  public:
    Run(LPX *lp, int meth, int extra) {
        int m = lp->m, n = lp->n + extra;
        memset(&spx, 0, sizeof spx);
        spx.lp = lp;
        spx.meth = meth;
        spx.rho = take<double>(1 + m);
        spx.ap = take<double>(1 + n);
        spx.aq = take<double>(1 + m);
        if (meth == 'P') {
            spx.gvec = take<double>(1 + n);
            spx.gvec_rind = take<int>(1 + n);
            spx.gvec_rtmp = take<int>(1 + n);
        }
        if (meth == 'D') spx.dvec = take<double>(1 + m);
        if (lp->price) spx.refsp = take<int>(1 + m + n);
        spx.work = take<double>(1 + m + n);
        spx.aq_ind = take<int>(1 + m);
        spx.rho_ind = take<int>(1 + m);
        spx.ap_ind = take<int>(1 + n);
        spx.ap_mark = take<int>(1 + n);
        memset(spx.ap_mark, 0, (1 + n) * sizeof(int));
        spx.aq_nnz = spx.rho_nnz = spx.ap_nnz = -1;
        // OVIX_PRICE_CHECK=1 compares every choice of the primal pricing
        // with a scan of all non-basic positions (a debugging aid)
        const char *check = getenv("OVIX_PRICE_CHECK");
        if (meth == 'P')
            spx.prc = ovx::spx_prc_create(n, check != nullptr && strcmp(check, "1") == 0);
        if (meth == 'D') ovx::spx_dual_create(&spx, check != nullptr && strcmp(check, "1") == 0);
    }
    ~Run() {
        release(spx.rho);
        release(spx.ap);
        release(spx.aq);
        release(spx.gvec);
        release(spx.dvec);
        release(spx.refsp);
        release(spx.work);
        release(spx.orig_typx);
        release(spx.orig_lb);
        release(spx.orig_ub);
        release(spx.orig_coef);
        release(spx.aq_ind);
        release(spx.rho_ind);
        release(spx.ap_ind);
        release(spx.ap_mark);
        release(spx.gvec_rind);
        release(spx.gvec_rtmp);
        if (spx.prc != nullptr) ovx::spx_prc_delete(spx.prc);
        ovx::spx_dual_delete(&spx);
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    SPX spx;
};

// Number of basic variables whose current type is fixed.
int count_fixed_basic(const LPX *lp) {
    int cnt = 0;
    for (int i = 1; i <= lp->m; i++)
        if (lp->typx[lp->indx[i]] == LPX_FX) cnt++;
    return cnt;
}

void show_line(const LPX *lp, char mark, double objval, double infeas) {
    lib_print("%c%6d:   objval = %17.9e   infeas = %17.9e (%d)", mark, lp->it_cnt, objval, infeas,
              count_fixed_basic(lp));
}

// Start of a pass: fresh reference space, or unit weights for textbook pricing.
void start_pass(SPX *spx) {
    LPX *lp = spx->lp;
    if (lp->price) {
        spx_reset_refsp(spx);
    } else if (spx->meth == 'P') {
        for (int j = 1; j <= lp->n; j++) spx->gvec[j] = 1.0;
        ovx::spx_prc_invalidate(spx);
    } else {
        for (int i = 1; i <= lp->m; i++) spx->dvec[i] = 1.0;
        ovx::spx_prc_invalidate(spx);
    }
}

using ovx::eval_solution;
using ovx::set_statuses;
using ovx::warm;

// Numbers the basic variables 1..m and the non-basic ones m+1..m+n in the
// order of k; false when there are too many of either kind.
bool number_basis(LPX *lp) {
    int m = lp->m, n = lp->n, i = 0, j = 0;
    for (int k = 1; k <= m + n; k++) {
        if (lp->tagx[k] == LPX_BS) {
            if (++i > m) return false;
            lp->posx[k] = i;
            lp->indx[i] = k;
        } else {
            if (++j > n) return false;
            lp->posx[k] = m + j;
            lp->indx[m + j] = k;
        }
    }
    xassert(i == m && j == n);
    return true;
}

void not_implemented() {
    lib_insist("\"not implemented yet\" == NULL", OVX_FILE, __LINE__);
}

// The iterations of one pass of the primal simplex method, shared by phase II
// and both phase-I methods.  show prints the progress line; reached() tells
// a phase I that it is done; leaving() lets it adjust the leaving variable
// before the basis changes.  Returns the code the pass ended with.
template <typename Show, typename Reached, typename Leaving>
int primal_pass(SPX *spx, Clock &clock, bool phase2, Show show, Reached reached, Leaving leaving) {
    LPX *lp = spx->lp;
    // the reduced costs, the weights or the statuses may have changed anywhere
    ovx::spx_prc_invalidate(spx);
    for (;;) {
        clock.tick();
        if (clock.due_top()) show();
        if (reached()) return LPX_E_OK;
        if (lp->it_lim == 0) return LPX_E_ITERLIM;
        if (clock.time_out()) return LPX_E_TIMELIM;
        if (spx_prim_chuzc(spx, lp->tol_dj) && spx_check_bbar(lp, lp->tol_bnd) != 0.0)
            return LPX_E_UNSTABLE;
        if (spx->q == 0) return phase2 ? LPX_E_OK : LPX_E_NOSOLN;
        ovx::spx_eval_aq(spx, spx->q);
        if (spx_prim_chuzr(spx, lp->relax * lp->tol_bnd) != 0) not_implemented();
        if (spx->p == 0) {
            if (!phase2) xassert(spx->p != 0);
            lp->some = lp->indx[lp->m + spx->q];
            return LPX_E_NOSOLN;
        }
        spx_update_bbar(spx, nullptr);
        if (spx->p > 0) {
            ovx::spx_eval_rho_nz(spx, spx->p);
            ovx::spx_eval_ap(spx);
            spx_update_pi(spx);
            spx_update_cbar(spx, 0);
            if (lp->price) spx_update_gvec(spx);
        }
        leaving();
        if (spx_change_basis(spx) == 0) continue;
        if (spx_invert(lp) != 0) return LPX_E_SINGULAR;
        eval_solution(lp);
        ovx::spx_prc_invalidate(spx);
        if (spx_check_bbar(lp, lp->tol_bnd) != 0.0) return LPX_E_UNSTABLE;
    }
}

constexpr int NEW_PASS = 0;

// What phase II (primal or dual) makes of the code its pass ended with, once
// the solution is recomputed: lost means that the feasibility the method
// keeps is gone, done that the other one holds too.  An exhausted direction
// (209) proves the other problem infeasible: *status := nofeas.  Returns the
// driver's result or NEW_PASS.
int end_of_phase2(int ret, bool lost, bool done, int *status, int nofeas, bool limit_holds) {
    if (lost) return LPX_E_UNSTABLE;
    if (done) return LPX_E_OK;
    switch (ret) {
    case LPX_E_OK:
    case LPX_E_UNSTABLE:
        return NEW_PASS;
    case LPX_E_OBJLOW:
    case LPX_E_OBJUPP:
        return limit_holds ? ret : NEW_PASS;
    case LPX_E_ITERLIM:
    case LPX_E_TIMELIM:
        return ret;
    case LPX_E_NOSOLN:
        *status = nofeas;
        return ret;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
}

// What phase I makes of the code its run ended with, once the problem is
// restored and the solution recomputed; 209 is left to the caller.
int end_of_phase1(const LPX *lp, int ret) {
    bool feas = lp->p_stat == LPX_P_FEAS;
    switch (ret) {
    case LPX_E_OK:
        return feas ? LPX_E_OK : LPX_E_UNSTABLE;
    case LPX_E_ITERLIM:
    case LPX_E_TIMELIM:
    case LPX_E_UNSTABLE:
    case LPX_E_NOSOLN:
        return feas ? LPX_E_OK : ret;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
}

bool never() {
    return false;
}
void nothing() {}

} // namespace

int lpx_warm_up(LPX *lp) {
    if (lp->m < 1 || lp->n < 1) return LPX_E_NOROWCOL;
    if (lp->b_stat != LPX_B_VALID) {
        lp->p_stat = LPX_P_UNDEF;
        lp->d_stat = LPX_D_UNDEF;
        if (!number_basis(lp)) return LPX_E_BASINV;
        if (spx_invert(lp) != 0) return LPX_E_SINGULAR;
    }
    if (lp->p_stat == LPX_P_UNDEF) {
        spx_eval_bbar(lp);
        lp->p_stat = spx_check_bbar(lp, lp->tol_bnd) == 0.0 ? LPX_P_FEAS : LPX_P_INFEAS;
    }
    if (lp->d_stat == LPX_D_UNDEF) {
        spx_eval_pi(lp);
        spx_eval_cbar(lp);
        lp->d_stat = spx_check_cbar(lp, lp->tol_dj) == 0.0 ? LPX_D_FEAS : LPX_D_INFEAS;
    }
    return LPX_E_OK;
}

int lpx_prim_opt(LPX *lp) {
    Clock clock(lp);
    if (!warm(lp)) return LPX_E_BASINV;
    if (lp->p_stat != LPX_P_FEAS) return LPX_E_BADSTART;
    if (lp->d_stat == LPX_D_FEAS) return LPX_E_OK;
    Run run(lp, 'P', 0);
    SPX *spx = &run.spx;
    auto show = [lp] { show_line(lp, '*', spx_eval_obj(lp), spx_check_bbar(lp, 0.0)); };
    for (;;) {
        start_pass(spx);
        if (clock.due_pass()) show();
        int ret = primal_pass(spx, clock, true, show, never, nothing);
        if (ret == LPX_E_SINGULAR) {
            lp->p_stat = LPX_P_UNDEF;
            lp->d_stat = LPX_D_UNDEF;
            return ret;
        }
        eval_solution(lp);
        set_statuses(lp);
        if (clock.due_pass()) show();
        ret = end_of_phase2(ret, lp->p_stat != LPX_P_FEAS, lp->d_stat == LPX_D_FEAS, &lp->d_stat,
                            LPX_D_NOFEAS, false);
        if (ret != NEW_PASS) return ret;
    }
}

namespace {

// Saves the bound types, bounds, direction and objective of the problem in
// the run record (one more zero entry of each when n_extra is 1).
void save_problem(SPX *spx, int extra) {
    LPX *lp = spx->lp;
    int len = 1 + lp->m + lp->n;
    spx->orig_typx = take<int>(len + extra);
    spx->orig_lb = take<double>(len + extra);
    spx->orig_ub = take<double>(len + extra);
    spx->orig_coef = take<double>(len + extra);
    memcpy(spx->orig_typx, lp->typx, len * sizeof(int));
    memcpy(spx->orig_lb, lp->lb, len * sizeof(double));
    memcpy(spx->orig_ub, lp->ub, len * sizeof(double));
    memcpy(spx->orig_coef, lp->coef, len * sizeof(double));
    if (extra) {
        spx->orig_typx[len] = LPX_FX;
        spx->orig_lb[len] = spx->orig_ub[len] = spx->orig_coef[len] = 0.0;
    }
    spx->orig_dir = lp->dir;
}

void restore_bounds(SPX *spx) {
    LPX *lp = spx->lp;
    int len = 1 + lp->m + lp->n;
    memcpy(lp->typx, spx->orig_typx, len * sizeof(int));
    memcpy(lp->lb, spx->orig_lb, len * sizeof(double));
    memcpy(lp->ub, spx->orig_ub, len * sizeof(double));
}

// Puts back the direction and the objective coefficients 0..m+n.
void restore_objective(SPX *spx) {
    LPX *lp = spx->lp;
    lp->dir = spx->orig_dir;
    memcpy(lp->coef, spx->orig_coef, (1 + lp->m + lp->n) * sizeof(double));
}

double orig_infeas(const SPX *spx, double tol, bool first = false) {
    return ovx::spx_sum_infeas(spx->lp, spx->orig_typx, spx->orig_lb, spx->orig_ub, tol, first);
}

} // namespace

int lpx_prim_feas(LPX *lp) {
    Clock clock(lp);
    if (!warm(lp)) return LPX_E_BASINV;
    if (lp->p_stat == LPX_P_FEAS) return LPX_E_OK;
    int m = lp->m, n = lp->n;
    Run run(lp, 'P', 0);
    SPX *spx = &run.spx;
    save_problem(spx, 0);
    lp->dir = LPX_MIN;
    for (int k = 0; k <= m + n; k++) lp->coef[k] = 0.0;
    // each infeasible basic variable gets the violated bound as its opposite
    // bound and a cost that drives it there
    double tol = 0.1 * lp->tol_bnd;
    for (int i = 1; i <= m; i++) {
        int k = lp->indx[i], type = spx->orig_typx[k];
        double b = lp->bbar[i], lb = spx->orig_lb[k], ub = spx->orig_ub[k];
        if ((type == LPX_LO || type == LPX_DB || type == LPX_FX) && b < lb - tol) {
            lp->typx[k] = LPX_UP;
            lp->lb[k] = 0.0;
            lp->ub[k] = lb;
            lp->coef[k] = -1.0;
        }
        if ((type == LPX_UP || type == LPX_DB || type == LPX_FX) && b > ub + tol) {
            lp->typx[k] = LPX_LO;
            lp->lb[k] = ub;
            lp->ub[k] = 0.0;
            lp->coef[k] = +1.0;
        }
    }
    xassert(spx_check_bbar(lp, lp->tol_bnd) == 0.0);
    double sum_0 = orig_infeas(spx, 0.0);
    xassert(sum_0 != 0.0);
    spx_eval_pi(lp);
    spx_eval_cbar(lp);
    auto show = [&] {
        show_line(lp, ' ', ovx::spx_obj_with(lp, spx->orig_coef), orig_infeas(spx, 0.0) / sum_0);
    };
    auto reached = [&] { return orig_infeas(spx, lp->tol_bnd, true) == 0.0; };
    // a variable with a temporary type leaves at the bound it violated: it
    // gets its own type back and sits at that bound
    auto leaving = [&] {
        int p = spx->p;
        if (p <= 0) return;
        int k = lp->indx[p];
        if (lp->typx[k] == spx->orig_typx[k]) return;
        lp->typx[k] = spx->orig_typx[k];
        lp->lb[k] = spx->orig_lb[k];
        lp->ub[k] = spx->orig_ub[k];
        xassert(spx->p_tag == LPX_NL || spx->p_tag == LPX_NU);
        if (lp->typx[k] == LPX_FX)
            spx->p_tag = LPX_NS;
        else
            spx->p_tag = spx->p_tag == LPX_NL ? LPX_NU : LPX_NL;
        lp->coef[k] = 0.0;
        lp->cbar[spx->q] = ovx::spx_reduced_cost(lp, k, 0.0);
    };
    start_pass(spx);
    if (clock.due_pass()) show();
    int ret = primal_pass(spx, clock, false, show, reached, leaving);
    restore_bounds(spx);
    restore_objective(spx);
    if (ret == LPX_E_SINGULAR) {
        lp->p_stat = LPX_P_UNDEF;
        lp->d_stat = LPX_D_UNDEF;
        return ret;
    }
    eval_solution(lp);
    set_statuses(lp);
    if (clock.due_pass()) show();
    ret = end_of_phase1(lp, ret);
    if (ret == LPX_E_NOSOLN) lp->p_stat = LPX_P_NOFEAS;
    return ret;
}

namespace {

// The artificial column of the artificial-variable phase I: added after the
// problem's columns and deleted again before the driver returns.  The
// caller's marks survive the deletion.
class Artificial {
  public:
    explicit Artificial(LPX *lp) : lp_(lp), marks_(1 + lp->m + lp->n) {
        memcpy(marks_.get(), lp->mark, (1 + lp->m + lp->n) * sizeof(int));
    }
    Artificial(const Artificial &) = delete;
    Artificial &operator=(const Artificial &) = delete;

    // Appends the column, which shifts every infeasible basic variable
    // inside its violated bound, and makes it the only cost.
    void add(SPX *spx);
    // Value of the artificial variable in the current basic solution.
    double value() const {
        int k = lp_->m + lp_->n;
        if (lp_->tagx[k] == LPX_BS) return lp_->bbar[lp_->posx[k]];
        return lp_->tagx[k] == LPX_NU ? 1.0 : 0.0;
    }
    // Deletes the column and puts back the direction, the objective and the marks.
    void remove(SPX *spx) {
        lpx_unmark_all(lp_);
        lpx_mark_col(lp_, lp_->n, 1);
        lpx_del_items(lp_);
        memcpy(lp_->mark, marks_.get(), (1 + lp_->m + lp_->n) * sizeof(int));
        restore_objective(spx);
    }

  private:
    LPX *lp_;
    ovx::TempArray<int> marks_;
};

void Artificial::add(SPX *spx) {
    LPX *lp = lp_;
    int m = lp->m, n = lp->n;
    // shift of each basic variable: 100 units inside its violated bound, or
    // half its range if that is less
    double *shift = spx->aq, *v = spx->rho;
    // both are scratch here: their lists of non-zeros no longer hold
    spx->aq_nnz = spx->rho_nnz = -1;
    double tol = 0.1 * lp->tol_bnd;
    for (int i = 1; i <= m; i++) {
        int k = lp->indx[i];
        double b = lp->bbar[i], lb = lp->lb[k], ub = lp->ub[k], h;
        shift[i] = 0.0;
        switch (lp->typx[k]) {
        case LPX_FR:
            break;
        case LPX_LO:
            if (b < lb - tol) shift[i] = (lb - b) + 100.0;
            break;
        case LPX_UP:
            if (b > ub + tol) shift[i] = (ub - b) - 100.0;
            break;
        case LPX_DB:
        case LPX_FX:
            h = fmin(0.5 * fabs(lb - ub), 100.0);
            if (b < lb - tol)
                shift[i] = (lb - b) + h;
            else if (b > ub + tol)
                shift[i] = (ub - b) - h;
            break;
        default:
            lib_insist("lp->typx != lp->typx", OVX_FILE, __LINE__);
        }
    }
    // v = B * shift
    const SPM *A = lp->A;
    for (int i = 1; i <= m; i++) v[i] = 0.0;
    for (int i = 1; i <= m; i++) {
        if (shift[i] == 0.0) continue;
        int k = lp->indx[i];
        if (k <= m) {
            v[k] += shift[i];
        } else {
            int beg = A->ptr[k], end = beg + A->len[k];
            for (int t = beg; t < end; t++) v[A->ndx[t]] -= shift[i] * A->val[t];
        }
    }
    ovx::TempArray<int> ndx(1 + m);
    ovx::TempArray<double> val(1 + m);
    int len = 0;
    for (int i = 1; i <= m; i++) {
        if (v[i] == 0.0) continue;
        len++;
        ndx[len] = i;
        val[len] = v[i] / lp->rs[i];
    }
    lpx_add_cols(lp, 1);
    n++;
    lpx_set_col_bnds(lp, n, LPX_DB, 0.0, 1.0);
    lpx_set_mat_col(lp, n, len, ndx, val);
    lp->tagx[m + n] = LPX_NU;
    lp->dir = LPX_MIN;
    for (int k = 0; k <= m + n; k++) lp->coef[k] = 0.0;
    lp->coef[m + n] = 1.0;
}

} // namespace

int lpx_prim_art(LPX *lp) {
    Clock clock(lp);
    if (!warm(lp)) return LPX_E_BASINV;
    if (lp->p_stat == LPX_P_FEAS) return LPX_E_OK;
    int m = lp->m;
    Run run(lp, 'P', 1);
    SPX *spx = &run.spx;
    save_problem(spx, 1);
    Artificial art(lp);
    for (int attempt = 1;; attempt++) {
        art.add(spx);
        int n = lp->n;
        number_basis(lp);
        if (spx_invert(lp) != 0) {
            art.remove(spx);
            lp->p_stat = LPX_P_UNDEF;
            lp->d_stat = LPX_D_UNDEF;
            return LPX_E_SINGULAR;
        }
        eval_solution(lp);
        xassert(spx_check_bbar(lp, lp->tol_bnd) == 0.0);
        auto show = [&] { show_line(lp, ' ', ovx::spx_obj_with(lp, spx->orig_coef), art.value()); };
        auto reached = [&] { return art.value() < 1e-10; };
        start_pass(spx);
        if (clock.due_pass()) show();
        int ret = primal_pass(spx, clock, false, show, reached, nothing);
        if (ret == LPX_E_SINGULAR) {
            art.remove(spx);
            lp->p_stat = LPX_P_UNDEF;
            lp->d_stat = LPX_D_UNDEF;
            return ret;
        }
        if (clock.due_pass()) show();
        if (lp->tagx[m + n] == LPX_BS) {
            // drive the artificial variable out of the basis through the
            // largest element of its row of the simplex table
            spx->p = lp->posx[m + n];
            xassert(1 <= spx->p && spx->p <= m);
            spx->p_tag = LPX_NL;
            ovx::spx_eval_rho_nz(spx, spx->p);
            ovx::spx_eval_ap(spx);
            spx->q = 0;
            double big = 0.0;
            for (int j = 1; j <= n; j++) {
                if (fabs(spx->ap[j]) > big) {
                    big = fabs(spx->ap[j]);
                    spx->q = j;
                }
            }
            xassert(spx->q != 0);
            ovx::spx_eval_aq(spx, spx->q);
            spx_change_basis(spx); // the refactorization below follows anyway
            xassert(lp->tagx[m + n] == LPX_NL);
        }
        art.remove(spx);
        n = lp->n;
        number_basis(lp);
        xassert(spx_invert(lp) == 0);
        eval_solution(lp);
        set_statuses(lp);
        ret = end_of_phase1(lp, ret);
        if (ret != LPX_E_NOSOLN) return ret;
        // infeasible: one more try from the basis reached
        if (attempt == 1) continue;
        lp->p_stat = LPX_P_NOFEAS;
        return ret;
    }
}

int lpx_dual_opt(LPX *lp) {
    Clock clock(lp);
    if (!warm(lp)) return LPX_E_BASINV;
    if (lp->d_stat != LPX_D_FEAS) return LPX_E_BADSTART;
    if (lp->p_stat == LPX_P_FEAS) return LPX_E_OK;
    Run run(lp, 'D', 0);
    SPX *spx = &run.spx;
    auto show = [lp] { show_line(lp, '|', spx_eval_obj(lp), spx_check_bbar(lp, 0.0)); };
    double objval = 0.0;
    auto limit_reached = [&] {
        if (lp->dir == LPX_MIN && objval >= lp->obj_ul) return LPX_E_OBJUPP;
        if (lp->dir == LPX_MAX && objval <= lp->obj_ll) return LPX_E_OBJLOW;
        return 0;
    };
    for (;;) {
        objval = spx_eval_obj(lp);
        start_pass(spx);
        if (clock.due_pass()) show();
        int ret;
        for (;;) {
            clock.tick();
            if (clock.due_top()) show();
            if ((ret = limit_reached()) != 0) break;
            if (lp->it_lim == 0) {
                ret = LPX_E_ITERLIM;
                break;
            }
            if (clock.time_out()) {
                ret = LPX_E_TIMELIM;
                break;
            }
            spx_dual_chuzr(spx, lp->tol_bnd);
            if (spx->p == 0) {
                ret = LPX_E_OK;
                break;
            }
            ovx::spx_eval_rho_nz(spx, spx->p);
            ovx::spx_eval_ap(spx);
            if (spx_dual_chuzc(spx, lp->relax * lp->tol_dj) != 0) not_implemented();
            if (spx->q == 0) {
                ret = LPX_E_NOSOLN;
                break;
            }
            ovx::spx_dual_flip(spx, &objval);
            ovx::spx_eval_aq(spx, spx->q);
            spx_update_bbar(spx, &objval);
            spx_update_pi(spx);
            spx_update_cbar(spx, 0);
            if (lp->price) spx_update_dvec(spx);
            if (lp->typx[lp->indx[spx->p]] == LPX_FX) spx->p_tag = LPX_NS;
            if (spx_change_basis(spx) == 0) continue;
            if (spx_invert(lp) != 0) {
                lp->p_stat = LPX_P_UNDEF;
                lp->d_stat = LPX_D_UNDEF;
                return LPX_E_SINGULAR;
            }
            spx_eval_bbar(lp);
            objval = spx_eval_obj(lp);
            spx_eval_pi(lp);
            spx_eval_cbar(lp);
            ovx::spx_prc_invalidate(spx);
            if (spx_check_cbar(lp, lp->tol_dj) != 0.0) {
                ret = LPX_E_UNSTABLE;
                break;
            }
        }
        spx_eval_bbar(lp);
        objval = spx_eval_obj(lp);
        spx_eval_pi(lp);
        spx_eval_cbar(lp);
        set_statuses(lp);
        if (clock.due_pass()) show();
        ret = end_of_phase2(ret, lp->d_stat != LPX_D_FEAS, lp->p_stat == LPX_P_FEAS, &lp->p_stat,
                            LPX_P_NOFEAS, limit_reached() == ret);
        if (ret != NEW_PASS) return ret;
    }
}

namespace {

void verdict(const LPX *lp, const char *text) {
    if (lp->msg_lev >= 3) lib_print("%s", text);
}

void basis_failure(const LPX *lp) {
    if (lp->msg_lev >= 1) {
        lib_print("lpx_simplex: numerical problems with basis matrix");
        lib_print("lpx_simplex: sorry, basis recovery procedure not implemented yet");
    }
}

constexpr int GO_ON = -1;

// Prints the verdict on a method driver's code (the texts that differ by
// driver are given) and returns the code lpx_simplex ends with, or GO_ON
// after numerical instability, when the primal method takes over.
int conclude(const LPX *lp, int ret, const char *iter_lim, const char *no_soln,
             const char *unstable) {
    switch (ret) {
    case LPX_E_OK:
        verdict(lp, "OPTIMAL SOLUTION FOUND");
        return ret;
    case LPX_E_OBJLOW:
        verdict(lp, "OBJECTIVE LOWER LIMIT REACHED; SEARCH TERMINATED");
        return ret;
    case LPX_E_OBJUPP:
        verdict(lp, "OBJECTIVE UPPER LIMIT REACHED; SEARCH TERMINATED");
        return ret;
    case LPX_E_ITERLIM:
        verdict(lp, iter_lim);
        return ret;
    case LPX_E_TIMELIM:
        verdict(lp, "TIME LIMIT EXCEEDED; SEARCH TERMINATED");
        return ret;
    case LPX_E_NOSOLN:
        verdict(lp, no_soln);
        return LPX_E_OK;
    case LPX_E_UNSTABLE:
        if (lp->msg_lev >= 2) lib_print("%s", unstable);
        return GO_ON;
    case LPX_E_SINGULAR:
        basis_failure(lp);
        return ret;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
}

// Phase I of the dual simplex method; GO_ON when the dual simplex method
// (a dual feasible basis) or the primal one (none, or instability) is next.
int dual_phase1(LPX *lp) {
    int ret = lpx_dual_feas(lp);
    switch (ret) {
    case LPX_E_OK:
    case LPX_E_NOSOLN:
        return GO_ON;
    case LPX_E_UNSTABLE:
        if (lp->msg_lev >= 2)
            lib_print("lpx_simplex: numerical instability (dual simplex, phase I)");
        return GO_ON;
    default:
        return conclude(lp, ret, "ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED", nullptr, nullptr);
    }
}

int simplex_direct(LPX *lp) {
    int m = lp->m, n = lp->n;
    for (int k = 1; k <= m + n; k++) {
        if (lp->typx[k] == LPX_DB && lp->ub[k] <= lp->lb[k]) {
            if (lp->msg_lev >= 1)
                lib_print("lpx_simplex: double-bounded variable %d has invalid bounds", k);
            return LPX_E_FAIL;
        }
    }
    const char *fail = nullptr;
    switch (lpx_warm_up(lp)) {
    case LPX_E_OK:
        break;
    case LPX_E_NOROWCOL:
        fail = "lpx_simplex: problem has no rows/columns";
        break;
    case LPX_E_BASINV:
        fail = "lpx_simplex: initial basis is invalid";
        break;
    case LPX_E_SINGULAR:
        fail = "lpx_simplex: initial basis is singular";
        break;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
    if (fail != nullptr) {
        if (lp->msg_lev >= 1) lib_print("%s", fail);
        return LPX_E_FAIL;
    }
    if (lp->p_stat == LPX_P_FEAS && lp->d_stat == LPX_D_FEAS) {
        if (lp->msg_lev >= 2 && lp->out_dly == 0.0)
            lib_print("!%6d:   objval = %17.9e   infeas = %17.9e", lp->it_cnt, lpx_get_obj_val(lp),
                      0.0);
        verdict(lp, "OPTIMAL SOLUTION FOUND");
        return LPX_E_OK;
    }
    if (lp->d_stat != LPX_D_FEAS && lp->dual &&
        (lp->dual_ph1 == 1 || (lp->dual_ph1 == 2 && ovx::spx_dual_start_pays(lp)))) {
        int ret = dual_phase1(lp);
        if (ret != GO_ON) return ret;
    }
    if (lp->d_stat == LPX_D_FEAS && lp->dual) {
        int ret = conclude(lp, lpx_dual_opt(lp), "ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED",
                           "PROBLEM HAS NO FEASIBLE SOLUTION",
                           "lpx_simplex: numerical instability (dual simplex)");
        if (ret != GO_ON) return ret;
    }
    for (;;) {
        int ret = lpx_prim_feas(lp);
        if (ret != LPX_E_OK) {
            ret = conclude(lp, ret, "ITERATION LIMIT EXCEEDED; SEARCH TERMINATED",
                           "PROBLEM HAS NO FEASIBLE SOLUTION",
                           "lpx_simplex: numerical instability (primal simplex, phase I)");
            if (ret != GO_ON) return ret;
            continue;
        }
        ret = conclude(lp, lpx_prim_opt(lp), "ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED",
                       "PROBLEM HAS UNBOUNDED SOLUTION",
                       "lpx_simplex: numerical instability (primal simplex, phase II)");
        if (ret != GO_ON) return ret;
    }
}

} // namespace

int lpx_simplex(LPX *lp) {
    lp->some = 0;
    return lp->presol ? ovx::lpx_simplex_presolved(lp) : simplex_direct(lp);
}
