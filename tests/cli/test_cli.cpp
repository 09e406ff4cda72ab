// The ovix program, run as a user runs it: statuses, objectives, JSON output,
// exit statuses and the one-line messages for bad usage and bad files.

#include "cliutil.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using nlohmann::json;
using namespace clitest;

namespace {

// The value after a "Label:" line of the summary.
std::string field(const std::string &text, const std::string &label) {
    // The label is matched at the very start of a line and in its own letter case, so "Rows:" and
    // "rows" find different lines of the info output. The first matching line wins. The blanks
    // that pad the value are skipped, which lets tests compare it without knowing the layout.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, label.size(), label) == 0) {
            std::string v = line.substr(label.size());
            return v.substr(v.find_first_not_of(' '));
        }
    // An empty string means that no line carries the label. Tests use this to show that a line is
    // absent, as with "Objective:" for an infeasible problem or "Nodes:" under --relax.
    return "";
}

// Reads integers until the text ends or a word is not a number, so "1 2 0 1 0" gives {1, 2, 0, 1,
// 0} and text that starts with a word gives an empty vector.
std::vector<int> numbers(const std::string &text) {
    std::istringstream in(text);
    std::vector<int> out;
    for (int v; in >> v;) out.push_back(v);
    return out;
}

// The tolerance is relative to the expected value b but never drops below rel itself. With rel
// 1e-9 an expected 335 allows a difference of 3.35e-7, while an expected value between -1 and 1
// allows 1e-9. The arguments are therefore not symmetric: the reference goes second. A NaN result
// compares false and fails the check.
bool close_to(double a, double b, double rel) {
    return std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b));
}

// Checks that the JSON result of a solve is complete and consistent: as many
// entries as rows and columns, and (for MPS files, whose objective row stays
// in the problem as a free row) that row's value is the objective less its
// constant term.
void check_solution_json(const json &j, const std::string &objective_row, double constant) {
    // A failed ASSERT here leaves this helper but not the test that called it, so the caller goes
    // on with its next check. The size checks run for every status; the objective check needs an
    // optimal solution, hence the early return below.
    ASSERT_EQ(j["rows"].size(), j["size"]["rows"].get<size_t>());
    ASSERT_EQ(j["columns"].size(), j["size"]["columns"].get<size_t>());
    if (j["status"] != "optimal") return;
    // Without this flag a result that lacks the objective row would pass unnoticed, because the
    // comparison in the loop would never run.
    bool found = false;
    for (const auto &row : j["rows"])
        if (row["name"] == objective_row) {
            found = true;
            // The row holds the linear part alone, so the constant is added before comparing: a
            // row value of 335 with constant 0.0 must match an objective of 335.
            EXPECT_TRUE(close_to(row["value"].get<double>() + constant,
                                 j["objective"].get<double>(), 1e-9));
        }
    EXPECT_TRUE(found) << objective_row;
}

// One bundled example with its expected outcome in both output forms. The two texts differ where
// the summary says more than the JSON key: plant.mps is "optimal" in JSON but "integer optimal" in
// the summary.
struct ExampleCase {
    const char *file;
    const char *status; // JSON key
    const char *words;  // summary text
    double objective;   // NAN unless optimal
};

// Shared by the summary and JSON test and by the gzip test, so a row added here is also solved
// there compressed and through a pipe. NAN marks a problem without an objective value and is
// tested with std::isnan, since NAN compares unequal even to itself.
const ExampleCase example_cases[] = {
    {"diet.mps", "optimal", "optimal", 5.35151712887},
    {"plant.mps", "optimal", "integer optimal", 335.0}, // branch and bound
    {"infeasible.mps", "infeasible", "infeasible", NAN},
    {"unbounded.mps", "unbounded", "unbounded", NAN},
};

} // namespace

// Solves every example twice, once for the summary and once for the JSON. An infeasible or
// unbounded verdict is a successful run: the exit status stays 0 and return_code stays 200, and
// the verdict is found in the status text alone.
TEST(CliSolve, ExamplesSummaryAndJson) {
    for (const auto &c : example_cases) {
        SCOPED_TRACE(c.file);
        Outcome text = ovix({"solve", example(c.file)});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(field(text.out, "Status:"), c.words);
        std::string obj = field(text.out, "Objective:");
        if (std::isnan(c.objective)) {
            EXPECT_EQ(obj, "");
        } else {
            // Must be an ASSERT, because std::stod throws on an empty string. On a value such as
            // "335 (minimize)" stod reads the number and ignores the rest.
            ASSERT_FALSE(obj.empty()) << text.out;
            EXPECT_TRUE(close_to(std::stod(obj), c.objective, 1e-9)) << obj;
        }

        Outcome js = ovix({"solve", example(c.file), "--json"});
        EXPECT_EQ(js.status, 0) << js.err;
        json j = json::parse(js.out);
        EXPECT_EQ(j["status"], c.status);
        EXPECT_EQ(j["return_code"], 200);
        if (std::isnan(c.objective))
            EXPECT_TRUE(j["objective"].is_null());
        else
            EXPECT_TRUE(close_to(j["objective"].get<double>(), c.objective, 1e-9));
        // The iteration count and the time vary with the solver and the machine, so they are only
        // checked to be present as numbers and not negative.
        EXPECT_GE(j["iterations"].get<int>(), 0);
        EXPECT_GE(j["solve_seconds"].get<double>(), 0.0);
        check_solution_json(j, "COST", 0.0);
    }
}

// Checks the solution itself and not just its objective: the row limits, the signs of the column
// values and the signs of the reduced costs. It would catch a result whose objective is right but
// whose values belong to another point.
TEST(CliSolve, DietSolutionMeetsTheRows) {
    Outcome r = ovix({"solve", example("diet.mps"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json j = json::parse(r.out);
    std::map<std::string, double> row;
    // The map is read with operator[], which yields 0.0 for a name that is not there. A missing
    // row therefore fails its lower limit, as 0 is below 2000, 55 and 800. The small margins allow
    // for the solver's feasibility tolerance.
    for (const auto &e : j["rows"]) row[e["name"]] = e["value"];
    EXPECT_GE(row["CALORIES"], 2000 - 1e-7);
    EXPECT_LE(row["CALORIES"], 2500 + 1e-7);
    EXPECT_GE(row["PROTEIN"], 55 - 1e-7);
    EXPECT_GE(row["CALCIUM"], 800 - 1e-7);
    for (const auto &e : j["columns"]) {
        EXPECT_GE(e["value"].get<double>(), -1e-9) << e["name"];
        // the reduced cost of a column at its upper bound is not positive, at
        // its lower bound not negative
        double dj = e["dual"];
        // The sign rules are those of a minimization. Columns with another status, such as basic
        // ones, are not checked here.
        if (e["status"] == "NU") {
            EXPECT_LE(dj, 1e-9) << e["name"];
        }
        if (e["status"] == "NL") {
            EXPECT_GE(dj, -1e-9) << e["name"];
        }
    }
}

// An unbounded result must also say which variable can grow without limit. The kind tells whether
// the name is that of a column or of a row, and in this example it is column Y.
TEST(CliSolve, UnboundedNamesItsRay) {
    Outcome r = ovix({"solve", example("unbounded.mps"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json j = json::parse(r.out);
    ASSERT_TRUE(j.contains("unbounded_ray"));
    EXPECT_EQ(j["unbounded_ray"]["kind"], "column");
    EXPECT_EQ(j["unbounded_ray"]["name"], "Y");
}

TEST(CliSolve, NetlibObjectives) {
    std::vector<std::string> header;
    auto manifest = ovxtest::read_manifest("netlib", header);
    // GTEST_SKIP returns from the test, so a machine without the problem set reports a skip and
    // not a failure. An empty manifest is how a missing set shows up.
    if (manifest.empty()) GTEST_SKIP() << "netlib test set not found in " << ovxtest::data_dir();
    // Small problems with ranges (BOEING2), blank vector names (BLEND),
    // blanks inside names (FORPLAN) and an objective constant (E226).
    const std::set<std::string> chosen = {"AFIRO",   "ADLITTLE", "BLEND", "SC50A",
                                          "SHARE1B", "BOEING2",  "E226",  "FORPLAN"};
    TempDir tmp;
    int ran = 0;
    for (const auto &row : manifest) {
        if (chosen.count(row.get("name")) == 0) continue;
        SCOPED_TRACE(row.get("name"));
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        ASSERT_FALSE(path.empty());
        // presolved by default; the basis written is an optimal basis of the
        // given problem, from which the direct path takes no iteration
        std::string bas = tmp.file("netlib.bas");
        Outcome r = ovix({"solve", path, "--json", "--msg-level", "1", "--basis-out", bas});
        ASSERT_EQ(r.status, 0) << r.err;
        Outcome again = ovix({"solve", path, "--json", "--msg-level", "1", "--basis-in", bas});
        ASSERT_EQ(again.status, 0) << again.err;
        double ref = std::stod(row.get("reference_objective"));
        // Both runs must reach the reference value, within a wider relative margin of 1e-6 than
        // the 1e-9 used for the bundled examples. Zero iterations are required below of the second
        // run alone, since the first may need any number.
        for (const json &j : {json::parse(r.out), json::parse(again.out)}) {
            EXPECT_EQ(j["status"], "optimal");
            EXPECT_TRUE(close_to(j["objective"].get<double>(), ref, 1e-6))
                << j["objective"] << " vs " << ref;
        }
        EXPECT_EQ(json::parse(again.out)["iterations"], 0);
        ran++;
    }
    // Catches a chosen name that the manifest does not list; the loop would otherwise pass it over
    // in silence. A name added to the set above needs an entry in the manifest.
    EXPECT_EQ(ran, static_cast<int>(chosen.size()));
}

// A limit of zero stops the solver before its first iteration, so the outcome does not depend on
// the speed of the machine. Stopping at a limit has its own exit status, 3, apart from 0 for a
// finished solve and 2 for bad input.
TEST(CliSolve, LimitsStopWithStatusThree) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--iter-limit", "0"}, "iteration_limit"},
        {{"--time-limit", "0"}, "time_limit"},
    };
    for (const auto &[opts, key] : cases) {
        SCOPED_TRACE(key);
        std::vector<std::string> args = {"solve", example("diet.mps")};
        args.insert(args.end(), opts.begin(), opts.end());
        Outcome text = ovix(args);
        EXPECT_EQ(text.status, 3) << text.err;
        // The first eight characters are exactly "stopped:", so the reason that follows is free to
        // differ between the two limits. The precise reason is checked through the JSON key below.
        EXPECT_EQ(field(text.out, "Status:").compare(0, 8, "stopped:"), 0) << text.out;
        // The same argument list is used again with --json added, so this line has to stay after
        // the plain run, whose output is read as a summary.
        args.push_back("--json");
        Outcome js = ovix(args);
        EXPECT_EQ(js.status, 3);
        json j = json::parse(js.out);
        EXPECT_EQ(j["status"], key);
        EXPECT_EQ(j["iterations"], 0);
    }
}

// Pricing, scaling, tolerances and the choice of primal or dual simplex may change the path but
// not the optimum. Iteration counts are deliberately left out of the checks, as they may differ
// between variants.
TEST(CliSolve, MethodOptionsReachTheSameOptimum) {
    const std::vector<std::vector<std::string>> variants = {
        {"--dual"},
        {"--primal"},
        {"--price", "textbook"},
        {"--scale", "none"},
        {"--scale", "gm-eq", "--tol-bnd", "1e-8", "--tol-dj", "1e-8", "--tol-piv", "1e-10"},
    };
    for (const auto &v : variants) {
        std::vector<std::string> args = {"solve", example("diet.mps"), "--json"};
        args.insert(args.end(), v.begin(), v.end());
        // Shows at most the first two words of a variant, which is enough to tell them apart: the
        // last one appears as "--scale gm-eq". The size test is needed because --dual and --primal
        // have no second word.
        SCOPED_TRACE(v[0] + (v.size() > 1 ? " " + v[1] : ""));
        Outcome r = ovix(args);
        ASSERT_EQ(r.status, 0) << r.err;
        json j = json::parse(r.out);
        EXPECT_EQ(j["status"], "optimal");
        EXPECT_TRUE(close_to(j["objective"].get<double>(), 5.35151712887, 1e-9));
    }
}

TEST(CliSolve, PresolveReportsTheReducedSize) {
    struct Case {
        const char *file, *status, *outcome, *words;
        int rows, columns, nonzeros;
    };
    // The words and the three counts describe the same reduced problem, once as summary text and
    // once as JSON numbers. For example diet.mps has 4 rows, one of them free, and is left with 3
    // rows of 6 entries each, so 18 non-zeros. The summary writes "1 row" in the singular.
    const Case cases[] = {
        {"diet.mps", "optimal", "reduced", "3 rows, 6 columns, 18 non-zeros", 3, 6, 18},
        {"infeasible.mps", "infeasible", "reduced", "2 rows, 2 columns, 4 non-zeros", 2, 2, 4},
        // the presolving path cannot tell; the direct path finds the ray
        {"unbounded.mps", "unbounded", "reduced", "1 row, 2 columns, 2 non-zeros", 1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Outcome text = ovix({"solve", "--presolve", example(c.file)});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(field(text.out, "Presolved:"), c.words);
        Outcome js = ovix({"solve", "--presolve", "--json", example(c.file)});
        EXPECT_EQ(js.status, 0) << js.err;
        json j = json::parse(js.out);
        EXPECT_EQ(j["status"], c.status);
        EXPECT_EQ(j["presolved"]["outcome"], c.outcome);
        EXPECT_EQ(j["presolved"]["rows"], c.rows);
        EXPECT_EQ(j["presolved"]["columns"], c.columns);
        EXPECT_EQ(j["presolved"]["nonzeros"], c.nonzeros);
        // Of the three cases only diet.mps is optimal, which is why its objective can stand here
        // as a constant. Another optimal case would need its own value in the table. The check of
        // the solution then confirms that the entries match the reported problem size and not the
        // reduced one.
        if (j["status"] == "optimal") {
            EXPECT_TRUE(close_to(j["objective"].get<double>(), 5.35151712887, 1e-9));
            check_solution_json(j, "COST", 0.0);
        }
    }
    // the presolver decides alone: every row a singleton equality, or an
    // empty row that cannot hold
    TempDir tmp;
    // Two equality rows and a free objective row, shared by both files below. Each file adds its
    // own columns and right-hand sides.
    std::string head = "NAME          P\nROWS\n N  COST\n E  R1\n E  R2\nCOLUMNS\n";
    // Minimize X + Y with 2X = 2 and 4Y = 8. Each row fixes one variable, giving X = 1, Y = 2 and
    // the objective 3, with nothing left for the simplex method.
    std::string solved =
        tmp.write("solved.mps", head + card("", "X", "COST", "1", "R1", "2") +
                                    card("", "Y", "COST", "1", "R2", "4") + "RHS\n" +
                                    card("", "RHS", "R1", "2", "R2", "8") + "ENDATA\n");
    Outcome s = ovix({"solve", "--presolve", "--json", solved});
    EXPECT_EQ(s.status, 0) << s.err;
    json j = json::parse(s.out);
    EXPECT_EQ(j["status"], "optimal");
    EXPECT_EQ(j["objective"], 3.0);
    // Compares the whole object, so an extra or missing key fails as well as a wrong count.
    EXPECT_EQ(j["presolved"], json::parse(R"({"outcome": "solved", "rows": 0, "columns": 0,
                                             "nonzeros": 0})"));
    // Row R2 has no entry in any column but a right-hand side of 1, so it reads 0 = 1 and the
    // problem is infeasible whatever X is.
    std::string empty =
        tmp.write("empty.mps", head + card("", "X", "COST", "1", "R1", "1") + "RHS\n" +
                                   card("", "RHS", "R1", "1", "R2", "1") + "ENDATA\n");
    Outcome e = ovix({"solve", "--presolve", empty});
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(field(e.out, "Status:"), "infeasible");
    // When the presolver settles the problem, this label carries its verdict in place of the
    // reduced size.
    EXPECT_EQ(field(e.out, "Presolved:"), "no primal feasible solution (found by the presolver)");
}

TEST(CliSolve, MessageLevels) {
    // Level 0: the summary alone.
    Outcome quiet = ovix({"solve", example("diet.mps"), "--msg-level", "0"});
    ASSERT_EQ(quiet.status, 0);
    const std::vector<std::string> labels = {"Problem:", "Rows:",      "Columns:",    "Non-zeros:",
                                             "Status:",  "Objective:", "Iterations:", "Time:"};
    // Demands these labels in this order and nothing else. The ASSERT stops an extra line before
    // it would index past the end of the list, and the count after the loop catches a missing one.
    std::istringstream in(quiet.out);
    size_t n = 0;
    for (std::string line; std::getline(in, line); n++) {
        ASSERT_LT(n, labels.size()) << line;
        EXPECT_EQ(line.compare(0, labels[n].size(), labels[n]), 0) << line;
    }
    EXPECT_EQ(n, labels.size());
    EXPECT_EQ(quiet.err, "");
    // Level 2 adds the solver's progress lines; level 3 its verdict and the
    // reader's lines.
    Outcome normal = ovix({"solve", example("diet.mps")});
    EXPECT_NE(normal.out.find("objval ="), std::string::npos) << normal.out;
    EXPECT_EQ(normal.out.find("load_mps:"), std::string::npos);
    Outcome verbose = ovix({"solve", example("diet.mps"), "--msg-level", "3"});
    EXPECT_NE(verbose.out.find("OPTIMAL SOLUTION FOUND"), std::string::npos);
    EXPECT_NE(verbose.out.find("load_mps: 4 rows"), std::string::npos);
    // With --json every message goes to standard error.
    Outcome js = ovix({"solve", example("diet.mps"), "--msg-level", "3", "--json"});
    // Parsing succeeds only if standard output holds a single JSON document, so one stray message
    // line there would make it throw.
    EXPECT_NO_THROW(json::parse(js.out));
    EXPECT_NE(js.err.find("OPTIMAL SOLUTION FOUND"), std::string::npos);
}

TEST(CliSolve, OutputFiles) {
    TempDir tmp;
    std::string sol = tmp.file("diet.sol"), prob = tmp.file("diet.txt"), mps = tmp.file("d.mps");
    // One run writes three files. The generated names apply to the written MPS file, where the
    // first column becomes C0000001, and leave the problem itself unchanged, as the second solve
    // shows.
    Outcome r = ovix({"solve", example("diet.mps"), "--write-mps", mps, "--names", "generated",
                      "-o", sol, "--print-problem", prob});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string report = slurp(sol);
    EXPECT_NE(report.find("Status:     OPTIMAL"), std::string::npos) << report;
    EXPECT_NE(report.find("Karush-Kuhn-Tucker"), std::string::npos);
    EXPECT_NE(slurp(prob).find("*** ROWS (CONSTRAINTS) ***"), std::string::npos);
    std::string written = slurp(mps);
    EXPECT_NE(written.find("C0000001"), std::string::npos); // generated names
    // The written file solves to the same optimum.
    Outcome again = ovix({"solve", mps, "--json"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(close_to(json::parse(again.out)["objective"].get<double>(), 5.35151712887, 1e-9));
}

// The two optima bracket the method: 271.666666667 for the relaxation and 335 for the integer
// problem. In a minimization the relaxation can never exceed the integer optimum, because dropping
// the integer condition only adds solutions. The summary and the JSON must report both values
// after a full solve.
TEST(CliMip, BranchAndBoundOrRelaxationOnly) {
    Outcome relax = ovix({"solve", example("plant.mps"), "--relax"});
    EXPECT_EQ(relax.status, 0) << relax.err;
    EXPECT_EQ(field(relax.out, "Status:"), "optimal");
    // The whole text is compared, so the number of digits and the direction in parentheses are
    // part of the expected output.
    EXPECT_EQ(field(relax.out, "Objective:"), "271.666666667 (minimize)");
    EXPECT_NE(relax.out.find("Note: 2 integer column(s); only the LP relaxation is solved"),
              std::string::npos);
    // No branch and bound takes place under --relax, so the summary must have no node count at
    // all, not a count of zero.
    EXPECT_EQ(field(relax.out, "Nodes:"), "");

    Outcome mip = ovix({"solve", example("plant.mps")});
    EXPECT_EQ(mip.status, 0) << mip.err;
    EXPECT_EQ(field(mip.out, "Objective:"), "335 (minimize)");
    EXPECT_EQ(field(mip.out, "Relaxation:"), "271.666666667");
    EXPECT_GT(std::stoi(field(mip.out, "Nodes:")), 0);
    EXPECT_NE(mip.out.find("Integer optimization begins..."), std::string::npos);

    Outcome js = ovix({"solve", example("plant.mps"), "--json", "--msg-level", "0"});
    ASSERT_EQ(js.status, 0) << js.err;
    EXPECT_EQ(js.err, "");
    json j = json::parse(js.out);
    EXPECT_EQ(j["mip"]["status"], "optimal");
    EXPECT_EQ(j["mip"]["objective"], 335.0);
    EXPECT_TRUE(close_to(j["mip"]["relaxation_objective"], 271.666666667, 1e-9));
    EXPECT_GT(j["mip"]["nodes"].get<int>(), 0);
    EXPECT_EQ(j["mip"]["return_code"], 200);
    // The two OPEN columns are the integer ones and must be whole numbers exactly, without a
    // tolerance. Every column, integer or not, also carries its value from the relaxation beside
    // the final one.
    for (const auto &c : j["columns"]) {
        double v = c["value"];
        if (c["name"] == "OPEN1" || c["name"] == "OPEN2") {
            EXPECT_EQ(v, std::floor(v)) << c["name"];
        }
        EXPECT_TRUE(c.contains("relaxation_value"));
    }
}

// Runs the nine pairs of branching and backtracking rules. The rules change the order in which the
// tree is searched, so the optimum must stay 335 while the number of nodes may vary and is not
// checked. An unknown rule name is a usage error with status 2.
TEST(CliMip, EveryRuleReachesTheOptimum) {
    for (const char *branch : {"first", "last", "drtom"})
        for (const char *track : {"depth", "breadth", "best-projection"}) {
            SCOPED_TRACE(std::string(branch) + " " + track);
            Outcome r = ovix({"solve", example("plant.mps"), "--branch", branch, "--backtrack",
                              track, "--msg-level", "0"});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(field(r.out, "Objective:"), "335 (minimize)");
        }
    Outcome bad = ovix({"solve", example("plant.mps"), "--branch", "middle"});
    EXPECT_EQ(bad.status, 2);
}

TEST(CliMip, InfeasibleLimitedAndReported) {
    // The parity example has a feasible relaxation, for instance X = 1.5 and Y = 0, so the verdict
    // has to come from branch and bound. With integers the left side is even and can never be 3.
    // The upper bounds of 3 keep the search finite, and the two MARKER cards make the columns
    // between them integer.
    TempDir tmp;
    // 2x + 2y = 3 has no integer solution
    std::string mps = "NAME          ODD\nROWS\n N  OBJ\n E  R\nCOLUMNS\n" +
                      card("", "M1", "'MARKER'", "", "'INTORG'") +
                      card("", "X", "OBJ", "1", "R", "2") + card("", "Y", "OBJ", "1", "R", "2") +
                      card("", "M2", "'MARKER'", "", "'INTEND'") + "RHS\n" +
                      card("", "RHS", "R", "3") + "BOUNDS\n" + card("UP", "BND", "X", "3") +
                      card("UP", "BND", "Y", "3") + "ENDATA\n";
    std::string path = tmp.write("odd.mps", mps);
    Outcome r = ovix({"solve", path, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    json j = json::parse(r.out);
    // The top-level status follows the integer result and not the relaxation, although the
    // relaxation was solved to optimality.
    EXPECT_EQ(j["status"], "infeasible");
    EXPECT_EQ(j["mip"]["status"], "infeasible");
    EXPECT_TRUE(j["objective"].is_null());
    Outcome text = ovix({"solve", path});
    EXPECT_EQ(field(text.out, "Status:"), "integer infeasible");

    // a MIP report for the integer solution
    std::string sol = tmp.file("plant.txt");
    Outcome o = ovix({"solve", example("plant.mps"), "-o", sol, "--msg-level", "0"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(slurp(sol).find("INTEGER OPTIMAL"), std::string::npos);

    // This part comes last because GTEST_SKIP ends the test: without the problem set the checks
    // above have still run. The limit of 1000 iterations stops the search, which gives exit status
    // 3 and the matching return code in the mip object.
    std::string p0201 = ovxtest::data_path("miplib/p0201.mps");
    if (p0201.empty()) GTEST_SKIP() << "MIPLIB set not found in " << ovxtest::data_dir();
    Outcome lim = ovix({"solve", p0201, "--iter-limit", "1000", "--json", "--msg-level", "0"});
    EXPECT_EQ(lim.status, 3) << lim.err;
    json l = json::parse(lim.out);
    EXPECT_EQ(l["status"], "iteration_limit");
    EXPECT_EQ(l["mip"]["return_code"], 207);
}

// Converts plant.mps with several sets of writing options and compares what info reports before
// and after. The class, the integer and binary counts, the number of columns and their bound types
// must survive. Row counts and names are not compared.
TEST(CliConvert, RoundTripKeepsTheProblem) {
    TempDir tmp;
    const std::vector<std::vector<std::string>> variants = {
        {},
        {"--narrow", "--blank-repeats", "--no-header"},
        {"--objective-row", "always", "--names", "generated", "--skip-empty"},
    };
    Outcome before = ovix({"info", example("plant.mps"), "--json"});
    ASSERT_EQ(before.status, 0) << before.err;
    json want = json::parse(before.out);
    for (const auto &v : variants) {
        // The same output file is rewritten for each variant, so info and solve must run before
        // the next conversion.
        std::string out = tmp.file("plant.mps");
        std::vector<std::string> args = {"convert", example("plant.mps"), out};
        args.insert(args.end(), v.begin(), v.end());
        SCOPED_TRACE(v.empty() ? "defaults" : v[0]);
        Outcome c = ovix(args);
        ASSERT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(c.err, "");
        Outcome after = ovix({"info", out, "--json"});
        ASSERT_EQ(after.status, 0) << after.err;
        json got = json::parse(after.out);
        EXPECT_EQ(got["class"], want["class"]);
        EXPECT_EQ(got["integer_columns"], want["integer_columns"]);
        EXPECT_EQ(got["binary_columns"], want["binary_columns"]);
        EXPECT_EQ(got["size"]["columns"], want["size"]["columns"]);
        EXPECT_EQ(got["bounds"]["columns"], want["bounds"]["columns"]);
        // Info reports counts but no coefficients. Solving the relaxation checks the numbers too,
        // as a changed coefficient could move the optimum away from 271.666666667.
        Outcome solved = ovix({"solve", out, "--json", "--relax"});
        ASSERT_EQ(solved.status, 0);
        EXPECT_TRUE(
            close_to(json::parse(solved.out)["objective"].get<double>(), 271.666666667, 1e-9));
    }
}

TEST(CliInfo, CountsAndBoundTypes) {
    Outcome r = ovix({"info", example("plant.mps"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json j = json::parse(r.out);
    EXPECT_EQ(j["problem"], "PLANT");
    EXPECT_EQ(j["class"], "MIP");
    EXPECT_EQ(j["size"], json({{"rows", 5}, {"columns", 6}, {"nonzeros", 16}}));
    EXPECT_EQ(j["integer_columns"], 2);
    EXPECT_EQ(j["binary_columns"], 2);
    EXPECT_EQ(j["objective"]["name"], "COST");
    // The bound types must add up to the size above: 1 free, 2 upper and 2 fixed make the 5 rows,
    // and 4 lower and 2 double make the 6 columns. The free row is the objective.
    EXPECT_EQ(j["bounds"]["rows"],
              json({{"free", 1}, {"lower", 0}, {"upper", 2}, {"double", 0}, {"fixed", 2}}));
    EXPECT_EQ(j["bounds"]["columns"],
              json({{"free", 0}, {"lower", 4}, {"upper", 0}, {"double", 2}, {"fixed", 0}}));

    Outcome text = ovix({"info", example("diet.mps")});
    ASSERT_EQ(text.status, 0);
    EXPECT_EQ(field(text.out, "Class:"), "LP");
    EXPECT_EQ(field(text.out, "Columns:"), "6 (0 integer, 0 binary)");
    // The text table gives the counts in the order free, lower, upper, double, fixed. For diet.mps
    // that is the free objective row, two rows with a lower limit only (PROTEIN and CALCIUM) and
    // one with both limits (CALORIES, 2000 to 2500). The lower-case labels without a colon pick
    // the table lines and not the size lines "Rows:" and "Columns:".
    EXPECT_EQ(numbers(field(text.out, "rows")), std::vector<int>({1, 2, 0, 1, 0}));
    EXPECT_EQ(numbers(field(text.out, "columns")), std::vector<int>({0, 0, 0, 6, 0}));
}

TEST(CliUsage, HelpAndVersion) {
    // Help is a requested result and not an error, so it goes to standard output with status 0,
    // for the program as well as for a subcommand.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"solve", "--help"}, {"convert", "--help"}}) {
        Outcome r = ovix(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << r.out;
    }
    Outcome v = ovix({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.compare(0, 5, "ovix "), 0) << v.out;
}

// Every bad command line or unusable file: exit status 2, nothing on standard
// output, one line on standard error that names the problem.
TEST(CliUsage, BadUsageAndBadFilesGiveOneLine) {
    TempDir tmp;
    std::string diet = example("diet.mps");
    const std::string head = "NAME          T\nROWS\n N  OBJ\n L  R1\nCOLUMNS\n";
    std::string tab = tmp.write("tab.mps", head + "    X\tOBJ 1\nENDATA\n");
    std::string nolf = tmp.write("nolf.mps", head + card("", "X", "OBJ", "1") + "ENDATA");
    std::string noobj = tmp.write("noobj.mps", "NAME          T\nROWS\n L  R1\nCOLUMNS\n" +
                                                   card("", "X", "R1", "1") + "ENDATA\n");
    std::string twice =
        tmp.write("twice.mps", head + card("", "X", "R1", "1", "R1", "2") + "ENDATA\n");
    std::string empty = tmp.write("empty.mps", "");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. The literal is split after \x7f since the letter E that follows would otherwise be read
    // as another hexadecimal digit.
    std::string binary = tmp.write("binary.mps", std::string("\x7f"
                                                             "ELF\x02\x01\x01\0\0",
                                                             9));
    // A card image has 80 columns, so 81 characters are one too many. The line is a comment card,
    // which shows that the length limit applies to those as well.
    std::string longcard = tmp.write("long.mps", std::string(81, '*') + "\n");
    // (the free-format reader takes the first three: --format mps)

    struct Case {
        std::vector<std::string> args;
        std::string expect; // text the line must contain
    };
    // The expected text is the part of the message that points to the cause: the offending word or
    // value for the command line, and the path with its line number for a file. The output paths
    // name a directory that does not exist, so they fail although the problem itself is good.
    const std::vector<Case> cases = {
        {{}, "subcommand"},
        {{"frobnicate"}, "frobnicate"},
        {{"solve"}, "FILE"},
        {{"solve", diet, "--frobnicate"}, "--frobnicate"},
        {{"solve", diet, "--scale", "huge"}, "huge"},
        {{"solve", diet, "--price", "cheap"}, "cheap"},
        {{"solve", diet, "--msg-level", "4"}, "4"},
        {{"solve", diet, "--tol-bnd", "0.01"}, "0.01"},
        {{"solve", diet, "--tol-piv", "0"}, "0"},
        {{"solve", diet, "--time-limit", "nan"}, "nan"},
        {{"solve", diet, "--iter-limit", "many"}, "many"},
        {{"solve", tmp.file("missing.mps")}, "missing.mps: No such file or directory"},
        {{"solve", tmp.path()}, "is a directory"},
        {{"solve", diet, "-o", tmp.file("no/such/dir/x.sol")}, "x.sol"},
        {{"solve", diet, "--write-mps", tmp.file("no/such/dir/x.mps")}, "x.mps"},
        {{"convert", diet}, "OUT"},
        {{"solve", tab, "--format", "mps"}, tab + ":6: invalid control character 0x09"},
        {{"info", nolf, "--format", "mps"}, nolf + ":7: missing final LF"},
        {{"convert", longcard, tmp.file("x.mps"), "--format", "mps"},
         longcard + ":1: card image too long"},
        {{"solve", noobj}, noobj + ": lpx_read_mps: objective function row not found"},
        {{"solve", empty}, empty + ":1: unexpected eof"},
        {{"solve", binary}, binary + ":1: invalid control character"},
        {{"solve", twice}, twice + ":"}, // a column that names a row twice
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const auto &a : c.args) shown += " " + a;
        SCOPED_TRACE("ovix" + shown);
        Outcome r = ovix(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        auto lines = r.err_lines();
        // An ASSERT, because the checks below index lines[0]. It also rules out a second message,
        // such as one from the library beside that of the program.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].compare(0, 6, "ovix: "), 0) << lines[0];
        EXPECT_NE(lines[0].find(c.expect), std::string::npos) << lines[0];
    }
}

// The input can be read, but it holds a number that the MPS writer cannot convert. Such a failure
// inside the library gives status 1, which keeps it apart from the status 2 of bad usage and
// unreadable files.
TEST(CliUsage, LibraryFaultKeepsStatusOne) {
    TempDir tmp;
    std::string tiny = tmp.write("tiny.mps", tiny_bound_mps());
    Outcome r = ovix({"convert", tiny, tmp.file("out.mps")});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("lpx_write_mps: can't convert floating point number"), std::string::npos)
        << r.err;
}

// A gzip-compressed copy of `text` in `path`.
std::string write_gzip(const std::string &path, const std::string &text) {
    // Uses EXPECT throughout because a function that returns a value cannot use ASSERT. The data
    // is complete on disk only after gzclose, which writes out what is still buffered and the
    // trailer, so its result is checked too. The path is returned so that a call can stand
    // directly in another expression.
    gzFile gz = gzopen(path.c_str(), "wb");
    EXPECT_NE(gz, nullptr) << path;
    EXPECT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
    EXPECT_EQ(gzclose(gz), Z_OK);
    return path;
}

// Every command reads a gzip-compressed file, known by its contents whatever
// its name, as the plain file; the library's lines name the file as given.
TEST(CliInput, GzipFilesReadAsThePlainFile) {
    TempDir tmp;
    for (const auto &c : example_cases) {
        SCOPED_TRACE(c.file);
        std::string plain = example(c.file), text = slurp(plain);
        // The result for the plain file is the reference for all four compressed and piped runs of
        // this example.
        json want = json::parse(ovix({"solve", plain, "--json"}).out);
        // The second name has no .gz ending although the contents are compressed, so recognition
        // by file name would fail here.
        for (const std::string &name : {std::string(c.file) + ".gz", std::string(c.file)}) {
            std::string gz = write_gzip(tmp.file(name), text);
            Outcome r = ovix({"solve", gz, "--json"});
            EXPECT_EQ(r.status, 0) << r.err;
            json got = json::parse(r.out);
            EXPECT_EQ(got["file"], gz);
            // The path and the time differ between runs and are removed before the comparison. The
            // path has to be checked first. Removing the keys from want again on the second pass
            // has no effect, and the pipe runs below rely on its having been done here.
            for (const char *key : {"file", "solve_seconds"}) got.erase(key), want.erase(key);
            EXPECT_EQ(got, want);
        }
        // a pipe, which can be read only once, plain and compressed
        for (const std::string &piped : {text, slurp(tmp.file(std::string(c.file) + ".gz"))}) {
            Outcome r = ovix({"solve", "/dev/stdin", "--json"}, piped);
            EXPECT_EQ(r.status, 0) << r.err;
            json got = json::parse(r.out);
            for (const char *key : {"file", "solve_seconds"}) got.erase(key);
            EXPECT_EQ(got, want);
        }
    }
    // This file was left by the loop above for the first example, diet.mps. Changing that list of
    // examples can take it away.
    std::string gz = tmp.file("diet.mps.gz");
    Outcome info = ovix({"info", gz}), plain_info = ovix({"info", example("diet.mps")});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(field(info.out, "Rows:"), field(plain_info.out, "Rows:"));
    std::string out = tmp.file("diet.out.mps");
    EXPECT_EQ(ovix({"convert", gz, out}).status, 0);
    EXPECT_EQ(ovix({"convert", example("diet.mps"), tmp.file("plain.out.mps")}).status, 0);
    // The two conversions must agree byte for byte, so nothing in the output may depend on the
    // input's name or compression.
    EXPECT_EQ(slurp(out), slurp(tmp.file("plain.out.mps")));

    Outcome chatty = ovix({"solve", gz, "--msg-level", "3"});
    EXPECT_NE(chatty.out.find("reading LP data from `" + gz + "'"), std::string::npos)
        << chatty.out;
    // The reader's message must name the path the user typed, and no internal path may show up in
    // its place anywhere in the output.
    EXPECT_EQ(chatty.out.find("/proc/"), std::string::npos) << chatty.out;
    std::string tab = write_gzip(tmp.file("tab.mps.gz"),
                                 "NAME          T\nROWS\n N  OBJ\n L  R1\nCOLUMNS\n    X\tOBJ 1\n");
    Outcome bad = ovix({"solve", tab, "--format", "mps"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "ovix: " + tab + ":6: invalid control character 0x09\n");
}

// A damaged compressed file: exit status 2, nothing on standard output, one
// line that names the file and says what zlib found.
TEST(CliInput, CorruptGzipGivesOneLine) {
    TempDir tmp;
    // All damaged variants start from one valid file, each changed in one place, so a failure
    // points to a single kind of damage.
    std::string good = slurp(write_gzip(tmp.file("good.gz"), slurp(example("diet.mps"))));
    std::string body = good, trailer = good, method = good;
    body[good.size() / 2] ^= 0x55;    // deflate data
    // A gzip file ends with four bytes of CRC-32 and four of length, so the sixth byte from the
    // end lies within the CRC. The data then unpacks without trouble and the damage can show only
    // when the checksum is compared.
    trailer[good.size() - 6] ^= 0x55; // CRC-32 of the contents
    method[2] = 7;                    // compression method other than deflate
    // The last entry keeps just the two bytes that mark a file as gzip, which is enough for it to
    // be treated as compressed and then found incomplete. The .mps name shows that the contents
    // decide here as well.
    const std::pair<std::string, std::string> cases[] = {
        {"truncated.gz", good.substr(0, good.size() / 2)},
        {"body.gz", body},
        {"crc.gz", trailer},
        {"method.mps", method},
        {"magic.gz", good.substr(0, 2)},
    };
    for (const auto &c : cases) {
        std::string path = tmp.write(c.first, c.second);
        SCOPED_TRACE(path);
        Outcome r = ovix({"solve", path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        auto lines = r.err_lines();
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // With a start position of 0, rfind can match only at the beginning, so this tests a
        // prefix. The text in the parentheses comes from the cause found and is left open.
        EXPECT_EQ(lines[0].rfind("ovix: " + path + ": corrupt gzip file (", 0), 0) << lines[0];
    }
}

TEST(CliSolve, RangesReportAndJson) {
    TempDir tmp;
    std::string rng = tmp.file("diet.rng");
    Outcome r = ovix({"solve", example("diet.mps"), "--ranges", rng, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string report = slurp(rng);
    EXPECT_NE(report.find("Objective Coefficient Analysis"), std::string::npos) << report;
    EXPECT_NE(report.find("Variable Bounds Analysis"), std::string::npos);
    json j = json::parse(r.out);
    ASSERT_TRUE(j["ranging"].is_object());
    const json &rg = j["ranging"];
    ASSERT_EQ(rg["rows"].size(), j["rows"].size());
    ASSERT_EQ(rg["columns"].size(), j["columns"].size());
    // every interval holds its value; a column at its lower bound of a
    // minimization may raise its cost without limit
    auto holds = [](const json &iv) {
        if (iv.is_null()) return true;
        double v = iv["value"];
        return (iv["min"].is_null() || iv["min"].get<double>() <= v + 1e-9) &&
               (iv["max"].is_null() || iv["max"].get<double>() >= v - 1e-9);
    };
    for (size_t t = 0; t < rg["columns"].size(); t++) {
        const json &c = rg["columns"][t];
        // Ranging entries are matched with solution entries by position, so both lists must keep
        // the same order. The status used below would otherwise belong to another column.
        EXPECT_EQ(c["name"], j["columns"][t]["name"]);
        EXPECT_TRUE(holds(c["objective"]) && holds(c["lower_bound"]) && holds(c["upper_bound"]))
            << c.dump();
        if (j["columns"][t]["status"] == "NL") {
            EXPECT_TRUE(c["objective"]["max"].is_null()) << c.dump();
        }
    }
    // the free objective row has no bounds to range
    EXPECT_TRUE(rg["rows"][0]["lower_bound"].is_null());
    EXPECT_TRUE(rg["rows"][0]["upper_bound"].is_null());

    // not optimal: the report says so and the object is null; without
    // --ranges there is no object
    r = ovix({"solve", example("infeasible.mps"), "--ranges", rng, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(rng).find("No range information since solution is not optimal."),
              std::string::npos);
    EXPECT_TRUE(json::parse(r.out)["ranging"].is_null());
    r = ovix({"solve", example("diet.mps"), "--json"});
    EXPECT_FALSE(json::parse(r.out).contains("ranging"));
}

// The method cannot tell an infeasible problem from an unbounded one, so the two examples share
// one status, one return code and one summary text, where the simplex runs report them separately.
// The integer columns of plant.mps are treated as continuous, which gives 271.666666667 and not
// 335.
TEST(CliSolve, InteriorPointMethod) {
    // the interior-point method solves the LP relaxation of plant.mps
    struct Case {
        const char *file;
        double objective; // NAN unless optimal
    };
    const Case cases[] = {{"diet.mps", 5.35151712887},
                          {"plant.mps", 271.666666667},
                          {"infeasible.mps", NAN},
                          {"unbounded.mps", NAN}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Outcome text = ovix({"solve", "--interior", example(c.file)});
        EXPECT_EQ(text.status, 0) << text.err;
        bool opt = !std::isnan(c.objective);
        EXPECT_EQ(field(text.out, "Status:"),
                  opt ? "optimal (interior point)" : "no feasible primal or dual solution");
        std::string obj = field(text.out, "Objective:");
        EXPECT_EQ(obj.empty(), !opt) << text.out;
        if (opt) {
            // The margin is 1e-7 here, wider than the 1e-9 of the simplex tests, since an
            // interior-point solution approaches the optimum and stops close to it instead of
            // ending on a vertex.
            EXPECT_TRUE(close_to(std::stod(obj), c.objective, 1e-7)) << obj;
        }
        EXPECT_GT(std::stoi(field(text.out, "Iterations:")), 0);

        Outcome js = ovix({"solve", "--interior", example(c.file), "--json"});
        EXPECT_EQ(js.status, 0) << js.err;
        json j = json::parse(js.out);
        EXPECT_EQ(j["method"], "interior");
        EXPECT_EQ(j["status"], opt ? "optimal" : "infeasible_or_unbounded");
        EXPECT_EQ(j["return_code"], opt ? 200 : 209);
        EXPECT_EQ(j["interior_status"], opt ? "optimal" : "undefined");
        // Compares two separate runs, so it also requires that the method takes the same number of
        // iterations each time and that the output form has no influence on it.
        EXPECT_EQ(j["iterations"], std::stoi(field(text.out, "Iterations:")));
        if (opt) {
            EXPECT_TRUE(close_to(j["objective"].get<double>(), c.objective, 1e-7));
        }
        check_solution_json(j, "COST", 0.0);
    }
    TempDir tmp;
    std::string report = tmp.file("diet.txt");
    ASSERT_EQ(ovix({"solve", "--interior", example("diet.mps"), "-o", report}).status, 0);
    EXPECT_NE(slurp(report).find("Status:     INTERIOR OPTIMAL"), std::string::npos);
}

TEST(CliLpFiles, ReadWriteAndConvert) {
    TempDir tmp;
    Outcome info = ovix({"info", example("diet.lp"), "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    json j = json::parse(info.out);
    EXPECT_EQ(j["format"], "lp");
    EXPECT_EQ(j["size"], json({{"rows", 4}, {"columns", 6}, {"nonzeros", 24}}));
    EXPECT_EQ(field(ovix({"info", example("diet.lp")}).out, "Format:"), "CPLEX LP");
    EXPECT_EQ(field(ovix({"info", example("diet.mps")}).out, "Format:"), "fixed MPS");

    // LP files in and out, by extension or by --format and --to
    std::string lp = tmp.file("diet.lp"), txt = tmp.file("diet.txt"), mps = tmp.file("back.mps");
    ASSERT_EQ(ovix({"convert", example("diet.mps"), lp}).status, 0);
    // The output name says nothing about the format, so --to has to, and its value is accepted in
    // capitals. The generated names give the second column as x(2), which the next check looks
    // for.
    ASSERT_EQ(
        ovix({"convert", example("diet.lp"), txt, "--to", "LP", "--lp-names", "generated"}).status,
        0);
    EXPECT_NE(slurp(txt).find(" + 205 x(2)"), std::string::npos) << slurp(txt);
    ASSERT_EQ(ovix({"convert", txt, mps, "--format", "lp"}).status, 0);
    std::string written = tmp.file("w.lp");
    ASSERT_EQ(ovix({"solve", example("diet.mps"), "--write-lp", written}).status, 0);
    // Five routes to the same problem: the bundled LP file, MPS converted to LP, LP written with
    // generated names, that file converted back to MPS, and the LP file written by solve. Only the
    // .txt file needs --format. The equal optimum shows that no step lost a coefficient or a
    // bound.
    for (const std::vector<std::string> &args : {std::vector<std::string>{example("diet.lp")},
                                                 {lp},
                                                 {txt, "--format", "lp"},
                                                 {mps},
                                                 {written}}) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> cmd = {"solve", "--json"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        Outcome r = ovix(cmd);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(close_to(json::parse(r.out)["objective"].get<double>(), 5.35151712887, 1e-9));
    }
    // an LP file read as MPS fails as MPS does
    Outcome wrong = ovix({"info", example("diet.lp"), "--format", "mps"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("NAME indicator card missing"), std::string::npos) << wrong.err;
}

TEST(CliLpFiles, BadLpFileGivesOneLine) {
    TempDir tmp;
    std::string bad = tmp.write("bad.lp", "minimize\n x + x\nst\nend\n");
    Outcome r = ovix({"solve", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ovix: " + bad + ":2: multiple use of variable `x' not allowed\n");
    Outcome f = ovix({"info", example("diet.mps"), "--format", "xyz"});
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.err_lines().size(), 1u) << f.err;
}

TEST(CliLpFiles, BasisFilesRestartAtTheOptimum) {
    TempDir tmp;
    std::string bas = tmp.file("diet.bas");
    Outcome first = ovix({"solve", example("diet.mps"), "--basis-out", bas, "--json"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The first solve has to take some iterations; otherwise the zero required after the restart
    // would prove nothing.
    EXPECT_GT(json::parse(first.out)["iterations"].get<int>(), 0);
    EXPECT_NE(slurp(bas).find("NAME          DIET"), std::string::npos) << slurp(bas);
    // A basis file refers to rows and columns by name, so the same --names choice is given when
    // writing and when reading. The file is written anew for each choice.
    for (const char *names : {"original", "generated"}) {
        SCOPED_TRACE(names);
        ASSERT_EQ(ovix({"solve", example("diet.mps"), "--basis-out", bas, "--names", names}).status,
                  0);
        Outcome again =
            ovix({"solve", example("diet.mps"), "--basis-in", bas, "--names", names, "--json"});
        ASSERT_EQ(again.status, 0) << again.err;
        json j = json::parse(again.out);
        EXPECT_EQ(j["iterations"], 0);
        EXPECT_TRUE(close_to(j["objective"].get<double>(), 5.35151712887, 1e-9));
    }
    std::string broken = tmp.write("broken.bas", "NAME\n XX C0000001\nENDATA\n");
    Outcome r = ovix({"solve", example("diet.mps"), "--basis-in", broken});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ovix: " + broken + ":2: invalid indicator `XX' in filed 1\n");
}

namespace {

// A free-format copy of a fixed-column MPS text: blanks collapsed, a tab
// between the fields of every other data line, and every name (of the
// problem, rows, columns and vectors) lengthened by `tail`.
std::string free_copy(const std::string &fixed, const std::string &tail) {
    // Works card by card and splits at blanks, so it suits only problems whose names contain none.
    // The current section decides which fields are names. A carriage return at the end of a line
    // is removed, and blank lines and comment cards are dropped.
    std::istringstream in(fixed);
    std::ostringstream out;
    std::string section;
    int data_lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        if (line.empty() || line[0] == '*' || f.empty()) continue;
        // A character in column 1 marks a section card. It is written with one blank and, if it
        // has a second word, as on the NAME card, that word is lengthened too.
        if (line[0] != ' ') {
            section = f[0];
            out << f[0] << (f.size() > 1 ? " " + f[1] + tail : "") << "\n";
            continue;
        }
        // the positions of the names, by section and field count
        std::vector<size_t> names;
        if (section == "ROWS") {
            // A row card is the type followed by the name, so the name is field 1. A column card
            // is column, row, value and perhaps a second row and value, so names are at 0, 1 and
            // 3.
            names = {1};
        } else if (section == "COLUMNS") {
            names = {0, 1, 3};
        } else if (section == "RHS" || section == "RANGES") {
            // Rows and values come in pairs, so an odd count means that a vector name stands in
            // front: "RHS R1 4" has names at 0 and 1, while "R1 4" has one at 0 and, with a second
            // pair, another at 2.
            names = f.size() % 2 == 1 ? std::vector<size_t>{0, 1, 3} : std::vector<size_t>{0, 2};
        } else if (section == "BOUNDS") {
            // A bound with a value has 4 fields when the vector is named, as in "UP BND X 3" with
            // names at 1 and 2, and 3 when it is not, as in "UP X 3" with one name at 1. Types
            // without a value have one field fewer in each case.
            bool valued = f[0] == "LO" || f[0] == "UP" || f[0] == "FX" || f[0] == "UI";
            names =
                f.size() == (valued ? 4u : 3u) ? std::vector<size_t>{1, 2} : std::vector<size_t>{1};
        }
        // The position lists cover the longest form of a card, so a position beyond the end, such
        // as 3 on a card with a single pair, is skipped.
        for (size_t k : names)
            if (k < f.size()) f[k] += tail;
        // The gap is also written before the first field. Without it a data line would start in
        // column 1 and be taken for a section card.
        const char *gap = data_lines++ % 2 == 0 ? " " : "\t";
        out << gap;
        for (size_t k = 0; k < f.size(); k++) out << (k > 0 ? gap : "") << f[k];
        out << "\n";
    }
    return out.str();
}

} // namespace

// Without --format, a free-format copy of a Netlib problem (long names, tabs,
// vector names left out where the original leaves them blank) goes to the
// free reader and reaches the published optimum; the original files,
// FORPLAN's names with blanks among them, stay with the fixed reader.
TEST(CliFreeMps, DetectedWithoutFormat) {
    std::vector<std::string> header;
    auto manifest = ovxtest::read_manifest("netlib", header);
    if (manifest.empty()) GTEST_SKIP() << "netlib test set not found in " << ovxtest::data_dir();
    TempDir tmp;
    const std::string tail = "_with_a_name_much_longer_than_the_eight_characters_of_fixed_mps";
    const std::set<std::string> chosen = {"AFIRO", "BLEND", "BOEING2", "FORPLAN"};
    int ran = 0;
    for (const auto &row : manifest) {
        if (chosen.count(row.get("name")) == 0) continue;
        SCOPED_TRACE(row.get("name"));
        std::string path = ovxtest::data_path("netlib/" + row.get("file"));
        Outcome fixed = ovix({"info", path, "--json"});
        ASSERT_EQ(fixed.status, 0) << fixed.err;
        EXPECT_EQ(json::parse(fixed.out)["format"], "mps");
        // Counted before FORPLAN leaves the loop, so the final comparison with the number of
        // chosen problems includes it. Its names contain blanks, which free_copy cannot handle, so
        // only the detection of the original is tested.
        ran++;
        if (row.get("name") == "FORPLAN") continue;

        std::string text = free_copy(slurp(path), tail);
        std::string free = tmp.write(row.get("file"), text);
        std::string gz = write_gzip(tmp.file(row.get("file") + ".gz"), text);
        // Detection has to give the same answer for the plain and the compressed copy. Equal sizes
        // show that the longer names and missing vector names did not merge or drop any row,
        // column or entry.
        for (const std::string &file : {free, gz}) {
            Outcome info = ovix({"info", file, "--json"});
            ASSERT_EQ(info.status, 0) << info.err;
            EXPECT_EQ(json::parse(info.out)["format"], "free-mps");
            EXPECT_EQ(json::parse(info.out)["size"], json::parse(fixed.out)["size"]);
        }
        Outcome r = ovix({"solve", free, "--json", "--msg-level", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        json j = json::parse(r.out);
        EXPECT_EQ(j["status"], "optimal");
        double ref = std::stod(row.get("reference_objective"));
        EXPECT_TRUE(close_to(j["objective"].get<double>(), ref, 1e-6))
            << j["objective"] << " vs " << ref;
        std::string name = j["columns"][0]["name"];
        // Guards the subtraction on the next line, which would wrap around for a shorter name. The
        // whole tail at the end of the name shows that it was not cut at eight characters.
        ASSERT_GT(name.size(), tail.size());
        EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
    }
    EXPECT_EQ(ran, static_cast<int>(chosen.size()));
}

// --format takes one reader; convert writes free MPS with --to free-mps; when
// both readers refuse a file, the message is that of the one that got further.
TEST(CliFreeMps, FormatOptionConvertAndMessages) {
    TempDir tmp;
    const std::string head = "NAME tiny_problem_with_a_long_name\nOBJSENSE MAX\nROWS\n N profit\n"
                             " L capacity_of_the_machine\nCOLUMNS\n";
    const std::string tail = " product_two profit 2 capacity_of_the_machine 1\nRHS\n"
                             " capacity_of_the_machine 4\nBOUNDS\n UP BND product_one 3\nENDATA\n";
    std::string free =
        tmp.write("tiny.mps", head + " product_one profit 3 capacity_of_the_machine 1\n" + tail);
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{}, {"--format", "free-mps"}}) {
        std::vector<std::string> args = {"solve", free, "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome r = ovix(args);
        ASSERT_EQ(r.status, 0) << r.err;
        json j = json::parse(r.out);
        EXPECT_EQ(j["direction"], "maximize");
        EXPECT_EQ(j["objective"], 11.0);
    }
    // With no --format the fixed reader is tried first. Level 3 shows the note that it gave up and
    // that the free reader takes over.
    Outcome chatty = ovix({"info", free, "--msg-level", "3"});
    EXPECT_NE(chatty.out.find(free + ": not fixed MPS; reading it as free MPS\n"),
              std::string::npos)
        << chatty.out;
    EXPECT_EQ(field(chatty.out, "Format:"), "free MPS");
    Outcome fixed = ovix({"solve", free, "--format", "mps"});
    EXPECT_EQ(fixed.status, 2);
    EXPECT_EQ(fixed.err, "ovix: " + free + ":2: ROWS indicator card missing\n");

    // free MPS written and read back: the names and the direction stay
    std::string out = tmp.file("out.mps"), diet = tmp.file("diet.txt");
    ASSERT_EQ(ovix({"convert", free, out, "--to", "free-mps"}).status, 0);
    EXPECT_NE(slurp(out).find("OBJSENSE"), std::string::npos) << slurp(out);
    Outcome back = ovix({"solve", out, "--json"});
    ASSERT_EQ(back.status, 0) << back.err;
    // This also proves that the direction was kept: read as a minimization, the same problem would
    // give 0. Row 0 is the objective, so the constraint with the long name is row 1.
    EXPECT_EQ(json::parse(back.out)["objective"], 11.0);
    EXPECT_EQ(json::parse(back.out)["rows"][1]["name"], "capacity_of_the_machine");
    ASSERT_EQ(ovix({"convert", example("diet.mps"), diet, "--to", "FREE-MPS"}).status, 0);
    Outcome d = ovix({"solve", diet, "--json", "--format", "free-mps"});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_TRUE(close_to(json::parse(d.out)["objective"].get<double>(), 5.35151712887, 1e-12));

    // A free file with a fault on line 7, and a fixed one (a name with a
    // blank, which the free reader refuses on line 4) with a fault on line 7.
    std::string late =
        tmp.write("late.mps", head + " product_one profit 3 capacity_of_the_machin 1\n" + tail);
    std::string blank =
        tmp.write("blank.mps", "NAME          B\nROWS\n N  COST\n L  R 1\nCOLUMNS\n" +
                                   card("", "X", "COST", "1", "R1", "1") +
                                   card("", "Y", "COST", "1", "R2", "1") + "ENDATA\n");
    const std::pair<std::string, std::string> refused[] = {
        {late, ":7: row `capacity_of_the_machin' not found"},
        {blank, ":7: row `R2' not found"},
        {tmp.write("none.mps", "ROWS\n"), ":1: NAME indicator card missing"},
    };
    for (const auto &c : refused) {
        Outcome r = ovix({"solve", c.first});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ovix: " + c.first + c.second + "\n");
    }
}

// Control characters in the '*' comment cards of an MPS file read as blanks,
// said once at message level 3, with every message naming the user's file
// and its lines; one outside a comment card is still the reader's error.
TEST(CliMpsFiles, ControlCharactersInCommentCards) {
    TempDir tmp;
    auto text = [](const std::string &x_card) {
        return "* MIPLIB 3 style\theader\n*\x07\x1b\x7f\n"
               "NAME          CMT\nROWS\n N  COST\n L  LIM\nCOLUMNS\n" +
               x_card + "RHS\n" + card("", "RHS", "LIM", "2") + "ENDATA\n";
    };
    // Minimize -X with X at most 2, so the optimum is X = 2 with the objective -2.
    const std::string x = card("", "X", "COST", "-1", "LIM", "1");
    std::string plain = tmp.write("cmt.mps", text(x));
    std::string gz = write_gzip(tmp.file("cmt.mps.gz"), text(x));
    for (const std::string &path : {plain, gz})
        for (const std::vector<std::string> &extra :
             {std::vector<std::string>{}, {"--format", "mps"}, {"--format", "free-mps"}}) {
            SCOPED_TRACE(path + (extra.empty() ? "" : " " + extra[1]));
            std::vector<std::string> args = {"solve", path, "--msg-level", "3"};
            args.insert(args.end(), extra.begin(), extra.end());
            Outcome r = ovix(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(field(r.out, "Objective:").substr(0, 2), "-2") << r.out;
            std::string note = path + ": control characters in 2 comment card(s) read as blanks\n";
            // The note must appear exactly once. The second search starts just after the first
            // match, so a repeat, for example from a second reader going over the same file, would
            // be found.
            size_t at = r.out.find(note);
            EXPECT_NE(at, std::string::npos) << r.out;
            EXPECT_EQ(r.out.find(note, at + 1), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("/proc/"), std::string::npos) << r.out;
        }
    // The characters are replaced for reading only; the user's file must keep its contents.
    EXPECT_EQ(slurp(plain), text(x));

    // line 8 with a tab between fields (a free-format separator) and with 0x01
    std::string tab = x, soh = x;
    tab[5] = '\t';
    soh[5] = '\x01';
    std::string tabbed = tmp.write("tab.mps", text(tab)), bad = tmp.write("soh.mps", text(soh));
    Outcome strict = ovix({"solve", tabbed, "--format", "mps"});
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.err, "ovix: " + tabbed + ":8: invalid control character 0x09\n");
    // Without --format the tab is no error: the fixed reader refuses the file and the free reader
    // accepts it.
    Outcome either = ovix({"info", tabbed, "--json"});
    ASSERT_EQ(either.status, 0) << either.err;
    EXPECT_EQ(json::parse(either.out)["format"], "free-mps");
    // Both readers refuse the file at the same place, so the message must be the same whether a
    // reader is named or not.
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{}, {"--format", "mps"}, {"--format", "free-mps"}}) {
        std::vector<std::string> args = {"solve", bad};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome r = ovix(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ovix: " + bad + ":8: invalid control character 0x01\n");
    }
}
