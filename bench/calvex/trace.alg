ALGORITHME Trace ;
VAR i, s : ENTIER ;
DEBUT
  s := 0 ;
  POUR i := 1 A 499999 FAIRE
    s := s + i ;
  FPOUR ;
  ECRIRELN (s) ;
FIN.
