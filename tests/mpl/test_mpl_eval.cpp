// Evaluation of models: expressions with their caches, membership, members
// of sets and parameters with their lazy checks, recursion and cycles,
// variables, and constraints and objectives as linear forms with bounds.
// The models define their objects by :=, default and setof; every test ends
// with mpl_terminate, which faults when a value was not deleted.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <math.h>
#include <pthread.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Body = std::function<void(MPL *)>;

// mpl_call takes a plain function and a pointer, which cannot carry the captures of a lambda. The
// Body is passed through the pointer instead and called here, so it has to live until mpl_call
// returns.
void trampoline(MPL *mpl, void *info) {
    (*static_cast<Body *>(info))(mpl);
}

// A model read (without data) whose objects are evaluated through mpl_call.
struct Model {
    mpltest::Read r;
    explicit Model(const std::string &text) {
        mpltest::read_model(r, text);
        EXPECT_EQ(r.phase, 1) << r.message();
    }
    MPL *mpl() const { return r.mpl; }
    template <typename T>
    T *object(const char *name) const {
        AVLNODE *node = avl_find_by_key(r.mpl->tree, name);
        EXPECT_NE(node, nullptr) << name;
        return static_cast<T *>(node->link);
    }
    // Runs body; the error it reported, without the location, or "".
    std::string run(Body body) {
        if (r.phase != 1) return "(not read)";
        ovxtest::PrintCapture cap;
        if (mpl_call(r.mpl, trampoline, &body) == 0) return "";
        // "file:line: message"
        for (const std::string &l : cap.lines()) {
            // Takes the first line with digits between its first colon and a following ": ", and
            // returns what comes after. In "m.mod:1: p: recursive definition" the colon is at 5,
            // digits becomes 7, and the text from 9 on is kept, its own colon included. In a line
            // without a colon, colon + 1 wraps round to 0 and digits is 0, so the test for at
            // least one digit fails.
            size_t colon = l.find(':');
            size_t digits =
                colon == std::string::npos ? 0 : l.find_first_not_of("0123456789", colon + 1);
            if (digits != std::string::npos && digits > colon + 1 &&
                l.compare(digits, 2, ": ") == 0)
                return l.substr(digits + 2);
        }
        return "(no message)";
    }
};

// The tuple belongs to the caller, who deletes it or hands it to an array. With no numbers it is
// the bare result of mpl_create_tuple, which stands for an object without subscripts.
TUPLE *tuple_of(MPL *mpl, const std::vector<double> &nums) {
    TUPLE *t = mpl_create_tuple(mpl);
    for (double x : nums) t = mpl_expand_tuple(mpl, t, mpl_create_symbol_num(mpl, x));
    return t;
}

double member_num(MPL *mpl, PARAMETER *par, const std::vector<double> &sub) {
    TUPLE *t = tuple_of(mpl, sub);
    double v = mpl_eval_member_num(mpl, par, t);
    mpl_delete_tuple(mpl, t);
    return v;
}

// The subscripts of an array's members in order, "1 2 3" or "(1,a) (2,b)".
std::string members(MPL *mpl, ARRAY *array) {
    std::string s;
    // The list is in the order in which the members were added, so tests use it to see which
    // members an evaluation computed and which of them came first.
    for (MEMBER *m = array->head; m != nullptr; m = m->next) {
        if (!s.empty()) s += " ";
        s += mpl_format_tuple(mpl, '(', m->tuple);
    }
    return s;
}

// A linear form as "c + 2 x[1] - y", terms in their order.
std::string show_form(MPL *mpl, const FORMULA *form) {
    std::ostringstream out;
    for (const FORMULA *t = form; t != nullptr; t = t->next) {
        // The sign is written first and then the size, so that a coefficient of 1 can be left out:
        // -2, 1 and 3 for y, x and z[3] give "-2 y + x + 3 z[3]". A term without a variable is the
        // constant and keeps its number even when it is 1.
        double c = t->coef;
        if (t != form)
            out << (c < 0 ? " - " : " + ");
        else if (c < 0)
            out << "-";
        if (c < 0) c = -c;
        if (t->var == nullptr) {
            out << c;
            continue;
        }
        if (c != 1.0) out << c << " ";
        out << t->var->var->name << mpl_format_tuple(mpl, '[', t->var->memb->tuple);
    }
    return form == nullptr ? "0" : out.str();
}

// ---- expressions ----

TEST(MplEval, NumericExpressionsAndTheirErrors) {
    struct Case {
        const char *expr;
        double value;
        const char *message;
    };
    // 7 div 2 is 3, -7 mod 3 is 2 because the result takes the sign of the divisor, and 2 ** 3 is
    // 8, which makes 13. The range 1..10 by 3 gives 1 + 4 + 7 + 10 = 22. An empty sum is 0 and an
    // empty product 1, but min and max have no value to give. The cases with the largest double
    // would fail if an empty set were recognised by a start value of that size.
    const Case cases[] = {
        {"sum{i in 1..4} i", 10, ""},
        {"sum{i in 1..0} i", 0, ""},
        {"prod{i in 1..0} i", 1, ""},
        {"prod{i in 1..5} i", 120, ""},
        {"max{i in 1..3} -i", -1, ""},
        {"min{i in 1..0} i", 0, "min{} over empty set; result undefined"},
        {"max{i in {}} 1", 0, "max{} over empty set; result undefined"},
        // values equal to the largest double are valid values
        {"min{i in 1..2} 1.7976931348623157e308", 1.7976931348623157e308, ""},
        {"max{i in 1..2} -1.7976931348623157e308", -1.7976931348623157e308, ""},
        {"min(3, 1, 2) + max(4, 6, 5)", 7, ""},
        {"if 1 > 2 then 5", 0, ""},
        {"if 1 < 2 then 5 else 6", 5, ""},
        {"'2' + 1", 3, ""},
        {"'1e3' * 2", 2000, ""},
        {"'a' + 1", 0, "cannot convert a to floating-point number"},
        {"7 div 2 + (-7 mod 3) + 2 ** 3", 13, ""},
        {"1 / (1 - 1)", 0, "1 / 0; floating-point zero divide"},
        {"sum{i in 1..10 by 3} i", 22, ""},
        {"sum{i in 5..1 by -2} i", 9, ""},
        {"sum{(i, j) in {1..2} cross {3..4}} i * j", 21, ""},
        {"sum{i in setof{j in 1..3} j * 2} i", 12, ""},
        {"sum{i in 1..4: i mod 2 = 0} i", 6, ""},
        {"sum{i in {1, 2} union {2, 3}} i", 6, ""},
        {"sum{i in 1..3, j in i..3} 1", 6, ""},
        {"sum{i in {'a', 'b'}} 1", 2, ""},
        {"sum{i in {1, 1}} 1", 0, "duplicate tuple 1 detected"},
    };
    for (const Case &c : cases) {
        Model m(std::string("param p := ") + c.expr + ";\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        double v = -12345;
        EXPECT_EQ(m.run([&](MPL *mpl) { v = member_num(mpl, p, {}); }), c.message) << c.expr;
        if (c.message[0] == '\0') {
            EXPECT_EQ(v, c.value) << c.expr;
        }
    }
}

TEST(MplEval, LogicalExpressionsAndMembership) {
    struct Case {
        const char *expr;
        int value;
        const char *message;
    };
    // For 1 in 0..1 by 0.6, 1 / 0.6 is about 1.67, so the nearest position is 2, while the members
    // 0 and 0.6 have positions 0 and 1. "not within" is not the negation of "within": it asks that
    // no member be in the right-hand set. So {1, 3} against {3} is false for both, and {} is true
    // for both.
    const Case cases[] = {
        {"1 in 0..1 by 0.6", 0, ""}, // the nearest position lies beyond the last member
        {"1.2 in 0..1.2 by 0.6", 1, ""},
        {"2 in 1..10 by 2", 0, ""},
        {"3 in 1..10 by 2", 1, ""},
        {"9 in 1..10 by 2", 1, ""},
        {"11 in 1..10 by 2", 0, ""},
        {"4 in 10..1 by -3", 1, ""},
        {"'a' in 1..3", 0, ""},
        {"'a' in 1..3 by 0", 0, "1 .. 3 by 0; zero stride not allowed"},
        {"{1, 2} not within {3}", 1, ""},
        {"{1, 3} not within {3}", 0, ""},
        {"{1, 3} within {3}", 0, ""},
        {"{} within {3}", 1, ""},
        {"{} not within {3}", 1, ""},
        {"(2, 'b') in {1..2} cross {'a', 'b'}", 1, ""},
        {"(3, 'b') in {1..2} cross {'a', 'b'}", 0, ""},
        {"2 in {1..3} diff {2}", 0, ""},
        {"2 in {1..3} symdiff {2, 4}", 0, ""},
        {"4 in {1..3} symdiff {2, 4}", 1, ""},
        {"2 in {1..3} inter {2, 4}", 1, ""},
        {"3 in {i in 1..5: i > 2}", 1, ""},
        {"2 in {i in 1..5: i > 2}", 0, ""},
        {"2 in setof{i in 1..3} i", 0, "implementation restriction; in/within setof{} not allowed"},
        // the second operand is not looked at when the first decides
        {"1 in {1} union setof{i in 1..3} i", 1, ""},
        {"1 in {2} inter setof{i in 1..3} i", 0, ""},
        {"(forall{i in 1..3} i > 0) and (exists{i in 1..3} i = 2)", 1, ""},
        {"'ab' & 1 = 'ab1'", 1, ""},
        // comparisons evaluate their left operand first
        {"'x' < 'y'", 0, "cannot convert x to floating-point number"},
        {"2 = '2'", 0, ""}, // a number symbol is not a string symbol
        {"2 = 2.0", 1, ""},
    };
    for (const Case &c : cases) {
        Model m(std::string("param p := if ") + c.expr + " then 1 else 0;\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        double v = -1;
        EXPECT_EQ(m.run([&](MPL *mpl) { v = member_num(mpl, p, {}); }), c.message) << c.expr;
        if (c.message[0] == '\0') {
            EXPECT_EQ(v, c.value) << c.expr;
        }
    }
}

// forall and exists stop at the first member that decides; members that are
// never needed are never computed (nor their errors reported).
TEST(MplEval, ForallAndExistsStopEarly) {
    // p is 1 at 1 and 0 at 2, so p[2] decides both: it is not above 0, which makes forall false,
    // and it equals 0, which makes exists true. The division by zero in p[4] is not reached.
    Model m("param p{i in 1..4} := if i = 4 then 1 / 0 else 2 - i;\n"
            "param a := if forall{i in 1..4} p[i] > 0 then 1 else 0;\n"
            "param e := if exists{i in 1..4} p[i] = 0 then 1 else 0;\n");
    PARAMETER *p = m.object<PARAMETER>("p");
    double a = -1, e = -1;
    EXPECT_EQ(m.run([&](MPL *mpl) {
        a = member_num(mpl, m.object<PARAMETER>("a"), {});
        e = member_num(mpl, m.object<PARAMETER>("e"), {});
    }),
              "");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(members(m.mpl(), p->array), "1 2");
}

// A volatile node is computed anew at every evaluation; a plain one once
// for each binding of the dummies it reads.
TEST(MplEval, CachesAndVolatileNodes) {
    Model m("param r{i in 1..20} := Irand224();\n"
            "param n := sum{i in 1..3} (Irand224() * 0 + 1);\n"
            "param u := Uniform(1, 1);\n");
    PARAMETER *r = m.object<PARAMETER>("r");
    std::vector<double> v;
    EXPECT_EQ(m.run([&](MPL *mpl) {
        mpl_eval_whole_par(mpl, r);
        for (MEMBER *memb = r->array->head; memb != nullptr; memb = memb->next)
            v.push_back(memb->value.num);
    }),
              "");
    ASSERT_EQ(v.size(), 20u);
    std::sort(v.begin(), v.end());
    // Sorting has brought equal draws together, which std::unique needs. One cached value for the
    // node would leave a single distinct number out of 20; the limit of 10 leaves room for chance
    // repeats.
    EXPECT_GT(std::unique(v.begin(), v.end()) - v.begin(), 10);
    for (double x : v) EXPECT_TRUE(x >= 0 && x < 16777216 && x == floor(x));
    // the same node evaluated again draws again
    double a = 0, b = 0;
    // The node reads no dummy, so it can be evaluated outside the domain of r; a cached result
    // would make a and b equal.
    EXPECT_EQ(m.run([&](MPL *mpl) {
        a = mpl_eval_numeric(mpl, r->assign);
        b = mpl_eval_numeric(mpl, r->assign);
    }),
              "");
    EXPECT_NE(a, b);
    double n = 0;
    // The draw is multiplied by 0, so each of the three terms is 1 whatever comes out.
    EXPECT_EQ(m.run([&](MPL *mpl) { n = member_num(mpl, m.object<PARAMETER>("n"), {}); }), "");
    EXPECT_EQ(n, 3);
    Model u("param u := Uniform(1, 1);\n");
    EXPECT_EQ(u.run([&](MPL *mpl) { member_num(mpl, u.object<PARAMETER>("u"), {}); }),
              "Uniform(1, 1); invalid range");
}

// A slice position that reads an outer dummy: the sum is computed again for
// every value of the outer dummy, over a set member and over a literal set.
TEST(MplEval, SliceWithAnOuterDummy) {
    // In E the slices with i = 1, 2 and 3 hold j = 2 and 3, then 3, then 1, so out is 5, 3 and 1.
    // The literal set has nothing for i = 3, which gives 0. inn fixes the second position instead.
    // both is the total of out, 9, plus the same sums again, 9, with k in place of i.
    Model m("set E := {(1, 2), (1, 3), (2, 3), (3, 1)};\n"
            "param out{i in 1..3} := sum{(i, j) in E} j;\n"
            "param lit{i in 1..3} := sum{(i, j) in {(1, 2), (1, 3), (2, 3)}} j;\n"
            "param inn{j in 1..3} := sum{(i, j) in E} i;\n"
            "param both := sum{k in 1..3} (out[k] + sum{(k, j) in E} j);\n");
    std::string got;
    EXPECT_EQ(m.run([&](MPL *mpl) {
        for (const char *name : {"out", "lit", "inn"}) {
            for (double i : {1, 2, 3, 1})
                got += std::to_string((int)member_num(mpl, m.object<PARAMETER>(name), {i})) + " ";
            got += "| ";
        }
        got += std::to_string((int)member_num(mpl, m.object<PARAMETER>("both"), {}));
    }),
              "");
    EXPECT_EQ(got, "5 3 1 5 | 5 3 0 5 | 3 1 3 3 | 18");
}

// Loops over slices of a large set go through an index by the fixed
// positions; the members still come in the set's order, for either
// position fixed, and the index goes with the set (also after an error).
TEST(MplEval, SlicesOfALargeSet) {
    // i takes 10 values here and j takes 97. A pair would repeat only when k grows by 970, the
    // product of 10 and 97, so the 300 pairs are distinct. No pair has i = 11, which makes out[11]
    // a slice without members.
    const char *model = "set E := setof{k in 1..300} ((k * 37) mod 10 + 1, (k * 53) mod 97);\n"
                        "set out{i in 1..11} := setof{(i, j) in E} j;\n"
                        "set inc{j in 0..96} := setof{(i, j) in E} i;\n"
                        "param bad := sum{i in 1..3} sum{(i, j) in E} (if i = 2 then 1 / 0);\n";
    // the same sets from the formula, in order
    std::vector<std::pair<int, int>> E;
    for (int k = 1; k <= 300; k++) {
        std::pair<int, int> t{(k * 37) % 10 + 1, (k * 53) % 97};
        if (std::find(E.begin(), E.end(), t) == E.end()) E.push_back(t);
    }
    // by_first says that the first position is fixed to v, otherwise the second is; the other
    // position is listed, in the order of E. No match gives an empty text, as for i = 11.
    auto expect = [&](bool by_first, int v) {
        std::string s;
        for (auto &t : E)
            if ((by_first ? t.first : t.second) == v)
                s += (s.empty() ? "" : " ") + std::to_string(by_first ? t.second : t.first);
        return s;
    };
    // Taken before the model is read and compared after the inner block has closed it, so the
    // index is counted as well, though the last evaluation ends in an error.
    mpltest::Usage before = mpltest::usage();
    {
        Model m(model);
        std::string got, want;
        EXPECT_EQ(m.run([&](MPL *mpl) {
            for (int i : {1, 2, 11, 5}) {
                TUPLE *t = tuple_of(mpl, {(double)i});
                // The set returned stays with its member and is not deleted here; only the tuple
                // made for the lookup is.
                got += members(mpl, mpl_eval_member_set(mpl, m.object<SET>("out"), t)) + "|";
                mpl_delete_tuple(mpl, t);
                want += expect(true, i) + "|";
            }
            for (int j : {0, 50, 96}) {
                TUPLE *t = tuple_of(mpl, {(double)j});
                got += members(mpl, mpl_eval_member_set(mpl, m.object<SET>("inc"), t)) + "|";
                mpl_delete_tuple(mpl, t);
                want += expect(false, j) + "|";
            }
        }),
                  "");
        EXPECT_EQ(got, want);
        // In bad the slice for i = 1 adds up zeros, and the division comes at the first pair with
        // i = 2, in the middle of a loop over the slice.
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, m.object<PARAMETER>("bad"), {}); }),
                  "1 / 0; floating-point zero divide");
    }
    EXPECT_EQ(mpltest::usage(), before);
}

// ---- members of sets and parameters ----

TEST(MplEval, ChecksFailOnFirstUseWithTheirNumbers) {
    struct Case {
        const char *model;
        const char *name;
        std::vector<double> sub;
        const char *message;
    };
    // The first two cases share a model: p[1] is given although p[2] would break its limit, as
    // only the member asked for is checked. The number in "see (2)" counts the conditions in the
    // order written; the integer attribute is not counted, so in "integer, > 3" the relation is
    // (1). A default is checked as an assigned value is, which the binary case shows.
    const Case cases[] = {
        {"param p{i in 1..3} >= 0, <= 10 := if i = 2 then 11 else i;", "p", {1}, ""},
        {"param p{i in 1..3} >= 0, <= 10 := if i = 2 then 11 else i;",
         "p",
         {2},
         "p[2] = 11 not <= 10; see (2)"},
        {"param p{i in 1..3} := i * 10;", "p", {4}, "p[4] out of domain"},
        {"param p{i in 1..3: i <> 2} := i;", "p", {2}, "p[2] out of domain"},
        {"param q{1..2};", "q", {1}, "no value for q[1]"},
        {"param q;", "q", {}, "no value for q"},
        {"param b binary default 2;", "b", {}, "b = 2 not binary"},
        {"param n integer := 2.5;", "n", {}, "n = 2.5 not integer"},
        {"param n integer, > 3 := 3;", "n", {}, "n = 3 not > 3; see (1)"},
        {"param n <> 3, = 3 := 3;", "n", {}, "n = 3 not <> 3; see (1)"},
        {"param v in {1, 2}, in 2..3 := 1;", "v", {}, "v = 1 not in specified set; see (2)"},
        {"param w{i in 1..2} default i / 0;", "w", {1}, "1 / 0; floating-point zero divide"},
    };
    for (const Case &c : cases) {
        Model m(std::string(c.model) + "\n");
        PARAMETER *p = m.object<PARAMETER>(c.name);
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, p, c.sub); }), c.message) << c.model;
    }
}

// Messages that show two values show each of them.
TEST(MplEval, MessagesWithTwoValues) {
    // Both values stand in one message, so each needs its own formatted text; with a shared one
    // this would read "b not = b" or "a not = a".
    Model s("param s symbolic = 'a' := 'b';\n");
    EXPECT_EQ(s.run([&](MPL *mpl) {
        mpl_delete_symbol(mpl, mpl_eval_member_sym(mpl, s.object<PARAMETER>("s"), nullptr));
    }),
              "s = b not = a");
    Model t("param t symbolic <> 'x y' := 'x y';\n");
    EXPECT_EQ(t.run([&](MPL *mpl) {
        mpl_delete_symbol(mpl, mpl_eval_member_sym(mpl, t.object<PARAMETER>("t"), nullptr));
    }),
              "t = 'x y' not <> 'x y'");
    Model w("set T{i in 1..2} := {i, i + 3} within 1..4;\n");
    SET *T = w.object<SET>("T");
    EXPECT_EQ(w.run([&](MPL *mpl) {
        TUPLE *one = tuple_of(mpl, {1}), *two = tuple_of(mpl, {2});
        mpl_eval_member_set(mpl, T, one);
        mpl_delete_tuple(mpl, one);
        mpl_eval_member_set(mpl, T, two);
    }),
              "T[2] contains 5 which not within specified set; see (1)");
}

// Members a data section gave are verified together when the first member
// of the object is used; a data default may be a string that reads as a
// number.  (The members are stored here as the data reader stores them.)
TEST(MplEval, DataAreVerifiedOnFirstUse) {
    // The array takes the tuple over, so it is not deleted here.
    auto stored = [](MPL *mpl, PARAMETER *p, double sub, double value) {
        mpl_add_member(mpl, p->array, tuple_of(mpl, {sub}))->value.num = value;
    };
    auto str_sym = [](MPL *mpl, const char *s) {
        return mpl_create_symbol_str(mpl, mpl_create_string(mpl, s));
    };
    {
        Model m("param p{i in 1..5} >= 0;\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        stored(m.mpl(), p, 1, 5);
        stored(m.mpl(), p, 2, -1);
        // 1 marks data that are given but not yet verified; after a successful verification the
        // field is 2, as tested further down.
        p->data = 1;
        p->defval = str_sym(m.mpl(), "2");
        // p[3] itself would be the default 2. The error is about p[2], because the given members
        // are verified before the one asked for is looked at.
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, p, {3}); }), "p[2] = -1 not >= 0; see (1)");
    }
    {
        Model m("param p{i in 1..5} >= 0;\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        stored(m.mpl(), p, 7, 5);
        p->data = 1;
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, p, {1}); }), "p[7] out of domain");
    }
    {
        Model m("param p{i in 1..5} >= 0;\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        stored(m.mpl(), p, 1, 5);
        p->data = 1;
        p->defval = str_sym(m.mpl(), "2");
        double v3 = 0, v1 = 0;
        // p[3] has no member, so the default "2" is converted to the number 2 and stored; the
        // array then lists 1 from the data and 3 after it. p[1] keeps its given 5.
        EXPECT_EQ(m.run([&](MPL *mpl) {
            v3 = member_num(mpl, p, {3});
            v1 = member_num(mpl, p, {1});
        }),
                  "");
        EXPECT_EQ(v3, 2);
        EXPECT_EQ(v1, 5);
        EXPECT_EQ(p->data, 2);
        EXPECT_EQ(members(m.mpl(), p->array), "1 3");
    }
    {
        Model m("param p{i in 1..5};\n");
        PARAMETER *p = m.object<PARAMETER>("p");
        p->data = 1;
        p->defval = str_sym(m.mpl(), "x");
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, p, {3}); }),
                  "cannot convert x to floating-point number");
    }
}

// ---- recursion ----

TEST(MplEval, RecursiveDefinitions) {
    Model m("param f{i in 1..10} := if i = 1 then 1 else i * f[i - 1];\n");
    PARAMETER *f = m.object<PARAMETER>("f");
    double v = 0;
    // f[10] asks for f[9] and so on down to f[1], the first to end; from there the products are
    // stored upwards to 10! = 3628800. The list therefore begins with 1 and not with 10.
    EXPECT_EQ(m.run([&](MPL *mpl) { v = member_num(mpl, f, {10}); }), "");
    EXPECT_EQ(v, 3628800);
    // each member is stored when its own computation ends
    EXPECT_EQ(members(m.mpl(), f->array), "1 2 3 4 5 6 7 8 9 10");
}

TEST(MplEval, CyclesAreReported) {
    struct Case {
        const char *model;
        const char *name;
        std::vector<double> sub;
        const char *message;
    };
    // q[1] needs q[3], and q[3] needs q[4 - 3], which is q[1] again. A cycle need not run through
    // the value: the set S meets itself in the predicate of its own domain, and c[2] has the value
    // 2, but its condition >= c[2] asks for a member that is not stored yet.
    const Case cases[] = {
        {"param p := p + 1;", "p", {}, "p: recursive definition"},
        {"param q{i in 1..3} := q[4 - i];", "q", {1}, "q[1]: recursive definition"},
        {"set S{i in 1..2} := if i = 1 then S[2] else S[1]; param p := sum{i in S[1]} 1;",
         "p",
         {},
         "S[2]: recursive definition"},
        {"set S := {i in 1..3: i in S}; param p := sum{i in S} 1;",
         "p",
         {},
         "S: recursive definition"},
        {"param c{i in 1..3} := i, >= c[i];", "c", {2}, "c[2]: recursive definition"},
    };
    for (const Case &c : cases) {
        Model m(std::string(c.model) + "\n");
        PARAMETER *p = m.object<PARAMETER>(c.name);
        EXPECT_EQ(m.run([&](MPL *mpl) { member_num(mpl, p, c.sub); }), c.message) << c.model;
    }
}

// Runs body in a thread of its own with a stack of 1 MB, as a Java thread
// has.
void on_small_stack(std::function<void()> body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    auto run = [](void *p) -> void * {
        (*static_cast<std::function<void()> *>(p))();
        // Runs in the thread itself, after the body has returned and its models are gone, to
        // release what the library holds for this thread.
        lib_free_env();
        return nullptr;
    };
    // If the thread cannot be made, the assertion leaves only this function; a caller notices it
    // by results that were not set, such as the message "(not run)".
    ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// A message printed while evaluation runs on a stack segment of its own
// reaches the print hook on the thread's own stack.
TEST(MplEval, MessagesFromDeepRecursionReachTheHookOnTheThreadsStack) {
    struct Seen {
        std::vector<std::string> lines;
        char *low, *high;
        bool off_stack = false;
    } seen;
    on_small_stack([&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        void *addr;
        size_t size;
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
        seen.low = static_cast<char *>(addr);
        seen.high = seen.low + size;
        mpltest::Read r;
        // deep enough for a segment of its own (but an error unwinding more
        // than 64 MB of stack is beyond what AddressSanitizer follows)
        mpltest::read_model(r, "param f{i in 1..10000} := if i = 1 then 1 / 0 else f[i - 1];\n");
        ASSERT_EQ(r.phase, 1);
        lib_set_print_hook(&seen, [](void *info, const char *msg) {
            Seen *s = static_cast<Seen *>(info);
            char here;
            // The address of a local variable tells which stack the hook runs on; an address
            // outside low and high means that it was called on some other stack than the thread's.
            if (&here < s->low || &here >= s->high) s->off_stack = true;
            s->lines.push_back(msg);
            return 1;
        });
        // Model::run captures the output by itself, so the body is passed to mpl_call directly and
        // the hook of this test gets the lines.
        Body body = [&](MPL *mpl) {
            PARAMETER *f = static_cast<PARAMETER *>(avl_find_by_key(mpl->tree, "f")->link);
            member_num(mpl, f, {10000});
        };
        EXPECT_EQ(mpl_call(r.mpl, trampoline, &body), 1);
        lib_set_print_hook(nullptr, nullptr);
    });
    ASSERT_FALSE(seen.lines.empty());
    EXPECT_NE(seen.lines[0].find("1 / 0; floating-point zero divide"), std::string::npos);
    EXPECT_FALSE(seen.off_stack);
}

TEST(MplEval, DeepRecursionOnASmallStack) {
    std::string message = "(not run)";
    double v = 0;
    on_small_stack([&] {
        // 1 MB shared among 100000 nested members is about 10 bytes for each, so the recursion
        // cannot fit in the thread's own stack. f[1] is 0 and each further member adds 1, which
        // gives 99999.
        Model m("param f{i in 1..100000} := if i = 1 then 0 else f[i - 1] + 1;\n"
                "param g{i in 1..3} := g[i];\n");
        PARAMETER *f = m.object<PARAMETER>("f");
        message = m.run([&](MPL *mpl) { v = member_num(mpl, f, {100000}); });
    });
    EXPECT_EQ(message, "");
    EXPECT_EQ(v, 99999);
}

// ---- variables, constraints and objectives ----

// The bounds of a variable member: the lower one is evaluated before the
// upper one (a fixed value once), which decides the order of the members
// they create.
TEST(MplEval, VariableMembersAndTheirBounds) {
    // v has the lower bound a[2] = 2 and the upper bound a[1] = 1; bounds that cross are no error
    // at this stage. The order shows in a, whose members come as 2, 1 and then 3 from w. w[i] is
    // fixed at 3 * i, so both its bounds are the same number.
    Model m("param a{i in 1..3} := i;\n"
            "var v >= a[2], <= a[1];\n"
            "var w{i in 1..2} = a[3] * i;\n"
            "var u{i in 1..2: i > 1};\n");
    std::string got;
    EXPECT_EQ(m.run([&](MPL *mpl) {
        ELEMVAR *v = mpl_eval_member_var(mpl, m.object<VARIABLE>("v"), nullptr);
        got = std::to_string(v->lbnd) + " " + std::to_string(v->ubnd);
        mpl_eval_whole_var(mpl, m.object<VARIABLE>("w"));
        for (MEMBER *memb = m.object<VARIABLE>("w")->array->head; memb != nullptr;
             memb = memb->next)
            got += " " + std::to_string(memb->value.var->lbnd) + "=" +
                   std::to_string(memb->value.var->ubnd);
        // A member is created once: a second evaluation gives the same ELEMVAR, which also links
        // back to its member in the array.
        ELEMVAR *again = mpl_eval_member_var(mpl, m.object<VARIABLE>("v"), nullptr);
        EXPECT_EQ(again, v);
        EXPECT_EQ(v->j, 0);
        EXPECT_EQ(v->temp, 0.0);
        EXPECT_EQ(v->memb->value.var, v);
        mpl_eval_whole_var(mpl, m.object<VARIABLE>("u"));
    }),
              "");
    EXPECT_EQ(got, "2.000000 1.000000 3.000000=3.000000 6.000000=6.000000");
    EXPECT_EQ(members(m.mpl(), m.object<PARAMETER>("a")->array), "2 1 3");
    EXPECT_EQ(members(m.mpl(), m.object<VARIABLE>("u")->array), "2");
    Model bad("var x{1..2};\n");
    EXPECT_EQ(bad.run([&](MPL *mpl) {
        TUPLE *t = tuple_of(mpl, {3});
        mpl_eval_member_var(mpl, bad.object<VARIABLE>("x"), t);
    }),
              "x[3] out of domain");
}

// Every member of a constraint or objective as "form | lbnd ubnd".
std::string rows(Model &m, const char *name) {
    std::string got;
    CONSTRAINT *con = m.object<CONSTRAINT>(name);
    std::string err = m.run([&](MPL *mpl) { mpl_eval_whole_con(mpl, con); });
    if (!err.empty()) return err;
    for (MEMBER *memb = con->array->head; memb != nullptr; memb = memb->next) {
        ELEMCON *c = memb->value.con;
        EXPECT_EQ(c->con, con);
        EXPECT_EQ(c->memb, memb);
        EXPECT_EQ(c->i, 0);
        // The constant has been moved to the bounds, so the terms left in the form must have a
        // variable.
        for (FORMULA *t = c->form; t != nullptr; t = t->next) EXPECT_NE(t->var, nullptr);
        if (!got.empty()) got += "; ";
        std::ostringstream b;
        b << show_form(m.mpl(), c->form) << " | " << c->lbnd << " " << c->ubnd;
        got += b.str();
    }
    return got;
}

TEST(MplEval, ConstraintsAndObjectivesAsLinearForms) {
    // The right side goes to the left and the constant then to the bounds: x + 1 >= y + 3 becomes
    // x - y - 2 >= 0 and so x - y >= 2. A bound that the relation does not have is shown as 0, so
    // "2 0" is only a lower bound. 2 = x becomes 2 - x = 0, hence -x = -2. Terms that cancel
    // disappear, even when none is left, as in gone.
    Model m("set J := 1..3;\n"
            "param c{j in J} := j;\n"
            "var x; var y; var z{J} >= 0;\n"
            "s.t. ge: x + 1 >= y + 3;\n"
            "s.t. le: 2 * x - y / 4 <= 7 - x;\n"
            "s.t. eq: 2 = x;\n"
            "s.t. rng: 1 <= x + y - 3 <= 4;\n"
            "s.t. rev: 4 >= x >= -1;\n"
            "s.t. cap{j in J}: sum{k in J: k <= j} c[k] * z[k] + 0 * x <= 10 * j;\n"
            "s.t. gone: x - x + 2 * y - y - y >= 1;\n"
            "s.t. neg: -(x - 2 * y) + (+z[1]) <= 0;\n"
            "s.t. ifs{j in 1..2}: if j = 1 then x else y + 1 = 0;\n"
            "minimize cost: 3 + x - 2 * y + sum{j in J} c[j] * z[j];\n"
            "maximize none: 0;\n");
    // each as the steps of the Part give it: one mpl_linear_comb per
    // operator, the right side subtracted, the constant removed
    const std::pair<const char *, const char *> cases[] = {
        {"ge", "x - y | 2 0"},
        {"le", "-0.25 y + 3 x | 0 7"},
        {"eq", "-x | -2 -2"},
        {"rng", "y + x | 4 7"},
        {"rev", "x | -1 4"},
        {"cap", "z[1] | 0 10; z[1] + 2 z[2] | 0 20; z[1] + 2 z[2] + 3 z[3] | 0 30"},
        {"gone", "0 | 1 0"},
        {"neg", "z[1] + 2 y - x | 0 0"},
        {"ifs", "x | 0 0; y | -1 -1"},
        {"cost", "-2 y + x + 3 z[3] + 2 z[2] + z[1] | -3 -3"},
        {"none", "0 | 0 0"},
    };
    for (const auto &c : cases) EXPECT_EQ(rows(m, c.first), c.second) << c.first;
}

// A chain of sums and differences written out is folded at once; its
// terms come in the order that mpl_linear_comb gives step by step.
TEST(MplEval, WrittenOutChainsKeepTheStepwiseOrder) {
    // 60 terms over 60 / 4 = 15 variables make each variable come up four times on average, so
    // that terms merge or cancel.
    const int n = 60;
    unsigned seed = 12345;
    // The fixed seed gives the same model on each run. The low bits of such a generator repeat in
    // short cycles, so the upper 16 are used.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::ostringstream text;
    text << "var x{1.." << n / 4 << "};\ns.t. c: ";
    struct Term {
        int var;
        double coef;
    };
    std::vector<Term> terms;
    for (int k = 0; k < n; k++) {
        Term t{(int)(next() % (n / 4)) + 1, (double)((int)(next() % 5) - 2)};
        if (t.coef == 0) t.coef = 3;
        terms.push_back(t);
        if (k > 0) text << (next() % 2 ? " + " : " - ");
        // The sign just written is read back from the text. After " - " the list holds the negated
        // coefficient while the text keeps the original, so " - -2 * x[4]" is listed as 2.
        if (k > 0 && text.str().back() == ' ' && text.str()[text.str().size() - 2] == '-')
            terms.back().coef = -t.coef;
        text << t.coef << " * x[" << t.var << "]";
        // At k = 3, 10, 17 and so on a constant is put between the terms; variable number 0 marks
        // it in the list.
        if (k % 7 == 3) {
            text << " + 1.5";
            terms.push_back({0, 1.5});
        }
    }
    text << " >= 0;\n";
    Model m(text.str());
    CONSTRAINT *con = m.object<CONSTRAINT>("c");
    std::string folded, stepwise;
    EXPECT_EQ(m.run([&](MPL *mpl) {
        FORMULA *f = mpl_eval_formula(mpl, con->code);
        folded = show_form(mpl, f);
        mpl_delete_formula(mpl, f);
        // the same sum, one mpl_linear_comb per operator
        FORMULA *acc = nullptr;
        for (size_t k = 0; k < terms.size(); k++) {
            FORMULA *t;
            if (terms[k].var == 0) {
                t = mpl_constant_term(mpl, terms[k].coef);
            } else {
                TUPLE *sub = tuple_of(mpl, {(double)terms[k].var});
                ELEMVAR *v = mpl_eval_member_var(mpl, m.object<VARIABLE>("x"), sub);
                mpl_delete_tuple(mpl, sub);
                t = mpl_linear_comb(mpl, fabs(terms[k].coef), mpl_single_variable(mpl, v), 0.0,
                                    nullptr);
            }
            // The term was built with the size of its coefficient, and its sign enters the step as
            // the factor, as a written minus would. The 1.5 of a constant is added as it is.
            double sign = terms[k].coef < 0 && terms[k].var != 0 ? -1.0 : 1.0;
            // mpl_linear_comb takes its operands over, which leaves just the final form to delete.
            acc = k == 0 ? mpl_linear_comb(mpl, sign, t, 0.0, nullptr)
                         : mpl_linear_comb(mpl, 1.0, acc, sign, t);
        }
        stepwise = show_form(mpl, acc);
        mpl_delete_formula(mpl, acc);
    }),
              "");
    EXPECT_EQ(folded, stepwise) << text.str();
}

TEST(MplEval, LongWrittenOutSumOnASmallStack) {
    const int n = 50000;
    std::string text = "var x{1.." + std::to_string(n) + "};\ns.t. c: x[1]";
    // The chain groups to the left, so x[1] lies under 49999 nested operators; a C call for each
    // level would not fit into 1 MB.
    for (int k = 2; k <= n; k++) text += (k % 3 == 0 ? " - x[" : " + x[") + std::to_string(k) + "]";
    text += " <= 1;\n";
    std::string message = "(not run)";
    int len = 0;
    double first = 0;
    on_small_stack([&] {
        Model m(text);
        CONSTRAINT *con = m.object<CONSTRAINT>("c");
        message = m.run([&](MPL *mpl) { mpl_eval_whole_con(mpl, con); });
        if (message.empty()) {
            FORMULA *f = con->array->head->value.con->form;
            first = f->coef;
            for (; f != nullptr; f = f->next) len++;
        }
    });
    EXPECT_EQ(message, "");
    EXPECT_EQ(len, n);
    EXPECT_EQ(first, 1.0);
    // and a written-out sum of numbers, evaluated node by node
    std::string sum = "param p := 1";
    // Even k from 2 to 50000 subtract 2 in 25000 steps and odd k add 1 in 24999, so the result is
    // 1 - 50000 + 24999 = -25000.
    for (int k = 2; k <= n; k++) sum += k % 2 ? " + 1" : " - 2";
    double p = 0;
    on_small_stack([&] {
        Model m(sum + ";\n");
        message = m.run([&](MPL *mpl) { p = member_num(mpl, m.object<PARAMETER>("p"), {}); });
    });
    EXPECT_EQ(message, "");
    EXPECT_EQ(p, -25000);
}

} // namespace
