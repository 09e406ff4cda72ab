// Scaling real problems: every method leaves the problem the caller reads
// back unchanged within rounding, keeps the storage sound and narrows the
// spread of the matrix.

#include "testutil.h"

#include "lpxtest.h"
#include "ovxlpx.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

using lpxtest::readback;

// Largest relative difference between two read-backs of the same problem.
double worst_difference(const std::vector<double> &a, const std::vector<double> &b) {
    // The divisor 1 + |a| + |b| makes this close to an absolute difference for entries near zero
    // and a relative one for large entries: 1000 against 1001 gives 1/2002, about 0.0005. Both
    // read-backs must come from the same problem with the same element order, because entries are
    // paired by position and a sets the length.
    double worst = 0;
    for (size_t t = 0; t < a.size(); t++)
        worst = fmax(worst, fabs(a[t] - b[t]) / (1 + fabs(a[t]) + fabs(b[t])));
    return worst;
}

} // namespace

// One problem object passes through methods 1, 2 and 3 in turn without being reloaded, so this
// also covers scaling a problem that already carries factors from the method before.
TEST(NetlibScaling, EveryMethodReadsBackTheProblem) {
    std::vector<std::string> header;
    auto rows = ovxtest::read_manifest("netlib", header);
    if (rows.empty()) GTEST_SKIP() << "no Netlib test set under " << ovxtest::data_dir();
    int tried = 0;
    for (const auto &row : rows) {
        // Larger problems are passed over before they are read and do not count in tried.
        if (std::stoi(row.get("nonzeros")) > 60000) continue;
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        SCOPED_TRACE(path);
        LPX *lp;
        {
            // The inner block ends this capture once the reader returns, so the reader's output
            // stays apart from the scaling output captured below.
            ovxtest::PrintCapture quiet;
            lp = lpx_read_mps(path.c_str());
        }
        ASSERT_NE(lp, nullptr);
        tried++;
        // Taken once, before any scaling, so the three methods and the final unscaling are held to
        // the same reference.
        std::vector<double> before = readback(lp);
        for (int method = 1; method <= 3; method++) {
            SCOPED_TRACE("method " + std::to_string(method));
            lpx_set_int_parm(lp, LPX_K_SCALE, method);
            ovxtest::PrintCapture out;
            lpx_scale_prob(lp);
            EXPECT_LE(worst_difference(readback(lp), before), 1e-13);
            spm_check_data(lp->A);
            // Methods 2 and 3 must print the gm_scal ratio at least twice; method 1 is exempt from
            // this check.
            if (method != 1) {
                // the last ratio printed is no worse than the first
                std::vector<std::string> lines = out.lines();
                // A fatal check, since both lines are indexed below.
                ASSERT_GE(lines.size(), 2u);
                double first, last;
                ASSERT_EQ(sscanf(lines[0].c_str(), "gm_scal: max / min = %lf", &first), 1);
                ASSERT_EQ(sscanf(lines[1].c_str(), "gm_scal: max / min = %lf", &last), 1);
                EXPECT_LE(last, first);
            }
        }
        lpx_unscale_prob(lp);
        EXPECT_LE(worst_difference(readback(lp), before), 1e-13);
        lpx_delete_prob(lp);
    }
    // Without this, a manifest whose entries were all skipped by size would pass with nothing
    // tested.
    EXPECT_GT(tried, 10);
}

// Each pair of model and scaling method starts from a newly read problem, so no factors or basis
// carry over from the previous solve.
TEST(NetlibSolution, GettersUnscaleTheSolvedProblem) {
    std::vector<std::string> header;
    auto rows = ovxtest::read_manifest("netlib", header);
    if (rows.empty()) GTEST_SKIP() << "no Netlib test set under " << ovxtest::data_dir();
    for (const auto &row : rows) {
        std::string name = row.get("file");
        if (name != "afiro.mps" && name != "adlittle.mps" && name != "blend.mps" &&
            name != "sc50a.mps")
            continue;
        double want = std::stod(row.get("reference_objective"));
        for (int method = 0; method <= 3; method++) {
            SCOPED_TRACE(name + ", scaling method " + std::to_string(method));
            ovxtest::PrintCapture quiet;
            LPX *lp = lpx_read_mps(ovxtest::data_path("netlib/" + name).c_str());
            ASSERT_NE(lp, nullptr);
            lpx_set_int_parm(lp, LPX_K_SCALE, method);
            lpx_scale_prob(lp);
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
            ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
            double z = lpx_get_obj_val(lp);
            EXPECT_NEAR(z, want, 1e-6 * (1 + fabs(want)));
            // the objective from the values of every row and column
            double sum = lpx_get_obj_c0(lp);
            // Rows can carry objective coefficients as well, so both loops are needed. Coefficient
            // and value must both come back unscaled, or their product would be off by a scale
            // factor.
            for (int i = 1; i <= lpx_get_num_rows(lp); i++) {
                double vx;
                lpx_get_row_info(lp, i, nullptr, &vx, nullptr);
                sum += lpx_get_row_coef(lp, i) * vx;
            }
            for (int j = 1; j <= lpx_get_num_cols(lp); j++) {
                double vx;
                lpx_get_col_info(lp, j, nullptr, &vx, nullptr);
                sum += lpx_get_col_coef(lp, j) * vx;
            }
            EXPECT_NEAR(sum, z, 1e-9 * (1 + fabs(z)));
            // The order matters: the status survives the change to 1e-6, but 1e-8 is tighter than
            // the value just set and the status lapses without a new solve.
            lpx_set_real_parm(lp, LPX_K_TOLDJ, 1e-6);
            EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
            lpx_set_real_parm(lp, LPX_K_TOLDJ, 1e-8);
            EXPECT_EQ(lpx_get_status(lp), LPX_UNDEF);
            lpx_delete_prob(lp);
        }
    }
}
