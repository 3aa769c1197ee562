{ Tableaux à deux dimensions et boucles imbriquées : la table de
  multiplication de 1 à 9, puis la somme de sa diagonale.
  Rien à donner. En simulation, les boucles montrent bien l'effet
  des options Trace et Limite.
  Sortie :   1  2  3  4  5  6  7  8  9
  Sortie :   2  4  6  8 10 12 14 16 18
  Sortie :   3  6  9 12 15 18 21 24 27
  Sortie :   4  8 12 16 20 24 28 32 36
  Sortie :   5 10 15 20 25 30 35 40 45
  Sortie :   6 12 18 24 30 36 42 48 54
  Sortie :   7 14 21 28 35 42 49 56 63
  Sortie :   8 16 24 32 40 48 56 64 72
  Sortie :   9 18 27 36 45 54 63 72 81
  Sortie : Somme de la diagonale = 285
}
ALGORITHME Matrice ;
CONST N = 9 ;
VAR m : TABLEAU [1..N, 1..N] DE ENTIER ;
    i, j, s : ENTIER ;
DEBUT
  POUR i := 1 A N FAIRE
    POUR j := 1 A N FAIRE
      m[i, j] := i * j ;
    FPOUR ;
  FPOUR ;
  POUR i := 1 A N FAIRE
    POUR j := 1 A N FAIRE
      SI m[i, j] < 10 ALORS ECRIRE (' ') ; FSI ;
      ECRIRE (' ', m[i, j]) ;
    FPOUR ;
    ECRIRELN ;
  FPOUR ;
  s := 0 ;
  i := 1 ;
  TANTQUE i <= N FAIRE
    s := s + m[i, i] ;
    i := i + 1 ;
  FTANTQUE ;
  ECRIRELN ('Somme de la diagonale = ', s) ;
FIN.
