# A model with a data section in every format (a seed of the fuzz harness).
set S; set T dimen 2; set U dimen 3; set A{1..2}; set K;
param p{S}; param q{S, S}; param r{S, S} symbolic; param a{K}; param b{K};
param n; param f{1..3}; param g{1..3};
data;
set S := a b, c;
set T := (1,*) a b (2,*) c (*,*) : x y := d + - e - +;
set U := (*,1,*) (tr) : x y := a + - b - +;
set A[1] := x y; set A[2] := ;
param p := a 1, b 2 c -3.5e1;
param q : a b := a 1 . b . 4;
param r (tr) : a b := c x 'y z' [c,*] a '.';
param : K : a b := 1 10 20 2 . 40;
param default 0 : f g := 1 . 5 2, 6, .;
param n := 7;
check n > 0;
end;
