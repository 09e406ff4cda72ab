// ovxstr -- segmented strings: texts of any length stored as chains of
// 12-character segments in a pool.

#include "ovxcore.h"
#include "ovxdmp.h"

#include <string.h>

namespace {

// One pool serves string headers and segments alike.
constexpr int STR_ATOM = sizeof(STR) > sizeof(SQE) ? (int)sizeof(STR) : (int)sizeof(SQE);

} // namespace

DMP *create_str_pool(void) {
    // Atoms take the size of the larger structure, so either kind fits in one.
    return dmp_create_pool(STR_ATOM);
}

STR *create_str(DMP *pool) {
    STR *str = static_cast<STR *>(dmp_get_atom(pool));
    // The header keeps its pool, which later calls use to get and free atoms.
    str->pool = pool;
    str->len = 0;
    str->head = str->tail = nullptr;
    return str;
}

STR *set_str(STR *str, const char *s) {
    clear_str(str);
    for (size_t left = strlen(s); left > 0;) {
        // A text of 30 characters becomes segments of 12, 12 and 6; the empty text has none.
        int n = left < STR_SEG_LEN ? (int)left : STR_SEG_LEN;
        SQE *sqe = static_cast<SQE *>(dmp_get_atom(str->pool));
        memcpy(sqe->data, s, n);
        sqe->next = nullptr;
        if (str->tail == nullptr)
            str->head = sqe;
        else
            str->tail->next = sqe;
        str->tail = sqe;
        str->len += n;
        s += n;
        left -= n;
    }
    return str;
}

// buf needs room for str->len + 1 characters. Segments carry no terminator, so the remaining
// length decides how much of the last one counts.
char *get_str(char *buf, STR *str) {
    char *out = buf;
    SQE *sqe = str->head;
    for (int left = str->len; left > 0; sqe = sqe->next) {
        xassert(sqe != NULL);
        int n = left < STR_SEG_LEN ? left : STR_SEG_LEN;
        memcpy(out, sqe->data, n);
        out += n;
        left -= n;
    }
    *out = '\0';
    return buf;
}

void clear_str(STR *str) {
    for (SQE *sqe = str->head; sqe != nullptr;) {
        // The link must be read before the atom that holds it is freed.
        SQE *next = sqe->next;
        dmp_free_atom(str->pool, sqe);
        sqe = next;
    }
    str->len = 0;
    str->head = str->tail = nullptr;
}

namespace {

// Copies the next segment's characters into buf and advances along the chain.
void take_segment(unsigned char *buf, int &left, SQE *&sqe) {
    int n = left < STR_SEG_LEN ? left : STR_SEG_LEN;
    memcpy(buf, sqe->data, n);
    left -= n;
    sqe = sqe->next;
}

} // namespace

int compare_str(STR *str1, STR *str2) {
    int left1 = str1->len, left2 = str2->len;
    SQE *sqe1 = str1->head, *sqe2 = str2->head;
    while (left1 > 0 || left2 > 0) {
        // Zero filling makes a shorter text sort before its extensions: "abc" against "abcd"
        // compares 0 with 'd'.
        unsigned char buf1[STR_SEG_LEN] = {0}, buf2[STR_SEG_LEN] = {0};
        if (left1 > 0) {
            xassert(sqe1 != NULL);
            take_segment(buf1, left1, sqe1);
        }
        if (left2 > 0) {
            xassert(sqe2 != NULL);
            take_segment(buf2, left2, sqe2);
        }
        int ret = memcmp(buf1, buf2, STR_SEG_LEN);
        if (ret != 0) return ret;
    }
    return 0;
}

void delete_str(STR *str) {
    // Segments go first: clear_str needs the header's head and pool, which are gone once the
    // header is freed.
    clear_str(str);
    dmp_free_atom(str->pool, str);
}
