// The simplex method of ovix solve with the presolver (crossover.cpp); kept
// apart from the option parsing so that the tests can call it directly.
#ifndef OVIX_CLI_CROSSOVER_H
#define OVIX_CLI_CROSSOVER_H

#include "ovix.h"

#include <vector>

namespace ovixcli {

// lpx_simplex on lp.  With LPX_K_PRESOL = 1, the presolving path (the
// reduced problem started from the standard basis when that is dual
// feasible), and an optimal solution recovered by it is given a valid basis of lp (factorized,
// checked optimal, repaired and re-optimized from the recovered values if it is not); any other
// outcome of that path except a failure to start or a limit reached is settled by the direct path
// on lp, so that the verdict, the basis and the solution are those of the given problem.
// LPX_K_PRESOL is 1 again on return.
int simplex_with_basis(LPX *lp);

// A basis of lp built from primal values x[1..m+n] (rows, then columns, as
// the getters give them): the variables that are basic or strictly between
// their bounds are the candidates, a large
// triangular part of their columns in (I | A) becomes basic and the rows it
// leaves uncovered take their auxiliary variables; every other variable is
// non-basic at the bound nearer its value.  The matrix of the result can
// always be factorized.
void basis_from_values(LPX *lp, const std::vector<double> &x);

} // namespace ovixcli

#endif
