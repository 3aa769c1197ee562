{ Chaînes de caractères : longueur, sous-chaînes, majuscules, et le
  test d'un palindrome.
  Donner un mot.
  Entrée : Radar
  Sortie : Longueur : 5
  Sortie : En majuscules : RADAR
  Sortie : A l'envers : radaR
  Sortie : Début : Ra
  Sortie : Voyelles : 2
  Sortie : Radar est un palindrome
}
ALGORITHME Chaines ;
VAR mot, envers, m : CHAINE ;
    i, voyelles : ENTIER ;
    c : CARACTERE ;

FONCTION EstVoyelle (c : CARACTERE) : BOOLEEN ;
DEBUT
  CAS MAJUSCULE (c) DE
    'A', 'E', 'I', 'O', 'U', 'Y' : RETOURNER VRAI ;
  SINON
    RETOURNER FAUX ;
  FCAS ;
FIN ;

DEBUT
  LIRE (mot) ;
  ECRIRELN ('Longueur : ', LONGUEUR (mot)) ;
  m := MAJUSCULE (mot) ;
  ECRIRELN ('En majuscules : ', m) ;
  envers := '' ;
  voyelles := 0 ;
  POUR i := LONGUEUR (mot) A 1 PAS -1 FAIRE
    envers := envers + SOUSCHAINE (mot, i, 1) ;
  FPOUR ;
  POUR i := 1 A LONGUEUR (mot) FAIRE
    c := SOUSCHAINE (mot, i, 1) ;
    SI EstVoyelle (c) ALORS voyelles := voyelles + 1 ; FSI ;
  FPOUR ;
  ECRIRELN ('A l''envers : ', envers) ;
  ECRIRELN ('Début : ', SOUSCHAINE (mot, 1, 2)) ;
  ECRIRELN ('Voyelles : ', voyelles) ;
  SI MAJUSCULE (envers) = m ALORS
    ECRIRELN (mot, ' est un palindrome') ;
  SINON
    ECRIRELN (mot, ' n''est pas un palindrome') ;
  FSI ;
FIN.
