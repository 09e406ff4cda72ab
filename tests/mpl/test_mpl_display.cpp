// Check and display statements: the display text of every kind of item
// compared byte for byte, and checks that fail with their message and the
// line of the statement.  The statements run in model order as generation
// runs them (constraints evaluated, checks and displays executed), each
// display behind its header line.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mpltest::usage;
using mpltest::write_file;

// The callback that mpl_call runs, so an error in a statement ends the walk there and comes back
// as the nonzero result that run records. Statements of other types are passed over: sets and
// parameters are computed when a display, check or constraint first uses them.
void run_statements(MPL *mpl, void *) {
    for (STATEMENT *stmt = mpl->model; stmt != nullptr; stmt = stmt->next) {
        mpl->stmt = stmt;
        switch (stmt->type) {
        case A_CONSTRAINT:
            // Evaluating a constraint also creates the members of the variables in it. So x has
            // empty content in a display before the first constraint, and shows x[1] and x[2] in a
            // display after them.
            mpl_eval_whole_con(mpl, stmt->u.con);
            break;
        case A_CHECK:
            mpl_execute_check(mpl, stmt->u.chk);
            break;
        case A_DISPLAY:
            mpl_write_text(mpl, "Display statement at line %d", stmt->line);
            mpl_execute_display(mpl, stmt->u.dpy);
            break;
        }
    }
    mpl->stmt = nullptr;
}

// A model with its data section read and its statements run; `text` is
// what they wrote, one line each, and `error` the error, if any, with the
// model's path shown as "m.mod".
struct Output {
    std::string text, error;
    // Stays false when the model could not be read, since the statements are then not run; the
    // expectation on the phase in run has reported that case already.
    bool failed = false;
};

// Reads the model under one capture and runs the statements under another, so that messages of the
// reading do not mix with the text compared. The expectations do not end the function, so
// mpl_terminate and the removal of the file follow a failure too.
Output run(const std::string &model) {
    Output r;
    mpltest::Usage start = usage();
    std::string path = write_file(model);
    MPL *mpl = mpl_initialize();
    {
        ovxtest::PrintCapture cap;
        int phase = mpl_read_model(mpl, path.c_str(), 0);
        EXPECT_NE(phase, 4) << cap.text();
    }
    if (mpl->phase != 4) {
        ovxtest::PrintCapture cap;
        mpl->phase = 3;
        r.failed = mpl_call(mpl, run_statements, nullptr) != 0;
        for (std::string l : cap.lines()) {
            // A line that begins with the path is an error message. Its path gives way to a fixed
            // name that the tests can write down: the path followed by ":6: q[2] = -1" becomes
            // "m.mod:6: q[2] = -1". The other lines are kept as text in their order.
            size_t at = l.find(path);
            if (at == 0) {
                r.error = "m.mod" + l.substr(path.size());
                continue;
            }
            r.text += l + "\n";
        }
    }
    mpl_terminate(mpl);
    // The usage was taken before mpl_initialize, so equality shows that the memory is given back,
    // also when a check or display failed.
    EXPECT_EQ(usage(), start) << "memory in use after mpl_terminate";
    remove(path.c_str());
    return r;
}

TEST(MplDisplay, EveryKindOfItem) {
    Output r = run("set I := 1..3;\n"
                   "set S;\n"
                   "set E := {};\n"
                   "set D default {1};\n"
                   "set A{i in 1..2} := 1..i;\n"
                   "set T dimen 2;\n"
                   "param p{i in I} := 10 * i;\n"
                   "param s{I} symbolic;\n"
                   "param q{S} >= 0;\n"
                   "param r{S} default 7;\n"
                   "param n := 1 / 3;\n"
                   "var x{1..2} >= 0;\n"
                   "var y <= 5;\n"
                   "var z = 2;\n"
                   "var w >= 1, <= 4;\n"
                   "var f;\n"
                   "display{i in 1..3}: i;\n"
                   "display S, E, D, A, T;\n"
                   "display p, s, q, r, n;\n"
                   "display x;\n"
                   "c: x[1] + y <= 10;\n"
                   "d{i in 1..2}: 2 * x[i] - w >= 1;\n"
                   "e: 1 <= x[2] + f <= 3;\n"
                   "g: x[1] = z + 1;\n"
                   "minimize obj: 3 + x[1] + 2 * y;\n"
                   "maximize zero: 0;\n"
                   "display x, y, z, w, f;\n"
                   "display c, d, e, g, obj, zero, d[2];\n"
                   "display 2 * x[1] + 3, x[1] - x[1], p[2] > 0, p[2], s[1], S, 'abc' & 1,\n"
                   "  (1, 'a b'), {1, 2} diff {1}, {}, x[2], 1.5 + 1, 1e-20 * 3;\n"
                   "display{j in {'x y', 'z'}}: j, A[1];\n"
                   "data;\n"
                   "set S := a b;\n"
                   "set T := (1,a) (2,b);\n"
                   "param s := 1 one 2 'two words' 3 3;\n"
                   "param q := a 1 b 2;\n"
                   "end;\n");
    EXPECT_FALSE(r.failed) << r.error;
    // Several results depend on what has been computed so far. E has := and is computed, so it is
    // empty, while D and r have a default but no member was used, so they have empty content. x[1]
    // - x[1] cancels to an empty form. A plain reference is shown with its name, as in p[2] = 20,
    // a computed value without one, as in 2.5.
    EXPECT_EQ(r.text, "Display statement at line 17\n"
                      "i = 1\n"
                      "i = 2\n"
                      "i = 3\n"
                      "Display statement at line 18\n"
                      "S:\n"
                      "   a\n"
                      "   b\n"
                      "E is empty\n"
                      "D has empty content\n"
                      "A[1]:\n"
                      "   1\n"
                      "A[2]:\n"
                      "   1\n"
                      "   2\n"
                      "T:\n"
                      "   (1,a)\n"
                      "   (2,b)\n"
                      "Display statement at line 19\n"
                      "p[1] = 10\n"
                      "p[2] = 20\n"
                      "p[3] = 30\n"
                      "s[1] = one\n"
                      "s[2] = 'two words'\n"
                      "s[3] = 3\n"
                      "q[a] = 1\n"
                      "q[b] = 2\n"
                      "r has empty content\n"
                      "n = 0.333333333333333\n"
                      "Display statement at line 20\n"
                      "x has empty content\n"
                      "Display statement at line 27\n"
                      "x[1] >= 0\n"
                      "x[2] >= 0\n"
                      "y <= 5\n"
                      "z = 2\n"
                      "1 <= w <= 4\n"
                      "f\n"
                      "Display statement at line 28\n"
                      "c <= 10:\n"
                      "   1 y\n"
                      "   1 x[1]\n"
                      "d[1] >= 1:\n"
                      "   -1 w\n"
                      "   2 x[1]\n"
                      "d[2] >= 1:\n"
                      "   -1 w\n"
                      "   2 x[2]\n"
                      "1 <= e <= 3:\n"
                      "   1 x[2]\n"
                      "   1 f\n"
                      "g = 1:\n"
                      "   1 x[1]\n"
                      "   -1 z\n"
                      "obj:\n"
                      "   3\n"
                      "   1 x[1]\n"
                      "   2 y\n"
                      "zero:\n"
                      "   empty linear form\n"
                      "d[2] >= 1:\n"
                      "   -1 w\n"
                      "   2 x[2]\n"
                      "Display statement at line 29\n"
                      "   3\n"
                      "   2 x[1]\n"
                      "linear form is empty\n"
                      "true\n"
                      "p[2] = 20\n"
                      "s[1] = one\n"
                      "S:\n"
                      "   a\n"
                      "   b\n"
                      "abc1\n"
                      "(1,'a b')\n"
                      "   2\n"
                      "set is empty\n"
                      "x[2] >= 0\n"
                      "2.5\n"
                      "3e-20\n"
                      "Display statement at line 31\n"
                      "j = 'x y'\n"
                      "A[1]:\n"
                      "   1\n"
                      "j = z\n"
                      "A[1]:\n"
                      "   1\n");
}

TEST(MplDisplay, SetsAndParametersComputeTheirMembersFirst) {
    // a display of an object with ":=" computes every member; one given by
    // data verifies the data on its first use
    Output r = run("set I := 1..2;\n"
                   "param p{i in I} := i * i;\n"
                   "set K{i in I} := 1..i;\n"
                   "param q{I} >= 0;\n"
                   "display p, K;\n"
                   "display q;\n"
                   "data;\n"
                   "param q := 1 5 2 -1;\n"
                   "end;\n");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.text, "Display statement at line 5\n"
                      "p[1] = 1\n"
                      "p[2] = 4\n"
                      "K[1]:\n"
                      "   1\n"
                      "K[2]:\n"
                      "   1\n"
                      "   2\n"
                      "Display statement at line 6\n");
    EXPECT_EQ(r.error, "m.mod:6: q[2] = -1 not >= 0; see (1)");
}

TEST(MplDisplay, FailingChecks) {
    struct Case {
        const char *model, *error;
    } cases[] = {
        {"param p{i in 1..3} := if i = 2 then -1 else i;\n"
         "check{i in 1..3}: p[i] >= 0;\n",
         "m.mod:2: check[2] failed"},
        {"param p := 1;\ndisplay p;\ncheck p > 2;\n", "m.mod:3: check failed"},
        {"set S := {'a', 'b c'};\ncheck{i in 1..2, j in S: i > 1}:\n  i < 2;\n",
         "m.mod:2: check[2,a] failed"},
        {"param p{1..2};\ncheck{i in 1..2}: p[i] > 0;\ndata;\nparam p := 1 1;\n",
         "m.mod:2: no value for p[2]"},
    };
    for (const Case &c : cases) {
        Output r = run(c.model);
        EXPECT_TRUE(r.failed) << c.model;
        EXPECT_EQ(r.error, c.error) << c.model;
    }
    // checks that hold let generation go on
    Output r = run("param p{i in 1..3} := i;\ncheck{i in 1..3}: p[i] >= 1;\ncheck: p[3] = 3;\n"
                   "display p[3];\n");
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.text, "Display statement at line 4\np[3] = 3\n");
}

} // namespace
