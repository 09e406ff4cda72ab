NAME          MIPTEST
ROWS
 N  OBJ
 L  C1
 G  C2
COLUMNS
    Y1        OBJ                1.0   C1                 1.0
    MARKER    'MARKER'                 'INTORG'
    Y2        OBJ                2.0   C1                 1.0
    Y3        OBJ                3.0   C2                 1.0
    Y4        OBJ                4.0   C2                 1.0
    MARKER    'MARKER'                 'INTEND'
    Y5        OBJ                5.0   C1                 1.0
    Y6        C2                 1.0
RHS
    RHS       C1                10.0   C2                 2.0
BOUNDS
 UP BND       Y2                 5.0
 BV BND       Y5
 UI BND       Y6                 9.0
 FX BND       Y1                 0.5
ENDATA
