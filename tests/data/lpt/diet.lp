\ Diet problem: the cheapest daily menu of six foods that gives
\ 2000 to 2500 calories, at least 55 g of protein and 800 mg of
\ calcium, with at most a few servings of each food.

Minimize
 cost: 0.3 oatmeal + 2.4 chicken + 0.5 eggs + 0.6 milk + 0.25 bread
       + 0.9 beans

Subject To
 calories: 110 oatmeal + 205 chicken + 160 eggs + 160 milk + 130 bread
           + 260 beans >= 2000
 most_calories: 110 oatmeal + 205 chicken + 160 eggs + 160 milk
           + 130 bread + 260 beans <= 2500
 protein: 4 oatmeal + 32 chicken + 13 eggs + 8 milk + 4 bread + 14 beans
           >= 55
 calcium: 2 oatmeal + 12 chicken + 54 eggs + 285 milk + 40 bread
           + 80 beans >= 800

Bounds
 oatmeal <= 4
 chicken <= 3
 eggs <= 2
 milk <= 8
 bread <= 6
 beans <= 2

End
