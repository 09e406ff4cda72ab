/* ovxavl.h -- height-balanced binary search trees with ranks, ordered by key
 * or by position. */

#ifndef OVXAVL_H
#define OVXAVL_H

#include "ovxnames.h"
#include "ovxdmp.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AVLNODE AVLNODE;

/* A key comparison routine: negative, zero or positive. */
typedef int (*AVLCMP)(void *info, const void *key1, const void *key2);

typedef struct AVLTREE AVLTREE;
struct AVLTREE {
    DMP *pool;   /* pool of the nodes */
    void *info;  /* context passed to fcmp */
    AVLCMP fcmp; /* key comparison routine; null for positional use only */
    int size;    /* number of nodes */
    AVLNODE *root;
    int height; /* height of the tree; 0 when empty */
};

struct AVLNODE {
    const void *key; /* the caller's key; null for nodes inserted by position */
    int rank;        /* 1 + number of nodes in the left subtree */
    int type;        /* the caller's, initially 0 */
    void *link;      /* the caller's, initially null */
    AVLNODE *up;     /* parent */
    int flag;        /* 0: left child of its parent, 1: right child */
    int bal;         /* height of right subtree minus height of left: -1, 0, +1 */
    AVLNODE *left;
    AVLNODE *right;
};

/* Creates an empty tree; fcmp may be null when only positions are used. */
OVX_API AVLTREE *avl_create_tree(void *info, AVLCMP fcmp);

/* Comparison routine for zero-terminated text keys (ignores info). */
OVX_API int avl_strcmp(void *info, const void *key1, const void *key2);

/* Inserts a node with the key before every node with an equal key. */
OVX_API AVLNODE *avl_insert_by_key(AVLTREE *tree, const void *key);

/* Inserts a keyless node at position pos (1 .. size + 1). */
OVX_API AVLNODE *avl_insert_by_pos(AVLTREE *tree, int pos);

/* Returns the first node in order with the key, or null. */
OVX_API AVLNODE *avl_find_by_key(AVLTREE *tree, const void *key);

/* Returns the next node in order when its key equals node's, else null. */
OVX_API AVLNODE *avl_next_by_key(AVLTREE *tree, AVLNODE *node);

/* Returns the node at position pos (1 .. size). */
OVX_API AVLNODE *avl_find_by_pos(AVLTREE *tree, int pos);

/* In-order successor (first node for null) and predecessor (last for null). */
OVX_API AVLNODE *avl_find_next_node(AVLTREE *tree, AVLNODE *node);
OVX_API AVLNODE *avl_find_prev_node(AVLTREE *tree, AVLNODE *node);

/* Removes the node; other nodes keep their addresses. */
OVX_API void avl_delete_node(AVLTREE *tree, AVLNODE *node);

/* Rotates at an unbalanced node; returns the new root of that subtree. */
OVX_API AVLNODE *avl_rotate_subtree(AVLTREE *tree, AVLNODE *node);

/* Frees the tree with all of its nodes. */
OVX_API void avl_delete_tree(AVLTREE *tree);

#ifdef __cplusplus
}
#endif

#endif
