# Transportation problem: ship timber from three sawmills to four
# builders' yards at the least freight cost.  The data are in
# transport.dat:  ovix solve transport.mod -d transport.dat

set MILLS;                  # sawmills
set YARDS;                  # builders' yards

param supply{m in MILLS} >= 0;      # what a mill can cut in a week (m3)
param demand{y in YARDS} >= 0;      # what a yard orders for the week (m3)
param km{m in MILLS, y in YARDS} >= 0;  # road distance (km)
param rate > 0;                     # freight per m3 and 100 km

param cost{m in MILLS, y in YARDS} := rate * km[m,y] / 100;

check: sum{m in MILLS} supply[m] >= sum{y in YARDS} demand[y];

var ship{m in MILLS, y in YARDS} >= 0;

minimize freight: sum{m in MILLS, y in YARDS} cost[m,y] * ship[m,y];

s.t. cut{m in MILLS}: sum{y in YARDS} ship[m,y] <= supply[m];
s.t. order{y in YARDS}: sum{m in MILLS} ship[m,y] >= demand[y];

display cost;

end;
