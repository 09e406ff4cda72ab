// ovxiesi.h -- helpers shared by the modules of the implicit enumeration
// suite and the branch-and-bound driver (not installed).

#ifndef OVXIESI_H
#define OVXIESI_H

#include "ovxcore.h"
#include "ovxmip.h"

// Under AddressSanitizer every atom of the suite's pools is
// a block of its own, released when the atom is, so that the sanitizer
// reports any use of an atom after its release.
#if defined(__SANITIZE_ADDRESS__)
#define OVX_ATOM_DEBUG 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVX_ATOM_DEBUG 1
#endif
#endif

namespace ies {

#ifdef OVX_ATOM_DEBUG
// In the debug form a pool keeps its live atoms in a list headed by `avail`
// (which a fixed-size pool only uses for returned atoms) and counts them in
// `count`; no block is carved.
struct DebugAtom {
    DebugAtom *prev, *next;
};
static_assert(sizeof(DebugAtom) == 16, "atoms stay 16-byte aligned");

inline void *atom_get(DMP *pool) {
    auto *a = static_cast<DebugAtom *>(lib_umalloc((int)sizeof(DebugAtom) + pool->size));
    a->prev = nullptr;
    a->next = static_cast<DebugAtom *>(pool->avail);
    if (a->next != nullptr) a->next->prev = a;
    pool->avail = a;
    pool->count++;
    return a + 1;
}

inline void atom_free(DMP *pool, void *atom) {
    DebugAtom *a = static_cast<DebugAtom *>(atom) - 1;
    xassert(pool->count > 0);
    if (a->prev != nullptr)
        a->prev->next = a->next;
    else
        pool->avail = a->next;
    if (a->next != nullptr) a->next->prev = a->prev;
    pool->count--;
    lib_ufree(a);
}

inline void pool_delete(DMP *pool) {
    auto *a = static_cast<DebugAtom *>(pool->avail);
    while (a != nullptr) {
        DebugAtom *next = a->next;
        lib_ufree(a);
        a = next;
    }
    pool->avail = nullptr;
    dmp_delete_pool(pool);
}
#else
inline void *atom_get(DMP *pool) {
    return dmp_get_atom(pool);
}
inline void atom_free(DMP *pool, void *atom) {
    dmp_free_atom(pool, atom);
}
inline void pool_delete(DMP *pool) {
    dmp_delete_pool(pool);
}
#endif

template <typename T>
inline T *get(DMP *pool) {
    return static_cast<T *>(atom_get(pool));
}

// A live (not deleted) master item of kind 'R' or 'C'.
inline bool live(const IESITEM *item, int what) {
    return item != nullptr && item->what == what && item->count >= 0;
}

inline bool live_any(const IESITEM *item) {
    return item != nullptr && (item->what == 'R' || item->what == 'C') && item->count >= 0;
}

// Position k = 1..m+n of an included item in the current problem.
inline int item_k(const IES *tree, const IESITEM *item) {
    return item->what == 'R' ? item->bind : tree->m + item->bind;
}

// Stores bounds the way lpx_set_row_bnds keeps them: 0 for a bound the type
// lacks, a fixed value twice.
inline void normal_bounds(int typx, double &lb, double &ub) {
    switch (typx) {
    case LPX_FR:
        lb = ub = 0.0;
        break;
    case LPX_LO:
        ub = 0.0;
        break;
    case LPX_UP:
        lb = 0.0;
        break;
    case LPX_FX:
        ub = lb;
        break;
    default:
        break;
    }
}

// Faults "fn: current node problem not exist" when there is none; with
// `modify`, also "fn: attempt to modify inactive node problem".
void need_current(const IES *tree, const char *fn, bool modify = false);

// Deletes a master item without collecting garbage: the item hook runs, a
// stale position in item[] is cleared, the name is released, count = -1.
void mark_deleted(IES *tree, IESITEM *item);

// Deletes an item that no node uses any more unless the filter keeps it or
// the current problem includes it.
void drop_unused(IES *tree, IESITEM *item);

// Collects garbage when more than a tenth of the master set is deleted.
void collect_if_due(IES *tree);

// Releases a node's diffs and patches.  The add-diff's items lose the
// node's reference; with `drop`, those that no node uses any more leave the
// master set (no garbage is collected here).
void release_diffs(IES *tree, IESNODE *node, bool drop);

// Freezes the current node, which must be active.
void freeze_current(IES *tree);

// Makes room in the arrays for m_need rows and n_need columns (doubling).
void ensure_capacity(IES *tree, int m_need, int n_need);

// Gives the working problem the matrix of the items from row r0 and column
// c0 on (new ones, whose matrix rows and columns are empty): one row or
// column at a time up to 200 of each, else the whole matrix reloaded.
void set_new_matrix(IES *tree, int r0, int c0);

// Appends to the working problem the rows from r0 and the columns from c0
// on of the current problem, with their names.
void add_to_lp(IES *tree, int r0, int c0);

// Passes the attributes of position k to the working problem.
void pass_item(IES *tree, int k);

} // namespace ies

#endif
