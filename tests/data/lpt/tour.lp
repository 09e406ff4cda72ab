\* a tour *\
MaXiMiZe
 value: 3 x + 2 y - z
   + 0 w
SUBJECT TO
 c1: x + y <= 4
 2 x - 3.5e0 y
    >= -2.5 \ a comment
 c3: x + z + w = 1
Bounds
 -inf <= y <= 4
 3 <= z
 z <= 10
 w >= -5
 v free
Binary
 z
GENERALS
 g
