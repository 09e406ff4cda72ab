// ovxieti.h -- editing routines of the enumeration tree that report faults
// under the name of the routine that called them (the suite object's
// routines share the tree's checks, with their own names in the texts).

#ifndef OVXIETI_H
#define OVXIETI_H

#include "ovxcore.h"
#include "ovxiet.h"

namespace iet {

// Faults "<fn>: current subproblem does not exist" when none is current.
void need_curr(IET *iet, const char *fn);

// Range checks of a row or column number: "<fn>: i = %d; row number out of
// range" and the column twin.
IETROW *row_of(IET *iet, int i, const char *fn);
IETCOL *col_of(IET *iet, int j, const char *fn);

void set_row_name(IET *iet, int i, const char *name, const char *fn);
void set_col_name(IET *iet, int j, const char *name, const char *fn);
void set_row_bnds(IET *iet, int i, int type, double lb, double ub, const char *fn);
void set_col_bnds(IET *iet, int j, int type, double lb, double ub, const char *fn);
void set_mat_row(IET *iet, int i, int len, const int ind[], const double val[], const char *fn);
void set_mat_col(IET *iet, int j, int len, const int ind[], const double val[], const char *fn);
void set_row_stat(IET *iet, int i, int stat, const char *fn);
const char *get_row_name(IET *iet, int i, const char *fn);
const char *get_col_name(IET *iet, int j, const char *fn);
int get_row_bnds(IET *iet, int i, double *lb, double *ub, const char *fn);
int get_col_bnds(IET *iet, int j, double *lb, double *ub, const char *fn);
int get_mat_row(IET *iet, int i, int ind[], double val[], const char *fn);
int get_mat_col(IET *iet, int j, int ind[], double val[], const char *fn);
void set_col_stat(IET *iet, int j, int stat, const char *fn);

// Records in node p, a fresh clone of the node that was current when `was`
// (a copy of a column record: glob, type, bounds and status) was taken, the
// entries that reviving p, setting that column's bounds and freezing p would
// record, without the revival.
void put_col_bnds(IET *iet, int p, const IETCOL *was, int type, double lb, double ub);

} // namespace iet

#endif
