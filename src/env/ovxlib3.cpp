// ovxlib3 -- strict text-to-number conversion, space removal, rational
// approximation and the portable subtractive random generator.

#include "ovxcore.h"

#include <ctype.h>
#include <float.h>
#include <locale.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

// Returns 0 on success, 1 as soon as a digit overflows an int, and 2 for text other than an
// optional sign and digits, the empty string included; *val changes on success alone.
int lib_str2int(const char *str, int *val) {
    int k = 0, value = 0;
    bool negative = false;
    if (str[k] == '+') {
        k++;
    } else if (str[k] == '-') {
        negative = true;
        k++;
    }
    if (!isdigit((unsigned char)str[k])) return 2;
    for (; isdigit((unsigned char)str[k]); k++) {
        int d = str[k] - '0';
        // Test before multiplying, so that no intermediate value overflows.
        if (!negative) {
            // At value = 214748364 a digit 7 still gives 2147483647, while 8 returns 1.
            if (value > 214748364 || 10 * value > 2147483647 - d) return 1;
            value = 10 * value + d;
        } else {
            // Negative values are built downwards, since -2147483648 has no positive counterpart
            // in an int.
            if (value < -214748364 || 10 * value < -2147483647 - 1 + d) return 1;
            value = 10 * value - d;
        }
    }
    if (str[k] != '\0') return 2;
    *val = value;
    return 0;
}

namespace {

// The "C" locale, so that numbers read the same whatever locale the process
// (or a host such as a JVM) has set.
locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

} // namespace

// The syntax is checked by hand first, because strtod also takes leading blanks, hexadecimal and
// "inf". "5." and ".5" pass, while "." and "1e" return 2.
int lib_str2dbl(const char *str, double *val) {
    int k = 0;
    if (str[k] == '+' || str[k] == '-') k++;
    if (str[k] == '.') {
        k++;
        if (!isdigit((unsigned char)str[k])) return 2;
        k++;
    } else {
        if (!isdigit((unsigned char)str[k])) return 2;
        while (isdigit((unsigned char)str[k])) k++;
        if (str[k] == '.') k++;
    }
    while (isdigit((unsigned char)str[k])) k++;
    if (str[k] == 'E' || str[k] == 'e') {
        k++;
        if (str[k] == '+' || str[k] == '-') k++;
        if (!isdigit((unsigned char)str[k])) return 2;
    }
    while (isdigit((unsigned char)str[k])) k++;
    if (str[k] != '\0') return 2;
    char *endp;
    double x = strtod_l(str, &endp, c_locale());
    if (*endp != '\0') return 2;
    // Written as a negated range test, so that a NaN would fail it along with an overflow to
    // infinity.
    if (!(-DBL_MAX <= x && x <= +DBL_MAX)) return 1;
    if (-DBL_MIN < x && x < +DBL_MIN) x = 0.0;
    *val = x;
    return 0;
}

char *lib_strspx(char *str) {
    char *t = str;
    for (char *s = str; *s != '\0'; s++)
        if (*s != ' ') *t++ = *s;
    *t = '\0';
    return str;
}

char *lib_strtrim(char *str) {
    size_t len = strlen(str);
    while (len > 0 && str[len - 1] == ' ') len--;
    str[len] = '\0';
    return str;
}

// Returns the index k of the first convergent within eps of x. For x = 0.25 and a tiny eps, k = 0
// gives 0/1, then temp = 4 gives 1/4 and the result is 1.
int lib_fp2rat(double x, double eps, double *p, double *q) {
    if (!(0.0 <= x && x < 1.0)) lib_fault("fp2rat: x = %g; number out of range", x);
    // Convergents p_k/q_k of the continued fraction of x.
    double temp = x, p_prev = 1.0, q_prev = 0.0, pk = 0.0, qk = 1.0;
    int k;
    for (k = 0;; k++) {
        xassert(k <= 100);
        if (k > 0) {
            temp -= floor(temp);
            xassert(temp != 0.0);
            temp = 1.0 / temp;
            double a = floor(temp);
            double pn = a * pk + p_prev, qn = a * qk + q_prev;
            p_prev = pk, q_prev = qk;
            pk = pn, qk = qn;
        }
        if (fabs(x - pk / qk) <= eps) break;
    }
    *p = pk;
    *q = qk;
    return k;
}

namespace {

// Difference modulo 2^31: unsigned wrap-around and the mask keep it non-negative, so 0 - 1 gives
// 2147483647.
inline int rand_diff(int a, int b) {
    return (int)(((unsigned)a - (unsigned)b) & 0x7FFFFFFFu);
}

// Recomputes the 55 state words; returns the new A[55].
int flip_cycle(LIBENV *env) {
    int *A = env->rand_val;
    for (int i = 1; i <= 24; i++) A[i] = rand_diff(A[i], A[i + 31]);
    // Must follow the first loop: it reads A[1..31], whose words have been renewed by then.
    for (int i = 25; i <= 55; i++) A[i] = rand_diff(A[i], A[i - 24]);
    env->rand_ptr = &A[54];
    return A[55];
}

} // namespace

void lib_init_rand(int seed) {
    LIBENV *env = lib_env_ptr();
    int *A = env->rand_val;
    unsigned s = (unsigned)seed & 0x7FFFFFFFu;
    int prev = (int)(s & 0x7FFFFFFFu), next = 1;
    // A sentinel: the state words are non-negative, so -1 tells lib_next_rand that the batch is
    // used up.
    A[0] = -1;
    A[55] = prev;
    // 21 and 55 have no common factor, so the steps visit 1..54 once each before reaching 0.
    for (int i = 21; i != 0; i = (i + 21) % 55) {
        A[i] = next;
        s = (s >> 1) + ((s & 1u) << 30);
        int t = rand_diff(rand_diff(prev, next), (int)(s & 0x7FFFFFFFu));
        prev = next;
        next = t;
    }
    // Besides mixing, this sets rand_ptr, which lib_next_rand reads through.
    for (int k = 0; k < 5; k++) flip_cycle(env);
}

int lib_next_rand(void) {
    LIBENV *env = lib_env_ptr();
    int v = *env->rand_ptr;
    if (v >= 0) {
        env->rand_ptr--;
        return v;
    }
    return flip_cycle(env);
}

int lib_unif_rand(int m) {
    xassert(m >= 1);
    const unsigned two_to_the_31 = 0x80000000u;
    // The largest multiple of m up to 2^31; values from t on are redrawn, as they would favour
    // small remainders. For m = 3, t = 2147483646 and two values are rejected.
    unsigned t = two_to_the_31 - (two_to_the_31 % (unsigned)m);
    unsigned r;
    do {
        r = (unsigned)lib_next_rand();
    } while (r >= t);
    return (int)(r % (unsigned)m);
}
