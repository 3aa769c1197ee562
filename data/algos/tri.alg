{ Tri par sélection d'un tableau, avec une procédure d'échange
  (paramètres VAR).
  Donner le nombre d'éléments (au plus 20), puis les éléments ;
  l'algorithme écrit le tableau trié.
  Entrée : 7
  Entrée : 42 7 19 3 25 7 1
  Sortie : Tableau trié : 1 3 7 7 19 25 42
  Sortie : Échanges : 5
}
ALGORITHME TriSelection ;
CONST MAX = 20 ;
TYPE Table = TABLEAU [1..MAX] DE ENTIER ;
VAR t : Table ;
    n, i, echanges : ENTIER ;

PROCEDURE Echanger (VAR a, b : ENTIER) ;
VAR c : ENTIER ;
DEBUT
  c := a ;
  a := b ;
  b := c ;
FIN ;

PROCEDURE Trier (VAR t : Table ; n : ENTIER ; VAR nb : ENTIER) ;
VAR i, j, m : ENTIER ;
DEBUT
  nb := 0 ;
  POUR i := 1 A n - 1 FAIRE
    m := i ;
    POUR j := i + 1 A n FAIRE
      SI t[j] < t[m] ALORS m := j ; FSI ;
    FPOUR ;
    SI m <> i ALORS
      Echanger (t[i], t[m]) ;
      nb := nb + 1 ;
    FSI ;
  FPOUR ;
FIN ;

DEBUT
  REPETER
    LIRE (n) ;
  JUSQUA (n >= 1) ET (n <= MAX) ;
  POUR i := 1 A n FAIRE
    LIRE (t[i]) ;
  FPOUR ;
  Trier (t, n, echanges) ;
  ECRIRE ('Tableau trié :') ;
  POUR i := 1 A n FAIRE
    ECRIRE (' ', t[i]) ;
  FPOUR ;
  ECRIRELN ;
  ECRIRELN ('Échanges : ', echanges) ;
FIN.
