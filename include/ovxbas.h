/* ovxbas.h -- basis files: the basis statuses of a problem object saved to
 * and restored from an MPS-like fixed-column text file. */

#ifndef OVXBAS_H
#define OVXBAS_H

#include "ovxnames.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Rows and columns are named as lpx_write_mps names them under the same
 * LPX_K_MPSORIG: the own name where it has at most 8 characters (and is not
 * taken for a comment or a marker), else "R%07d" / "C%07d" with the number.
 * So a basis file belongs to the MPS file written with the same setting. */

/* Reads the basis file `fname` into the statuses of lp: the problem first
 * gets the standard basis, then each XL/XU card makes its column basic and
 * its row non-basic at the lower/upper bound, each LL/UL card makes its
 * column non-basic; the status setters adapt a non-basic status to the bound
 * type.  When two rows (or columns) have the same name in the file, the
 * later one is meant.  Whether the result is a valid basis is left to the
 * simplex method.  Returns 0, or 1 after a message; after an error in the
 * file the statuses set so far stay set. */
OVX_API int lpx_read_bas(LPX *lp, const char *fname);

/* Writes the current basis of lp (with the comment header under
 * LPX_K_MPSINFO).  Returns 0, or 1 after a message when the file cannot be
 * created or written.  Faults, before the file is touched, when the problem
 * has no rows or no columns or its basis is undefined. */
OVX_API int lpx_write_bas(LPX *lp, const char *fname);

#ifdef __cplusplus
}
#endif

#endif
