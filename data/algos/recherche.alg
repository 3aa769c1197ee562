{ Recherche séquentielle d'une valeur dans un tableau.
  Donner six entiers, puis la valeur cherchée ; l'algorithme écrit
  la position de sa première apparition et le nombre d'apparitions.
  Entrée : 7 3 9 3 1 5
  Entrée : 3
  Sortie : 3 trouvé en position 2
  Sortie : 3 apparaît 2 fois
}
ALGORITHME Recherche ;
CONST N = 6 ;
TYPE Suite = TABLEAU [1..N] DE ENTIER ;
VAR t : Suite ;
    i, x, pos, nb : ENTIER ;

// Première position de x dans t, 0 si x n'y est pas.
FONCTION Position (t : Suite ; x : ENTIER) : ENTIER ;
VAR i : ENTIER ;
DEBUT
  i := 1 ;
  TANTQUE (i <= N) ET (t[i] <> x) FAIRE
    i := i + 1 ;
  FTANTQUE ;
  SI i > N ALORS
    RETOURNER 0 ;
  FSI ;
  RETOURNER i ;
FIN ;

DEBUT
  POUR i := 1 A N FAIRE
    LIRE (t[i]) ;
  FPOUR ;
  LIRE (x) ;
  pos := Position (t, x) ;
  SI pos = 0 ALORS
    ECRIRELN (x, ' est absent') ;
  SINON
    ECRIRELN (x, ' trouvé en position ', pos) ;
    nb := 0 ;
    POUR i := pos A N FAIRE
      SI t[i] = x ALORS nb := nb + 1 ; FSI ;
    FPOUR ;
    ECRIRELN (x, ' apparaît ', nb, ' fois') ;
  FSI ;
FIN.
