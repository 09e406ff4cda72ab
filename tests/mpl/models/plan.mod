# Production and stock over six weeks in whole batches: integer variables,
# an integer parameter, a parameter defined through itself, if-then-else,
# a range with a step, sets computed with := and default, and dimen.

param T integer > 0;
set WEEKS := 1..T;
set REVIEW := 2..T by 2;
set PAIRS dimen 2 default {t in WEEKS, u in WEEKS: u = t + 1};

param demand{t in WEEKS} >= 0;
param batch := 25;
param hold := 2;
param setup_cost{t in WEEKS} := if t in REVIEW then 30 else 45;
param cumdemand{t in WEEKS} := demand[t] + (if t = 1 then 0 else cumdemand[t-1]);

var batches{t in WEEKS} integer >= 0, <= 4;
var stock{t in 0..T} >= 0;

minimize cost: sum{t in WEEKS} (setup_cost[t] * batches[t] + hold * stock[t]);

s.t. start: stock[0] = 10;
s.t. balance{(t,u) in PAIRS union {(0,1)}}:
    stock[t] + batch * batches[u] - demand[u] = stock[u];
s.t. reserve{t in REVIEW}: stock[t] >= 5;

check{t in WEEKS}: cumdemand[t] <= 10 + 4 * batch * t;

display cumdemand, PAIRS;
