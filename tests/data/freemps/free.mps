* Free-format MPS: long names, tabs between fields, vector names left out,
* negative RANGES on E rows, every bound type, integer markers, OBJSENSE.
NAME          FREEFIX
OBJSENSE
    MAX
ROWS
 N  cost
 L	r_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_row
 G  g2
 E  e3
 E  e4
 N  spare
COLUMNS
    c_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_col	cost	1	r_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_row	1
    c_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_col  g2  2
    MARKER  'MARKER'  'INTORG'
    y  cost  2  e3  1
    y  e4  1
    q  cost  1  g2  1
    MARKER  'MARKER'  'INTEND'
    z  cost  -1  g2  1
    w  cost  1  e3  1
    u  cost  0.5  e4  -1
    v  cost  1  spare  3
    t  cost  1  g2  1
    s  cost  1  e4  1
RHS
    cost  -10
    r_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_row  4  g2  1
    e3  2  e4  3
RANGES
    RNG  e3  -1.5
    e4  2  g2  3
BOUNDS
 UP BND c_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_long_col 4
 LO y -1
 UP BND y 7
 FX BND z 2.5
 FR BND w
 MI u
 PL BND v
 UI BND t 9
 BV s
ENDATA
