# Symbolic data: cities with blanks and accents in their names, string
# concatenation, symbolic parameters with conditions and an in-set.

set CITIES;
set PORTS within CITIES;
param label{c in CITIES} symbolic := "city " & c;
param kind{c in CITIES} symbolic in {'port', 'inland'},
    := if c in PORTS then 'port' else 'inland';
param home symbolic, in CITIES;
param dist{c in CITIES} >= 0;

var visit{c in CITIES} >= 0, <= 1;

maximize reach: sum{c in CITIES} (if kind[c] = 'port' then 2 else 1) * visit[c];
s.t. budget: sum{c in CITIES} dist[c] * visit[c] <= 900;
s.t. home_first: visit[home] = 1;

display label, kind, home;

data;

set CITIES := 'New York' 'São Paulo' Lyon "Saint-Étienne" Oslo;
set PORTS := 'New York' Oslo;
param home := Lyon;
param dist := 'New York' 600 'São Paulo' 700 Lyon 0 "Saint-Étienne" 60 Oslo 450;
end;
