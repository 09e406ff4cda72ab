// ovxdmp -- memory pools: atoms carved from 8000-byte blocks, a free list for
// returned atoms and wholesale release.

#include "ovxcore.h"
#include "ovxdmp.h"

#include <string.h>

namespace {

// Bytes an atom of `size` occupies in its block: atoms hold the free-list
// link and stay pointer-aligned, so the stride is a multiple of 8.
inline int atom_stride(int size) {
    // Rounds up to the next multiple of 8: 13 becomes 16, and 16 stays 16.
    return (size + 7) & ~7;
}

// The first bytes of a block, or of a free atom, serve as the link to the next one.
inline void *&block_link(void *block) {
    return *static_cast<void **>(block);
}

// Installs a new current block when the next `need` bytes do not fit.
void ensure_room(DMP *pool, int need) {
    // An exact fit is accepted. Otherwise the unused tail of the current block is abandoned, since
    // carving only looks at the newest block.
    if (pool->link != nullptr && pool->used + need <= DMP_BLOCK_SIZE) return;
    void *block;
    if (pool->stock != nullptr) {
        block = pool->stock;
        // The stock must advance before the block's link is overwritten below.
        pool->stock = block_link(block);
    } else {
        block = lib_umalloc(DMP_BLOCK_SIZE);
    }
    block_link(block) = pool->link;
    pool->link = block;
    pool->used = DMP_BLOCK_HEADER;
}

void *carve(DMP *pool, int stride) {
    ensure_room(pool, stride);
    void *atom = static_cast<char *>(pool->link) + pool->used;
    pool->used += stride;
    return atom;
}

void free_chain(void *block) {
    while (block != nullptr) {
        // The link lies inside the block, so it is read before the block is freed.
        void *next = block_link(block);
        lib_ufree(block);
        block = next;
    }
}

} // namespace

// Size 0 makes a variable-sized pool, served by dmp_get_atomv; any other size fixes the atoms for
// dmp_get_atom. No block is allocated until the first atom is requested.
DMP *dmp_create_pool(int size) {
    if (!(0 <= size && size <= 256))
        lib_fault("dmp_create_pool: size = %d; invalid atom size", size);
    DMP *pool = static_cast<DMP *>(lib_umalloc((int)sizeof(DMP)));
    pool->size = size;
    pool->avail = nullptr;
    pool->link = nullptr;
    pool->used = 0;
    pool->stock = nullptr;
    pool->count = 0;
    return pool;
}

void *dmp_get_atom(DMP *pool) {
    if (pool->size == 0)
        lib_fault("dmp_get_atom: pool = %p; attempt to obtain atom from variable-sized pool",
                  (void *)pool);
    void *atom;
    // The atom returned last is reused first, before new block space is taken.
    if (pool->avail != nullptr) {
        atom = pool->avail;
        pool->avail = block_link(atom);
    } else {
        atom = carve(pool, atom_stride(pool->size));
    }
    pool->count++;
    // Atoms are not zeroed; callers must set each field they read.
    memset(atom, '?', pool->size);
    return atom;
}

// These atoms cannot be returned singly, as dmp_free_atom refuses this kind of pool; they go with
// dmp_free_all or dmp_delete_pool.
void *dmp_get_atomv(DMP *pool, int size) {
    if (pool->size != 0)
        lib_fault("dmp_get_atomv: pool = %p; attempt to obtain atom from fixed-sized pool",
                  (void *)pool);
    if (!(1 <= size && size <= 256)) lib_fault("dmp_get_atomv: size = %d; invalid atom size", size);
    int stride = atom_stride(size);
    void *atom = carve(pool, stride);
    pool->count++;
    memset(atom, '?', stride);
    return atom;
}

void dmp_free_atom(DMP *pool, void *atom) {
    if (pool->size == 0)
        lib_fault("dmp_free_atom: pool = %p; attempt to return atom to variable-sized pool",
                  (void *)pool);
    if (pool->count == 0)
        lib_fault("dmp_free_atom: pool = %p; pool allocation error", (void *)pool);
    // Returning an atom overwrites its first bytes with the free-list link.
    block_link(atom) = pool->avail;
    pool->avail = atom;
    pool->count--;
}

// Invalidates all atoms but keeps the blocks in stock, so refilling the pool needs no new
// allocation until the stock runs out.
void dmp_free_all(DMP *pool) {
    while (pool->link != nullptr) {
        void *block = pool->link;
        pool->link = block_link(block);
        block_link(block) = pool->stock;
        pool->stock = block;
    }
    // The free list points into the stocked blocks and would hand out space that is carved again
    // later.
    pool->avail = nullptr;
    pool->used = 0;
    pool->count = 0;
}

void dmp_delete_pool(DMP *pool) {
    free_chain(pool->link);
    free_chain(pool->stock);
    lib_ufree(pool);
}
