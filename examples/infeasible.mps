* No point satisfies both rows: x + y >= 5 and x + y <= 3.
NAME          INFEAS
ROWS
 N  COST
 G  ATLEAST
 L  ATMOST
COLUMNS
    X         COST                 1   ATLEAST              1
    X         ATMOST               1
    Y         COST                 2   ATLEAST              1
    Y         ATMOST               1
RHS
    RHS       ATLEAST              5
    RHS       ATMOST               3
ENDATA
