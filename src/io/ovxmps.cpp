// ovxmps -- the MPS parser: cards, fields and sections of a fixed-column or a
// free-format file read into an MpsData image.  Both layouts share the
// section readers; they differ only in how a line is cut into fields.

#include "ovxcore.h"
#include "ovxavl.h"
#include "ovxlpx.h"
#include "ovxmps.h"
#include "io/ovxcard.h"

#include <errno.h>
#include <string.h>

#include <initializer_list>

namespace {

constexpr const char *MARKER = "'MARKER'";

using ovx::card_fail;
using ovx::is_indicator;
using ovx::read_card;
using ovx::split_card;
using ovx::take_field;

// Sections, as the free-format splitter needs to know where it is.
enum Section { S_NAME, S_OBJSENSE, S_ROWS, S_COLUMNS, S_RHS, S_RANGES, S_BOUNDS, S_QUADOBJ };

// Longest name or number of a free-format line: the problem object's limit.
constexpr int FREE_FIELD_MAX = 255;

struct Reader : ovx::CardReader {
    const char *who = "load_mps"; // prefix of the progress lines
    bool free_fmt = false;        // fields separated by blanks, names of any length
    Section section = S_NAME;
    // f[1..6]: the fields of the current data line; each points into the
    // card's fields (fixed) or into `line` (free), "" when absent
    char *f[7] = {};
    char empty[1] = "";
    char *line = nullptr; // free format: the current line, split in place
    int line_size = 0;
    char *tok[8];          // free format: the fields of the line in order
    int n_tok = 0;         // and their number
    bool indented = false; // free format: the line began with a blank (data)
    int dir = LPX_MIN;     // free format: the direction an OBJSENSE section gives
    MpsData *mps = nullptr;
    // name dictionaries: node key = name, type = ordinal, link = record
    AVLTREE *rows = nullptr, *cols = nullptr, *rhs = nullptr, *rng = nullptr, *bnd = nullptr;
    int *last_col = nullptr; // per row: last column with a non-zero element in it
    int nnz = 0;             // column elements read
    int n_quad = 0;
};

// Reads the next free-format line that is neither a comment ('*' first) nor
// blank into r.line and cuts it into r.tok; false after a message.
bool read_free_line(Reader &r) {
    for (;;) {
        r.count++;
        int len = 0;
        int c;
        for (;;) {
            c = getc_unlocked(r.fp);
            if (c == EOF) {
                if (ferror(r.fp)) return card_fail(r, "read error - %s", strerror(errno));
                if (len == 0) return card_fail(r, "unexpected eof");
                break; // a last line without a line feed
            }
            if (c == '\n') break;
            if (c == '\r') continue;
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return card_fail(r, "invalid control character 0x%02X", c);
            if (len + 1 >= r.line_size) {
                int size = r.line_size < 256 ? 256 : 2 * r.line_size;
                char *grown = ovx::alloc_array<char>(size);
                if (len > 0) memcpy(grown, r.line, len);
                if (r.line != nullptr) lib_ufree(r.line);
                r.line = grown;
                r.line_size = size;
            }
            r.line[len++] = c == '\t' ? ' ' : (char)c;
        }
        if (len == 0 && c == EOF) return card_fail(r, "unexpected eof");
        if (len == 0 || r.line[0] == '*') continue;
        r.line[len] = '\0';
        r.indented = r.line[0] == ' ';
        r.n_tok = 0;
        for (char *p = r.line; *p != '\0';) {
            if (*p == ' ') {
                *p++ = '\0';
                continue;
            }
            if (r.n_tok == 8) return card_fail(r, "too many fields");
            r.tok[r.n_tok++] = p;
            char *start = p;
            while (*p != '\0' && *p != ' ') p++;
            if (p - start > FREE_FIELD_MAX)
                return card_fail(r, "field %d longer than %d characters", r.n_tok, FREE_FIELD_MAX);
        }
        if (r.n_tok > 0) return true;
    }
}

bool is_bound_with_value(const char *type) {
    return strcmp(type, "LO") == 0 || strcmp(type, "UP") == 0 || strcmp(type, "FX") == 0 ||
           strcmp(type, "UI") == 0;
}

// Puts the fields of a free-format data line where the fixed layout has
// them, by section and field count: the vector name of RHS, RANGES and
// BOUNDS lines may be left out when the line has one field fewer.
bool place_free_fields(Reader &r) {
    static const int rows[] = {1, 2};
    static const int columns[] = {2, 3, 4, 5, 6};
    static const int marker[] = {2, 3, 5};
    static const int vector[] = {2, 3, 4, 5, 6};
    static const int bound[] = {1, 2, 3, 4};
    static const int bound_unnamed[] = {1, 3, 4};
    static const int quadobj[] = {2, 3, 4};
    const int *to = columns;
    int room = 5;
    int n = r.n_tok;
    switch (r.section) {
    case S_ROWS:
        to = rows, room = 2;
        break;
    case S_COLUMNS:
        if (n >= 2 && strcmp(r.tok[1], MARKER) == 0) to = marker, room = 3;
        break;
    case S_RHS:
    case S_RANGES:
        // without the vector name a line holds one or two (row, value) pairs
        if (n % 2 == 0)
            to = vector + 1, room = 4;
        else
            to = vector, room = 5;
        break;
    case S_BOUNDS:
        if (n == (is_bound_with_value(r.tok[0]) ? 3 : 2))
            to = bound_unnamed, room = 3;
        else
            to = bound, room = 4;
        break;
    case S_QUADOBJ:
        to = quadobj, room = 3;
        break;
    default:
        return card_fail(r, "invalid data card");
    }
    if (n > room) return card_fail(r, "too many fields");
    for (int k = 0; k < n; k++) r.f[to[k]] = r.tok[k];
    return true;
}

// Reads the next card; `data` tells whether it is a data card (split into
// fields) or an indicator card that ends the current section.
bool next_data_card(Reader &r, bool &data) {
    for (int k = 1; k <= 6; k++) r.f[k] = r.empty;
    if (r.free_fmt) {
        if (!read_free_line(r)) return false;
        data = r.indented;
        return !data || place_free_fields(r);
    }
    if (!read_card(r)) return false;
    data = r.card[0] == ' ';
    if (!data) return true;
    if (!split_card(r)) return false;
    char *fields[7] = {nullptr, r.f1, r.f2, r.f3, r.f4, r.f5, r.f6};
    for (int k = 1; k <= 6; k++) r.f[k] = fields[k];
    return true;
}

// Reads the next card that is not a comment, a section line expected.
bool next_card(Reader &r) {
    return r.free_fmt ? read_free_line(r) : read_card(r);
}

// Whether the current card is the section line `keyword`.
bool at_section(const Reader &r, const char *keyword) {
    if (!r.free_fmt) return is_indicator(r, keyword);
    return !r.indented && strcmp(r.tok[0], keyword) == 0;
}

template <typename T>
T *new_record(Reader &r) {
    return static_cast<T *>(dmp_get_atomv(r.mps->pool, (int)sizeof(T)));
}

char *pool_text(Reader &r, const char *s) {
    char *t = static_cast<char *>(dmp_get_atomv(r.mps->pool, (int)strlen(s) + 1));
    strcpy(t, s);
    return t;
}

// Enters a new name into a dictionary; the ordinal is the new size.
AVLNODE *add_name(AVLTREE *dict, const char *name, void *record) {
    AVLNODE *node = avl_insert_by_key(dict, name);
    node->type = dict->size;
    node->link = record;
    return node;
}

bool parse_value(Reader &r, const char *text, double &val) {
    if (lib_str2dbl(text, &val) != 0) return card_fail(r, "invalid value `%s'", text);
    return true;
}

bool read_rows(Reader &r) {
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f[3], MARKER) == 0)
            return card_fail(r, "invalid use of marker in ROWS section");
        if (r.f[1][0] == '\0') return card_fail(r, "missing row type in field 1");
        if (r.f[1][1] != '\0' || strchr("NGLE", r.f[1][0]) == nullptr)
            return card_fail(r, "unknown row type `%s' in field 1", r.f[1]);
        if (r.f[2][0] == '\0') return card_fail(r, "missing row name in field 2");
        if (r.f[3][0] != '\0' || r.f[4][0] != '\0' || r.f[5][0] != '\0' || r.f[6][0] != '\0')
            return card_fail(r, "invalid data in fields 3-6");
        if (avl_find_by_key(r.rows, r.f[2]) != nullptr)
            return card_fail(r, "row `%s' multiply specified", r.f[2]);
        MpsRow *row = new_record<MpsRow>(r);
        row->name = pool_text(r, r.f[2]);
        row->type[0] = r.f[1][0];
        row->type[1] = '\0';
        add_name(r.rows, row->name, row);
    }
}

// What a COLUMNS, RHS or RANGES section reads.
struct VectorSection {
    AVLTREE *dict;
    const char *what; // the vector's kind in messages
    bool columns;
};

// Adds (row name, value text) to vector v, the ordinal-th of its section.
bool add_element(Reader &r, const VectorSection &s, MpsVector *v, int ordinal, const char *row,
                 const char *value) {
    AVLNODE *node = avl_find_by_key(r.rows, row);
    if (node == nullptr) return card_fail(r, "row `%s' not found", row);
    double val;
    if (!parse_value(r, value, val)) return false;
    int i = node->type;
    if (s.columns) {
        r.nnz++;
        // Two non-zeros of one column in the same row could not both go into
        // the constraint matrix.
        if (val != 0.0) {
            if (r.last_col[i] == ordinal)
                return card_fail(r, "row `%s' multiply specified in column `%s'", row, v->name);
            r.last_col[i] = ordinal;
        }
    }
    MpsElem *e = new_record<MpsElem>(r);
    e->i = i;
    e->val = val;
    e->next = v->list;
    v->list = e;
    return true;
}

bool read_vectors(Reader &r, const VectorSection &s) {
    char current[FREE_FIELD_MAX + 1];
    strcpy(current, s.columns ? "" : "UNKNOWN");
    int flag = 0;
    MpsVector *last = nullptr; // the vector created most recently
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f[3], MARKER) == 0) {
            if (!s.columns) {
                lib_print("%s:%d): invalid use of marker in RHS or RANGES section", r.fname,
                          r.count);
                return false;
            }
            if (r.f[1][0] != '\0' || r.f[4][0] != '\0' || r.f[6][0] != '\0')
                return card_fail(r, "invalid data in fields 1, 4, or 6");
            if (r.f[2][0] == '\0') return card_fail(r, "missing marker name in field 2");
            if (strcmp(r.f[5], "'INTORG'") == 0)
                flag = 1;
            else if (strcmp(r.f[5], "'INTEND'") == 0)
                flag = 0;
            else
                return card_fail(r, "unknown marker in field 5");
            continue;
        }
        if (r.f[1][0] != '\0') return card_fail(r, "invalid data in field 1");
        if (r.f[2][0] == '\0') r.f[2] = current;
        if (r.f[2][0] == '\0') return card_fail(r, "missing column name in field 2");
        if (r.f[2] != current) strcpy(current, r.f[2]);
        AVLNODE *node = avl_find_by_key(s.dict, r.f[2]);
        MpsVector *v;
        if (node == nullptr) {
            v = new_record<MpsVector>(r);
            v->name = pool_text(r, r.f[2]);
            v->flag = 0;
            v->list = nullptr;
            node = add_name(s.dict, v->name, v);
            last = v;
        } else {
            v = static_cast<MpsVector *>(node->link);
        }
        v->flag = flag;
        if (v != last) return card_fail(r, "%s `%s' multiply specified", s.what, r.f[2]);
        if (r.f[3][0] == '\0') return card_fail(r, "missing row name in field 3");
        if (r.f[4][0] == '\0') return card_fail(r, "missing value in field 4");
        if (!add_element(r, s, v, node->type, r.f[3], r.f[4])) return false;
        if (r.f[5][0] == '\0' && r.f[6][0] == '\0') continue;
        if (r.f[5][0] == '\0') return card_fail(r, "missing row name in field 5");
        if (r.f[6][0] == '\0') return card_fail(r, "missing value in filed 6");
        if (!add_element(r, s, v, node->type, r.f[5], r.f[6])) return false;
    }
}

bool read_bounds(Reader &r) {
    static const char *const types[] = {"LO", "UP", "FX", "FR", "MI", "PL", "UI", "BV"};
    char current[FREE_FIELD_MAX + 1] = "UNKNOWN";
    MpsBoundVector *last = nullptr;
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f[3], MARKER) == 0)
            return card_fail(r, "invalid use of marker in BOUNDS section");
        if (r.f[1][0] == '\0') return card_fail(r, "missing bound type in field 1");
        int t = 0;
        while (t < 8 && strcmp(r.f[1], types[t]) != 0) t++;
        if (t == 8) return card_fail(r, "unknown bound type `%s' in field 1", r.f[1]);
        if (r.f[2][0] == '\0') r.f[2] = current;
        if (r.f[2] != current) strcpy(current, r.f[2]);
        if (r.f[3][0] == '\0') return card_fail(r, "missing column name in field 3");
        bool needs_value = t <= 2 || t == 6; // LO, UP, FX, UI
        if (needs_value && r.f[4][0] == '\0') return card_fail(r, "missing value in field 4");
        if (r.f[5][0] != '\0' && r.f[6][0] != '\0')
            return card_fail(r, "invalid data in field 5-6");
        AVLNODE *node = avl_find_by_key(r.bnd, r.f[2]);
        MpsBoundVector *v;
        if (node == nullptr) {
            v = new_record<MpsBoundVector>(r);
            v->name = pool_text(r, r.f[2]);
            v->list = nullptr;
            add_name(r.bnd, v->name, v);
            last = v;
        } else {
            v = static_cast<MpsBoundVector *>(node->link);
        }
        if (v != last) return card_fail(r, "bound vector `%s' multiply specified", r.f[2]);
        AVLNODE *col = avl_find_by_key(r.cols, r.f[3]);
        if (col == nullptr) return card_fail(r, "column `%s' not found", r.f[3]);
        double val = 0.0;
        if (r.f[4][0] != '\0' && !parse_value(r, r.f[4], val)) return false;
        MpsBoundElem *e = new_record<MpsBoundElem>(r);
        strcpy(e->type, types[t]);
        e->j = col->type;
        e->val = val;
        e->next = v->list;
        v->list = e;
    }
}

bool read_quadobj(Reader &r) {
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f[3], MARKER) == 0)
            return card_fail(r, "invalid use of marker on QUADOBJ section");
        if (r.f[1][0] != '\0' || r.f[5][0] != '\0' || r.f[6][0] != '\0')
            return card_fail(r, "invalid data in fields 1, 5, or 6");
        if (r.f[2][0] == '\0') return card_fail(r, "missing first column name in field 2");
        if (r.f[3][0] == '\0') return card_fail(r, "missing second column name in field 3");
        if (r.f[4][0] == '\0') return card_fail(r, "missing value in field 4");
        AVLNODE *c1 = avl_find_by_key(r.cols, r.f[2]);
        if (c1 == nullptr) return card_fail(r, "column `%s' not found", r.f[2]);
        AVLNODE *c2 = avl_find_by_key(r.cols, r.f[3]);
        if (c2 == nullptr) return card_fail(r, "column `%s' not found", r.f[3]);
        double val;
        if (!parse_value(r, r.f[4], val)) return false;
        MpsQuadElem *e = new_record<MpsQuadElem>(r);
        e->j1 = c1->type;
        e->j2 = c2->type;
        e->val = val;
        e->next = r.mps->quad;
        r.mps->quad = e;
        r.n_quad++;
    }
}

template <typename T>
T *reversed(T *list) {
    T *done = nullptr;
    while (list != nullptr) {
        T *next = list->next;
        list->next = done;
        done = list;
        list = next;
    }
    return done;
}

// Array [1..size] of the dictionary's records, by ordinal.
template <typename T>
T **records_of(AVLTREE *dict) {
    T **a = ovx::alloc_array<T *>(1 + dict->size);
    a[0] = nullptr;
    for (AVLNODE *p = avl_find_next_node(dict, nullptr); p != nullptr;
         p = avl_find_next_node(dict, p))
        a[p->type] = static_cast<T *>(p->link);
    return a;
}

// Moves the dictionaries into the image's arrays, in file order.
void build_arrays(Reader &r) {
    MpsData *mps = r.mps;
    mps->n_row = r.rows->size;
    mps->n_col = r.cols->size;
    mps->n_rhs = r.rhs->size;
    mps->n_rng = r.rng->size;
    mps->n_bnd = r.bnd->size;
    mps->row = records_of<MpsRow>(r.rows);
    mps->col = records_of<MpsVector>(r.cols);
    mps->rhs = records_of<MpsVector>(r.rhs);
    mps->rng = records_of<MpsVector>(r.rng);
    mps->bnd = records_of<MpsBoundVector>(r.bnd);
    auto reverse_all = [](MpsVector **set, int n) {
        for (int k = 1; k <= n; k++) set[k]->list = reversed(set[k]->list);
    };
    reverse_all(mps->col, mps->n_col);
    reverse_all(mps->rhs, mps->n_rhs);
    reverse_all(mps->rng, mps->n_rng);
    for (int k = 1; k <= mps->n_bnd; k++) mps->bnd[k]->list = reversed(mps->bnd[k]->list);
    mps->quad = reversed(mps->quad);
}

// Releases the reader's working storage: file, dictionaries, row marks.
void release_reader(Reader &r) {
    if (r.fp != nullptr) lib_ufclose(r.fp);
    r.fp = nullptr;
    for (AVLTREE **dict : {&r.rows, &r.cols, &r.rhs, &r.rng, &r.bnd}) {
        if (*dict != nullptr) avl_delete_tree(*dict);
        *dict = nullptr;
    }
    if (r.last_col != nullptr) lib_ufree(r.last_col);
    r.last_col = nullptr;
}

// Free format: the name of a NAME line, and an OBJSENSE section in its two
// forms ("OBJSENSE MAX", or "OBJSENSE" and a data line "MAX"), which sets
// r.dir.  Leaves the next section line read.
bool read_free_head(Reader &r) {
    r.mps->name = pool_text(r, r.n_tok > 1 ? r.tok[1] : "UNKNOWN");
    lib_print("%s: name `%s'", r.who, r.mps->name);
    if (!next_card(r)) return false;
    if (!at_section(r, "OBJSENSE")) return true;
    r.section = S_OBJSENSE;
    const char *sense = nullptr;
    if (r.n_tok > 1) {
        if (r.n_tok > 2) return card_fail(r, "too many fields");
        sense = r.tok[1];
    } else {
        if (!next_card(r)) return false;
        if (!r.indented) return card_fail(r, "missing objective sense");
        if (r.n_tok > 1) return card_fail(r, "too many fields");
        sense = r.tok[0];
    }
    if (strcmp(sense, "MAX") == 0 || strcmp(sense, "MAXIMIZE") == 0)
        r.dir = LPX_MAX;
    else if (strcmp(sense, "MIN") == 0 || strcmp(sense, "MINIMIZE") == 0)
        r.dir = LPX_MIN;
    else
        return card_fail(r, "unknown objective sense `%s'", sense);
    return next_card(r);
}

// The message for a section line where `expected` or a later section
// should stand.
bool section_fail(Reader &r, const char *fixed_msg) {
    if (!r.free_fmt) return card_fail(r, "%s", fixed_msg);
    static const char *const known[] = {"NAME",   "OBJSENSE", "ROWS",    "COLUMNS", "RHS",
                                        "RANGES", "BOUNDS",   "QUADOBJ", "ENDATA"};
    if (r.indented) return card_fail(r, "%s", fixed_msg);
    for (const char *k : known)
        if (strcmp(r.tok[0], k) == 0) return card_fail(r, "section `%s' out of order", k);
    return card_fail(r, "unknown section `%s'", r.tok[0]);
}

// Reads every section of the file into r.mps.
bool read_sections(Reader &r) {
    MpsData *mps = r.mps;
    if (!next_card(r)) return false;
    if (!at_section(r, "NAME")) return card_fail(r, "NAME indicator card missing");
    if (r.free_fmt) {
        if (!read_free_head(r)) return false;
    } else {
        char name[9];
        take_field(r, name, 15, 8);
        mps->name = pool_text(r, name[0] == '\0' ? "UNKNOWN" : name);
        lib_print("%s: name `%s'", r.who, mps->name);
        if (!next_card(r)) return false;
    }

    if (!at_section(r, "ROWS")) return section_fail(r, "ROWS indicator card missing");
    r.section = S_ROWS;
    if (!read_rows(r)) return false;
    lib_print("%s: %d rows", r.who, r.rows->size);

    if (!at_section(r, "COLUMNS")) return section_fail(r, "COLUMNS indicator card missing");
    r.section = S_COLUMNS;
    r.last_col = ovx::alloc_array<int>(1 + r.rows->size);
    for (int i = 0; i <= r.rows->size; i++) r.last_col[i] = 0;
    if (!read_vectors(r, {r.cols, "column", true})) return false;
    lib_print("%s: %d columns", r.who, r.cols->size);
    lib_print("%s: %d non-zeros", r.who, r.nnz);

    r.section = S_RHS;
    if (at_section(r, "RHS") && !read_vectors(r, {r.rhs, "right-hand side vector", false}))
        return false;
    lib_print("%s: %d right-hand side vector(s)", r.who, r.rhs->size);
    r.section = S_RANGES;
    if (at_section(r, "RANGES") && !read_vectors(r, {r.rng, "range vector", false})) return false;
    lib_print("%s: %d range vector(s)", r.who, r.rng->size);
    r.section = S_BOUNDS;
    if (at_section(r, "BOUNDS") && !read_bounds(r)) return false;
    lib_print("%s: %d bound vector(s)", r.who, r.bnd->size);
    r.section = S_QUADOBJ;
    if (at_section(r, "QUADOBJ")) {
        if (!read_quadobj(r)) return false;
        lib_print("%s: %d quadratic form elements", r.who, r.n_quad);
    }
    if (!at_section(r, "ENDATA")) return section_fail(r, "invalid indicator card");
    lib_print("%s: %d cards were read", r.who, r.count);
    return true;
}

// Reads a file of either layout into a new image; null after a message.
MpsData *load_image(const char *fname, bool free_fmt, int *dir) {
    Reader r;
    r.fname = fname;
    r.free_fmt = free_fmt;
    if (free_fmt) r.who = "lpx_read_freemps";
    lib_print("%s: reading LP data from `%s'...", r.who, fname);
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("%s: unable to open `%s' - %s", r.who, fname, strerror(errno));
        return nullptr;
    }
    MpsData *mps = static_cast<MpsData *>(lib_umalloc((int)sizeof(MpsData)));
    mps->pool = dmp_create_pool(0);
    mps->name = nullptr;
    mps->n_row = mps->n_col = mps->n_rhs = mps->n_rng = mps->n_bnd = 0;
    mps->row = nullptr;
    mps->col = mps->rhs = mps->rng = nullptr;
    mps->bnd = nullptr;
    mps->quad = nullptr;
    r.mps = mps;
    for (AVLTREE **dict : {&r.rows, &r.cols, &r.rhs, &r.rng, &r.bnd})
        *dict = avl_create_tree(nullptr, avl_strcmp);

    bool ok = read_sections(r);
    if (ok) {
        lib_ufclose(r.fp);
        r.fp = nullptr;
        build_arrays(r);
    }
    release_reader(r);
    if (r.line != nullptr) lib_ufree(r.line);
    if (!ok) {
        dmp_delete_pool(mps->pool);
        lib_ufree(mps);
        return nullptr;
    }
    if (dir != nullptr) *dir = r.dir;
    return mps;
}

} // namespace

MpsData *load_mps(const char *fname) {
    return load_image(fname, false, nullptr);
}

MpsData *ovx::load_free_mps(const char *fname, int *dir) {
    return load_image(fname, true, dir);
}

void free_mps(MpsData *mps) {
    dmp_delete_pool(mps->pool);
    lib_ufree(mps->row);
    lib_ufree(mps->col);
    lib_ufree(mps->rhs);
    lib_ufree(mps->rng);
    lib_ufree(mps->bnd);
    lib_ufree(mps);
}
