// Helpers of the translator tests: model text written to a file, the model
// read with the messages collected, and the memory in use compared.

#ifndef OVIX_TEST_MPL_UTIL_H
#define OVIX_TEST_MPL_UTIL_H

#include "testutil.h"

#include "ovxlib.h"
#include "ovxmpl.h"

#include <string>
#include <vector>

namespace mpltest {

// Writes `text` to a fresh file of the test's temporary directory and
// returns its path.
std::string write_file(const std::string &text, const std::string &suffix = ".mod");

// Memory in use: blocks and bytes.
struct Usage {
    int count, total;
    bool operator==(const Usage &o) const { return count == o.count && total == o.total; }
};
Usage usage();

// A model read with mpl_read_model; the messages have the file's path
// replaced by "m.mod".
struct Read {
    MPL *mpl = nullptr;
    int phase = 0;
    std::vector<std::string> lines;
    ~Read() {
        if (mpl != nullptr) mpl_terminate(mpl);
    }
    // The first line that reports an error or warning ("m.mod:..."), or "".
    std::string message() const;
};
void read_model(Read &r, const std::string &text);

// The code tree below `code` in a compact form (see mpl_util.cpp).
std::string show(const CODE *code);

// Every statement of the model, one line each.
std::string show_model(const MPL *mpl);

} // namespace mpltest

#endif
