# Blending feed from grains: sets and parameters from a separate data file
# in simple lists, a table and a transposed table; double inequalities.

set GRAINS;
set NUTRIENTS;

param price{g in GRAINS} > 0;
param share{n in NUTRIENTS, g in GRAINS} >= 0, <= 1;
param lo{n in NUTRIENTS} >= 0, default 0;
param hi{n in NUTRIENTS} >= lo[n], default 1;
param tons := 100;

var use{g in GRAINS} >= 0;

minimize cost: sum{g in GRAINS} price[g] * use[g];

s.t. mass: sum{g in GRAINS} use[g] = tons;
s.t. content{n in NUTRIENTS}:
    lo[n] * tons <= sum{g in GRAINS} share[n,g] * use[g] <= hi[n] * tons;

display lo, hi;
