{ Fichiers : écrire des mesures dans le fichier mesures.txt,
  puis le relire pour en faire la somme.
  Donner le nombre de mesures, puis les mesures.
  Entrée : 4
  Entrée : 12
  Entrée : 5
  Entrée : 30
  Entrée : 3
  Sortie : 4 mesures écrites dans mesures.txt
  Sortie : Relu : 12 5 30 3
  Sortie : Total = 50
}
ALGORITHME Mesures ;
VAR f : FICHIER DE ENTIER ;
    n, i, x, total : ENTIER ;
DEBUT
  LIRE (n) ;
  OUVRIR (f, 'mesures.txt', ECRITURE) ;
  POUR i := 1 A n FAIRE
    LIRE (x) ;
    ECRIRE (f, x) ;
  FPOUR ;
  FERMER (f) ;
  ECRIRELN (n, ' mesures écrites dans mesures.txt') ;

  total := 0 ;
  OUVRIR (f, 'mesures.txt', LECTURE) ;
  ECRIRE ('Relu :') ;
  TANTQUE NON FDF (f) FAIRE
    LIRE (f, x) ;
    ECRIRE (' ', x) ;
    total := total + x ;
  FTANTQUE ;
  FERMER (f) ;
  ECRIRELN ;
  ECRIRELN ('Total = ', total) ;
FIN.
