// ovix solve on several files: each file is read and solved in a worker
// thread, with its own problem object and library environment; the results
// come out in the order the files were given, as summary lines and a closing
// table or as JSON Lines.

#include "ovixcli.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ovixcli {

namespace {

// An option that names a file per problem: with several files it takes a
// directory (the file there is named by the problem's stem and `ext`) or a
// pattern in which "{}" stands for the stem.
struct Target {
    std::string &(*field)(SolveOptions &);
    const char *option;
    const char *ext;
    bool writes;
};

const Target targets[] = {
    {[](SolveOptions &o) -> std::string & { return o.sol_file; }, "--output", ".sol", true},
    {[](SolveOptions &o) -> std::string & { return o.ranges_file; }, "--ranges", ".ranges", true},
    {[](SolveOptions &o) -> std::string & { return o.prob_file; }, "--print-problem", ".prob",
     true},
    {[](SolveOptions &o) -> std::string & { return o.mps_file; }, "--write-mps", ".mps", true},
    {[](SolveOptions &o) -> std::string & { return o.lp_file; }, "--write-lp", ".lp", true},
    {[](SolveOptions &o) -> std::string & { return o.basis_out; }, "--basis-out", ".bas", true},
    {[](SolveOptions &o) -> std::string & { return o.model.display; }, "--display", ".display",
     true},
    {[](SolveOptions &o) -> std::string & { return o.basis_in; }, "--basis-in", ".bas", false},
};

// The value of a target's option.
const std::string &value(const Target &t, const SolveOptions &o) {
    return t.field(const_cast<SolveOptions &>(o));
}

bool is_directory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_pattern(const std::string &target) {
    return target.find("{}") != std::string::npos;
}

// MODEL:DATA names no file itself; its parts are files.
std::vector<std::string> parts_of(const std::string &file) {
    std::vector<std::string> parts;
    if (access(file.c_str(), F_OK) == 0 || file.find(':') == std::string::npos) return {file};
    for (std::string::size_type at = 0;;) {
        std::string::size_type colon = file.find(':', at);
        parts.push_back(file.substr(at, colon - at));
        if (colon == std::string::npos) return parts;
        at = colon + 1;
    }
}

// The file's name without its directory, ".gz" and its extension; the parts
// of MODEL:DATA joined by "-".
std::string stem_of(const std::string &file) {
    std::string stem;
    for (const std::string &part : parts_of(file)) {
        std::string base = part.substr(part.rfind('/') + 1);
        if (base.size() > 3 && base.compare(base.size() - 3, 3, ".gz") == 0)
            base.erase(base.size() - 3);
        std::string::size_type dot = base.rfind('.');
        if (dot != std::string::npos && dot > 0) base.erase(dot);
        stem += (stem.empty() ? "" : "-") + base;
    }
    return stem;
}

// The file that a directory or pattern names for a problem.  The stem holds
// no '/', so the file stays where the user's directory or pattern puts it.
std::string expand(const std::string &target, const std::string &stem, const char *ext) {
    if (!is_pattern(target)) return target + (target.back() == '/' ? "" : "/") + stem + ext;
    std::string path;
    std::string::size_type at = 0;
    for (std::string::size_type brace; (brace = target.find("{}", at)) != std::string::npos;
         at = brace + 2)
        path += target.substr(at, brace - at) + stem;
    return path + target.substr(at);
}

// The options of one file of the batch.
SolveOptions options_for(const SolveOptions &batch, size_t k) {
    SolveOptions o = batch;
    o.files.clear();
    o.file = batch.files[k];
    std::string stem = stem_of(o.file);
    for (const Target &t : targets)
        if (std::string &v = t.field(o); !v.empty()) v = expand(v, stem, t.ext);
    return o;
}

// Checks every file that the options name before anything is solved: each
// one usable, no two problems writing the same file, no output over an input.
void check_batch_targets(const SolveOptions &batch) {
    for (const Target &t : targets) {
        const std::string &target = value(t, batch);
        if (!target.empty() && !is_pattern(target) && !is_directory(target))
            throw UsageError(std::string(t.option) + ": " + target +
                             ": with several files, give a directory or a pattern with {}");
    }
    std::set<std::pair<dev_t, ino_t>> inputs;
    for (const std::string &file : batch.files)
        for (const std::string &part : parts_of(file)) {
            struct stat st;
            if (stat(part.c_str(), &st) == 0) inputs.insert({st.st_dev, st.st_ino});
        }
    std::map<std::string, std::string> written; // output file -> problem file
    for (size_t k = 0; k < batch.files.size(); k++) {
        SolveOptions o = options_for(batch, k);
        for (const Target &t : targets) {
            const std::string &path = value(t, o);
            if (path.empty()) continue;
            std::string opt = std::string(t.option) + ": ";
            if (std::string why = file_problem(path, t.writes); !why.empty())
                throw UsageError(opt + why);
            if (!t.writes) continue;
            auto [at, fresh] = written.emplace(path, o.file);
            if (!fresh)
                throw UsageError(opt + path + ": written for both " + at->second + " and " +
                                 o.file);
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && inputs.count({st.st_dev, st.st_ino}) != 0)
                throw UsageError(opt + path + ": is one of the problem files");
        }
    }
}

// What became of one file: its line (the summary line, or the JSON line) and
// its row of the closing table.
struct Slot {
    bool done = false;
    std::string line;
    std::string status;
    bool objective_known = false;
    double objective = 0.0;
    std::string count; // iterations, or "N nodes"
    double seconds = 0.0;
    bool failed = false; // the file could not be read or its outputs written
    std::string error;   // why
    bool told = false;   // the message is on standard error already
    int exit = EXIT_DONE;
};

std::string objective_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

void fill_solved(Slot &slot, const SolveOptions &o, SolveResult &r) {
    slot.status = r.verdict.key;
    slot.objective_known = r.objective_known;
    slot.objective = r.objective;
    slot.count = r.mip ? std::to_string(r.nodes) + " nodes" : std::to_string(r.iterations);
    slot.seconds = r.seconds;
    slot.exit = r.verdict.exit;
    if (o.json) {
        slot.line = r.json.dump();
        return;
    }
    slot.line = o.file + ": " + r.verdict.words;
    if (r.objective_known) slot.line += ", objective " + objective_text(r.objective);
    slot.line += ", " + (r.mip ? std::to_string(r.nodes) + " nodes"
                               : std::to_string(r.iterations) + " iterations");
    slot.line += ", " + seconds_text(r.seconds) + " s";
}

void fill_failed(Slot &slot, const SolveOptions &o, const std::string &why, int exit) {
    slot.status = "error";
    slot.count = "-";
    slot.failed = true;
    slot.error = why;
    slot.exit = exit;
    if (o.json) {
        nlohmann::ordered_json j;
        j["file"] = o.file;
        j["status"] = "error";
        j["error"] = why;
        slot.line = j.dump();
    } else {
        slot.line = why;
    }
}

// Reads and solves one file of the batch in the calling thread.
void solve_slot(const SolveOptions &batch, size_t k, Slot &slot) {
    SolveOptions o = options_for(batch, k);
    bool fault = false;
    {
        Messages msgs(o.msg_level, stderr);
        msgs.prefix(o.file + ": ");
        msgs.recover(true);
        try {
            if (std::string why = input_problem(o.file); !why.empty()) throw UsageError(why);
            SolveResult r = solve_file(o, msgs, false);
            fill_solved(slot, o, r);
        } catch (const UsageError &e) {
            fill_failed(slot, o, e.what(), EXIT_USAGE);
        } catch (const LibraryFault &e) {
            fill_failed(slot, o, e.what(), e.exit);
            slot.told = true; // by the fault hook
            fault = true;
        } catch (const std::exception &e) {
            fill_failed(slot, o, o.file + ": " + e.what(), EXIT_FAULT);
        }
    }
    // A fault left the library's state behind: free all of this thread's.
    if (fault) lib_free_env();
}

// The worse of two exit statuses: a library fault, then an unreadable file,
// then a stopped solve.
int worse(int a, int b) {
    auto rank = [](int e) {
        switch (e) {
        case EXIT_DONE:
            return 0;
        case EXIT_STOPPED:
            return 1;
        case EXIT_USAGE:
            return 2;
        default:
            return 3;
        }
    };
    return rank(b) > rank(a) ? b : a;
}

int cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Larger files first, so that the longest solves start early.
std::vector<size_t> schedule(const std::vector<std::string> &files) {
    std::vector<std::pair<off_t, size_t>> sized;
    for (size_t k = 0; k < files.size(); k++) {
        off_t bytes = 0;
        for (const std::string &part : parts_of(files[k])) {
            struct stat st;
            if (stat(part.c_str(), &st) == 0) bytes += st.st_size;
        }
        sized.push_back({bytes, k});
    }
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<size_t> order;
    for (const auto &s : sized) order.push_back(s.second);
    return order;
}

void print_table(const std::vector<std::string> &files, const std::vector<Slot> &slots,
                 double wall) {
    const char *head[] = {"File", "Status", "Objective", "Iterations", "Seconds"};
    std::vector<std::array<std::string, 5>> rows;
    std::vector<std::pair<std::string, int>> tally; // in the order first seen
    for (size_t k = 0; k < files.size(); k++) {
        const Slot &s = slots[k];
        rows.push_back({files[k], s.status, s.objective_known ? objective_text(s.objective) : "-",
                        s.count, s.failed ? "-" : seconds_text(s.seconds)});
        auto seen = std::find_if(tally.begin(), tally.end(),
                                 [&](const auto &t) { return t.first == s.status; });
        if (seen == tally.end())
            tally.push_back({s.status, 1});
        else
            seen->second++;
    }
    size_t width[5];
    for (int c = 0; c < 5; c++) {
        width[c] = std::strlen(head[c]);
        for (const auto &r : rows) width[c] = std::max(width[c], r[c].size());
    }
    auto print_row = [&](const std::string(&cell)[5]) {
        std::printf("%-*s  %-*s  %*s  %*s  %*s\n", (int)width[0], cell[0].c_str(), (int)width[1],
                    cell[1].c_str(), (int)width[2], cell[2].c_str(), (int)width[3], cell[3].c_str(),
                    (int)width[4], cell[4].c_str());
    };
    std::printf("\n");
    print_row({head[0], head[1], head[2], head[3], head[4]});
    for (const auto &r : rows) print_row({r[0], r[1], r[2], r[3], r[4]});
    std::string counts;
    for (const auto &[status, n] : tally)
        counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + status;
    std::printf("%zu files in %.3f s: %s\n", files.size(), wall, counts.c_str());
}

} // namespace

std::string input_problem(const std::string &arg) {
    std::vector<std::string> parts = parts_of(arg);
    if (parts.size() > 2) return arg + ": give a model and its data as MODEL:DATA";
    for (const std::string &part : parts)
        if (std::string why = file_problem(part, false); !why.empty()) return why;
    return "";
}

std::string model_path(const std::string &arg, ModelOptions &model) {
    std::vector<std::string> parts = parts_of(arg);
    if (parts.size() != 2) return arg;
    model.data = parts[1];
    return parts[0];
}

const CLI::Validator &batch_target(bool for_writing) {
    static const CLI::Validator checks[2] = {
        CLI::Validator(
            [](std::string &path) {
                return is_pattern(path) || is_directory(path) ? "" : file_problem(path, false);
            },
            "FILE"),
        CLI::Validator(
            [](std::string &path) {
                return is_pattern(path) || is_directory(path) ? "" : file_problem(path, true);
            },
            "FILE")};
    return checks[for_writing ? 1 : 0];
}

void check_single_targets(const SolveOptions &o) {
    for (const Target &t : targets) {
        const std::string &path = value(t, o);
        if (path.empty()) continue;
        if (std::string why = file_problem(path, t.writes); !why.empty())
            throw UsageError(std::string(t.option) + ": " + why);
    }
}

void add_batch_options(CLI::App &cmd, SolveOptions &o) {
    cmd.add_option("-j,--jobs", o.jobs,
                   "With several files: solve N at once, each in its own thread (default: one "
                   "per core; 1 solves them one after another); the outputs (-o, --ranges, "
                   "--print-problem, --write-*, --basis-*, --display) then take a directory or a "
                   "pattern in which {} stands for the file's stem")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
}

int run_batch(const SolveOptions &batch) {
    check_batch_targets(batch);
    const size_t n = batch.files.size();
    std::vector<Slot> slots(n);
    std::vector<size_t> order = schedule(batch.files);
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<size_t> next{0};

    auto work = [&] {
        for (size_t at; (at = next++) < n;) {
            size_t k = order[at];
            Slot slot;
            solve_slot(batch, k, slot);
            std::lock_guard<std::mutex> hold(lock);
            slot.done = true;
            slots[k] = std::move(slot);
            finished.notify_one();
        }
    };
    auto t0 = std::chrono::steady_clock::now();
    size_t jobs = std::min<size_t>(batch.jobs > 0 ? batch.jobs : cores(), n);
    std::vector<std::thread> workers;
    for (size_t w = 0; w < jobs; w++) workers.emplace_back(work);

    // Each line goes out once those of the files before it are out.
    int exit = EXIT_DONE;
    for (size_t k = 0; k < n; k++) {
        std::string line;
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return slots[k].done; });
            line = std::move(slots[k].line);
        }
        // with --json, messages for people go to standard error, as for one file
        if (batch.json && slots[k].failed && !slots[k].told)
            std::fprintf(stderr, "ovix: %s\n", slots[k].error.c_str());
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        exit = worse(exit, slots[k].exit);
    }
    for (std::thread &w : workers) w.join();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!batch.json) print_table(batch.files, slots, wall);
    std::fflush(stdout);
    return exit;
}

} // namespace ovixcli
