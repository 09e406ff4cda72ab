/* ovxlib.h -- library environment, messages, faults, guarded memory, files,
 * time; text and number utilities, rational approximation, random numbers. */

#ifndef OVXLIB_H
#define OVXLIB_H

#include <stdio.h>
#include "ovxnames.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A print or fault hook: receives the hook's context and the message text
 * (no trailing newline). A non-zero result means the hook has dealt with the
 * message and the library prints nothing. */
typedef int (*LIBHOOK)(void *info, const char *msg);

/* Header in front of every block handed out by lib_umalloc.  `size` is the
 * block's accounted size: the requested size plus 16.  (The header itself
 * occupies 32 bytes so that the caller's block stays 16-byte aligned on 64-bit
 * machines; the accounting, limits and messages still count 16 per block.) */
typedef struct MEMDESC MEMDESC;
struct MEMDESC {
    int size;      /* accounted size of the block, header included */
    int flag;      /* marker of a live block of this allocator */
    MEMDESC *prev; /* neighbour towards the list head (newer), null for the head */
    MEMDESC *next; /* neighbour towards older blocks, null for the oldest */
    char pad_[8];  /* keeps the caller's block 16-byte aligned */
};

/* Number of header bytes that the accounting charges to every block. */
#define LIB_MEM_HEADER 16

#define LIB_MAX_OPEN 20

/* The environment block: one per thread, created on first use. */
typedef struct LIBENV LIBENV;
struct LIBENV {
    void *print_info;
    LIBHOOK print_hook;
    void *fault_info;
    LIBHOOK fault_hook;
    MEMDESC *mem_ptr; /* newest live block, head of the list of live blocks */
    int mem_limit;    /* most bytes (headers included) live at once */
    int mem_total;    /* bytes now live, headers included */
    int mem_count;    /* number of live blocks */
    FILE *file_slot[LIB_MAX_OPEN];
    int rand_val[56]; /* state of the subtractive generator; rand_val[0] = -1 */
    int *rand_ptr;    /* cursor into rand_val */
};

/* ---- environment ---- */

/* Creates the calling thread's environment: 0 created, 1 the thread already
 * has one (nothing changes), 2 no memory for the block. */
OVX_API int lib_init_env(void);

/* Returns the calling thread's environment, creating it when needed; ends the
 * process with exit code 1 when it cannot be created. */
OVX_API LIBENV *lib_env_ptr(void);

/* Frees the calling thread's environment with every block still allocated
 * through it and every file still open in it: 0 done, 1 no environment. */
OVX_API int lib_free_env(void);

/* Store and fetch the calling thread's environment pointer. */
OVX_API void lib_set_ptr(void *ptr);
OVX_API void *lib_get_ptr(void);

/* ---- messages and faults ---- */

/* Formats a message printf-style (at most 4095 characters) and passes it to
 * the print hook, or writes it with a newline to standard output. */
OVX_API void lib_print(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

/* Installs (hook non-null) or removes the calling thread's print hook. */
OVX_API void lib_set_print_hook(void *info, LIBHOOK hook);

/* Reports a fatal error through the fault hook (or standard output) and ends
 * the process with exit code 1. */
OVX_API OVX_NORETURN void lib_fault(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

/* Installs (hook non-null) or removes the calling thread's fault hook. */
OVX_API void lib_set_fault_hook(void *info, LIBHOOK hook);

/* Reports a failed internal check: "Assertion failed: expr; file f; line n". */
OVX_API OVX_NORETURN void lib_insist(const char *expr, const char *file, int line);

/* ---- guarded memory ---- */

/* Returns size bytes (filled with '?'); faults on a bad size, on the thread's
 * memory limit and on allocator failure. */
OVX_API void *lib_umalloc(int size);

/* Returns an array of nmemb elements of size bytes (filled with '?'). */
OVX_API void *lib_ucalloc(int nmemb, int size);

/* Gives back a block of lib_umalloc/lib_ucalloc; faults on a null or foreign
 * pointer. */
OVX_API void lib_ufree(void *ptr);

/* ---- files ---- */

/* Opens a file (fopen semantics) in one of the thread's 20 file slots;
 * returns null when fopen fails; faults when all slots are in use. */
OVX_API FILE *lib_ufopen(const char *fname, const char *mode);

/* Closes a stream opened with lib_ufopen; faults on any other stream. */
OVX_API void lib_ufclose(FILE *fp);

/* ---- time ---- */

/* Seconds elapsed since 2000-01-01 12:00:00 UTC. */
OVX_API double lib_get_time(void);

/* ---- text and number utilities ---- */

/* Converts a decimal integer text: 0 done, 1 overflow, 2 bad format. */
OVX_API int lib_str2int(const char *str, int *val);

/* Converts a decimal floating-point text: 0 done, 1 overflow, 2 bad format. */
OVX_API int lib_str2dbl(const char *str, double *val);

/* Deletes every space from str in place; returns str. */
OVX_API char *lib_strspx(char *str);

/* Deletes trailing spaces from str in place; returns str. */
OVX_API char *lib_strtrim(char *str);

/* Finds p/q with |x - p/q| <= eps for 0 <= x < 1; returns the number of
 * partial quotients used. */
OVX_API int lib_fp2rat(double x, double eps, double *p, double *q);

/* ---- random numbers (per-thread generator) ---- */

/* (Re)seeds the calling thread's generator. */
OVX_API void lib_init_rand(int seed);

/* Returns the next pseudo-random value in 0 .. 2^31 - 1. */
OVX_API int lib_next_rand(void);

/* Returns a pseudo-random value uniformly distributed in 0 .. m - 1 (m >= 1). */
OVX_API int lib_unif_rand(int m);

#ifdef __cplusplus
}
#endif

#endif
