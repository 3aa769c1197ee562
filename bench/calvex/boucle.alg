ALGORITHME Boucle ;
VAR i, s : ENTIER ;
DEBUT
  s := 0 ;
  POUR i := 1 A 10000000 FAIRE
    s := s + i ;
  FPOUR ;
  ECRIRELN (s) ;
FIN.
