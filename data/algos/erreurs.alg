{ Un algorithme plein d'erreurs : Calvex les signale toutes à la fois,
  chacune avec sa ligne et sa colonne, et ne l'exécute pas.
  Compilation : 5 erreurs
  Erreur (ligne 17, colonne 3) : identificateur non déclaré : compteur
  Erreur (ligne 18, colonne 8) : types incompatibles : ENTIER := CHAINE
  Erreur (ligne 19, colonne 6) : condition non booléenne (ENTIER)
  Erreur (ligne 21, colonne 10) : nombre d'arguments incorrect pour Carre : 1 attendu, 2 donnés
  Erreur (ligne 22, colonne 6) : ';' attendu
}
ALGORITHME Erreurs ;
VAR i, n : ENTIER ;
FONCTION Carre (x : ENTIER) : ENTIER ;
DEBUT
  RETOURNER x * x ;
FIN ;
DEBUT
  compteur := 0 ;
  n := 'dix' ;
  SI n ALORS
    ECRIRELN ('n est vrai') ;
    i := Carre (n, 2) ;
  FSI
  ECRIRELN (i) ;
FIN.
