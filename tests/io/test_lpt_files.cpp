// CPLEX LP files of the public test sets: the lpformat files read with the
// counts of their MANIFEST and solve to the published relaxations and to
// the MANIFEST's integer optimum.

#include "testutil.h"

#include "ovxlpt.h"
#include "ovxlpx.h"
#include "ovxmip.h"
#include "ovxspx.h"

#include <math.h>

#include <string>

namespace {

// The LP relaxations that the MANIFEST notes give.
double relaxation_of(const std::string &file) {
    return file == "exmip1.lp" ? 3.236842105 : file == "block_milp.lp" ? -120.199 : NAN;
}

} // namespace

TEST(LptFiles, LpformatFilesReadWithTheirCounts) {
    std::vector<std::string> header;
    int read = 0;
    for (const auto &row : ovxtest::read_manifest("lpformat", header)) {
        std::string file = row.get("file");
        if (file.size() < 3 || file.compare(file.size() - 3, 3, ".lp") != 0) continue;
        SCOPED_TRACE(file);
        ovxtest::PrintCapture cap;
        LPX *lp = lpx_read_lpt(ovxtest::data_path("lpformat/" + file).c_str());
        ASSERT_NE(lp, nullptr) << cap.text();
        EXPECT_EQ(lpx_get_num_rows(lp), std::stoi(row.get("rows")));
        EXPECT_EQ(lpx_get_num_cols(lp), std::stoi(row.get("cols")));
        EXPECT_EQ(lpx_get_class(lp), LPX_MIP);
        EXPECT_EQ(lpx_get_num_bin(lp), std::stoi(row.get("integers")));
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
        ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
        double want = relaxation_of(file);
        EXPECT_NEAR(lpx_get_obj_val(lp), want, 1e-6 * fmax(1.0, fabs(want)) + 5e-4);
        ASSERT_EQ(lpx_integer(lp), LPX_E_OK);
        ASSERT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
        double best = std::stod(row.get("reference_objective"));
        EXPECT_NEAR(lpx_get_mip_obj(lp), best, 1e-8 * fmax(1.0, fabs(best)));
        lpx_delete_prob(lp);
        read++;
    }
    if (read == 0) GTEST_SKIP() << "no lpformat set in " << ovxtest::data_dir();
    EXPECT_EQ(read, 2);
}
