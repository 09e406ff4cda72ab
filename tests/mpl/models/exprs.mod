# Expressions of every kind: arithmetic functions, set operations,
# iterated operators, logical tests, and display of each kind of value,
# of single constraint members and of linear forms.

set A := 1..6;
set B := {2, 4, 6, 8};
set U := A union B;
set D := A diff B;
set X := A inter B;
set S := A symdiff B;
set C := setof{a in A, b in B: a + b = 8} (a, b);
set Q := {i in 1..10 by 3};

param r{i in A} := round(sqrt(i) * 100) / 100;
param f{i in A} := floor(exp(i / 3)) + ceil(log(i + 1)) + trunc(log10(i * 100), 1);
param m{i in A} := (i ** 2) mod 5 + (i * 7) div 3 + abs(3 - i);
param big := max{i in A} m[i];
param small := min(m[1], m[2], m[3]);
param total := sum{i in U} i;
param fact := prod{i in 1..5} i;
param all_pos binary := if forall{i in A} r[i] > 0 then 1 else 0;
param any_big binary := if exists{i in A} m[i] > 10 then 1;

var y{i in A} >= 0, <= r[i] * 10;

maximize z: sum{i in A} f[i] * y[i] - 0.5 * sum{i in X} y[i];
s.t. cap: sum{i in A} m[i] * y[i] <= 100;
s.t. pair{(a,b) in C: b <= 6}: y[a] + y[b] <= 3 + a / 2;

check: all_pos and not any_big or big >= 10;

display U, D, X, S, C, Q;
display r, f, m, big, small, total, fact;
display 2 * y[1] + 3, 4 in Q, 5 in Q, 'a' & 'b', (1, 'x'), sum{i in X} i;
display pair[2,6], cap, y;
