{ Dix lignes : la somme des nombres de 1 a 10. }
ALGORITHME Dix ;
VAR i, s : ENTIER ;
DEBUT
  s := 0 ;
  POUR i := 1 A 10 FAIRE
    s := s + i ;
  FPOUR ;
  ECRIRELN ('Somme = ', s) ;
FIN.
