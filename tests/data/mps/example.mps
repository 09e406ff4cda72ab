* A small problem that uses every section of the format.
NAME          EXAMPLE
ROWS
 N  COST
 L  LIM1
 G  LIM2
 E  MYEQN
 N  FREE
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X1        COST               1.0   LIM1               1.0
    X1        LIM2               1.0
    MARKER    'MARKER'                 'INTEND'
    X2        COST               2.0   LIM1               1.0
    X2        MYEQN             -1.0   FREE               3.0
    X3        COST              -1.0   MYEQN              1.0
    X4        COST               1.5   $ a comment to the end of the card
    X4        LIM2               2.5
RHS
    RHS       COST              -7.5   LIM1               4.0
    RHS       LIM2               1.0   MYEQN              7.0
RANGES
    RNG       LIM1               2.5   LIM2               3.0
    RNG       MYEQN             -2.0
BOUNDS
 UP BND       X1                 4.0
 MI BND       X2
 UP BND       X2                 1.0
 FR BND       X3
 LO BND       X4                -1.0
 UP BND       X4                 1.0
QUADOBJ
    X1        X2                 1.0
ENDATA
