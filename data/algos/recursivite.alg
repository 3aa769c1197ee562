{ Récursivité : factorielle, suite de Fibonacci et puissance.
  Donner un entier n (au plus 20) ; l'algorithme écrit n!, le
  n-ième nombre de Fibonacci et 2 puissance n.
  Entrée : 10
  Sortie : 10! = 3628800
  Sortie : Fibonacci(10) = 55
  Sortie : 2^10 = 1024
}
ALGORITHME Recursivite ;
VAR n : ENTIER ;

FONCTION Factorielle (n : ENTIER) : ENTIER ;
DEBUT
  SI n <= 1 ALORS
    RETOURNER 1 ;
  SINON
    RETOURNER n * Factorielle (n - 1) ;
  FSI ;
FIN ;

FONCTION Fibo (n : ENTIER) : ENTIER ;
DEBUT
  SI n < 2 ALORS RETOURNER n ; FSI ;
  RETOURNER Fibo (n - 1) + Fibo (n - 2) ;
FIN ;

FONCTION Puissance (x, n : ENTIER) : ENTIER ;
VAR p : ENTIER ;
DEBUT
  SI n = 0 ALORS RETOURNER 1 ; FSI ;
  p := Puissance (x, n DIV 2) ;
  SI n MOD 2 = 0 ALORS
    RETOURNER p * p ;
  FSI ;
  RETOURNER p * p * x ;
FIN ;

DEBUT
  LIRE (n) ;
  ECRIRELN (n, '! = ', Factorielle (n)) ;
  ECRIRELN ('Fibonacci(', n, ') = ', Fibo (n)) ;
  ECRIRELN ('2^', n, ' = ', Puissance (2, n)) ;
FIN.
