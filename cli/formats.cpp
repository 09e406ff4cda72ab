// Problem file formats of the ovix program: which reader and writer a file
// gets, the LP writer's options, and basis files.

#include "ovixcli.h"

#include <cstring>

namespace ovixcli {

namespace {

struct FormatInfo {
    Format format;
    const char *word;  // as --format and --to take it
    const char *title; // for people
    LPX *(*read)(const char *fname);
};

const FormatInfo formats[] = {
    {Format::mps, "mps", "fixed MPS", lpx_read_mps},
    {Format::lp, "lp", "CPLEX LP", lpx_read_lpt},
};

const FormatInfo &info_of(Format f) {
    for (const FormatInfo &fi : formats)
        if (fi.format == f) return fi;
    return formats[0];
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

Format file_format(const std::string &path, const std::string &option) {
    for (const FormatInfo &fi : formats)
        if (option == fi.word) return fi.format;
    // a compressed file goes by the name it has without ".gz"
    std::string name = ends_with(path, ".gz") ? path.substr(0, path.size() - 3) : path;
    return ends_with(name, ".lp") ? Format::lp : Format::mps;
}

const char *format_word(Format f) {
    return info_of(f).word;
}

const char *format_title(Format f) {
    return info_of(f).title;
}

void add_format_option(CLI::App &cmd, std::string &format, const char *name, const char *what) {
    cmd.add_option(name, format, what)
        ->transform(CLI::IsMember({"mps", "lp"}, CLI::ignore_case))
        ->type_name("WORD");
}

LPX *read_in_format(const std::string &path, Format format) {
    return info_of(format).read(path.c_str());
}

std::string file_message(const std::string &path, const Messages &msgs) {
    std::string why = msgs.last();
    // Messages about the file's contents already begin with its name.
    if (why.compare(0, path.size() + 1, path + ":") != 0) why = path + ": " + why;
    return why;
}

void LpWriterOptions::add_to(CLI::App &cmd) {
    cmd.add_option("--lp-names", orig_names,
                   "Row and column names in an LP file: original (where valid in the format) "
                   "or generated")
        ->transform(choice({{"original", 1}, {"generated", 0}}))
        ->type_name("WORD")
        ->default_str("original")
        ->group("LP writer");
}

void LpWriterOptions::apply(LPX *lp) const {
    lpx_set_int_parm(lp, LPX_K_LPTORIG, orig_names ? 1 : 0);
}

void write_lp(LPX *lp, const std::string &path, const LpWriterOptions &opts, Messages &msgs) {
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0)
        throw UsageError(path + ": cannot write an LP file of a problem without rows or columns");
    opts.apply(lp);
    if (lpx_write_lpt(lp, path.c_str()) != 0) throw UsageError(msgs.last());
}

void write_problem(LPX *lp, const std::string &path, const std::string &to,
                   const MpsWriterOptions &mps, const LpWriterOptions &lpt, Messages &msgs) {
    if (file_format(path, to) == Format::lp)
        write_lp(lp, path, lpt, msgs);
    else
        write_mps(lp, path, mps, msgs);
}

void read_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs) {
    // the names of the rows and columns are those of the MPS writer
    mps.apply(lp);
    if (lpx_read_bas(lp, path.c_str()) != 0) throw UsageError(file_message(path, msgs));
}

void write_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs) {
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0 || lp->b_stat != LPX_B_VALID)
        throw UsageError(path + ": no basis to write (the simplex method left none)");
    mps.apply(lp);
    if (lpx_write_bas(lp, path.c_str()) != 0) throw UsageError(msgs.last());
}

} // namespace ovixcli
