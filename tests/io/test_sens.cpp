// The sensitivity report: its texts against expected files, and every range
// it computes checked on small LPs by re-solving at both ends.

#include "testutil.h"
#include "simplex/test_tableau_util.h"
#include "test_mps_util.h"

#include "ovxlib.h"
#include "ovxrpt.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

using mpstest::read_file;
using spxtest::Bnd;
using spxtest::LpDef;
using spxtest::make_lp;

namespace {

std::string out_path(const char *name) {
    return testing::TempDir() + "ovix_sens_" + std::to_string(getpid()) + "_" + name;
}

// Writes the report and returns its text.
std::string sens_report(LPX *lp, const char *name) {
    std::string path = out_path(name);
    ovxtest::PrintCapture quiet;
    EXPECT_EQ(lpx_print_sens_bnds(lp, path.c_str()), 0);
    std::string text = read_file(path);
    remove(path.c_str());
    return text;
}

std::string fixture_text(const char *name) {
    return read_file(ovxtest::fixture(std::string("reports/") + name));
}

// min (or max of the negated objective)
//   x + 2.5 y + 3 fixed_col - very_long_column_name
//   demand = x + fixed_col >= 5, total = x + y + fixed_col + very_long_column_name free
//   x in [1, 10], y >= 0, fixed_col = 2, very_long_column_name <= 4
// Optimum: x = 3 basic, total basic, demand at its bound, y at 0, the long
// one at 4.
LpDef sens_def(int dir) {
    double s = dir == LPX_MIN ? 1 : -1;
    return {dir,
            {{LPX_LO, 5, 0}, {LPX_FR, 0, 0}},
            {{LPX_DB, 1, 10}, {LPX_LO, 0, 0}, {LPX_FX, 2, 2}, {LPX_UP, 0, 4}},
            {s * 1, s * 2.5, s * 3, s * -1},
            {{1, 0, 1, 0}, {1, 1, 1, 1}}};
}

LPX *sens_prob(int dir) {
    LPX *lp = make_lp(sens_def(dir));
    lpx_set_prob_name(lp, "sens");
    lpx_set_row_name(lp, 1, "demand");
    lpx_set_row_name(lp, 2, "total");
    const char *names[] = {"x", "y", "fixed_col", "very_long_column_name"};
    for (int j = 1; j <= 4; j++) lpx_set_col_name(lp, j, names[j - 1]);
    return lp;
}

} // namespace

TEST(SensReport, OptimalMinimizationAndMaximization) {
    for (int dir : {LPX_MIN, LPX_MAX}) {
        SCOPED_TRACE(dir == LPX_MIN ? "min" : "max");
        LPX *lp = sens_prob(dir);
        lpx_scale_prob(lp);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        ovxtest::PrintCapture cap;
        std::string path = out_path("opt");
        ASSERT_EQ(lpx_print_sens_bnds(lp, path.c_str()), 0);
        EXPECT_EQ(cap.text(),
                  "lpx_print_sens_bnds: writing LP problem solution bounds to `" + path + "'...\n");
        EXPECT_EQ(read_file(path), fixture_text(dir == LPX_MIN ? "sens_min.txt" : "sens_max.txt"));
        remove(path.c_str());
        // the rounding option is on only while values are read
        EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ROUND), 0);
        lpx_delete_prob(lp);
    }
}

TEST(SensReport, NotOptimal) {
    // the standard basis is primal infeasible: demand = 1 + 2 < 5
    LPX *lp = sens_prob(LPX_MIN);
    EXPECT_EQ(sens_report(lp, "infeas"), fixture_text("sens_infeas.txt"));
    EXPECT_EQ(lp->b_stat, LPX_B_VALID); // made valid by the warm-up
    lpx_delete_prob(lp);
}

TEST(SensReport, TinyAndZeroAmounts) {
    // r = x fixed at 1 + 1e-15 makes x - 1 a positive amount below 1e-12;
    // y at its lower bound with no reduced cost shows 0
    LpDef d{LPX_MIN,
            {{LPX_FX, 1 + 1e-15, 1 + 1e-15}},
            {{LPX_DB, 1, 10}, {LPX_LO, 0, 0}},
            {0, 0},
            {{1, 0}}};
    LPX *lp = make_lp(d);
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_row_stat(lp, 1, LPX_NS);
    ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
    std::string text = sens_report(lp, "tiny");
    EXPECT_NE(text.find("         LOWER                     1         < eps      infinity \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("     2              NL             0      infinity             0 \n"),
              std::string::npos)
        << text;
    lpx_delete_prob(lp);
}

TEST(SensReport, NoFileWithoutAValidBasis) {
    std::string path = out_path("nobasis");
    {
        std::ofstream keep(path);
        keep << "the caller's file\n";
    }
    // four basic variables in a problem of two rows
    LPX *lp = sens_prob(LPX_MIN);
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_col_stat(lp, 2, LPX_BS);
    lpx_set_row_stat(lp, 2, LPX_NF);
    lpx_set_col_stat(lp, 4, LPX_BS);
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_print_sens_bnds(lp, path.c_str()), 1);
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{
                  "lpx_print_sens_bnds: writing LP problem solution bounds to `" + path + "'...",
                  "lpx_print_sens_bnds: basis information not available (may be a "
                  "presolve issue)"}));
    EXPECT_EQ(read_file(path), "the caller's file\n");
    remove(path.c_str());
    lpx_delete_prob(lp);

    // a problem without columns
    lp = lpx_create_prob();
    lpx_add_rows(lp, 1);
    cap.clear();
    EXPECT_EQ(lpx_print_sens_bnds(lp, path.c_str()), 1);
    EXPECT_EQ(fopen(path.c_str(), "r"), nullptr);
    lpx_delete_prob(lp);
}

TEST(SensReport, FileThatCannotBeCreated) {
    LPX *lp = sens_prob(LPX_MIN);
    ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
    ovxtest::PrintCapture cap;
    const char *path = "/nonexistent-dir/sens.txt";
    EXPECT_EQ(lpx_print_sens_bnds(lp, path), 1);
    EXPECT_EQ(cap.lines().back(), std::string("lpx_print_sens_bnds: can't create `") + path +
                                      "' - " + strerror(ENOENT));
    lpx_delete_prob(lp);
}

TEST(SensRangeDeath, Faults) {
    LPXRANGE r;
    EXPECT_FAULT(
        {
            LPX *lp = sens_prob(LPX_MIN);
            lpx_eval_range(lp, 1, &r);
        },
        "lpx_eval_range: basic solution is not optimal");
    EXPECT_FAULT(
        {
            LPX *lp = sens_prob(LPX_MIN);
            lpx_simplex(lp);
            lpx_eval_range(lp, 7, &r);
        },
        "lpx_eval_range: k = 7; variable number out of range");
}

// ---- every range on random LPs ----

namespace {

// Basis statuses of every variable.
std::vector<int> statuses(LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<int> tag(1 + m + n);
    for (int k = 1; k <= m + n; k++) spxtest::var_info(lp, k, &tag[k], nullptr, nullptr);
    return tag;
}

// Whether the basis `tag` is optimal for d: the LP is re-solved from it and
// must end at once.
bool stays_optimal(const LpDef &d, const std::vector<int> &tag) {
    LPX *lp = make_lp(d);
    int m = (int)d.rows.size();
    for (size_t k = 1; k < tag.size(); k++) {
        if (k <= (size_t)m)
            lpx_set_row_stat(lp, (int)k, tag[k]);
        else
            lpx_set_col_stat(lp, (int)k - m, tag[k]);
    }
    bool ok = lpx_warm_up(lp) == LPX_E_OK && lpx_get_status(lp) == LPX_OPT;
    if (ok) {
        EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
        EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ITCNT), 0);
    }
    lpx_delete_prob(lp);
    return ok;
}

// One parameter of a range check: the value it has and how a change by
// delta is made in the data (false when that change cannot be made).
struct Param {
    const char *what;
    double inc, dec;
    bool tight_inc, tight_dec; // beyond the end the basis must stop being optimal
    std::function<bool(LpDef &, std::vector<int> &, double)> change;
};

// Checks the range of one parameter at both ends and beyond them.
void check_param(const LpDef &d, const std::vector<int> &tag, const Param &p) {
    SCOPED_TRACE(p.what);
    auto at = [&](double delta) {
        LpDef e = d;
        std::vector<int> t = tag;
        if (!p.change(e, t, delta)) return -1;
        return stays_optimal(e, t) ? 1 : 0;
    };
    for (int side : {+1, -1}) {
        double a = side > 0 ? p.inc : p.dec;
        bool tight = side > 0 ? p.tight_inc : p.tight_dec;
        EXPECT_GE(a, -1e-9); // a value within tolerance beyond its bound
        if (a == DBL_MAX) {
            EXPECT_NE(at(side * 100.0), 0) << "side " << side << " unlimited";
            continue;
        }
        EXPECT_NE(at(side * a), 0) << "side " << side << " at " << a;
        // a huge amount comes from a coefficient that is rounding noise
        if (tight && a < 1e6) {
            EXPECT_NE(at(side * (a + 1e-2 * (1 + a))), 1) << "side " << side << " beyond " << a;
        }
    }
}

bool is_double(int type) {
    return type == LPX_DB || type == LPX_FX;
}

// Moves a lower (upper) bound by delta; a fixed variable becomes
// double-bounded, non-basic at the bound that moves.
bool move_bound(Bnd &b, int &tag, bool lower, double delta) {
    if (b.type == LPX_FX) {
        if (lower ? delta > 0 : delta < 0) return false;
        b.type = LPX_DB;
        if (tag != LPX_BS) tag = lower ? LPX_NL : LPX_NU;
    }
    (lower ? b.lb : b.ub) += delta;
    if (b.type == LPX_DB && b.lb == b.ub) {
        b.type = LPX_FX;
        if (tag != LPX_BS) tag = LPX_NS;
    }
    return !(is_double(b.type) && b.lb > b.ub);
}

} // namespace

TEST(SensRange, EveryRangeHoldsAndIsTight) {
    std::mt19937 rng(8080);
    int problems = 0, params = 0;
    for (int trial = 0; trial < 100; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        LpDef d = spxtest::random_lp(rng, trial % 2 == 0 ? LPX_MIN : LPX_MAX);
        LPX *lp = make_lp(d);
        if (trial % 3 == 0) {
            lpx_set_int_parm(lp, LPX_K_SCALE, 3);
            ovxtest::PrintCapture quiet;
            lpx_scale_prob(lp);
        }
        lpx_simplex(lp);
        if (lpx_get_status(lp) != LPX_OPT) {
            lpx_delete_prob(lp);
            continue;
        }
        problems++;
        const int m = (int)d.rows.size(), n = (int)d.cols.size();
        std::vector<int> tag = statuses(lp);
        for (int k = 1; k <= m + n; k++) {
            SCOPED_TRACE("variable " + std::to_string(k));
            LPXRANGE r;
            lpx_eval_range(lp, k, &r);
            double dx; // as the analysis reads it
            lpx_set_int_parm(lp, LPX_K_ROUND, 1);
            spxtest::var_info(lp, k, nullptr, nullptr, &dx);
            lpx_set_int_parm(lp, LPX_K_ROUND, 0);
            const Bnd b = k <= m ? d.rows[k - 1] : d.cols[k - m - 1];
            // a fixed variable without a reduced cost may move either way:
            // its zero amounts are not tight
            bool free_fixed = tag[k] == LPX_NS && dx == 0.0;
            if (k > m) {
                check_param(d, tag,
                            {"objective", r.coef_inc, r.coef_dec, true, true,
                             [k, m](LpDef &e, std::vector<int> &, double delta) {
                                 e.c[k - m - 1] += delta;
                                 return true;
                             }});
            }
            auto bound_of = [k, m](LpDef &e) -> Bnd & {
                return k <= m ? e.rows[k - 1] : e.cols[k - m - 1];
            };
            double span = b.ub - b.lb;
            if (b.type == LPX_LO || is_double(b.type)) {
                check_param(d, tag,
                            {"lower bound", r.lo_inc, r.lo_dec,
                             !free_fixed && !(is_double(b.type) && r.lo_inc == span), !free_fixed,
                             [&, k](LpDef &e, std::vector<int> &t, double delta) {
                                 return move_bound(bound_of(e), t[k], true, delta);
                             }});
                params++;
            }
            if (b.type == LPX_UP || is_double(b.type)) {
                check_param(d, tag,
                            {"upper bound", r.up_inc, r.up_dec, !free_fixed,
                             !free_fixed && !(is_double(b.type) && r.up_dec == span),
                             [&, k](LpDef &e, std::vector<int> &t, double delta) {
                                 return move_bound(bound_of(e), t[k], false, delta);
                             }});
                params++;
            }
        }
        lpx_delete_prob(lp);
    }
    EXPECT_GT(problems, 25);
    EXPECT_GT(params, 150);
}
