// ovxlppi.h -- helpers the presolver modules share, and the presolving path
// of lpx_simplex (not installed).

#ifndef OVXLPPI_H
#define OVXLPPI_H

#include "ovxlpp.h"

namespace ovx {

// Adds (by = +1) or takes away (by = -1) the element's part in the counts of
// infinite contributions of its row and in the row's sums while they are
// kept.
void lpp_count_elem(LPPAIJ *aij, int by);

// Sets the bounds of a column and keeps the counts and sums of its rows.
void lpp_set_col_bnds(LPPCOL *col, double lb, double ub);

// Takes an element out of its row's list (with its part in the counts) or
// out of its column's list; the element itself stays.
void lpp_unlink_from_row(LPPAIJ *aij);
void lpp_unlink_from_col(LPPAIJ *aij);

// lpx_simplex with the presolver switched on: presolves, solves the reduced
// problem by the direct path and recovers the given problem's solution.
int lpx_simplex_presolved(LPX *lp);

} // namespace ovx

#endif
