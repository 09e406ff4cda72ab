// AVL trees with ranks.

#include "testutil.h"

#include "ovxavl.h"
#include "ovxlib.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks every invariant of the subtree; returns its height and counts its
// nodes into `size`.
int check_subtree(AVLNODE *p, AVLNODE *up, int flag, int &size) {
    // An empty subtree has height 0 and adds nothing to size.
    if (p == nullptr) return 0;
    EXPECT_EQ(p->up, up);
    // The root hangs on neither side of a parent, so its flag is left unchecked.
    if (up != nullptr) {
        EXPECT_EQ(p->flag, flag);
    }
    // The recursive calls add to these counts rather than set them, so they must start at zero.
    int left_size = 0, right_size = 0;
    int hl = check_subtree(p->left, p, 0, left_size);
    int hr = check_subtree(p->right, p, 1, right_size);
    // The rank is the node's position within its own subtree, counted from 1. This lets a search
    // by position choose a side without counting nodes. For a root "2" with children "1" and "3"
    // it is 2.
    EXPECT_EQ(p->rank, 1 + left_size);
    // Positive when the right side is higher.
    EXPECT_EQ(p->bal, hr - hl);
    EXPECT_LE(std::abs(hr - hl), 1);
    size += 1 + left_size + right_size;
    return 1 + std::max(hl, hr);
}

// Compares the height and size stored in the tree with those recounted from the nodes. An empty
// tree must have both at 0.
void check_tree(AVLTREE *tree) {
    int size = 0;
    int h = check_subtree(tree->root, nullptr, 0, size);
    EXPECT_EQ(h, tree->height);
    EXPECT_EQ(size, tree->size);
}

// Passing a null node asks for the first one, and a null result ends the walk, so an empty tree
// gives an empty vector.
std::vector<AVLNODE *> in_order(AVLTREE *tree) {
    std::vector<AVLNODE *> v;
    for (AVLNODE *p = avl_find_next_node(tree, nullptr); p != nullptr;
         p = avl_find_next_node(tree, p))
        v.push_back(p);
    return v;
}

int int_cmp(void *, const void *a, const void *b) {
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    // Subtracting the two values could overflow for distant integers; the difference of two
    // comparisons is always -1, 0 or 1.
    return (x > y) - (x < y);
}

} // namespace

// "1" goes to the left of "3" and "2" to the right of "1". A single rotation would leave this bent
// path unbalanced; the double one lifts "2" to the root and brings the height from 3 down to 2.
TEST(Avl, DoubleRotationOnInsert) {
    AVLTREE *tree = avl_create_tree(nullptr, avl_strcmp);
    avl_insert_by_key(tree, "3");
    avl_insert_by_key(tree, "1");
    avl_insert_by_key(tree, "2");
    EXPECT_EQ(tree->height, 2);
    EXPECT_STREQ(static_cast<const char *>(tree->root->key), "2");
    std::string order;
    for (AVLNODE *p : in_order(tree)) order += static_cast<const char *>(p->key);
    EXPECT_EQ(order, "123");
    check_tree(tree);
    avl_delete_tree(tree);
}

// Equal keys are allowed, and a new one is placed before the older ones. The search returns the
// newest node, n3, and avl_next_by_key then steps through n2 and n1. It stops there because the
// next node in order has the key "z".
TEST(Avl, EqualKeysLatestFirst) {
    AVLTREE *tree = avl_create_tree(nullptr, avl_strcmp);
    avl_insert_by_key(tree, "a");
    AVLNODE *n1 = avl_insert_by_key(tree, "k");
    avl_insert_by_key(tree, "z");
    AVLNODE *n2 = avl_insert_by_key(tree, "k");
    AVLNODE *n3 = avl_insert_by_key(tree, "k");
    EXPECT_EQ(avl_find_by_key(tree, "k"), n3);
    EXPECT_EQ(avl_next_by_key(tree, n3), n2);
    EXPECT_EQ(avl_next_by_key(tree, n2), n1);
    EXPECT_EQ(avl_next_by_key(tree, n1), nullptr);
    EXPECT_EQ(avl_find_by_key(tree, "m"), nullptr);
    EXPECT_EQ(n1->type, 0);
    EXPECT_EQ(n1->link, nullptr);
    avl_delete_tree(tree);
}

// A tree without a comparison routine works by position alone, and its calls by key must fault.
TEST(Avl, Positions) {
    AVLTREE *tree = avl_create_tree(nullptr, nullptr);
    EXPECT_EQ(avl_find_next_node(tree, nullptr), nullptr);
    EXPECT_EQ(avl_find_prev_node(tree, nullptr), nullptr);
    std::vector<AVLNODE *> nodes;
    for (int k = 1; k <= 5; k++) nodes.push_back(avl_insert_by_pos(tree, k));
    // Inserting at position 1 moves the others up by one, so nodes[k] goes from position k + 1 to
    // k + 2.
    AVLNODE *front = avl_insert_by_pos(tree, 1);
    EXPECT_EQ(front->key, nullptr);
    EXPECT_EQ(avl_find_by_pos(tree, 1), front);
    for (int k = 0; k < 5; k++) EXPECT_EQ(avl_find_by_pos(tree, k + 2), nodes[k]);
    EXPECT_EQ(avl_find_prev_node(tree, nullptr), nodes[4]);
    check_tree(tree);
    // The tree now has 6 nodes. An insertion accepts positions 1 to 7, where 7 appends, while a
    // search accepts 1 to 6.
    EXPECT_FAULT(avl_insert_by_pos(tree, 8), "avl_insert_by_pos: pos = 8; invalid position");
    EXPECT_FAULT(avl_find_by_pos(tree, 7), "avl_find_by_pos: pos = 7; invalid position");
    EXPECT_FAULT(avl_find_by_pos(tree, 0), "avl_find_by_pos: pos = 0; invalid position");
    EXPECT_FAULT(avl_find_by_key(tree, "x"), "avl_find_by_key: key comparison routine not defined");
    EXPECT_FAULT(avl_insert_by_key(tree, "x"),
                 "avl_insert_by_key: key comparison routine not defined");
    EXPECT_FAULT(avl_next_by_key(tree, front),
                 "avl_next_by_key: key comparison routine not defined");
    EXPECT_FAULT(avl_delete_node(tree, nullptr), "avl_delete_node: null node pointer not allowed");
    avl_delete_tree(tree);
    // This tree has a comparison routine, so the null node is the one thing wrong with the call.
    AVLTREE *keyed = avl_create_tree(nullptr, avl_strcmp);
    EXPECT_FAULT(avl_next_by_key(keyed, nullptr), "avl_next_by_key: null node pointer not allowed");
    avl_delete_tree(keyed);
}

TEST(Avl, RandomInsertDeleteAgainstModel) {
    // Random keyed insertions and deletions (including nodes with two
    // children) against a sorted vector; every invariant checked throughout
    // and node addresses stay stable.
    lib_init_rand(42);
    AVLTREE *tree = avl_create_tree(nullptr, int_cmp);
    // The nodes keep pointers to their keys, so the array has to outlive the tree.
    static int keys[64];
    for (int k = 0; k < 64; k++) keys[k] = k;
    std::vector<AVLNODE *> model; // in order
    for (int step = 0; step < 4000; step++) {
        // Two steps in three insert, so the tree grows to about 1300 nodes. With 64 distinct keys
        // that makes about 20 equal nodes per key.
        if (model.empty() || lib_unif_rand(3) != 0) {
            const int *key = &keys[lib_unif_rand(64)];
            AVLNODE *p = avl_insert_by_key(tree, key);
            // a new node goes before every equal key
            auto pos = std::lower_bound(model.begin(), model.end(), *key, [](AVLNODE *n, int v) {
                return *static_cast<const int *>(n->key) < v;
            });
            model.insert(pos, p);
        } else {
            int at = lib_unif_rand((int)model.size());
            // Deletion goes by node, not by key, so exactly this one of several equal nodes must
            // vanish.
            avl_delete_node(tree, model[at]);
            model.erase(model.begin() + at);
        }
        // A full check visits the whole tree, so it runs at every 50th step and throughout the
        // last 99.
        if (step % 50 == 0 || step > 3900) {
            check_tree(tree);
            // Compares addresses, not keys: a deletion that moved a key into another node would
            // show up here.
            ASSERT_EQ(in_order(tree), model);
            for (size_t k = 0; k < model.size(); k += 7)
                ASSERT_EQ(avl_find_by_pos(tree, (int)k + 1), model[k]);
        }
    }
    // find_by_key returns the first node with the key in order
    for (int k = 0; k < 64; k++) {
        auto it = std::find_if(model.begin(), model.end(),
                               [&](AVLNODE *n) { return *static_cast<const int *>(n->key) == k; });
        // The key is matched by value, so the address of the loop variable serves as well as one
        // from keys.
        EXPECT_EQ(avl_find_by_key(tree, &k), it == model.end() ? nullptr : *it);
    }
    // Taking away the last node each time shrinks the tree from the right, so rebalancing is
    // needed down to the empty tree.
    while (!model.empty()) {
        avl_delete_node(tree, model.back());
        model.pop_back();
    }
    EXPECT_EQ(tree->height, 0);
    EXPECT_EQ(tree->root, nullptr);
    avl_delete_tree(tree);
}

TEST(Avl, PositionalInsertDeleteAgainstModel) {
    lib_init_rand(5);
    AVLTREE *tree = avl_create_tree(nullptr, nullptr);
    std::vector<AVLNODE *> model;
    for (int step = 0; step < 3000; step++) {
        if (model.empty() || lib_unif_rand(5) < 3) {
            // Ranges from 1 to size + 1, so appending is covered too.
            int pos = 1 + lib_unif_rand((int)model.size() + 1);
            // Tree positions count from 1 and vector offsets from 0.
            model.insert(model.begin() + (pos - 1), avl_insert_by_pos(tree, pos));
        } else {
            int at = lib_unif_rand((int)model.size());
            avl_delete_node(tree, model[at]);
            model.erase(model.begin() + at);
        }
    }
    check_tree(tree);
    EXPECT_EQ(in_order(tree), model);
    avl_delete_tree(tree);
}
