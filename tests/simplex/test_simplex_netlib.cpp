// Netlib LPs solved by lpx_simplex at the default parameters (and with the
// dual simplex and textbook pricing), against the published optima.
//
// SimplexNetlib.DISABLED_All solves the whole set and prints one line per
// problem; bench/netlib-simplex runs it.  Settings for that run come from the
// environment: OVIX_NETLIB_DUAL=1 (LPX_K_DUAL), OVIX_NETLIB_DPHASE1=1 or 2
// (LPX_K_DPHASE1), OVIX_NETLIB_PRICE=0
// (LPX_K_PRICE), OVIX_NETLIB_PRESOL=1 (LPX_K_PRESOL), OVIX_NETLIB_TMLIM=seconds
// (LPX_K_TMLIM, per problem),
// OVIX_NETLIB_ONLY=name,name,... (by MANIFEST name, any case).

#include "testutil.h"

#include "ovxlib.h"

#include "ovxlpx.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    int ret = 0, status = 0, iters = 0;
    double obj = 0.0, rel = 0.0, secs = 0.0;
};

Outcome solve(const std::string &file, double ref, int dual, int price, double tm_lim = -1.0,
              int presol = 0, int dphase1 = 0) {
    Outcome out;
    LPX *lp;
    {
        ovxtest::PrintCapture quiet; // the reader's and the scaling's reports
        lp = lpx_read_mps(file.c_str());
        if (lp == nullptr) return out;
        lpx_scale_prob(lp);
    }
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 1);
    lpx_set_int_parm(lp, LPX_K_DUAL, dual);
    lpx_set_int_parm(lp, LPX_K_DPHASE1, dphase1);
    lpx_set_int_parm(lp, LPX_K_PRICE, price);
    lpx_set_int_parm(lp, LPX_K_PRESOL, presol);
    lpx_set_real_parm(lp, LPX_K_TMLIM, tm_lim);
    double t0 = lib_get_time();
    out.ret = lpx_simplex(lp);
    out.secs = lib_get_time() - t0;
    out.status = lpx_get_status(lp);
    out.obj = lpx_get_obj_val(lp);
    out.iters = lpx_get_int_parm(lp, LPX_K_ITCNT);
    out.rel = fabs(out.obj - ref) / (fabs(ref) > 1.0 ? fabs(ref) : 1.0);
    lpx_delete_prob(lp);
    return out;
}

std::string lower(std::string s) {
    for (char &c : s) c = (char)tolower((unsigned char)c);
    return s;
}

struct Problem {
    std::string name, path;
    double ref;
};

std::vector<Problem> netlib() {
    std::vector<std::string> header;
    std::vector<Problem> list;
    for (auto &row : ovxtest::read_manifest("netlib", header)) {
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        if (!path.empty())
            list.push_back(
                {lower(row.get("name")), path, atof(row.get("reference_objective").c_str())});
    }
    return list;
}

int env_int(const char *name, int dflt) {
    const char *v = getenv(name);
    return v != nullptr && *v != '\0' ? atoi(v) : dflt;
}

// Problems that solve in a few milliseconds each, of every kind of structure.
const char *const fast[] = {"afiro", "adlittle", "blend",    "sc50a",   "sc50b",  "sc105",
                            "kb2",   "share1b",  "stocfor1", "boeing2", "israel", "recipe",
                            "agg3",  "lotfi",    "bore3d",   "scagr7",  "e226",   "forplan"};

} // namespace

TEST(SimplexNetlib, FastProblemsReachThePublishedOptimum) {
    auto list = netlib();
    if (list.empty()) GTEST_SKIP() << "netlib test set not found under " << ovxtest::data_dir();
    int solved = 0;
    for (const char *name : fast) {
        for (const Problem &p : list) {
            if (p.name != name) continue;
            // default, dual simplex, textbook pricing
            for (auto opt : {std::pair<int, int>{0, 1}, {1, 1}, {0, 0}}) {
                SCOPED_TRACE(p.name + " dual=" + std::to_string(opt.first) +
                             " price=" + std::to_string(opt.second));
                Outcome o = solve(p.path, p.ref, opt.first, opt.second);
                EXPECT_EQ(o.ret, LPX_E_OK);
                EXPECT_EQ(o.status, LPX_OPT);
                EXPECT_LT(o.rel, 1e-6) << "objective " << o.obj << ", published " << p.ref;
            }
            solved++;
        }
    }
    EXPECT_EQ(solved, (int)(sizeof fast / sizeof *fast));
}

// Solves the named problems with OVIX_PRICE_CHECK=1 (every incremental
// choice is compared with the full computation: a difference is an internal
// error that ends the process) under steepest edge and textbook pricing, by
// the primal or the dual method (with dphase1, LPX_K_DPHASE1), then calls
// more(p) on each.
template <typename More>
void solve_checked(const std::vector<const char *> &names, int dual, int dphase1, More more) {
    auto list = netlib();
    if (list.empty()) GTEST_SKIP() << "netlib test set not found under " << ovxtest::data_dir();
    setenv("OVIX_PRICE_CHECK", "1", 1);
    int solved = 0;
    for (const char *name : names) {
        for (const Problem &p : list) {
            if (p.name != name) continue;
            for (int price : {1, 0}) {
                SCOPED_TRACE(p.name + " price=" + std::to_string(price));
                Outcome o = solve(p.path, p.ref, dual, price, -1.0, 0, dphase1);
                EXPECT_EQ(o.status, LPX_OPT);
                EXPECT_LT(o.rel, 1e-6);
            }
            more(p);
            solved++;
        }
    }
    unsetenv("OVIX_PRICE_CHECK");
    EXPECT_EQ(solved, (int)names.size());
}

TEST(SimplexNetlib, PricingTreeChoosesAsTheFullScan) {
    // the primal pricing's tree against a scan of all non-basic positions,
    // also in the artificial-variable phase I from the standard basis
    solve_checked({"afiro", "sc105", "share1b", "stocfor1", "israel", "agg3", "bore3d", "scagr7",
                   "e226", "lotfi"},
                  0, 0, [](const Problem &p) {
                      LPX *lp;
                      {
                          ovxtest::PrintCapture quiet;
                          lp = lpx_read_mps(p.path.c_str());
                          ASSERT_NE(lp, nullptr);
                          lpx_scale_prob(lp);
                      }
                      lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
                      ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
                      if (lp->p_stat != LPX_P_FEAS) {
                          EXPECT_EQ(lpx_prim_art(lp), LPX_E_OK) << p.name;
                      }
                      EXPECT_EQ(lpx_prim_opt(lp), LPX_E_OK) << p.name;
                      EXPECT_EQ(lpx_get_status(lp), LPX_OPT) << p.name;
                      lpx_delete_prob(lp);
                  });
}

TEST(SimplexNetlib, DualPricingTreeChoosesAsTheFullScan) {
    // the same for the dual simplex method: the choice of the leaving
    // variable and, with steepest edge, the weights that the update leaves
    // out; on problems whose starting basis is dual feasible, and through the
    // dual phase I (boxed problems, where the ratio test flips many bounds)
    auto none = [](const Problem &) {};
    solve_checked({"brandy", "scorpion", "scsd1", "sctap1", "seba", "shell", "tuff", "fit1p"}, 1, 0,
                  none);
    solve_checked({"afiro", "sc105", "israel", "boeing1", "scagr7", "share1b"}, 1, 1, none);
}

TEST(SimplexNetlib, DISABLED_All) {
    auto list = netlib();
    if (list.empty()) GTEST_SKIP() << "netlib test set not found under " << ovxtest::data_dir();
    int dual = env_int("OVIX_NETLIB_DUAL", 0), price = env_int("OVIX_NETLIB_PRICE", 1);
    int presol = env_int("OVIX_NETLIB_PRESOL", 0), dphase1 = env_int("OVIX_NETLIB_DPHASE1", 0);
    double tm_lim =
        getenv("OVIX_NETLIB_TMLIM") != nullptr ? atof(getenv("OVIX_NETLIB_TMLIM")) : -1.0;
    std::string only =
        getenv("OVIX_NETLIB_ONLY") != nullptr ? lower(getenv("OVIX_NETLIB_ONLY")) : "";
    printf("%-10s %4s %6s %19s %9s %7s %8s\n", "problem", "ret", "status", "objective", "rel.err",
           "iters", "seconds");
    int runs = 0, solved = 0;
    long iters = 0;
    double secs = 0.0;
    for (const Problem &p : list) {
        if (!only.empty() && ("," + only + ",").find("," + p.name + ",") == std::string::npos)
            continue;
        Outcome o = solve(p.path, p.ref, dual, price, tm_lim, presol, dphase1);
        const char *st = o.status == LPX_OPT      ? "OPT"
                         : o.status == LPX_FEAS   ? "FEAS"
                         : o.status == LPX_INFEAS ? "INFEAS"
                         : o.status == LPX_NOFEAS ? "NOFEAS"
                         : o.status == LPX_UNBND  ? "UNBND"
                                                  : "UNDEF";
        printf("%-10s %4d %6s %19.10e %9.1e %7d %8.2f\n", p.name.c_str(), o.ret, st, o.obj, o.rel,
               o.iters, o.secs);
        fflush(stdout);
        runs++;
        solved += o.status == LPX_OPT && o.rel < 1e-6;
        iters += o.iters;
        secs += o.secs;
    }
    printf("solved %d of %d to the reference objective (1e-6 relative); %ld iterations, %.2f "
           "seconds\n",
           solved, runs, iters, secs);
}
