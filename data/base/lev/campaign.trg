REM type  tile x  tile z  unused  name
120 300 40 0 "Aden Airport"
121 60 300 0 "Asyut Airport"
9 150 200 0 "Port Sudan Docks"
6 100 150 0 "Omdurman Works"
REM a listed area whose tile has no target shape
16 320 320 0 "Hill Village"
