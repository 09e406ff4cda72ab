# Staffing of shifts over a day with a tabbing format that names a set,
# parameter data given per slice of a table ([*,day] style) and per
# default, and an integer program.

set SHIFTS;
set HOURS;
set COVERS within SHIFTS cross HOURS;

param wage{s in SHIFTS} > 0;
param need{h in HOURS} >= 0, integer;
param most{s in SHIFTS} >= 0, default 20;

var staff{s in SHIFTS} integer >= 0, <= most[s];

minimize payroll: sum{s in SHIFTS} wage[s] * staff[s];
s.t. enough{h in HOURS}: sum{(s,h) in COVERS} staff[s] >= need[h];

display need, most;
