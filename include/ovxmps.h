/* ovxmps.h -- MPS files: the in-memory image of a fixed-column file
 * (load_mps, free_mps), reading a problem object from a fixed-column or a
 * free-format file (lpx_read_mps, lpx_read_freemps) and writing one to such
 * a file (lpx_write_mps, lpx_write_freemps). */

#ifndef OVXMPS_H
#define OVXMPS_H

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the image of an MPS file ----
 *
 * load_mps keeps every section as read, in file order.  All records and
 * name strings live in the image's pool; the five arrays are separate
 * blocks indexed from 1 (element 0 is unused). */

/* A row of the ROWS section. */
typedef struct MpsRow MpsRow;
struct MpsRow {
    char *name;   /* 1 to 8 characters */
    char type[2]; /* "N", "G", "L" or "E" */
};

/* One (row, value) element of a column, RHS or range vector. */
typedef struct MpsElem MpsElem;
struct MpsElem {
    int i;      /* row number, 1-based index into the rows array */
    double val; /* value as read; zero values are kept */
    MpsElem *next;
};

/* A column, a right-hand side vector or a range vector. */
typedef struct MpsVector MpsVector;
struct MpsVector {
    char *name;
    int flag; /* 1: a column whose cards lay between 'INTORG' and 'INTEND' */
    MpsElem *list;
};

/* One element of a bound vector. */
typedef struct MpsBoundElem MpsBoundElem;
struct MpsBoundElem {
    char type[3]; /* "LO", "UP", "FX", "FR", "MI", "PL", "UI" or "BV" */
    int j;        /* column number */
    double val;   /* 0 when the value field was empty */
    MpsBoundElem *next;
};

/* A bound vector. */
typedef struct MpsBoundVector MpsBoundVector;
struct MpsBoundVector {
    char *name;
    MpsBoundElem *list;
};

/* One element of the quadratic part of the objective (QUADOBJ). */
typedef struct MpsQuadElem MpsQuadElem;
struct MpsQuadElem {
    int j1, j2; /* column numbers */
    double val;
    MpsQuadElem *next;
};

typedef struct MpsData MpsData;
struct MpsData {
    DMP *pool;            /* every record and string of the image */
    char *name;           /* problem name; "UNKNOWN" if blank */
    int n_row;            /* rows (m) */
    int n_col;            /* columns (n) */
    int n_rhs;            /* right-hand side vectors */
    int n_rng;            /* range vectors */
    int n_bnd;            /* bound vectors */
    MpsRow **row;         /* [1..n_row], in the order of the ROWS cards */
    MpsVector **col;      /* [1..n_col], in order of first appearance */
    MpsVector **rhs;      /* [1..n_rhs] */
    MpsVector **rng;      /* [1..n_rng] */
    MpsBoundVector **bnd; /* [1..n_bnd] */
    MpsQuadElem *quad;    /* in file order; null without a QUADOBJ section */
};

/* Reads the MPS file `fname` into a new image.  Prints progress lines; on
 * any problem in the file prints one "file:line: ..." message, releases
 * everything and returns null. */
OVX_API MpsData *load_mps(const char *fname);

/* Releases an image made by load_mps. */
OVX_API void free_mps(MpsData *mps);

/* ---- problem objects and MPS files ---- */

/* Reads the MPS file `fname` into a new problem object owned by the caller:
 * the first N row is the objective (it stays in the problem as a free row),
 * the first RHS, range and bound vectors give the bounds, integer markers and
 * UI/BV bounds make a MIP; the quadratic part is ignored.  Returns null after
 * a message when the file cannot be read or does not describe a problem. */
OVX_API LPX *lpx_read_mps(const char *fname);

/* Writes the problem as a fixed-column MPS file that lpx_read_mps reads
 * back, under the writer parameters LPX_K_MPSINFO .. LPX_K_MPSSKIP.  Returns
 * 0 on success, 1 when the file cannot be created or written (after a
 * message).  Faults when the problem has no rows or no columns, or holds a
 * number that does not fit 12 characters. */
OVX_API int lpx_write_mps(LPX *lp, const char *fname);

/* Reads the free-format MPS file `fname` into a new problem object owned by
 * the caller, with the sections and the meaning of every entry that
 * lpx_read_mps gives them.  What differs is the layout of a line:
 *  - fields are separated by one or more blanks or tabs, and a line that
 *    begins with one is a data line, any other a section line; lines that
 *    begin with '*' and blank lines are skipped; CRLF line ends and a last
 *    line without a line feed are taken;
 *  - a name is any run of up to 255 printable characters other than blanks;
 *    a field of more than 255 characters is refused;
 *  - the vector name of an RHS or RANGES line may be left out: a line of 2
 *    or 4 fields has none, one of 3 or 5 fields begins with it.  A BOUNDS
 *    line of type LO, UP, FX or UI has none when it has 3 fields, one of
 *    type FR, MI, PL or BV when it has 2 (so "BV col 1" is not taken: write
 *    "BV BND col 1" or "BV col");
 *  - no in-line '$' comments;
 *  - an OBJSENSE section may follow NAME, either "OBJSENSE MAX" on one line or
 *    "OBJSENSE" and a data line; MAX or MAXIMIZE make the problem a
 *    maximization, MIN or MINIMIZE a minimization (the default).
 * Every message names the file and the line.  Returns null after a message
 * when the file cannot be read or does not describe a problem. */
OVX_API LPX *lpx_read_freemps(const char *fname);

/* Writes the problem as a free-format MPS file that lpx_read_freemps reads
 * back to the same problem: the names of the problem, its rows and columns
 * whole (a generated name "R%07d"/"C%07d" for one that is missing, holds a
 * blank or reads as a marker), every number in the shortest form that reads
 * back as the same double, OBJSENSE MAX for a maximization, and the sections
 * in the order lpx_write_mps writes them.  LPX_K_MPSINFO, LPX_K_MPSOBJ,
 * LPX_K_MPSWIDE and LPX_K_MPSSKIP apply as to lpx_write_mps; LPX_K_MPSORIG and
 * LPX_K_MPSFREE do not.  Returns 0 on success, 1 when the file cannot be
 * created or written (after a message).  Faults when the problem has no rows
 * or no columns. */
OVX_API int lpx_write_freemps(LPX *lp, const char *fname);

#ifdef __cplusplus
}
#endif

#endif
