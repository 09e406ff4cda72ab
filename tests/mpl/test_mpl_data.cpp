// The data section: every format read into the content arrays of sets and
// parameters and checked member by member, the data defaults, a separate
// data file with its phase rules, and wrong data with the exact message and
// line.  Every translator is terminated with the memory in use back at its
// start value.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mpltest::usage;
using mpltest::write_file;

// A model (with or without a data section) and an optional data file read;
// the messages have the paths replaced by "m.mod" and "d.dat".
struct Loaded {
    MPL *mpl = nullptr;
    int phase = 0;
    std::vector<std::string> lines;
    mpltest::Usage start = usage();

    Loaded(const std::string &model, const char *data = nullptr) {
        std::string mpath = write_file(model);
        std::string dpath = data == nullptr ? "" : write_file(data, ".dat");
        ovxtest::PrintCapture cap;
        mpl = mpl_initialize();
        phase = mpl_read_model(mpl, mpath.c_str(), data != nullptr);
        if (data != nullptr && phase == 1) phase = mpl_read_data(mpl, dpath.c_str());
        for (std::string l : cap.lines()) {
            for (auto [path, shown] : {std::pair{mpath, "m.mod"}, {dpath, "d.dat"}}) {
                size_t at = path.empty() ? std::string::npos : l.find(path);
                if (at != std::string::npos) l.replace(at, path.size(), shown);
            }
            lines.push_back(l);
        }
        remove(mpath.c_str());
        if (data != nullptr) remove(dpath.c_str());
    }
    ~Loaded() {
        mpl_terminate(mpl);
        EXPECT_EQ(usage(), start) << "memory in use after mpl_terminate";
    }

    // The first error or warning ("m.mod:..." or "d.dat:..."), or "".
    std::string message() const {
        for (const std::string &l : lines)
            if (l.rfind("m.mod:", 0) == 0 || l.rfind("d.dat:", 0) == 0) return l;
        return "";
    }

    template <typename T>
    T *object(const char *name, int kind) const {
        AVLNODE *node = avl_find_by_key(mpl->tree, name);
        EXPECT_TRUE(node != nullptr && node->type == kind) << name;
        return node == nullptr ? nullptr : static_cast<T *>(node->link);
    }

    // The members of a set: "S: a b c" for each member set, in order,
    // "S[1]: x y" for an indexed one; members separated by " | ".
    std::string set(const char *name) const {
        SET *set = object<SET>(name, A_SET);
        std::string s;
        for (MEMBER *m = set->array->head; m != nullptr; m = m->next) {
            if (!s.empty()) s += " | ";
            s += name;
            s += mpl_format_tuple(mpl, '[', m->tuple);
            s += ":";
            for (MEMBER *e = m->value.set->head; e != nullptr; e = e->next) {
                s += " ";
                s += mpl_format_tuple(mpl, '(', e->tuple);
            }
        }
        return s;
    }

    // The members of a parameter: "p[1]=10 p[2]=20", in order, and
    // " default=x" for a data default.
    std::string par(const char *name) const {
        PARAMETER *par = object<PARAMETER>(name, A_PARAMETER);
        std::string s;
        for (MEMBER *m = par->array->head; m != nullptr; m = m->next) {
            if (!s.empty()) s += " ";
            s += name;
            s += mpl_format_tuple(mpl, '[', m->tuple);
            s += "=";
            if (par->type == A_SYMBOLIC) {
                s += mpl_format_symbol(mpl, m->value.sym);
            } else {
                char num[64];
                snprintf(num, sizeof num, "%.15g", m->value.num);
                s += num;
            }
        }
        if (par->defval != nullptr) {
            s += " default=";
            s += mpl_format_symbol(mpl, par->defval);
        }
        return s;
    }
};

TEST(MplData, SetFormats) {
    Loaded d("set S; set E; set T dimen 2; set U dimen 2; set V dimen 2; set W dimen 3;\n"
             "set X dimen 2; set A{1..3}; set Q dimen 2; set Q2 dimen 2;\n"
             "data;\n"
             "set S := a b, c;\n"
             "set E := ;\n"
             "set T := (1,*) a b (2,*) c;\n"
             "set U := 1 a 1, b (2,c), (3, d);\n"
             "set V : x y := a + - b - +;\n"
             "set W := (*,1,*) : x y := a - + (*,*,2) (tr) p q := r + - s - +;\n"
             "set X (tr) : x y := a + - b - + : z := c +;\n"
             "set A[1] := x y; set A[3] := ;\n"
             "set Q := ('+', '-');\n"
             "set Q2 (tr) '+' := '-' '+';\n"
             "end;\n");
    ASSERT_EQ(d.phase, 2) << d.message();
    EXPECT_EQ(d.message(), "");
    EXPECT_EQ(d.set("S"), "S: a b c");
    EXPECT_EQ(d.set("E"), "E:");
    EXPECT_EQ(d.set("T"), "T: (1,a) (1,b) (2,c)");
    EXPECT_EQ(d.set("U"), "U: (1,a) (1,b) (2,c) (3,d)");
    EXPECT_EQ(d.set("V"), "V: (a,x) (b,y)");
    // a slice keeps its fixed position; (tr) swaps rows and columns
    EXPECT_EQ(d.set("W"), "W: (a,1,y) (p,r,2) (q,s,2)");
    // the transpose flag stays on for the next matrix of the statement
    EXPECT_EQ(d.set("X"), "X: (x,a) (y,b) (z,c)");
    EXPECT_EQ(d.set("A"), "A[1]: x y | A[3]:");
    // quoted '+' and '-' are the literals too
    EXPECT_EQ(d.set("Q"), "Q: ('+','-')");
    EXPECT_EQ(d.set("Q2"), "Q2: ('+','-')");
    EXPECT_EQ(d.object<SET>("S", A_SET)->data, 1);
}

TEST(MplData, ParameterFormats) {
    Loaded d("set I; param p{I}; param e{I}; param q{I, I}; param t{I, I};\n"
             "param r{I, I}; param s{I} symbolic; param n; param m; param k{I} default 7;\n"
             "data;\n"
             "param p := 1 10, 2 20;\n"
             "param e := x 1 'a b' 2;\n"
             "param q : c1 c2 := r1 1 . r2 . 4;\n"
             "param t (tr) : r1 r2 := c1 1 . ;\n"
             "param r := [1,*] a 5 b 6 [*,z] c 7 [9,9] 8 [*,*] : u := v 1e3;\n"
             "param s := 1 abc 2 'a b' 3 4.5 4 '.';\n"
             "param n := -2.5;\n"
             "param m 3;\n"
             "param k := 1 -1;\n"
             "end;\n");
    ASSERT_EQ(d.phase, 2) << d.message();
    EXPECT_EQ(d.par("p"), "p[1]=10 p[2]=20");
    EXPECT_EQ(d.par("e"), "e[x]=1 e['a b']=2");
    EXPECT_EQ(d.par("q"), "q[r1,c1]=1 q[r2,c2]=4");
    EXPECT_EQ(d.par("t"), "t[r1,c1]=1");
    EXPECT_EQ(d.par("r"), "r[1,a]=5 r[1,b]=6 r[c,z]=7 r[9,9]=8 r[v,u]=1000");
    // a symbolic parameter keeps numbers as numbers; a quoted '.' is a value
    EXPECT_EQ(d.par("s"), "s[1]=abc s[2]='a b' s[3]=4.5 s[4]='.'");
    EXPECT_EQ(d.par("n"), "n=-2.5");
    EXPECT_EQ(d.par("m"), "m=3");
    EXPECT_EQ(d.par("k"), "k[1]=-1");
    EXPECT_EQ(d.object<PARAMETER>("s", A_PARAMETER)->data, 1);
}

TEST(MplData, DefaultsAndTheTabbingFormat) {
    Loaded d("set S; set S2 dimen 2; param a{S}; param b{S}; param c{1..2};\n"
             "param f{1..2}; param g{1..2} symbolic; param u{S2}; param v{S2};\n"
             "data;\n"
             "param : S : a b := 1 10 20 2, 30, 40, 3 . 50;\n"
             "param default 0 : c f := 1 . 5;\n"
             "param g default 'none' := 2 two;\n"
             "param : S2 : u, v := 1 x 11 12 2, y . 22;\n"
             "end;\n");
    ASSERT_EQ(d.phase, 2) << d.message();
    EXPECT_EQ(d.set("S"), "S: 1 2 3");
    EXPECT_EQ(d.par("a"), "a[1]=10 a[2]=30");
    EXPECT_EQ(d.par("b"), "b[1]=20 b[2]=40 b[3]=50");
    EXPECT_EQ(d.par("c"), " default=0");
    EXPECT_EQ(d.par("f"), "f[1]=5 default=0");
    EXPECT_EQ(d.par("g"), "g[2]=two default=none");
    EXPECT_EQ(d.set("S2"), "S2: (1,x) (2,y)");
    EXPECT_EQ(d.par("u"), "u[1,x]=11");
    EXPECT_EQ(d.par("v"), "v[1,x]=12 v[2,y]=22");
}

TEST(MplData, CheckAndDisplayInDataAreSkipped) {
    Loaded d("param p;\ndata;\ncheck p > 0;\ndisplay p;\nparam p := 1;\nend;\n");
    ASSERT_EQ(d.phase, 2);
    EXPECT_EQ(d.lines[2], "m.mod:3: warning: check statement not allowed in data section; "
                          "statement ignored");
    EXPECT_EQ(d.lines[3], "m.mod:4: warning: display statement not allowed in data section; "
                          "statement ignored");
    EXPECT_EQ(d.par("p"), "p=1");
}

TEST(MplData, SeparateDataFile) {
    const char *model = "set I; param p{I};\nend;\n";
    {
        Loaded d(model, "data;\nset I := 1 2;\nparam p := 1 5 2 6;\nend;\n");
        ASSERT_EQ(d.phase, 2) << d.message();
        EXPECT_EQ(d.set("I"), "I: 1 2");
        EXPECT_EQ(d.par("p"), "p[1]=5 p[2]=6");
        EXPECT_EQ(d.lines.at(2), "Reading data section from d.dat...");
        EXPECT_EQ(d.lines.at(3), "4 lines were read");
        EXPECT_EQ(d.message(), "");
    }
    {
        // "data;" is optional in a data file, and so is "end;"
        Loaded d(model, "set I := a;\n");
        ASSERT_EQ(d.phase, 2) << d.message();
        EXPECT_EQ(d.set("I"), "I: a");
        EXPECT_EQ(d.message(), "d.dat:1: warning: unexpected end of file; missing end statement "
                               "inserted");
    }
    {
        // the model's own data section is skipped when a data file is named
        Loaded d("set I;\ndata;\nset I := 1;\nend;\n", "set I := 2;\nend;\n");
        ASSERT_EQ(d.phase, 2) << d.message();
        EXPECT_EQ(d.message(), "m.mod:2: warning: data section ignored");
        EXPECT_EQ(d.set("I"), "I: 2");
    }
    {
        // errors in a data file name it and its line
        Loaded d(model, "data;\nparam p := 1 x;\n");
        EXPECT_EQ(d.phase, 4);
        EXPECT_EQ(d.message(), "d.dat:2: p requires numeric data");
    }
    {
        Loaded d(model, "data set I;");
        EXPECT_EQ(d.phase, 4);
        EXPECT_EQ(d.message(), "d.dat:1: semicolon missing where expected");
    }
}

TEST(MplData, ReadDataPhaseFaults) {
    std::string with_data = write_file("param p;\ndata;\nparam p := 1;\nend;\n");
    std::string data = write_file("param p := 2;\n", ".dat");
    auto read_both = [&]() {
        MPL *mpl = mpl_initialize();
        {
            ovxtest::PrintCapture cap;
            mpl_read_model(mpl, with_data.c_str(), 0);
        }
        mpl_read_data(mpl, data.c_str());
    };
    EXPECT_FAULT(read_both(), "mpl_read_data: invalid call sequence");
    EXPECT_FAULT(mpl_read_data(mpl_initialize(), data.c_str()),
                 "mpl_read_data: invalid call sequence");
    auto no_name = [&]() {
        MPL *mpl = mpl_initialize();
        {
            ovxtest::PrintCapture cap;
            mpl_read_model(mpl, data.c_str(), 1);
        }
        mpl_read_data(mpl, nullptr);
    };
    EXPECT_FAULT(no_name(), "mpl_read_data: no input filename specified");
    remove(with_data.c_str());
    remove(data.c_str());
}

// Wrong data: the data statement after "data;" on line 2 (or later lines)
// and the first message the reader prints.
TEST(MplData, WrongData) {
    const char *model = "set S; set T dimen 2; set U dimen 3; set A{1..2}; set C := {1}; "
                        "param p{S}; param r{S, S}; param n; param c := 1; param d default 1; "
                        "param y{S, S, S};\n";
    struct Case {
        const char *data, *message;
    } cases[] = {
        {"set S := a b a;", "m.mod:3: duplicate tuple a detected"},
        {"set T := (1,*) a (1,*) a;", "m.mod:3: duplicate tuple (1,a) detected"},
        {"set T : x := a + a +;", "m.mod:3: duplicate tuple (a,x) detected"},
        {"param p := 1 10\n1 20;", "m.mod:4: p[1] already defined"},
        {"param p := 1 x;", "m.mod:3: p requires numeric data"},
        {"param n := 'x';", "m.mod:3: n requires numeric data"},
        {"param c := 2;", "m.mod:3: c needs no data"},
        {"set C := 2;", "m.mod:3: C needs no data"},
        {"param d default 2 := 1;",
         "m.mod:3: default value for d already specified in model section"},
        {"param n := 1;\nparam n := 2;", "m.mod:4: n already provided with data"},
        {"set S := 1;\nset S := 2;", "m.mod:4: S already defined"},
        {"set A[1] := 1;\nset A[1] := 2;", "m.mod:4: A[1] already defined"},
        {"set p := 1;", "m.mod:3: p not a set"},
        {"param S := 1;", "m.mod:3: S not a parameter"},
        {"param zz := 1;", "m.mod:3: zz not a parameter"},
        {"set A := 1;", "m.mod:3: A must be subscripted"},
        {"set S[1] := 1;", "m.mod:3: S cannot be subscripted"},
        {"set A[1,2] := 1;", "m.mod:3: A must have 1 subscript rather than 2"},
        {"set A[] := 1;", "m.mod:3: number or symbol missing where expected"},
        {"set A[1 2] := 1;", "m.mod:3: syntax error in subscript list"},
        {"set T := (1,*,3) a;", "m.mod:3: T has dimension 2, not 3"},
        {"param r := [1] 5;", "m.mod:3: r must have 2 subscripts, not 1"},
        {"param n := [1] 5;", "m.mod:3: n cannot be subscripted"},
        {"set T := (1 2);", "m.mod:3: syntax error in slice"},
        {"set T := (1,]);", "m.mod:3: number, symbol, or asterisk missing where expected"},
        {"set T := 1;", "m.mod:3: one item missing in data group beginning with 1"},
        {"set U := 1;", "m.mod:3: 2 items missing in data group beginning with 1"},
        {"set T : x y := a + ;", "m.mod:3: one item missing in data group beginning with a"},
        {"set T : x y := a 1 +;", "m.mod:3: 2 items missing in data group beginning with a"},
        {"param p := 1;", "m.mod:3: one item missing in data group beginning with 1"},
        {"param r := 1;", "m.mod:3: 2 items missing in data group beginning with 1"},
        {"param y := 1 2;", "m.mod:3: 2 items missing in data group beginning with 1"},
        {"param r : c1 c2 := r1 1 ;", "m.mod:3: one item missing in data group beginning with r1"},
        {"param : S : p := 1;", "m.mod:3: one item missing in data group beginning with 1"},
        {"param : r := 1;", "m.mod:3: 2 items missing in data group beginning with 1"},
        {"set U := (1,*,*) (*,2,3) : x := a +;",
         "m.mod:3: slice currently used must specify 2 asterisks, not 1"},
        {"set T := (1,*) (tr) : x := a +;",
         "m.mod:3: slice currently used must specify 2 asterisks, not 1"},
        {"param y : x := a 1;", "m.mod:3: slice currently used must specify 2 asterisks, not 3"},
        {"param r := [1,*] (tr) : x := a 1;",
         "m.mod:3: slice currently used must specify 2 asterisks, not 1"},
        {"param n : x := a 1;", "m.mod:3: n not a subscripted parameter"},
        {"param r (tx) : x := a 1;", "m.mod:3: transpose indicator (tr) incomplete"},
        {"param r (tr : x := a 1;", "m.mod:3: transpose indicator (tr) incomplete"},
        {"set T (tr : x := a +;", "m.mod:3: transpose indicator (tr) incomplete"},
        {"set T : x y 1 ;", "m.mod:3: number, symbol, or := missing where expected"},
        {"param : n := 1 2;", "m.mod:3: n not a subscripted parameter"},
        {"param : p r := 1 2 3;", "m.mod:3: p has dimension 1 while r has dimension 2"},
        {"param : := ;", "m.mod:3: at least one parameter name required"},
        {"param : p ;", "m.mod:3: parameter name or := missing where expected"},
        {"param : A : p := 1 2;", "m.mod:3: A must be a simple set"},
        {"set S := 1;\nparam : S : p := 1 2;", "m.mod:4: S already defined"},
        {"param : S : p := 1 2 2 3 1 4;", "m.mod:3: duplicate tuple 1 detected"},
        // the set's dimen decides the subscript length, not its dim of 0
        {"param : T : p := 1 2;", "m.mod:3: T has dimension 2 while p has dimension 1"},
        {"param : p := 1 2, ;", "m.mod:3: symbol, number, or semicolon missing where expected"},
        {"param : p := 1 2 ]", "m.mod:3: symbol, number, or semicolon missing where expected"},
        {"param default 0 p := 1 2;", "m.mod:3: colon missing where expected"},
        {"param default ;", "m.mod:3: default value missing where expected"},
        {"param p default ;", "m.mod:3: default value missing where expected"},
        {"param ;", "m.mod:3: parameter name missing where expected"},
        {"set ;", "m.mod:3: set name missing where expected"},
        {"set S := a ]", "m.mod:3: syntax error in set data block"},
        {"param p := 1 2 ]", "m.mod:3: syntax error in parameter data block"},
        {"foo;", "m.mod:3: syntax error in data section"},
    };
    for (const Case &c : cases) {
        std::string text = std::string(model) + "data;\n" + c.data + "\nend;\n";
        Loaded d(text);
        EXPECT_EQ(d.phase, 4) << c.data;
        EXPECT_EQ(d.message(), c.message) << c.data;
    }
    {
        Loaded d(std::string(model) + "data;\ncheck\nx > 0\n");
        EXPECT_EQ(d.phase, 4);
        EXPECT_EQ(d.lines.at(3), "m.mod:4: semicolon missing where expected");
    }
    {
        Loaded d(std::string(model) + "data set S := 1;\n");
        EXPECT_EQ(d.phase, 4);
        EXPECT_EQ(d.message(), "m.mod:2: semicolon missing where expected");
    }
}

TEST(MplData, FuzzSeedReads) {
    std::ifstream in(ovxtest::fixture("mpl/data.mod"));
    std::stringstream text;
    text << in.rdbuf();
    Loaded d(text.str());
    EXPECT_EQ(d.phase, 2);
    EXPECT_EQ(d.message(), "m.mod:16: warning: check statement not allowed in data section; "
                           "statement ignored");
    EXPECT_EQ(d.set("U"), "U: (x,1,a) (y,1,b)");
    EXPECT_EQ(d.par("r"), "r[a,c]=x r[b,c]='y z' r[c,a]='.'");
}

TEST(MplData, ManyMembersGoThroughTheIndex) {
    std::string data = "set I := ";
    for (int k = 1; k <= 200; k++) data += std::to_string(k) + " ";
    data += ";\nparam p := ";
    for (int k = 1; k <= 200; k++) data += std::to_string(k) + " " + std::to_string(2 * k) + " ";
    data += ";\n";
    Loaded d("set I; param p{I};\ndata;\n" + data + "end;\n");
    ASSERT_EQ(d.phase, 2) << d.message();
    SET *set = d.object<SET>("I", A_SET);
    EXPECT_EQ(set->array->head->value.set->size, 200);
    PARAMETER *par = d.object<PARAMETER>("p", A_PARAMETER);
    ASSERT_EQ(par->array->size, 200);
    EXPECT_EQ(par->array->tail->value.num, 400);
    Loaded dup("set I;\ndata;\n" + data.substr(0, data.find(';')) + " 77;\n");
    EXPECT_EQ(dup.message(), "m.mod:3: duplicate tuple 77 detected");
}

} // namespace
