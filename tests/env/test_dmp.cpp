// Memory pools and segmented strings.

#include "testutil.h"

#include "ovxdmp.h"
#include "ovxlib.h"

#include <string.h>

#include <string>

namespace {

// The pool's link points to the block now being carved. Its first 8 bytes link to the previous
// block, so atoms start at offset 8.
char *block_of(DMP *pool) {
    return static_cast<char *>(pool->link);
}

} // namespace

TEST(Pool, FixedAtomsAreCarvedAlignedAndReused) {
    DMP *pool = dmp_create_pool(3);
    char *a = static_cast<char *>(dmp_get_atom(pool));
    char *b = static_cast<char *>(dmp_get_atom(pool));
    EXPECT_EQ(a, block_of(pool) + 8);
    // atoms hold a pointer-sized free-list link: stride 8 on 64-bit
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(pool->count, 2);
    // The used count includes the 8-byte block link: 8 + 2 * 8 = 24.
    EXPECT_EQ(pool->used, 8 + 16);
    dmp_free_atom(pool, a);
    EXPECT_EQ(pool->count, 1);
    strcpy(a, "xy");
    char *c = static_cast<char *>(dmp_get_atom(pool));
    EXPECT_EQ(c, a); // the returned atom comes back first
    // An atom is filled with '?' whenever it is handed out, reused ones included, so callers can't
    // rely on old contents. The check covers the 3 bytes asked for, not the stride of 8.
    EXPECT_EQ(memcmp(c, "???", 3), 0);
    // Reuse takes nothing new from the block; returning an atom lowers count but leaves used as it
    // was.
    EXPECT_EQ(pool->used, 8 + 16);
    dmp_delete_pool(pool);
}

// With the link, 31 atoms of 256 bytes take 8 + 31 * 256 = 7944 bytes. One more would need 8200,
// which no longer fits a block.
TEST(Pool, BlockBoundaryAndFreeAll) {
    DMP *pool = dmp_create_pool(256);
    void *first_block = nullptr;
    for (int k = 1; k <= 31; k++) {
        dmp_get_atom(pool);
        if (k == 1) first_block = pool->link;
    }
    EXPECT_EQ(pool->link, first_block);
    dmp_get_atom(pool); // the 32nd opens a second block
    void *second_block = pool->link;
    EXPECT_NE(second_block, first_block);
    // The new block's first word points to the old one, which is how the pool finds all its blocks
    // again.
    EXPECT_EQ(*static_cast<void **>(pool->link), first_block);
    // Taken while both blocks exist, to show below that emptying the pool neither releases nor
    // adds one.
    int blocks = lib_env_ptr()->mem_count;
    dmp_free_all(pool);
    EXPECT_EQ(pool->count, 0);
    EXPECT_EQ(pool->link, nullptr);
    char *a = static_cast<char *>(dmp_get_atom(pool));
    // reused kept block, at offset 8, and no new allocation
    EXPECT_EQ(a, block_of(pool) + 8);
    // Which of the two kept blocks comes back first is left open.
    EXPECT_TRUE(pool->link == first_block || pool->link == second_block);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
    dmp_delete_pool(pool);
}

// Size 0 makes a pool of variable-sized atoms. Sizes are rounded up to a multiple of 8: after the
// 8-byte link, 1 takes 8 bytes (16 used), 8 takes 8 (24) and 9 takes 16 (40).
TEST(Pool, VariableAtoms) {
    DMP *pool = dmp_create_pool(0);
    dmp_get_atomv(pool, 1);
    EXPECT_EQ(pool->used, 16);
    dmp_get_atomv(pool, 8);
    EXPECT_EQ(pool->used, 24);
    unsigned char *p = static_cast<unsigned char *>(dmp_get_atomv(pool, 9));
    EXPECT_EQ(pool->used, 40);
    // The filling covers the rounded size of 16, not just the 9 bytes requested.
    for (int k = 0; k < 16; k++) EXPECT_EQ(p[k], '?');
    EXPECT_EQ(pool->count, 3);
    dmp_delete_pool(pool);
}

TEST(PoolDeath, Misuse) {
    EXPECT_FAULT(dmp_create_pool(257), "dmp_create_pool: size = 257; invalid atom size");
    EXPECT_FAULT(dmp_create_pool(-1), "dmp_create_pool: size = -1; invalid atom size");
    DMP *var = dmp_create_pool(0);
    DMP *fix = dmp_create_pool(16);
    // The messages contain the pool's address, so they are built at run time. The buffer also
    // serves as a non-null atom argument in the two dmp_free_atom calls.
    char msg[128];
    snprintf(msg, sizeof msg,
             "dmp_get_atom: pool = %p; attempt to obtain atom from variable-sized pool",
             (void *)var);
    EXPECT_FAULT(dmp_get_atom(var), msg);
    snprintf(msg, sizeof msg,
             "dmp_get_atomv: pool = %p; attempt to obtain atom from fixed-sized pool", (void *)fix);
    EXPECT_FAULT(dmp_get_atomv(fix, 8), msg);
    EXPECT_FAULT(dmp_get_atomv(var, 257), "dmp_get_atomv: size = 257; invalid atom size");
    EXPECT_FAULT(dmp_get_atomv(var, 0), "dmp_get_atomv: size = 0; invalid atom size");
    snprintf(msg, sizeof msg,
             "dmp_free_atom: pool = %p; attempt to return atom to variable-sized pool",
             (void *)var);
    EXPECT_FAULT(dmp_free_atom(var, msg), msg);
    snprintf(msg, sizeof msg, "dmp_free_atom: pool = %p; pool allocation error", (void *)fix);
    // No atom has been taken from this pool, so there is none to give back.
    EXPECT_FAULT(dmp_free_atom(fix, msg), msg);
    dmp_delete_pool(var);
    dmp_delete_pool(fix);
}

TEST(Pool, DeleteReturnsAllBlocks) {
    LIBENV *env = lib_env_ptr();
    int before = env->mem_count;
    DMP *pool = dmp_create_pool(100);
    // These atoms need at least 50000 bytes and the 100 below at least 10000, so at the end some
    // blocks are in use and others are kept aside. Deleting the pool must release both kinds.
    for (int k = 0; k < 500; k++) dmp_get_atom(pool);
    dmp_free_all(pool);
    for (int k = 0; k < 100; k++) dmp_get_atom(pool);
    dmp_delete_pool(pool);
    EXPECT_EQ(env->mem_count, before);
}

TEST(Str, SegmentsAndRoundTrip) {
    DMP *pool = create_str_pool();
    STR *s = create_str(pool);
    EXPECT_EQ(s->len, 0);
    EXPECT_EQ(s->head, nullptr);
    // A segment holds 12 characters and no terminator, so 24 characters fill two segments exactly
    // and the 25th, 'y', opens a third.
    std::string t24(24, 'a'), t25 = "abcdefghijklmnopqrstuvwxy";
    set_str(s, t24.c_str());
    EXPECT_EQ(s->len, 24);
    EXPECT_EQ(s->head->next, s->tail);
    EXPECT_EQ(s->tail->next, nullptr);
    set_str(s, t25.c_str());
    EXPECT_EQ(s->len, 25);
    EXPECT_EQ(s->head->next->next, s->tail);
    EXPECT_EQ(s->tail->data[0], 'y');
    char buf[64];
    EXPECT_EQ(std::string(get_str(buf, s)), t25);
    // Setting an empty string gives up the segments, back to the state of a new string.
    set_str(s, "");
    EXPECT_EQ(s->len, 0);
    EXPECT_EQ(s->head, nullptr);
    EXPECT_STREQ(get_str(buf, s), "");
    delete_str(s);
    // The string's header and its segments all come from the pool, so a count of 0 shows that none
    // was left behind.
    EXPECT_EQ(pool->count, 0);
    dmp_delete_pool(pool);
}

TEST(Str, Compare) {
    DMP *pool = create_str_pool();
    // The strings are never deleted one by one; deleting the pool releases them together.
    auto make = [&](const std::string &t) { return set_str(create_str(pool), t.c_str()); };
    std::string t30(30, 'q');
    // The pairs that differ at character 13 put the difference at the start of the second segment,
    // so the comparison has to carry on across segments.
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"abc", "abcd", -1},
        {t30, t30, 0},
        {"abcdefghijkl"
         "m"
         "xyz",
         "abcdefghijkl"
         "n"
         "xyz",
         -1},
        {"abcdefghijkl"
         "z",
         "abcdefghijkl"
         "a",
         +1},
        {"", "a", -1},
        {"", "", 0},
        {"\xff", "a", +1}, // unsigned bytes
    };
    for (const Case &c : cases) {
        int r = compare_str(make(c.a), make(c.b));
        // The result is reduced to its sign, as its size is not part of the contract tested here.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    dmp_delete_pool(pool);
}
