// Problem file formats of the ovix program: which reader and writer a file
// gets, the LP writer's options, and basis files.

#include "ovixcli.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ovixcli {

namespace {

// One row per format: the option words, the titles shown to people and the plain readers all come
// from this table. A new format needs its row here, its case in write_problem and, if file names
// are to select it, a test in file_format.
struct FormatInfo {
    Format format;
    const char *word;  // as --format and --to take it
    const char *title; // for people
    LPX *(*read)(const char *fname);
};

const FormatInfo formats[] = {
    {Format::mps, "mps", "fixed MPS", lpx_read_mps},
    {Format::free_mps, "free-mps", "free MPS", lpx_read_freemps},
    {Format::lp, "lp", "CPLEX LP", lpx_read_lpt},
    {Format::model, "model", "model language", nullptr}, // read_model
};

// A format without a row falls back on the first one, fixed MPS, so the reference returned is
// valid for every value of f.
const FormatInfo &info_of(Format f) {
    for (const FormatInfo &fi : formats)
        if (fi.format == f) return fi;
    return formats[0];
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    // The length is compared first because s.size() - n would wrap around for a string shorter
    // than the tail. The match is case-sensitive: "A.LP" does not end in ".lp".
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The line of `file` that a reader's message "file:line: ..." names; a
// message without one (the problem builder's) comes after every line.
long message_line(const std::string &file, const std::string &msg) {
    if (msg.compare(0, file.size() + 1, file + ":") != 0) return LONG_MAX;
    const char *p = msg.c_str() + file.size() + 1;
    char *end;
    // For file "a.mps" the message "a.mps:12: bad field" leaves p at "12: bad field" and gives 12.
    // The number counts only when a colon follows it directly.
    long line = std::strtol(p, &end, 10);
    return end != p && *end == ':' ? line : LONG_MAX;
}

} // namespace

// An option word decides before the name does; an empty one matches no row and leaves the choice
// to the name. "net.lp.gz" is cut to "net.lp" and gives Format::lp, while "net.dat" ends as fixed
// MPS, the default.
Format file_format(const std::string &path, const std::string &option) {
    for (const FormatInfo &fi : formats)
        if (option == fi.word) return fi.format;
    // a compressed file goes by the name it has without ".gz"
    std::string name = ends_with(path, ".gz") ? path.substr(0, path.size() - 3) : path;
    if (ends_with(name, ".mod") || ends_with(name, ".model")) return Format::model;
    return ends_with(name, ".lp") ? Format::lp : Format::mps;
}

const char *format_word(Format f) {
    return info_of(f).word;
}

const char *format_title(Format f) {
    return info_of(f).title;
}

bool is_mps(Format f) {
    return f == Format::mps || f == Format::free_mps;
}

// How a command with --format tells the format of a file it reads.
const char *const reading_help =
    "Problem files: a name ending in .lp (or .lp.gz) is a CPLEX LP file, any other an MPS\n"
    "file. An MPS file goes to the fixed-column reader; when that refuses it (a field away\n"
    "from the fixed columns, a name longer than 8 characters, a tab between fields, an\n"
    "OBJSENSE section, ...), the free-format reader reads it, and --msg-level 3 says so.\n"
    "When both refuse it, the message is that of the reader that got further into the\n"
    "file. --format mps or free-mps takes that reader alone. Control characters in the '*'\n"
    "comment cards of an MPS file are read as blanks; gzip-compressed files are read too.\n"
    "A name ending in .mod or .model is a model (--format model), read with the data file\n"
    "of -d and the display output file of --display.";

void add_format_option(CLI::App &cmd, std::string &format, const char *name, const char *what) {
    // A command may call this a second time for --to; the footer is about reading, so it is set
    // for --format alone.
    if (std::strcmp(name, "--format") == 0) cmd.footer(reading_help);
    std::vector<std::string> words;
    for (const FormatInfo &fi : formats) words.push_back(fi.word);
    // As a transform, IsMember replaces the typed word by its spelling in the list: "MPS" arrives
    // as "mps", which the exact comparison in file_format needs.
    cmd.add_option(name, format, what)
        ->transform(CLI::IsMember(words, CLI::ignore_case))
        ->type_name("WORD");
}

// The format must have a reader in the table. Format::model has a null one, so callers have to
// branch off before this call.
LPX *read_in_format(const std::string &path, Format format) {
    return info_of(format).read(path.c_str());
}

// `path` is what the readers open, `file` the name used in messages. After a successful fallback
// `why` still holds the fixed reader's refusal, so it means failure only when the result is null.
LPX *read_mps_either(const std::string &file, const std::string &path, Messages &msgs,
                     Format &format, std::string &why) {
    format = Format::mps;
    if (LPX *lp = lpx_read_mps(path.c_str())) return lp;
    // Copied now, because msgs.last() will be the second reader's message after the next attempt.
    why = msgs.last();
    if (msgs.level() >= 3) {
        std::fprintf(msgs.out(), "%s: not fixed MPS; reading it as free MPS\n", file.c_str());
        std::fflush(msgs.out());
    }
    if (LPX *lp = lpx_read_freemps(path.c_str())) {
        format = Format::free_mps;
        return lp;
    }
    // The message of the reader that got further into the file.
    if (message_line(file, msgs.last()) > message_line(file, why)) why = msgs.last();
    return nullptr;
}

// Puts the file name in front just once: "cannot open" becomes "a.bas: cannot open", while
// "a.bas:4: bad name" is returned unchanged.
std::string file_message(const std::string &path, const std::string &why) {
    // Messages about the file's contents already begin with its name.
    if (why.compare(0, path.size() + 1, path + ":") != 0) return path + ": " + why;
    return why;
}

std::string file_message(const std::string &path, const Messages &msgs) {
    return file_message(path, msgs.last());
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
    // The choice is kept in the problem as a parameter, so it has to be set before lpx_write_lpt
    // runs.
    lpx_set_int_parm(lp, LPX_K_LPTORIG, orig_names ? 1 : 0);
}

void write_lp(LPX *lp, const std::string &path, const LpWriterOptions &opts, Messages &msgs) {
    // Tested before the writer is called, so a refused problem leaves a file already at `path` as
    // it was.
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0)
        throw UsageError(path + ": cannot write an LP file of a problem without rows or columns");
    opts.apply(lp);
    if (lpx_write_lpt(lp, path.c_str()) != 0) throw UsageError(msgs.last());
}

void write_problem(LPX *lp, const std::string &path, const std::string &to,
                   const MpsWriterOptions &mps, const LpWriterOptions &lpt, Messages &msgs) {
    // An empty `to` lets the output name decide, by the same rule as for input; the default case
    // is fixed MPS.
    switch (file_format(path, to)) {
    case Format::lp:
        write_lp(lp, path, lpt, msgs);
        break;
    case Format::free_mps:
        write_mps(lp, path, mps, msgs, true);
        break;
    case Format::model:
        throw UsageError(path + ": models are read, not written");
    default:
        write_mps(lp, path, mps, msgs);
    }
}

void read_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs) {
    // the names of the rows and columns are those of the MPS writer
    mps.apply(lp);
    if (lpx_read_bas(lp, path.c_str()) != 0) throw UsageError(file_message(path, msgs));
}

void write_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs) {
    // The status must be LPX_B_VALID at this point, so a caller has to solve or load a basis
    // first; otherwise nothing is written.
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0 || lp->b_stat != LPX_B_VALID)
        throw UsageError(path + ": no basis to write (the simplex method left none)");
    mps.apply(lp);
    if (lpx_write_bas(lp, path.c_str()) != 0) throw UsageError(msgs.last());
}

} // namespace ovixcli
