// CPLEX LP files of the public test sets: the lpformat files read with the
// counts of their MANIFEST and solve to the published relaxations and to
// the MANIFEST's integer optimum.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlpt.h"
#include "ovxlpx.h"
#include "ovxmip.h"
#include "ovxspx.h"

#include <locale.h>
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

// Numbers are read and written with a period whatever locale the process
// has set (a JVM host may set one with a decimal comma).
TEST(LptFiles, NumbersIgnoreTheProcessLocale) {
    const char *set = nullptr;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if ((set = setlocale(LC_NUMERIC, name)) != nullptr) break;
    if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string path = mpstest::write_file("comma.lp", "min\n 1.5 x\nst\n c: x >= 2.25\nend\n");
    std::string out = mpstest::scratch_dir() + "comma-out.lp";
    ovxtest::PrintCapture cap;
    LPX *lp = lpx_read_lpt(path.c_str());
    int written = lp == nullptr ? -1 : lpx_write_lpt(lp, out.c_str());
    setlocale(LC_NUMERIC, "C");
    ASSERT_NE(lp, nullptr) << cap.text();
    EXPECT_EQ(lpx_get_col_coef(lp, 1), 1.5);
    double lb;
    lpx_get_row_bnds(lp, 1, nullptr, &lb, nullptr);
    EXPECT_EQ(lb, 2.25);
    EXPECT_EQ(written, 0);
    std::string text = mpstest::read_file(out);
    EXPECT_NE(text.find(" + 1.5 x(1)"), std::string::npos) << text;
    EXPECT_NE(text.find(" >= 2.25"), std::string::npos) << text;
    lpx_delete_prob(lp);
}
