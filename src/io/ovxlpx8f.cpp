// ovxlpx8f -- sensitivity analysis of an optimal basic solution: how far each
// objective coefficient and each bound may change while the basis stays
// optimal, and the text report of it.

#include "ovxcore.h"
#include "ovxrpt.h"
#include "ovxrpti.h"
#include "ovxspx.h"
#include "io/ovxioi.h"
#include "simplex/ovxtabi.h"

#include <float.h>
#include <stdio.h>

using namespace ovx::rpt;

namespace {

constexpr ReportMsgs sens_msgs = {
    "lpx_print_sens_bnds: writing LP problem solution bounds to `%s'...",
    "lpx_print_sens_bnds: can't create `%s' - %s", "lpx_print_sens_bnds: can't write to `%s' - %s"};

inline bool has_lower(int typx) {
    return typx == LPX_LO || typx == LPX_DB || typx == LPX_FX;
}
inline bool has_upper(int typx) {
    return typx == LPX_UP || typx == LPX_DB || typx == LPX_FX;
}
inline double min_of(double a, double b) {
    return a < b ? a : b;
}

// What the analysis reads of one variable; the solution values with the
// rounding option on.
struct Item {
    int typx;
    double lb, ub, coef;
    int tagx;
    double vx, dx;
};

struct Amounts {
    double inc, dec;
};

// The analyses of one problem, with work vectors that serve every variable.
class Ranger {
  public:
    explicit Ranger(LPX *lp)
        : lp_(lp), min_(lp->dir == LPX_MIN), w_(lp), ndx_(1 + lp->m + lp->n),
          val_(1 + lp->m + lp->n) {}

    Item item(int k) const;
    // status and dual value alone
    void stat_dual(int k, int *tagx, double *dx) const;
    Amounts coef_range(int k, const Item &it) const;
    Amounts bound_range(int k, const Item &it, bool lower) const;

  private:
    Amounts basic_coef_range(int k) const;
    Amounts ratio_range(int k) const;

    LPX *lp_;
    bool min_;
    ovx::TabWork w_;
    ovx::TempArray<int> ndx_;
    ovx::TempArray<double> val_;
};

Item Ranger::item(int k) const {
    LPX *lp = lp_;
    const int m = lp->m;
    Item it;
    if (k <= m) {
        lpx_get_row_bnds(lp, k, &it.typx, &it.lb, &it.ub);
        it.coef = lpx_get_row_coef(lp, k);
        rounded(lp, [&] { return lpx_get_row_info(lp, k, &it.tagx, &it.vx, &it.dx), 0; });
    } else {
        lpx_get_col_bnds(lp, k - m, &it.typx, &it.lb, &it.ub);
        it.coef = lpx_get_col_coef(lp, k - m);
        rounded(lp, [&] { return lpx_get_col_info(lp, k - m, &it.tagx, &it.vx, &it.dx), 0; });
    }
    return it;
}

void Ranger::stat_dual(int k, int *tagx, double *dx) const {
    LPX *lp = lp_;
    const int m = lp->m;
    rounded(lp, [&] {
        if (k <= m)
            lpx_get_row_info(lp, k, tagx, nullptr, dx);
        else
            lpx_get_col_info(lp, k - m, tagx, nullptr, dx);
        return 0;
    });
}

Amounts Ranger::coef_range(int k, const Item &it) const {
    const double d = it.dx;
    switch (it.tagx) {
    case LPX_NL:
        return min_ ? Amounts{DBL_MAX, d} : Amounts{-d, DBL_MAX};
    case LPX_NU:
        return min_ ? Amounts{-d, DBL_MAX} : Amounts{DBL_MAX, d};
    case LPX_NF:
        return {0.0, 0.0};
    case LPX_NS:
        return {DBL_MAX, DBL_MAX};
    case LPX_BS:
        return basic_coef_range(k);
    default:
        lib_insist("tagx != tagx", OVX_FILE, __LINE__);
    }
}

// A change delta of the coefficient of basic x[k] changes the reduced cost
// of each non-basic x[q] in its table row by delta*alfa_q; the range ends
// where the first of them changes sign.
Amounts Ranger::basic_coef_range(int k) const {
    int len = ovx::eval_tab_row(lp_, k, ndx_, val_, w_);
    Amounts a{DBL_MAX, DBL_MAX};
    for (int t = 1; t <= len; t++) {
        double alfa = val_[t];
        if (alfa == 0.0) continue;
        int tagq;
        double dq;
        stat_dual(ndx_[t], &tagq, &dq);
        if (tagq == LPX_NF) {
            a.inc = a.dec = 0.0;
            continue;
        }
        if (tagq != LPX_NL && tagq != LPX_NU) continue;
        double r = dq / alfa;
        if (r < 0.0 && -r < a.inc) {
            a.inc = -r;
        } else if (r > 0.0 && r < a.dec) {
            a.dec = r;
        } else if (r == 0.0) {
            // a zero reduced cost (rounded to zero) limits the side on which
            // it would take the wrong sign
            int sigma = (min_ && tagq == LPX_NL) || (!min_ && tagq == LPX_NU) ? +1 : -1;
            if (sigma * alfa > 0.0)
                a.dec = 0.0;
            else
                a.inc = 0.0;
        }
    }
    return a;
}

// Moving the bound of non-basic x[k] moves x[k] with it; the basic variables
// follow its table column until the first of them reaches a bound.
Amounts Ranger::ratio_range(int k) const {
    int len = ovx::eval_tab_col(lp_, k, ndx_, val_, w_);
    auto limit = [&](int how) {
        int p = lpx_prim_ratio_test(lp_, len, ndx_, val_, how, 1e-6);
        if (p == 0) return DBL_MAX;
        int t = 1;
        while (ndx_[t] != p) t++;
        double alfa = val_[t];
        Item b = item(p);
        if (how > 0) return ((alfa > 0.0 ? b.ub : b.lb) - b.vx) / alfa;
        return (b.vx - (alfa > 0.0 ? b.lb : b.ub)) / alfa;
    };
    double inc = limit(+1);
    return {inc, limit(-1)};
}

// The range of the lower (or the upper) bound of x[k].
Amounts Ranger::bound_range(int k, const Item &it, bool lower) const {
    const int here = lower ? LPX_NL : LPX_NU, there = lower ? LPX_NU : LPX_NL;
    Amounts a{0.0, 0.0};
    bool ratio = false;
    if (it.tagx == LPX_BS || it.tagx == there) {
        a = lower ? Amounts{it.vx - it.lb, DBL_MAX} : Amounts{DBL_MAX, it.ub - it.vx};
    } else if (it.tagx == LPX_NS) {
        // a fixed variable whose reduced cost has this sign acts as one at
        // this bound
        ratio = min_ == lower ? it.dx > 0.0 : it.dx < 0.0;
    } else if (it.tagx == here) {
        ratio = true;
    }
    if (ratio) a = ratio_range(k);
    // the move towards the other bound ends there
    if (it.typx == LPX_DB || it.typx == LPX_FX) {
        double &towards = lower ? a.inc : a.dec;
        towards = min_of(towards, it.ub - it.lb);
    }
    return a;
}

// ---- the report ----

void write_amount(FILE *fp, double a) {
    if (a == +DBL_MAX) {
        fprintf(fp, "%13s ", "infinity");
    } else if (a < 1e-12) {
        if (a > 0.0)
            fprintf(fp, "%13s ", "< eps");
        else
            fprintf(fp, "%13.6g ", a == 0.0 ? 0.0 : a); // no "-0"
    } else {
        fprintf(fp, "%13.6g ", a);
    }
}

void write_amounts(FILE *fp, const Amounts &a) {
    write_amount(fp, a.inc);
    write_amount(fp, a.dec);
    fprintf(fp, "\n");
}

constexpr char rule[] = "------ ------------ -- ------------- ------------- ------------- \n";

void write_coef_analysis(FILE *fp, LPX *lp, const Ranger &g) {
    fprintf(fp, "\nObjective Coefficient Analysis\n");
    fprintf(fp, "   No.  Column name St    Value       Max increase  Max decrease\n");
    fprintf(fp, "%s", rule);
    const int m = lp->m, n = lp->n;
    for (int j = 1; j <= n; j++) {
        Item it = g.item(m + j);
        write_line_start(fp, j, lpx_get_col_name(lp, j));
        fprintf(fp, "%s %13.6g ", code_word(it.tagx, LPX_BS, stat_words, "??"), it.coef);
        write_amounts(fp, g.coef_range(m + j, it));
    }
}

// The bound analysis of the rows (k = 1..m) or of the columns (m+1..m+n).
void write_bound_analysis(FILE *fp, LPX *lp, const Ranger &g, bool cols) {
    const int m = lp->m, count = cols ? lp->n : m;
    fprintf(fp, "\n%s Analysis\n", cols ? "Variable Bounds" : "Constraint Bounds");
    fprintf(fp, "   No. %12s St    Value       Max increase  Max decrease\n",
            cols ? "Column name" : " Row name");
    fprintf(fp, "%s", rule);
    for (int t = 1; t <= count; t++) {
        int k = cols ? m + t : t;
        Item it = g.item(k);
        write_line_start(fp, t, cols ? lpx_get_col_name(lp, t) : lpx_get_row_name(lp, t));
        fprintf(fp, "%s \n", code_word(it.tagx, LPX_BS, stat_words, "??"));
        if (has_lower(it.typx)) {
            fprintf(fp, "         LOWER         %13.6g ", it.lb);
            write_amounts(fp, g.bound_range(k, it, true));
        }
        if (has_upper(it.typx)) {
            fprintf(fp, "         UPPER         %13.6g ", it.ub);
            write_amounts(fp, g.bound_range(k, it, false));
        }
    }
}

constexpr char explanation[] =
    "\nExplanation:  This file presents amounts by which objective coefficients,\n"
    "constraint bounds, and variable bounds may be changed in the original problem\n"
    "while the optimal basis remains the same.  Note that the optimal solution\n"
    "and objective value may change even though the basis remains the same.\n"
    "These bounds assume that all parameters remain fixed except the one in\n"
    "question.  If more than one parameter is changed, it is possible for the\n"
    "optimal basis to change even though each parameter stays within its bounds.\n"
    "For more details, consult a text on linear programming.\n";

} // namespace

void lpx_eval_range(LPX *lp, int k, LPXRANGE *range) {
    if (!(1 <= k && k <= lp->m + lp->n))
        lib_fault("lpx_eval_range: k = %d; variable number out of range", k);
    if (lpx_get_status(lp) != LPX_OPT) lib_fault("lpx_eval_range: basic solution is not optimal");
    Ranger g(lp);
    Item it = g.item(k);
    Amounts c = g.coef_range(k, it);
    Amounts lo = has_lower(it.typx) ? g.bound_range(k, it, true) : Amounts{0.0, 0.0};
    Amounts up = has_upper(it.typx) ? g.bound_range(k, it, false) : Amounts{0.0, 0.0};
    *range = {c.inc, c.dec, lo.inc, lo.dec, up.inc, up.dec};
}

int lpx_print_sens_bnds(LPX *lp, const char *fname) {
    lib_print(sens_msgs.progress, fname);
    lpx_warm_up(lp);
    if (lp->b_stat == LPX_B_UNDEF) {
        lib_print("lpx_print_sens_bnds: basis information not available (may be a presolve "
                  "issue)");
        return 1;
    }
    FILE *fp = create_report(sens_msgs, fname);
    if (fp == nullptr) return 1;
    ovx::CLocale c_locale;
    const int status = lpx_get_status(lp);
    write_sol_header(fp, lp, code_word(status, LPX_OPT, sol_words, "???"), false);
    fprintf(fp, "%s", explanation);
    if (status != LPX_OPT) {
        fprintf(fp, "No range information since solution is not optimal.\n");
    } else {
        Ranger g(lp);
        write_coef_analysis(fp, lp, g);
        write_bound_analysis(fp, lp, g, false);
        write_bound_analysis(fp, lp, g, true);
    }
    fprintf(fp, "\nEnd of output\n");
    return close_report(sens_msgs, fname, fp);
}
