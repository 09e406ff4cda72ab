# A diet at least cost: a parameter given a default in the data, sparse
# plain data, a constraint on a computed sum, and an empty member shown by
# display.

set FOODS;
set NUTR;
param cost{f in FOODS} > 0;
param amt{n in NUTR, f in FOODS} >= 0;
param need_min{n in NUTR} >= 0;
param need_max{n in NUTR} >= need_min[n];
set UNUSED{n in NUTR} := {f in FOODS: amt[n,f] = 0};

var buy{f in FOODS} >= 0, <= 10;

minimize bill: sum{f in FOODS} cost[f] * buy[f];
s.t. diet{n in NUTR}: need_min[n] <= sum{f in FOODS} amt[n,f] * buy[f] <= need_max[n];

display UNUSED;

data;

set FOODS := bread milk cheese potato fish yogurt;
set NUTR := A C B1 B2 NA CAL;

param cost := bread 2.0 milk 3.5 cheese 8.0 potato 1.5 fish 11.0 yogurt 1.0;

param amt default 0 :=
  [A,*]   bread 0 milk 8 cheese 3 potato 0 fish 10 yogurt 4
  [C,*]   milk 15 potato 20 yogurt 2
  [B1,*]  bread 20 milk 6 potato 10 fish 15 yogurt 4
  [B2,*]  bread 10 milk 3 cheese 10 fish 10 yogurt 8
  [NA,*]  bread 938 milk 125 cheese 938 potato 80 fish 230 yogurt 100
  [CAL,*] bread 1350 milk 1800 cheese 3000 potato 600 fish 1200 yogurt 950 ;

param :   need_min  need_max :=
  A          70       200
  C         100       300
  B1         80       200
  B2         60       200
  NA          0      4500
  CAL      5000     12000 ;
end;
