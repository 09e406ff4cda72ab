# Every kind of bound on variables and rows, two objectives (the second
# stays a free row), an objective constant, a fixed variable, a free one,
# and rows with variables on both sides.

param n integer := 4;
param w{j in 1..n} := j * 1.5;

var free_v;
var lower_v >= -2;
var upper_v <= 8;
var both_v >= 1, <= 6;
var fixed_v = 2.5;
var z{j in 1..n} >= 0, <= w[j];

maximize profit: 10 + 3 * lower_v + 2 * upper_v + both_v + fixed_v
    + sum{j in 1..n} j * z[j] - free_v;
minimize spread: upper_v - lower_v;

s.t. link: free_v >= lower_v - 4;
s.t. sides: upper_v + both_v <= 2 * lower_v + 5;
s.t. window: -3 <= lower_v - both_v <= 4;
s.t. reverse: 12 >= upper_v + lower_v >= 1;
s.t. total: sum{j in 1..n} z[j] + fixed_v = 9;
s.t. tiny: 1 <= both_v + z[1] <= 1 + 1e-12;

display free_v, lower_v, upper_v, both_v, fixed_v, z;
display link, sides, window, reverse, total, tiny, profit, spread;
