/* ovxsva.h -- lookup and removal of elements in the row and column lists of
 * the sparse vector area, shared by the factorization and its updates (not
 * installed). */

#ifndef OVXSVA_H
#define OVXSVA_H

#include "ovxcore.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovx {

/* Position of index key in the list sv_ind[ptr .. ptr+len-1].  A missing
 * element is a broken invariant, reported with the text of the check. */
inline int sva_find_at(const int *sv_ind, int ptr, int len, int key, const char *check, int line) {
    int end = ptr + len;
#if defined(__SSE2__)
    // eight indices per round: the lists of dense rows are long
    const __m128i k = _mm_set1_epi32(key);
    for (; ptr + 8 <= end; ptr += 8) {
        __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128((const __m128i *)(sv_ind + ptr)), k);
        __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128((const __m128i *)(sv_ind + ptr + 4)), k);
        int m = _mm_movemask_ps(_mm_castsi128_ps(a)) | _mm_movemask_ps(_mm_castsi128_ps(b)) << 4;
        if (m != 0) return ptr + __builtin_ctz(m);
    }
#endif
    while (ptr < end && sv_ind[ptr] != key) ptr++;
    if (ptr == end) lib_insist(check, OVX_FILE, line);
    return ptr;
}

#define sva_find(sv_ind, ptr, len, key, check)                                                     \
    ovx::sva_find_at(sv_ind, ptr, len, key, check, __LINE__)

/* Removes the element at pos from the list that starts at ptr with length
 * len: the last element takes its place.  Values move too unless sv_val is
 * null (lists that hold a pattern only). */
inline void sva_drop(int *sv_ind, double *sv_val, int pos, int ptr, int &len) {
    int last = ptr + len - 1;
    sv_ind[pos] = sv_ind[last];
    if (sv_val != nullptr) sv_val[pos] = sv_val[last];
    len--;
}

} // namespace ovx

#endif
