{ Somme et moyenne des éléments d'un tableau.
  Donner cinq nombres entiers (un par ligne) ; l'algorithme écrit
  leur somme, leur moyenne, le plus grand et le plus petit.
  Entrée : 4
  Entrée : 8
  Entrée : 15
  Entrée : 16
  Entrée : 23
  Sortie : Somme = 66
  Sortie : Moyenne = 13.2
  Sortie : Plus grand = 23
  Sortie : Plus petit = 4
}
ALGORITHME Somme ;
CONST N = 5 ;
VAR t : TABLEAU [1..N] DE ENTIER ;
    i, somme, grand, petit : ENTIER ;
DEBUT
  POUR i := 1 A N FAIRE
    LIRE (t[i]) ;
  FPOUR ;
  somme := 0 ;
  grand := t[1] ;
  petit := t[1] ;
  POUR i := 1 A N FAIRE
    somme := somme + t[i] ;
    SI t[i] > grand ALORS
      grand := t[i] ;
    FSI ;
    SI t[i] < petit ALORS
      petit := t[i] ;
    FSI ;
  FPOUR ;
  ECRIRELN ('Somme = ', somme) ;
  ECRIRELN ('Moyenne = ', somme / N) ;
  ECRIRELN ('Plus grand = ', grand) ;
  ECRIRELN ('Plus petit = ', petit) ;
FIN.
