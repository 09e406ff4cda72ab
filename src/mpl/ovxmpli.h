/* ovxmpli.h -- helpers the translator's modules share (not installed). */

#ifndef OVXMPLI_H
#define OVXMPLI_H

#include "ovxcore.h"
#include "ovxmpl.h"

namespace ovx {
namespace mpl {

/* Thrown by mpl_error after the message is printed; caught only by the
 * routines that start a phase (reading the model, reading data, generating),
 * which then return phase 4.  Everything built so far stays in the pools of
 * the translator, so nothing is lost on the way. */
struct Abandon {};

/* Runs one phase of the translator (reading the model, reading data,
 * generating) under its recovery point: an error reported in body leaves
 * phase 4 behind.  Returns the phase reached. */
template <typename Body>
int run_phase(MPL *mpl, Body body) {
    mpl->recovery = 1;
    mpl->depth = 0;
    try {
        body();
    } catch (const Abandon &) {
        xassert(mpl->phase == 4);
    }
    mpl->recovery = 0;
    return mpl->phase;
}

/* Longest file name shown in a message; a longer one is cut. */
constexpr int FILE_SHOWN = 1024;

/* Copy of a text (at most 255 characters) in the translator's pool. */
char *pool_strdup(MPL *mpl, const char *s);

/* A record of type T from the translator's pool. */
template <typename T>
T *pool_new(MPL *mpl) {
    return static_cast<T *>(dmp_get_atomv(mpl->pool, (int)sizeof(T)));
}

/* Counts one level of expression nesting for its lifetime; beyond
 * MPL_MAX_DEPTH the expression is rejected before the stack runs out. */
class Nesting {
  public:
    explicit Nesting(MPL *mpl) : mpl_(mpl) {
        if (++mpl_->depth > MPL_MAX_DEPTH) {
            mpl_->depth--;
            mpl_error(mpl_, "expression nesting too deep");
        }
    }
    ~Nesting() { mpl_->depth--; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

  private:
    MPL *mpl_;
};

/* The implicit conversions of the parser: each wraps an operand of the
 * type it converts from and leaves any other operand as it is. */
inline CODE *to_numeric(MPL *mpl, CODE *x) {
    return x->type == A_SYMBOLIC ? mpl_make_unary(mpl, O_TONUM, x, A_NUMERIC, 0) : x;
}
inline CODE *to_symbolic(MPL *mpl, CODE *x) {
    return x->type == A_NUMERIC ? mpl_make_unary(mpl, O_TOSYM, x, A_SYMBOLIC, 0) : x;
}
/* symbolic -> numeric -> logical */
inline CODE *to_logical(MPL *mpl, CODE *x) {
    x = to_numeric(mpl, x);
    return x->type == A_NUMERIC ? mpl_make_unary(mpl, O_TOLOG, x, A_LOGICAL, 0) : x;
}
/* numeric -> symbolic -> 1-tuple */
inline CODE *to_tuple(MPL *mpl, CODE *x) {
    x = to_symbolic(mpl, x);
    return x->type == A_SYMBOLIC ? mpl_make_unary(mpl, O_TOTUPLE, x, A_TUPLE, 1) : x;
}
/* symbolic -> numeric -> linear form */
inline CODE *to_formula(MPL *mpl, CODE *x) {
    x = to_numeric(mpl, x);
    return x->type == A_NUMERIC ? mpl_make_unary(mpl, O_TOFORM, x, A_FORMULA, 0) : x;
}

/* Values deleted when the scope ends, also when an error unwinds it. */
struct TupleHolder {
    MPL *mpl;
    TUPLE *tuple;
    ~TupleHolder() { mpl_delete_tuple(mpl, tuple); }
};
struct FormHolder {
    MPL *mpl;
    FORMULA *form;
    ~FormHolder() { mpl_delete_formula(mpl, form); }
    FORMULA *release() {
        FORMULA *f = form;
        form = nullptr;
        return f;
    }
};

/* A symbol's number; a string converts when it reads as a number (else
 * the error "cannot convert %s to floating-point number"). */
double symbol_number(MPL *mpl, const SYMBOL *sym);

/* True when the stack in use has less room left than evaluation keeps in
 * reserve (what a message with a print hook needs); the first call learns
 * the thread's stack. */
bool stack_short_init(MPL *mpl);
inline bool stack_short(MPL *mpl) {
    char here;
    if (mpl->stack_low == nullptr) return stack_short_init(mpl);
    return static_cast<void *>(&here) < mpl->stack_low;
}

/* Runs f() on a fresh stack segment (mpl_deep_call). */
template <typename F>
void on_new_stack(MPL *mpl, F &f) {
    mpl_deep_call(
        mpl, [](MPL *, void *p) { (*static_cast<F *>(p))(); }, &f);
}

/* Deletes the indexes of an array's members by fixed positions. */
void delete_slice_indexes(ARRAY *array);

/* fn(mpl, args...) evaluated on a fresh stack segment. */
template <typename Fn, typename... Args>
auto deeper(MPL *mpl, Fn fn, Args... args) -> decltype(fn(mpl, args...)) {
    decltype(fn(mpl, args...)) result{};
    auto f = [&] { result = fn(mpl, args...); };
    on_new_stack(mpl, f);
    return result;
}

/* ASCII character classes of a byte, whatever the process locale. */
inline bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
inline bool is_letter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool is_alnum(int c) {
    return is_letter(c) || is_digit(c);
}

} // namespace mpl
} // namespace ovx

#endif
