// ovix on models: the examples solved to their optima, display output on
// standard output or in a file, models converted and described, and a
// translator error as one "file:line: message" line with exit status 2.

#include "cliutil.h"

#include <cmath>

namespace {

using clitest::example;
using clitest::ovix;
using clitest::TempDir;
using ovxtest::file_text;

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The number that the summary's "Objective:" line begins with.
double objective(const std::string &out) {
    for (const std::string &l : lines_of(out))
        if (l.rfind("Objective:", 0) == 0) return std::atof(l.c_str() + 10);
    return NAN;
}

bool has_line(const std::string &text, const std::string &line) {
    for (const std::string &l : lines_of(text))
        if (l == line) return true;
    return false;
}

// The examples of the README, each solved to the optimum that the peers
// found for it.
TEST(CliModel, ExamplesSolveToTheirOptima) {
    struct Case {
        std::vector<std::string> args;
        double optimum;
    } cases[] = {
        {{"solve", example("transport.mod"), "-d", example("transport.dat")}, 25037.5},
        {{"solve", example("production.mod")}, 38400.0 / 7},
        {{"solve", example("facility.mod")}, 1293},
    };
    for (const Case &c : cases) {
        clitest::Outcome r = ovix(c.args);
        EXPECT_EQ(r.status, 0) << c.args[1] << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.args[1];
        EXPECT_NEAR(objective(r.out), c.optimum, 1e-6 * std::fabs(c.optimum)) << r.out;
    }
}

// Display output goes to standard output, or with --display to its file.
TEST(CliModel, DisplayOutput) {
    clitest::Outcome r = ovix({"solve", example("production.mod")});
    EXPECT_TRUE(has_line(r.out, "Display statement at line 21")) << r.out;
    EXPECT_TRUE(has_line(r.out, "s = cutting")) << r.out;
    EXPECT_TRUE(has_line(r.out, "available[cutting] = 200")) << r.out;
    EXPECT_FALSE(has_line(r.out, "Generating capacity...")) << r.out;
    TempDir s;
    std::string display = s.file("display.txt");
    clitest::Outcome f = ovix({"solve", example("production.mod"), "--display", display});
    EXPECT_EQ(f.status, 0);
    EXPECT_FALSE(has_line(f.out, "s = cutting")) << f.out;
    std::vector<std::string> shown = lines_of(file_text(display));
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.front(), "Start of display output");
    EXPECT_EQ(shown[2], "Display statement at line 21");
    EXPECT_EQ(shown.back(), "End of display output");
}

// convert writes the generated problem, info describes it; --format model
// reads a model whatever its name.
TEST(CliModel, ConvertAndInfo) {
    TempDir s;
    std::string mps = s.file("transport.mps");
    clitest::Outcome c =
        ovix({"convert", example("transport.mod"), "-d", example("transport.dat"), mps});
    ASSERT_EQ(c.status, 0) << c.err;
    clitest::Outcome a = ovix({"solve", mps});
    clitest::Outcome b = ovix({"solve", example("transport.mod"), "-d", example("transport.dat")});
    EXPECT_NEAR(objective(a.out), objective(b.out), 1e-9 * std::fabs(objective(b.out)));

    // a compressed model keeps the name of its file
    std::string gz = s.file("facility.mod.gz");
    ASSERT_EQ(std::system(("gzip -c '" + example("facility.mod") + "' > '" + gz + "'").c_str()), 0);
    clitest::Outcome z = ovix({"info", gz});
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_TRUE(has_line(z.out, "Problem:    facility")) << z.out;

    clitest::Outcome i = ovix({"info", example("facility.mod")});
    ASSERT_EQ(i.status, 0) << i.err;
    EXPECT_TRUE(has_line(i.out, "Problem:    facility")) << i.out;
    EXPECT_TRUE(has_line(i.out, "Format:     model language")) << i.out;
    EXPECT_TRUE(has_line(i.out, "Class:      MIP")) << i.out;
    EXPECT_TRUE(has_line(i.out, "Rows:       11")) << i.out;
    EXPECT_TRUE(has_line(i.out, "Columns:    28 (4 integer, 4 binary)")) << i.out;

    std::string txt = s.write("knap.txt", "var x binary; maximize z: x; s.t. c: x <= 0.5;\n");
    clitest::Outcome k = ovix({"solve", txt, "--format", "model"});
    EXPECT_EQ(k.status, 0) << k.err;
    EXPECT_EQ(objective(k.out), 0.0) << k.out;
    clitest::Outcome w =
        ovix({"convert", txt, "--format", "model", s.file("out.mod"), "--to", "model"});
    EXPECT_EQ(w.status, 2);
}

// A translator error: one line on standard error, led by the file and the
// line, exit status 2; at message level 3 the context line follows it.
TEST(CliModel, TranslatorErrors) {
    TempDir s;
    std::string bad = s.write("bad.mod", "var x >= 0;\nmaximize z: x;\ns.t. c: x <= 4\n");
    clitest::Outcome r = ovix({"solve", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ovix: " + bad + ":3: syntax error in constraint statement\n");
    clitest::Outcome v = ovix({"solve", bad, "--msg-level", "3"});
    EXPECT_EQ(v.status, 2);
    std::vector<std::string> lines = v.err_lines();
    ASSERT_EQ(lines.size(), 2u) << v.err;
    EXPECT_EQ(lines[0], "ovix: " + bad + ":3: syntax error in constraint statement");
    EXPECT_EQ(lines[1].rfind("Context: ", 0), 0u) << lines[1];

    std::string mod = s.write("p.mod", "param p integer;\nvar x;\ns.t. c: x >= p;\n");
    std::string dat = s.write("p.dat", "data;\n\nparam p := 1.5;\nend;\n");
    clitest::Outcome d = ovix({"info", mod, "-d", dat});
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(d.err, "ovix: " + mod + ":3: p = 1.5 not integer\n");
    std::string dat2 = s.write("q.dat", "data;\n\nparam p := x;\nend;\n");
    clitest::Outcome e = ovix({"convert", mod, "-d", dat2, s.file("out.mps")});
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, "ovix: " + dat2 + ":3: p requires numeric data\n");
}

} // namespace
