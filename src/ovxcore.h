/* ovxcore.h -- helpers shared by every module of the library (not installed). */

#ifndef OVXCORE_H
#define OVXCORE_H

#include "ovxlib.h"

#include <stddef.h>
#include <stdio.h>

#ifdef __FILE_NAME__
#define OVX_FILE __FILE_NAME__
#else
#define OVX_FILE __FILE__
#endif

/* Internal consistency check: a failure is a defect and ends the process
 * through lib_insist with the condition's text, file and line. */
#define xassert(expr) ((void)((expr) ? 0 : (lib_insist(#expr, OVX_FILE, __LINE__), 0)))

namespace ovx {

/* lib_ufclose that returns what fclose returns: 0, or EOF when the stream
 * could not be written out (errno says why). */
int close_file(FILE *fp);

/* Typed array from the guarded allocator. */
template <typename T>
inline T *alloc_array(int n) {
    return static_cast<T *>(lib_ucalloc(n, (int)sizeof(T)));
}

/* Owns a temporary array from the guarded allocator and frees it on scope
 * exit. */
template <typename T>
class TempArray {
  public:
    TempArray() = default;
    explicit TempArray(int n) : p_(alloc_array<T>(n)) {}
    ~TempArray() {
        if (p_ != nullptr) lib_ufree(p_);
    }
    TempArray(const TempArray &) = delete;
    TempArray &operator=(const TempArray &) = delete;
    TempArray(TempArray &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    void reset(int n) {
        if (p_ != nullptr) lib_ufree(p_);
        p_ = alloc_array<T>(n);
    }
    T *get() const { return p_; }
    operator T *() const { return p_; }
    T *release() {
        T *p = p_;
        p_ = nullptr;
        return p;
    }

  private:
    T *p_ = nullptr;
};

} // namespace ovx

#endif
