/* ovxdmp.h -- memory pools of small atoms, and segmented strings kept in
 * such a pool. */

#ifndef OVXDMP_H
#define OVXDMP_H

#include "ovxnames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Size of a pool block; its first 8 bytes link to the block carved before. */
#define DMP_BLOCK_SIZE 8000
#define DMP_BLOCK_HEADER 8

/* A pool of atoms carved from 8000-byte blocks. */
typedef struct DMP DMP;
struct DMP {
    int size;    /* atom size for a fixed-size pool (1..256); 0: variable-size pool */
    void *avail; /* free list of returned atoms (fixed-size pools) */
    void *link;  /* block now being carved */
    int used;    /* bytes used in the current block, its header included */
    void *stock; /* blocks kept for reuse after dmp_free_all */
    int count;   /* atoms handed out and not returned */
};

/* Creates an empty pool of atoms of `size` bytes (1..256), or a variable-size
 * pool when size is 0; faults on any other size. */
OVX_API DMP *dmp_create_pool(int size);

/* Returns an atom of a fixed-size pool, filled with '?'. */
OVX_API void *dmp_get_atom(DMP *pool);

/* Returns an atom of `size` bytes (1..256) of a variable-size pool. */
OVX_API void *dmp_get_atomv(DMP *pool, int size);

/* Returns an atom to its fixed-size pool. */
OVX_API void dmp_free_atom(DMP *pool, void *atom);

/* Returns every atom at once; the blocks are kept for reuse. */
OVX_API void dmp_free_all(DMP *pool);

/* Frees the pool with all of its blocks. */
OVX_API void dmp_delete_pool(DMP *pool);

/* ---- segmented strings ---- */

#define STR_SEG_LEN 12

/* One segment: 12 characters (not terminated) and the next segment. */
typedef struct SQE SQE;
struct SQE {
    char data[STR_SEG_LEN];
    SQE *next;
};

/* A text of any length as a chain of segments; an atom of its pool. */
typedef struct STR STR;
struct STR {
    DMP *pool;
    int len;
    SQE *head;
    SQE *tail;
};

/* Creates a pool whose atoms hold a segment or a string header. */
OVX_API DMP *create_str_pool(void);

/* Creates an empty string in the pool. */
OVX_API STR *create_str(DMP *pool);

/* Replaces the text of str by the zero-terminated text s; returns str. */
OVX_API STR *set_str(STR *str, const char *s);

/* Copies the text into buf (len + 1 characters) and returns buf. */
OVX_API char *get_str(char *buf, STR *str);

/* Empties the string. */
OVX_API void clear_str(STR *str);

/* Compares two strings: negative, zero or positive. */
OVX_API int compare_str(STR *str1, STR *str2);

/* Empties the string and returns its header to the pool. */
OVX_API void delete_str(STR *str);

#ifdef __cplusplus
}
#endif

#endif
