# A multi-commodity transportation model: three-dimensional data given by
# slices of tables and of set matrices, tuples in plain lists, a display
# with a domain, and the long "subject to" keyword.

set ORIG;
set DEST;
set PROD;
set LINKS dimen 2;
set OFFERS dimen 3;

param supply{o in ORIG, p in PROD} >= 0, default 0;
param demand{d in DEST, p in PROD} >= 0, default 0;
param cost{o in ORIG, d in DEST, p in PROD} >= 0, default 50;
param limit{(o,d) in LINKS} > 0;

var trans{(o,d,p) in OFFERS: (o,d) in LINKS} >= 0;

minimize shipping: sum{(o,d,p) in OFFERS: (o,d) in LINKS} cost[o,d,p] * trans[o,d,p];

subject to out{o in ORIG, p in PROD}:
    sum{(o,d,p) in OFFERS: (o,d) in LINKS} trans[o,d,p] <= supply[o,p];
subject to into{d in DEST, p in PROD: demand[d,p] > 0}:
    sum{(o,d,p) in OFFERS: (o,d) in LINKS} trans[o,d,p] >= demand[d,p];
subject to road{(o,d) in LINKS}:
    sum{(o,d,p) in OFFERS} trans[o,d,p] <= limit[o,d];

display{(o,d) in LINKS: limit[o,d] < 100}: o, d, limit[o,d];
