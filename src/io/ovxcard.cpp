// ovxcard -- fixed-column cards read and split for the MPS and basis file
// readers, and the names that MPS and basis files give rows and columns.

#include "ovxcore.h"
#include "io/ovxcard.h"

#include <errno.h>
#include <stdarg.h>
#include <string.h>

namespace ovx {

bool card_fail(CardReader &r, const char *fmt, ...) {
    char msg[256];
    va_list arg;
    va_start(arg, fmt);
    vsnprintf(msg, sizeof(msg), fmt, arg);
    va_end(arg);
    lib_print("%s:%d: %s", r.fname, r.count, msg);
    return false;
}

bool read_card(CardReader &r) {
    for (;;) {
        r.count++;
        memset(r.card, ' ', CARD_LEN);
        r.card[CARD_LEN] = '\0';
        int len = 0;
        for (;;) {
            int c = getc_unlocked(r.fp);
            if (c == EOF) {
                if (ferror(r.fp)) return card_fail(r, "read error - %s", strerror(errno));
                return card_fail(r, len == 0 ? "unexpected eof" : "missing final LF");
            }
            if (c == '\r') continue;
            if (c == '\n') break;
            if (c < 0x20 || c == 0x7F) return card_fail(r, "invalid control character 0x%02X", c);
            if (len == CARD_LEN) return card_fail(r, "card image too long");
            r.card[len++] = (char)c;
        }
        if (r.card[0] != '*') return true;
    }
}

bool is_indicator(const CardReader &r, const char *keyword) {
    size_t len = strlen(keyword);
    return strncmp(r.card, keyword, len) == 0 && r.card[len] == ' ';
}

namespace {

// Columns first..last (1-based) are all blank.
bool gap_blank(const CardReader &r, int first, int last) {
    for (int k = first; k <= last; k++)
        if (r.card[k - 1] != ' ') return false;
    return true;
}

// Columns of the six fields of a data card, and of the gap after each.
struct FieldSpec {
    int first, width;        // columns of the field
    int gap_first, gap_last; // columns that must be blank after it
    bool comment;            // a '$' at its start ends the card
};
constexpr FieldSpec FIELDS[6] = {
    {2, 2, 4, 4, false},     {5, 8, 13, 14, false}, {15, 8, 23, 24, true},
    {25, 12, 37, 39, false}, {40, 8, 48, 49, true}, {50, 12, 62, 71, false},
};

} // namespace

void take_field(const CardReader &r, char *dst, int first, int width) {
    memcpy(dst, r.card + first - 1, width);
    dst[width] = '\0';
    lib_strspx(dst);
}

bool split_card(CardReader &r) {
    char *field[6] = {r.f1, r.f2, r.f3, r.f4, r.f5, r.f6};
    for (char *f : field) f[0] = '\0';
    if (!gap_blank(r, 1, 1)) return card_fail(r, "invalid data card");
    for (int k = 0; k < 6; k++) {
        const FieldSpec &spec = FIELDS[k];
        take_field(r, field[k], spec.first, spec.width);
        if (spec.comment && field[k][0] == '$') {
            field[k][0] = '\0';
            return true;
        }
        if (!gap_blank(r, spec.gap_first, spec.gap_last)) return card_fail(r, "invalid data card");
    }
    return true;
}

void mps_name(const char *own, char prefix, int k, char out[MPS_NAME_SIZE]) {
    if (own != nullptr && strlen(own) <= 8 && own[0] != '$' && strcmp(own, "'MARKER'") != 0)
        strcpy(out, own);
    else
        snprintf(out, MPS_NAME_SIZE, "%c%07d", prefix, k);
}

} // namespace ovx
