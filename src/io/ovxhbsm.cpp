// ovxhbsm -- the Harwell-Boeing reader (load_hbsm, free_hbsm) and the
// conversion of what it read into a MAT (hbsm_to_mat).

#include "ovxcore.h"
#include "ovxhbsm.h"
#include "io/ovxioi.h"

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <initializer_list>

namespace {

// The state of one call of load_hbsm.
struct Reader {
    const char *fname;
    FILE *fp = nullptr;
    int count = 0;     // cards read so far
    char card[80 + 1]; // the current card, blank-filled
    HBM *hbm = nullptr;
};

bool fail(Reader &r, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Prints "file:card: message"; the caller then unwinds with false.
bool fail(Reader &r, const char *fmt, ...) {
    va_list arg;
    va_start(arg, fmt);
    ovx::vprint_at(r.fname, r.count, fmt, arg);
    va_end(arg);
    return false;
}

bool read_card(Reader &r) {
    r.count++;
    // Blank filling lets fixed columns be read from a short line as if it were 80 columns wide.
    memset(r.card, ' ', 80);
    r.card[80] = '\0';
    int len = 0;
    for (;;) {
        int c = fgetc(r.fp);
        if (c == EOF) {
            if (ferror(r.fp)) return fail(r, "read error - %s", strerror(errno));
            // A last line must end in LF too; text cut off by the end of the file is refused
            // rather than taken as a card.
            return fail(r, len == 0 ? "unexpected eof" : "missing final LF");
        }
        if (c == '\n') return true;
        // Carriage returns are dropped without counting as columns, so files with CRLF line ends
        // read the same.
        if (c == '\r') continue;
        if (c < 0x20 || c == 0x7F) return fail(r, "invalid control character 0x%02X", (unsigned)c);
        // Tested when a further character arrives, so a line of exactly 80 characters passes.
        if (len == 80) return fail(r, "card image too long");
        r.card[len++] = (char)c;
    }
}

// Columns first..last (1-based) of the card with every blank removed.
void field(const Reader &r, int first, int last, char *out) {
    // out needs last - first + 2 characters: the columns plus the terminator.
    int len = 0;
    for (int k = first - 1; k < last; k++)
        if (r.card[k] != ' ') out[len++] = r.card[k];
    out[len] = '\0';
}

// Reads a 14-column integer. With size set, a negative value is refused as well, because the
// number later serves as a dimension or count. A blank field fails, since lib_str2int rejects
// empty text.
bool int_field(Reader &r, int first, const char *name, int &val, bool size) {
    char text[14 + 1];
    field(r, first, first + 13, text);
    if (lib_str2int(text, &val) != 0 || (size && val < 0))
        return fail(r, "field `%s' contains invalid value `%s'", name, text);
    return true;
}

// Reads four cards, and a fifth when right-hand sides are announced. The sizes and formats stored
// here steer read_arrays, so this must succeed first.
bool read_header(Reader &r) {
    HBM *h = r.hbm;
    if (!read_card(r)) return false;
    memcpy(h->title, r.card, 72);
    h->title[72] = '\0';
    for (int k = 71; k >= 0 && h->title[k] == ' '; k--) h->title[k] = '\0';
    field(r, 73, 80, h->key);
    lib_print("%s", h->title);
    lib_print("key = `%s'", h->key);

    if (!read_card(r)) return false;
    if (!int_field(r, 1, "totcrd", h->totcrd, false) ||
        !int_field(r, 15, "ptrcrd", h->ptrcrd, false) ||
        !int_field(r, 29, "indcrd", h->indcrd, false) ||
        !int_field(r, 43, "valcrd", h->valcrd, false) ||
        !int_field(r, 57, "rhscrd", h->rhscrd, false))
        return false;
    lib_print("totcrd = %d; ptrcrd = %d; indcrd = %d; valcrd = %d; rhscrd = %d", h->totcrd,
              h->ptrcrd, h->indcrd, h->valcrd, h->rhscrd);

    if (!read_card(r)) return false;
    memcpy(h->mxtype, r.card, 3);
    h->mxtype[3] = '\0';
    // strchr would also match a terminating zero, but read_card admits no control characters, so
    // the three characters are real ones. Lower-case letters are refused.
    if (strchr("RCP", h->mxtype[0]) == nullptr || strchr("SUHZR", h->mxtype[1]) == nullptr ||
        strchr("AE", h->mxtype[2]) == nullptr)
        return fail(r, "matrix type `%s' not recognised", h->mxtype);
    if (!int_field(r, 15, "nrow", h->nrow, true) || !int_field(r, 29, "ncol", h->ncol, true) ||
        !int_field(r, 43, "nnzero", h->nnzero, true) ||
        !int_field(r, 57, "neltvl", h->neltvl, true))
        return false;
    lib_print("mxtype = `%s'; nrow = %d; ncol = %d; nnzero = %d; neltvl = %d", h->mxtype, h->nrow,
              h->ncol, h->nnzero, h->neltvl);

    if (!read_card(r)) return false;
    field(r, 1, 16, h->ptrfmt);
    field(r, 17, 32, h->indfmt);
    field(r, 33, 52, h->valfmt);
    field(r, 53, 72, h->rhsfmt);
    lib_print("ptrfmt = %s; indfmt = %s; valfmt = %s; rhsfmt = %s", h->ptrfmt, h->indfmt, h->valfmt,
              h->rhsfmt);

    // Without this card nrhs keeps the zero from load_hbsm, and read_arrays stops before the
    // right-hand sides.
    if (h->rhscrd > 0) {
        if (!read_card(r)) return false;
        memcpy(h->rhstyp, r.card, 3);
        h->rhstyp[3] = '\0';
        if (!int_field(r, 15, "nrhs", h->nrhs, true) ||
            !int_field(r, 29, "nrhsix", h->nrhsix, true))
            return false;
        lib_print("rhstyp = `%s'; nrhs = %d; nrhsix = %d", h->rhstyp, h->nrhs, h->nrhsix);
    }
    return true;
}

// A parsed array format: `repeat` values of `width` columns per card.
struct Format {
    int repeat, width;
    char letter;
};

// Reads a number of 1 to 3 digits at s[p] if one is there; -1 if none.
int small_number(const char *s, int &p) {
    if (s[p] < '0' || s[p] > '9') return -1;
    int v = 0;
    while (s[p] >= '0' && s[p] <= '9') {
        v = v * 10 + (s[p++] - '0');
        // Stopping here keeps a long run of digits from overflowing; 256 lies just outside the
        // range that parse_format accepts.
        if (v > 255) return 256;
    }
    return v;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

bool parse_format(const char *fmt, Format &f) {
    int p = 0;
    if (fmt[p++] != '(') return false;
    int n = small_number(fmt, p);
    if (upper(fmt[p]) == 'P') {
        if (n < 0 || n > 255) return false; // the scale, read and ignored
        p++;
        if (fmt[p] == ',') p++;
        n = small_number(fmt, p);
    }
    // A missing repeat count means one value per card.
    f.repeat = n < 0 ? 1 : n;
    if (f.repeat < 1 || f.repeat > 255) return false;
    f.letter = upper(fmt[p++]);
    // The test for '\0' is needed because strchr finds the terminator of its own string; it also
    // stops the parse before p runs past the end of fmt.
    if (strchr("DEFGI", f.letter) == nullptr || f.letter == '\0') return false;
    f.width = small_number(fmt, p);
    if (f.width < 1 || f.width > 255) return false;
    if (fmt[p] == '.') {
        p++;
        // The number of decimals is checked but not kept, since real_value demands a written
        // decimal point instead of implying one.
        int d = small_number(fmt, p);
        if (d < 0 || d > 255) return false;
    }
    return fmt[p] == ')' && fmt[p + 1] == '\0';
}

// Converts a real value field by the format's rules (blanks removed).
bool real_value(Reader &r, const char *name, char *text, double &val) {
    // Without a point the digits would depend on the format's implied decimals, so such a value is
    // refused, a blank field included. A bare "0" is the same either way.
    if (strchr(text, '.') == nullptr && strcmp(text, "0") != 0) {
        lib_print("%.*s(%d): can't read array `%s' - value `%s' has no decimal point", 1024,
                  r.fname, r.count, name, text);
        return false;
    }
    // Room for the longest field, 80 characters, with the inserted 'E' and the terminator.
    char s[2 * 80 + 2];
    int len = 0;
    for (const char *t = text; *t != '\0'; t++) s[len++] = upper(*t);
    s[len] = '\0';
    // Fortran writes double precision exponents with D, which lib_str2dbl does not accept.
    char *d = strchr(s, 'D');
    if (d != nullptr) *d = 'E';
    // an exponent written without its letter: 1.5-3 is 1.5E-3
    char *sign = strchr(s + 1, '+');
    // The search starts at s + 1, so that the sign of the number itself is not taken for that of
    // an exponent.
    if (sign == nullptr) sign = strchr(s + 1, '-');
    if (sign != nullptr) {
        bool has_e = false;
        for (char *t = s; t < sign; t++)
            if (*t == 'E') has_e = true;
        if (!has_e) {
            // Shifts the sign, the digits and the terminator one place right to make room for the
            // letter; the regions overlap, hence memmove.
            memmove(sign + 1, sign, strlen(sign) + 1);
            *sign = 'E';
        }
    }
    if (lib_str2dbl(s, &val) != 0)
        return fail(r, "can't read array `%s' - invalid value `%s'", name, text);
    return true;
}

// Reads count values into arr[1..count] (ints when ints != null).
bool read_array(Reader &r, const char *name, const char *fmt, int64_t count, int *ints,
                double *reals) {
    Format f;
    if (!parse_format(fmt, f)) {
        lib_print("load_hbsm: format `%s' not recognised", fmt);
        return false;
    }
    if ((ints != nullptr) != (f.letter == 'I') || f.width > 80 || f.repeat * f.width > 80)
        return fail(r, "can't read array `%s' - invalid format `%s'", name, fmt);
    // Starting at a full count makes the first value read a new card, so an array begins on a
    // fresh card and an empty one reads none.
    int pos = f.repeat; // values taken from the current card
    for (int64_t k = 1; k <= count; k++) {
        if (pos == f.repeat) {
            if (!read_card(r)) return false;
            pos = 0;
        }
        char text[80 + 1];
        // With a width of 20, the third value of a card (pos = 2) is taken from columns 41 to 60.
        field(r, pos * f.width + 1, pos * f.width + f.width, text);
        pos++;
        if (ints != nullptr) {
            if (lib_str2int(text, &ints[k]) != 0)
                return fail(r, "can't read array `%s' - invalid value `%s'", name, text);
        } else if (!real_value(r, name, text, reals[k])) {
            return false;
        }
    }
    return true;
}

// A new array for elements 1..count (count may be 0), or null after the
// message naming the header field that gave the size.
template <typename T>
T *new_array(Reader &r, int64_t count, const char *field_name, int field_value) {
    // Bounds the size in bytes, element 0 included, so that it stays within an int; dividing the
    // limit avoids overflow in the test. With 8-byte doubles the largest count is 268435446.
    if (count < 0 || count + 1 > (int64_t)(INT_MAX - 64) / (int64_t)sizeof(T)) {
        fail(r, "field `%s' contains invalid value `%d'", field_name, field_value);
        return nullptr;
    }
    return ovx::alloc_array<T>((int)(count + 1));
}

bool read_ints(Reader &r, const char *name, const char *fmt, int64_t count, int *&arr,
               const char *field_name, int field_value) {
    // arr refers to the field of the HBM itself, so the array belongs to the structure before
    // reading starts and free_hbsm releases it if reading fails.
    arr = new_array<int>(r, count, field_name, field_value);
    return arr != nullptr && read_array(r, name, fmt, count, arr, nullptr);
}

bool read_reals(Reader &r, const char *name, const char *fmt, int64_t count, double *&arr,
                const char *field_name, int field_value) {
    arr = new_array<double>(r, count, field_name, field_value);
    return arr != nullptr && read_array(r, name, fmt, count, nullptr, arr);
}

// Reads the arrays in the order they stand in the file: column pointers, row indices, values,
// right-hand sides, starting guesses, exact solutions. Changing the order would read cards into
// the wrong array.
bool read_arrays(Reader &r) {
    HBM *h = r.hbm;
    // One pointer more than there are columns: column j holds entries colptr[j] to colptr[j + 1] -
    // 1, so the last column needs an end as well.
    if (!read_ints(r, "colptr", h->ptrfmt, (int64_t)h->ncol + 1, h->colptr, "ncol", h->ncol) ||
        !read_ints(r, "rowind", h->indfmt, h->nnzero, h->rowind, "nnzero", h->nnzero))
        return false;
    // With no value cards, values stays null and right-hand sides are not read either.
    if (h->valcrd <= 0) return true;
    bool elemental = h->mxtype[2] == 'E';
    int64_t nval = elemental ? h->neltvl : h->nnzero;
    if (h->mxtype[0] == 'C') nval *= 2; // a real and an imaginary part per entry
    if (!read_reals(r, "values", h->valfmt, nval, h->values, elemental ? "neltvl" : "nnzero",
                    elemental ? h->neltvl : h->nnzero))
        return false;
    if (h->nrhs <= 0) return true;
    // Multiplied in 64 bits, since 100000 rows by 30000 vectors already exceed an int. new_array
    // refuses such sizes, so the casts to int below come after a successful check.
    int64_t full = (int64_t)h->nrow * h->nrhs;
    if (h->rhstyp[0] == 'F') {
        if (!read_reals(r, "rhsval", h->rhsfmt, full, h->rhsval, "nrhs", h->nrhs)) return false;
        h->nrhsvl = (int)full;
    } else if (h->rhstyp[0] == 'M' && !elemental) {
        // A sparse right-hand side is stored by columns like the matrix, and its pointers and
        // indices share the matrix's formats.
        if (!read_ints(r, "rhsptr", h->ptrfmt, (int64_t)h->nrhs + 1, h->rhsptr, "nrhs", h->nrhs) ||
            !read_ints(r, "rhsind", h->indfmt, h->nrhsix, h->rhsind, "nrhsix", h->nrhsix) ||
            !read_reals(r, "rhsval", h->rhsfmt, h->nrhsix, h->rhsval, "nrhsix", h->nrhsix))
            return false;
        h->nrhsvl = h->nrhsix;
    } else {
        return fail(r, "right-hand side type `%c' not recognised", h->rhstyp[0]);
    }
    if (h->rhstyp[1] == 'G') {
        if (!read_reals(r, "sguess", h->rhsfmt, full, h->sguess, "nrhs", h->nrhs)) return false;
        h->nguess = (int)full;
    }
    if (h->rhstyp[2] == 'X') {
        if (!read_reals(r, "xexact", h->rhsfmt, full, h->xexact, "nrhs", h->nrhs)) return false;
        h->nexact = (int)full;
    }
    return true;
}

// Deletes the partly built matrix, if there is one, and returns null so that callers can report
// and return in one statement.
MAT *conversion_failed(MAT *A, const char *msg) {
    lib_print("hbsm_to_mat: %s", msg);
    if (A != nullptr) delete_mat(A);
    return nullptr;
}

} // namespace

HBM *load_hbsm(const char *fname) {
    ovx::CLocale c_locale;
    Reader r;
    r.fname = fname;
    lib_print("load_hbsm: reading matrix from `%s'...", fname);
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("load_hbsm: unable to open `%s' - %s", fname, strerror(errno));
        return nullptr;
    }
    HBM *h = static_cast<HBM *>(lib_umalloc((int)sizeof(HBM)));
    // Zeroing makes the array pointers null, so that free_hbsm can tell which arrays were
    // allocated after a failure at any point.
    memset(h, 0, sizeof(HBM));
    strcpy(h->rhstyp, "???");
    r.hbm = h;
    bool ok = read_header(r) && read_arrays(r);
    // Closed before ok is tested, so that success and failure both release the file.
    lib_ufclose(r.fp);
    if (!ok) {
        free_hbsm(h);
        return nullptr;
    }
    lib_print("load_hbsm: %d cards were read", r.count);
    return h;
}

// Also takes a partly read structure: arrays that were not allocated are null and are skipped.
void free_hbsm(HBM *hbm) {
    for (void *p :
         {(void *)hbm->colptr, (void *)hbm->rowind, (void *)hbm->rhsptr, (void *)hbm->rhsind,
          (void *)hbm->values, (void *)hbm->rhsval, (void *)hbm->sguess, (void *)hbm->xexact})
        if (p != nullptr) lib_ufree(p);
    lib_ufree(hbm);
}

// Returns a new matrix that the caller owns, or null after a message. The HBM is left unchanged
// and remains the caller's to free.
MAT *hbsm_to_mat(HBM *hbm) {
    if (hbm->nrow < 1) return conversion_failed(nullptr, "invalid number of rows");
    if (hbm->ncol < 1) return conversion_failed(nullptr, "invalid number of columns");
    // what each stored entry adds: the mirror element (+1 or -1), the side of
    // the diagonal it must lie on, whether the values are read
    struct Kind {
        const char *type;
        bool square, lower, strict, mirror, skew, real;
    } const kinds[] = {
        {"RSA", true, true, false, true, false, true},
        {"RUA", true, false, false, false, false, true},
        {"RZA", true, true, true, true, true, true},
        {"RRA", false, false, false, false, false, true},
        {"PSA", true, true, false, true, false, false},
        {"PUA", true, false, false, false, false, false},
        {"PRA", false, false, false, false, false, false},
    };
    const Kind *kind = nullptr;
    // The type must match in all three letters; complex and elemental matrices have no entry in
    // the table and are refused.
    for (const Kind &k : kinds)
        if (strcmp(hbm->mxtype, k.type) == 0) kind = &k;
    if (kind == nullptr) {
        lib_print("hbsm_to_mat: can't convert matrix of type `%s'", hbm->mxtype);
        return nullptr;
    }
    if (kind->square && hbm->nrow != hbm->ncol)
        return conversion_failed(nullptr, "number of rows not equal to number of columns");
    if (hbm->colptr == nullptr) return conversion_failed(nullptr, "array `colptr' not allocated");
    if (hbm->rowind == nullptr) return conversion_failed(nullptr, "array `rowind' not allocated");
    if (kind->real && hbm->values == nullptr)
        return conversion_failed(nullptr, "array `values' not allocated");
    MAT *A = create_mat(hbm->nrow, hbm->ncol);
    for (int j = 1; j <= hbm->ncol; j++) {
        for (int k = hbm->colptr[j]; k < hbm->colptr[j + 1]; k++) {
            // Checked before k is used as an index, since the pointers come from the file and
            // could lead outside rowind and values.
            if (k < 1 || k > hbm->nnzero) return conversion_failed(A, "invalid column pointer");
            int i = hbm->rowind[k];
            if (i < 1 || i > hbm->nrow) return conversion_failed(A, "invalid row index");
            // Symmetric types store the lower triangle, so row 2 in column 5 is refused. The skew
            // type also excludes the diagonal, which is zero by definition: (3,3) passes for RSA
            // but not for RZA.
            if (kind->lower && (kind->strict ? i <= j : i < j))
                return conversion_failed(A, "invalid matrix structure");
            // Pattern matrices carry no values, so their entries become 1.
            double v = kind->real ? hbm->values[k] : 1.0;
            // Zeros stored in the file are left out of the matrix, though their position has been
            // checked by now.
            if (kind->real && v == 0.0) continue;
            new_elem(A, i, j, v);
            // Supplies the other triangle; i != j keeps a diagonal element from being added twice.
            // For RZA, 3.5 at (4,2) also gives -3.5 at (2,4).
            if (kind->mirror && i != j) new_elem(A, j, i, kind->skew ? -v : v);
        }
    }
    return A;
}
