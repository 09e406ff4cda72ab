/* ovxtabi.h -- rows and columns of the simplex table with work vectors the
 * caller keeps across calls (not installed). */

#ifndef OVXTABI_H
#define OVXTABI_H

#include "ovxcore.h"
#include "ovxtab.h"

namespace ovx {

/* Work vectors of the table routines: rho[1..m] and vec[1..max(m, n)]. */
class TabWork {
  public:
    explicit TabWork(const LPX *lp);
    double *rho() const { return rho_; }
    double *vec() const { return vec_; }

  private:
    TempArray<double> rho_, vec_;
};

/* lpx_eval_tab_row and lpx_eval_tab_col (with their faults) on the work
 * vectors w, which must have been made for the problem's current size. */
int eval_tab_row(LPX *lp, int k, int ndx[], double val[], const TabWork &w);
int eval_tab_col(LPX *lp, int k, int ndx[], double val[], const TabWork &w);

} // namespace ovx

#endif
