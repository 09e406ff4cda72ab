// Problem and solution reports, compared byte for byte with expected texts.

#include "testutil.h"

#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxrpt.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string and no error. expect_matches() relies on this
// to notice a missing fixture.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string out_path(const char *name) {
    // The process id keeps test programs that run at the same time from writing over each other's
    // reports, and the name does the same for reports within one program.
    return testing::TempDir() + "ovix_report_" + std::to_string(getpid()) + "_" + name;
}

// Writes a report with `print` and returns its text.
std::string report(int (*print)(LPX *, const char *), LPX *lp, const char *name) {
    std::string path = out_path(name);
    // EXPECT is used because a function returning a string cannot use ASSERT. After a failed print
    // the test goes on with whatever text could be read.
    EXPECT_EQ(print(lp, path.c_str()), 0);
    std::string text = read_file(path);
    remove(path.c_str());
    return text;
}

void expect_matches(const std::string &text, const char *expected) {
    std::string want = read_file(ovxtest::fixture(std::string("reports/") + expected));
    // An absent fixture reads as empty and would equal an empty report, so it has to fail before
    // the comparison.
    ASSERT_FALSE(want.empty()) << expected;
    EXPECT_EQ(text, want) << expected;
}

// min 123456789.125 + 0.5 cap + x + 2 y
//   cap                 = x + y                    <= 10
//   demand_north_region = x - y                    >= 2
//   (row 3)             = y + 0.001 v + 1.5 w      in [1, 8]
//   exactly12chr        = 2 w                      =  8
//   x >= 0, 0 <= y <= 5, v free, w <= 6 (column 4 "thirteen_char", 13 chars)
// Row 3 and column 3 have no names.
LPX *sample_prob() {
    LPX *lp = lpx_create_prob();
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    lpx_set_prob_name(lp, "sample");
    lpx_set_obj_name(lp, "cost");
    lpx_add_rows(lp, 4);
    lpx_add_cols(lp, 4);
    lpx_set_row_name(lp, 1, "cap");
    lpx_set_row_name(lp, 2, "demand_north_region");
    lpx_set_row_name(lp, 4, "exactly12chr");
    lpx_set_col_name(lp, 1, "x");
    lpx_set_col_name(lp, 2, "y");
    lpx_set_col_name(lp, 4, "thirteen_char");
    lpx_set_row_bnds(lp, 1, LPX_UP, 0.0, 10.0);
    lpx_set_row_bnds(lp, 2, LPX_LO, 2.0, 0.0);
    lpx_set_row_bnds(lp, 3, LPX_DB, 1.0, 8.0);
    lpx_set_row_bnds(lp, 4, LPX_FX, 8.0, 8.0);
    lpx_set_col_bnds(lp, 1, LPX_LO, 0.0, 0.0);
    lpx_set_col_bnds(lp, 2, LPX_DB, 0.0, 5.0);
    lpx_set_col_bnds(lp, 3, LPX_FR, 0.0, 0.0);
    lpx_set_col_bnds(lp, 4, LPX_UP, 0.0, 6.0);
    lpx_set_obj_c0(lp, 123456789.125);
    lpx_set_row_coef(lp, 1, 0.5);
    lpx_set_col_coef(lp, 1, 1.0);
    lpx_set_col_coef(lp, 2, 2.0);
    int rn[] = {0, 1, 1, 2, 2, 3, 3, 3, 4};
    int cn[] = {0, 1, 2, 1, 2, 2, 3, 4, 4};
    double a[] = {0, 1.0, 1.0, 1.0, -1.0, 1.0, 0.001, 1.5, 2.0};
    lpx_load_mat3(lp, 8, rn, cn, a);
    return lp;
}

// The optimal basis of sample_prob: cap, row 3, x and w basic; the reduced
// cost of v is a tiny 1e-9 that the reports show as zero.
void set_optimal_solution(LPX *lp) {
    lpx_set_row_stat(lp, 2, LPX_NL);
    lpx_set_row_stat(lp, 4, LPX_NS);
    lpx_set_col_stat(lp, 1, LPX_BS);
    lpx_set_col_stat(lp, 4, LPX_BS);
    // Rows are numbered 1 to 4 and column j is 4 + j, so the basic 5 and 8 are x and w, and the
    // nonbasic 6 and 7 are y and v.
    const int basic[] = {1, 3, 5, 8}, nonbasic[] = {2, 4, 6, 7};
    // With y and v at 0, demand_north_region at 2 gives x = 2, and exactly12chr at 8 gives w = 4.
    // Then cap = 2 + 0 = 2 and row 3 = 1.5 x 4 = 6. The objective reduces to 1.5 times row 2 plus
    // 4 y, which gives the reduced costs 1.5 and 4.
    const double bbar[] = {2.0, 6.0, 2.0, 4.0}, cbar[] = {1.5, 0.0, 4.0, 1e-9};
    for (int t = 0; t < 4; t++) {
        // posx and indx are inverse to each other and must be set in pairs. Basic variables take
        // positions 1 to 4 and nonbasic ones 5 to 8; y, variable 6, is entry t = 2 of nonbasic and
        // lands at position 7.
        lp->posx[basic[t]] = t + 1, lp->indx[t + 1] = basic[t];
        lp->posx[nonbasic[t]] = t + 5, lp->indx[t + 5] = nonbasic[t];
        lp->bbar[t + 1] = bbar[t];
        lp->cbar[t + 1] = cbar[t];
    }
    lp->b_stat = LPX_B_VALID;
    lp->p_stat = LPX_P_FEAS;
    lp->d_stat = LPX_D_FEAS;
}

// The same problem as a MIP: x and y integer, y binary; unnamed objective.
LPX *sample_mip() {
    LPX *lp = sample_prob();
    lpx_set_obj_name(lp, nullptr);
    lpx_set_class(lp, LPX_MIP);
    lpx_set_col_kind(lp, 1, LPX_IV);
    lpx_set_col_kind(lp, 2, LPX_IV);
    // Integer with bounds 0 and 1 is what makes y binary. The solution from set_optimal_solution()
    // still fits, as it has y at 0.
    lpx_set_col_bnds(lp, 2, LPX_DB, 0.0, 1.0);
    return lp;
}

} // namespace

TEST(Report, Problem) {
    LPX *lp = sample_prob();
    expect_matches(report(lpx_print_prob, lp, "prob"), "lp_prob.txt");
    lpx_delete_prob(lp);
    lp = sample_mip();
    expect_matches(report(lpx_print_prob, lp, "mip_prob"), "mip_prob.txt");
    lpx_delete_prob(lp);
}

TEST(Report, BasicSolution) {
    LPX *lp = sample_prob();
    set_optimal_solution(lp);
    ovxtest::PrintCapture cap;
    std::string path = out_path("sol");
    // The report is printed directly and not through report(), because the expected message
    // contains the path.
    ASSERT_EQ(lpx_print_sol(lp, path.c_str()), 0);
    EXPECT_EQ(cap.text(), "lpx_print_sol: writing LP problem solution to `" + path + "'...\n");
    expect_matches(read_file(path), "lp_sol.txt");
    remove(path.c_str());
    // The rounding option is switched on only while values are read.
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ROUND), 0);
    lpx_delete_prob(lp);
}

TEST(Report, BasicSolutionVerdicts) {
    // A broken solution: the quality lines turn into verdicts.
    LPX *lp = sample_prob();
    set_optimal_solution(lp);
    // Position 1 of the basis is cap. The value 12 is 2 above its upper bound of 10, the error of
    // 2.00e+00 on row 1 looked for below, while x + y is still 2.
    lp->bbar[1] = 12.0; // cap above its bound and not x + y
    lp->cbar[1] = -1.5; // wrong sign for demand_north_region at its lower bound
    // Entry 3 belongs to y, whose true reduced cost is 4.
    lp->cbar[3] = 5.0;  // not the reduced cost of y
    std::string text = report(lpx_print_sol, lp, "bad");
    for (const char *line :
         {"        PRIMAL SOLUTION IS WRONG\n", "        PRIMAL SOLUTION IS INFEASIBLE\n",
          "        DUAL SOLUTION IS WRONG\n", "        DUAL SOLUTION IS INFEASIBLE\n",
          "KKT.PB: max.abs.err. = 2.00e+00 on row 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Unbounded along column y: the ray follows the KKT section.
    set_optimal_solution(lp);
    lp->d_stat = LPX_D_NOFEAS;
    // Variable 6 is column 6 - 4 = 2, the number the report has to print. A feasible primal with
    // an infeasible dual is what the report calls UNBOUNDED.
    lp->some = 6;
    text = report(lpx_print_sol, lp, "unbnd");
    EXPECT_NE(text.find("Status:     UNBOUNDED\n"), std::string::npos);
    EXPECT_NE(text.find("        High quality\n\nUnbounded ray: column 2\n\nEnd of output\n"),
              std::string::npos);

    // Never solved: no KKT section, the tables close the report.
    lpx_set_row_bnds(lp, 1, LPX_UP, 0.0, 11.0);
    text = report(lpx_print_sol, lp, "undef");
    EXPECT_EQ(text.find("Karush"), std::string::npos);
    EXPECT_NE(text.find("Status:     UNDEFINED\n"), std::string::npos);
    // The 13-character name does not fit its 12-character column, so it stands alone and the rest
    // of the line starts below it. An undefined activity prints as 0, and the blank after the 6
    // belongs to the expected text.
    const std::string tail =
        "thirteen_char\n                    B              0                           6 \n"
        "\nEnd of output\n";
    // With a shorter text the subtraction below would wrap around and substr would throw, so this
    // has to be an ASSERT.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    lpx_delete_prob(lp);
}

TEST(Report, InteriorPointSolution) {
    LPX *lp = sample_prob();
    // Values of the optimal vertex; v at 1e-9 reads as zero.
    const double pv[] = {0, 2.0, 2.0, 6.0, 8.0, 2.0, 0.0, 1e-9, 4.0};
    const double dv[] = {0, 0.0, 1.5, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0};
    // The arrays are sized by the problem's capacity, m_max + n_max, plus the unused slot 0. The
    // loop fills just the 8 entries in use, rows first and then columns.
    lp->pv = static_cast<double *>(lib_ucalloc(1 + lp->m_max + lp->n_max, sizeof(double)));
    lp->dv = static_cast<double *>(lib_ucalloc(1 + lp->m_max + lp->n_max, sizeof(double)));
    for (int k = 1; k <= 8; k++) lp->pv[k] = pv[k], lp->dv[k] = dv[k];
    lp->t_stat = LPX_T_OPT;
    // The option is off before the call, so the zero shown for v has to come from rounding that
    // the report switches on by itself.
    lpx_set_int_parm(lp, LPX_K_ROUND, 0);
    expect_matches(report(lpx_print_ips, lp, "ips"), "lp_ips.txt");
    EXPECT_EQ(lpx_get_int_parm(lp, LPX_K_ROUND), 0);
    lpx_delete_prob(lp);
}

TEST(Report, IntegerSolution) {
    LPX *lp = sample_mip();
    set_optimal_solution(lp);
    const double mipx[] = {0, 2.0, 2.0, 6.0, 8.0, 2.0, 0.0, 0.0, 4.0};
    // mipx has the same numbering as pv above, rows 1 to 4 and then the columns. Entries 5 and 6,
    // the integer columns x and y, hold the whole numbers 2 and 0.
    for (int k = 1; k <= 8; k++) lp->mipx[k] = mipx[k];
    lp->i_stat = LPX_I_OPT;
    expect_matches(report(lpx_print_mip, lp, "mip"), "mip_mip.txt");
    lpx_delete_prob(lp);
}

// An empty problem is a valid input for both reports, whereas lpx_write_mps faults on it. The
// solution report leaves a missing problem name blank, and the problem report prints (unnamed).
TEST(Report, EmptyProblem) {
    LPX *lp = lpx_create_prob();
    EXPECT_EQ(report(lpx_print_sol, lp, "empty_sol"),
              "Problem:    \n"
              "Rows:       0\n"
              "Columns:    0\n"
              "Non-zeros:  0\n"
              "Status:     UNDEFINED\n"
              "Objective:  0 (MINimum)\n"
              "\n"
              "   No.   Row name   St   Activity     Lower bound   Upper bound    Marginal\n"
              "------ ------------ -- ------------- ------------- ------------- -------------\n"
              "\n"
              "   No. Column name  St   Activity     Lower bound   Upper bound    Marginal\n"
              "------ ------------ -- ------------- ------------- ------------- -------------\n"
              "\n"
              "End of output\n");
    EXPECT_EQ(report(lpx_print_prob, lp, "empty_prob"), "Problem:    (unnamed)\n"
                                                        "Class:      LP\n"
                                                        "Rows:       0\n"
                                                        "Columns:    0\n"
                                                        "Non-zeros:  0\n"
                                                        "\n"
                                                        "*** OBJECTIVE FUNCTION ***\n"
                                                        "\n"
                                                        "Minimize: (unnamed)\n"
                                                        "\n"
                                                        "*** ROWS (CONSTRAINTS) ***\n"
                                                        "\n"
                                                        "*** COLUMNS (VARIABLES) ***\n"
                                                        "\n"
                                                        "End of output\n");
    lpx_delete_prob(lp);
}

TEST(Report, FilesThatCannotBeWritten) {
    // It has to be a MIP, because lpx_print_mip faults on a plain LP before it could report a file
    // error. The other three printers accept either class.
    LPX *lp = sample_mip();
    struct {
        int (*print)(LPX *, const char *);
        const char *create_msg, *write_msg;
    } cases[] = {
        {lpx_print_prob, "lpx_write_prob: unable to create `%s' - %s",
         "lpx_write_prob: write error on `%s' - %s"},
        {lpx_print_sol, "lpx_print_sol: can't create `%s' - %s",
         "lpx_print_sol: can't write to `%s' - %s"},
        {lpx_print_ips, "lpx_print_ips: can't create `%s' - %s",
         "lpx_print_ips: can't write to `%s' - %s"},
        {lpx_print_mip, "lpx_print_mip: can't create `%s' - %s",
         "lpx_print_mip: can't write to `%s' - %s"},
    };
    const char *missing = "/nonexistent-dir/report.txt";
    for (auto &c : cases) {
        char want[256];
        ovxtest::PrintCapture cap;
        EXPECT_EQ(c.print(lp, missing), 1);
        // The system's own error text is filled in, so the expectation follows the platform's
        // wording for ENOENT.
        snprintf(want, sizeof want, c.create_msg, missing, strerror(ENOENT));
        EXPECT_EQ(cap.lines().back(), want);
        // /dev/full accepts the file but fails every write.
        cap.clear();
        EXPECT_EQ(c.print(lp, "/dev/full"), 1);
        snprintf(want, sizeof want, c.write_msg, "/dev/full", strerror(ENOSPC));
        EXPECT_EQ(cap.lines().back(), want);
        // One line announces the report and one gives the error, so the failure is reported once
        // and not again for each write.
        EXPECT_EQ(cap.lines().size(), 2u);
    }
    // Every file slot was given back.
    EXPECT_EQ(lpx_print_prob(lp, "/dev/null"), 0);
    lpx_delete_prob(lp);
}

TEST(ReportDeath, IntegerReportOfAnLp) {
    LPX *lp = sample_prob();
    EXPECT_FAULT(lpx_print_mip(lp, "/dev/null"), "lpx_print_mip: error -- not a MIP problem");
    lpx_delete_prob(lp);
}
