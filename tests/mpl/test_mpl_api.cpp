// The translator's interface: models read into problem objects by
// lpx_read_model (names, bounds, kinds, objectives, matrix order), the suite
// of our own models solved to their optima with their display output, wrong
// models and data with their messages, the phases and their faults.

#include "mpl_util.h"

#include "ovix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using ovxtest::Bounds;
using ovxtest::col_bnds;
using ovxtest::file_text;
using ovxtest::row_bnds;

void replace_all(std::string &text, const std::string &from, const std::string &to) {
    for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos;
         at += to.size())
        text.replace(at, from.size(), to);
}

// A model (and data) read by lpx_read_model; the messages have the files'
// paths replaced by "m.mod" and "d.dat".
struct Model {
    LPX *lp = nullptr;
    std::vector<std::string> lines;
    ~Model() {
        if (lp != nullptr) lpx_delete_prob(lp);
    }
    // The lines that name a file (errors, warnings), in order.
    std::vector<std::string> located() const {
        std::vector<std::string> out;
        for (const std::string &l : lines)
            if (l.rfind("m.mod:", 0) == 0 || l.rfind("d.dat:", 0) == 0) out.push_back(l);
        return out;
    }
    // Those of them that are errors.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string &l : located())
            if (l.find(": warning: ") == std::string::npos) out.push_back(l);
        return out;
    }
    bool said(const std::string &line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

void read(Model &r, const std::string &model, const char *data = nullptr,
          const char *output = nullptr) {
    std::string mpath = mpltest::write_file(model);
    std::string dpath = data != nullptr ? mpltest::write_file(data, ".dat") : "";
    {
        ovxtest::PrintCapture cap;
        r.lp = lpx_read_model(mpath.c_str(), data != nullptr ? dpath.c_str() : nullptr, output);
        for (std::string l : cap.lines()) {
            replace_all(l, mpath, "m.mod");
            if (!dpath.empty()) replace_all(l, dpath, "d.dat");
            r.lines.push_back(l);
        }
    }
    remove(mpath.c_str());
    if (!dpath.empty()) remove(dpath.c_str());
}

std::string row_name(LPX *lp, int i) {
    const char *s = lpx_get_row_name(lp, i);
    return s == nullptr ? "" : s;
}

std::string col_name(LPX *lp, int j) {
    const char *s = lpx_get_col_name(lp, j);
    return s == nullptr ? "" : s;
}

// Row i as "name: coef col, ..." in the order the problem object keeps.
std::string row_terms(LPX *lp, int i) {
    int n = lpx_get_num_cols(lp);
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n);
    int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
    std::ostringstream os;
    os << row_name(lp, i) << ":";
    for (int t = 1; t <= len; t++) os << " " << val[t] << " " << col_name(lp, ndx[t]);
    return os.str();
}

// ---- the problem object built from a model ----

// The translator's phases run by hand on a model file.
struct Phases {
    MPL *mpl = mpl_initialize();
    std::string path;
    ~Phases() {
        mpl_terminate(mpl);
        if (!path.empty()) remove(path.c_str());
    }
    int generate(const std::string &model, const char *output = nullptr) {
        path = mpltest::write_file(model);
        ovxtest::PrintCapture cap;
        int phase = mpl_read_model(mpl, path.c_str(), 0);
        return phase == 4 ? phase : mpl_generate(mpl, output);
    }
};

TEST(MplApi, ProblemObjectOfAModel) {
    mpltest::Usage start = mpltest::usage();
    {
        Model r;
        read(r, "set J := 1..3;\n"
                "param w{j in J} := 2 * j;\n"
                "var x{J} >= 0;\n"
                "var y binary;\n"
                "var k integer, >= -2, <= 7;\n"
                "var unused >= 1;\n"
                "s.t. c: x[1] + x[2] <= 1;\n"
                "maximize profit: 3 + sum{j in J} w[j] * x[j] - 4 * y;\n"
                "s.t. d{j in 2..3}: x[j] - y >= -j;\n"
                "e: k + 0 * unused = 2 * y;\n"
                "f: 0 <= k - x[3] <= 5;\n"
                "minimize other: k + 1;\n"
                "end;\n");
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
        LPX *lp = r.lp;
        std::string name = lpx_get_prob_name(lp);
        EXPECT_EQ(name.rfind("mpl_", 0), 0u) << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << name;
        // rows in model order, the objectives among them
        ASSERT_EQ(lpx_get_num_rows(lp), 7);
        std::vector<std::string> rows;
        for (int i = 1; i <= 7; i++) rows.push_back(row_name(lp, i));
        EXPECT_EQ(rows,
                  (std::vector<std::string>{"c", "profit", "d[2]", "d[3]", "e", "f", "other"}));
        // columns of the variables that occur, by statement and in order of
        // creation: c evaluates x[2] before x[1]; unused has only a zero term
        ASSERT_EQ(lpx_get_num_cols(lp), 5);
        std::vector<std::string> cols;
        for (int j = 1; j <= 5; j++) cols.push_back(col_name(lp, j));
        EXPECT_EQ(cols, (std::vector<std::string>{"x[2]", "x[1]", "x[3]", "y", "k"}));

        EXPECT_EQ(row_bnds(lp, 1), (Bounds{LPX_UP, 0, 1}));
        EXPECT_EQ(row_bnds(lp, 2), (Bounds{LPX_FR, 0, 0}));
        EXPECT_EQ(row_bnds(lp, 3), (Bounds{LPX_LO, -2, 0}));
        EXPECT_EQ(row_bnds(lp, 5), (Bounds{LPX_FX, 0, 0}));
        EXPECT_EQ(row_bnds(lp, 6), (Bounds{LPX_DB, 0, 5}));
        EXPECT_EQ(row_bnds(lp, 7), (Bounds{LPX_FR, 0, 0}));
        EXPECT_EQ(col_bnds(lp, 1), (Bounds{LPX_LO, 0, 0}));
        EXPECT_EQ(col_bnds(lp, 4), (Bounds{LPX_DB, 0, 1}));
        EXPECT_EQ(col_bnds(lp, 5), (Bounds{LPX_DB, -2, 7}));

        EXPECT_EQ(lpx_get_class(lp), LPX_MIP);
        EXPECT_EQ(lpx_get_col_kind(lp, 1), LPX_CV);
        EXPECT_EQ(lpx_get_col_kind(lp, 4), LPX_IV);
        EXPECT_EQ(lpx_get_col_kind(lp, 5), LPX_IV);

        // the first objective is the objective function, the second a free row
        EXPECT_EQ(lpx_get_obj_name(lp), std::string("profit"));
        EXPECT_EQ(lpx_get_obj_dir(lp), LPX_MAX);
        EXPECT_EQ(lpx_get_obj_c0(lp), 3.0);
        std::vector<double> coef;
        for (int j = 1; j <= 5; j++) coef.push_back(lpx_get_col_coef(lp, j));
        EXPECT_EQ(coef, (std::vector<double>{4, 2, 6, -4, 0}));
        EXPECT_EQ(row_terms(lp, 7), "other: 1 k");
        EXPECT_TRUE(r.said("lpx_read_model: row profit; constant term 3 ignored"));
        EXPECT_TRUE(r.said("lpx_read_model: row other; constant term 1 ignored"));
        EXPECT_TRUE(r.said("Model has been successfully generated"));
    }
    EXPECT_EQ(mpltest::usage(), start);
}

// The problem object gets every row's terms as the load callback delivers
// them, from the last term of the translator's form to the first, and the
// translator answers the same as the object.
TEST(MplApi, QueriesAgreeWithTheProblemObject) {
    const std::string model = "set I := 1..4; param a{i in I, j in I} := (i * j) mod 3;\n"
                              "var x{I} >= 0, <= 2; var z = 1.5;\n"
                              "minimize obj: sum{i in I} (5 - i) * x[i] + z;\n"
                              "s.t. r{i in I}: sum{j in I} a[i,j] * x[j] + x[i] >= i - z;\n";
    Model r;
    read(r, model);
    ASSERT_NE(r.lp, nullptr);
    Phases p;
    ASSERT_EQ(p.generate(model), 3);
    MPL *mpl = p.mpl;
    ASSERT_EQ(mpl_get_num_rows(mpl), lpx_get_num_rows(r.lp));
    ASSERT_EQ(mpl_get_num_cols(mpl), lpx_get_num_cols(r.lp));
    int n = mpl_get_num_cols(mpl);
    for (int i = 1; i <= mpl_get_num_rows(mpl); i++) {
        std::vector<int> ndx(1 + n), lndx(1 + n);
        std::vector<double> val(1 + n), lval(1 + n);
        int len = mpl_get_mat_row(mpl, i, ndx.data(), val.data());
        EXPECT_EQ(mpl_get_mat_row(mpl, i, nullptr, nullptr), len);
        ASSERT_EQ(lpx_get_mat_row(r.lp, i, lndx.data(), lval.data()), len);
        std::reverse(ndx.begin() + 1, ndx.begin() + 1 + len);
        std::reverse(val.begin() + 1, val.begin() + 1 + len);
        EXPECT_EQ(ndx, lndx) << "row " << i;
        EXPECT_EQ(val, lval) << "row " << i;
        EXPECT_EQ(mpl_get_row_name(mpl, i), row_name(r.lp, i));
    }
    for (int j = 1; j <= n; j++) EXPECT_EQ(mpl_get_col_name(mpl, j), col_name(r.lp, j));
    double lb = -1, ub = -1;
    int z = n; // z is the last variable statement
    EXPECT_EQ(mpl_get_col_bnds(mpl, z, &lb, &ub), MPL_FX);
    EXPECT_EQ(lb, 1.5);
    EXPECT_EQ(ub, 1.5);
    EXPECT_EQ(mpl_get_col_bnds(mpl, 1, nullptr, nullptr), MPL_DB);
    EXPECT_EQ(mpl_get_row_kind(mpl, 1), MPL_MIN);
    EXPECT_EQ(mpl_get_row_kind(mpl, 2), MPL_ST);
    EXPECT_EQ(mpl_get_col_kind(mpl, 1), MPL_NUM);
    // r[1]: the right side's variable z moved into the form, its constant
    // to the bound
    EXPECT_EQ(mpl_get_row_bnds(mpl, 2, &lb, &ub), MPL_LO);
    EXPECT_EQ(lb, 1.0);
    EXPECT_EQ(ub, 0.0);
    EXPECT_EQ(mpl_get_row_c0(mpl, 2), 0.0);
}

// Binary columns within 0..1 whatever their bounds; near-equal double
// bounds fixed; crossed bounds left double (and infeasible).
TEST(MplApi, BoundsOfBinaryAndNearEqualColumnsAndRows) {
    Model r;
    read(r, "var a binary; var b binary >= 1; var c binary <= 5; var d binary >= -3, <= 0.5;\n"
            "var e >= 5, <= 3; var f >= 2, <= 2 + 1e-12; var g >= -1e-12, <= 1e-12;\n"
            "s.t. r1: 1 <= a + b + c + d + e + f + g <= 1 + 1e-12;\n"
            "s.t. r2: 5 <= a + e <= 3;\n"
            "s.t. r3: -7 <= b - 3 <= -7 + 1e-8;\n");
    ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
    LPX *lp = r.lp;
    ASSERT_EQ(lpx_get_num_cols(lp), 7);
    EXPECT_EQ(col_bnds(lp, 1), (Bounds{LPX_DB, 0, 1}));
    EXPECT_EQ(col_bnds(lp, 2), (Bounds{LPX_FX, 1, 1}));
    EXPECT_EQ(col_bnds(lp, 3), (Bounds{LPX_DB, 0, 1}));
    EXPECT_EQ(col_bnds(lp, 4), (Bounds{LPX_DB, 0, 0.5}));
    EXPECT_EQ(col_bnds(lp, 5), (Bounds{LPX_DB, 5, 3}));
    EXPECT_EQ(col_bnds(lp, 6), (Bounds{LPX_FX, 2, 2}));
    // the smaller magnitude of the two (lb when they are equal in magnitude)
    EXPECT_EQ(col_bnds(lp, 7), (Bounds{LPX_FX, -1e-12, -1e-12}));
    EXPECT_EQ(row_bnds(lp, 1), (Bounds{LPX_FX, 1, 1}));
    EXPECT_EQ(row_bnds(lp, 2), (Bounds{LPX_DB, 5, 3}));
    // -4 <= b <= -4 + 1e-8 is not near-equal: 1e-8 > 1e-9 * 5
    EXPECT_EQ(row_bnds(lp, 3), (Bounds{LPX_DB, -4, -4 + 1e-8}));
}

// A model whose variables have only zero coefficients has rows and no
// columns; a model of displays only has neither.
TEST(MplApi, ModelsWithoutColumnsOrRows) {
    mpltest::Usage start = mpltest::usage();
    {
        Model r;
        read(r, "var x{1..3} >= 0; s.t. c{i in 1..2}: 0 * x[i] <= i; minimize z: 0 * x[3];\n");
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
        EXPECT_EQ(lpx_get_num_rows(r.lp), 3);
        EXPECT_EQ(lpx_get_num_cols(r.lp), 0);
        EXPECT_EQ(lpx_get_obj_name(r.lp), std::string("z"));
        Model d;
        read(d, "param p := 4; display p;\n");
        ASSERT_NE(d.lp, nullptr) << testing::PrintToString(d.lines);
        EXPECT_EQ(lpx_get_num_rows(d.lp), 0);
        EXPECT_EQ(lpx_get_num_cols(d.lp), 0);
        EXPECT_TRUE(d.said("p = 4"));
    }
    EXPECT_EQ(mpltest::usage(), start);
}

// Names that a problem object cannot hold (blanks, bytes of 128 and above)
// are stored with '_' in their place, with one warning per model.
TEST(MplApi, GeneratedNamesWithBlanksAndNonAscii) {
    Model r;
    read(r, "set C := {'New York', 'S\xC3\xA3o Paulo', 'Oslo'};\n"
            "var x{1..1, C} >= 0;\n"
            "s.t. keep 'at most one'{c in C}: x[1,c] <= 1;\n"
            "maximize z: sum{c in C} x[1,c];\n");
    ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
    std::vector<std::string> cols;
    for (int j = 1; j <= lpx_get_num_cols(r.lp); j++) cols.push_back(col_name(r.lp, j));
    EXPECT_EQ(cols,
              (std::vector<std::string>{"x[1,'New_York']", "x[1,'S__o_Paulo']", "x[1,Oslo]"}));
    int warnings = 0;
    for (const std::string &l : r.lines)
        if (l.find("names") != std::string::npos || l.find("name ") != std::string::npos)
            warnings++;
    EXPECT_EQ(warnings, 1) << testing::PrintToString(r.lines);
}

// The problem name is the leading run of letters, digits and "_" of the
// last path component, cut at "/", "\" and ":".
TEST(MplApi, ProblemNameFromTheModelFile) {
    std::string dir = testing::TempDir() + "mplapi_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + dir + "/sub'").c_str()), 0);
    struct Case {
        const char *file, *name;
    } cases[] = {{"sub/my_model.alt.mod", "my_model"},
                 {"-x.mod", "Unknown"},
                 {"a\\b2.mod", "b2"},
                 {"c:d_3.mod", "d_3"},
                 {"sub/9lives", "9lives"}};
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.file;
        std::ofstream(path) << "var x; s.t. r: x >= 1;\n";
        LPX *lp;
        {
            ovxtest::PrintCapture cap;
            lp = lpx_read_model(path.c_str(), nullptr, nullptr);
        }
        ASSERT_NE(lp, nullptr) << c.file;
        EXPECT_EQ(lpx_get_prob_name(lp), std::string(c.name)) << c.file;
        lpx_delete_prob(lp);
    }
    ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

// ---- data: a section in the model file or a separate file ----

TEST(MplApi, DataSectionOrSeparateDataFile) {
    const std::string model = "set S; param p{S}; var x{S} >= 0;\n"
                              "minimize z: sum{s in S} p[s] * x[s];\n"
                              "s.t. c: sum{s in S} x[s] >= 1;\n"
                              "data; set S := a b; param p := a 3 b 2; end;\n";
    {
        Model r;
        read(r, model);
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
        EXPECT_EQ(lpx_get_num_cols(r.lp), 2);
        EXPECT_EQ(r.located(), std::vector<std::string>{});
        EXPECT_EQ(lpx_get_col_coef(r.lp, 1), 3.0);
    }
    {
        // the separate file is read and the section in the model file ignored
        Model r;
        read(r, model, "data; set S := u v w; param p := u 1 v 2 w 3; end;\n");
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
        EXPECT_EQ(lpx_get_num_cols(r.lp), 3);
        EXPECT_EQ(r.located(), std::vector<std::string>{"m.mod:4: warning: data section ignored"});
        EXPECT_TRUE(r.said("Reading data section from d.dat..."));
        EXPECT_EQ(col_name(r.lp, 3), "x[w]");
    }
    {
        // a data file need not begin with "data;"
        Model r;
        read(r, "set S; var x{S} >= 0; s.t. c: sum{s in S} x[s] >= 1;\n", "set S := q;\n");
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
        EXPECT_EQ(col_name(r.lp, 1), "x[q]");
    }
}

// ---- display output ----

TEST(MplApi, DisplayOutputToAFileOrThroughThePrintHook) {
    const std::string model = "set S := {1, 2}; var x{1..2} >= 0;\n"
                              "display S;\n"
                              "s.t. c: x[1] + x[2] <= 10;\n"
                              "display x, c;\n";
    std::string out = mpltest::write_file("old contents", ".txt");
    {
        Model r;
        read(r, model, nullptr, out.c_str());
        ASSERT_NE(r.lp, nullptr) << testing::PrintToString(r.lines);
    }
    EXPECT_EQ(file_text(out), "Start of display output\n"
                              "\n"
                              "Display statement at line 2\n"
                              "S:\n"
                              "   1\n"
                              "   2\n"
                              "\n"
                              "Display statement at line 4\n"
                              "x[2] >= 0\n"
                              "x[1] >= 0\n"
                              "c <= 10:\n"
                              "   1 x[2]\n"
                              "   1 x[1]\n"
                              "\n"
                              "End of display output\n");
    remove(out.c_str());
    // to the terminal: the header without the empty line before it
    Model r;
    read(r, model);
    ASSERT_NE(r.lp, nullptr);
    auto at = std::find(r.lines.begin(), r.lines.end(), "Display statement at line 2");
    ASSERT_NE(at, r.lines.end());
    EXPECT_EQ(*(at - 1), "4 lines were read");
    EXPECT_EQ(*(at + 1), "S:");
}

// A display file that cannot be created or written ends the generation
// with the error; nothing is left open or allocated.
TEST(MplApi, DisplayFileErrors) {
    mpltest::Usage start = mpltest::usage();
    {
        Model r;
        read(r, "param p := 1; display p;\n", nullptr, "/dev/full");
        EXPECT_EQ(r.lp, nullptr);
        EXPECT_EQ(r.errors(), (std::vector<std::string>{
                                  "m.mod:0: write error on /dev/full - No space left on device"}));
        Model n;
        read(n, "param p := 1; display p;\n", nullptr, "/nonexistent/dir/out.txt");
        EXPECT_EQ(n.lp, nullptr);
        EXPECT_EQ(n.errors(),
                  (std::vector<std::string>{
                      "m.mod:0: unable to create /nonexistent/dir/out.txt - No such file or "
                      "directory"}));
    }
    EXPECT_EQ(mpltest::usage(), start);
}

// ---- wrong models and data ----

TEST(MplApi, WrongModelsAndData) {
    struct Case {
        const char *model, *data, *message;
    } cases[] = {
        // reading the model
        {"var x;\ns.t. c: x <= ;\n", nullptr, "m.mod:2: syntax error in expression"},
        {"", nullptr, "m.mod:0: empty model section not allowed"},
        // reading data
        {"set S;\nvar x;\ns.t. c: x >= 0;\ndata;\nset S := a a;\n", nullptr,
         "m.mod:5: duplicate tuple a detected"},
        {"param p;\nvar x;\ns.t. c: x >= p;\n", "param p := 1;\nparam p := 2;\n",
         "d.dat:2: p already provided with data"},
        {"param p;\nvar x;\ns.t. c: x >= p;\n", "data\nparam p := 1;\n",
         "d.dat:2: semicolon missing where expected"},
        // generating: the line of the statement being executed
        {"param p{1..2};\nvar x;\ns.t. c{i in 1..3}:\n  x >= p[i];\n", "param p := 1 1 2 2;\n",
         "m.mod:3: p[3] out of domain"},
        {"param p >= 0;\nvar x;\ns.t. c: x >= p;\n", "param p := -1;\n",
         "m.mod:3: p = -1 not >= 0; see (1)"},
        {"set I := 1..3;\nparam p{I} default -1;\n\ncheck{i in I}: p[i] >= 0 or i = 1;\n", nullptr,
         "m.mod:4: check[2] failed"},
        {"param q;\ncheck: q > 0;\n", nullptr, "m.mod:2: no value for q"},
        {"var x;\ns.t. c: x / 0 >= 1;\n", nullptr, "m.mod:2: 1 / 0; floating-point zero divide"},
    };
    for (const Case &c : cases) {
        mpltest::Usage start = mpltest::usage();
        {
            Model r;
            read(r, c.model, c.data);
            EXPECT_EQ(r.lp, nullptr) << c.model;
            EXPECT_EQ(r.errors(), std::vector<std::string>{c.message}) << c.model;
        }
        EXPECT_EQ(mpltest::usage(), start) << c.model;
    }
}

// Each phase returns 4 after an error and leaves only mpl_terminate.
TEST(MplApi, PhaseCodes) {
    {
        Phases p;
        p.path = mpltest::write_file("var x; s.t. c: x >= 1;\ndata;\n");
        ovxtest::PrintCapture cap;
        EXPECT_EQ(mpl_read_model(p.mpl, p.path.c_str(), 0), 2);
        EXPECT_EQ(mpl_generate(p.mpl, nullptr), 3);
        EXPECT_EQ(mpl_get_num_rows(p.mpl), 1);
    }
    {
        Phases p;
        p.path = mpltest::write_file("var x; s.t. c: x >= 1;\n");
        std::string data = mpltest::write_file("param q := 1;\n", ".dat");
        ovxtest::PrintCapture cap;
        EXPECT_EQ(mpl_read_model(p.mpl, p.path.c_str(), 1), 1);
        EXPECT_EQ(mpl_read_data(p.mpl, data.c_str()), 4); // q not declared
        remove(data.c_str());
    }
    {
        Phases p;
        ovxtest::PrintCapture cap;
        EXPECT_EQ(p.generate("param p; var x; s.t. c: x >= p;\n"), 4);
    }
}

// ---- faults of the interface ----

using MplApiDeathTest = ::testing::Test;

TEST(MplApiDeathTest, CallSequenceAndRangeFaults) {
    std::string model = mpltest::write_file("var x; s.t. c: x >= 1;\n");
    std::string withdata = mpltest::write_file("var x; s.t. c: x >= 1;\ndata;\nend;\n");
    auto generated = [&] {
        MPL *mpl = mpl_initialize();
        ovxtest::PrintCapture cap;
        mpl_read_model(mpl, model.c_str(), 0);
        mpl_generate(mpl, nullptr);
        return mpl;
    };
    auto read_only = [&] {
        MPL *mpl = mpl_initialize();
        ovxtest::PrintCapture cap;
        mpl_read_model(mpl, model.c_str(), 0);
        return mpl;
    };
    EXPECT_FAULT(mpl_generate(mpl_initialize(), nullptr), "mpl_generate: invalid call sequence");
    EXPECT_FAULT(mpl_generate(generated(), nullptr), "mpl_generate: invalid call sequence");
    EXPECT_FAULT(mpl_read_model(read_only(), model.c_str(), 0),
                 "mpl_read_model: invalid call sequence");
    EXPECT_FAULT(mpl_read_data(generated(), model.c_str()), "mpl_read_data: invalid call sequence");
    EXPECT_FAULT(
        {
            MPL *mpl = mpl_initialize();
            ovxtest::PrintCapture cap;
            mpl_read_model(mpl, withdata.c_str(), 0);
            mpl_read_data(mpl, model.c_str());
        },
        "mpl_read_data: invalid call sequence");
    EXPECT_FAULT(mpl_read_data(read_only(), nullptr), "mpl_read_data: no input filename specified");
    EXPECT_FAULT(mpl_get_prob_name(read_only()), "mpl_get_prob_name: invalid call sequence");
    EXPECT_FAULT(mpl_get_num_rows(read_only()), "mpl_get_num_rows: invalid call sequence");
    EXPECT_FAULT(mpl_get_num_cols(read_only()), "mpl_get_num_cols: invalid call sequence");
    EXPECT_FAULT(mpl_get_row_name(read_only(), 1), "mpl_get_row_name: invalid call sequence");
    EXPECT_FAULT(mpl_get_col_bnds(read_only(), 1, nullptr, nullptr),
                 "mpl_get_col_bnds: invalid call sequence");
    struct Range {
        int (*call)(MPL *, int);
        int k;
        const char *message;
    } ranges[] = {
        {[](MPL *m, int i) { return (int)mpl_get_row_name(m, i)[0]; }, 2,
         "mpl_get_row_name: i = 2; row number out of range"},
        {[](MPL *m, int i) { return mpl_get_row_kind(m, i); }, 0,
         "mpl_get_row_kind: i = 0; row number out of range"},
        {[](MPL *m, int i) { return mpl_get_row_bnds(m, i, nullptr, nullptr); }, -1,
         "mpl_get_row_bnds: i = -1; row number out of range"},
        {[](MPL *m, int i) { return mpl_get_mat_row(m, i, nullptr, nullptr); }, 2,
         "mpl_get_mat_row: i = 2; row number out of range"},
        {[](MPL *m, int i) { return (int)mpl_get_row_c0(m, i); }, 3,
         "mpl_get_row_c0: i = 3; row number out of range"},
        {[](MPL *m, int j) { return (int)mpl_get_col_name(m, j)[0]; }, 2,
         "mpl_get_col_name: j = 2; column number out of range"},
        {[](MPL *m, int j) { return mpl_get_col_kind(m, j); }, 0,
         "mpl_get_col_kind: j = 0; column number out of range"},
        {[](MPL *m, int j) { return mpl_get_col_bnds(m, j, nullptr, nullptr); }, 5,
         "mpl_get_col_bnds: j = 5; column number out of range"},
    };
    for (const Range &r : ranges) EXPECT_FAULT(r.call(generated(), r.k), r.message);
    remove(model.c_str());
    remove(withdata.c_str());
}

// ---- the suite of our own models ----

// tests/mpl/models/MANIFEST.tsv: model, data file ("-" for none), optimum
// found by the peer solvers.  Each model is read, solved (by branch and
// bound when it has integer columns) and its display output compared with
// <model>.display byte for byte.
TEST(MplApi, SuiteOfModels) {
    std::string dir = ovxtest::fixture("../mpl/models");
    std::ifstream manifest(dir + "/MANIFEST.tsv");
    ASSERT_TRUE(manifest.good()) << dir;
    std::string line;
    std::getline(manifest, line); // header
    int count = 0;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, data;
        double optimum;
        fields >> name >> data >> optimum;
        SCOPED_TRACE(name);
        count++;
        mpltest::Usage start = mpltest::usage();
        std::string out = mpltest::write_file("", ".display");
        {
            std::string mod = dir + "/" + name + ".mod";
            std::string dat = data == "-" ? "" : dir + "/" + data;
            LPX *lp;
            {
                ovxtest::PrintCapture cap;
                lp = lpx_read_model(mod.c_str(), dat.empty() ? nullptr : dat.c_str(), out.c_str());
                if (lp == nullptr) ADD_FAILURE() << cap.text();
            }
            if (lp == nullptr) continue;
            lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
            lpx_scale_prob(lp);
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
            double obj;
            if (lpx_get_class(lp) == LPX_MIP) {
                ASSERT_EQ(lpx_integer(lp), LPX_E_OK);
                ASSERT_EQ(lpx_get_mip_stat(lp), LPX_I_OPT);
                obj = lpx_get_mip_obj(lp);
            } else {
                ASSERT_EQ(lpx_get_status(lp), LPX_OPT);
                obj = lpx_get_obj_val(lp);
            }
            EXPECT_NEAR(obj, optimum, 1e-6 * (1 + std::fabs(optimum)));
            lpx_delete_prob(lp);
        }
        EXPECT_EQ(file_text(out), file_text(dir + "/" + name + ".display"));
        remove(out.c_str());
        EXPECT_EQ(mpltest::usage(), start);
    }
    EXPECT_GE(count, 12);
}

} // namespace
