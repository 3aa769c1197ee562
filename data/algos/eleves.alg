{ Enregistrements : les notes d'une classe.
  Donner le nombre d'élèves (au plus 10), puis pour chacun son nom
  et sa note ; l'algorithme écrit la moyenne et le meilleur élève.
  Entrée : 3
  Entrée : Dupont
  Entrée : 12,5
  Entrée : Martin
  Entrée : 17
  Entrée : Durand
  Entrée : 9.5
  Sortie : Moyenne de la classe : 13.0
  Sortie : Meilleur élève : MARTIN (17.0)
  Sortie : Au-dessus de la moyenne : 1
}
ALGORITHME Classe ;
TYPE Eleve = ENREGISTREMENT
               nom : CHAINE ;
               note : REEL ;
             FIN ;
     Liste = TABLEAU [1..10] DE Eleve ;
VAR classe : Liste ;
    n, i, meilleur, auDessus : ENTIER ;
    moyenneGénérale : REEL ;

FONCTION Moyenne (l : Liste ; n : ENTIER) : REEL ;
VAR i : ENTIER ; s : REEL ;
DEBUT
  s := 0 ;
  POUR i := 1 A n FAIRE
    s := s + l[i].note ;
  FPOUR ;
  RETOURNER s / n ;
FIN ;

DEBUT
  LIRE (n) ;
  POUR i := 1 A n FAIRE
    LIRE (classe[i].nom) ;
    LIRE (classe[i].note) ;
  FPOUR ;
  moyenneGénérale := Moyenne (classe, n) ;
  meilleur := 1 ;
  auDessus := 0 ;
  POUR i := 1 A n FAIRE
    SI classe[i].note > classe[meilleur].note ALORS meilleur := i ; FSI ;
    SI classe[i].note > moyenneGénérale ALORS auDessus := auDessus + 1 ; FSI ;
  FPOUR ;
  ECRIRELN ('Moyenne de la classe : ', moyenneGénérale) ;
  ECRIRELN ('Meilleur élève : ', MAJUSCULE (classe[meilleur].nom),
            ' (', classe[meilleur].note, ')') ;
  ECRIRELN ('Au-dessus de la moyenne : ', auDessus) ;
FIN.
