{ Recherche dichotomique dans un tableau trié, et le PGCD de deux
  nombres par l'algorithme d'Euclide.
  Donner la valeur cherchée, puis deux entiers pour le PGCD.
  Entrée : 37
  Entrée : 84 36
  Sortie : 37 est à la position 12 (3 comparaisons)
  Sortie : PGCD(84, 36) = 12
}
ALGORITHME Dichotomie ;
CONST N = 20 ;
VAR t : TABLEAU [1..N] DE ENTIER ;
    i, x, bas, haut, milieu, essais, a, b, r : ENTIER ;
    trouve : BOOLEEN ;
DEBUT
  POUR i := 1 A N FAIRE
    t[i] := 3 * i + 1 ;
  FPOUR ;
  LIRE (x) ;
  bas := 1 ;
  haut := N ;
  trouve := FAUX ;
  essais := 0 ;
  TANTQUE (bas <= haut) ET NON trouve FAIRE
    milieu := (bas + haut) DIV 2 ;
    essais := essais + 1 ;
    SI t[milieu] = x ALORS
      trouve := VRAI ;
    SINON
      SI t[milieu] < x ALORS bas := milieu + 1 ;
      SINON haut := milieu - 1 ;
      FSI ;
    FSI ;
  FTANTQUE ;
  SI trouve ALORS
    ECRIRELN (x, ' est à la position ', milieu, ' (', essais, ' comparaisons)') ;
  SINON
    ECRIRELN (x, ' est absent (', essais, ' comparaisons)') ;
  FSI ;
  LIRE (a, b) ;
  ECRIRE ('PGCD(', a, ', ', b, ') = ') ;
  TANTQUE b <> 0 FAIRE
    r := a MOD b ;
    a := b ;
    b := r ;
  FTANTQUE ;
  ECRIRELN (a) ;
FIN.
