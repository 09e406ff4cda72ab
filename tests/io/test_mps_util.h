// Helpers of the MPS tests: cards laid out by field, files in a scratch
// directory, and loading with the library's messages captured.

#ifndef OVIX_TEST_MPS_UTIL_H
#define OVIX_TEST_MPS_UTIL_H

#include "ovxlpx.h"

#include <string>
#include <vector>

namespace mpstest {

// A data card with the six fields starting in columns 2, 5, 15, 25, 40 and
// 50; trailing blanks are dropped.
std::string card(const std::string &f1, const std::string &f2, const std::string &f3 = "",
                 const std::string &f4 = "", const std::string &f5 = "",
                 const std::string &f6 = "");

// Joins lines, each ended by a line feed.
std::string lines_text(const std::vector<std::string> &lines);

// A directory of this process for scratch files, ending in '/'.
std::string scratch_dir();

// Writes `text` to a file of that name in the test's scratch directory and
// returns its path.
std::string write_file(const std::string &name, const std::string &text);

// Reads a whole file.
std::string read_file(const std::string &path);

// Compares everything an MPS file carries; `names` also compares the names
// of the problem, rows, columns and the objective.  With `near` a value may
// differ as a 12-character value field rounds it; without, every value is
// compared bit for bit and the objective direction too.
void expect_same_problem(LPX *a, LPX *b, bool names, bool near, const std::string &what);

} // namespace mpstest

#endif
