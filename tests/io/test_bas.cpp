// Basis files: an optimal basis written and read back, with the MPS file of
// the same names; every reader message; the writer's failures.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxbas.h"
#include "ovxkkt.h"
#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <string>
#include <vector>

using mpstest::card;
using mpstest::lines_text;
using mpstest::read_file;
using mpstest::scratch_dir;
using mpstest::write_file;

namespace {

std::vector<int> statuses(LPX *lp) {
    return ovxtest::basis_statuses(lp);
}

int open_files() {
    int k = 0;
    for (FILE *fp : lib_env_ptr()->file_slot) k += fp != nullptr;
    return k;
}

int solve(LPX *lp) {
    lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
    lpx_set_int_parm(lp, LPX_K_ITCNT, 0);
    EXPECT_EQ(lpx_simplex(lp), LPX_E_OK);
    EXPECT_EQ(lpx_get_status(lp), LPX_OPT);
    return lpx_get_int_parm(lp, LPX_K_ITCNT);
}

// max x + y: 0 <= x + 2 y <= 4 (double-bounded, at its upper bound), x in
// [0, 3] (at its upper bound), y basic; rows and columns with names of 8 and
// more characters, one that starts with '$' and one that is 'MARKER'.
LPX *small_problem() {
    LPX *lp = lpx_create_prob();
    lpx_set_prob_name(lp, "small");
    lpx_set_obj_dir(lp, LPX_MAX);
    lpx_add_rows(lp, 3);
    lpx_add_cols(lp, 3);
    const char *rows[] = {"cap", "$comment", "longer_than_8"};
    const char *cols[] = {"x", "'MARKER'", "exactly8"};
    for (int k = 1; k <= 3; k++) {
        lpx_set_row_name(lp, k, rows[k - 1]);
        lpx_set_col_name(lp, k, cols[k - 1]);
    }
    lpx_set_row_bnds(lp, 1, LPX_DB, 0, 4);
    lpx_set_row_bnds(lp, 2, LPX_UP, 0, 10);
    lpx_set_row_bnds(lp, 3, LPX_FX, 1, 1);
    lpx_set_col_bnds(lp, 1, LPX_DB, 0, 3);
    lpx_set_col_bnds(lp, 2, LPX_LO, 0, 0);
    lpx_set_col_bnds(lp, 3, LPX_LO, 0, 0);
    lpx_set_col_coef(lp, 1, 1);
    lpx_set_col_coef(lp, 2, 1);
    const int rn[] = {0, 1, 1, 2, 2, 3}, cn[] = {0, 1, 2, 1, 2, 3};
    const double a[] = {0, 1, 2, 1, 1, 1};
    lpx_load_mat3(lp, 5, rn, cn, a);
    return lp;
}

std::string path_of(const std::string &name) {
    return scratch_dir() + name;
}

// Writes the optimal basis of lp and the MPS file with the same names, reads
// the basis into the problem read back from the MPS file (or into lp
// itself): the same statuses, and the simplex method starts at the optimum.
// A problem without a free row gains its objective row first in the MPS
// file; the basis file finds the right rows by their own names only.
void round_trip(LPX *lp, int orig, bool via_mps, const std::string &what) {
    SCOPED_TRACE(what + (orig ? " (own names)" : " (generated names)") +
                 (via_mps ? " via MPS" : ""));
    solve(lp);
    std::vector<int> want = statuses(lp);
    double obj = lpx_get_obj_val(lp);
    ovxtest::PrintCapture cap;
    lpx_set_int_parm(lp, LPX_K_MPSORIG, orig);
    std::string mps = path_of("b.mps"), bas = path_of("b.bas");
    ASSERT_EQ(lpx_write_mps(lp, mps.c_str()), 0);
    ASSERT_EQ(lpx_write_bas(lp, bas.c_str()), 0);
    LPX *back = via_mps ? lpx_read_mps(mps.c_str()) : lp;
    ASSERT_NE(back, nullptr) << cap.text();
    lpx_set_int_parm(back, LPX_K_MPSORIG, orig);
    ASSERT_EQ(lpx_read_bas(back, bas.c_str()), 0) << cap.text();
    if (lpx_get_num_rows(back) > lpx_get_num_rows(lp)) want.insert(want.begin(), LPX_BS);
    EXPECT_EQ(statuses(back), want);
    lpx_set_obj_dir(back, lpx_get_obj_dir(lp)); // which MPS files do not carry
    EXPECT_EQ(solve(back), 0);
    EXPECT_NEAR(lpx_get_obj_val(back), obj, 1e-9);
    if (back != lp) lpx_delete_prob(back);
}

} // namespace

TEST(BasFiles, OptimalBasisReadsBack) {
    for (int orig : {0, 1}) {
        LPX *lp = small_problem();
        round_trip(lp, orig, false, "small");
        lpx_delete_prob(lp);
    }
    LPX *lp = small_problem();
    round_trip(lp, 1, true, "small");
    lpx_delete_prob(lp);
    std::string afiro = ovxtest::data_path("netlib/afiro.mps");
    if (afiro.empty()) GTEST_SKIP() << "no Netlib in " << ovxtest::data_dir();
    for (int orig : {0, 1}) {
        ovxtest::PrintCapture cap;
        LPX *lp = lpx_read_mps(afiro.c_str());
        ASSERT_NE(lp, nullptr);
        lpx_set_row_name(lp, 2, "a_long_row_name");
        lpx_set_col_name(lp, 3, "a_long_column_name");
        round_trip(lp, orig, true, "afiro");
        lpx_delete_prob(lp);
    }
}

TEST(BasFiles, WhatTheWriterWrites) {
    LPX *lp = small_problem();
    solve(lp);
    lpx_set_int_parm(lp, LPX_K_MPSORIG, 1);
    std::string bas = path_of("w.bas");
    ASSERT_EQ(lpx_write_bas(lp, bas.c_str()), 0);
    // y (named 'MARKER') is basic with the row at its upper bound; the
    // double-bounded x is at its upper bound; row 3 (fixed) pairs with
    // column 3 as XL
    EXPECT_EQ(read_file(bas), "* Problem:    small\n"
                              "* Rows:       3\n"
                              "* Columns:    3\n"
                              "* Non-zeros:  5\n"
                              "* Status:     OPTIMAL\n"
                              "* Objective:  3.5 (MAXimum)\n"
                              "*\n"
                              "NAME          small\n"
                              " XU C0000002  cap\n"
                              " XL exactly8  R0000003\n"
                              " UL x\n"
                              "ENDATA\n");
    lpx_set_int_parm(lp, LPX_K_MPSINFO, 0);
    lpx_set_int_parm(lp, LPX_K_MPSORIG, 0);
    lpx_set_obj_name(lp, "profit");
    lpx_set_prob_name(lp, nullptr);
    ASSERT_EQ(lpx_write_bas(lp, bas.c_str()), 0);
    EXPECT_EQ(read_file(bas), "NAME\n"
                              " XU C0000002  R0000001\n"
                              " XL C0000003  R0000003\n"
                              " UL C0000001\n"
                              "ENDATA\n");
    lpx_set_int_parm(lp, LPX_K_MPSINFO, 1);
    ASSERT_EQ(lpx_write_bas(lp, bas.c_str()), 0);
    EXPECT_NE(read_file(bas).find("* Problem:    UNKNOWN\n"), std::string::npos);
    EXPECT_NE(read_file(bas).find("* Objective:  profit = 3.5 (MAXimum)\n"), std::string::npos);
    lpx_delete_prob(lp);
}

TEST(BasFiles, EveryReaderMessage) {
    struct Case {
        std::vector<std::string> lines;
        int line;
        std::string msg; // empty: success
    } const cases[] = {
        {{"NAME", "ENDATA"}, 0, ""},
        {{"* comment", "NAME          anything", card("XL", "C0000001", "R0000001"), "ENDATA"},
         0,
         ""},
        {{"ROWS"}, 1, "NAME indicator card missing"},
        {{"NAME", card("XX", "C0000001")}, 2, "invalid indicator `XX' in filed 1"},
        {{"NAME", card("", "C0000001")}, 2, "invalid indicator `' in filed 1"},
        {{"NAME", card("LL", "C0000009")}, 2, "column `C0000009' not found"},
        {{"NAME", card("XU", "C0000001", "R0000009")}, 2, "row `R0000009' not found"},
        {{"NAME", "NAME"}, 2, "invalid indicator card"},
        {{"NAME", " XL C0000001  R0000001 x"}, 2, "invalid data card"},
        {{"NAME", std::string(81, '*')}, 2, "card image too long"},
        {{"NAME", " LL\tC0000001"}, 2, "invalid control character 0x09"},
        {{"NAME"}, 2, "unexpected eof"},
    };
    LPX *lp = small_problem();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.front() + " / " + c.lines.back());
        std::string path = write_file("r.bas", lines_text(c.lines));
        int blocks = lib_env_ptr()->mem_count;
        ovxtest::PrintCapture cap;
        int ret = lpx_read_bas(lp, path.c_str());
        EXPECT_EQ(cap.lines().front(),
                  "lpx_read_bas: reading predefined basis from `" + path + "'...");
        if (c.msg.empty()) {
            EXPECT_EQ(ret, 0);
            EXPECT_EQ(cap.lines().back(),
                      "lpx_read_bas: " + std::to_string(c.lines.size()) + " cards were read");
        } else {
            EXPECT_EQ(ret, 1);
            EXPECT_EQ(cap.lines().back(), path + ":" + std::to_string(c.line) + ": " + c.msg);
        }
        EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
        EXPECT_EQ(open_files(), 0);
    }
    // a last line without its line feed
    std::string path = write_file("r.bas", "NAME\nENDATA");
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_read_bas(lp, path.c_str()), 1);
    EXPECT_EQ(cap.lines().back(), path + ":2: missing final LF");
    std::string missing = path_of("none.bas");
    EXPECT_EQ(lpx_read_bas(lp, missing.c_str()), 1);
    EXPECT_EQ(cap.lines().back(),
              "lpx_read_bas: unable to open `" + missing + "' - No such file or directory");
    std::string dir = scratch_dir();
    dir.pop_back();
    EXPECT_EQ(lpx_read_bas(lp, dir.c_str()), 1);
    EXPECT_EQ(cap.lines().back(), dir + ":1: read error - Is a directory");
    EXPECT_EQ(open_files(), 0);
    lpx_delete_prob(lp);
}

// After an error in mid-file: the standard basis plus the cards read.  Of
// two columns with one name in the file the later is meant.
TEST(BasFiles, StatusesAfterAnErrorAndSharedNames) {
    LPX *lp = small_problem();
    solve(lp);
    std::string path =
        write_file("e.bas", lines_text({"NAME", card("XU", "C0000003", "R0000001"),
                                        card("UL", "C0000001"), card("LL", "C0000009"), "ENDATA"}));
    ovxtest::PrintCapture cap;
    EXPECT_EQ(lpx_read_bas(lp, path.c_str()), 1);
    lpx_std_basis(lp);
    std::vector<int> want = statuses(lp);
    want[0] = LPX_NU;     // row 1, double-bounded
    want[3 + 2] = LPX_BS; // column 3
    want[3 + 0] = LPX_NU; // column 1
    EXPECT_EQ(lpx_read_bas(lp, path.c_str()), 1);
    EXPECT_EQ(statuses(lp), want);

    lpx_set_int_parm(lp, LPX_K_MPSORIG, 1);
    lpx_set_col_name(lp, 1, "same");
    lpx_set_col_name(lp, 3, "same");
    path = write_file("s.bas", lines_text({"NAME", card("XL", "same", "cap"), "ENDATA"}));
    EXPECT_EQ(lpx_read_bas(lp, path.c_str()), 0);
    int tagx;
    lpx_get_col_info(lp, 3, &tagx, nullptr, nullptr);
    EXPECT_EQ(tagx, LPX_BS);
    lpx_get_col_info(lp, 1, &tagx, nullptr, nullptr);
    EXPECT_NE(tagx, LPX_BS);
    lpx_delete_prob(lp);
}

TEST(BasFiles, WriteErrorsCloseTheFile) {
    LPX *lp = small_problem();
    solve(lp);
    ovxtest::PrintCapture cap;
    // more failures than a thread has file slots
    for (int k = 0; k < 25; k++) ASSERT_EQ(lpx_write_bas(lp, "/dev/full"), 1);
    EXPECT_EQ(cap.lines().back(),
              "lpx_write_bas: can't write to `/dev/full' - No space left on device");
    EXPECT_EQ(open_files(), 0);
    std::string bad = path_of("no-such-dir/x.bas");
    EXPECT_EQ(lpx_write_bas(lp, bad.c_str()), 1);
    EXPECT_EQ(cap.lines().back(),
              "lpx_write_bas: can't create `" + bad + "' - No such file or directory");
    lpx_delete_prob(lp);
}

TEST(BasFilesDeathTest, MisuseFaultsAndLeavesTheFile) {
    std::string path = write_file("keep.bas", "precious\n");
    EXPECT_FAULT(
        {
            LPX *lp = lpx_create_prob();
            lpx_add_cols(lp, 1);
            lpx_write_bas(lp, path.c_str());
        },
        "lpx_write_bas: problem has no rows/columns");
    EXPECT_FAULT(
        {
            LPX *lp = small_problem();
            lpx_write_bas(lp, path.c_str());
        },
        "lpx_write_bas: current basis is undefined");
    EXPECT_EQ(read_file(path), "precious\n");
}
