{ Les tours de Hanoï : une procédure récursive qui compte ses
  déplacements dans un paramètre VAR.
  Donner le nombre de disques ; l'algorithme écrit les déplacements
  (jusqu'à 3 disques) et leur nombre.
  Entrée : 3
  Sortie : A -> C
  Sortie : A -> B
  Sortie : C -> B
  Sortie : A -> C
  Sortie : B -> A
  Sortie : B -> C
  Sortie : A -> C
  Sortie : 7 déplacements
}
ALGORITHME Hanoi ;
VAR n, compte : ENTIER ;
    montrer : BOOLEEN ;

PROCEDURE Deplacer (n : ENTIER ; depart, arrivee, milieu : CARACTERE ;
                    VAR nb : ENTIER) ;
DEBUT
  SI n > 0 ALORS
    Deplacer (n - 1, depart, milieu, arrivee, nb) ;
    nb := nb + 1 ;
    SI montrer ALORS ECRIRELN (depart, ' -> ', arrivee) ; FSI ;
    Deplacer (n - 1, milieu, arrivee, depart, nb) ;
  FSI ;
FIN ;

DEBUT
  LIRE (n) ;
  montrer := n <= 3 ;
  compte := 0 ;
  Deplacer (n, 'A', 'C', 'B', compte) ;
  ECRIRELN (compte, ' déplacements') ;
FIN.
