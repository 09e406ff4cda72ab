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
            mpstest::expect_same_problem(lp, back, orig != 0, true,
                                         f.name + (orig ? " (own names)" : ""));
            lpx_delete_prob(back);
        }
        lpx_delete_prob(lp);
        compared++;
    }
    EXPECT_EQ(compared, (int)files.size() - 3);
}
