* minimize -x - y subject to x - y <= 1: y, and with it x, can grow
* without end.
NAME          UNBND
ROWS
 N  COST
 L  GAP
COLUMNS
    X         COST                -1   GAP                  1
    Y         COST                -1   GAP                 -1
RHS
    RHS       GAP                  1
ENDATA
