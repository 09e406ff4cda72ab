* Plant location: open either of two plants (binary OPEN1, OPEN2,
* with fixed costs) and ship to two customers exactly what they
* demand.  A mixed-integer problem: ovix solve runs branch and bound
* after its LP relaxation (--relax solves the relaxation only).
NAME          PLANT
ROWS
 N  COST
 E  DEMAND1
 E  DEMAND2
 L  CAP1
 L  CAP2
COLUMNS
    M1        'MARKER'                 'INTORG'
    OPEN1     COST               100   CAP1               -40
    OPEN2     COST                80   CAP2               -30
    M2        'MARKER'                 'INTEND'
    SHIP11    COST                 4   DEMAND1              1
    SHIP11    CAP1                 1
    SHIP12    COST                 6   DEMAND2              1
    SHIP12    CAP1                 1
    SHIP21    COST                 5   DEMAND1              1
    SHIP21    CAP2                 1
    SHIP22    COST                 3   DEMAND2              1
    SHIP22    CAP2                 1
RHS
    RHS       DEMAND1             20
    RHS       DEMAND2             25
BOUNDS
 UP BND       OPEN1                1
 BV BND       OPEN2
ENDATA
