# Set covering with indexed sets read from data, a binary parameter with a
# default, setof, "not in", "within", and a check of the cover's existence
# with forall and exists.

set ELEMS;
set SUBSETS;
set MEMBERS{s in SUBSETS} within ELEMS;
param weight{s in SUBSETS} > 0, integer;
param optional{e in ELEMS} binary, default 0;
set OPTIONAL := setof{f in ELEMS: optional[f] = 1} f;
set MUST := {e in ELEMS: e not in OPTIONAL};

check: forall{e in MUST} exists{s in SUBSETS} e in MEMBERS[s];

var pick{s in SUBSETS} binary;

minimize used: sum{s in SUBSETS} weight[s] * pick[s];

s.t. covered{e in MUST}: sum{s in SUBSETS: e in MEMBERS[s]} pick[s] >= 1;

display MEMBERS, MUST;

data;

set ELEMS := 1 2 3 4 5 6 7 8 9 10;
set SUBSETS := A B C D E F;

set MEMBERS[A] := 1 2 3 4;
set MEMBERS[B] := 3 5 7 9;
set MEMBERS[C] := 2 4 6 8 10;
set MEMBERS[D] := 1 5 6;
set MEMBERS[E] := 7 8 9 10;
set MEMBERS[F] := 1 3 5 7 9;

param weight := A 4 B 3 C 5 D 2 E 3 F 4;
param optional := 10 1;
end;
