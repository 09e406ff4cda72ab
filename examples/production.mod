# Production plan: a furniture shop decides how many tables, chairs and
# shelves to make in a week, within its hours of cutting, assembly and
# finishing, to earn the most.  The data section is part of this file:
#   ovix solve production.mod

set PRODUCTS;
set SHOPS;

param profit{p in PRODUCTS} > 0;        # per piece
param hours{s in SHOPS, p in PRODUCTS} >= 0;  # hours a piece takes in a shop
param available{s in SHOPS} >= 0;      # hours a shop has in the week
param market{p in PRODUCTS} >= 0, default 1000;  # most pieces the market takes

var make{p in PRODUCTS} >= 0, <= market[p];

maximize earnings: sum{p in PRODUCTS} profit[p] * make[p];

subject to capacity{s in SHOPS}:
    sum{p in PRODUCTS} hours[s,p] * make[p] <= available[s];

display{s in SHOPS}: s, available[s];

data;

set PRODUCTS := table chair shelf;
set SHOPS := cutting assembly finishing;

param : profit market :=
  table   90    40
  chair   25     .
  shelf   40    60 ;

param hours (tr) :  cutting  assembly  finishing :=
  table               3.0       4.0       2.5
  chair               0.8       1.2       1.0
  shelf               1.5       1.0       2.0 ;

param available := cutting 200  assembly 240  finishing 180;

end;
