// ovxmps -- the fixed-column MPS parser: cards, fields and sections of a file
// read into an MpsData image.

#include "ovxcore.h"
#include "ovxavl.h"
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

struct Reader : ovx::CardReader {
    MpsData *mps = nullptr;
    // name dictionaries: node key = name, type = ordinal, link = record
    AVLTREE *rows = nullptr, *cols = nullptr, *rhs = nullptr, *rng = nullptr, *bnd = nullptr;
    int *last_col = nullptr; // per row: last column with a non-zero element in it
    int nnz = 0;             // column elements read
    int n_quad = 0;
};

// Reads the next card; `data` tells whether it is a data card (split into
// fields) or an indicator card that ends the current section.
bool next_data_card(Reader &r, bool &data) {
    if (!read_card(r)) return false;
    data = r.card[0] == ' ';
    return !data || split_card(r);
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
        if (strcmp(r.f3, MARKER) == 0) return card_fail(r, "invalid use of marker in ROWS section");
        if (r.f1[0] == '\0') return card_fail(r, "missing row type in field 1");
        if (r.f1[1] != '\0' || strchr("NGLE", r.f1[0]) == nullptr)
            return card_fail(r, "unknown row type `%s' in field 1", r.f1);
        if (r.f2[0] == '\0') return card_fail(r, "missing row name in field 2");
        if (r.f3[0] != '\0' || r.f4[0] != '\0' || r.f5[0] != '\0' || r.f6[0] != '\0')
            return card_fail(r, "invalid data in fields 3-6");
        if (avl_find_by_key(r.rows, r.f2) != nullptr)
            return card_fail(r, "row `%s' multiply specified", r.f2);
        MpsRow *row = new_record<MpsRow>(r);
        row->name = pool_text(r, r.f2);
        row->type[0] = r.f1[0];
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
    char current[9];
    strcpy(current, s.columns ? "" : "UNKNOWN");
    int flag = 0;
    MpsVector *last = nullptr; // the vector created most recently
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f3, MARKER) == 0) {
            if (!s.columns) {
                lib_print("%s:%d): invalid use of marker in RHS or RANGES section", r.fname,
                          r.count);
                return false;
            }
            if (r.f1[0] != '\0' || r.f4[0] != '\0' || r.f6[0] != '\0')
                return card_fail(r, "invalid data in fields 1, 4, or 6");
            if (r.f2[0] == '\0') return card_fail(r, "missing marker name in field 2");
            if (strcmp(r.f5, "'INTORG'") == 0)
                flag = 1;
            else if (strcmp(r.f5, "'INTEND'") == 0)
                flag = 0;
            else
                return card_fail(r, "unknown marker in field 5");
            continue;
        }
        if (r.f1[0] != '\0') return card_fail(r, "invalid data in field 1");
        if (r.f2[0] == '\0') strcpy(r.f2, current);
        if (r.f2[0] == '\0') return card_fail(r, "missing column name in field 2");
        strcpy(current, r.f2);
        AVLNODE *node = avl_find_by_key(s.dict, r.f2);
        MpsVector *v;
        if (node == nullptr) {
            v = new_record<MpsVector>(r);
            v->name = pool_text(r, r.f2);
            v->flag = 0;
            v->list = nullptr;
            node = add_name(s.dict, v->name, v);
            last = v;
        } else {
            v = static_cast<MpsVector *>(node->link);
        }
        v->flag = flag;
        if (v != last) return card_fail(r, "%s `%s' multiply specified", s.what, r.f2);
        if (r.f3[0] == '\0') return card_fail(r, "missing row name in field 3");
        if (r.f4[0] == '\0') return card_fail(r, "missing value in field 4");
        if (!add_element(r, s, v, node->type, r.f3, r.f4)) return false;
        if (r.f5[0] == '\0' && r.f6[0] == '\0') continue;
        if (r.f5[0] == '\0') return card_fail(r, "missing row name in field 5");
        if (r.f6[0] == '\0') return card_fail(r, "missing value in filed 6");
        if (!add_element(r, s, v, node->type, r.f5, r.f6)) return false;
    }
}

bool read_bounds(Reader &r) {
    static const char *const types[] = {"LO", "UP", "FX", "FR", "MI", "PL", "UI", "BV"};
    char current[9] = "UNKNOWN";
    MpsBoundVector *last = nullptr;
    for (;;) {
        bool data;
        if (!next_data_card(r, data)) return false;
        if (!data) return true;
        if (strcmp(r.f3, MARKER) == 0)
            return card_fail(r, "invalid use of marker in BOUNDS section");
        if (r.f1[0] == '\0') return card_fail(r, "missing bound type in field 1");
        int t = 0;
        while (t < 8 && strcmp(r.f1, types[t]) != 0) t++;
        if (t == 8) return card_fail(r, "unknown bound type `%s' in field 1", r.f1);
        if (r.f2[0] == '\0') strcpy(r.f2, current);
        strcpy(current, r.f2);
        if (r.f3[0] == '\0') return card_fail(r, "missing column name in field 3");
        bool needs_value = t <= 2 || t == 6; // LO, UP, FX, UI
        if (needs_value && r.f4[0] == '\0') return card_fail(r, "missing value in field 4");
        if (r.f5[0] != '\0' && r.f6[0] != '\0') return card_fail(r, "invalid data in field 5-6");
        AVLNODE *node = avl_find_by_key(r.bnd, r.f2);
        MpsBoundVector *v;
        if (node == nullptr) {
            v = new_record<MpsBoundVector>(r);
            v->name = pool_text(r, r.f2);
            v->list = nullptr;
            add_name(r.bnd, v->name, v);
            last = v;
        } else {
            v = static_cast<MpsBoundVector *>(node->link);
        }
        if (v != last) return card_fail(r, "bound vector `%s' multiply specified", r.f2);
        AVLNODE *col = avl_find_by_key(r.cols, r.f3);
        if (col == nullptr) return card_fail(r, "column `%s' not found", r.f3);
        double val = 0.0;
        if (r.f4[0] != '\0' && !parse_value(r, r.f4, val)) return false;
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
        if (strcmp(r.f3, MARKER) == 0)
            return card_fail(r, "invalid use of marker on QUADOBJ section");
        if (r.f1[0] != '\0' || r.f5[0] != '\0' || r.f6[0] != '\0')
            return card_fail(r, "invalid data in fields 1, 5, or 6");
        if (r.f2[0] == '\0') return card_fail(r, "missing first column name in field 2");
        if (r.f3[0] == '\0') return card_fail(r, "missing second column name in field 3");
        if (r.f4[0] == '\0') return card_fail(r, "missing value in field 4");
        AVLNODE *c1 = avl_find_by_key(r.cols, r.f2);
        if (c1 == nullptr) return card_fail(r, "column `%s' not found", r.f2);
        AVLNODE *c2 = avl_find_by_key(r.cols, r.f3);
        if (c2 == nullptr) return card_fail(r, "column `%s' not found", r.f3);
        double val;
        if (!parse_value(r, r.f4, val)) return false;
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

// Reads every section of the file into r.mps.
bool read_sections(Reader &r) {
    MpsData *mps = r.mps;
    if (!read_card(r)) return false;
    if (!is_indicator(r, "NAME")) return card_fail(r, "NAME indicator card missing");
    char name[9];
    take_field(r, name, 15, 8);
    mps->name = pool_text(r, name[0] == '\0' ? "UNKNOWN" : name);
    lib_print("load_mps: name `%s'", mps->name);

    if (!read_card(r)) return false;
    if (!is_indicator(r, "ROWS")) return card_fail(r, "ROWS indicator card missing");
    if (!read_rows(r)) return false;
    lib_print("load_mps: %d rows", r.rows->size);

    if (!is_indicator(r, "COLUMNS")) return card_fail(r, "COLUMNS indicator card missing");
    r.last_col = ovx::alloc_array<int>(1 + r.rows->size);
    for (int i = 0; i <= r.rows->size; i++) r.last_col[i] = 0;
    if (!read_vectors(r, {r.cols, "column", true})) return false;
    lib_print("load_mps: %d columns", r.cols->size);
    lib_print("load_mps: %d non-zeros", r.nnz);

    if (is_indicator(r, "RHS") && !read_vectors(r, {r.rhs, "right-hand side vector", false}))
        return false;
    lib_print("load_mps: %d right-hand side vector(s)", r.rhs->size);
    if (is_indicator(r, "RANGES") && !read_vectors(r, {r.rng, "range vector", false})) return false;
    lib_print("load_mps: %d range vector(s)", r.rng->size);
    if (is_indicator(r, "BOUNDS") && !read_bounds(r)) return false;
    lib_print("load_mps: %d bound vector(s)", r.bnd->size);
    if (is_indicator(r, "QUADOBJ")) {
        if (!read_quadobj(r)) return false;
        lib_print("load_mps: %d quadratic form elements", r.n_quad);
    }
    if (!is_indicator(r, "ENDATA")) return card_fail(r, "invalid indicator card");
    lib_print("load_mps: %d cards were read", r.count);
    return true;
}

} // namespace

MpsData *load_mps(const char *fname) {
    lib_print("load_mps: reading LP data from `%s'...", fname);
    Reader r;
    r.fname = fname;
    r.fp = lib_ufopen(fname, "r");
    if (r.fp == nullptr) {
        lib_print("load_mps: unable to open `%s' - %s", fname, strerror(errno));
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
    if (!ok) {
        dmp_delete_pool(mps->pool);
        lib_ufree(mps);
        return nullptr;
    }
    return mps;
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
