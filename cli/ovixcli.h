// Pieces shared by the commands of the ovix program: exit statuses, routing
// of the library's messages, reading and writing problem files.

#ifndef OVIXCLI_H
#define OVIXCLI_H

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crossover.h"
#include "ovix.h"

namespace ovixcli {

// Exit statuses: a finished command with a definite answer, a library fault
// (the library's own status), bad usage or input, a solve stopped by a limit
// or by numerical failure.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_STOPPED = 3;

// Bad usage or unusable input; main prints "ovix: <what>" as one line on
// standard error and exits with EXIT_USAGE.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A library fault caught by Messages in recovery mode (a batch's worker):
// the message, and the exit status it stands for (EXIT_USAGE while a file
// was being read, else EXIT_FAULT).
struct LibraryFault : std::runtime_error {
    LibraryFault(const std::string &what, int exit) : std::runtime_error(what), exit(exit) {}
    int exit;
};

// Routes the library's messages while alive.  Messages of the solver (which
// applies its own message level) are shown unless the level is 0; every other
// library line (reader, scaling, writers) only at level 3.  Shown lines go to
// `out`, flushed at once so that progress appears as it is made.  A library
// fault is printed on standard error; while a file is being read it counts as
// a defect of the file and ends the program with EXIT_USAGE.
class Messages {
  public:
    Messages(int level, FILE *out);
    ~Messages();
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;

    int level() const { return level_; }
    FILE *out() const { return out_; }
    // The last line the library printed (shown or not).
    const std::string &last() const { return last_; }

    // Marks the span of a solver call (its lines pass at levels 1 to 3).
    void solver_lines(bool on) { solver_ = on; }
    // Names the file being read, or none (empty); the library's lines show
    // `path` where they name the file it opened instead (`alias`).
    void reading(const std::string &path, const std::string &alias = "") {
        reading_ = path;
        alias_ = alias;
    }
    // Calls f with every line the library prints (null: none).
    void observe(std::function<void(const char *)> f) { observer_ = std::move(f); }
    // Puts `p` before every line shown (a batch names the file so).
    void prefix(const std::string &p) { prefix_ = p; }
    // A fault throws LibraryFault instead of ending the process; the
    // thread's library environment must then be freed (lib_free_env).
    void recover(bool on) { recover_ = on; }
    // Shows a line of the program's own, as the solver's lines are shown
    // at `min_level` and above.
    void line(int min_level, const std::string &text) const;

  private:
    static int print_hook(void *info, const char *msg);
    static int fault_hook(void *info, const char *msg);

    std::string named(const char *msg) const;

    int level_;
    FILE *out_;
    bool solver_ = false;
    bool recover_ = false;
    std::string reading_, alias_, prefix_;
    std::string last_;
    std::function<void(const char *)> observer_;
};

struct ProblemDeleter {
    void operator()(LPX *lp) const { lpx_delete_prob(lp); }
};
using Problem = std::unique_ptr<LPX, ProblemDeleter>;

// A problem file ready for a reader: the file itself, or the contents of a
// gzip-compressed file in an anonymous memory file that lives as long as this
// object.  A corrupt compressed file gives a UsageError naming it.  For an
// MPS file (`mps`), control characters in '*' comment cards become blanks
// (in a copy, when the file is plain).
class InputFile {
  public:
    explicit InputFile(const std::string &path, bool mps = false);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // The name to hand to the reader.
    const std::string &path() const { return path_; }
    // The number of comment cards whose control characters became blanks.
    int blanked_cards() const { return blanked_; }

  private:
    void adopt(int fd); // the reader gets the memory file fd

    std::string path_;
    int fd_ = -1;
    int blanked_ = 0;
};

enum class Format;
struct ModelOptions;

// Reads a problem file in the format that `format` names ("mps", "free-mps",
// "lp", "model"), or when it is empty in the format of its extension (see
// file_format), an MPS file by read_mps_either; `used` (when not null)
// receives the format read.  A model is read with the data file and display
// output of `model`.  A defect gives a UsageError naming the file.
Problem read_problem(const std::string &path, const std::string &format, Messages &msgs,
                     Format *used = nullptr, const ModelOptions *model = nullptr);

// Validators for file arguments: one that can be read, one that can be
// created or overwritten.
const CLI::Validator &readable_file();
const CLI::Validator &writable_file();
// Why `path` cannot be read (or created or overwritten): "PATH: reason", or
// empty when it can.
std::string file_problem(const std::string &path, bool for_writing);

// A transform that accepts one of the given words (in any case) and turns it
// into its number.
CLI::Validator choice(const std::vector<std::pair<std::string, int>> &words);

// Accepts finite numbers from lo to hi.
CLI::Validator real_in(double lo, double hi);

// The MPS writer's options, offered by every command that writes MPS.
struct MpsWriterOptions {
    bool header = true;     // comment header with the problem's counts
    int objective_row = 2;  // 0 never, 1 always, 2 only when no row is free
    bool orig_names = true; // the problem's own names where they fit
    bool wide = true;       // two (row, value) pairs per line
    bool blank_repeats = false;
    bool skip_empty = false;

    void add_to(CLI::App &cmd);
    void apply(LPX *lp) const;
};

// Writes `lp` as a fixed-column MPS file, or a free-format one; a failure
// gives a UsageError.
void write_mps(LPX *lp, const std::string &path, const MpsWriterOptions &opts, Messages &msgs,
               bool free_format = false);

// ---- problem file formats, LP files, basis files (formats.cpp) ----

enum class Format { mps, free_mps, lp, model };

// The format that a --format or --to option names ("mps", "free-mps", "lp",
// "model"), else the one of the file's extension: ".lp" is CPLEX LP, ".mod"
// and ".model" the model language, anything else (fixed) MPS.
Format file_format(const std::string &path, const std::string &option);
const char *format_word(Format f);  // "mps", "free-mps", "lp"
const char *format_title(Format f); // "fixed MPS", "free MPS", "CPLEX LP"
bool is_mps(Format f);              // fixed or free MPS

// Adds an option (--format, --to) whose value names a format.
void add_format_option(CLI::App &cmd, std::string &format, const char *name, const char *what);

// Reads a problem file in a format; null after the reader's message.
LPX *read_in_format(const std::string &path, Format format);

// Reads an MPS file of either layout: the fixed reader first, and when it
// refuses the file the free reader (said at message level 3).  `file` is the
// user's name of the file, `path` the reader's.  Sets `format` to the layout
// read; null when both refuse the file, with `why` the message of the reader
// that got further into it (the fixed reader's when both stop at one line).
LPX *read_mps_either(const std::string &file, const std::string &path, Messages &msgs,
                     Format &format, std::string &why);

// The message `why` (or the last message) of a reader that failed on
// `path`, led by the file name.
std::string file_message(const std::string &path, const std::string &why);
std::string file_message(const std::string &path, const Messages &msgs);

// The LP writer's options.
struct LpWriterOptions {
    bool orig_names = true; // the problem's own names where the format holds them

    void add_to(CLI::App &cmd);
    void apply(LPX *lp) const;
};

// Writes `lp` as a CPLEX LP file; a failure gives a UsageError.
void write_lp(LPX *lp, const std::string &path, const LpWriterOptions &opts, Messages &msgs);

// Writes `lp` in the format of `to` or of the path's extension.
void write_problem(LPX *lp, const std::string &path, const std::string &to,
                   const MpsWriterOptions &mps, const LpWriterOptions &lpt, Messages &msgs);

// Reads a basis file into lp's statuses, and writes lp's basis to one; rows
// and columns are named as the MPS writer names them under `mps`.
void read_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs);
void write_basis(LPX *lp, const std::string &path, const MpsWriterOptions &mps, Messages &msgs);

// Name of a problem, row or column ("" when it has none).
std::string prob_name(LPX *lp);
std::string row_name(LPX *lp, int i);
std::string col_name(LPX *lp, int j);

// Prints a label left-aligned in 12 columns followed by the formatted value.
void print_field(FILE *out, const char *label, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// What a solve came to: the words for people, the key for scripts and the
// exit status.
struct Verdict {
    std::string words;
    const char *key;
    int exit;
};

// Branch and bound in ovix solve: the options and what lpx_integer did.
struct MipOptions {
    // the command's own rules (mipsearch.h), beyond the library's 0..2
    static constexpr int PSEUDOCOST = 3; // --branch pseudocost
    static constexpr int BEST_BOUND = 3; // --backtrack best-bound

    bool relax = false;      // the LP relaxation only
    int branch = PSEUDOCOST; // LPX_K_BRANCH, or PSEUDOCOST
    int btrack = BEST_BOUND; // LPX_K_BTRACK, or BEST_BOUND

    void add_to(CLI::App &cmd);
    void apply(LPX *lp) const;
};

struct MipRun {
    bool ran = false;       // lpx_integer was called
    int ret = 0;            // its return code
    double relax_obj = 0.0; // objective of the LP relaxation
    int nodes = 0;          // nodes closed (branched, fathomed or pruned)
};

// Runs lpx_integer on a MIP whose LP relaxation lpx_simplex has just solved
// to optimality (ret is its code), unless the options ask for the
// relaxation only.
MipRun solve_mip(LPX *lp, const MipOptions &o, int ret);
Verdict mip_verdict(LPX *lp, const MipRun &r);
// The summary lines of the integer solution (objective, relaxation, nodes).
void print_mip_result(LPX *lp, const MipRun &r);
// Adds the integer solution to the JSON object of ovix solve.
void add_mip_json(nlohmann::ordered_json &j, LPX *lp, const MipRun &r);

// The sensitivity report of the basis left by a solve, written to `path`;
// a failure (no valid basis, a file that cannot be written) gives a
// UsageError.
void write_ranges(LPX *lp, const std::string &path, Messages &msgs);

// The "ranging" object of ovix solve --json: per row and column the
// intervals in which its objective coefficient (columns) and its bounds may
// move while the basis stays optimal; null unless the solution is optimal.
nlohmann::ordered_json ranging_json(LPX *lp);

// What the LP presolver makes of a problem (ovix solve --presolve): the size
// of the problem it leaves, and its outcome: "reduced", "solved" (nothing
// left), "infeasible" or "dual_infeasible" (it proved there is no primal or
// no dual feasible solution; the sizes mean nothing then).
struct PresolveReport {
    int rows = 0, columns = 0, nonzeros = 0;
    std::string outcome;
};
PresolveReport presolve_report(LPX *lp);
// The report as the summary's words and as a JSON object.
std::string presolve_words(const PresolveReport &r);
nlohmann::ordered_json presolve_json(const PresolveReport &r);

// The interior-point method of `ovix solve --interior` (interior.cpp).
struct InteriorOutcome {
    int ret;        // return code of lpx_interior
    int iterations; // number of the last iteration line; -1 when there was none
};
InteriorOutcome solve_interior(LPX *lp, Messages &msgs);
Verdict interior_verdict(const InteriorOutcome &r);
// The summary lines after the solve.
void print_interior_result(LPX *lp, const InteriorOutcome &r, double seconds);
// The JSON keys of the interior-point solution: method, interior_status,
// objective, iterations, rows and columns (name, value, dual).
void add_interior_json(nlohmann::ordered_json &j, LPX *lp, const InteriorOutcome &r);

// ---- models (model.cpp) ----

// A model's options in solve, info and convert: a separate data file, and a
// file for the output of its display statements (else standard output).
struct ModelOptions {
    std::string data, display;

    void add_to(CLI::App &cmd);
};

// A model that the translator rejected: its "file:line: message" line and,
// at message level 3, the context line that main prints after it.
struct ModelError : UsageError {
    using UsageError::UsageError;
    std::string context;
};

// Reads a model with its data into a problem object; the translator's error
// gives a ModelError.
Problem read_model(const std::string &path, const ModelOptions &o, Messages &msgs);

// ---- ovix solve, on one file or on several (solve.cpp, batch.cpp) ----

struct SolveOptions {
    std::vector<std::string> files; // as given
    std::string file;               // the one being solved
    std::string format;
    int jobs = 0; // solves at once with several files; 0: one per core
    int msg_level = 2;
    int scale = -1;      // -1: the library's default
    bool dual = true;    // the fastest method on Netlib (bench/README.md)
    int dual_phase1 = 2; // LPX_K_DPHASE1: where it looks cheaper (bench/README.md)
    int price = -1;
    bool presolve = true;         // the faster path on Netlib (bench/README.md)
    bool presolve_report = false; // --presolve: also report the size it leaves
    bool interior = false;
    double time_limit = -1.0;
    int iter_limit = -1;
    double tol_bnd = 0.0, tol_dj = 0.0, tol_piv = 0.0; // 0: the library's default
    std::string sol_file, prob_file, mps_file, ranges_file;
    std::string lp_file, basis_in, basis_out;
    bool json = false;
    MpsWriterOptions mps;
    MipOptions mip;
    LpWriterOptions lpt;
    ModelOptions model;
};

// What the solve of one file came to.
struct SolveResult {
    Verdict verdict;
    bool objective_known = false;
    double objective = 0.0; // the integer solution's after branch and bound
    int iterations = 0;
    bool mip = false; // branch and bound ran; `nodes` counts its nodes
    int nodes = 0;
    double seconds = 0.0;
    nlohmann::ordered_json json; // the JSON object, with --json
};

// Reads o.file, solves it and writes the outputs the options ask for; the
// library's lines go through `msgs`.  With `report` the sizes and the
// summary (or the JSON object) are printed on standard output as a single
// `ovix solve` prints them.  Bad input gives a UsageError.
SolveResult solve_file(const SolveOptions &o, Messages &msgs, bool report);

// Validates an output (or, not for_writing, an input) of ovix solve: a file
// as readable_file or writable_file check it, or a directory or a pattern
// with "{}", which a batch turns into one file per problem.
const CLI::Validator &batch_target(bool for_writing);

// A FILE argument may be a model with its data file, MODEL:DATA (when no
// file has that name).  Why the file, or either part, cannot be read (empty
// when it can); and the path to read, with `model.data` set to DATA.
std::string input_problem(const std::string &arg);
std::string model_path(const std::string &arg, ModelOptions &model);

// Checks the outputs of a single solve (a directory is not a file).
void check_single_targets(const SolveOptions &o);

// ovix solve on several files, in o.jobs threads; the exit status is the
// worst of the files'.
int run_batch(const SolveOptions &o);

// Adds -j and the file arguments' and outputs' validators of a batch.
void add_batch_options(CLI::App &cmd, SolveOptions &o);

// The commands.  Each adds its subcommand to `app` and returns the function
// that runs it once the command line has been parsed.
using Runner = std::function<int()>;
Runner add_solve_command(CLI::App &app);
Runner add_info_command(CLI::App &app);
Runner add_convert_command(CLI::App &app);

} // namespace ovixcli

#endif
