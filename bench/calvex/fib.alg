ALGORITHME Fibonacci ;

FONCTION Fib (n : ENTIER) : ENTIER ;
DEBUT
  SI n < 2 ALORS
    RETOURNER n ;
  FSI ;
  RETOURNER Fib (n - 1) + Fib (n - 2) ;
FIN ;

DEBUT
  ECRIRELN (Fib (27)) ;
FIN.
