# Fuzz seed with small numbers only, so that it is generated: sets, data in
# several formats, every statement, a display and a check.
set I;
set J := 1..3;
set K within I cross J;
param c{i in I, j in J} >= 0, default 1;
param s{I} symbolic;
param u{j in J} := j * 2;
var x{(i,j) in K} >= 0, <= u[j];
var b{I} binary;
var n integer >= -2;
maximize z: sum{(i,j) in K} c[i,j] * x[i,j] - sum{i in I} b[i] + 3;
s.t. r{i in I}: sum{(i,j) in K} x[i,j] <= 5 * b[i];
subject to t: 1 <= n + sum{j in J: ('a',j) in K} x['a',j] <= 9;
minimize w: n;
check{i in I}: s[i] <> '';
display K, x, r, z, s, u, 2 * n - 1, 1 in J;
data;
set I := a b 'c d';
set K : 1 2 3 := a + - + b - + - 'c d' + + + ;
param c : 1 2 3 := a 4 . 2 b . 5 . ;
param s := a 'A' b "B" 'c d' x;
end;
