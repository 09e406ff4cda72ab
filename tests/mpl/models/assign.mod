# Assignment of workers to jobs where only some pairs are allowed: set data
# as a matrix of + and -, a set of pairs within a cross product, the
# constraint keyword "subj to" and constraints without any keyword.

set WORKERS;
set JOBS;
set CAN within WORKERS cross JOBS;
param hours{(w,j) in CAN} > 0;

var x{(w,j) in CAN} >= 0, <= 1;

minimize time: sum{(w,j) in CAN} hours[w,j] * x[w,j];

subj to one_job{w in WORKERS}: sum{(w,j) in CAN} x[w,j] = 1;
each_job{j in JOBS}: sum{(w,j) in CAN} x[w,j] = 1;

display CAN;

data;

set WORKERS := ann bob cid dee;
set JOBS := j1 j2 j3 j4;

set CAN :  j1 j2 j3 j4 :=
  ann       +  +  -  +
  bob       +  -  +  -
  cid       -  +  +  +
  dee       +  -  -  + ;

param hours := [ann,*] j1 7 j2 4 j4 6
               [bob,*] j1 5 j3 8
               [cid,*] j2 6 j3 3 j4 9
               [dee,*] j1 6 j4 5 ;
end;
