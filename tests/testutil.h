// Helpers shared by the test suites: fault checks, test-data lookup, stdout
// capture through the print hook.

#ifndef OVIX_TESTUTIL_H
#define OVIX_TESTUTIL_H

#include <gtest/gtest.h>

#include "ovxlpx.h"

#include <ostream>
#include <string>
#include <vector>

namespace ovxtest {

// A regular expression that matches exactly `text` (as a whole line).
std::string exact_line(const std::string &text);

// Sends standard output to standard error, where death tests look.
void stdout_to_stderr();

// Directory of the public test sets (OVIX_TEST_DATA, else the build default).
std::string data_dir();

// Path of a test set file or folder below data_dir(); empty when absent.
std::string data_path(const std::string &rel);

// Path of a fixture in tests/data.
std::string fixture(const std::string &name);

// One row of a test set's MANIFEST.tsv: the columns by header name.
struct ManifestRow {
    std::vector<std::string> cols;
    const std::vector<std::string> *header;
    std::string get(const std::string &name) const;
};
std::vector<ManifestRow> read_manifest(const std::string &set, std::vector<std::string> &header);

// The basis statuses of every row, then of every column.
std::vector<int> basis_statuses(LPX *lp);

// Collects the library's messages in this thread while alive.
class PrintCapture {
  public:
    PrintCapture(bool pass_through = false);
    ~PrintCapture();
    const std::string &text() const { return text_; }
    std::vector<std::string> lines() const;
    void clear() { text_.clear(); }

  private:
    static int hook(void *info, const char *msg);
    std::string text_;
    bool pass_;
};

// The bound type and bounds of a row or column, comparable and printable.
struct Bounds {
    int type;
    double lb, ub;
    bool operator==(const Bounds &o) const { return type == o.type && lb == o.lb && ub == o.ub; }
};
std::ostream &operator<<(std::ostream &os, const Bounds &b);
Bounds row_bnds(LPX *lp, int i);
Bounds col_bnds(LPX *lp, int j);

// The contents of a file ("" when it cannot be read).
std::string file_text(const std::string &path);

} // namespace ovxtest

// The statement must end the process with exit code 1 after the library has
// printed exactly `msg` (no hook installed: the message goes to stdout).
#define EXPECT_FAULT(stmt, msg)                                                                    \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::ovxtest::stdout_to_stderr();                                                         \
            stmt;                                                                                  \
        },                                                                                         \
        ::testing::ExitedWithCode(1), ::ovxtest::exact_line(msg))

// Same for a failed internal check, whose text names a file and line.
#define EXPECT_INSIST(stmt, expr)                                                                  \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::ovxtest::stdout_to_stderr();                                                         \
            stmt;                                                                                  \
        },                                                                                         \
        ::testing::ExitedWithCode(1),                                                              \
        "(^|\n)Assertion failed: " + ::ovxtest::regex_escape(expr) +                               \
            "; file [^;]+; line [0-9]+\n")

namespace ovxtest {
std::string regex_escape(const std::string &text);
}

#endif
