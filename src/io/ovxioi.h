/* ovxioi.h -- helpers the file modules share (not installed): the "C" locale
 * while numbers are read or written, readers' messages, the name rule of
 * CPLEX LP files. */

#ifndef OVXIOI_H
#define OVXIOI_H

#include <locale.h>
#include <stdarg.h>
#include <stdio.h>

#include "ovxlib.h"

namespace ovx {

/* Switches the calling thread to the "C" locale while alive, so that numbers
 * are read and printed with a period whatever locale the process has set
 * (a host such as a JVM may set one).  Other threads are not affected. */
class CLocale {
  public:
    CLocale() : c_(newlocale(LC_ALL_MASK, "C", (locale_t)0)) {
        if (c_ != (locale_t)0) old_ = uselocale(c_);
    }
    ~CLocale() {
        if (c_ != (locale_t)0) {
            uselocale(old_);
            freelocale(c_);
        }
    }
    CLocale(const CLocale &) = delete;
    CLocale &operator=(const CLocale &) = delete;

  private:
    locale_t c_;
    locale_t old_ = (locale_t)0;
};

/* Prints a reader's message "file:line: text" from a format and its
 * arguments; the caller's file name is cut at 1024 characters, so that a
 * long path cannot make the line too long to print.  Returns false, for the
 * caller to unwind with. */
inline bool vprint_at(const char *fname, int line, const char *fmt, va_list arg) {
    char msg[512];
    vsnprintf(msg, sizeof(msg), fmt, arg);
    lib_print("%.*s:%d: %s", 1024, fname, line, msg);
    return false;
}

/* The name rule of CPLEX LP files, on byte values 0..255: a name starts with
 * an ASCII letter or one of twenty special characters and goes on with
 * those, digits and periods. */
struct LptNameBytes {
    enum : unsigned char { START = 1, NAME = 2 };
    unsigned char cls[256] = {};
    constexpr LptNameBytes() {
        for (int c = 0; c < 256; c++) {
            bool letter = ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z'), special = false;
            for (const char *s = "!\"#$%&()/,;?@_`'{}|~"; *s != '\0'; s++) special |= *s == c;
            if (letter || special) cls[c] = START | NAME;
            if (('0' <= c && c <= '9') || c == '.') cls[c] = NAME;
        }
    }
};

constexpr LptNameBytes LPT_NAME_BYTES;

inline bool lpt_name_start(int c) {
    return LPT_NAME_BYTES.cls[c & 0xFF] & LptNameBytes::START;
}

inline bool lpt_name_char(int c) {
    return LPT_NAME_BYTES.cls[c & 0xFF] & LptNameBytes::NAME;
}

} // namespace ovx

#endif
