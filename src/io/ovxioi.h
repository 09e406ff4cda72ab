/* ovxioi.h -- helpers the file modules share (not installed). */

#ifndef OVXIOI_H
#define OVXIOI_H

#include <locale.h>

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

} // namespace ovx

#endif
