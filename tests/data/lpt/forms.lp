min
 obj: .5 a + 1. b - 1e-3 c
st
 c: a + b >= 1
 d: b - c = -2
 e: a =< 3
bound
 a = 2
 1 <= b <= 1e30
 c >= -Infinity
 -inf <= d
int
 b
bin
 c
end
