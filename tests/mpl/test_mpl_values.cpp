// The translator's run-time values: guarded arithmetic with its messages,
// random functions, strings and symbols with their formatting, tuples,
// elemental sets and progressions, set operations, linear forms, arrays.
// Each test leaves every value pool empty, which mpl_terminate checks.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Body = std::function<void(MPL *)>;

// A translator in the model phase whose value routines may be called.
struct Values {
    // The translator belongs to this object and is terminated when the object leaves scope. Values
    // made through it must therefore be deleted before the enclosing block ends.
    MPL *mpl = mpl_initialize();
    Values() { mpl->phase = 1; }
    ~Values() { mpl_terminate(mpl); }
};

// mpl_call takes a plain function and a void pointer, which a capturing lambda cannot become. So
// the address of the Body travels as info and is cast back here. The Body must outlive the call,
// which it does as error_of's own parameter.
void trampoline(MPL *mpl, void *info) {
    (*static_cast<Body *>(info))(mpl);
}

// Runs body on a fresh translator; the error message it reported
// (without the location), or "" when it finished.
std::string error_of(Body body) {
    // The capture must be in place before the translator runs. As it is declared before v it is
    // destroyed after it, so output printed during mpl_terminate is captured too.
    ovxtest::PrintCapture cap;
    Values v;
    // Zero from mpl_call means that the body ran to its end. What the body computed reaches the
    // caller through its reference captures, not through the return value.
    if (mpl_call(v.mpl, trampoline, &body) == 0) return "";
    // A reported error leaves the translator in phase 4. This is an EXPECT because the ASSERT
    // macros need a function that returns void.
    EXPECT_EQ(v.mpl->phase, 4);
    // Errors raised outside a model text carry this fixed location. It picks the error out of the
    // other captured lines and is then cut off, so tests compare just the message.
    const std::string at = "(unknown):0: ";
    for (const std::string &l : cap.lines())
        if (l.rfind(at, 0) == 0) return l.substr(at.size());
    // The text differs from "", so an error without a recognizable line cannot pass for success.
    return "(no message)";
}

// The symbol takes over the string, so the caller has one object to delete. Text beyond MAX_LENGTH
// characters trips the check in mpl_create_string.
SYMBOL *str_sym(MPL *mpl, const std::string &s) {
    return mpl_create_symbol_str(mpl, mpl_create_string(mpl, s.c_str()));
}

// Builds the tuple by appending, so {3, 10} gives (3,10). The tuple takes over each symbol, and
// the caller owns the tuple until it deletes it or hands it to a set or an array.
TUPLE *tuple_of(MPL *mpl, const std::vector<double> &nums) {
    TUPLE *t = mpl_create_tuple(mpl);
    for (double x : nums) t = mpl_expand_tuple(mpl, t, mpl_create_symbol_num(mpl, x));
    return t;
}

// The members of a set of dimension 1 or more, as "a b|c d|...".
std::string members(MPL *mpl, ELEMSET *set) {
    // Walks the list from its head, so the text also shows the order of insertion. Members are
    // joined by one space: "5 3 1" for dimension 1, "(1,7,8) (1,7,9)" for dimension 3. An empty
    // set gives "".
    std::string s;
    for (MEMBER *m = set->head; m != nullptr; m = m->next) {
        if (!s.empty()) s += " ";
        s += mpl_format_tuple(mpl, '(', m->tuple);
    }
    return s;
}

// One row of the arithmetic table. The function gets the translator as an argument because each
// row runs on a fresh one, and value is ignored when an error is expected.
struct Case {
    const char *what;
    std::function<double(MPL *)> f;
    double value;        // the result when msg is empty
    const char *message; // the error, or ""
};

// Pins down the corner cases of each operator. "less" is the difference cut off at zero. "div"
// truncates toward zero, while "mod" takes the sign of the divisor: -7 div 2 is -3 but -7 mod 2 is
// 1, so 2 * -3 + 1 is not -7. A zero divisor makes "mod" return its first operand. Halves round
// upward, 2.5 to 3 and -2.5 to -2. A power too small for a double becomes 0 silently, but one too
// large is an error.
TEST(MplValues, GuardedArithmetic) {
    // It lies below DBL_MIN, about 2.2e-308, and its reciprocal, about 1e310, does not fit in a
    // double. Its power -0.5 is about 1e155 and does fit. With few significant bits left, it
    // prints as 9.99999999999997e-311 at 15 digits.
    const double tiny = 1e-310; // subnormal
    const Case cases[] = {
        {"add", [](MPL *m) { return mpl_fp_add(m, 1.5, 2.25); }, 3.75, ""},
        {"add over", [](MPL *m) { return mpl_fp_add(m, 1e308, 1e308); }, 0,
         "1e+308 + 1e+308; floating-point overflow"},
        {"add under", [](MPL *m) { return mpl_fp_add(m, -1e308, -1e308); }, 0,
         "-1e+308 + -1e+308; floating-point overflow"},
        {"add mixed", [](MPL *m) { return mpl_fp_add(m, 1e308, -1e308); }, 0, ""},
        {"sub over", [](MPL *m) { return mpl_fp_sub(m, -1e308, 1e308); }, 0,
         "-1e+308 - 1e+308; floating-point overflow"},
        {"sub", [](MPL *m) { return mpl_fp_sub(m, 1e308, 1e308); }, 0, ""},
        {"less", [](MPL *m) { return mpl_fp_less(m, 5, 3); }, 2, ""},
        {"less zero", [](MPL *m) { return mpl_fp_less(m, 3, 5); }, 0, ""},
        {"less over", [](MPL *m) { return mpl_fp_less(m, 1e308, -1e308); }, 0,
         "1e+308 less -1e+308; floating-point overflow"},
        {"mul over", [](MPL *m) { return mpl_fp_mul(m, -1e200, 1e200); }, 0,
         "-1e+200 * 1e+200; floating-point overflow"},
        {"mul small y", [](MPL *m) { return mpl_fp_mul(m, 1e308, 0.5); }, 5e307, ""},
        {"div", [](MPL *m) { return mpl_fp_div(m, 7, 2); }, 3.5, ""},
        {"div zero", [](MPL *m) { return mpl_fp_div(m, 1, 0); }, 0,
         "1 / 0; floating-point zero divide"},
        {"div subnormal", [=](MPL *m) { return mpl_fp_div(m, 1, tiny); }, 0,
         "1 / 9.99999999999997e-311; floating-point zero divide"},
        {"div over", [](MPL *m) { return mpl_fp_div(m, 1e300, -1e-10); }, 0,
         "1e+300 / -1e-10; floating-point overflow"},
        {"7 div 2", [](MPL *m) { return mpl_fp_idiv(m, 7, 2); }, 3, ""},
        {"-7 div 2", [](MPL *m) { return mpl_fp_idiv(m, -7, 2); }, -3, ""},
        {"7 div -2", [](MPL *m) { return mpl_fp_idiv(m, 7, -2); }, -3, ""},
        {"-7 div -2", [](MPL *m) { return mpl_fp_idiv(m, -7, -2); }, 3, ""},
        {"div by 0", [](MPL *m) { return mpl_fp_idiv(m, 1, 0); }, 0,
         "1 div 0; floating-point zero divide"},
        {"div over", [](MPL *m) { return mpl_fp_idiv(m, 1e300, 1e-10); }, 0,
         "1e+300 div 1e-10; floating-point overflow"},
        {"7 mod 2", [](MPL *m) { return mpl_fp_mod(m, 7, 2); }, 1, ""},
        {"-7 mod 2", [](MPL *m) { return mpl_fp_mod(m, -7, 2); }, 1, ""},
        {"7 mod -2", [](MPL *m) { return mpl_fp_mod(m, 7, -2); }, -1, ""},
        {"-7 mod -2", [](MPL *m) { return mpl_fp_mod(m, -7, -2); }, -1, ""},
        {"-7 mod 3", [](MPL *m) { return mpl_fp_mod(m, -7, 3); }, 2, ""},
        {"7 mod -3", [](MPL *m) { return mpl_fp_mod(m, 7, -3); }, -2, ""},
        {"-6 mod 3", [](MPL *m) { return mpl_fp_mod(m, -6, 3); }, 0, ""},
        {"5 mod 0", [](MPL *m) { return mpl_fp_mod(m, 5, 0); }, 5, ""},
        {"0 mod 3", [](MPL *m) { return mpl_fp_mod(m, 0, 3); }, 0, ""},
        {"5.5 mod 2", [](MPL *m) { return mpl_fp_mod(m, 5.5, 2); }, 1.5, ""},
        {"0 ** 0", [](MPL *m) { return mpl_fp_power(m, 0, 0); }, 0, "0 ** 0; result undefined"},
        {"0 ** -1", [](MPL *m) { return mpl_fp_power(m, 0, -1); }, 0, "0 ** -1; result undefined"},
        {"0 ** 2", [](MPL *m) { return mpl_fp_power(m, 0, 2); }, 0, ""},
        {"-8 ** 1/3", [](MPL *m) { return mpl_fp_power(m, -8, 1.0 / 3.0); }, 0,
         "-8 ** 0.333333333333333; result undefined"},
        {"-2 ** 3", [](MPL *m) { return mpl_fp_power(m, -2, 3); }, -8, ""},
        {"10 ** -400", [](MPL *m) { return mpl_fp_power(m, 10, -400); }, 0, ""},
        {"10 ** 400", [](MPL *m) { return mpl_fp_power(m, 10, 400); }, 0,
         "10 ** 400; floating-point overflow"},
        {"0.1 ** -400", [](MPL *m) { return mpl_fp_power(m, 0.1, -400); }, 0,
         "0.1 ** -400; floating-point overflow"},
        {"0.5 ** 2000", [](MPL *m) { return mpl_fp_power(m, 0.5, 2000); }, 0, ""},
        // a subnormal base with an exponent in [-1, 0) overflows too
        {"tiny ** -1", [=](MPL *m) { return mpl_fp_power(m, tiny, -1); }, 0,
         "9.99999999999997e-311 ** -1; floating-point overflow"},
        {"tiny ** -0.5", [=](MPL *m) { return mpl_fp_power(m, tiny, -0.5); }, pow(tiny, -0.5), ""},
        {"2 ** 0.5", [](MPL *m) { return mpl_fp_power(m, 2, 0.5); }, sqrt(2.0), ""},
        {"exp", [](MPL *m) { return mpl_fp_exp(m, 0); }, 1, ""},
        {"exp over", [](MPL *m) { return mpl_fp_exp(m, 710); }, 0,
         "exp(710); floating-point overflow"},
        {"log", [](MPL *m) { return mpl_fp_log(m, 1); }, 0, ""},
        {"log 0", [](MPL *m) { return mpl_fp_log(m, 0); }, 0, "log(0); non-positive argument"},
        {"log10", [](MPL *m) { return mpl_fp_log10(m, 1000); }, 3, ""},
        {"log10 -1", [](MPL *m) { return mpl_fp_log10(m, -1); }, 0,
         "log10(-1); non-positive argument"},
        {"sqrt", [](MPL *m) { return mpl_fp_sqrt(m, 4); }, 2, ""},
        {"sqrt -4", [](MPL *m) { return mpl_fp_sqrt(m, -4); }, 0, "sqrt(-4); negative argument"},
        {"round 2.5", [](MPL *m) { return mpl_fp_round(m, 2.5, 0); }, 3, ""},
        {"round -2.5", [](MPL *m) { return mpl_fp_round(m, -2.5, 0); }, -2, ""},
        {"trunc -2.7", [](MPL *m) { return mpl_fp_trunc(m, -2.7, 0); }, -2, ""},
        {"trunc 2.7", [](MPL *m) { return mpl_fp_trunc(m, 2.7, 0); }, 2, ""},
        {"round 2 places", [](MPL *m) { return mpl_fp_round(m, 3.14159, 2); }, 3.14, ""},
        {"trunc 3 places", [](MPL *m) { return mpl_fp_trunc(m, -3.14159, 3); }, -3.141, ""},
        {"round -2 places", [](MPL *m) { return mpl_fp_round(m, 1234, -2); }, 1200, ""},
        {"round 18 places", [](MPL *m) { return mpl_fp_round(m, 0.1234567890123456789, 18); },
         0.1234567890123456789, ""},
        {"round huge", [](MPL *m) { return mpl_fp_round(m, 1e308, 10); }, 1e308, ""},
        {"round -400 places", [](MPL *m) { return mpl_fp_round(m, 5e300, -400); }, 0, ""},
        {"round 1e9 places", [](MPL *m) { return mpl_fp_round(m, 2.5, 1e9); }, 2.5, ""},
        {"round non-integer", [](MPL *m) { return mpl_fp_round(m, 2.5, 0.5); }, 0,
         "round(2.5, 0.5); non-integer second argument"},
        {"trunc non-integer", [](MPL *m) { return mpl_fp_trunc(m, 1, -1.5); }, 0,
         "trunc(1, -1.5); non-integer second argument"},
        {"Uniform(1, 1)", [](MPL *m) { return mpl_uniform(m, 1, 1); }, 0,
         "Uniform(1, 1); invalid range"},
        {"Uniform(2, 1)", [](MPL *m) { return mpl_uniform(m, 2, 1); }, 0,
         "Uniform(2, 1); invalid range"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        double got = 0;
        // The assignment to got is reached only when the operation returns. An expected error that
        // does not occur shows as an empty msg against the row's text.
        std::string msg = error_of([&](MPL *m) { got = c.f(m); });
        EXPECT_EQ(msg, c.message);
        // After an error got still holds its initial 0, which says nothing about the operation.
        // Results are compared exactly, without a tolerance.
        if (msg.empty()) {
            EXPECT_EQ(got, c.value);
            EXPECT_TRUE(std::isfinite(got));
        }
    }
}

// The size is floor((tf - t0) / dt) + 1, but not below 0. For 1 .. 10 by 3 that is 3 + 1 = 4, for
// 5 .. 1 by -2 it is 2 + 1 = 3, and 5 .. 1 by 1 is empty. The largest size accepted is 2147483646,
// and one member more is refused. The rows at 1e308 have a difference that overflows a double, yet
// must still come out as too large or as empty.
TEST(MplValues, Progressions) {
    struct P {
        double t0, tf, dt;
        int size;
        const char *message;
    };
    const P cases[] = {
        {1, 0, 1, 0, ""},
        {0, 1, 0.1, 11, ""},
        {1, 10, 3, 4, ""},
        {5, 1, 1, 0, ""},
        {5, 1, -2, 3, ""},
        {1, 1, 1, 1, ""},
        {1, 3e9, 1, 0, "1 .. 3000000000 by 1; set too large"},
        {1, 2, 0, 0, "1 .. 2 by 0; zero stride not allowed"},
        {-1e308, 1e308, 1e-300, 0, "-1e+308 .. 1e+308 by 1e-300; set too large"},
        {1e308, -1e308, 1e-300, 0, ""},
        {0, 2147483645, 1, 2147483646, ""},
        {0, 2147483646, 1, 0, "0 .. 2147483646 by 1; set too large"},
    };
    for (const P &p : cases) {
        SCOPED_TRACE(std::to_string(p.t0) + " .. " + std::to_string(p.tf));
        // No row expects -1, so a size that was never assigned cannot match by accident.
        int size = -1;
        EXPECT_EQ(error_of([&](MPL *m) { size = mpl_arelset_size(m, p.t0, p.tf, p.dt); }),
                  p.message);
        if (*p.message == '\0') {
            EXPECT_EQ(size, p.size);
        }
    }
    Values v;
    ELEMSET *s = mpl_create_arelset(v.mpl, 5, 1, -2);
    EXPECT_EQ(members(v.mpl, s), "5 3 1");
    // The last argument is a position counted from 1: the third member is 5 + (3 - 1) * -2 = 1, as
    // in the listing above.
    EXPECT_EQ(mpl_arelset_member(v.mpl, 5, 1, -2, 3), 1);
    mpl_delete_elemset(v.mpl, s);
    s = mpl_create_arelset(v.mpl, 1, 10, 3);
    EXPECT_EQ(members(v.mpl, s), "1 4 7 10");
    mpl_delete_elemset(v.mpl, s);
}

TEST(MplValues, RandomFunctions) {
    Values v;
    // The seeding call takes no translator, so the generator's state lives outside v and has to be
    // set here for the draws to be repeatable.
    lib_init_rand(7);
    std::vector<double> first;
    for (int k = 0; k < 1000; k++) {
        // The draw is a whole number of 24 bits, from 0 to 16777215, held in a double.
        double r = mpl_fp_irand224(v.mpl);
        EXPECT_TRUE(r >= 0 && r < 16777216 && r == floor(r)) << r;
        double u = mpl_fp_uniform01(v.mpl);
        EXPECT_TRUE(u >= 0 && u < 1) << u;
        // Unlike the draw from [0, 1) above, this check lets the upper bound itself occur.
        double w = mpl_uniform(v.mpl, 2, 5);
        EXPECT_TRUE(w >= 2 && w <= 5) << w;
        double n = mpl_fp_normal(v.mpl, 10, 2);
        EXPECT_TRUE(std::isfinite(n));
        // Five normal draws are enough for the replay below. Each comes after three other draws of
        // its round, so it also depends on those.
        if (k < 5) first.push_back(n);
    }
    // the library's generator: the same seed gives the same draws
    lib_init_rand(7);
    // The replay has to repeat the calls of the first loop in the same order, with unused results
    // included. Dropping one would shift the later draws.
    for (int k = 0; k < 5; k++) {
        mpl_fp_irand224(v.mpl);
        mpl_fp_uniform01(v.mpl);
        mpl_uniform(v.mpl, 2, 5);
        EXPECT_EQ(mpl_fp_normal(v.mpl, 10, 2), first[k]);
    }
}

TEST(MplValues, StringsAndSymbols) {
    Values v;
    MPL *m = v.mpl;
    // texts of every length round-trip through their segments, one segment
    // per 12 characters with the terminating zero
    for (int len : {0, 11, 12, 13, 23, 24, 99, 100}) {
        std::string text;
        // The changing letters make a lost or swapped segment visible, which a run of one
        // character would hide.
        for (int k = 0; k < len; k++) text += (char)('a' + k % 26);
        STRING *s = mpl_create_string(m, text.c_str());
        // This is len + 1 divided by the segment size, rounded up: 11 characters need one segment,
        // 12 need two, and the empty string still needs one. It has to be checked before the copy
        // is made, and it counts from zero because each round deletes both of its strings.
        EXPECT_EQ(m->strings->count, (len + 1 + MPL_SEG_LEN - 1) / MPL_SEG_LEN) << len;
        char buf[MAX_LENGTH + 1];
        EXPECT_EQ(std::string(mpl_fetch_string(m, s, buf)), text);
        STRING *c = mpl_copy_string(m, s);
        EXPECT_EQ(mpl_compare_strings(m, s, c), 0);
        mpl_delete_string(m, c);
        mpl_delete_string(m, s);
    }
    // One character more than the longest text accepted in the loop above.
    EXPECT_INSIST(mpl_create_string(m, std::string(101, 'x').c_str()), "len <= MAX_LENGTH");

    struct F {
        SYMBOL *sym;
        const char *text;
    };
    // A string prints bare when it starts with a letter or underscore and goes on with characters
    // such as digits, '+', '-' and '.'. Otherwise it is quoted, with inner quotes doubled. The
    // string "2" is quoted, which tells it from the number 2. Numbers show 15 significant digits.
    const F formats[] = {
        {str_sym(m, "abc"), "abc"},
        {str_sym(m, "A-1.x"), "A-1.x"},
        {str_sym(m, "_z+"), "_z+"},
        {str_sym(m, "1abc"), "'1abc'"},
        {str_sym(m, "a b"), "'a b'"},
        {str_sym(m, ""), "''"},
        {str_sym(m, "it's"), "'it''s'"},
        {str_sym(m, "2"), "'2'"},
        {mpl_create_symbol_num(m, 0.1), "0.1"},
        {mpl_create_symbol_num(m, 1.0 / 3.0), "0.333333333333333"},
        {mpl_create_symbol_num(m, -1e300), "-1e+300"},
    };
    for (const F &f : formats) {
        EXPECT_EQ(std::string(mpl_format_symbol(m, f.sym)), f.text);
        mpl_delete_symbol(m, f.sym);
    }

    // order: numbers by value, then strings by unsigned characters
    std::vector<SYMBOL *> order = {mpl_create_symbol_num(m, -5),
                                   mpl_create_symbol_num(m, 2),
                                   mpl_create_symbol_num(m, 10),
                                   str_sym(m, ""),
                                   str_sym(m, "10"),
                                   str_sym(m, "9"),
                                   str_sym(m, "abcdefghijklm"),
                                   str_sym(m, "abcdefghijkln"),
                                   str_sym(m, "z"),
                                   str_sym(m, "\xe9")};
    // Each pair is compared both ways and each symbol with itself, so the list must be strictly
    // ascending. "10" precedes "9" because characters count, not values. The two long strings
    // differ only in their 13th character, which lies in the second segment. The byte 0xE9 comes
    // after "z" only if it is read as unsigned.
    for (size_t i = 0; i < order.size(); i++)
        for (size_t j = 0; j < order.size(); j++)
            EXPECT_EQ(mpl_compare_symbols(m, order[i], order[j]), i < j   ? -1
                                                                  : i > j ? 1
                                                                          : 0)
                << i << " " << j;
    for (SYMBOL *s : order) mpl_delete_symbol(m, s);

    // concatenation: a string even when it reads like a number
    SYMBOL *cat = mpl_concat_symbols(m, mpl_create_symbol_num(m, 1), mpl_create_symbol_num(m, 2.5));
    // The operands become the texts "1" and "2.5", and the joined string is quoted because it
    // starts with a digit. The concatenation consumes both operands, so cat is all there is to
    // delete.
    EXPECT_EQ(std::string(mpl_format_symbol(m, cat)), "'12.5'");
    mpl_delete_symbol(m, cat);
    // 60 + 40 is exactly 100 characters, the longest result allowed.
    cat = mpl_concat_symbols(m, str_sym(m, std::string(60, 'a')), str_sym(m, std::string(40, 'b')));
    char buf[MAX_LENGTH + 1];
    EXPECT_EQ(std::string(mpl_fetch_string(m, cat->str, buf)),
              std::string(60, 'a') + std::string(40, 'b'));
    mpl_delete_symbol(m, cat);
}

TEST(MplValues, ConcatenationLimitNamesBothOperands) {
    // 60 + 41 gives 101 characters, one over the limit, though each operand is valid alone.
    std::string a(60, 'a'), b = "b" + std::string(40, 'c');
    EXPECT_EQ(error_of([&](MPL *m) { mpl_concat_symbols(m, str_sym(m, a), str_sym(m, b)); }),
              a + " & " + b + "; resultant symbol exceeds 100 characters");
    // Here 88 characters meet the 17 of the formatted number, 105 in all. The message shows each
    // operand as a symbol would print, so the one with a space is quoted.
    EXPECT_EQ(error_of([&](MPL *m) {
                  mpl_concat_symbols(m, str_sym(m, "x y" + std::string(85, 'a')),
                                     mpl_create_symbol_num(m, 1.0 / 3));
              }),
              "'x y" + std::string(85, 'a') +
                  "' & 0.333333333333333; resultant symbol exceeds 100 characters");
}

TEST(MplValues, Tuples) {
    Values v;
    MPL *m = v.mpl;
    TUPLE *t = mpl_expand_tuple(m, tuple_of(m, {1}), str_sym(m, "a b"));
    EXPECT_EQ(mpl_tuple_dimen(m, t), 2);
    SYMBOL *s = str_sym(m, "kept");
    // Leaves "kept" in the translator's symbol buffer. Formatting a tuple formats its symbols as
    // well, and the check below shows that this does not disturb a text the caller still holds
    // there.
    mpl_format_symbol(m, s);
    EXPECT_EQ(std::string(mpl_format_tuple(m, '[', t)), "[1,'a b']");
    EXPECT_EQ(std::string(mpl_format_tuple(m, '(', t)), "(1,'a b')");
    // the symbol buffer is left as it was
    EXPECT_EQ(std::string(m->sym_buf), "kept");
    mpl_delete_symbol(m, s);

    TUPLE *one = tuple_of(m, {5});
    // With '(' a single component prints without brackets, which members() relies on for sets of
    // dimension 1. With '[' the brackets stay.
    EXPECT_EQ(std::string(mpl_format_tuple(m, '(', one)), "5");
    EXPECT_EQ(std::string(mpl_format_tuple(m, '[', one)), "[5]");
    // A null pointer is the tuple of dimension 0 and prints as nothing in either style.
    EXPECT_EQ(std::string(mpl_format_tuple(m, '[', nullptr)), "");
    EXPECT_EQ(std::string(mpl_format_tuple(m, '(', nullptr)), "");

    // Takes the first component only, giving (1), which sorts before (5).
    TUPLE *sub = mpl_build_subtuple(m, t, 1);
    EXPECT_EQ(mpl_compare_tuples(m, sub, one), -1);
    TUPLE *copy = mpl_copy_tuple(m, t);
    EXPECT_EQ(mpl_compare_tuples(m, copy, t), 0);
    EXPECT_EQ(mpl_build_subtuple(m, t, 0), nullptr);
    // Only tuples of equal dimension may be compared. Here the first components match and then one
    // list ends before the other.
    EXPECT_INSIST(mpl_compare_tuples(m, t, sub), "tuple1 == nullptr && tuple2 == nullptr");

    // a long tuple is cut at 255 characters ending in "..."
    TUPLE *big = mpl_create_tuple(m);
    // Twelve symbols of 30 characters, 11 commas and 2 brackets would need 373 characters, well
    // over the limit.
    for (int k = 0; k < 12; k++) big = mpl_expand_tuple(m, big, str_sym(m, std::string(30, 'x')));
    std::string shown = mpl_format_tuple(m, '[', big);
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown.substr(0, 32), "[" + std::string(30, 'x') + ",");
    EXPECT_EQ(shown.substr(252), "...");
    for (TUPLE *x : {t, one, sub, copy, big}) mpl_delete_tuple(m, x);
}

TEST(MplValues, SetOperationsKeepTheirOrder) {
    Values v;
    MPL *m = v.mpl;
    // The set takes over each tuple, and the operations below take over their operand sets. That
    // is why only the results are deleted at the end.
    auto set = [&](const std::vector<double> &nums) {
        ELEMSET *s = mpl_create_elemset(m, 1);
        for (double x : nums) mpl_check_then_add(m, s, tuple_of(m, {x}));
        return s;
    };
    // The first set stays as it is, then come the members of the second that are new: 4 and 5.
    ELEMSET *u = mpl_set_union(m, set({3, 1, 2}), set({4, 1, 5, 3}));
    EXPECT_EQ(members(m, u), "3 1 2 4 5");
    // The difference consumes its first operand, so it gets a copy and u stays valid until it is
    // deleted below.
    ELEMSET *d = mpl_set_diff(m, mpl_copy_elemset(m, u), set({1, 4}));
    EXPECT_EQ(members(m, d), "3 2 5");
    // First what only the left set has, 2, then what only the right set has in its own order, 5
    // and 4.
    ELEMSET *x = mpl_set_symdiff(m, set({1, 2, 3}), set({5, 3, 4, 1}));
    EXPECT_EQ(members(m, x), "2 5 4");
    // The order follows the left operand, hence 2 4 and not 4 2.
    ELEMSET *i = mpl_set_inter(m, set({1, 2, 3, 4}), set({4, 2, 9}));
    EXPECT_EQ(members(m, i), "2 4");
    // The left operand varies slowest. The dimensions add up, 1 + (1 + 1) = 3, and the inner pair
    // is flattened into the triple.
    ELEMSET *c = mpl_set_cross(m, set({1, 2}), mpl_set_cross(m, set({7}), set({8, 9})));
    EXPECT_EQ(c->dim, 3);
    EXPECT_EQ(members(m, c), "(1,7,8) (1,7,9) (2,7,8) (2,7,9)");
    for (ELEMSET *s : {u, d, x, i, c}) mpl_delete_elemset(m, s);
}

TEST(MplValues, DuplicateTuple) {
    // The second tuple shares only its last component with the first and is accepted. The third
    // equals the first in both components and stops the body.
    EXPECT_EQ(error_of([](MPL *m) {
                  ELEMSET *s = mpl_create_elemset(m, 2);
                  mpl_check_then_add(m, s, mpl_expand_tuple(m, tuple_of(m, {1}), str_sym(m, "a")));
                  mpl_check_then_add(m, s, mpl_expand_tuple(m, tuple_of(m, {2}), str_sym(m, "a")));
                  mpl_check_then_add(m, s, mpl_expand_tuple(m, tuple_of(m, {1}), str_sym(m, "a")));
              }),
              "duplicate tuple (1,a) detected");
}

TEST(MplValues, ArrayIndexIsBuiltOnTheFirstLargeSearch) {
    Values v;
    MPL *m = v.mpl;
    ARRAY *a = mpl_create_array(m, A_NUMERIC, 2);
    EXPECT_EQ(m->a_list, a);
    // The second component alone keeps the keys distinct, while the first repeats every seven
    // members, so a lookup must compare both.
    for (int k = 1; k <= 31; k++)
        mpl_add_member(m, a, tuple_of(m, {(double)(k % 7), (double)k}))->value.num = k;
    EXPECT_EQ(a->size, 31);
    // Adding members does not build the index. The first search over these 31 members does.
    EXPECT_EQ(a->tree, nullptr);
    // 10 % 7 is 3, so this is the key of the member added with k = 10. A search does not take over
    // its key, so key, late and miss are deleted by the test.
    TUPLE *key = tuple_of(m, {3, 10});
    MEMBER *hit = mpl_find_member(m, a, key);
    ASSERT_NE(a->tree, nullptr);
    EXPECT_EQ(a->tree->size, 31);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->value.num, 10);
    // Once the tree exists, each addition must enter it too, or the new member could not be found
    // through it. The loop made no negative components, so this key is new.
    mpl_add_member(m, a, tuple_of(m, {-1, -1}))->value.num = 32;
    EXPECT_EQ(a->tree->size, 32);
    // A separate tuple with equal numbers, so the match must be by value and not by pointer.
    TUPLE *late = tuple_of(m, {-1, -1});
    ASSERT_NE(mpl_find_member(m, a, late), nullptr);
    EXPECT_EQ(mpl_find_member(m, a, late), a->tail);
    // 11 % 7 is 4, so the stored key is (4,11) and (3,11) matches each component somewhere but no
    // member as a whole.
    TUPLE *miss = tuple_of(m, {3, 11});
    EXPECT_EQ(mpl_find_member(m, a, miss), nullptr);
    EXPECT_INSIST(mpl_find_member(m, a, tuple_of(m, {1})),
                  "mpl_tuple_dimen(mpl, tuple) == array->dim");
    // a second array goes to the front of a_list; deletion unlinks it
    ARRAY *b = mpl_create_array(m, A_SYMBOLIC, 0);
    EXPECT_EQ(m->a_list, b);
    EXPECT_EQ(b->next, a);
    // An array of dimension 0 has a single member whose tuple is null, and the search finds it
    // under the same null key.
    mpl_add_member(m, b, nullptr)->value.sym = str_sym(m, "v");
    EXPECT_NE(mpl_find_member(m, b, nullptr), nullptr);
    // Deletes the symbol and clears the slot, so that mpl_delete_array finds no pointer to a
    // symbol already gone.
    mpl_delete_value(m, A_SYMBOLIC, &b->head->value);
    EXPECT_EQ(b->head->value.sym, nullptr);
    mpl_delete_array(m, b);
    EXPECT_EQ(m->a_list, a);
    // The new head of the list must have no predecessor, or later unlinking would follow a pointer
    // to the deleted array.
    EXPECT_EQ(a->prev, nullptr);
    for (TUPLE *t : {key, late, miss}) mpl_delete_tuple(m, t);
    mpl_delete_array(m, a);
    EXPECT_EQ(m->a_list, nullptr);
}

TEST(MplValues, DeleteValueByType) {
    Values v;
    MPL *m = v.mpl;
    // The caller passes the type with each call, and one VALUE is reused for all of them. A number
    // is reset to 0, a pointer to null.
    VALUE val;
    val.num = 3;
    mpl_delete_value(m, A_NUMERIC, &val);
    EXPECT_EQ(val.num, 0);
    val.tuple = tuple_of(m, {1, 2});
    mpl_delete_value(m, A_TUPLE, &val);
    EXPECT_EQ(val.tuple, nullptr);
    val.set = mpl_create_arelset(m, 1, 3, 1);
    mpl_delete_value(m, A_ELEMSET, &val);
    EXPECT_EQ(val.set, nullptr);
    val.form = mpl_constant_term(m, 2);
    mpl_delete_value(m, A_FORMULA, &val);
    EXPECT_EQ(val.form, nullptr);
    // The variable is a local object that came from no pool, so deleting the value may clear only
    // the pointer to it.
    ELEMVAR x{};
    val.var = &x;
    mpl_delete_value(m, A_ELEMVAR, &val);
    EXPECT_EQ(val.var, nullptr);
}

// A linear form in list order, as "7 -1z 2x" (a variable's name is the
// character in its column number).
std::string show(const FORMULA *f) {
    // A term without a variable is the constant and prints as its bare coefficient. A null form,
    // which stands for zero, gives "".
    std::string s;
    for (; f != nullptr; f = f->next) {
        char buf[64];
        snprintf(buf, sizeof buf, "%s%g", s.empty() ? "" : " ", f->coef);
        s += buf;
        if (f->var != nullptr) s += (char)f->var->j;
    }
    return s;
}

TEST(MplValues, LinearForms) {
    Values v;
    MPL *m = v.mpl;
    // Value initialization sets temp to 0, the state that the checks after the combination expect
    // to find again.
    ELEMVAR x{}, y{}, z{};
    x.j = 'x';
    y.j = 'y';
    z.j = 'z';
    auto term = [&](double c, ELEMVAR *var) {
        // Makes c * var by combining it with 0 times a null form, as mpl_single_variable takes no
        // coefficient.
        return var == nullptr ? mpl_constant_term(m, c)
                              : mpl_linear_comb(m, c, mpl_single_variable(m, var), 0, nullptr);
    };
    auto form = [&](std::vector<std::pair<double, ELEMVAR *>> terms) {
        // terms appended in the order given (each comb puts the new one in front)
        FORMULA *f = nullptr, **link = &f;
        // The link points at the empty slot at the end of the list. A constant of 0 yields a null
        // term, which leaves the slot free for the next one. Variables may occur repeatedly, as
        // mpl_reduce_terms needs for its input.
        for (auto &t : terms) {
            *link = term(t.first, t.second);
            while (*link != nullptr) link = &(*link)->next;
        }
        return f;
    };
    EXPECT_EQ(mpl_constant_term(m, 0), nullptr);

    // 2 (x + 3y + 4) - (6y + z + 1) = 7 - z + 2x: the constant first, then the
    // variables in reverse order of first appearance; y cancels
    FORMULA *f = mpl_linear_comb(m, 2, form({{1, &x}, {3, &y}, {4, nullptr}}), -1,
                                 form({{6, &y}, {1, &z}, {1, nullptr}}));
    EXPECT_EQ(show(f), "7 -1z 2x");
    // Temp must be back at zero after the combination, even for y, which has no term left in the
    // result because 2 * 3 - 6 is 0.
    EXPECT_EQ(x.temp, 0);
    EXPECT_EQ(y.temp, 0);
    FORMULA *g = mpl_copy_formula(m, f);
    EXPECT_EQ(show(g), show(f));

    // Starts at a value other than the expected 7, so the check proves that the constant was
    // written.
    double c = -1;
    // The list head may change, so the result replaces g. The remaining terms come out in reverse
    // order, "-1z 2x" becoming "2x -1z".
    g = mpl_remove_constant(m, g, &c);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(show(g), "2x -1z");

    FORMULA *r = mpl_reduce_terms(
        m, form({{1, &x}, {2, nullptr}, {1, &y}, {2, &x}, {-1, &y}, {3, nullptr}, {1, &z}}));
    // Terms stand in reverse order of first appearance, and here the constant keeps its place
    // among them instead of leading: x is 1 + 2, the constant 2 + 3, and y cancels.
    EXPECT_EQ(show(r), "1z 5 3x");
    FORMULA *zero = mpl_reduce_terms(m, form({{1, &x}, {2, nullptr}, {-1, &x}, {-2, nullptr}}));
    EXPECT_EQ(zero, nullptr);
    // The form that cancelled completely is null and needs no deletion.
    for (FORMULA *h : {f, g, r}) mpl_delete_formula(m, h);

    // The lambda's m is the fresh translator made by error_of, not the one of this test. The
    // product 1e310 exceeds the range of a double, so scaling the constant already fails.
    EXPECT_EQ(error_of([](MPL *m) {
                  ELEMVAR w{};
                  mpl_linear_comb(m, 1e300, mpl_constant_term(m, 1e10), 1,
                                  mpl_single_variable(m, &w));
              }),
              "1e+300 * 10000000000; floating-point overflow");
}

} // namespace
