# Minimum-cost flow in a small network: arcs given as set data with slices,
# transposed set matrices, supply and demand from a tabbing format with a
# set and a default; equality and inequality rows written with "subject to".

set NODES;
set ARCS within NODES cross NODES;
set EXTRA dimen 2;
set ALL := ARCS union EXTRA;

param balance{n in NODES};
param cost{(i,j) in ALL} >= 0;
param cap{(i,j) in ALL} > 0, default 100;

check: sum{n in NODES} balance[n] = 0;

var flow{(i,j) in ALL} >= 0, <= cap[i,j];

minimize total: sum{(i,j) in ALL} cost[i,j] * flow[i,j];

subject to conserve{n in NODES}:
    sum{(n,j) in ALL} flow[n,j] - sum{(i,n) in ALL} flow[i,n] = balance[n];

display ALL, balance;
