* Diet problem: the cheapest daily menu of six foods that gives
* 2000 to 2500 calories, at least 55 g of protein and 800 mg of
* calcium, with at most a few servings of each food.
NAME          DIET
ROWS
 N  COST
 G  CALORIES
 G  PROTEIN
 G  CALCIUM
COLUMNS
    OATMEAL   COST               0.3   CALORIES           110
    OATMEAL   PROTEIN              4   CALCIUM              2
    CHICKEN   COST               2.4   CALORIES           205
    CHICKEN   PROTEIN             32   CALCIUM             12
    EGGS      COST               0.5   CALORIES           160
    EGGS      PROTEIN             13   CALCIUM             54
    MILK      COST               0.6   CALORIES           160
    MILK      PROTEIN              8   CALCIUM            285
    BREAD     COST              0.25   CALORIES           130
    BREAD     PROTEIN              4   CALCIUM             40
    BEANS     COST               0.9   CALORIES           260
    BEANS     PROTEIN             14   CALCIUM             80
RHS
    RHS       CALORIES          2000
    RHS       PROTEIN             55
    RHS       CALCIUM            800
RANGES
    RNG       CALORIES           500
BOUNDS
 UP BND       OATMEAL              4
 UP BND       CHICKEN              3
 UP BND       EGGS                 2
 UP BND       MILK                 8
 UP BND       BREAD                6
 UP BND       BEANS                2
ENDATA
