// Text-to-number conversion, space removal, rational approximation and the
// random generator.

#include "testutil.h"

#include "ovxlib.h"

#include <math.h>
#include <string.h>

#include <thread>
#include <vector>

// Checks the library's small helpers by calling them with fixed inputs and comparing results
// exactly, except where a tolerance is the point. The two text converters share one contract: 0
// for success, 1 for a value out of range, 2 for malformed text. The generator tests depend on
// call order, because seeding and drawing change state kept for the calling thread, so each one
// seeds before it relies on a sequence.
TEST(Util, Str2Int) {
    struct {
        const char *text;
        int ret, val;
    } cases[] = {
        {"-2147483648", 0, -2147483647 - 1},
        {"2147483647", 0, 2147483647},
        {"+17", 0, 17},
        {"007", 0, 7},
        {"2147483648", 1, 0},
        {"-2147483649", 1, 0},
        {"99999999999", 1, 0},
        {"+", 2, 0},
        {"", 2, 0},
        {"12a", 2, 0},
        {" 12", 2, 0},
        {"12 ", 2, 0},
        {"1.0", 2, 0},
    };
    for (auto &c : cases) {
        int val = 12345;
        EXPECT_EQ(lib_str2int(c.text, &val), c.ret) << c.text;
        // On failure the output must be left alone, so the preset 12345 has to survive.
        EXPECT_EQ(val, c.ret == 0 ? c.val : 12345) << c.text;
    }
}

// Overflow and underflow differ: 1e400 is refused with 1, while 1e-400 succeeds and gives 0.
TEST(Util, Str2Dbl) {
    struct {
        const char *text;
        int ret;
        double val;
    } cases[] = {
        {"1.", 0, 1.0},     {".5", 0, 0.5},    {"-1.5e+3", 0, -1500.0},
        {"+2E-2", 0, 0.02}, {"123", 0, 123.0}, {"1e-400", 0, 0.0},
        {"1e400", 1, 0},    {"-1e400", 1, 0},  {".", 2, 0},
        {"e5", 2, 0},       {"1e", 2, 0},      {"1e+", 2, 0},
        {"1.5 ", 2, 0},     {"0x10", 2, 0},    {"inf", 2, 0},
        {"nan", 2, 0},      {"", 2, 0},        {"--1", 2, 0},
    };
    for (auto &c : cases) {
        double val = 99.0;
        EXPECT_EQ(lib_str2dbl(c.text, &val), c.ret) << c.text;
        EXPECT_EQ(val, c.ret == 0 ? c.val : 99.0) << c.text;
    }
    // A tiny but representable number below DBL_MIN is stored as 0.
    double val = 1.0;
    EXPECT_EQ(lib_str2dbl("1e-310", &val), 0);
    EXPECT_EQ(val, 0.0);
}

// The first helper drops inner spaces too; the second drops trailing ones only, so leading spaces
// stay.
TEST(Util, SpacesRemoval) {
    char a[] = "  a b  c  ";
    EXPECT_STREQ(lib_strspx(a), "abc");
    char b[] = "  a b  c  ";
    EXPECT_STREQ(lib_strtrim(b), "  a b  c");
    char c[] = "   ";
    EXPECT_STREQ(lib_strtrim(c), "");
}

TEST(Util, Fp2Rat) {
    double p, q;
    EXPECT_EQ(lib_fp2rat(0.5, 1e-9, &p, &q), 1);
    EXPECT_EQ(p, 1.0);
    EXPECT_EQ(q, 2.0);
    EXPECT_EQ(lib_fp2rat(0.0, 1e-9, &p, &q), 0);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(q, 1.0);
    // The continued fraction of 0.14159265 gives 1/7, 15/106, then 16/113. The second is off by
    // about 8e-5, the third by about 3e-7, so three steps are needed for 1e-6.
    int k = lib_fp2rat(M_PI - 3.0, 1e-6, &p, &q);
    EXPECT_LE(fabs(M_PI - 3.0 - p / q), 1e-6);
    EXPECT_EQ(p, 16.0); // 355/113 - 3 = 16/113
    EXPECT_EQ(q, 113.0);
    EXPECT_EQ(k, 3);
    EXPECT_FAULT(lib_fp2rat(1.0, 1e-9, &p, &q), "fp2rat: x = 1; number out of range");
    EXPECT_FAULT(lib_fp2rat(-0.25, 1e-9, &p, &q), "fp2rat: x = -0.25; number out of range");
}

namespace {

// Reseeds the calling thread's generator, so any sequence in progress there is lost.
std::vector<int> draw(int seed, int n) {
    lib_init_rand(seed);
    std::vector<int> v;
    for (int k = 0; k < n; k++) v.push_back(lib_next_rand());
    return v;
}

} // namespace

TEST(Util, RandomGenerator) {
    std::vector<int> a = draw(7, 200), b = draw(7, 200), c = draw(8, 200);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (int v : a) EXPECT_GE(v, 0);
    // Two threads seeded alike produce the same sequence; each has its own
    // generator, so this thread's sequence is not disturbed.
    lib_init_rand(7);
    // Uses up a[0], so the draw after both threads finish must give a[1].
    lib_next_rand();
    std::vector<int> t1, t2;
    std::thread th1([&] { t1 = draw(7, 200); });
    std::thread th2([&] { t2 = draw(7, 200); });
    th1.join();
    th2.join();
    EXPECT_EQ(t1, a);
    EXPECT_EQ(t2, a);
    EXPECT_EQ(lib_next_rand(), a[1]);
    // A fresh environment starts from seed 0.
    std::vector<int> zero = draw(0, 5);
    // The expected values are drawn beforehand, since this discards the generator state.
    lib_free_env();
    for (int k = 0; k < 5; k++) EXPECT_EQ(lib_next_rand(), zero[k]);
}

TEST(Util, RandomMatchesPortableReference) {
    // The published check values of the portable subtractive generator.
    lib_init_rand(-314159);
    EXPECT_EQ(lib_next_rand(), 119318998);
    for (int k = 1; k <= 133; k++) lib_next_rand();
    // The position matters: 134 draws come before this call.
    EXPECT_EQ(lib_unif_rand(0x55555555), 748103812);
}

TEST(Util, UniformRandom) {
    lib_init_rand(1);
    int counts[6] = {0};
    for (int k = 0; k < 60000; k++) {
        int v = lib_unif_rand(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        counts[v]++;
    }
    // Each value is expected 60000 / 6 = 10000 times with a standard deviation near 91, so 500 is
    // a wide margin.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    for (int k = 0; k < 100; k++) EXPECT_EQ(lib_unif_rand(1), 0);
    // The cast turns a negative result into a large number, so one comparison checks both ends.
    for (int k = 0; k < 100; k++) EXPECT_LT((unsigned)lib_unif_rand(2147483647), 2147483647u);
}
