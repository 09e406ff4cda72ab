// Helpers of the MPS tests.

#include "test_mps_util.h"

#include <gtest/gtest.h>

#include <math.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace mpstest {

// Each field overwrites blanks at its start column less one, so card("UP", "BND1", "X", "4") puts
// X at index 14 and 4 at index 24. A field that runs past the next start loses its tail to the
// next non-empty field.
std::string card(const std::string &f1, const std::string &f2, const std::string &f3,
                 const std::string &f4, const std::string &f5, const std::string &f6) {
    std::string s(61, ' ');
    const std::string *fields[] = {&f1, &f2, &f3, &f4, &f5, &f6};
    const int start[] = {2, 5, 15, 25, 40, 50};
    for (int k = 0; k < 6; k++) s.replace(start[k] - 1, fields[k]->size(), *fields[k]);
    // If all six fields are blank, find_last_not_of returns npos, npos + 1 wraps to 0 and the card
    // becomes an empty string.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string lines_text(const std::vector<std::string> &lines) {
    std::string s;
    for (const auto &line : lines) s += line + "\n";
    return s;
}

namespace {

// Removes the scratch directory after the last test.
class ScratchCleanup : public testing::Environment {
  public:
    void TearDown() override {
        std::error_code ec;
        // scratch_dir() ends in '/', so parent_path() only strips that slash and names the scratch
        // directory itself. Without the slash it would name the shared temporary directory above
        // it. Passing ec keeps a failed removal from throwing.
        std::filesystem::remove_all(std::filesystem::path(scratch_dir()).parent_path(), ec);
    }
};

// The initializer registers the environment before main runs, and googletest then owns the object,
// so nothing here deletes it.
[[maybe_unused]] testing::Environment *const cleanup =
    testing::AddGlobalTestEnvironment(new ScratchCleanup);

} // namespace

std::string scratch_dir() {
    // The lambda runs once per process, so the directory is made on first use and later calls
    // return the same path. The process id keeps test programs running side by side apart.
    static const std::string dir = [] {
        std::string d = testing::TempDir() + "ovix-mps-" + std::to_string(getpid()) + "/";
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

std::string write_file(const std::string &name, const std::string &text) {
    std::string path = scratch_dir() + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The stream is closed as the function returns, so the caller finds the complete file on disk.
    return path;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether b is a, or with `near` as near as a 12-character value field
// keeps it: the fixed writer keeps as many significant digits as fit, at
// least 6 (".33333333333" comes back as 0.3333333333).
static bool same_value(double a, double b, bool near) {
    // Testing a == b first lets equal infinities pass, whose difference is NaN. The tolerance
    // scales with the larger value, so zero matches only zero. Six significant digits are off by
    // at most 5e-6 relative.
    return a == b || (near && fabs(a - b) <= 5e-6 * fmax(fabs(a), fabs(b)));
}

static std::string text_or_null(const char *s) {
    return s == nullptr ? "(null)" : s;
}

void expect_same_problem(LPX *a, LPX *b, bool names, bool near, const std::string &what) {
    SCOPED_TRACE(what);
    int m = lpx_get_num_rows(a), n = lpx_get_num_cols(a);
    // The loops below index both problems with the sizes of a, so a mismatch has to stop here.
    // ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(lpx_get_num_rows(b), m);
    ASSERT_EQ(lpx_get_num_cols(b), n);
    ASSERT_EQ(lpx_get_num_nz(b), lpx_get_num_nz(a));
    ASSERT_EQ(lpx_get_class(b), lpx_get_class(a));
    if (!near) {
        EXPECT_EQ(lpx_get_obj_dir(b), lpx_get_obj_dir(a));
    }
    EXPECT_TRUE(same_value(lpx_get_obj_c0(a), lpx_get_obj_c0(b), near));
    if (names) {
        EXPECT_EQ(text_or_null(lpx_get_prob_name(a)), text_or_null(lpx_get_prob_name(b)));
        EXPECT_EQ(text_or_null(lpx_get_obj_name(a)), text_or_null(lpx_get_obj_name(b)));
    }
    // Both loops share this count, so five bad rows also skip the columns.
    int bad = 0;
    for (int i = 1; i <= m && bad < 5; i++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_row_bnds(a, i, &ta, &la, &ua);
        lpx_get_row_bnds(b, i, &tb, &lb, &ub);
        if (ta != tb || !same_value(la, lb, near) || !same_value(ua, ub, near) ||
            !same_value(lpx_get_row_coef(a, i), lpx_get_row_coef(b, i), near) ||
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
        bool same = ta == tb && same_value(la, lb, near) && same_value(ua, ub, near) &&
                    same_value(lpx_get_col_coef(a, j), lpx_get_col_coef(b, j), near);
        if (names && text_or_null(lpx_get_col_name(a, j)) != text_or_null(lpx_get_col_name(b, j)))
            same = false;
        if (lpx_get_class(a) == LPX_MIP && lpx_get_col_kind(a, j) != lpx_get_col_kind(b, j))
            same = false;
        int len = lpx_get_mat_col(a, j, ia.data(), va.data());
        // The two columns may list their entries in different orders, so those of a are spread
        // into dense by row and those of b looked up there. A row that a lacks reads as 0.0. If
        // the lengths differ the lookup is skipped, as vb may hold fewer than len entries.
        if (lpx_get_mat_col(b, j, ib.data(), vb.data()) != len) same = false;
        for (int t = 1; t <= len; t++) dense[ia[t]] = va[t];
        for (int t = 1; t <= len && same; t++)
            if (!same_value(dense[ib[t]], vb[t], near)) same = false;
        // Clearing just the rows that were set restores the all-zero state the next column relies
        // on, without a pass over all m rows.
        for (int t = 1; t <= len; t++) dense[ia[t]] = 0.0;
        if (!same) {
            ADD_FAILURE() << "column " << j;
            bad++;
        }
    }
}

} // namespace mpstest
