// The command's own rules for branch and bound (mipsearch.cpp).

#ifndef OVIX_MIPSEARCH_H
#define OVIX_MIPSEARCH_H

#include "ovixcli.h"

namespace ovixcli {

// True when the objective is integral at the best integer point of every
// node: integral objective coefficients, and every group of linked
// continuous columns with an objective coefficient has a totally unimodular
// matrix with integral data.
bool objective_integral(LPX *lp);

// lpx_integer on lp with the rules the options name that are the command's
// own (pseudocost branching, best-bound selection) and the bound test on an
// integral objective; counts the nodes in run.  Returns lpx_integer's code.
int search_integer(LPX *lp, const MipOptions &o, MipRun &run);

} // namespace ovixcli

#endif
