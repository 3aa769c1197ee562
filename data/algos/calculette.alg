{ Un menu avec CAS et REPETER : une petite calculette. Chaque ligne
  donne un opérateur, puis deux nombres ; le point arrête.
  Entrée : +
  Entrée : 7 5
  Entrée : /
  Entrée : 7 2
  Entrée : d
  Entrée : 17 5
  Entrée : ?
  Entrée : .
  Sortie : 7 + 5 = 12
  Sortie : 7 / 2 = 3.5
  Sortie : 17 DIV 5 = 3 reste 2
  Sortie : Opérateur inconnu : ?
  Sortie : Au revoir (3 calculs)
}
ALGORITHME Calculette ;
VAR op : CARACTERE ;
    a, b, calculs : ENTIER ;
DEBUT
  calculs := 0 ;
  REPETER
    LIRE (op) ;
    CAS op DE
      '+', '-', '*', '/', 'd' :
        LIRE (a, b) ;
        calculs := calculs + 1 ;
        CAS op DE
          '+' : ECRIRELN (a, ' + ', b, ' = ', a + b) ;
          '-' : ECRIRELN (a, ' - ', b, ' = ', a - b) ;
          '*' : ECRIRELN (a, ' * ', b, ' = ', a * b) ;
          '/' : ECRIRELN (a, ' / ', b, ' = ', a / b) ;
          'd' : ECRIRELN (a, ' DIV ', b, ' = ', a DIV b, ' reste ', a MOD b) ;
        FCAS ;
      '.' : ECRIRELN ('Au revoir (', calculs, ' calculs)') ;
    SINON
      ECRIRELN ('Opérateur inconnu : ', op) ;
    FCAS ;
  JUSQUA op = '.' ;
FIN.
