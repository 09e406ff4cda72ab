// Initial bases and the optimality check on the Netlib LP test set.

#include "testutil.h"

#include "ovxkkt.h"
#include "ovxlpx.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

struct NetlibProblem {
    std::string name, path;
    int rows;
    double optimum;
};

// Entries whose data file cannot be found are dropped, so a partly installed set still tests what
// is there. With none found the vector is empty, and both tests skip themselves.
std::vector<NetlibProblem> netlib_problems() {
    std::vector<NetlibProblem> out;
    std::vector<std::string> header;
    for (auto &row : ovxtest::read_manifest("netlib", header)) {
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        if (path.empty()) continue;
        // Both numbers come from manifest text. atoi turns text without a leading number into 0,
        // which would pass the row limit in the solving test.
        out.push_back({row.get("name"), path, atoi(row.get("rows").c_str()),
                       atof(row.get("reference_objective").c_str())});
    }
    return out;
}

// Reads a problem without the reader's and the solver's messages.
LPX *read_quiet(const std::string &path) {
    // The capture lasts until return and so covers just the reading; the message level set below
    // keeps later solver calls quiet. A failed read is passed on as null for the caller to test.
    ovxtest::PrintCapture quiet;
    LPX *lp = lpx_read_mps(path.c_str());
    if (lp != nullptr) lpx_set_int_parm(lp, LPX_K_MSGLEV, 1);
    return lp;
}

// Solves from the basis that make_basis leaves; returns the iterations, or -1
// when the solve does not end optimal at the published value.
int solve_from(LPX *lp, void (*make_basis)(LPX *), double optimum, const std::string &name) {
    make_basis(lp);
    // The counter adds up over successive solves of one problem, so it is cleared here to make the
    // result belong to this basis alone.
    lpx_set_int_parm(lp, LPX_K_ITCNT, 0);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK) << name;
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT) << name;
    double z = lpx_get_obj_val(lp);
    // The tolerance is relative for large optima and absolute near zero: an optimum of 1000 allows
    // a difference of about 0.001, an optimum of 0 allows 1e-6.
    EXPECT_LE(fabs(z - optimum), 1e-6 * (1.0 + fabs(optimum))) << name << ": " << z;
    return lpx_get_int_parm(lp, LPX_K_ITCNT);
}

// Problems up to this many rows are solved; the larger ones are only
// factorized.
constexpr int solve_rows_max = 1000;

} // namespace

TEST(NetlibBasis, AdvancedBasisFactorizesAtOnce) {
    auto problems = netlib_problems();
    if (problems.empty()) GTEST_SKIP() << "Netlib test set not found in " << ovxtest::data_dir();
    for (auto &p : problems) {
        LPX *lp = read_quiet(p.path);
        ASSERT_NE(lp, nullptr) << p.name;
        lpx_adv_basis(lp);
        int basic = 0;
        // Index k runs over the m rows first and then the n columns. A basis needs exactly m basic
        // variables among them, whatever their kind.
        for (int k = 1; k <= lp->m + lp->n; k++) basic += lp->tagx[k] == LPX_BS;
        EXPECT_EQ(basic, lp->m) << p.name;
        EXPECT_EQ(lpx_warm_up(lp), LPX_E_OK) << p.name;
        lpx_delete_prob(lp);
    }
}

TEST(NetlibBasis, SolvesFromBothBasesWithAGoodKktGrade) {
    auto problems = netlib_problems();
    if (problems.empty()) GTEST_SKIP() << "Netlib test set not found in " << ovxtest::data_dir();
    printf("%-10s %6s %10s %10s\n", "problem", "rows", "std iters", "adv iters");
    for (auto &p : problems) {
        if (p.rows > solve_rows_max) continue;
        LPX *lp = read_quiet(p.path);
        ASSERT_NE(lp, nullptr) << p.name;
        int std_it = solve_from(lp, lpx_std_basis, p.optimum, p.name);
        // The second solve replaces the basis left by the first, so the optimality check below
        // grades the solution reached from the advanced basis.
        int adv_it = solve_from(lp, lpx_adv_basis, p.optimum, p.name);
        printf("%-10s %6d %10d %10d\n", p.name.c_str(), p.rows, std_it, adv_it);
        for (int scaled : {1, 0}) {
            KKT kkt;
            lpx_check_kkt(lp, scaled, &kkt);
            for (int q : {kkt.pe_quality, kkt.pb_quality, kkt.de_quality, kkt.db_quality})
                EXPECT_TRUE(q == 'H' || q == 'M')
                    << p.name << (scaled ? " scaled" : " unscaled") << ": grade " << (char)q;
        }
        lpx_delete_prob(lp);
    }
}
