# Facility location, a small mixed-integer program: which depots to open
# (a fixed cost each) and how to serve every town from the open ones at the
# least total cost.  Data section inside:  ovix solve facility.mod

set DEPOTS;
set TOWNS;

param fixed{d in DEPOTS} >= 0;         # weekly cost of an open depot
param capacity{d in DEPOTS} > 0;       # loads a depot handles in a week
param need{t in TOWNS} >= 0;           # loads a town needs
param unit{d in DEPOTS, t in TOWNS} >= 0;  # cost of one load from d to t

var open{d in DEPOTS} binary;
var serve{d in DEPOTS, t in TOWNS} >= 0;

minimize total: sum{d in DEPOTS} fixed[d] * open[d]
              + sum{d in DEPOTS, t in TOWNS} unit[d,t] * serve[d,t];

s.t. served{t in TOWNS}: sum{d in DEPOTS} serve[d,t] = need[t];
s.t. room{d in DEPOTS}: sum{t in TOWNS} serve[d,t] <= capacity[d] * open[d];

data;

param : DEPOTS : fixed capacity :=
  north   500    60
  east    420    45
  south   610    80
  west    380    40 ;

param : TOWNS : need :=
  t1  12   t2  18   t3  9   t4  21   t5  15   t6  11 ;

param unit :  t1  t2  t3  t4  t5  t6 :=
  north        4   6   9   5   8   7
  east         7   3   4   8   6   9
  south        9   8   5   3   4   6
  west         5   9   7   6   3   4 ;

end;
