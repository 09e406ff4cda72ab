// ovix info (what a problem file holds) and ovix convert (read one file,
// write another).

#include "ovixcli.h"

#include <nlohmann/json.hpp>

#include <array>

namespace ovixcli {

namespace {

// Bound types LPX_FR ... LPX_FX, in that order.
constexpr std::array<const char *, 5> bound_names = {"free", "lower", "upper", "double", "fixed"};
using Histogram = std::array<int, 5>;

// Counts the rows or the columns by bound type. Only the type is wanted, so null pointers are
// passed for the two bounds.
Histogram bound_histogram(LPX *lp, bool rows) {
    Histogram h{};
    int count = rows ? lpx_get_num_rows(lp) : lpx_get_num_cols(lp);
    for (int k = 1; k <= count; k++) {
        int typx;
        if (rows)
            lpx_get_row_bnds(lp, k, &typx, nullptr, nullptr);
        else
            lpx_get_col_bnds(lp, k, &typx, nullptr, nullptr);
        // The slot is the distance from LPX_FR, which relies on the five type codes being
        // consecutive and in the order of bound_names. A variable with two different bounds
        // (LPX_DB) goes to slot 3, "double".
        h[typx - LPX_FR]++;
    }
    return h;
}

// Filled by the option parser and read by run_info afterwards. An empty `format` means that none
// was asked for.
struct InfoOptions {
    std::string file, format;
    int msg_level = 2;
    bool json = false;
    ModelOptions model;
};

int run_info(const InfoOptions &o) {
    // With --json the messages go to standard error, so that standard output carries the JSON
    // object alone and can be piped into a parser.
    Messages msgs(o.msg_level, o.json ? stderr : stdout);
    Format format;
    // `format` receives the format the file was really read in, which the output reports; it can
    // differ from the request, for example when none was given.
    Problem lp = read_problem(o.file, o.format, msgs, &format, &o.model);
    LPX *p = lp.get();
    bool mip = lpx_get_class(p) == LPX_MIP;
    // The integer and binary counts are asked for only in a problem of class MIP; an LP reports 0
    // for both.
    int ints = mip ? lpx_get_num_int(p) : 0, bins = mip ? lpx_get_num_bin(p) : 0;
    const char *obj_name = lpx_get_obj_name(p);
    // An objective without a name gives a null pointer, which std::string cannot be built from, so
    // it becomes an empty string.
    std::string objective = obj_name == nullptr ? "" : obj_name;
    const char *dir = lpx_get_obj_dir(p) == LPX_MAX ? "maximize" : "minimize";
    Histogram rows = bound_histogram(p, true), cols = bound_histogram(p, false);

    if (o.json) {
        // The ordered type keeps the keys in the order they are assigned, so moving a statement
        // below changes the output.
        nlohmann::ordered_json j;
        j["file"] = o.file;
        j["format"] = format_word(format);
        j["problem"] = prob_name(p);
        j["class"] = mip ? "MIP" : "LP";
        j["size"] = {{"rows", lpx_get_num_rows(p)},
                     {"columns", lpx_get_num_cols(p)},
                     {"nonzeros", lpx_get_num_nz(p)}};
        j["integer_columns"] = ints;
        j["binary_columns"] = bins;
        j["objective"] = {{"name", objective}, {"direction", dir}, {"constant", lpx_get_obj_c0(p)}};
        // bound_names and both histograms share one index. The nested "bounds" objects come into
        // being on the first assignment, and types with a count of 0 are listed too.
        for (size_t t = 0; t < bound_names.size(); t++) {
            j["bounds"]["rows"][bound_names[t]] = rows[t];
            j["bounds"]["columns"][bound_names[t]] = cols[t];
        }
        std::printf("%s\n", j.dump(1).c_str());
        return EXIT_DONE;
    }
    print_field(stdout, "Problem:", "%s", prob_name(p).c_str());
    print_field(stdout, "Format:", "%s", format_title(format));
    print_field(stdout, "Class:", "%s", mip ? "MIP" : "LP");
    print_field(stdout, "Rows:", "%d", lpx_get_num_rows(p));
    print_field(stdout, "Columns:", "%d (%d integer, %d binary)", lpx_get_num_cols(p), ints, bins);
    print_field(stdout, "Non-zeros:", "%d", lpx_get_num_nz(p));
    print_field(stdout, "Objective:", "%s (%s), constant term %.12g", objective.c_str(), dir,
                lpx_get_obj_c0(p));
    // The heading is padded to 10 characters to match the "%-10s" of the row labels, and each name
    // takes the same 8 places as the counts under it. Change these widths together.
    std::printf("\nBounds    ");
    for (const char *name : bound_names) std::printf(" %8s", name);
    std::printf("\n");
    for (int side = 0; side < 2; side++) {
        std::printf("%-10s", side == 0 ? "rows" : "columns");
        for (int count : side == 0 ? rows : cols) std::printf(" %8d", count);
        std::printf("\n");
    }
    return EXIT_DONE;
}

struct ConvertOptions {
    std::string in, out, format, to;
    int msg_level = 2;
    MpsWriterOptions mps;
    LpWriterOptions lpt;
    ModelOptions model;
};

// The input is read completely before write_problem touches the output. An exception from either
// step skips the summary line, so "Wrote" appears only after a write that succeeded.
int run_convert(const ConvertOptions &o) {
    Messages msgs(o.msg_level, stdout);
    // The null pointer stands for the detected format, which is not needed here: the output format
    // depends on --to and the output name.
    Problem lp = read_problem(o.in, o.format, msgs, nullptr, &o.model);
    write_problem(lp.get(), o.out, o.to, o.mps, o.lpt, msgs);
    if (o.msg_level >= 2)
        std::printf("Wrote %s: %d rows, %d columns, %d non-zeros\n", o.out.c_str(),
                    lpx_get_num_rows(lp.get()), lpx_get_num_cols(lp.get()),
                    lpx_get_num_nz(lp.get()));
    return EXIT_DONE;
}

} // namespace

Runner add_info_command(CLI::App &app) {
    // The parser stores its results through references to these members after this function has
    // returned. The options are therefore shared, and the copy of the pointer in the returned
    // runner keeps them alive until the command runs.
    auto o = std::make_shared<InfoOptions>();
    CLI::App *cmd = app.add_subcommand(
        "info", "Show what a problem file holds: counts, class, integer columns, bound types");
    cmd->add_option("FILE", o->file, "Problem file (MPS or CPLEX LP)")
        ->required()
        ->check(readable_file());
    add_format_option(*cmd, o->format, "--format",
                      "Format of FILE: mps (fixed), free-mps or lp (default: see below)");
    cmd->add_option("--msg-level", o->msg_level, "Messages: 3 shows the reader's lines")
        ->check(CLI::Range(0, 3))
        ->capture_default_str();
    cmd->add_flag("--json", o->json, "Print one JSON object on standard output");
    o->model.add_to(*cmd);
    return [o] { return run_info(*o); };
}

Runner add_convert_command(CLI::App &app) {
    // Shared with the returned runner for the same reason as in add_info_command.
    auto o = std::make_shared<ConvertOptions>();
    CLI::App *cmd = app.add_subcommand("convert", "Read a problem file and write it as another");
    cmd->add_option("IN", o->in, "Problem file to read (MPS or CPLEX LP)")
        ->required()
        ->check(readable_file());
    cmd->add_option("OUT", o->out, "File to write (MPS or CPLEX LP)")
        ->required()
        ->check(writable_file());
    add_format_option(*cmd, o->format, "--format",
                      "Format of IN: mps (fixed), free-mps or lp (default: see below)");
    // Takes the same words as --format, so "model" passes the parser here and is refused later by
    // write_problem.
    add_format_option(
        *cmd, o->to, "--to",
        "Format of OUT: mps (fixed), free-mps or lp (default: lp for a .lp file, else mps)");
    cmd->add_option("--msg-level", o->msg_level,
                    "Messages: 0 none, 2 a line naming what was written, 3 also the library's")
        ->check(CLI::Range(0, 3))
        ->capture_default_str();
    o->model.add_to(*cmd);
    o->mps.add_to(*cmd);
    o->lpt.add_to(*cmd);
    return [o] { return run_convert(*o); };
}

} // namespace ovixcli
