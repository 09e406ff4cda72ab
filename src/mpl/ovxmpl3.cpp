// ovxmpl3 -- the translator's run-time values: guarded floating-point
// arithmetic and the random functions of the language, segmented strings,
// symbols, n-tuples, elemental sets and arithmetic progressions, linear
// forms, and the arrays that hold every set and every object's content.
//
// Every value comes from its own pool of the translator, so that
// mpl_terminate can tell which kind of value was lost.  An arithmetic
// check is made on the operands before the operation: no infinity or NaN
// is ever stored.

#include "mpl/ovxmpli.h"

#include <float.h>
#include <math.h>
#include <string.h>

using namespace ovx::mpl;

namespace {

// Overflow threshold of all guarded arithmetic.
constexpr double BIG = 0.999 * DBL_MAX;

// Precision of numbers in messages and in formatted symbols.
constexpr int PREC = DBL_DIG;

// Longest text of a formatted symbol or tuple.
constexpr int SHOWN = 255;

// Never returns, so the arithmetic functions call it as a plain statement and compute the result
// right after, with no else branch.
[[noreturn]] void fail2(MPL *mpl, const char *op, double x, double y, const char *what) {
    mpl_error(mpl, "%.*g %s %.*g; %s", PREC, x, op, PREC, y, what);
}

// ln(0.999 * DBL_MAX), the exponent bound of exp and power.
double exp_bound() {
    // The factor scales the logarithm itself: ln(DBL_MAX) is about 709.78 and the bound about
    // 709.07, so arguments between the two are refused as well.
    return 0.999 * log(DBL_MAX);
}

// Appends text to a buffer of SHOWN + 1 characters; when the text reaches
// SHOWN characters its last three become "...".
struct Shown {
    char *buf;
    int len = 0;
    explicit Shown(char *b) : buf(b) { buf[0] = '\0'; }
    void put(char c) {
        // Once len is SHOWN every later character is silently ignored, so callers may go on
        // appending without testing for space.
        if (len < SHOWN) {
            buf[len++] = c;
            buf[len] = '\0';
            // Writes the three dots and the terminating zero over buf[252..255], which is why the
            // buffer needs SHOWN + 1 characters. A text of exactly 255 characters gets the dots
            // too, since it cannot be known here whether more will follow.
            if (len == SHOWN) strcpy(buf + SHOWN - 3, "...");
        }
    }
    void put(const char *s) {
        while (*s != '\0') put(*s++);
    }
};

// Tells whether a string can be shown without quotes. An empty string fails on its first
// character, so it is shown as two apostrophes and stays visible in a message.
bool bare_symbol(const char *s) {
    if (!(is_letter((unsigned char)s[0]) || s[0] == '_')) return false;
    for (const char *p = s + 1; *p != '\0'; p++) {
        int c = (unsigned char)*p;
        if (!(is_alnum(c) || c == '+' || c == '-' || c == '.' || c == '_')) return false;
    }
    return true;
}

// A symbol as text for messages and names, into buf (SHOWN + 1 characters).
void format_symbol_into(MPL *mpl, const SYMBOL *sym, char *buf) {
    Shown out(buf);
    if (sym->str == nullptr) {
        char num[64];
        snprintf(num, sizeof num, "%.*g", PREC, sym->num);
        out.put(num);
        return;
    }
    char str[MAX_LENGTH + 1];
    mpl_fetch_string(mpl, sym->str, str);
    if (bare_symbol(str)) {
        out.put(str);
        return;
    }
    // An apostrophe inside the text is doubled, so it's comes out as 'it''s'. For a long string
    // the closing quote is lost to the truncation in Shown.
    out.put('\'');
    for (const char *p = str; *p != '\0'; p++) {
        if (*p == '\'') out.put('\'');
        out.put(*p);
    }
    out.put('\'');
}

// A symbol's own text: a number with 15 digits, a string unchanged.
void symbol_text(MPL *mpl, const SYMBOL *sym, char buf[MAX_LENGTH + 1]) {
    if (sym->str == nullptr)
        snprintf(buf, MAX_LENGTH + 1, "%.*g", PREC, sym->num);
    else
        mpl_fetch_string(mpl, sym->str, buf);
}

// Adapts mpl_compare_tuples to the callback form of the AVL tree. The translator is passed as the
// tree's info pointer when mpl_find_member builds the index.
int compare_members(void *info, const void *key1, const void *key2) {
    return mpl_compare_tuples(static_cast<MPL *>(info), static_cast<const TUPLE *>(key1),
                              static_cast<const TUPLE *>(key2));
}

// A null var marks a constant term. The term is linked in front of next, so passing the current
// head as next prepends to a form.
FORMULA *new_term(MPL *mpl, double coef, ELEMVAR *var, FORMULA *next) {
    FORMULA *term = static_cast<FORMULA *>(dmp_get_atom(mpl->formulae));
    term->coef = coef;
    term->var = var;
    term->next = next;
    return term;
}

} // namespace

// ---- guarded arithmetic ----

double mpl_fp_add(MPL *mpl, double x, double y) {
    // Only operands of equal sign can overflow, and only then is BIG - y formed, which itself
    // stays in range because y reduces BIG. Testing x + y afterwards would be too late, as the
    // infinity would already exist.
    if ((x > 0.0 && y > 0.0 && x > +BIG - y) || (x < 0.0 && y < 0.0 && x < -BIG - y))
        fail2(mpl, "+", x, y, "floating-point overflow");
    return x + y;
}

double mpl_fp_sub(MPL *mpl, double x, double y) {
    // The mirror of the addition check: a difference grows in magnitude only when the operands
    // have opposite signs, so BIG is again reduced, never enlarged.
    if ((x > 0.0 && y < 0.0 && x > +BIG + y) || (x < 0.0 && y > 0.0 && x < -BIG + y))
        fail2(mpl, "-", x, y, "floating-point overflow");
    return x - y;
}

// Returns the larger of x - y and zero: 5 less 3 gives 2, while 3 less 5 gives 0.
double mpl_fp_less(MPL *mpl, double x, double y) {
    if (x < y) return 0.0;
    // One direction is enough here, because a negative x with a positive y has already returned 0
    // above.
    if (x > 0.0 && y < 0.0 && x > +BIG + y) fail2(mpl, "less", x, y, "floating-point overflow");
    return x - y;
}

double mpl_fp_mul(MPL *mpl, double x, double y) {
    // A factor of magnitude at most 1 cannot enlarge the product, so the test is skipped for it.
    // That also keeps BIG / fabs(y) from overflowing or dividing by zero.
    if (fabs(y) > 1.0 && fabs(x) > BIG / fabs(y)) fail2(mpl, "*", x, y, "floating-point overflow");
    return x * y;
}

namespace {
// The checks of a division, with the operator's name in the messages.
void check_div(MPL *mpl, const char *op, double x, double y) {
    // Subnormal divisors count as zero as well, not just an exact 0. This test must precede the
    // next one, which relies on y being a normal number.
    if (fabs(y) < DBL_MIN) fail2(mpl, op, x, y, "floating-point zero divide");
    // Only a divisor below 1 in magnitude enlarges the quotient; for such a y the product BIG *
    // fabs(y) cannot overflow.
    if (fabs(y) < 1.0 && fabs(x) > BIG * fabs(y)) fail2(mpl, op, x, y, "floating-point overflow");
}
} // namespace

double mpl_fp_div(MPL *mpl, double x, double y) {
    check_div(mpl, "/", x, y);
    return x / y;
}

double mpl_fp_idiv(MPL *mpl, double x, double y) {
    check_div(mpl, "div", x, y);
    double q = x / y;
    // Rounds toward zero: -7 div 2 has q = -3.5 and gives -3, where floor alone would give -4.
    return q > 0.0 ? floor(q) : ceil(q);
}

// The result takes the sign of y, unlike C's fmod. For -7 mod 2, r is 1, then -1, then -1 + 2 = 1;
// for 7 mod -2, r is 1, then 1 - 2 = -1. Since mpl_fp_idiv truncates, the two do not recombine
// into x when the signs differ.
double mpl_fp_mod(MPL *mpl, double x, double y) {
    (void)mpl;
    if (x == 0.0) return 0.0;
    // A zero modulus is not an error but leaves x unchanged, and it must be caught before fmod,
    // which would yield NaN.
    if (y == 0.0) return x;
    double r = fmod(fabs(x), fabs(y));
    if (r != 0.0) {
        if (x < 0.0) r = -r;
        if ((x > 0.0 && y < 0.0) || (x < 0.0 && y > 0.0)) r += y;
    }
    return r;
}

double mpl_fp_power(MPL *mpl, double x, double y) {
    // Zero needs a positive exponent, so 0 ** 0 is refused too, and a negative base needs an
    // integer exponent, since pow would otherwise return NaN.
    if ((x == 0.0 && y <= 0.0) || (x < 0.0 && y != floor(y)))
        fail2(mpl, "**", x, y, "result undefined");
    if (x != 0.0) {
        const double big = exp_bound();
        // The size of the result is judged from y * lx without forming that product: lx is
        // compared with big / y, and the comparison flips when y is negative. For 10 ** 400, lx is
        // about 2.30 and big / y about 1.77, so the overflow is reported.
        double lx = log(fabs(x));
        // a tiny x raised to any negative y may overflow, not only y < -1
        // (1e-310 ** -1 is beyond every double)
        if ((fabs(x) > 1.0 && y > +1.0 && lx > big / y) ||
            (fabs(x) < 1.0 && y < 0.0 && lx < big / y))
            fail2(mpl, "**", x, y, "floating-point overflow");
        // These are the underflow cases, which give an exact zero instead of an error: for 10 **
        // -400, -lx is about -2.30, below big / y of about -1.77.
        if ((fabs(x) > 1.0 && y < -1.0 && -lx < big / y) ||
            (fabs(x) < 1.0 && y > +1.0 && -lx > big / y))
            return 0.0;
    }
    return pow(x, y);
}

double mpl_fp_exp(MPL *mpl, double x) {
    // Only the upper side is checked; a large negative argument simply makes exp approach or reach
    // zero.
    if (x > exp_bound()) mpl_error(mpl, "exp(%.*g); floating-point overflow", PREC, x);
    return exp(x);
}

double mpl_fp_log(MPL *mpl, double x) {
    if (x <= 0.0) mpl_error(mpl, "log(%.*g); non-positive argument", PREC, x);
    return log(x);
}

double mpl_fp_log10(MPL *mpl, double x) {
    if (x <= 0.0) mpl_error(mpl, "log10(%.*g); non-positive argument", PREC, x);
    return log10(x);
}

double mpl_fp_sqrt(MPL *mpl, double x) {
    if (x < 0.0) mpl_error(mpl, "sqrt(%.*g); negative argument", PREC, x);
    return sqrt(x);
}

namespace {
// x rounded (or truncated) to n decimal places; n stays a double, so no
// conversion to int can go out of range.
double to_places(MPL *mpl, const char *func, double x, double n, bool round) {
    if (n != floor(n))
        mpl_error(mpl, "%s(%.*g, %.*g); non-integer second argument", func, PREC, x, PREC, n);
    // Seventeen decimal places are the most that are attempted; beyond that x is returned as it
    // is.
    if (n > 17.0) return x;
    // A negative n works on places left of the point: round(1234, -2) has t = 0.01, v = 12.34,
    // then 12, and 12 / 0.01 gives 1200.
    double t = pow(10.0, n);
    // Keeps x * t from overflowing. An x too large for the scaling is returned unchanged.
    if (fabs(x) < BIG / t) {
        double v = x * t;
        // Rounding sends halves upward, not away from zero: 2.5 becomes 3 but -2.5 becomes -2.
        // Truncation goes toward zero for both signs.
        v = round ? floor(v + 0.5) : (x >= 0.0 ? floor(v) : ceil(v));
        // For a very negative n, such as -400, pow underflows to t = 0 and v is 0 as well.
        // Skipping the division then returns 0 instead of the NaN of 0 / 0.
        if (v != 0.0) v /= t;
        return v;
    }
    return x;
}
} // namespace

double mpl_fp_round(MPL *mpl, double x, double n) {
    return to_places(mpl, "round", x, n, true);
}

double mpl_fp_trunc(MPL *mpl, double x, double n) {
    return to_places(mpl, "trunc", x, n, false);
}

// ---- random numbers (the library's per-thread generator, never seeded here) ----

double mpl_fp_irand224(MPL *mpl) {
    (void)mpl;
    return (double)lib_unif_rand(16777216);
}

double mpl_fp_uniform01(MPL *mpl) {
    (void)mpl;
    // The divisor is 2 to the power 31, so a draw from 0 up to 2147483647 maps to a value from 0
    // up to but not including 1.
    return (double)lib_next_rand() / 2147483648.0;
}

double mpl_uniform(MPL *mpl, double a, double b) {
    if (a >= b) mpl_error(mpl, "Uniform(%.*g, %.*g); invalid range", PREC, a, PREC, b);
    double u = mpl_fp_uniform01(mpl);
    // Weighting the two ends avoids forming b - a, which overflows for a range such as -1e308 to
    // 1e308 although every result in it is representable.
    return mpl_fp_add(mpl, a * (1.0 - u), b * u);
}

// The polar method for a standard normal value: a point is drawn in the square from -1 to 1 until
// it falls inside the unit circle, then one coordinate is scaled. The number of uniform draws used
// per call therefore varies.
double mpl_fp_normal01(MPL *mpl) {
    double x, y, r;
    do {
        x = 2.0 * mpl_fp_uniform01(mpl) - 1.0;
        y = 2.0 * mpl_fp_uniform01(mpl) - 1.0;
        // The squared distance r must also not be zero, because the final formula takes log(r) and
        // divides by r.
        r = x * x + y * y;
    } while (r > 1.0 || r == 0.0);
    return y * sqrt(-2.0 * log(r) / r);
}

double mpl_fp_normal(MPL *mpl, double mu, double sigma) {
    return mpl_fp_add(mpl, mu, mpl_fp_mul(mpl, sigma, mpl_fp_normal01(mpl)));
}

// ---- segmented strings ----

STRING *mpl_create_string(MPL *mpl, const char *buf) {
    size_t len = strlen(buf);
    xassert(len <= MAX_LENGTH);
    STRING *head = nullptr, *tail = nullptr;
    // the terminating zero is stored too, in the last segment
    for (size_t at = 0; at <= len; at += MPL_SEG_LEN) {
        STRING *seg = static_cast<STRING *>(dmp_get_atom(mpl->strings));
        // The count includes the terminating zero, so a text of exactly MPL_SEG_LEN characters
        // takes two segments, the second holding just the zero. Bytes after the zero are left
        // unset, so readers must stop at it.
        size_t n = len + 1 - at < (size_t)MPL_SEG_LEN ? len + 1 - at : (size_t)MPL_SEG_LEN;
        memcpy(seg->seg, buf + at, n);
        seg->next = nullptr;
        if (head == nullptr)
            head = seg;
        else
            tail->next = seg;
        tail = seg;
    }
    return head;
}

STRING *mpl_copy_string(MPL *mpl, const STRING *str) {
    char buf[MAX_LENGTH + 1];
    return mpl_create_string(mpl, mpl_fetch_string(mpl, str, buf));
}

int mpl_compare_strings(MPL *mpl, const STRING *str1, const STRING *str2) {
    (void)mpl;
    xassert(str1 != nullptr && str2 != nullptr);
    for (;;) {
        for (int k = 0; k < MPL_SEG_LEN; k++) {
            unsigned char c1 = (unsigned char)str1->seg[k], c2 = (unsigned char)str2->seg[k];
            // Bytes are compared as unsigned, so characters above 127 sort after ASCII whatever
            // the sign of char. A string that is a prefix of the other is less, because its zero
            // meets a larger byte.
            if (c1 != c2) return c1 < c2 ? -1 : +1;
            if (c1 == '\0') return 0;
        }
        str1 = str1->next;
        str2 = str2->next;
        // Neither chain can end here: a terminating zero would have produced a difference or
        // equality in the loop above.
        xassert(str1 != nullptr && str2 != nullptr);
    }
}

char *mpl_fetch_string(MPL *mpl, const STRING *str, char buf[MAX_LENGTH + 1]) {
    (void)mpl;
    xassert(str != nullptr);
    int len = 0;
    for (;; str = str->next) {
        xassert(str != nullptr);
        for (int k = 0; k < MPL_SEG_LEN; k++) {
            // Tested before each store, so the last index written is MAX_LENGTH, the place of the
            // terminating zero in a string of full length.
            if (len > MAX_LENGTH) lib_insist("strlen(buf) <= MAX_LENGTH", OVX_FILE, __LINE__);
            buf[len] = str->seg[k];
            if (buf[len] == '\0') return buf;
            len++;
        }
    }
}

void mpl_delete_string(MPL *mpl, STRING *str) {
    xassert(str != nullptr);
    while (str != nullptr) {
        // The link is read before the segment goes back to the pool, since a freed atom may no
        // longer be used.
        STRING *next = str->next;
        dmp_free_atom(mpl->strings, str);
        str = next;
    }
}

// ---- symbols ----

SYMBOL *mpl_create_symbol_num(MPL *mpl, double num) {
    SYMBOL *sym = static_cast<SYMBOL *>(dmp_get_atom(mpl->symbols));
    sym->num = num;
    sym->str = nullptr;
    return sym;
}

// The symbol takes over str, which mpl_delete_symbol later frees with it. A non-null str is also
// what marks a symbol as a string; num is then ignored.
SYMBOL *mpl_create_symbol_str(MPL *mpl, STRING *str) {
    xassert(str != nullptr);
    SYMBOL *sym = static_cast<SYMBOL *>(dmp_get_atom(mpl->symbols));
    sym->num = 0.0;
    sym->str = str;
    return sym;
}

SYMBOL *mpl_copy_symbol(MPL *mpl, const SYMBOL *sym) {
    xassert(sym != nullptr);
    if (sym->str == nullptr) return mpl_create_symbol_num(mpl, sym->num);
    return mpl_create_symbol_str(mpl, mpl_copy_string(mpl, sym->str));
}

int mpl_compare_symbols(MPL *mpl, const SYMBOL *sym1, const SYMBOL *sym2) {
    xassert(sym1 != nullptr && sym2 != nullptr);
    if (sym1->str == nullptr && sym2->str == nullptr) {
        if (sym1->num < sym2->num) return -1;
        if (sym1->num > sym2->num) return +1;
        return 0;
    }
    // a number is less than any string
    if (sym1->str == nullptr) return -1;
    // Together with the line above this gives a total order over mixed symbols, which the AVL
    // index of mpl_find_member depends on.
    if (sym2->str == nullptr) return +1;
    return mpl_compare_strings(mpl, sym1->str, sym2->str);
}

void mpl_delete_symbol(MPL *mpl, SYMBOL *sym) {
    xassert(sym != nullptr);
    if (sym->str != nullptr) mpl_delete_string(mpl, sym->str);
    dmp_free_atom(mpl->symbols, sym);
}

char *mpl_format_symbol(MPL *mpl, const SYMBOL *sym) {
    xassert(sym != nullptr);
    // The text lives in one buffer of the translator, so the next call overwrites it. Two symbols
    // in one message need a copy of the first.
    format_symbol_into(mpl, sym, mpl->sym_buf);
    return mpl->sym_buf;
}

// Consumes both operands and always returns a string symbol, even for two numbers: 1 & 2 gives the
// text 12. The operands must be distinct objects, as each is deleted.
SYMBOL *mpl_concat_symbols(MPL *mpl, SYMBOL *sym1, SYMBOL *sym2) {
    char str1[MAX_LENGTH + 1], str2[MAX_LENGTH + 1];
    symbol_text(mpl, sym1, str1);
    symbol_text(mpl, sym2, str2);
    if (strlen(str1) + strlen(str2) > MAX_LENGTH) {
        // the first operand is copied out of the symbol buffer before the
        // second one is formatted into it
        char first[SHOWN + 1];
        format_symbol_into(mpl, sym1, first);
        mpl_error(mpl, "%s & %s; resultant symbol exceeds %d characters", first,
                  mpl_format_symbol(mpl, sym2), MAX_LENGTH);
    }
    // The operands are freed only after the length check, whose message still formats them.
    mpl_delete_symbol(mpl, sym1);
    mpl_delete_symbol(mpl, sym2);
    strcat(str1, str2);
    return mpl_create_symbol_str(mpl, mpl_create_string(mpl, str1));
}

// ---- n-tuples ----

TUPLE *mpl_create_tuple(MPL *mpl) {
    (void)mpl;
    // The empty tuple is a null pointer, which is why the other tuple routines accept null and
    // treat it as dimension zero.
    return nullptr;
}

// Takes over sym and appends it in place. The caller must keep the returned pointer, because for
// an empty tuple the new component is the head.
TUPLE *mpl_expand_tuple(MPL *mpl, TUPLE *tuple, SYMBOL *sym) {
    xassert(sym != nullptr);
    TUPLE *tail = static_cast<TUPLE *>(dmp_get_atom(mpl->tuples));
    tail->sym = sym;
    tail->next = nullptr;
    if (tuple == nullptr) return tail;
    TUPLE *last = tuple;
    while (last->next != nullptr) last = last->next;
    last->next = tail;
    return tuple;
}

int mpl_tuple_dimen(MPL *mpl, const TUPLE *tuple) {
    (void)mpl;
    int dim = 0;
    for (; tuple != nullptr; tuple = tuple->next) dim++;
    return dim;
}

namespace {
// A copy of the first n components (all when n < 0).
TUPLE *copy_components(MPL *mpl, const TUPLE *tuple, int n) {
    TUPLE *head = nullptr, **link = &head;
    // A negative n only moves further from zero, so the loop then ends at the end of the tuple
    // instead.
    for (; n != 0; n--) {
        if (tuple == nullptr) {
            // Running out of components is legal only when all were asked for; a subtuple longer
            // than its source fails here.
            xassert(n < 0);
            break;
        }
        TUPLE *comp = static_cast<TUPLE *>(dmp_get_atom(mpl->tuples));
        comp->sym = mpl_copy_symbol(mpl, tuple->sym);
        comp->next = nullptr;
        *link = comp;
        link = &comp->next;
        tuple = tuple->next;
    }
    return head;
}
} // namespace

TUPLE *mpl_copy_tuple(MPL *mpl, const TUPLE *tuple) {
    return copy_components(mpl, tuple, -1);
}

int mpl_compare_tuples(MPL *mpl, const TUPLE *tuple1, const TUPLE *tuple2) {
    for (;;) {
        if (tuple1 == nullptr || tuple2 == nullptr) {
            // Tuples are ordered by their first differing component, and both must have the same
            // dimension; reaching the end of only one is a programming error.
            xassert(tuple1 == nullptr && tuple2 == nullptr);
            return 0;
        }
        // numbers, the common case of searches, compared in place
        const SYMBOL *a = tuple1->sym, *b = tuple2->sym;
        int ret = a->str == nullptr && b->str == nullptr ? (a->num > b->num) - (a->num < b->num)
                                                         : mpl_compare_symbols(mpl, a, b);
        if (ret != 0) return ret;
        tuple1 = tuple1->next;
        tuple2 = tuple2->next;
    }
}

TUPLE *mpl_build_subtuple(MPL *mpl, const TUPLE *tuple, int dim) {
    xassert(dim >= 0);
    return copy_components(mpl, tuple, dim);
}

void mpl_delete_tuple(MPL *mpl, TUPLE *tuple) {
    while (tuple != nullptr) {
        TUPLE *next = tuple->next;
        mpl_delete_symbol(mpl, tuple->sym);
        dmp_free_atom(mpl->tuples, tuple);
        tuple = next;
    }
}

char *mpl_format_tuple(MPL *mpl, int c, const TUPLE *tuple) {
    xassert(c == '[' || c == '(');
    Shown out(mpl->tup_buf);
    int dim = mpl_tuple_dimen(mpl, tuple);
    // Square brackets surround any non-empty tuple, parentheses only two or more components: a
    // single a is shown as [a] or as plain a. An empty tuple gives an empty text in both styles.
    bool enclose = c == '[' ? dim > 0 : dim > 1;
    if (enclose) out.put((char)c);
    char sym[SHOWN + 1];
    for (const TUPLE *t = tuple; t != nullptr; t = t->next) {
        if (t != tuple) out.put(',');
        // Formatted into a local buffer, so that a text obtained earlier from mpl_format_symbol
        // survives this call.
        format_symbol_into(mpl, t->sym, sym);
        out.put(sym);
    }
    if (enclose) out.put(c == '[' ? ']' : ')');
    return mpl->tup_buf;
}

// ---- elemental sets ----

ELEMSET *mpl_create_elemset(MPL *mpl, int dim) {
    xassert(dim > 0);
    return mpl_create_array(mpl, A_NONE, dim);
}

MEMBER *mpl_find_tuple(MPL *mpl, ELEMSET *set, const TUPLE *tuple) {
    xassert(set != nullptr && set->type == A_NONE && set->dim > 0);
    return mpl_find_member(mpl, set, tuple);
}

// Takes over the tuple and does not look for duplicates. The caller must know the tuple is new, or
// use mpl_check_then_add.
MEMBER *mpl_add_tuple(MPL *mpl, ELEMSET *set, TUPLE *tuple) {
    xassert(set != nullptr && set->type == A_NONE && set->dim > 0);
    return mpl_add_member(mpl, set, tuple);
}

MEMBER *mpl_check_then_add(MPL *mpl, ELEMSET *set, TUPLE *tuple) {
    if (mpl_find_tuple(mpl, set, tuple) != nullptr)
        mpl_error(mpl, "duplicate tuple %s detected", mpl_format_tuple(mpl, '(', tuple));
    return mpl_add_tuple(mpl, set, tuple);
}

// A deep copy in the same member order. Duplicates need no check, as the source is already a set.
ELEMSET *mpl_copy_elemset(MPL *mpl, const ELEMSET *set) {
    xassert(set != nullptr && set->type == A_NONE && set->dim > 0);
    ELEMSET *copy = mpl_create_elemset(mpl, set->dim);
    for (MEMBER *memb = set->head; memb != nullptr; memb = memb->next)
        mpl_add_tuple(mpl, copy, mpl_copy_tuple(mpl, memb->tuple));
    return copy;
}

void mpl_delete_elemset(MPL *mpl, ELEMSET *set) {
    xassert(set != nullptr && set->type == A_NONE);
    mpl_delete_array(mpl, set);
}

// ---- arithmetic progressions ----

int mpl_arelset_size(MPL *mpl, double t0, double tf, double dt) {
    if (dt == 0.0)
        mpl_error(mpl, "%.*g .. %.*g by %.*g; zero stride not allowed", PREC, t0, PREC, tf, PREC,
                  dt);
    // The distance d is clamped to DBL_MAX in magnitude when the subtraction would overflow, which
    // can happen only for ends of opposite sign.
    double d;
    if (tf > 0.0 && t0 < 0.0 && tf > t0 + BIG)
        d = +DBL_MAX;
    else if (tf < 0.0 && t0 > 0.0 && tf < t0 - BIG)
        d = -DBL_MAX;
    else
        d = tf - t0;
    double count;
    // Guards the division below, which a small stride could overflow. The count is then either
    // beyond any limit, and reported as too large, or zero when the stride points away from tf.
    if (fabs(dt) < 1.0 && fabs(d) > fabs(dt) * BIG)
        count = (d > 0.0) == (dt > 0.0) ? DBL_MAX : 0.0;
    else {
        // For 1 .. 10 by 3 this is floor(9 / 3) + 1 = 4 members; for 10 .. 1 by 3 it is -3 + 1 =
        // -2, which becomes an empty set.
        count = floor(d / dt) + 1.0;
        if (count < 0.0) count = 0.0;
    }
    // the count is tested in double, so that only a fitting one becomes int
    if (count > 2147483646.0)
        mpl_error(mpl, "%.*g .. %.*g by %.*g; set too large", PREC, t0, PREC, tf, PREC, dt);
    return (int)(count + 0.5);
}

double mpl_arelset_member(MPL *mpl, double t0, double tf, double dt, int j) {
    xassert(1 <= j && j <= mpl_arelset_size(mpl, t0, tf, dt));
    // Numbering starts at 1, and each member is computed from t0 directly, so rounding errors do
    // not pile up as they would by repeated addition.
    return t0 + (double)(j - 1) * dt;
}

ELEMSET *mpl_create_arelset(MPL *mpl, double t0, double tf, double dt) {
    int size = mpl_arelset_size(mpl, t0, tf, dt);
    ELEMSET *set = mpl_create_elemset(mpl, 1);
    for (int j = 1; j <= size; j++) {
        double t = t0 + (double)(j - 1) * dt;
        mpl_add_tuple(mpl, set, mpl_expand_tuple(mpl, nullptr, mpl_create_symbol_num(mpl, t)));
    }
    return set;
}

// ---- set operations ----

ELEMSET *mpl_set_union(MPL *mpl, ELEMSET *X, ELEMSET *Y) {
    xassert(X != nullptr && Y != nullptr && X->dim == Y->dim);
    for (MEMBER *memb = Y->head; memb != nullptr; memb = memb->next)
        if (mpl_find_tuple(mpl, X, memb->tuple) == nullptr)
            mpl_add_tuple(mpl, X, mpl_copy_tuple(mpl, memb->tuple));
    // Y is consumed, and X is extended in place and returned. Its own members come first, then
    // those new from Y in their order.
    mpl_delete_elemset(mpl, Y);
    return X;
}

namespace {
// Appends to Z the members of X whose presence in Y is `in`.
void add_filtered(MPL *mpl, ELEMSET *Z, ELEMSET *X, ELEMSET *Y, bool in) {
    for (MEMBER *memb = X->head; memb != nullptr; memb = memb->next)
        if ((mpl_find_tuple(mpl, Y, memb->tuple) != nullptr) == in)
            mpl_add_tuple(mpl, Z, mpl_copy_tuple(mpl, memb->tuple));
}

// Consumes both operands and builds a new set. For X = {1, 2, 3} and Y = {2, 3, 4} the
// intersection is {2, 3}, the difference {1} and the symmetric difference {1, 4}.
ELEMSET *set_op(MPL *mpl, int op, ELEMSET *X, ELEMSET *Y) {
    xassert(X != nullptr && Y != nullptr && X->dim == Y->dim);
    ELEMSET *Z = mpl_create_elemset(mpl, X->dim);
    // The flag is true just for the intersection; both other operations start with the members of
    // X absent from Y.
    add_filtered(mpl, Z, X, Y, op == O_INTER);
    if (op == O_SYMDIFF) add_filtered(mpl, Z, Y, X, false);
    mpl_delete_elemset(mpl, X);
    mpl_delete_elemset(mpl, Y);
    return Z;
}
} // namespace

ELEMSET *mpl_set_diff(MPL *mpl, ELEMSET *X, ELEMSET *Y) {
    return set_op(mpl, O_DIFF, X, Y);
}

ELEMSET *mpl_set_symdiff(MPL *mpl, ELEMSET *X, ELEMSET *Y) {
    return set_op(mpl, O_SYMDIFF, X, Y);
}

ELEMSET *mpl_set_inter(MPL *mpl, ELEMSET *X, ELEMSET *Y) {
    return set_op(mpl, O_INTER, X, Y);
}

ELEMSET *mpl_set_cross(MPL *mpl, ELEMSET *X, ELEMSET *Y) {
    xassert(X != nullptr && Y != nullptr);
    // The members of Y vary fastest: {1, 2} cross {a, b} gives (1,a), (1,b), (2,a), (2,b). The
    // pairs are distinct if the operands hold no duplicates, so none is searched for.
    ELEMSET *Z = mpl_create_elemset(mpl, X->dim + Y->dim);
    for (MEMBER *mx = X->head; mx != nullptr; mx = mx->next)
        for (MEMBER *my = Y->head; my != nullptr; my = my->next) {
            TUPLE *tuple = mpl_copy_tuple(mpl, mx->tuple);
            TUPLE *last = tuple;
            while (last->next != nullptr) last = last->next;
            // The copy of the second tuple is hung directly onto the first; the walk above is
            // valid because a set's dimension is at least 1.
            last->next = mpl_copy_tuple(mpl, my->tuple);
            mpl_add_tuple(mpl, Z, tuple);
        }
    mpl_delete_elemset(mpl, X);
    mpl_delete_elemset(mpl, Y);
    return Z;
}

// ---- linear forms ----

FORMULA *mpl_constant_term(MPL *mpl, double coef) {
    // A zero constant is the empty form, a null pointer, so no term with a zero coefficient is
    // created here.
    return coef == 0.0 ? nullptr : new_term(mpl, coef, nullptr, nullptr);
}

FORMULA *mpl_single_variable(MPL *mpl, ELEMVAR *var) {
    xassert(var != nullptr);
    return new_term(mpl, 1.0, var, nullptr);
}

FORMULA *mpl_copy_formula(MPL *mpl, const FORMULA *form) {
    FORMULA *head = nullptr, **link = &head;
    for (; form != nullptr; form = form->next) {
        *link = new_term(mpl, form->coef, form->var, nullptr);
        link = &(*link)->next;
    }
    return head;
}

void mpl_delete_formula(MPL *mpl, FORMULA *form) {
    while (form != nullptr) {
        FORMULA *next = form->next;
        dmp_free_atom(mpl->formulae, form);
        form = next;
    }
}

namespace {
// Adds a * (each term of form) to its variable's scratch coefficient, and
// the constant terms to c.
void accumulate(MPL *mpl, double a, const FORMULA *form, double &c) {
    // The sums start from whatever the variables' temp fields hold, so these must be zero on
    // entry; take_scratch restores that state when the form is sifted.
    for (; form != nullptr; form = form->next) {
        double v = mpl_fp_mul(mpl, a, form->coef);
        if (form->var == nullptr)
            c = mpl_fp_add(mpl, c, v);
        else
            form->var->temp = mpl_fp_add(mpl, form->var->temp, v);
    }
}

// Moves each term of form that keep(term) accepts to the front of res, and
// frees the others.
template <typename Keep>
FORMULA *sift(MPL *mpl, FORMULA *form, FORMULA *res, Keep keep) {
    while (form != nullptr) {
        FORMULA *next = form->next;
        // Prepending reverses the order of the kept terms. The predicate may change the term it is
        // given, as take_scratch does.
        if (keep(form)) {
            form->next = res;
            res = form;
        } else {
            dmp_free_atom(mpl->formulae, form);
        }
        form = next;
    }
    return res;
}

// A variable term whose variable has a non-zero scratch coefficient takes
// it (and clears it); any other term is dropped.
bool take_scratch(FORMULA *term) {
    // A zero means either that the variable's coefficients cancelled out or that an earlier term
    // already took the sum. Both cases drop the term, which leaves at most one per variable.
    if (term->var == nullptr || term->var->temp == 0.0) return false;
    term->coef = term->var->temp;
    term->var->temp = 0.0;
    return true;
}
} // namespace

// Consumes both forms. With a = 2, fx = x + 3, b = -1 and fy = 2x + y, the scratch sums are 0 for
// x and -1 for y, and c is 6, so the result is 6 - y. Both forms are summed before either is
// sifted, because a variable may occur in both.
FORMULA *mpl_linear_comb(MPL *mpl, double a, FORMULA *fx, double b, FORMULA *fy) {
    double c = 0.0;
    accumulate(mpl, a, fx, c);
    accumulate(mpl, b, fy, c);
    // each term is reused for its variable's first occurrence: the result is
    // the variables in reverse order of first appearance, the constant first
    FORMULA *res = sift(mpl, fx, nullptr, take_scratch);
    res = sift(mpl, fy, res, take_scratch);
    if (c != 0.0) res = new_term(mpl, c, nullptr, res);
    return res;
}

// Consumes the form and returns its variable terms, in reverse order and without merging repeated
// variables. All constant terms are summed into *coef, which is 0 if there are none.
FORMULA *mpl_remove_constant(MPL *mpl, FORMULA *form, double *coef) {
    *coef = 0.0;
    return sift(mpl, form, nullptr, [&](FORMULA *term) {
        if (term->var != nullptr) return true;
        *coef = mpl_fp_add(mpl, *coef, term->coef);
        return false;
    });
}

// Merges repeated variables and constants in place: x + 2 + x + 3 becomes 5 + 2x, with the first x
// and the 2 reused and the other terms freed.
FORMULA *mpl_reduce_terms(MPL *mpl, FORMULA *form) {
    double c = 0.0;
    accumulate(mpl, 1.0, form, c);
    bool constant_seen = false;
    return sift(mpl, form, nullptr, [&](FORMULA *term) {
        if (term->var != nullptr) return take_scratch(term);
        // the first constant term carries the sum of them all
        bool keep = !constant_seen && c != 0.0;
        if (keep) term->coef = c;
        constant_seen = true;
        return keep;
    });
}

// ---- values and arrays ----

void mpl_delete_value(MPL *mpl, int type, VALUE *value) {
    xassert(value != nullptr);
    switch (type) {
    // Nothing is freed for these types; an elemental variable or constraint is only detached from
    // the value by the reset at the end.
    case A_NONE:
    case A_ELEMVAR:
    case A_ELEMCON:
        break;
    case A_NUMERIC:
        value->num = 0.0;
        // Leaves before the final reset of none, which is meant for the types that hold a pointer.
        return;
    case A_LOGICAL:
        value->bit = 0;
        return;
    case A_SYMBOLIC:
        mpl_delete_symbol(mpl, value->sym);
        break;
    case A_TUPLE:
        mpl_delete_tuple(mpl, value->tuple);
        break;
    case A_ELEMSET:
        mpl_delete_elemset(mpl, value->set);
        break;
    case A_FORMULA:
        mpl_delete_formula(mpl, value->form);
        break;
    default:
        // Always false, so an unknown type stops the program here.
        xassert(type != type);
    }
    value->none = nullptr;
}

ARRAY *mpl_create_array(MPL *mpl, int type, int dim) {
    xassert(type == A_NONE || type == A_NUMERIC || type == A_SYMBOLIC || type == A_ELEMSET ||
            type == A_ELEMVAR || type == A_ELEMCON);
    // Dimension 0 is allowed here, with the empty tuple as the only possible subscript;
    // mpl_create_elemset asks for at least 1.
    xassert(dim >= 0);
    ARRAY *array = static_cast<ARRAY *>(dmp_get_atom(mpl->arrays));
    array->type = type;
    array->dim = dim;
    array->size = 0;
    array->head = array->tail = nullptr;
    array->tree = nullptr;
    array->slices = nullptr;
    array->prev = nullptr;
    // New arrays go to the front of the translator's list of all arrays. It is linked both ways so
    // that mpl_delete_array can unlink one without a search.
    array->next = mpl->a_list;
    if (array->next != nullptr) array->next->prev = array;
    mpl->a_list = array;
    return array;
}

MEMBER *mpl_find_member(MPL *mpl, ARRAY *array, const TUPLE *tuple) {
    xassert(array != nullptr);
    xassert(mpl_tuple_dimen(mpl, tuple) == array->dim);
    // a large array is searched through an index, built on first search
    if (array->size > 30 && array->tree == nullptr) {
        array->tree = avl_create_tree(mpl, compare_members);
        for (MEMBER *memb = array->head; memb != nullptr; memb = memb->next)
            avl_insert_by_key(array->tree, memb->tuple)->link = memb;
    }
    if (array->tree != nullptr) {
        AVLNODE *node = avl_find_by_key(array->tree, tuple);
        return node == nullptr ? nullptr : static_cast<MEMBER *>(node->link);
    }
    for (MEMBER *memb = array->head; memb != nullptr; memb = memb->next)
        if (mpl_compare_tuples(mpl, memb->tuple, tuple) == 0) return memb;
    return nullptr;
}

// Takes over the tuple and appends at the tail, so iteration follows insertion order. Duplicates
// are not detected, and the caller fills in the value of the returned member.
MEMBER *mpl_add_member(MPL *mpl, ARRAY *array, TUPLE *tuple) {
    xassert(array != nullptr);
    xassert(mpl_tuple_dimen(mpl, tuple) == array->dim);
    MEMBER *memb = static_cast<MEMBER *>(dmp_get_atom(mpl->members));
    memb->tuple = tuple;
    memb->next = nullptr;
    memb->value.none = nullptr;
    // an index by fixed positions would miss the new member
    if (array->slices != nullptr) delete_slice_indexes(array);
    if (array->head == nullptr)
        array->head = memb;
    else
        array->tail->next = memb;
    array->tail = memb;
    array->size++;
    if (array->tree != nullptr) avl_insert_by_key(array->tree, memb->tuple)->link = memb;
    return memb;
}

// Frees the members and their tuples but not what their values own. Symbols or sets held there
// must be released with mpl_delete_value beforehand.
void mpl_delete_array(MPL *mpl, ARRAY *array) {
    xassert(array != nullptr);
    while (array->head != nullptr) {
        MEMBER *memb = array->head;
        array->head = memb->next;
        mpl_delete_tuple(mpl, memb->tuple);
        dmp_free_atom(mpl->members, memb);
    }
    if (array->tree != nullptr) avl_delete_tree(array->tree);
    delete_slice_indexes(array);
    // A null prev means the array is the first in the list, so the list head moves instead of a
    // neighbour's link.
    if (array->prev == nullptr)
        mpl->a_list = array->next;
    else
        array->prev->next = array->next;
    if (array->next != nullptr) array->next->prev = array->prev;
    dmp_free_atom(mpl->arrays, array);
}

// ---- running value routines outside a phase ----

int mpl_call(MPL *mpl, void (*func)(MPL *mpl, void *info), void *info) {
    xassert(!mpl->recovery);
    xassert(1 <= mpl->phase && mpl->phase <= 3);
    mpl->recovery = 1;
    int ret = 0;
    try {
        func(mpl, info);
    } catch (const Abandon &) {
        // An Abandon is expected only after the translator has entered phase 4, and the entry
        // check then refuses any further call on it.
        xassert(mpl->phase == 4);
        ret = 1;
    }
    mpl->recovery = 0;
    return ret;
}
