// Message routing, problem files and small helpers shared by the commands.

#include "ovixcli.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace ovixcli {

// Registers this object's address with both hooks, so it must stay at one address for as long as
// they are set; the static hook functions cast that address back to reach the members.
Messages::Messages(int level, FILE *out) : level_(level), out_(out) {
    lib_set_print_hook(this, print_hook);
    lib_set_fault_hook(this, fault_hook);
}

// Clears the hooks rather than putting earlier ones back, so the lifetimes of two objects must not
// overlap in one library environment.
Messages::~Messages() {
    lib_set_print_hook(nullptr, nullptr);
    lib_set_fault_hook(nullptr, nullptr);
}

// Puts the path the user gave wherever the library's text names the file actually read. An empty
// alias returns early, since an empty search string would match at every position.
std::string Messages::named(const char *msg) const {
    std::string text(msg);
    if (alias_.empty() || alias_ == reading_) return text;
    // The search resumes after the inserted path. If that path itself contains the alias,
    // rescanning it would never end.
    for (std::string::size_type at = 0; (at = text.find(alias_, at)) != std::string::npos;
         at += reading_.size())
        text.replace(at, alias_.size(), reading_);
    return text;
}

// Stores every message before the level test, so last() can still supply the reason for a failure
// when nothing is shown. The observer gets the raw text, without the file name replaced.
int Messages::print_hook(void *info, const char *msg) {
    auto *self = static_cast<Messages *>(info);
    self->last_ = self->named(msg);
    if (self->observer_) self->observer_(msg);
    // Solver messages appear from level 1 up, all others only from level 3.
    bool shown = self->solver_ ? self->level_ > 0 : self->level_ >= 3;
    // one call per line, so that lines of other threads do not cut into it
    if (shown) {
        std::fprintf(self->out_, "%s%s\n", self->prefix_.c_str(), self->last_.c_str());
        std::fflush(self->out_);
    }
    return 1;
}

void Messages::line(int min_level, const std::string &text) const {
    if (level_ < min_level) return;
    std::fprintf(out_, "%s%s\n", prefix_.c_str(), text.c_str());
    std::fflush(out_);
}

// While a file is being read, the fault counts as a defect of that file and leads to EXIT_USAGE.
// Otherwise recover mode throws with EXIT_FAULT, and without recover mode the hook prints the
// message and returns to the library.
int Messages::fault_hook(void *info, const char *msg) {
    auto *self = static_cast<Messages *>(info);
    std::fflush(self->out_);
    if (self->recover_) {
        // Unwinds out of the library; the caller frees what it held.
        bool reading = !self->reading_.empty();
        std::string what = reading ? self->reading_ + ": " + self->named(msg) : self->prefix_ + msg;
        std::fprintf(stderr, "ovix: %s\n", what.c_str());
        std::fflush(stderr);
        // Throwing while another exception is already unwinding could end the process through
        // std::terminate, so in that case the fault is only printed.
        if (std::uncaught_exceptions() == 0)
            throw LibraryFault(what, reading ? EXIT_USAGE : EXIT_FAULT);
        return 1;
    }
    if (!self->reading_.empty()) {
        // The reader builds the problem through routines that check their
        // arguments: should one of them refuse what the file holds, that is
        // a defect of the file.
        std::fprintf(stderr, "ovix: %s: %s\n", self->reading_.c_str(), self->named(msg).c_str());
        std::fflush(stderr);
        std::exit(EXIT_USAGE);
    }
    std::fprintf(stderr, "ovix: %s\n", msg);
    std::fflush(stderr);
    return 1;
}

// Returns a problem or throws UsageError with the library's last message as the reason. Models
// branch off before any reading state is set; `used` is written only on success, except for
// models, where it is set before the read.
Problem read_problem(const std::string &path, const std::string &format, Messages &msgs,
                     Format *used, const ModelOptions *model) {
    Format f = file_format(path, format);
    if (f == Format::model) {
        if (used != nullptr) *used = f;
        return read_model(path, model != nullptr ? *model : ModelOptions{}, msgs);
    }
    InputFile in(path, is_mps(f));
    // From here until reading("") a library fault is blamed on this file, and messages show `path`
    // in place of the name of the file opened.
    msgs.reading(path, in.path());
    if (in.blanked_cards() > 0 && msgs.level() >= 3) {
        std::fprintf(msgs.out(), "%s: control characters in %d comment card(s) read as blanks\n",
                     path.c_str(), in.blanked_cards());
        std::fflush(msgs.out());
    }
    std::string why;
    Problem lp;
    // Only a format that was detected, not requested, goes through read_mps_either; an explicit
    // format is taken at its word.
    if (format.empty() && f == Format::mps) {
        lp.reset(read_mps_either(path, in.path(), msgs, f, why));
    } else {
        lp.reset(read_in_format(in.path(), f));
        why = msgs.last();
    }
    // Ends the reading state before the throw below, so that later faults are not blamed on this
    // file.
    msgs.reading("");
    if (!lp) throw UsageError(file_message(path, why));
    if (used != nullptr) *used = f;
    return lp;
}

// An empty result means the file is usable; otherwise it is the message to show. Directories are
// refused for reading and writing alike.
std::string file_problem(const std::string &path, bool for_writing) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return path + ": is a directory";
        if (access(path.c_str(), for_writing ? W_OK : R_OK) != 0)
            return path + ": " + std::strerror(errno);
        return "";
    }
    if (!for_writing) return path + ": " + std::strerror(errno);
    // A new file: its directory must exist and be writable.
    std::string::size_type slash = path.rfind('/');
    // The slash is kept, so "/a.sol" gives "/" rather than an empty name, and "out/a.sol" gives
    // "out/"; a bare name is checked against ".".
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // Creating an entry in a directory takes both write and search permission.
    if (access(dir.c_str(), W_OK | X_OK) != 0) return path + ": " + std::strerror(errno);
    return "";
}

const CLI::Validator &readable_file() {
    static const CLI::Validator v([](std::string &path) { return file_problem(path, false); },
                                  "FILE");
    return v;
}

const CLI::Validator &writable_file() {
    static const CLI::Validator v([](std::string &path) { return file_problem(path, true); },
                                  "FILE");
    return v;
}

// Rewrites the word in place as its number, so "Auto" with {"auto", 2} becomes "2" before CLI11
// converts it. Only the input is lowercased, so the listed words must be lower case. The lambda
// holds copies because the validator outlives the argument list.
CLI::Validator choice(const std::vector<std::pair<std::string, int>> &words) {
    std::string names;
    for (const auto &w : words) names += (names.empty() ? "" : ", ") + w.first;
    return CLI::Validator(
        [words, names](std::string &text) {
            std::string key = CLI::detail::to_lower(text);
            for (const auto &w : words)
                if (key == w.first) {
                    text = std::to_string(w.second);
                    return std::string();
                }
            return "'" + text + "' is not one of " + names;
        },
        "{" + names + "}");
}

// Both bounds are allowed. The finiteness test is needed for NaN, which would pass the two range
// comparisons.
CLI::Validator real_in(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string &text) {
            double v;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v))
                return "'" + text + "' is not a finite number";
            if (v < lo || v > hi) {
                char range[64];
                std::snprintf(range, sizeof range, "%g to %g", lo, hi);
                return "'" + text + "' is outside " + range;
            }
            return std::string();
        },
        "NUMBER");
}

// A leading "!" makes CLI11 store false when the flag is given, so --no-header clears `header` and
// --narrow clears `wide`.
void MpsWriterOptions::add_to(CLI::App &cmd) {
    const std::string group = "MPS writer";
    cmd.add_flag("!--no-header", header, "Leave out the comment header with the counts")
        ->group(group);
    cmd.add_option("--objective-row", objective_row,
                   "Write the objective as a separate N row: never, always, or auto "
                   "(only when the problem has no free row)")
        ->transform(choice({{"never", 0}, {"always", 1}, {"auto", 2}}))
        ->type_name("WORD")
        ->default_str("auto")
        ->group(group);
    cmd.add_option("--names", orig_names,
                   "Row and column names: original (where at most 8 characters) or generated")
        ->transform(choice({{"original", 1}, {"generated", 0}}))
        ->type_name("WORD")
        ->default_str("original")
        ->group(group);
    cmd.add_flag("!--narrow", wide, "One (row, value) pair per line instead of two")->group(group);
    cmd.add_flag("--blank-repeats", blank_repeats,
                 "Leave field 2 blank where a reader takes the name of the line before")
        ->group(group);
    cmd.add_flag("--skip-empty", skip_empty, "Do not write columns without elements")->group(group);
}

// The settings are stored in the problem object, so they must be applied before the write call and
// stay in force afterwards.
void MpsWriterOptions::apply(LPX *lp) const {
    lpx_set_int_parm(lp, LPX_K_MPSINFO, header ? 1 : 0);
    lpx_set_int_parm(lp, LPX_K_MPSOBJ, objective_row);
    lpx_set_int_parm(lp, LPX_K_MPSORIG, orig_names ? 1 : 0);
    lpx_set_int_parm(lp, LPX_K_MPSWIDE, wide ? 1 : 0);
    lpx_set_int_parm(lp, LPX_K_MPSFREE, blank_repeats ? 1 : 0);
    lpx_set_int_parm(lp, LPX_K_MPSSKIP, skip_empty ? 1 : 0);
}

void write_mps(LPX *lp, const std::string &path, const MpsWriterOptions &opts, Messages &msgs,
               bool free_format) {
    // The format cannot hold a problem without rows or columns.
    if (lpx_get_num_rows(lp) == 0 || lpx_get_num_cols(lp) == 0)
        throw UsageError(path + ": cannot write an MPS file of a problem without rows or columns");
    opts.apply(lp);
    int ret = free_format ? lpx_write_freemps(lp, path.c_str()) : lpx_write_mps(lp, path.c_str());
    // The writer's return value only says that it failed; the reason is the last message caught by
    // the print hook.
    if (ret != 0) throw UsageError(msgs.last());
}

// Constructing a std::string from a null pointer is undefined, so a missing name becomes an empty
// string.
static std::string or_empty(const char *s) {
    return s == nullptr ? std::string() : s;
}

std::string prob_name(LPX *lp) {
    return or_empty(lpx_get_prob_name(lp));
}
std::string row_name(LPX *lp, int i) {
    return or_empty(lpx_get_row_name(lp, i));
}
std::string col_name(LPX *lp, int j) {
    return or_empty(lpx_get_col_name(lp, j));
}

// Pads the label to 12 columns without cutting longer ones, and ends the line itself, so `fmt`
// needs no newline.
void print_field(FILE *out, const char *label, const char *fmt, ...) {
    std::fprintf(out, "%-12s", label);
    va_list arg;
    va_start(arg, fmt);
    std::vfprintf(out, fmt, arg);
    va_end(arg);
    std::fputc('\n', out);
}

} // namespace ovixcli
