// ovix solve on several files: lines in the order given whatever the number
// of threads, files that cannot be read reported on their own lines, the
// closing table, outputs per problem, the worst exit status.

#include "cliutil.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

using nlohmann::json;
using namespace clitest;

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Netlib problems of different sizes (the larger ones take longer), or none
// when the test set is absent.
std::vector<std::string> netlib_files() {
    std::vector<std::string> files;
    for (const char *name :
         {"afiro", "ship12s", "blend", "degen2", "sc50a", "scsd8", "kb2", "stocfor1"}) {
        std::string path = ovxtest::data_path(std::string("netlib/") + name + ".mps");
        if (path.empty()) return {};
        files.push_back(path);
    }
    return files;
}

std::vector<std::string> args(std::vector<std::string> head, const std::vector<std::string> &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

json without_time(json j) {
    j.erase("solve_seconds");
    return j;
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

// Small problems finish before the larger ones given earlier; their lines
// still come out in the order given, the same as one thread gives.
TEST(CliBatch, JsonLinesInTheOrderGiven) {
    std::vector<std::string> files = netlib_files();
    if (files.empty()) GTEST_SKIP() << "netlib test set not found";
    Outcome par = ovix(args({"solve", "--json", "-j", "4", "--msg-level", "1"}, files));
    Outcome ser = ovix(args({"solve", "--json", "-j", "1", "--msg-level", "1"}, files));
    ASSERT_EQ(par.status, 0) << par.err;
    ASSERT_EQ(ser.status, 0) << ser.err;
    std::vector<std::string> p = lines_of(par.out), s = lines_of(ser.out);
    ASSERT_EQ(p.size(), files.size()) << par.out;
    ASSERT_EQ(s.size(), files.size());
    for (size_t k = 0; k < files.size(); k++) {
        json a = json::parse(p[k]), b = json::parse(s[k]);
        EXPECT_EQ(nlohmann::ordered_json::parse(p[k]).begin().key(), "file");
        EXPECT_EQ(a["file"], files[k]);
        EXPECT_EQ(a["status"], "optimal");
        EXPECT_EQ(without_time(a), without_time(b)) << files[k];
    }
}

// A missing file and one that the reader refuses each get their line; the
// other files are solved and the batch exits with 2.
TEST(CliBatch, UnreadableFilesOnTheirOwnLines) {
    TempDir tmp;
    std::string bad = tmp.write("bad.mps", "garbage\n"), missing = tmp.file("missing.mps");
    std::vector<std::string> files = {example("diet.mps"), missing, bad, example("plant.mps")};
    Outcome r = ovix(args({"solve", "--json", "-j", "3", "--msg-level", "1"}, files));
    EXPECT_EQ(r.status, 2) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    json diet = json::parse(lines[0]), gone = json::parse(lines[1]), junk = json::parse(lines[2]),
         plant = json::parse(lines[3]);
    EXPECT_EQ(diet["status"], "optimal");
    EXPECT_EQ(plant["mip"]["status"], "optimal");
    EXPECT_EQ(gone, json::parse(R"({"file": ")" + missing + R"(", "status": "error", "error": ")" +
                                missing + R"(: No such file or directory"})"));
    EXPECT_EQ(junk["status"], "error");
    EXPECT_EQ(junk["error"], bad + ":1: NAME indicator card missing");
    // the messages for people on standard error
    std::vector<std::string> err = r.err_lines();
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[0], "ovix: " + missing + ": No such file or directory");
    EXPECT_EQ(err[1], "ovix: " + bad + ":1: NAME indicator card missing");
}

// Without --json: a summary line per file, then the table.
TEST(CliBatch, SummaryLinesAndClosingTable) {
    TempDir tmp;
    std::string missing = tmp.file("missing.mps");
    std::vector<std::string> files = {example("diet.mps"), example("plant.mps"), missing,
                                      example("infeasible.mps")};
    // the primal method, for the iteration count below
    Outcome r = ovix(args({"solve", "--primal", "--msg-level", "1"}, files));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 11u) << r.out;
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind(", ")),
              files[0] + ": optimal, objective 5.35151712887, 9 iterations");
    EXPECT_EQ(lines[1].substr(0, lines[1].rfind(", ")),
              files[1] + ": integer optimal, objective 335, 5 nodes");
    EXPECT_EQ(lines[2], missing + ": No such file or directory");
    EXPECT_EQ(lines[3].substr(0, lines[3].find(", ")), files[3] + ": infeasible");
    EXPECT_EQ(lines[4], "");
    std::vector<std::vector<std::string>> want = {
        {"File", "Status", "Objective", "Iterations", "Seconds"},
        {files[0], "optimal", "5.35151712887", "9"},
        {files[1], "optimal", "335", "5", "nodes"},
        {missing, "error", "-", "-", "-"},
        {files[3], "infeasible", "-"}};
    for (size_t k = 0; k < want.size(); k++) {
        std::istringstream row(lines[5 + k]);
        std::vector<std::string> cells;
        for (std::string c; row >> c;) cells.push_back(c);
        cells.resize(std::min(cells.size(), want[k].size()));
        EXPECT_EQ(cells, want[k]) << lines[5 + k];
    }
    EXPECT_EQ(lines[10].substr(0, 8), "4 files ");
    EXPECT_NE(lines[10].find(": 2 optimal, 1 error, 1 infeasible"), std::string::npos) << lines[10];
}

// --msg-level 2: the solver's progress lines, on standard error, begin with
// the file's name.
TEST(CliBatch, ProgressLinesNameTheirFile) {
    std::vector<std::string> files = {example("diet.mps"), example("plant.mps")};
    Outcome r = ovix(args({"solve", "-j", "2"}, files));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> err = r.err_lines();
    ASSERT_FALSE(err.empty());
    size_t diet = 0;
    for (const std::string &line : err) {
        bool named = line.compare(0, files[0].size() + 2, files[0] + ": ") == 0 ||
                     line.compare(0, files[1].size() + 2, files[1] + ": ") == 0;
        EXPECT_TRUE(named) << line;
        diet += line.compare(0, files[0].size(), files[0]) == 0;
    }
    EXPECT_GT(diet, 0u);
}

// -o, --write-mps and the other outputs take a directory (the problem's stem
// and the option's extension) or a pattern with {}; each file written is the
// one a single solve writes.
TEST(CliBatch, OutputsPerProblem) {
    TempDir tmp;
    std::string dir = tmp.file("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::vector<std::string> files = {example("diet.mps"), example("plant.mps")};
    Outcome r =
        ovix(args({"solve", "--msg-level", "1", "-o", dir, "--ranges", tmp.file("{}-ranges.txt"),
                   "--write-lp", tmp.file("{}.lp"), "--write-mps", dir + "/"},
                  files));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *stem : {"diet", "plant"}) {
        SCOPED_TRACE(stem);
        std::string mps = example(std::string(stem) + ".mps");
        std::string one = tmp.file(std::string("one-") + stem);
        Outcome single =
            ovix({"solve", "--msg-level", "1", mps, "-o", one + ".sol", "--ranges", one + ".ranges",
                  "--write-lp", one + ".lp", "--write-mps", one + ".mps"});
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(slurp(dir + "/" + stem + ".sol"), slurp(one + ".sol"));
        EXPECT_EQ(slurp(tmp.file(std::string(stem) + "-ranges.txt")), slurp(one + ".ranges"));
        EXPECT_EQ(slurp(tmp.file(std::string(stem) + ".lp")), slurp(one + ".lp"));
        EXPECT_EQ(slurp(dir + "/" + stem + ".mps"), slurp(one + ".mps"));
        EXPECT_FALSE(slurp(one + ".sol").empty());
    }
}

// Outputs that several files cannot share are refused before anything is
// solved.
TEST(CliBatch, OutputsThatClashAreRefused) {
    TempDir tmp;
    std::string dir = tmp.file("out");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string copy = tmp.write("diet.mps", slurp(example("diet.mps")));
    std::string diet = example("diet.mps"), plant = example("plant.mps");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-o", tmp.file("all.sol"), diet, plant},
         "ovix: --output: " + tmp.file("all.sol") +
             ": with several files, give a directory or a pattern with {}"},
        {{"-o", dir, diet, copy},
         "ovix: --output: " + dir + "/diet.sol: written for both " + diet + " and " + copy},
        {{"-o", tmp.file("x.txt"), "--ranges", dir, diet}, ""}, // one file: as before
        {{"--write-mps", tmp.path(), plant, copy},
         "ovix: --write-mps: " + copy + ": is one of the problem files"},
        {{"-o", tmp.file("none/{}.sol"), diet, plant},
         "ovix: --output: " + tmp.file("none/diet.sol") + ": No such file or directory"},
        {{"--basis-in", tmp.file("{}.bas"), diet, plant},
         "ovix: --basis-in: " + tmp.file("diet.bas") + ": No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[1]);
        Outcome r = ovix(args({"solve", "--msg-level", "1"}, c.args));
        if (c.message.empty()) {
            // a directory is no file for a single solve
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "ovix: --ranges: " + dir + ": is a directory\n");
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message + "\n");
    }
    EXPECT_EQ(slurp(copy), slurp(example("diet.mps")));
    EXPECT_FALSE(exists(dir + "/diet.sol"));
}

// The exit status is the worst of the files': a library fault (1), then a
// file that cannot be read (2), then a stopped solve (3).  A fault ends the
// solve of its file only.
TEST(CliBatch, WorstExitStatus) {
    TempDir tmp;
    std::string tiny = tmp.write("tiny.mps", tiny_bound_mps());
    std::string bad = tmp.write("bad.mps", "garbage\n");
    std::string diet = example("diet.mps"), plant = example("plant.mps");
    std::string out = tmp.file("{}.out");
    struct Case {
        std::vector<std::string> options, files;
        int status;
    } cases[] = {
        {{}, {diet, plant}, 0},
        {{"--iter-limit", "2"}, {diet, plant}, 3},
        {{"--iter-limit", "2"}, {diet, bad}, 2},
        {{"--write-mps", out}, {bad, tiny, diet}, 1},
    };
    for (const Case &c : cases) {
        Outcome r = ovix(args(args({"solve", "--json", "--msg-level", "1"}, c.options), c.files));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(lines_of(r.out).size(), c.files.size());
    }
    Outcome r = ovix({"solve", "--json", "--msg-level", "1", "--write-mps", out, tiny, diet});
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    json fault = json::parse(lines[0]);
    EXPECT_EQ(fault["status"], "error");
    EXPECT_NE(fault["error"].get<std::string>().find(
                  tiny + ": lpx_write_mps: can't convert floating point number"),
              std::string::npos)
        << fault;
    EXPECT_EQ(json::parse(lines[1])["status"], "optimal");
    EXPECT_TRUE(exists(tmp.file("diet.out")));
}

// A model with its data as MODEL:DATA, alone or in a batch, is read as with
// -d DATA; --display takes a directory like the other outputs.
TEST(CliBatch, ModelsWithTheirData) {
    TempDir tmp;
    std::string dir = tmp.file("shown");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string mod = example("transport.mod"), dat = example("transport.dat");
    std::string joined = mod + ":" + dat;
    Outcome with_d = ovix({"solve", "--json", "--msg-level", "1", mod, "-d", dat, "--display",
                           tmp.file("one.display")});
    ASSERT_EQ(with_d.status, 0) << with_d.err;
    json want = without_time(json::parse(with_d.out));
    Outcome single = ovix({"solve", "--json", "--msg-level", "1", joined});
    ASSERT_EQ(single.status, 0) << single.err;
    json alone = without_time(json::parse(single.out));
    EXPECT_EQ(alone["file"], joined); // the argument as given
    alone["file"] = want["file"];
    EXPECT_EQ(alone, want);

    Outcome r = ovix({"solve", "--json", "--msg-level", "1", "--display", dir, joined,
                      example("diet.mps"), tmp.file("none.mod") + ":" + dat});
    EXPECT_EQ(r.status, 2) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    json got = without_time(json::parse(lines[0]));
    EXPECT_EQ(got["file"], joined);
    got["file"] = want["file"];
    EXPECT_EQ(got, want);
    EXPECT_EQ(slurp(dir + "/transport-transport.display"), slurp(tmp.file("one.display")));
    EXPECT_FALSE(slurp(tmp.file("one.display")).empty());
    EXPECT_EQ(json::parse(lines[2])["error"], tmp.file("none.mod") + ": No such file or directory");
}
