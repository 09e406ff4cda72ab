// ovix solve's own branch-and-bound rules (pseudocost branching, best-bound
// selection, the bound test on an integral objective) against brute force
// and the library's rules.

#include "cliutil.h"
#include "mipsearch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using clitest::Outcome;
using clitest::ovix;
using clitest::TempDir;
using nlohmann::json;

// A minimax problem like MIPLIB's pk1: binaries x, rows sum a_ij x_j + s_i -
// t_i = b_i, and min d with scale * d >= s_i, t_i, so d is the largest
// deviation over scale.  With scale 1 the objective is integral at every
// node's best integer point (the continuous part is totally unimodular);
// with scale 2 it is not (optima such as 5.5).
struct Minimax {
    // brute_force shifts 1u by cols and visits 2^cols points, so cols must stay below 32 and small
    // in practice; the cases here use 10 to 12.
    int rows, cols;
    // Seeds the generator in make, so equal rows, cols and seed give equal data on any platform.
    unsigned seed;
    // Coefficient of d in the ds and dt rows. brute_force divides by it, so it must not be zero.
    int scale;
    bool maximize; // max -d instead of min d
};

struct Instance {
    std::vector<std::vector<int>> a;
    std::vector<int> b;
};

// Carries its own generator on uint32_t, whose overflow wraps by definition, instead of a library
// one whose sequence could differ between platforms.
Instance make(const Minimax &p) {
    Instance in;
    uint32_t r = p.seed;
    auto next = [&r](int mod) {
        r = r * 1103515245u + 12345u;
        // The low bits of a generator modulo a power of two repeat with short periods, so the
        // upper 16 are used. The result lies in 0..mod-1.
        return static_cast<int>((r >> 16) % static_cast<uint32_t>(mod));
    };
    in.a.assign(p.rows, std::vector<int>(p.cols));
    for (int i = 0; i < p.rows; i++) {
        int sum = 0;
        for (int j = 0; j < p.cols; j++) sum += in.a[i][j] = 1 + next(60);
        // A target near half the row sum keeps the trivial choices, no column or all of them, far
        // from it. A row sum of 301 gives a target from 150 to 156.
        in.b.push_back(sum / 2 + next(7));
    }
    return in;
}

// The least largest deviation over scale, by enumeration.
double brute_force(const Minimax &p, const Instance &in) {
    double best = 1e300;
    // Bit j of x is the value of column j + 1 in the LP file, so 12 columns mean 4096 points.
    for (uint32_t x = 0; x < (1u << p.cols); x++) {
        int worst = 0;
        for (int i = 0; i < p.rows; i++) {
            int lhs = 0;
            for (int j = 0; j < p.cols; j++)
                if (x >> j & 1) lhs += in.a[i][j];
            // For fixed binaries s_i - t_i equals b_i - lhs. With both non-negative, the smaller
            // one is zero at best, so the larger one is at least the absolute difference.
            worst = std::max(worst, std::abs(in.b[i] - lhs));
        }
        best = std::min(best, static_cast<double>(worst) / p.scale);
    }
    // Maximizing -d has the same best points as minimizing d, with the sign of the value turned.
    return p.maximize ? -best : best;
}

// The columns s, t and d appear in neither the Binary section nor a bound, so they stay continuous
// and non-negative by the format's default. brute_force counts on both.
std::string lp_file(const Minimax &p, const Instance &in) {
    std::string t =
        p.maximize ? "Maximize\n obj: - d\nSubject To\n" : "Minimize\n obj: d\nSubject To\n";
    for (int i = 0; i < p.rows; i++) {
        std::string n = std::to_string(i + 1);
        t += " e" + n + ":";
        for (int j = 0; j < p.cols; j++)
            t += " + " + std::to_string(in.a[i][j]) + " x" + std::to_string(j + 1);
        t += " + s" + n + " - t" + n + " = " + std::to_string(in.b[i]) + "\n";
        // Gives "d - s1 >= 0" for scale 1 and "2 d - s1 >= 0" for scale 2.
        std::string k = p.scale == 1 ? "" : std::to_string(p.scale) + " ";
        t += " ds" + n + ": " + k + "d - s" + n + " >= 0\n";
        t += " dt" + n + ": " + k + "d - t" + n + " >= 0\n";
    }
    t += "Binary\n";
    for (int j = 0; j < p.cols; j++) t += " x" + std::to_string(j + 1);
    return t + "\nEnd\n";
}

// Runs the command and returns its JSON report. Standard output must hold nothing but that report,
// because json::parse throws on surrounding text; hence the message level of 0. A bad exit status
// is recorded without stopping, so the parse still runs.
json solve(const std::string &path, const std::vector<std::string> &extra = {}) {
    std::vector<std::string> args = {"solve", path, "--json", "--msg-level", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = ovix(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

// Which problems have an objective that the search may round: small
// problems (objective, constraints, bounds, integer columns in CPLEX LP
// syntax, every column non-negative unless bounded) with the verdict.
TEST(CliMipSearch, IntegralObjectiveDetected) {
    // c0 is the objective's constant term. It is set through the API after reading, as the LP text
    // built below doesn't carry it.
    struct Case {
        const char *what, *obj;
        std::vector<const char *> rows;
        const char *bounds, *ints;
        double c0;
        bool integral;
    };
    const std::vector<const char *> minimax = {"3 x + 5 y + s1 - t1 = 4",
                                               "2 x + 7 y + s2 - t2 = 5",
                                               "d - s1 >= 0",
                                               "d - t1 >= 0",
                                               "d - s2 >= 0",
                                               "d - t2 >= 0"};
    // The verdict follows the structure of the rows, not the optimum. The odd cycle has optimum 0
    // (b = c = 1), yet its matrix has determinant 2 in absolute value and a = b = c = 0.5 is a
    // vertex, so false is expected. The three-column row has unit coefficients and is still
    // expected to be refused: false means "not shown to be integral". In the last case u and v
    // meet d through the integer x alone, so their fractions don't matter.
    const std::vector<Case> cases = {
        {"integer columns only", "3 x + 2 y", {"x + y >= 1.5"}, "", "x y", 0.0, true},
        {"a fractional coefficient", "3 x + 2.5 y", {"x + y >= 1"}, "", "x y", 0.0, false},
        {"a fractional constant", "x", {"x >= 1"}, "", "x", 0.5, false},
        {"minimax (pk1)", "d", minimax, "", "x y", 0.0, true},
        {"minimax over two",
         "d",
         {"3 x + 5 y + s1 - t1 = 4", "2 d - s1 >= 0", "2 d - t1 >= 0"},
         "",
         "x y",
         0.0,
         false},
        {"a fractional right-hand side",
         "d",
         {"3 x + s1 = 4.5", "d - s1 >= 0"},
         "",
         "x",
         0.0,
         false},
        {"a fractional coefficient of an integer column",
         "d",
         {"1.5 x + s1 = 4", "d - s1 >= 0"},
         "",
         "x",
         0.0,
         false},
        {"a fractional bound", "d", {"x + s1 = 4", "d - s1 >= 0"}, "s1 <= 2.5", "x", 0.0, false},
        {"three continuous columns in a row", "d", {"x + d + s + t = 4"}, "", "x", 0.0, false},
        {"an odd cycle of equal signs",
         "a",
         {"a + b >= 1", "b + c >= 1", "a + c >= 1", "x + a >= 0"},
         "",
         "x",
         0.0,
         false},
        {"a cycle of opposite signs",
         "a",
         {"a - b >= 1", "b - c >= 1", "a - c >= 1", "x + a >= 0"},
         "",
         "x",
         0.0,
         true},
        {"fractional data away from the objective's columns",
         "d",
         {"x + s1 = 4", "d - s1 >= 0", "0.5 x + 1.5 u + v >= 0.25"},
         "",
         "x",
         0.0,
         true},
    };
    TempDir tmp;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string("Minimize\n obj: ") + c.obj + "\nSubject To\n";
        for (const char *r : c.rows) text += std::string(" ") + r + "\n";
        text += std::string("Bounds\n ") + c.bounds + "\nGeneral\n " + c.ints + "\nEnd\n";
        std::string path = tmp.write("p.lp", text);
        LPX *lp = lpx_read_lpt(path.c_str());
        // A fatal check, because the calls below need a problem object.
        ASSERT_NE(lp, nullptr) << text;
        lpx_set_obj_c0(lp, c.c0);
        // Asks the detector directly, without running a search.
        EXPECT_EQ(ovixcli::objective_integral(lp), c.integral);
        lpx_delete_prob(lp);
    }
}

TEST(CliMipSearch, MinimaxOptimaByEveryRule) {
    // optimal deviations 10, 9 (scale 1); 11, 13, 7, 9 (scale 2: half-integral optima)
    const std::vector<Minimax> cases = {
        {4, 10, 1u, 1, false}, {5, 12, 7u, 1, true}, {4, 10, 2u, 2, false},
        {5, 11, 4u, 2, false}, {4, 10, 7u, 2, true}, {4, 10, 8u, 2, false},
    };
    // The empty set passes no options and so tests the defaults.
    const std::vector<std::vector<std::string>> rules = {
        {},
        {"--branch", "pseudocost", "--backtrack", "best-projection"},
        {"--branch", "drtom", "--backtrack", "best-bound"},
        {"--branch", "drtom", "--backtrack", "best-projection"},
    };
    TempDir tmp;
    for (const Minimax &p : cases) {
        Instance in = make(p);
        double want = brute_force(p, in);
        std::string path = tmp.write("minimax.lp", lp_file(p, in));
        for (const auto &rule : rules) {
            std::string label = "seed " + std::to_string(p.seed) + " scale " +
                                std::to_string(p.scale) + (p.maximize ? " max" : " min");
            for (const auto &w : rule) label += " " + w;
            SCOPED_TRACE(label);
            json j = solve(path, rule);
            EXPECT_EQ(j["status"], "optimal");
            // A missing field reads as null, and get<double> on null would throw; the fatal check
            // ends the test with a clear message instead.
            ASSERT_TRUE(j["objective"].is_number());
            EXPECT_NEAR(j["objective"].get<double>(), want, 1e-7);
            // Shows that the answer came out of a tree search, so that the branching and selection
            // rules had a part in it.
            EXPECT_GT(j["mip"]["nodes"].get<int>(), 0);
        }
    }
}

TEST(CliMipSearch, MiplibOptimaByDefault) {
    struct Case {
        const char *file;
        double optimum;
    };
    // binaries, general integers with continuous columns, an objective on
    // continuous columns
    const std::vector<Case> cases = {
        {"miplib/p0033.mps", 3089.0},
        {"miplib/flugpl.mps", 1201500.0},
        {"miplib/stein27.mps", 18.0},
        {"miplib/egout.mps", 568.1007},
    };
    for (const Case &c : cases) {
        std::string path = ovxtest::data_path(c.file);
        // GTEST_SKIP leaves the whole test, so one missing file also skips the files after it in
        // the list.
        if (path.empty()) GTEST_SKIP() << "MIPLIB set not found in " << ovxtest::data_dir();
        SCOPED_TRACE(c.file);
        json j = solve(path);
        EXPECT_EQ(j["status"], "optimal");
        // The tolerance is relative: about 1.2 for flugpl and 0.00057 for egout, whose optimum is
        // listed to four decimals.
        EXPECT_NEAR(j["objective"].get<double>(), c.optimum, 1e-6 * std::fabs(c.optimum));
    }
}

} // namespace
