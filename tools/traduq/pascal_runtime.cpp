// The small run-time library that a Pascal translation carries at its top: what calvex does that
// plain Pascal does not (the way LIRE reads a typed line, the number format of ECRIRE, the files
// of lines, the checks with calvex's French messages, ALEA's sequence), each part written only
// when the program needs it. The texts are written here in UTF-8 and made code page 437 Pascal
// by pascalText(): non-ASCII characters inside string literals become #nnn escapes.
#include "traduq/pascal_runtime.h"

#include <cstdio>

#include "console/cp437.h"
#include "q/format.h"

namespace traduq::pascal {

namespace {

// ---- always: the terminal in UTF-8, the run-time errors ----------------------------------

constexpr const char* kCore = R"PAS(
var
  LigneOuverte: Boolean = False;   { le programme a écrit une partie de ligne }
  Sortie: RawByteString = '';      { le texte UTF-8 qui attend d'être écrit }

{ Écrit sur le terminal ce qui attend. }
procedure Vider;
begin
  if Length(Sortie) > 0 then
    fpWrite(1, Sortie[1], Length(Sortie));
  Sortie := '';
end;

{ Un texte en page de code 437 en UTF-8, ses caractères par leur glyphe : ce que l'écran de
  calvex montre, et le nom qu'un fichier a sur le disque. }
function EnUtf8(const s: RawByteString): RawByteString;
var
  i: Integer;
  u: Word;
begin
  Result := '';
  for i := 1 to Length(s) do
  begin
    u := Glyphes[Ord(s[i])];
    if u < $80 then
      Result := Result + Chr(u)
    else if u < $800 then
      Result := Result + Chr($C0 or (u shr 6)) + Chr($80 or (u and $3F))
    else
      Result := Result + Chr($E0 or (u shr 12)) + Chr($80 or ((u shr 6) and $3F)) + Chr($80 or (u and $3F));
  end;
end;

{ Un texte en page de code 437, écrit comme l'écran de calvex le montre. }
procedure Afficher(const s: string);
begin
  Sortie := Sortie + EnUtf8(s);
  if Length(Sortie) > 4096 then
    Vider;
end;

procedure Ecrire(const s: string);
begin
  if s <> '' then
  begin
    Afficher(s);
    LigneOuverte := True;
  end;
end;

procedure Ecrireln(const s: string = '');
begin
  Ecrire(s);
  Sortie := Sortie + #10;
  LigneOuverte := False;
end;

function Chaine(n: Int64): string; overload;
begin
  Str(n, Result);
end;

function Chaine(b: Boolean): string; overload;
begin
  if b then
    Result := 'VRAI'
  else
    Result := 'FAUX';
end;

{ Une erreur d'exécution : le message de calvex, à la ligne de l'algorithme. }
procedure Erreur(ligne: Int64; const message: string);
var
  n: string;
begin
  if LigneOuverte then
    Ecrireln;
  Str(ligne, n);
  Ecrireln('*** Erreur d''exécution (ligne ' + n + ') : ' + message);
  Vider;
  Halt(3);
end;

{ Les pas et les appels, comptés comme calvex les compte : un pas par instruction exécutée et
  par test de la condition d'une boucle, au plus 100 000 000 ; au plus 5000 appels de modules
  imbriqués. Pas(n) compte le pas de la ligne n de l'algorithme, qui est alors la ligne en
  cours : celle que disent les erreurs trouvées par les contrôles de Free Pascal. }
const
  PasPermis = 100000000;
  ProfondeurPermise = 5000;

var
  Ligne: Int64 = 0;                 { la ligne de l'algorithme en cours }
  PasRestants: Int64 = PasPermis;
  Profondeur: Integer = 0;          { les appels de modules en cours }
  LignesAppel: array[0..ProfondeurPermise] of Int64;   { la ligne de chacun de ces appels }

procedure TropDePas;
begin
  Erreur(Ligne, 'trop de pas : l''exécution est arrêtée après 100000000 pas (boucle sans fin ?)');
end;

procedure Pas(n: Int64); inline;
begin
  Ligne := n;
  PasRestants := PasRestants - 1;
  if PasRestants < 0 then
    TropDePas;
end;

{ Au début d'un module : un appel de plus ; à sa fin, la ligne de l'appel redevient la ligne en cours. }
procedure Entrer; inline;
begin
  LignesAppel[Profondeur] := Ligne;
  Profondeur := Profondeur + 1;
  if Profondeur > ProfondeurPermise then
    Erreur(Ligne, 'récursion trop profonde : plus de 5000 appels imbriqués de modules');
end;

procedure Sortir; inline;
begin
  Profondeur := Profondeur - 1;
  Ligne := LignesAppel[Profondeur];
end;

{ Quand un appel peut tenir beaucoup de valeurs, calvex compte aussi celles des appels en cours
  (au plus 8 000 000) : Entrer et Sortir reçoivent alors celles du module. }
var
  ValeursEnCours: Int64 = 0;

procedure Entrer(valeurs: Int64; const module: string); overload;
begin
  ValeursEnCours := ValeursEnCours + valeurs;
  if ValeursEnCours > 8000000 then
    Erreur(Ligne, 'mémoire insuffisante : trop de données dans les appels imbriqués de ' + module);
  Entrer;
end;

procedure Sortir(valeurs: Int64); overload;
begin
  ValeursEnCours := ValeursEnCours - valeurs;
  Sortir;
end;

{ Une erreur que les contrôles de Free Pascal trouvent (dépassements, réels) : son code et la
  ligne en cours, pris avant que les modules en cours ne se terminent. }
var
  ErreurVue: Boolean = False;
  CodeErreur: LongInt = 0;
  LigneErreur: Int64 = 0;

procedure ErreurDeFreePascal(code: LongInt; adresse: CodePointer; cadre: Pointer);
begin
  if not ErreurVue then
  begin
    ErreurVue := True;
    CodeErreur := code;
    LigneErreur := Ligne;
  end;
end;

{ À la fin du programme : la ligne commencée est finie, et une erreur que les contrôles de
  Free Pascal ont trouvée est dite en français, à sa ligne. }
procedure FinDuProgramme;
var
  message: string;
begin
  if ErrorAddr <> nil then
  begin
    if not ErreurVue then
    begin
      CodeErreur := ExitCode;
      LigneErreur := Ligne;
    end;
    case CodeErreur of
      200, 207, 208: message := 'division par zéro';
      201: message := 'indice hors des bornes';
      202, 203: message := 'mémoire insuffisante pour continuer';
      205, 206: message := 'dépassement de capacité des réels';
      215: message := 'dépassement de capacité des entiers';
    else
      message := 'erreur ' + Chaine(CodeErreur) + ' de Free Pascal';
    end;
    ErrorAddr := nil;
    ExitCode := 3;
    if LigneOuverte then
      Ecrireln;
    Ecrireln('*** Erreur d''exécution (ligne ' + Chaine(LigneErreur) + ') : ' + message);
  end
  else if LigneOuverte then
    Ecrireln;
  Vider;
end;

{ Au début du programme : ses erreurs seront dites à la fin, et la pile peut grandir jusqu'à un
  gigaoctet, pour les 5000 appels imbriqués que calvex permet, même quand ils tiennent de grands
  tableaux. }
procedure Commencer;
var
  pile: TRLimit;
begin
  AddExitProc(@FinDuProgramme);
  ErrorProc := @ErreurDeFreePascal;
  if (FpGetRLimit(RLIMIT_STACK, @pile) = 0) and (pile.rlim_cur < 1 shl 30) then
  begin
    pile.rlim_cur := 1 shl 30;
    if pile.rlim_cur > pile.rlim_max then
      pile.rlim_cur := pile.rlim_max;
    FpSetRLimit(RLIMIT_STACK, @pile);
  end;
end;
)PAS";

// ---- reals: the format of ECRIRE ---------------------------------------------------------

constexpr const char* kReals = R"PAS(
{ Les chiffres exacts d'un réel non nul : |r| = 0,chiffres x 10^exposant. }
procedure ChiffresExacts(r: Double; out chiffres: string; out exposant: Int64);
const
  Base = 1000000000;
var
  bits, m, retenue, x: QWord;
  e, i, k, haut: Int64;
  tranches: array of QWord;
  t: string;
begin
  {$PUSH}{$Q-}{$R-}
  exposant := 0;
  bits := PQWord(@r)^;
  e := (bits shr 52) and $7FF;
  m := bits and $FFFFFFFFFFFFF;
  if e = 0 then
    e := -1074
  else
  begin
    m := m or (QWord(1) shl 52);
    e := e - 1075;
  end;
  SetLength(tranches, 1);
  tranches[0] := m mod Base;
  if m >= Base then
  begin
    SetLength(tranches, 3);
    tranches[1] := (m div Base) mod Base;
    tranches[2] := m div Base div Base;
  end;
  { m x 2^e : des produits par 2^k (e >= 0) ou par 5^k (e < 0, puis 10^e) }
  while e <> 0 do
  begin
    if e > 0 then
    begin
      k := 29;
      if e < k then
        k := e;
      x := QWord(1) shl k;
      e := e - k;
    end
    else
    begin
      k := 13;
      if -e < k then
        k := -e;
      x := 1;
      for i := 1 to k do
        x := x * 5;
      e := e + k;
      exposant := exposant - k;
    end;
    retenue := 0;
    for i := 0 to High(tranches) do
    begin
      retenue := tranches[i] * x + retenue;
      tranches[i] := retenue mod Base;
      retenue := retenue div Base;
    end;
    while retenue > 0 do
    begin
      SetLength(tranches, Length(tranches) + 1);
      tranches[High(tranches)] := retenue mod Base;
      retenue := retenue div Base;
    end;
  end;
  haut := High(tranches);
  while (haut > 0) and (tranches[haut] = 0) do
    haut := haut - 1;
  Str(tranches[haut], chiffres);
  for i := haut - 1 downto 0 do
  begin
    Str(tranches[i], t);
    chiffres := chiffres + StringOfChar('0', 9 - Length(t)) + t;
  end;
  exposant := exposant + Length(chiffres);
  {$POP}
end;

{ Les chiffres arrondis à n chiffres significatifs, au plus proche (à égalité, vers le pair) ;
  l'exposant monte quand l'arrondi ajoute un chiffre. }
procedure Arrondir(var chiffres: string; var exposant: Int64; n: Int64);
var
  i: Int64;
  monte: Boolean;
begin
  if Length(chiffres) <= n then
    Exit;
  monte := chiffres[n + 1] > '5';
  if chiffres[n + 1] = '5' then
  begin
    monte := Odd(Ord(chiffres[n]));
    for i := n + 2 to Length(chiffres) do
      if chiffres[i] <> '0' then
        monte := True;
  end;
  SetLength(chiffres, n);
  if not monte then
    Exit;
  i := n;
  while (i >= 1) and (chiffres[i] = '9') do
  begin
    chiffres[i] := '0';
    i := i - 1;
  end;
  if i >= 1 then
    chiffres[i] := Chr(Ord(chiffres[i]) + 1)
  else
  begin
    chiffres := '1' + Copy(chiffres, 1, n - 1);
    exposant := exposant + 1;
  end;
end;

{ Un réel comme ECRIRE l'écrit : 0.0 ; en décimal pour 1E-4 <= |r| < 1E15, avec le moins de
  chiffres qui redonnent la valeur à 15 chiffres près et au moins une décimale ; sinon
  d.dddE+XX. }
function Chaine(r: Double): string; overload;
var
  chiffres, t, signe, entiere, relu: string;
  exposant, n, e, d, decimales: Int64;
  v: Double;
  code: Word;
begin
  if r = 0 then
    Exit('0.0');
  signe := '';
  if r < 0 then
    signe := '-';
  exposant := 0;
  ChiffresExacts(r, chiffres, exposant);
  t := chiffres;
  n := exposant;
  Arrondir(t, n, 15);
  while (Length(t) > 1) and (t[Length(t)] = '0') do
    SetLength(t, Length(t) - 1);
  d := Length(t);
  if Abs(r) < 2.2250738585072014e-308 then
  begin
    { sous les réels normaux, moins de chiffres redonnent déjà la même valeur }
    d := 1;
    while d < 15 do
    begin
      relu := chiffres;
      e := exposant;
      Arrondir(relu, e, d);
      Val('0.' + relu + 'E' + Chaine(e), v, code);
      ChiffresExacts(v, relu, e);
      Arrondir(relu, e, 15);
      while (Length(relu) > 1) and (relu[Length(relu)] = '0') do
        SetLength(relu, Length(relu) - 1);
      if (relu = t) and (e = n) then
        Break;
      d := d + 1;
    end;
  end;
  t := chiffres;
  n := exposant;
  Arrondir(t, n, d);
  n := n - 1;   { t[1].t[2..] x 10^n }
  if (n >= -4) and (n <= 14) then
  begin
    decimales := d - 1 - n;
    if decimales < 1 then
    begin
      { une décimale de la valeur exacte }
      n := exposant;
      Arrondir(chiffres, n, exposant + 1);
      chiffres := chiffres + StringOfChar('0', exposant + 1 - Length(chiffres));
      Exit(signe + Copy(chiffres, 1, n) + '.' + Copy(chiffres, n + 1, 1));
    end;
    t := t + StringOfChar('0', d - Length(t));
    if n >= 0 then
      Exit(signe + Copy(t, 1, n + 1) + '.' + Copy(t, n + 2, Length(t)));
    Exit(signe + '0.' + StringOfChar('0', -n - 1) + t);
  end;
  { d.ddd, au moins une décimale }
  t := chiffres;
  n := exposant;
  if d < 2 then
    d := 2;
  Arrondir(t, n, d);
  t := t + StringOfChar('0', d - Length(t));
  n := n - 1;
  Str(Abs(n), entiere);
  if Length(entiere) < 2 then
    entiere := '0' + entiere;
  if n < 0 then
    entiere := '-' + entiere
  else
    entiere := '+' + entiere;
  Result := signe + t[1] + '.' + Copy(t, 2, Length(t)) + 'E' + entiere;
end;
)PAS";

// Racine puts the offending number in its message through Chaine for a Double, which is declared
// in kReals, so this part can only be written after that one. Erreur ends the program with Halt,
// so Sqrt is not reached with a negative number. Ent corrects Int, which cuts toward zero: for
// -2.5, Int gives -2, which is greater than x, so 1 is taken off and the result is -3; 2.5 gives 2
// with no correction. The limits of 9.2e18 lie a little inside the range of Int64 (about
// 9.223e18), so Trunc always has a result that fits.
constexpr const char* kRealFunctions = R"PAS(
function Racine(x: Double; ligne: Int64): Double;
begin
  if x < 0 then
    Erreur(ligne, 'RACINE d''un nombre négatif : ' + Chaine(x));
  Result := Sqrt(x);
end;

{ La partie entière : le plus grand entier qui ne dépasse pas x. }
function Ent(x: Double; ligne: Int64): Int64;
var
  t: Double;
begin
  t := Int(x);
  if t > x then
    t := t - 1;
  if not ((t >= -9.2e18) and (t <= 9.2e18)) then
    Erreur(ligne, 'ENT : valeur trop grande pour un entier');
  Result := Trunc(t);
end;
)PAS";

// ---- strings -----------------------------------------------------------------------------

constexpr const char* kStrings = R"PAS(
function Souschaine(const s: string; position, longueur: Int64; ligne: Int64): string;
var
  n: Int64;
begin
  n := Length(s);
  if (position < 1) or (longueur < 0) or (position - 1 > n) or (longueur > n - (position - 1)) then
    Erreur(ligne, 'SOUSCHAINE hors de la chaîne : position ' + Chaine(position) + ', longueur ' +
      Chaine(longueur) + ', chaîne de ' + Chaine(n) + ' caractères');
  Result := Copy(s, position, longueur);
end;

{ La capitale d'une lettre : avec son accent quand la page de code 437 l'a (é -> É), sinon la
  capitale simple (è -> E). }
function Majuscule(c: Char): Char; overload;
begin
  case Ord(c) of
    Ord('a')..Ord('z'): Result := Chr(Ord(c) - 32);
    $87: Result := #$80;
    $81: Result := #$9A;
    $82: Result := #$90;
    $84: Result := #$8E;
    $86: Result := #$8F;
    $91: Result := #$92;
    $94: Result := #$99;
    $A4: Result := #$A5;
    $83, $85, $A0: Result := 'A';
    $88, $89, $8A: Result := 'E';
    $8B, $8C, $8D, $A1: Result := 'I';
    $93, $95, $A2: Result := 'O';
    $96, $97, $A3: Result := 'U';
    $98: Result := 'Y';
  else
    Result := c;
  end;
end;

function Majuscule(const s: string): string; overload;
var
  i: Integer;
begin
  Result := s;
  for i := 1 to Length(Result) do
    Result[i] := Majuscule(Result[i]);
end;

{ Une chaîne rangée dans un CARACTERE : elle doit en avoir un seul. }
function Caractere(const s: string; ligne: Int64): Char;
begin
  if Length(s) <> 1 then
    Erreur(ligne, 'un CARACTERE ne peut pas recevoir la chaîne ''' + s + ''' (' + Chaine(Length(s)) +
      ' caractères)');
  Result := s[1];
end;
)PAS";

// ---- conversions of typed or read texts ---------------------------------------------------

constexpr const char* kConversions = R"PAS(
function Rogne(const s: string): string;
var
  a, b: Integer;
begin
  a := 1;
  b := Length(s);
  while (a <= b) and ((s[a] = ' ') or (s[a] = #9)) do
    a := a + 1;
  while (b >= a) and ((s[b] = ' ') or (s[b] = #9)) do
    b := b - 1;
  Result := Copy(s, a, b - a + 1);
end;

{ Un nombre entier écrit en décimal, avec son signe, comme le lit calvex. }
procedure VersEntier(const texte, ou: string; ligne: Int64; out v: Int64);
var
  s: string;
  i: Integer;
  negatif, trop: Boolean;
  n, chiffre: QWord;
begin
  s := Rogne(texte);
  i := 1;
  while (i <= Length(s)) and (s[i] in [#9..#13, ' ']) do
    i := i + 1;
  negatif := False;
  if (i <= Length(s)) and (s[i] in ['+', '-']) then
  begin
    negatif := s[i] = '-';
    i := i + 1;
  end;
  if (i > Length(s)) or not (s[i] in ['0'..'9']) then
    Erreur(ligne, 'valeur non numérique : ''' + s + ''' pour ' + ou + ' (ENTIER attendu)');
  n := 0;
  trop := False;
  while (i <= Length(s)) and (s[i] in ['0'..'9']) do
  begin
    chiffre := Ord(s[i]) - Ord('0');
    if n > (QWord(9223372036854775807) + 1 - chiffre) div 10 then
      trop := True
    else
      n := n * 10 + chiffre;
    i := i + 1;
  end;
  if i <= Length(s) then
    Erreur(ligne, 'valeur non numérique : ''' + s + ''' pour ' + ou + ' (ENTIER attendu)');
  if trop or (not negatif and (n > QWord(9223372036854775807))) then
    Erreur(ligne, 'nombre trop grand : ''' + s + ''' pour ' + ou);
  {$PUSH}{$Q-}{$R-}
  if negatif then
    v := Int64(-n)
  else
    v := Int64(n);
  {$POP}
end;

{ Un nombre réel : 3,5 comme 3.5, avec un exposant ou non. }
procedure VersReel(const texte, ou: string; ligne: Int64; out v: Double);
var
  s, chiffres: string;
  i, debut, code: Integer;
  expo, puissance: Int64;
  bon: Boolean;
begin
  s := Rogne(texte);
  for i := 1 to Length(s) do
    if s[i] = ',' then
      s[i] := '.';
  i := 1;
  while (i <= Length(s)) and (s[i] in [#9..#13, ' ']) do
    i := i + 1;
  debut := i;
  if (i <= Length(s)) and (s[i] in ['+', '-']) then
    i := i + 1;
  chiffres := '';
  while (i <= Length(s)) and (s[i] in ['0'..'9']) do
  begin
    chiffres := chiffres + s[i];
    i := i + 1;
  end;
  expo := Length(chiffres);
  if (i <= Length(s)) and (s[i] = '.') then
  begin
    i := i + 1;
    while (i <= Length(s)) and (s[i] in ['0'..'9']) do
    begin
      chiffres := chiffres + s[i];
      i := i + 1;
    end;
  end;
  bon := chiffres <> '';
  puissance := 0;
  if bon and (i < Length(s)) and (s[i] in ['e', 'E']) and
     ((s[i + 1] in ['0'..'9']) or ((i + 1 < Length(s)) and (s[i + 1] in ['+', '-']) and (s[i + 2] in ['0'..'9']))) then
  begin
    i := i + 1;
    code := 1;
    if s[i] in ['+', '-'] then
    begin
      if s[i] = '-' then
        code := -1;
      i := i + 1;
    end;
    while (i <= Length(s)) and (s[i] in ['0'..'9']) do
    begin
      if puissance < 100000 then
        puissance := puissance * 10 + Ord(s[i]) - Ord('0');
      i := i + 1;
    end;
    puissance := puissance * code;
  end;
  if not bon or (i <= Length(s)) then
    Erreur(ligne, 'valeur non numérique : ''' + s + ''' pour ' + ou + ' (REEL attendu)');
  { l'ordre de grandeur, pour ne pas demander à Val un nombre qu'un réel ne tient pas }
  while (chiffres <> '') and (chiffres[1] = '0') do
  begin
    Delete(chiffres, 1, 1);
    expo := expo - 1;
  end;
  expo := expo + puissance;
  if chiffres = '' then
    v := 0
  else if (expo > 309) or ((expo = 309) and (chiffres > '1797693134862315807937')) then
    Erreur(ligne, 'nombre trop grand : ''' + s + ''' pour ' + ou)
  else if expo < -400 then
    v := 0
  else
    Val(Copy(s, debut, i - debut), v, code);
end;

function VersBooleen(const texte, ou: string; ligne: Int64): Boolean;
var
  s, u: string;
  i: Integer;
begin
  s := Rogne(texte);
  u := s;
  for i := 1 to Length(u) do
    if u[i] in ['a'..'z'] then
      u[i] := Chr(Ord(u[i]) - 32);
  if (u = 'VRAI') or (u = 'OUI') or (u = '1') then
    Result := True
  else if (u = 'FAUX') or (u = 'NON') or (u = '0') then
    Result := False
  else
  begin
    Erreur(ligne, 'valeur booléenne attendue (VRAI ou FAUX) : ''' + s + ''' pour ' + ou);
    Result := False;
  end;
end;

function VersCaractere(const texte: string): Char;
begin
  if texte = '' then
    Result := ' '
  else
    Result := texte[1];
end;
)PAS";

// ---- LIRE on the terminal -----------------------------------------------------------------

constexpr const char* kTerminalInput = R"PAS(
var
  Attente: string = '';        { le reste de la ligne tapée, pas encore lu }
  Attendu: Boolean = False;
  Tampon: array[0..4095] of Char;
  TamponDebut: Integer = 0;
  TamponFin: Integer = 0;

{ Le caractère de page de code 437 d'un point de code, ou '?'. }
function DepuisUnicode(u: LongInt): Char;
var
  b: Integer;
begin
  if u < $80 then
    Exit(Chr(u));
  for b := $80 to $FF do
    if Glyphes[b] = u then
      Exit(Chr(b));
  for b := 1 to $1F do
    if Glyphes[b] = u then
      Exit(Chr(b));
  if Glyphes[$7F] = u then
    Exit(#$7F);
  Result := '?';
end;

{ Une ligne tapée (UTF-8), sans sa fin de ligne, en page de code 437 ; faux à la fin des
  données. Quand les données ne viennent pas d'un terminal, la ligne est montrée comme si
  elle avait été tapée. }
function LireLigne(out ligne: string): Boolean;
var
  brute: RawByteString;
  c: Char;
  i, extra, k: Integer;
  u: LongInt;
  lu: Boolean;
begin
  Vider;
  brute := '';
  lu := False;
  repeat
    if TamponDebut >= TamponFin then
    begin
      TamponFin := fpRead(0, Tampon[0], Length(Tampon));
      TamponDebut := 0;
      if TamponFin <= 0 then
      begin
        TamponFin := 0;
        Break;
      end;
    end;
    c := Tampon[TamponDebut];
    TamponDebut := TamponDebut + 1;
    lu := True;
    if c = #10 then
      Break;
    if Length(brute) < 100000 then
      brute := brute + c;
  until False;
  if (Length(brute) > 0) and (brute[Length(brute)] = #13) then
    SetLength(brute, Length(brute) - 1);
  ligne := '';
  i := 1;
  while i <= Length(brute) do
  begin
    u := Ord(brute[i]);
    i := i + 1;
    extra := -1;
    if u < $80 then
      extra := 0
    else if u >= $F0 then
      extra := 3
    else if u >= $E0 then
      extra := 2
    else if u >= $C0 then
      extra := 1;
    if extra < 0 then
      u := $FFFD
    else if extra > 0 then
    begin
      u := u and ($3F shr extra);
      for k := 1 to extra do
        if (i <= Length(brute)) and ((Ord(brute[i]) and $C0) = $80) then
        begin
          u := (u shl 6) or (Ord(brute[i]) and $3F);
          i := i + 1;
        end
        else
        begin
          u := $FFFD;
          Break;
        end;
    end;
    ligne := ligne + DepuisUnicode(u);
  end;
  if lu and (IsATTY(0) = 0) then
  begin
    Afficher(ligne);
    Sortie := Sortie + #10;
  end;
  Result := lu;
end;

{ Le texte de la prochaine valeur tapée : un mot pour un nombre ou un booléen (plusieurs
  peuvent être tapés sur une ligne), un caractère, ou le reste de la ligne pour une chaîne. }
function ElementSuivant(mot, caractere: Boolean; const nom: string; ligne: Int64): string;
var
  l: string;
  a, b: Integer;
begin
  if Attendu and not mot and (Rogne(Attente) = '') then
    Attendu := False;
  while not Attendu or (mot and (Rogne(Attente) = '')) do
  begin
    if not LigneOuverte then
      Afficher(nom + ' ? ');
    if not LireLigne(l) then
      Erreur(ligne, 'plus rien à lire : les données sont épuisées (LIRE ' + nom + ')');
    LigneOuverte := False;
    Attente := l;
    Attendu := True;
    if not mot then
      Break;
  end;
  a := 1;
  if mot then
  begin
    while (a <= Length(Attente)) and ((Attente[a] = ' ') or (Attente[a] = #9)) do
      a := a + 1;
    b := a;
    while (b <= Length(Attente)) and (Attente[b] <> ' ') and (Attente[b] <> #9) do
      b := b + 1;
    Result := Copy(Attente, a, b - a);
    Attente := Copy(Attente, b, Length(Attente));
    if Rogne(Attente) = '' then
      Attendu := False;
  end
  else if caractere then
  begin
    while (a <= Length(Attente)) and (Attente[a] = ' ') do
      a := a + 1;
    if a <= Length(Attente) then
      Result := Attente[a]
    else
      Result := ' ';
    Attente := Copy(Attente, a + 1, Length(Attente));
    if Attente = '' then
      Attendu := False;
  end
  else
  begin
    if not Attendu then
      Attente := '';
    while (a <= Length(Attente)) and (Attente[a] = ' ') do
      a := a + 1;
    Result := Copy(Attente, a, Length(Attente));
    Attente := '';
    Attendu := False;
  end;
end;

procedure Lire(var v: Int64; const nom: string; ligne: Int64); overload;
begin
  VersEntier(ElementSuivant(True, False, nom, ligne), nom, ligne, v);
end;

procedure Lire(var v: Double; const nom: string; ligne: Int64); overload;
begin
  VersReel(ElementSuivant(True, False, nom, ligne), nom, ligne, v);
end;

procedure Lire(var v: Boolean; const nom: string; ligne: Int64); overload;
begin
  v := VersBooleen(ElementSuivant(True, False, nom, ligne), nom, ligne);
end;

procedure Lire(var v: Char; const nom: string; ligne: Int64); overload;
begin
  v := VersCaractere(ElementSuivant(False, True, nom, ligne));
end;

procedure Lire(var v: string; const nom: string; ligne: Int64); overload;
begin
  v := ElementSuivant(False, False, nom, ligne);
end;
)PAS";

// ---- files of lines --------------------------------------------------------------------------

constexpr const char* kFiles = R"PAS(
{ Un fichier de l'algorithme : un texte d'une valeur simple par ligne (fin de ligne CR LF),
  lu en entier à l'ouverture en LECTURE. }
type
  Fichier = record
    Mode: Integer;          { 0 fermé, 1 en lecture, 2 en écriture }
    Nom: string;
    Lignes: array of string;
    Suivante: Int64;        { la prochaine ligne à lire }
    Poignee: LongInt;       { le fichier ouvert en écriture }
  end;

const
  Lecture = 1;
  Ecriture = 2;
  Ajout = 3;

{ La raison d'un échec sur un fichier, comme calvex la donne. }
function Raison(erreur: LongInt; const chemin: string): string;
var
  i: Integer;
  etat: Stat;
begin
  case erreur of
    ESysENOENT:
      begin
        Result := 'fichier introuvable';
        i := Length(chemin);
        while (i > 0) and (chemin[i] <> '/') do
          i := i - 1;
        if (i > 1) and (fpStat(Copy(chemin, 1, i - 1), etat) <> 0) then
          Result := 'répertoire introuvable';
      end;
    ESysENOTDIR: Result := 'répertoire introuvable';
    ESysEACCES, ESysEPERM, ESysEROFS: Result := 'accès refusé';
    ESysEISDIR: Result := 'c''est un répertoire';
    ESysENOSPC, ESysEDQUOT, ESysEFBIG: Result := 'disque plein';
    ESysENAMETOOLONG: Result := 'nom de fichier trop long';
  else
    Result := 'erreur du système de fichiers (code ' + Chaine(Int64(erreur)) + ')';
  end;
end;

{ Un nom de fichier trop long pour un message perd son milieu. }
function NomCourt(const nom: string): string;
begin
  if Length(nom) <= 48 then
    Result := nom
  else
    Result := Copy(nom, 1, 22) + '...' + Copy(nom, Length(nom) - 22, 23);
end;

procedure FermerFichier(var f: Fichier; ligne: Int64);
begin
  if (f.Mode = 2) and (fpClose(f.Poignee) <> 0) then
  begin
    f.Mode := 0;
    Erreur(ligne, 'écriture impossible dans le fichier ''' + NomCourt(f.Nom) + ''' : ' + Raison(fpGetErrno, f.Nom));
  end;
  f.Mode := 0;
  SetLength(f.Lignes, 0);
end;

{ Deux noms égaux sans tenir compte des majuscules (lettres ASCII). }
function MemeNom(const a, b: RawByteString): Boolean;
var
  i: Integer;
begin
  Result := Length(a) = Length(b);
  i := 1;
  while Result and (i <= Length(a)) do
  begin
    Result := UpCase(a[i]) = UpCase(b[i]);
    i := i + 1;
  end;
end;

{ Le nom tel que le système le connaît : '\' vaut '/', un nom accentué est celui du fichier dont
  il épelle le nom UTF-8, et un nom absent est cherché dans son répertoire sans tenir compte des
  majuscules ; un fichier à créer prend le nom UTF-8. }
function NomDuSysteme(const nom: string): RawByteString;
var
  p, rep, base: RawByteString;
  i, barre: Integer;
  d: pDir;
  e: pDirent;
begin
  p := nom;
  for i := 1 to Length(p) do
    if p[i] = '\' then
      p[i] := '/';
  if fpAccess(p, F_OK) = 0 then
    Exit(p);
  Result := EnUtf8(p);
  if fpAccess(Result, F_OK) = 0 then
    Exit;
  barre := 0;
  for i := 1 to Length(Result) do
    if Result[i] = '/' then
      barre := i;
  if barre = 0 then
    rep := '.'
  else if barre = 1 then
    rep := '/'
  else
    rep := Copy(Result, 1, barre - 1);
  base := Copy(Result, barre + 1, Length(Result));
  d := fpOpenDir(rep);
  if d = nil then
    Exit;
  repeat
    e := fpReadDir(d^);
    if (e <> nil) and MemeNom(StrPas(PChar(@e^.d_name[0])), base) then
    begin
      if barre = 0 then
        Result := StrPas(PChar(@e^.d_name[0]))
      else
        Result := rep + '/' + StrPas(PChar(@e^.d_name[0]));
      e := nil;
    end;
  until e = nil;
  fpCloseDir(d^);
end;

procedure Ouvrir(var f: Fichier; const nom: string; mode: Integer; ligne: Int64);
var
  chemin, texte: RawByteString;
  i, debut: Int64;
  n: Integer;
  p: LongInt;
  bloc: array[0..4095] of Char;
  etat: Stat;
begin
  { un fichier déjà ouvert est d'abord fermé }
  if f.Mode = 2 then
    fpClose(f.Poignee);
  f.Mode := 0;
  f.Nom := nom;
  f.Suivante := 0;
  if nom = '' then
    Erreur(ligne, 'OUVRIR : nom de fichier vide');
  chemin := NomDuSysteme(nom);
  if mode = Lecture then
  begin
    if (fpStat(chemin, etat) = 0) and fpS_ISDIR(etat.st_mode) then
      Erreur(ligne, 'c''est un répertoire : ''' + NomCourt(nom) + '''');
    p := fpOpen(chemin, O_RDONLY);
    if p < 0 then
    begin
      if fpGetErrno = ESysENOENT then
        Erreur(ligne, Raison(ESysENOENT, chemin) + ' : ''' + NomCourt(nom) + '''');
      Erreur(ligne, 'lecture impossible du fichier ''' + NomCourt(nom) + ''' : ' + Raison(fpGetErrno, chemin));
    end;
    texte := '';
    repeat
      n := fpRead(p, bloc[0], Length(bloc));
      if n > 0 then
      begin
        SetLength(texte, Length(texte) + n);
        Move(bloc[0], texte[Length(texte) - n + 1], n);
      end;
    until n <= 0;
    fpClose(p);
    SetLength(f.Lignes, 0);
    debut := 1;
    i := 1;
    while i <= Length(texte) do
    begin
      if (texte[i] = #13) or (texte[i] = #10) then
      begin
        SetLength(f.Lignes, Length(f.Lignes) + 1);
        f.Lignes[High(f.Lignes)] := Copy(texte, debut, i - debut);
        if (texte[i] = #13) and (i < Length(texte)) and (texte[i + 1] = #10) then
          i := i + 1;
        debut := i + 1;
      end;
      i := i + 1;
    end;
    if debut <= Length(texte) then
    begin
      SetLength(f.Lignes, Length(f.Lignes) + 1);
      f.Lignes[High(f.Lignes)] := Copy(texte, debut, Length(texte));
    end;
    f.Mode := 1;
  end
  else
  begin
    if mode = Ecriture then
      p := fpOpen(chemin, O_WRONLY or O_CREAT or O_TRUNC, &666)
    else
      p := fpOpen(chemin, O_WRONLY or O_CREAT or O_APPEND, &666);
    if p < 0 then
      Erreur(ligne, 'ouverture impossible du fichier ''' + NomCourt(nom) + ''' : ' + Raison(fpGetErrno, chemin));
    f.Poignee := p;
    f.Mode := 2;
  end;
end;

procedure Fermer(var f: Fichier; const nom: string; ligne: Int64);
begin
  if f.Mode = 0 then
    Erreur(ligne, 'FERMER : le fichier ' + nom + ' n''est pas ouvert');
  FermerFichier(f, ligne);
end;

function Fdf(var f: Fichier; const nom: string; ligne: Int64): Boolean;
begin
  if f.Mode <> 1 then
    Erreur(ligne, 'FDF : le fichier ' + nom + ' n''est pas ouvert en LECTURE');
  Result := f.Suivante >= Length(f.Lignes);
end;

{ Le fichier est ouvert pour ce que l'instruction en fait. }
procedure Verifier(var f: Fichier; const nom: string; ecriture: Boolean; ligne: Int64);
begin
  if not ecriture and (f.Mode <> 1) then
    Erreur(ligne, 'LIRE : le fichier ' + nom + ' n''est pas ouvert en LECTURE');
  if ecriture and (f.Mode <> 2) then
    Erreur(ligne, 'ECRIRE : le fichier ' + nom + ' n''est pas ouvert en ECRITURE ou en AJOUT');
end;

function LigneSuivante(var f: Fichier; ligne: Int64): string;
begin
  if f.Suivante >= Length(f.Lignes) then
    Erreur(ligne, 'lecture après la fin du fichier ''' + f.Nom + '''');
  Result := f.Lignes[f.Suivante];
  f.Suivante := f.Suivante + 1;
end;

procedure EcrireLigne(var f: Fichier; const texte: string; ligne: Int64);
var
  s: RawByteString;
  i: Integer;
begin
  s := texte + #13#10;
  for i := 1 to Length(s) - 2 do
    if (s[i] = #13) or (s[i] = #10) then
      s[i] := ' ';
  if fpWrite(f.Poignee, s[1], Length(s)) <> Length(s) then
    Erreur(ligne, 'écriture impossible dans le fichier ''' + NomCourt(f.Nom) + ''' : ' + Raison(fpGetErrno, f.Nom));
end;

procedure LireValeur(var f: Fichier; const nom: string; var v: Int64; ligne: Int64); overload;
begin
  Verifier(f, nom, False, ligne);
  VersEntier(LigneSuivante(f, ligne), 'le fichier ''' + f.Nom + '''', ligne, v);
end;

procedure LireValeur(var f: Fichier; const nom: string; var v: Double; ligne: Int64); overload;
begin
  Verifier(f, nom, False, ligne);
  VersReel(LigneSuivante(f, ligne), 'le fichier ''' + f.Nom + '''', ligne, v);
end;

procedure LireValeur(var f: Fichier; const nom: string; var v: Boolean; ligne: Int64); overload;
begin
  Verifier(f, nom, False, ligne);
  v := VersBooleen(LigneSuivante(f, ligne), 'le fichier ''' + f.Nom + '''', ligne);
end;

procedure LireValeur(var f: Fichier; const nom: string; var v: Char; ligne: Int64); overload;
begin
  Verifier(f, nom, False, ligne);
  v := VersCaractere(LigneSuivante(f, ligne));
end;

procedure LireValeur(var f: Fichier; const nom: string; var v: string; ligne: Int64); overload;
begin
  Verifier(f, nom, False, ligne);
  v := LigneSuivante(f, ligne);
end;

procedure EcrireValeur(var f: Fichier; const nom: string; v: Int64; ligne: Int64); overload;
begin
  Verifier(f, nom, True, ligne);
  EcrireLigne(f, Chaine(v), ligne);
end;

procedure EcrireValeur(var f: Fichier; const nom: string; v: Boolean; ligne: Int64); overload;
begin
  Verifier(f, nom, True, ligne);
  EcrireLigne(f, Chaine(v), ligne);
end;

procedure EcrireValeur(var f: Fichier; const nom: string; v: Char; ligne: Int64); overload;
begin
  Verifier(f, nom, True, ligne);
  EcrireLigne(f, v, ligne);
end;

procedure EcrireValeur(var f: Fichier; const nom: string; const v: string; ligne: Int64); overload;
begin
  Verifier(f, nom, True, ligne);
  EcrireLigne(f, v, ligne);
end;
)PAS";

constexpr const char* kFileReals = R"PAS(
{ Un ENTIER écrit dans un fichier de REEL l'est comme un réel. }
function Reel(x: Double): Double;
begin
  Result := x;
end;

procedure EcrireValeur(var f: Fichier; const nom: string; v: Double; ligne: Int64); overload;
begin
  Verifier(f, nom, True, ligne);
  EcrireLigne(f, Chaine(v), ligne);
end;
)PAS";

// The test comes before the addition and subtracts the step from the limit, which cannot itself
// overflow, because the sign of the step is checked first. With valeur at 9223372036854775805 and
// a step of 5, the limit is 9223372036854775807 - 5 = 9223372036854775802; valeur is above it, so
// the result is False and valeur keeps its old value. A loop that runs up to the largest integer
// can thus end on the result instead of failing on its last step. A step of 0 passes both tests,
// leaves valeur unchanged and gives True.
constexpr const char* kLoops = R"PAS(
{ La valeur suivante d'une boucle POUR ; faux quand elle ne tiendrait pas dans un ENTIER. }
function Avancer(var valeur: Int64; pas: Int64): Boolean;
begin
  if ((pas > 0) and (valeur > High(Int64) - pas)) or ((pas < 0) and (valeur < Low(Int64) - pas)) then
    Exit(False);
  valeur := valeur + pas;
  Result := True;
end;
)PAS";

// Needs only Erreur, Chaine and Ligne from kCore. Indice, Quotient, Reste and Absolu report at
// Ligne, the line last counted by Pas, while ZeroReel and Debordement are told their line. Indice
// returns the index it checked, so a call can stand between the brackets of an array access.
// Dividing the smallest Int64 by -1 has no result that fits, so Quotient negates and Reste answers
// 0 without dividing; Absolu refuses that same number because it has no positive counterpart.
// ZeroReel takes x so that the dividend is computed before the error is raised.
constexpr const char* kChecks = R"PAS(
{ Les contrôles de calvex que ceux de Free Pascal ne font pas, ou font sans en dire assez : un
  indice hors des bornes (lequel, dans quelles bornes), une division entière par zéro (DIV ou
  MOD), x DIV -1 et x MOD -1, la valeur absolue du plus petit entier. }
function Indice(i, bas, haut: Int64; const tableau: string): Int64;
begin
  if (i < bas) or (i > haut) then
    Erreur(Ligne, 'indice hors des bornes : ' + tableau + '[' + Chaine(i) + '] alors que les bornes sont ' +
      Chaine(bas) + '..' + Chaine(haut));
  Result := i;
end;

function Quotient(x, y: Int64): Int64;
begin
  if y = 0 then
    Erreur(Ligne, 'division par zéro (DIV)');
  if y = -1 then
    Exit(-x);
  Result := x div y;
end;

function Reste(x, y: Int64): Int64;
begin
  if y = 0 then
    Erreur(Ligne, 'division par zéro (MOD)');
  if y = -1 then
    Exit(0);
  Result := x mod y;
end;

function Absolu(x: Int64): Int64;
begin
  if x = Low(Int64) then
    Erreur(Ligne, 'dépassement de capacité des entiers');
  Result := Abs(x);
end;

{ Les erreurs que le texte même de l'algorithme écrit (une division réelle par une constante
  nulle, un calcul de constantes qui déborde) : Free Pascal les refuserait à la compilation ;
  elles arrivent ici quand calvex les trouve, avec son message. }
{ x, calculé : dans x and False et x or True, Free Pascal, qui connaît le résultat, ne
  calculerait pas x ; calvex le calcule, et peut s'y arrêter sur une erreur. }
function Calcule(x: Boolean): Boolean;
begin
  Result := x;
end;

{ x * 0 et 0 * x : 0, x calculé. }
function FoisZero(x: Int64): Int64;
begin
  Result := 0;
end;

function ZeroReel(x: Double; ligne: Int64): Double;
begin
  Erreur(ligne, 'division par zéro');
  Result := x;
end;

function Debordement(ligne: Int64): Int64;
begin
  Erreur(ligne, 'dépassement de capacité des entiers');
  Result := 0;
end;
)PAS";

// ---- ALEA ----------------------------------------------------------------------------------

constexpr const char* kRandom = R"PAS(
{ ALEA donne la suite de calvex : le générateur mt19937_64, de graine la variable
  d'environnement CALVEX_ALEA quand elle est donnée, sinon une graine prise à l'horloge. }
var
  Mt: array[0..311] of QWord;
  MtIndex: Integer = 313;

procedure AleaGraine;
var
  valeur: PChar;
  graine: QWord;
  i: Integer;
  negatif: Boolean;
begin
  {$PUSH}{$Q-}{$R-}
  valeur := fpGetEnv('CALVEX_ALEA');
  graine := 0;
  if valeur <> nil then
  begin
    i := 0;
    while valeur[i] in [#9..#13, ' '] do
      i := i + 1;
    negatif := valeur[i] = '-';
    if valeur[i] in ['+', '-'] then
      i := i + 1;
    while valeur[i] in ['0'..'9'] do
    begin
      graine := graine * 10 + QWord(Ord(valeur[i]) - Ord('0'));
      i := i + 1;
    end;
    if negatif then
      graine := QWord(0) - graine;
  end
  else
  begin
    Randomize;
    graine := QWord(RandSeed);
  end;
  Mt[0] := graine;
  for i := 1 to 311 do
    Mt[i] := QWord(6364136223846793005) * (Mt[i - 1] xor (Mt[i - 1] shr 62)) + QWord(i);
  MtIndex := 312;
  {$POP}
end;

function AleaSuivant: QWord;
var
  i: Integer;
  x: QWord;
begin
  {$PUSH}{$Q-}{$R-}
  if MtIndex > 312 then
    AleaGraine;
  if MtIndex >= 312 then
  begin
    for i := 0 to 311 do
    begin
      x := (Mt[i] and QWord($FFFFFFFF80000000)) or (Mt[(i + 1) mod 312] and QWord($7FFFFFFF));
      Mt[i] := Mt[(i + 156) mod 312] xor (x shr 1);
      if (x and 1) <> 0 then
        Mt[i] := Mt[i] xor QWord($B5026F5AA96619E9);
    end;
    MtIndex := 0;
  end;
  x := Mt[MtIndex];
  MtIndex := MtIndex + 1;
  x := x xor ((x shr 29) and QWord($5555555555555555));
  x := x xor ((x shl 17) and QWord($71D67FFFEDA60000));
  x := x xor ((x shl 37) and QWord($FFF7EEE000000000));
  x := x xor (x shr 43);
  Result := x;
  {$POP}
end;

{ ALEA (n) : un entier de 0 à n - 1. }
function Alea(n: Int64; ligne: Int64): Int64; overload;
begin
  if n <= 0 then
    Erreur(ligne, 'ALEA : l''argument doit être positif');
  Result := Int64(AleaSuivant mod QWord(n));
end;

{ ALEA : un réel de [0, 1[. }
function Alea: Double; overload;
const
  DeuxPuissance64: Double = 18446744073709551616.0;
  PresqueUn: Double = 0.99999999999999988898;
var
  x: Double;
begin
  x := AleaSuivant;
  Result := x / DeuxPuissance64;
  if Result >= 1 then
    Result := PresqueUn;
end;
)PAS";

// A character of code page 437 as a Pascal literal piece: itself, or #nnn.
bool plainChar(uint8_t b) { return b >= 0x20 && b < 0x7F && b != '\''; }

}  // namespace

// Writes a code page 437 text as one Pascal string constant. Printable ASCII goes between quotes
// and the other bytes become # codes; Pascal joins quoted and # pieces that touch, so no + is
// needed. The variable open tells whether a quoted stretch is under way, which is all the state
// the loop keeps. For réel, r opens a quote, é (byte 130) closes it and adds #130, e opens a new
// one, and the end closes it: 'r'#130'el'. The input has to be in code page 437 already, since
// each byte counts as one character.
std::string literal(std::string_view cp437Text) {
    // With no characters the loop would write nothing at all, and the Pascal expression around the
    // constant would lack an operand.
    if (cp437Text.empty()) return "''";
    std::string out;
    bool open = false;
    for (char ch : cp437Text) {
        // Where char is signed, byte 0x82 would be -126 and the escape would come out as #-126; as
        // an unsigned byte it gives 130.
        auto b = static_cast<uint8_t>(ch);
        // plainChar leaves the quote out because it cannot be copied alone, yet it can stay in a
        // quoted stretch once doubled, so it is let in here. What remains for the other branch is
        // the control characters, 0x7F and the bytes from 0x80 up.
        if (plainChar(b) || b == '\'') {
            // A quote is opened only when the previous character was an escape or there was none,
            // so neighbouring plain characters share a single pair of quotes.
            if (!open) out += '\'';
            open = true;
            out += ch;
            // Inside a Pascal literal two quotes stand for one: l'art is written 'l''art'. A
            // single one would end the literal early and leave the rest to be read as code.
            if (b == '\'') out += '\'';
        } else {
            // The quoted stretch has to end before the # code, which would otherwise be ordinary
            // text inside the literal. When escapes follow one another, the second finds open
            // already false and adds no quote, so a carriage return and a line feed give #13#10.
            if (open) out += '\'';
            open = false;
            // The code is decimal and has no padding. A digit that follows it in the text cannot
            // be taken for part of the number, because a digit is a plain character and opens a
            // quote first: é5 gives #130'5'.
            out += "#" + std::to_string(b);
        }
    }
    // Closes the last stretch only if one is open. After a text that ends with an escape, such as
    // café, the result is already complete ('caf'#130), and one more quote would begin a new
    // literal.
    if (open) out += '\'';
    return out;
}

// Reads Pascal source one character at a time, in one of three states: code, comment or string
// literal. Code and comments are copied byte for byte; a literal is reduced to its value and
// written again by literal(), so its accents become escapes while the line structure of the source
// stays as it was. Only comments in braces and after // are recognised: a text using the (* form
// would have the quotes in that comment taken for literals. Names in the code itself should be
// ASCII, since nothing outside literals is escaped.
std::string pascalText(std::string_view utf8) {
    // The conversion comes first so that one character is one byte and the escapes carry code page
    // 437 numbers. On the UTF-8 form, é would be seen as two bytes and give #195#169, two
    // characters for the compiled program.
    std::string cp = cp437::fromUtf8(utf8);
    std::string out;
    // Comments have to be tracked because the French ones are full of apostrophes. In a comment
    // with l'écran, the apostrophe would otherwise open a literal that runs on into the code up to
    // the next quote. The two flags are never true together, since each is set only when both are
    // false.
    bool inBrace = false, inLine = false;
    // The index is also moved by the branch for literals, which leaves it on the closing quote;
    // the increment here then steps to the first character after the literal.
    for (size_t i = 0; i < cp.size(); ++i) {
        char ch = cp[i];
        // Inside a comment only its end matters. Directives such as {$PUSH} begin with a brace, so
        // they come through here as well and reach the output unchanged. The depth of braces is
        // not counted: the first closing brace ends the comment, so the texts should not nest
        // them.
        if (inLine || inBrace) {
            // The line break ends only a comment begun with //; one in braces goes on over as many
            // lines as it needs. The break itself is still copied below, so the next line of code
            // does not join the comment.
            if (inLine && ch == '\n') inLine = false;
            // A closing brace inside a // comment changes nothing, because inBrace is false there.
            if (inBrace && ch == '}') inBrace = false;
            out += ch;
            // Skips the tests for quotes and for the start of a comment, so a quote, a slash or an
            // opening brace within a comment is nothing more than text.
            continue;
        }
        // Tested before the start of a comment, and the whole literal is consumed at once, so a
        // brace or two slashes inside a string cannot be mistaken for a comment.
        if (ch == '\'') {
            // A string literal: its value, written again with the escapes it needs.
            std::string value;
            // Starts by stepping over the opening quote and uses the outer index, so that the
            // outer loop resumes where this one stops. If the text ends before a closing quote,
            // what was collected is still written as a complete literal.
            for (++i; i < cp.size(); ++i) {
                if (cp[i] == '\'') {
                    // Two quotes in a row are one quote of the value, a single one is the end. The
                    // bound is checked first because a closing quote can be the last character of
                    // the text. For the four quotes '''' the first opens, the next two give one
                    // quote and the fourth closes.
                    if (i + 1 < cp.size() && cp[i + 1] == '\'') {
                        // The pair is stored as one quote because literal() doubles it again.
                        // Keeping both would give four in the output, and the compiled message
                        // would show two apostrophes.
                        value += '\'';
                        // Steps onto the second quote of the pair; the loop then passes it.
                        // Without this it would be read afresh as the closing quote.
                        ++i;
                        continue;
                    }
                    break;
                }
                value += cp[i];
            }
            // A literal of plain characters comes out exactly as it was; the others are split
            // around their escapes. The source 'd''exécution' has the value d'exécution and is
            // written 'd''ex'#130'cution'.
            out += literal(value);
            continue;
        }
        // The state changes here, but the character itself is still copied below, so the opening
        // brace or first slash is kept and the comment rules begin with the next character. A
        // single slash, as in a real division, changes no state.
        if (ch == '{') inBrace = true;
        else if (ch == '/' && i + 1 < cp.size() && cp[i + 1] == '/') inLine = true;
        // Reached by code outside literals and comments, and by the character that opens a
        // comment. Codes written by hand in the texts, such as #13#10 or #$80, pass here untouched
        // because they stand outside quotes.
        out += ch;
    }
    return out;
}

// Writes the Pascal constant Glyphes, indexed by the code page 437 byte and holding its Unicode
// number. The program uses it both ways: EnUtf8 reads it directly to show a text, and
// DepuisUnicode searches it to find the byte of a typed character. Byte 130 (é) holds $00E9, from
// which EnUtf8 makes $C0 or 3 = $C3 and $80 or $29 = $A9, the UTF-8 form. The elements are of type
// Word, so a glyph has to fit in 16 bits. The text is plain ASCII and needs no pass through
// pascalText().
std::string glyphTable() {
    std::string out = "const\n  { les glyphes de la page de code 437 (Unicode) }\n  Glyphes: array[0..255] of Word = (\n";
    // The 256 values are laid out as 32 rows of 8, only to keep the lines of the generated source
    // short; their order is what gives them their meaning.
    for (int row = 0; row < 32; ++row) {
        out += "    ";
        for (int k = 0; k < 8; ++k) {
            // The position in the table is the byte itself: row 16 and column 2 give 130, the
            // place of é. A change to the row length has to be made here and in both loop limits.
            int b = row * 8 + k;
            // Sixteen characters are ample: even a full 32-bit value would take the dollar sign,
            // eight digits and the final zero, ten in all.
            char buf[16];
            // The dollar sign is Pascal's mark for hexadecimal, and the value is padded to four
            // digits so that the columns line up. The cast gives the unsigned int that the X
            // conversion expects.
            snprintf(buf, sizeof buf, "$%04X", static_cast<unsigned>(cp437::kGlyph[b]));
            out += buf;
            // Puts 255 commas between 256 values: Pascal does not allow one after the last
            // element. The eighth value of a row gets its comma without a space, which keeps
            // blanks off the end of the line.
            if (b < 255) out += k < 7 ? ", " : ",";
        }
        out += "\n";
    }
    out += "  );\n";
    return out;
}

// Puts the parts together in an order that Pascal accepts, where a name has to be declared before
// it is used: the glyph table, the core, then the parts asked for, each at most once. Moving a
// line here can therefore break the generated program even though this function still compiles.
// Conversions are added on their own when input or files need them, but the link from
// realFunctions to reals is not made here, so a caller that sets the first has to set the second.
// Bytes from 0x80 up remain only in the comments of the result.
std::string runtime(const Needs& n) {
    // First because EnUtf8, in the core, indexes Glyphes, and Afficher passes through EnUtf8 all
    // that the program shows.
    std::string out = glyphTable();
    // Written whatever the flags say: later parts call its Erreur and Chaine, and it holds the
    // counting of steps and calls and the handling of the end of the program.
    out += pascalText(kCore);
    // Adds Chaine for a Double, which itself calls the Int64 one of the core for an exponent. It
    // gives 0.1 for 0.1, 3.0 for 3 and 1.0E+15 for 1E15, the first power of ten that is no longer
    // written out in full.
    if (n.reals) out += pascalText(kReals);
    if (n.realFunctions) out += pascalText(kRealFunctions);
    // Depends on the core alone. Souschaine compares by subtraction, so a huge length cannot
    // overflow the test: in ABC, position 4 with length 0 is accepted and gives an empty string,
    // while length 1 there is an error, since 1 > 3 - 3.
    if (n.strings) out += pascalText(kStrings);
    // Both readers below turn text into values with these functions, so either flag brings them
    // in, and the single test keeps them from being declared twice. VersEntier collects digits up
    // to 9223372036854775808 and then accepts that number only with a minus sign, so the smallest
    // ENTIER can be read.
    if (n.conversions || n.input || n.files) out += pascalText(kConversions);
    // Comes after the conversions because Lire passes them what ElementSuivant cuts from the typed
    // line. The rest of the line waits in Attente: if 3 4 is typed, the first number read is 3,
    // and the next reading takes 4 without asking again.
    if (n.input) out += pascalText(kTerminalInput);
    if (n.files) {
        // Ouvrir cuts a file into lines at CR, LF or both together, and a last line without an
        // ending counts too. The text 1 CR LF 2 gives two lines, and 1 CR LF gives one, since
        // nothing follows the ending.
        out += pascalText(kFiles);
        // Nested because the overload needs both parts: the record Fichier and its checks from the
        // one above, the format of reals from kReals. Reading reals from a file needs no such
        // condition, as VersReel belongs to the conversions.
        if (n.reals) out += pascalText(kFileReals);
    }
    // Avancer calls nothing from the other parts, so its place among them is free.
    if (n.loops) out += pascalText(kLoops);
    if (n.checks) out += pascalText(kChecks);
    // Needs only Erreur from the core. Seeding waits for the first draw: MtIndex starts at 313,
    // which makes AleaSuivant call AleaGraine; that sets it to 312, which has the 312 numbers
    // computed before the first is taken. ALEA(6) then keeps the remainder by 6, from 0 to 5.
    if (n.random) out += pascalText(kRandom);
    return out;
}

}  // namespace traduq::pascal
