// Helpers shared by the test suites.

#include "testutil.h"

#include "ovxlib.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ovxtest {

// Puts a backslash before each character that is special in a regular expression, so "a.b(1)"
// becomes "a\.b\(1\)"; other characters, newlines included, pass through unchanged.
std::string regex_escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// The newline on each side ties the match to a whole line: "abc" is found in "x\nabc\n" but not in
// "abcd\n".
std::string exact_line(const std::string &text) {
    return "(^|\n)" + regex_escape(text) + "\n";
}

void stdout_to_stderr() {
    // Flushed first, since text still buffered would otherwise come out on standard error after
    // the switch. The switch lasts for the rest of the process, which suits the child of a death
    // test.
    fflush(stdout);
    dup2(2, 1);
}

std::string data_dir() {
    const char *env = getenv("OVIX_TEST_DATA");
    if (env != nullptr && *env != '\0') return env;
    return OVIX_DEFAULT_TEST_DATA;
}

std::string data_path(const std::string &rel) {
    std::string path = data_dir() + "/" + rel;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";
    return path;
}

std::string fixture(const std::string &name) {
    return std::string(OVIX_FIXTURES) + "/" + name;
}

// The first column of that name wins. A row shorter than the header gives "" for its missing
// cells, just as for an unknown name.
std::string ManifestRow::get(const std::string &name) const {
    for (size_t k = 0; k < header->size() && k < cols.size(); k++)
        if ((*header)[k] == name) return cols[k];
    return "";
}

// Empty fields inside a line are kept, but one after a final tab is not: "a\t\tb" gives three
// fields, "a\t" gives one.
static std::vector<std::string> split_tabs(const std::string &line) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(line);
    while (std::getline(in, cur, '\t')) out.push_back(cur);
    return out;
}

// Each row points to the caller's `header`, which must therefore outlive the rows and stay
// unchanged while they are read.
std::vector<ManifestRow> read_manifest(const std::string &set, std::vector<std::string> &header) {
    std::vector<ManifestRow> rows;
    std::string path = data_path(set + "/MANIFEST.tsv");
    if (path.empty()) return rows;
    std::ifstream in(path);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (first) {
            // The first non-empty line is the header even when it starts with '#'; later lines
            // starting so are skipped as comments.
            if (line[0] == '#') line.erase(0, 1);
            header = split_tabs(line);
            first = false;
            continue;
        }
        if (line[0] == '#') continue;
        rows.push_back(ManifestRow{split_tabs(line), &header});
    }
    return rows;
}

// Row i lands at index i - 1 and column j at rows + j - 1.
std::vector<int> basis_statuses(LPX *lp) {
    std::vector<int> s;
    for (int i = 1; i <= lpx_get_num_rows(lp); i++) {
        int tagx;
        lpx_get_row_info(lp, i, &tagx, nullptr, nullptr);
        s.push_back(tagx);
    }
    for (int j = 1; j <= lpx_get_num_cols(lp); j++) {
        int tagx;
        lpx_get_col_info(lp, j, &tagx, nullptr, nullptr);
        s.push_back(tagx);
    }
    return s;
}

PrintCapture::PrintCapture(bool pass_through) : pass_(pass_through) {
    // The hook keeps this object's address, so the object must not be moved or copied while it
    // captures.
    lib_set_print_hook(this, hook);
}

PrintCapture::~PrintCapture() {
    lib_set_print_hook(nullptr, nullptr);
}

int PrintCapture::hook(void *info, const char *msg) {
    auto *self = static_cast<PrintCapture *>(info);
    self->text_ += msg;
    // Ends each message so that lines() can split the text again.
    self->text_ += '\n';
    return self->pass_ ? 0 : 1;
}

std::vector<std::string> PrintCapture::lines() const {
    std::vector<std::string> out;
    std::istringstream in(text_);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::ostream &operator<<(std::ostream &os, const Bounds &b) {
    return os << "{" << b.type << ", " << b.lb << ", " << b.ub << "}";
}

Bounds row_bnds(LPX *lp, int i) {
    // Zeroed first, so operator== never compares indeterminate values.
    Bounds b{};
    lpx_get_row_bnds(lp, i, &b.type, &b.lb, &b.ub);
    return b;
}

Bounds col_bnds(LPX *lp, int j) {
    Bounds b{};
    lpx_get_col_bnds(lp, j, &b.type, &b.lb, &b.ub);
    return b;
}

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace ovxtest
