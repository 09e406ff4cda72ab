# A 0-1 knapsack with the data section in the model file: tabbing data
# without a set, a check statement, binary variables.

set ITEMS;
param value{i in ITEMS} > 0;
param weight{i in ITEMS} > 0;
param cap > 0;

check: sum{i in ITEMS} weight[i] > cap;

var take{i in ITEMS} binary;

maximize worth: sum{i in ITEMS} value[i] * take[i];
s.t. load: sum{i in ITEMS} weight[i] * take[i] <= cap;

display take;

data;

set ITEMS := a b c d e f g h;
param : value weight :=
  a 15 11   b 10  7   c 12  9   d 8  6
  e 19 14   f  6  4   g 11  8   h 7  5 ;
param cap := 33;
end;
