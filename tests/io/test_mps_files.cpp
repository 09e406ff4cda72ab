// The public test sets: every Netlib and MIPLIB file reads with the counts
// of its MANIFEST, and writing a problem and reading the file back gives the
// same problem.

#include "testutil.h"
#include "test_mps_util.h"

#include "ovxlpx.h"
#include "ovxmps.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// These three MIPLIB files carry a tab in a comment card; the reader takes
// every control character, tabs included, as a defect of the file.
struct TabFile {
    const char *file;
    int line;
} const tab_files[] = {{"bell3a.mps", 9}, {"blend2.mps", 5}, {"pk1.mps", 9}};

const TabFile *tab_file(const std::string &file) {
    for (const TabFile &t : tab_files)
        if (file == t.file) return &t;
    return nullptr;
}

// The count that load_mps printed in "load_mps: <count> <what>".
int printed_count(const ovxtest::PrintCapture &cap, const std::string &what) {
    for (const std::string &line : cap.lines()) {
        int k;
        char rest[64];
        if (sscanf(line.c_str(), "load_mps: %d %63[^\n]", &k, rest) == 2 && what == rest) return k;
    }
    return -1;
}

bool near(double a, double b) {
    // A value field holds 12 characters: the writer keeps as many significant
    // digits as fit, at least 6 (".33333333333" comes back as 0.3333333333).
    return a == b || fabs(a - b) <= 5e-6 * fmax(fabs(a), fabs(b));
}

std::string text_or_null(const char *s) {
    return s == nullptr ? "(null)" : s;
}

// Compares everything the MPS format carries; `names` also compares the
// names of rows, columns and the objective.
void expect_same_problem(LPX *a, LPX *b, bool names, const std::string &what) {
    SCOPED_TRACE(what);
    int m = lpx_get_num_rows(a), n = lpx_get_num_cols(a);
    ASSERT_EQ(lpx_get_num_rows(b), m);
    ASSERT_EQ(lpx_get_num_cols(b), n);
    ASSERT_EQ(lpx_get_num_nz(b), lpx_get_num_nz(a));
    ASSERT_EQ(lpx_get_class(b), lpx_get_class(a));
    EXPECT_TRUE(near(lpx_get_obj_c0(a), lpx_get_obj_c0(b)));
    if (names) {
        EXPECT_EQ(text_or_null(lpx_get_prob_name(a)), text_or_null(lpx_get_prob_name(b)));
        EXPECT_EQ(text_or_null(lpx_get_obj_name(a)), text_or_null(lpx_get_obj_name(b)));
    }
    int bad = 0;
    for (int i = 1; i <= m && bad < 5; i++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_row_bnds(a, i, &ta, &la, &ua);
        lpx_get_row_bnds(b, i, &tb, &lb, &ub);
        if (ta != tb || !near(la, lb) || !near(ua, ub) ||
            !near(lpx_get_row_coef(a, i), lpx_get_row_coef(b, i)) ||
            (names &&
             text_or_null(lpx_get_row_name(a, i)) != text_or_null(lpx_get_row_name(b, i)))) {
            ADD_FAILURE() << "row " << i;
            bad++;
        }
    }
    std::vector<int> ia(1 + m), ib(1 + m);
    std::vector<double> va(1 + m), vb(1 + m), dense(1 + m, 0.0);
    for (int j = 1; j <= n && bad < 5; j++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_col_bnds(a, j, &ta, &la, &ua);
        lpx_get_col_bnds(b, j, &tb, &lb, &ub);
        bool same = ta == tb && near(la, lb) && near(ua, ub) &&
                    near(lpx_get_col_coef(a, j), lpx_get_col_coef(b, j));
        if (names && text_or_null(lpx_get_col_name(a, j)) != text_or_null(lpx_get_col_name(b, j)))
            same = false;
        if (lpx_get_class(a) == LPX_MIP && lpx_get_col_kind(a, j) != lpx_get_col_kind(b, j))
            same = false;
        int len = lpx_get_mat_col(a, j, ia.data(), va.data());
        if (lpx_get_mat_col(b, j, ib.data(), vb.data()) != len) same = false;
        for (int t = 1; t <= len; t++) dense[ia[t]] = va[t];
        for (int t = 1; t <= len && same; t++)
            if (!near(dense[ib[t]], vb[t])) same = false;
        for (int t = 1; t <= len; t++) dense[ia[t]] = 0.0;
        if (!same) {
            ADD_FAILURE() << "column " << j;
            bad++;
        }
    }
}

struct DataFile {
    std::string path, name;
    int rows, cols, nonzeros; // as the MANIFEST counts them
};

std::vector<DataFile> data_files() {
    std::vector<DataFile> files;
    std::vector<std::string> header;
    for (const auto &row : ovxtest::read_manifest("netlib", header))
        files.push_back({ovxtest::data_path("netlib/" + row.get("file")), row.get("name"),
                         std::stoi(row.get("rows")), std::stoi(row.get("cols")),
                         std::stoi(row.get("nonzeros"))});
    for (const auto &row : ovxtest::read_manifest("miplib", header))
        files.push_back({ovxtest::data_path("miplib/" + row.get("file")), row.get("file"),
                         std::stoi(row.get("counted_rows_incl_obj")),
                         std::stoi(row.get("counted_cols")),
                         std::stoi(row.get("counted_nonzeros_incl_obj"))});
    return files;
}

} // namespace

// Netlib's MANIFEST gives the readme's counts, which include the objective
// row (rows and non-zeros); MIPLIB's are the counted_*_incl_obj columns.
// The non-zeros are what load_mps counts: every element read.
TEST(MpsFiles, EveryFileReadsWithItsCounts) {
    std::vector<DataFile> files = data_files();
    if (files.empty()) GTEST_SKIP() << "no test sets in " << ovxtest::data_dir();
    for (const DataFile &f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.path.empty());
        ovxtest::PrintCapture cap;
        LPX *lp = lpx_read_mps(f.path.c_str());
        std::string base = f.path.substr(f.path.rfind('/') + 1);
        if (const TabFile *t = tab_file(base)) {
            EXPECT_EQ(lp, nullptr);
            EXPECT_EQ(cap.lines().back(),
                      f.path + ":" + std::to_string(t->line) + ": invalid control character 0x09");
            continue;
        }
        ASSERT_NE(lp, nullptr) << cap.text();
        // BOEING1: the readme says 351 rows, the file has 352 (noted in the MANIFEST)
        int rows = f.name == "BOEING1" ? 352 : f.rows;
        EXPECT_EQ(lpx_get_num_rows(lp), rows);
        EXPECT_EQ(lpx_get_num_cols(lp), f.cols);
        EXPECT_EQ(printed_count(cap, "non-zeros"), f.nonzeros);
        EXPECT_LE(lpx_get_num_nz(lp), f.nonzeros);
        lpx_delete_prob(lp);
    }
}

TEST(MpsFiles, WriteAndReadBackGivesTheSameProblem) {
    std::vector<DataFile> files = data_files();
    if (files.empty()) GTEST_SKIP() << "no test sets in " << ovxtest::data_dir();
    std::string out = mpstest::scratch_dir() + "roundtrip.mps";
    int compared = 0;
    for (const DataFile &f : files) {
        std::string base = f.path.substr(f.path.rfind('/') + 1);
        if (tab_file(base) != nullptr) continue;
        ovxtest::PrintCapture cap;
        LPX *lp = lpx_read_mps(f.path.c_str());
        ASSERT_NE(lp, nullptr) << f.name;
        // with the problem's own names, and once more with generated names
        for (int orig : {1, 0}) {
            lpx_set_int_parm(lp, LPX_K_MPSORIG, orig);
            ASSERT_EQ(lpx_write_mps(lp, out.c_str()), 0) << f.name;
            LPX *back = lpx_read_mps(out.c_str());
            ASSERT_NE(back, nullptr) << f.name << "\n" << cap.text();
            expect_same_problem(lp, back, orig != 0, f.name + (orig ? " (own names)" : ""));
            lpx_delete_prob(back);
        }
        lpx_delete_prob(lp);
        compared++;
    }
    EXPECT_EQ(compared, (int)files.size() - 3);
}
