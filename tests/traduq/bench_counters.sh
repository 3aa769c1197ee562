#!/bin/sh
# What the step counter and the depth counter cost a C translation: a loop-heavy and call-heavy
# algorithm translated by build/bin/traduq, built as written (A) and with pas() and APPEL made
# empty (B), timed against each other by farm-bench. Run from the repository's root.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/charge.alg" <<'ALG'
ALGORITHME Charge ;
VAR i, j, s : ENTIER ;
FONCTION Fibo (n : ENTIER) : ENTIER ;
DEBUT
  SI n < 2 ALORS RETOURNER n ; FSI ;
  RETOURNER Fibo (n - 1) + Fibo (n - 2) ;
FIN ;
DEBUT
  s := 0 ;
  POUR i := 1 A 8000 FAIRE
    POUR j := 1 A 3000 FAIRE
      s := (s + i * j) MOD 1000003 ;
    FPOUR ;
  FPOUR ;
  ECRIRELN (s, ' ', Fibo (30)) ;
FIN.
ALG
traduq=$(pwd)/build/bin/traduq
(cd "$dir" && "$traduq" charge.alg C > /dev/null)   # its exchange files go there too
gcc -std=c11 -O1 -Wall -Wextra -Werror -x c "$dir/charge.C" -lm -o "$dir/avec"
sed -e '/^static inline void pas(int ligne) {$/,/^}$/c\
static inline void pas(int ligne) { (void)ligne; }' \
    -e 's/^#define APPEL int q_appel .*/#define APPEL/' "$dir/charge.C" > "$dir/sans.c"
gcc -std=c11 -O1 -Wall -Wextra -Wno-unused-variable -Wno-unused-function "$dir/sans.c" -lm -o "$dir/sans"
farm-bench -n 9 --vs "$dir/sans" -- "$dir/avec"
