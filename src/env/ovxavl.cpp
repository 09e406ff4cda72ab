// ovxavl -- AVL trees with ranks: nodes ordered by key or by position, with
// logarithmic search, insertion and deletion.

#include "ovxcore.h"
#include "ovxavl.h"

#include <string.h>

namespace {

// Puts `child` where `node` hangs (under node->up on side node->flag, or at
// the root).
void replace_in_parent(AVLTREE *tree, AVLNODE *up, int flag, AVLNODE *child) {
    // A null `up` means that the subtree hangs at the root, so the tree header is updated instead
    // of a parent.
    if (up == nullptr)
        tree->root = child;
    else if (flag == 0)
        up->left = child;
    else
        up->right = child;
    // Deleting a leaf passes a null child; then only the downward link changes.
    if (child != nullptr) {
        child->up = up;
        child->flag = flag;
    }
}

inline void set_left(AVLNODE *p, AVLNODE *child) {
    p->left = child;
    if (child != nullptr) {
        child->up = p;
        child->flag = 0;
    }
}

inline void set_right(AVLNODE *p, AVLNODE *child) {
    p->right = child;
    if (child != nullptr) {
        child->up = p;
        child->flag = 1;
    }
}

// Attaches a leaf and counts it, but touches neither the ranks above it nor the tree height. The
// insert routines raise the ranks on their way down, and rebalance_after_insert settles balances
// and height.
AVLNODE *new_node(AVLTREE *tree, const void *key, AVLNODE *up, int flag) {
    AVLNODE *p = static_cast<AVLNODE *>(dmp_get_atom(tree->pool));
    // The atom arrives filled with '?' bytes, so the fields must be set here. The key is stored as
    // a pointer, so the caller's key must outlive the node.
    p->key = key;
    p->rank = 1;
    p->type = 0;
    p->link = nullptr;
    p->up = up;
    p->flag = up == nullptr ? 0 : flag;
    p->bal = 0;
    p->left = p->right = nullptr;
    if (up == nullptr)
        tree->root = p;
    else if (flag == 0)
        up->left = p;
    else
        up->right = p;
    tree->size++;
    return p;
}

// Walks up from a freshly attached node and restores the balance.
void rebalance_after_insert(AVLTREE *tree, AVLNODE *p) {
    for (;;) {
        AVLNODE *q = p->up;
        // Growth that reaches the top makes the whole tree one level taller. This also covers the
        // first node, which takes the height from 0 to 1.
        if (q == nullptr) {
            tree->height++;
            return;
        }
        int grow = p->flag == 0 ? -1 : +1;
        // The shorter side caught up, so the height of this subtree is unchanged and nothing above
        // needs attention.
        if (q->bal == -grow) {
            q->bal = 0;
            return;
        }
        // The taller side grew again. The rotation brings the subtree back to its height before
        // the insertion, so the walk ends.
        if (q->bal == grow) {
            avl_rotate_subtree(tree, q);
            return;
        }
        // An even node now leans and is one level taller, so its parent has to be examined too.
        q->bal = grow;
        p = q;
    }
}

AVLNODE *leftmost(AVLNODE *p) {
    while (p->left != nullptr) p = p->left;
    return p;
}

AVLNODE *rightmost(AVLNODE *p) {
    while (p->right != nullptr) p = p->right;
    return p;
}

// Exchanges a node with two children and its in-order successor by
// relinking, so that the node to delete has at most one child.
void swap_with_successor(AVLTREE *tree, AVLNODE *f) {
    AVLNODE *s = leftmost(f->right);
    // Relinking overwrites these fields, so both nodes' old places are saved first.
    AVLNODE *f_up = f->up, *f_left = f->left, *f_right = f->right;
    int f_flag = f->flag, f_rank = f->rank, f_bal = f->bal;
    AVLNODE *s_right = s->right;
    int s_rank = s->rank, s_bal = s->bal;
    // When the successor is the right child itself, `f` must become its right child; the general
    // branch would link the successor to itself.
    if (s == f_right) {
        replace_in_parent(tree, f_up, f_flag, s);
        set_left(s, f_left);
        set_right(s, f);
    } else {
        AVLNODE *s_up = s->up;
        set_left(s_up, f);
        replace_in_parent(tree, f_up, f_flag, s);
        set_left(s, f_left);
        set_right(s, f_right);
    }
    f->left = nullptr;
    set_right(f, s_right);
    // Rank and balance describe a place in the tree, not a node, so they are exchanged along with
    // the links. Relinking instead of copying the key keeps pointers to the surviving successor
    // valid.
    s->rank = f_rank, s->bal = f_bal;
    f->rank = s_rank, f->bal = s_bal;
}

} // namespace

int avl_strcmp(void *info, const void *key1, const void *key2) {
    return strcmp(static_cast<const char *>(key1), static_cast<const char *>(key2));
}

AVLTREE *avl_create_tree(void *info, AVLCMP fcmp) {
    AVLTREE *tree = static_cast<AVLTREE *>(lib_umalloc((int)sizeof(AVLTREE)));
    tree->pool = dmp_create_pool((int)sizeof(AVLNODE));
    tree->info = info;
    tree->fcmp = fcmp;
    tree->size = 0;
    tree->root = nullptr;
    tree->height = 0;
    return tree;
}

AVLNODE *avl_insert_by_key(AVLTREE *tree, const void *key) {
    if (tree->fcmp == nullptr) lib_fault("avl_insert_by_key: key comparison routine not defined");
    AVLNODE *p = tree->root, *q = nullptr;
    int flag = 0;
    while (p != nullptr) {
        q = p;
        // Equal keys go left, so a new duplicate comes before the equal keys already present.
        if (tree->fcmp(tree->info, key, p->key) > 0) {
            flag = 1;
            p = p->right;
        } else {
            flag = 0;
            // The new node will lie in this left subtree, and a rank is one plus the number of
            // nodes on the left.
            p->rank++;
            p = p->left;
        }
    }
    AVLNODE *r = new_node(tree, key, q, flag);
    rebalance_after_insert(tree, r);
    return r;
}

// The new node takes position `pos` and the nodes from there on move up by one; size + 1 appends.
// With three nodes and a root of rank 2, pos 3 becomes 1 in the right subtree; that child's rank
// rises to 2 and the new node becomes its left child. Its key is null.
AVLNODE *avl_insert_by_pos(AVLTREE *tree, int pos) {
    if (!(1 <= pos && pos <= tree->size + 1))
        lib_fault("avl_insert_by_pos: pos = %d; invalid position", pos);
    AVLNODE *p = tree->root, *q = nullptr;
    int flag = 0;
    while (p != nullptr) {
        q = p;
        if (p->rank < pos) {
            pos -= p->rank;
            flag = 1;
            p = p->right;
        } else {
            flag = 0;
            p->rank++;
            p = p->left;
        }
    }
    AVLNODE *r = new_node(tree, nullptr, q, flag);
    rebalance_after_insert(tree, r);
    return r;
}

AVLNODE *avl_find_by_key(AVLTREE *tree, const void *key) {
    if (tree->fcmp == nullptr) lib_fault("avl_find_by_key: key comparison routine not defined");
    AVLNODE *p = tree->root;
    while (p != nullptr) {
        int c = tree->fcmp(tree->info, key, p->key);
        if (c == 0) break;
        p = c < 0 ? p->left : p->right;
    }
    if (p == nullptr) return nullptr;
    // Equal keys may lie on both sides: go back to the first one in order.
    for (;;) {
        // `p` is never null here, which matters because a null argument would ask for the last
        // node of the tree.
        AVLNODE *q = avl_find_prev_node(tree, p);
        if (q == nullptr || tree->fcmp(tree->info, key, q->key) != 0) break;
        p = q;
    }
    return p;
}

AVLNODE *avl_next_by_key(AVLTREE *tree, AVLNODE *node) {
    if (tree->fcmp == nullptr) lib_fault("avl_next_by_key: key comparison routine not defined");
    if (node == nullptr) lib_fault("avl_next_by_key: null node pointer not allowed");
    AVLNODE *q = avl_find_next_node(tree, node);
    // Equal keys are adjacent in order, so a different key in the next node ends the run.
    if (q != nullptr && tree->fcmp(tree->info, node->key, q->key) != 0) q = nullptr;
    return q;
}

AVLNODE *avl_find_by_pos(AVLTREE *tree, int pos) {
    if (!(1 <= pos && pos <= tree->size))
        lib_fault("avl_find_by_pos: pos = %d; invalid position", pos);
    AVLNODE *p = tree->root;
    for (;;) {
        xassert(p != NULL);
        if (pos == p->rank) return p;
        if (pos < p->rank) {
            p = p->left;
        } else {
            // Going right skips the left subtree and the node itself, so the position is recounted
            // within the right subtree. For pos 5 at rank 3, the search goes on for position 2.
            pos -= p->rank;
            p = p->right;
        }
    }
}

// Null asks for the first node, so a full traversal can start with null and ends when null comes
// back.
AVLNODE *avl_find_next_node(AVLTREE *tree, AVLNODE *node) {
    if (node == nullptr) return tree->root == nullptr ? nullptr : leftmost(tree->root);
    if (node->right != nullptr) return leftmost(node->right);
    while (node->up != nullptr && node->flag == 1) node = node->up;
    // The climb left every subtree in which the node was on the right; the parent now reached is
    // the successor, or null after the last node.
    return node->up;
}

AVLNODE *avl_find_prev_node(AVLTREE *tree, AVLNODE *node) {
    if (node == nullptr) return tree->root == nullptr ? nullptr : rightmost(tree->root);
    if (node->left != nullptr) return rightmost(node->left);
    while (node->up != nullptr && node->flag == 0) node = node->up;
    return node->up;
}

void avl_delete_node(AVLTREE *tree, AVLNODE *node) {
    if (node == nullptr) lib_fault("avl_delete_node: null node pointer not allowed");
    AVLNODE *f = node;
    if (f->left != nullptr && f->right != nullptr) swap_with_successor(tree, f);
    // Each ancestor with `f` on its left loses one from its rank. This must follow the swap, which
    // changes the ancestors, and needs the links of `f` still in place.
    for (AVLNODE *p = f; p->up != nullptr; p = p->up)
        if (p->flag == 0) p->up->rank--;
    AVLNODE *q = f->up;
    int flag = f->flag;
    replace_in_parent(tree, q, flag, f->left != nullptr ? f->left : f->right);
    tree->size--;
    // Walk up with the side on which the height shrank.
    bool stopped = false;
    while (q != nullptr) {
        int shrink = flag == 0 ? -1 : +1; // the side that lost height
        // An even node now leans the other way but keeps its height, so the ancestors are
        // unaffected.
        if (q->bal == 0) {
            q->bal = -shrink;
            stopped = true;
            break;
        }
        // The taller side shrank, so the node is even but one level shorter, and the walk goes on.
        if (q->bal == shrink) {
            q->bal = 0;
        } else {
            q = avl_rotate_subtree(tree, q);
            // A new root that leans to the shrunken side means that the taller child was even
            // before the rotation. The subtree then keeps its height and the walk can stop.
            if (q->bal == shrink) {
                stopped = true;
                break;
            }
        }
        flag = q->flag;
        q = q->up;
    }
    // The loss of height passed the root, or the root itself was removed and the loop never ran.
    if (!stopped) tree->height--;
    dmp_free_atom(tree->pool, f);
}

// Expects `a` to lean to a side that is now two levels taller, though its balance still reads -1
// or +1. Order and subtree size are kept, so ranks above stay valid. Returns the new subtree root,
// from which a deletion continues.
AVLNODE *avl_rotate_subtree(AVLTREE *tree, AVLNODE *a) {
    xassert(a->bal != 0);
    AVLNODE *up = a->up, *root;
    int flag = a->flag;
    if (a->bal < 0) {
        AVLNODE *b = a->left;
        if (b->bal > 0) {
            AVLNODE *c = b->right;
            // `a` loses `b`, `c` and their left subtrees from its left side. This uses the old
            // rank of `c`, so it must come before the next line. With `b` and `c` otherwise
            // childless, ranks 3, 1, 1 for a, b, c become 1, 1, 2.
            a->rank -= b->rank + c->rank;
            c->rank += b->rank;
            // The subtrees of `c` are split between `b` and `a`; whichever gets the shorter one
            // leans away from it. Both balances must be derived before that of `c` is cleared.
            a->bal = c->bal < 0 ? +1 : 0;
            b->bal = c->bal > 0 ? -1 : 0;
            c->bal = 0;
            set_right(b, c->left);
            set_left(a, c->right);
            set_left(c, b);
            set_right(c, a);
            root = c;
        } else {
            a->rank -= b->rank;
            set_left(a, b->right);
            set_right(b, a);
            // If `b` leaned left, both nodes end even. If `b` was even, which happens only on
            // deletion, `b` ends at +1 and `a` at -1.
            b->bal++;
            a->bal = -b->bal;
            root = b;
        }
    } else {
        AVLNODE *b = a->right;
        if (b->bal < 0) {
            AVLNODE *c = b->left;
            // Mirror case: `b` loses `c` and its left subtree, while `c` gains `a` and its left
            // subtree. The rank of `a` stays, since its left side is untouched.
            b->rank -= c->rank;
            c->rank += a->rank;
            a->bal = c->bal > 0 ? -1 : 0;
            b->bal = c->bal < 0 ? +1 : 0;
            c->bal = 0;
            set_right(a, c->left);
            set_left(b, c->right);
            set_left(c, a);
            set_right(c, b);
            root = c;
        } else {
            b->rank += a->rank;
            set_right(a, b->left);
            set_left(b, a);
            b->bal--;
            a->bal = -b->bal;
            root = b;
        }
    }
    replace_in_parent(tree, up, flag, root);
    if (up == nullptr) root->flag = 0;
    return root;
}

void avl_delete_tree(AVLTREE *tree) {
    // The nodes all live in the pool, so no traversal is needed. The keys are not freed.
    dmp_delete_pool(tree->pool);
    lib_ufree(tree);
}
