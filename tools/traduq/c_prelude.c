/* ---- Ce qu'il faut pour que le programme se comporte comme sous VELMORANT ---- */
#define _POSIX_C_SOURCE 200809L
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <inttypes.h>
#include <math.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

/* L'algorithme peut comparer une variable a elle-meme, ou un CARACTERE a une valeur qu'il ne
   peut pas avoir : C l'en avertirait, ce n'est pas une faute de la traduction. */
#pragma GCC diagnostic ignored "-Wtautological-compare"
#pragma GCC diagnostic ignored "-Wtype-limits"
/* Une recursion sans fin s'arrete comme sous calvex, sur la limite des appels imbriques. */
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Winfinite-recursion"
/* Des tailles que gcc croit possibles en suivant les valeurs d'une chaine, et qui ne le sont pas. */
#pragma GCC diagnostic ignored "-Wstringop-overread"

typedef int64_t entier;
typedef double reel;
typedef bool booleen;
typedef unsigned char caractere;
/* Une CHAINE : lon octets de la page de code 437 (suivis d'un 0), jamais modifies une fois faits,
   si bien qu'une copie peut les partager. CH("texte") en fait une d'un texte ecrit. */
typedef struct { size_t lon; const char *car; } chaine;
#define CH(texte) ((chaine){sizeof(texte) - 1, texte})
typedef struct {
    int mode;                 /* 0 ferme, 1 lecture, 2 ecriture */
    FILE *f;
    char *nom;
    char *texte;              /* lecture : le fichier entier */
    size_t taille, pos;
} fichier;
enum { LECTURE = 1, ECRITURE = 2, AJOUT = 3 };

static bool q_ligne_ouverte = false;   /* une ligne est commencee a l'ecran */

/* Le glyphe Unicode d'un octet de la page de code 437. */
static inline unsigned q_glyphe(unsigned char c) {
    static const unsigned short g[256] = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
        0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
        0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
        47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73,
        74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
        101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
        122, 123, 124, 125, 126, 0x2302,
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
        0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
        0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
        0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
        0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
        0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
        0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
        0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
        0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    return g[c];
}

/* Ecrit du texte en page de code 437 a l'ecran, en UTF-8 ; la fin de ligne reste une fin de ligne. */
static inline void q_afficher(const char *s, size_t n) {
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        unsigned u = c == '\n' ? '\n' : q_glyphe(c);
        if (u < 0x80) putchar((int)u);
        else if (u < 0x800) { putchar((int)(0xC0 | (u >> 6))); putchar((int)(0x80 | (u & 0x3F))); }
        else { putchar((int)(0xE0 | (u >> 12))); putchar((int)(0x80 | ((u >> 6) & 0x3F))); putchar((int)(0x80 | (u & 0x3F))); }
    }
    if (n > 0) q_ligne_ouverte = s[n - 1] != '\n';
}

/* Une erreur d'execution : le message, a la ligne de l'algorithme, et l'arret. */
/* Le message tient sur une ligne de 120 colonnes, comme sous VELMORANT : trop long, ce qui est
   entre ses premiere et derniere apostrophes (la valeur ou le nom qu'il montre) perd son milieu,
   remplace par "...". */
_Noreturn static inline void q_erreur_n(int ligne, const char *message, size_t n) {
    char tete[64];
    if (q_ligne_ouverte) q_afficher("\n", 1);
    snprintf(tete, sizeof tete, "*** Erreur d'ex\202cution (ligne %d) : ", ligne);
    q_afficher(tete, strlen(tete));
    size_t place = 120 > strlen(tete) ? 120 - strlen(tete) : 0, ouvre = n, ferme = n;
    for (size_t i = 0; i < n; i++)
        if (message[i] == '\'') {
            if (ouvre == n) ouvre = i;
            ferme = i;
        }
    size_t dedans = 0, coupe = 0;
    if (n > place && ouvre < n && ferme > ouvre + 1) {
        dedans = ferme - ouvre - 1;
        coupe = n - place + 3;
        if (coupe > (dedans > 12 ? dedans - 12 : 0)) coupe = dedans > 12 ? dedans - 12 : 0;
    }
    if (coupe > 3) {
        size_t tete_gardee = (dedans - coupe) / 2, fin_gardee = dedans - coupe - tete_gardee;
        q_afficher(message, ouvre + 1 + tete_gardee);
        q_afficher("...", 3);
        q_afficher(message + ferme - fin_gardee, n - (ferme - fin_gardee));
    } else {
        q_afficher(message, n);
    }
    q_afficher("\n", 1);
    fflush(stdout);
    exit(3);
}
_Noreturn static inline void q_erreur(int ligne, const char *message) { q_erreur_n(ligne, message, strlen(message)); }

/* Un message fait comme printf (texte en page de code 437). */
static inline const char *q_texte(const char *format, ...) {
    static char tampons[4][1024];
    static int suivant = 0;
    char *t = tampons[suivant++ % 4];
    va_list va;
    va_start(va, format);
    int n = vsnprintf(t, sizeof tampons[0], format, va);
    va_end(va);
    if (n >= (int)sizeof tampons[0]) {
        /* Un message plus long (une valeur lue tres longue) : en entier. */
        char *grand = malloc((size_t)n + 1);
        if (grand) {
            va_start(va, format);
            vsnprintf(grand, (size_t)n + 1, format, va);
            va_end(va);
            t = grand;
        }
    }
    return t;
}

/* Le nom d'une variable lue, avec la valeur de ses indices : %d pour un ENTIER. */
static inline const char *q_nom(const char *format, ...) {
    static char tampons[4][256];
    static int suivant = 0;
    char *t = tampons[suivant++ % 4];
    size_t n = 0;
    va_list va;
    va_start(va, format);
    for (const char *p = format; *p && n + 24 < sizeof tampons[0]; p++) {
        if (p[0] == '%' && p[1] == 'd') n += (size_t)snprintf(t + n, 24, "%" PRId64, va_arg(va, entier)), p++;
        else t[n++] = *p;
    }
    va_end(va);
    t[n] = 0;
    return t;
}

/* ---- nombres et textes comme les ecrit VELMORANT ---- */

static inline const char *q_reel(reel r) {
    static char tampons[8][64];
    static int suivant = 0;
    char *t = tampons[suivant++ % 8];
    char cle[40], essai[40], buf[64];
    if (r == 0) return "0.0";
    if (isnan(r)) return "NAN";
    if (isinf(r)) return r > 0 ? "INF" : "-INF";
    snprintf(cle, sizeof cle, "%.14e", r);
    int chiffres = 1;
    for (; chiffres < 15; chiffres++) {
        snprintf(buf, sizeof buf, "%.*e", chiffres - 1, r);
        snprintf(essai, sizeof essai, "%.14e", strtod(buf, NULL));
        if (strcmp(essai, cle) == 0) break;
    }
    snprintf(buf, sizeof buf, "%.*e", chiffres - 1, r);
    int exposant = atoi(strchr(buf, 'e') + 1);
    double a = fabs(strtod(buf, NULL));
    if (a >= 1e-4 && a < 1e15) {
        int decimales = chiffres - 1 - exposant;
        snprintf(t, 64, "%.*f", decimales < 1 ? 1 : decimales, r);
    } else {
        snprintf(t, 64, "%.*E", chiffres < 2 ? 1 : chiffres - 1, r);
    }
    return t;
}

/* q_copie, concat et comparer ne sont pas developpees la ou elles servent : gcc y croirait
   possibles des tailles qu'une chaine ne peut pas avoir, et en avertirait. */
__attribute__((noinline, unused)) static char *q_copie(const char *s, size_t n) {
    char *c = n < PTRDIFF_MAX ? malloc(n + 1) : NULL;
    if (!c) { fputs("m\303\251moire insuffisante\n", stderr); exit(3); }
    memcpy(c, s, n);
    c[n] = 0;
    return c;
}
static inline chaine q_nouvelle(const char *s, size_t n) { return (chaine){n, q_copie(s, n)}; }
static inline chaine q_ch(const char *s) { return (chaine){strlen(s), s}; }
static inline const char *q_s(chaine s) { return s.lon ? s.car : ""; }

static inline chaine q_car_en_chaine(caractere c) {
    static char tous[256][2];
    tous[c][0] = (char)c;
    return (chaine){1, tous[c]};
}

/* ECRIRE et ECRIRELN : %d un ENTIER, %f un REEL, %b un BOOLEEN, %c un CARACTERE, %s une CHAINE.
   Toutes les valeurs sont calculees avant que rien ne s'ecrive. */
static inline void ecrire(const char *format, ...) {
    va_list va;
    va_start(va, format);
    for (const char *p = format; *p; p++) {
        if (*p != '%') { q_afficher(p, 1); continue; }
        char buf[32];
        const char *t = buf;
        switch (*++p) {
        case 'd': snprintf(buf, sizeof buf, "%" PRId64, va_arg(va, entier)); break;
        case 'f': t = q_reel(va_arg(va, reel)); break;
        case 'b': t = va_arg(va, int) ? "VRAI" : "FAUX"; break;
        case 'c': buf[0] = (char)va_arg(va, int); q_afficher(buf, 1); continue;
        case 's': { chaine c = va_arg(va, chaine); q_afficher(q_s(c), c.lon); continue; }
        default: t = "%"; break;
        }
        q_afficher(t, strlen(t));
    }
    va_end(va);
}

/* ---- calculs avec les controles de VELMORANT ---- */

_Noreturn static inline void q_depassement(int ligne) { q_erreur(ligne, "d\202passement de capacit\202 des entiers"); }
static inline entier q_plus(entier a, entier b, int ligne) { entier r; if (__builtin_add_overflow(a, b, &r)) q_depassement(ligne); return r; }
static inline entier q_moins(entier a, entier b, int ligne) { entier r; if (__builtin_sub_overflow(a, b, &r)) q_depassement(ligne); return r; }
static inline entier q_fois(entier a, entier b, int ligne) { entier r; if (__builtin_mul_overflow(a, b, &r)) q_depassement(ligne); return r; }
static inline entier q_oppose(entier a, int ligne) { entier r; if (__builtin_sub_overflow((entier)0, a, &r)) q_depassement(ligne); return r; }
static inline entier q_div(entier a, entier b, int ligne) {
    if (b == 0) q_erreur(ligne, "division par z\202ro (DIV)");
    if (b == -1) return q_oppose(a, ligne);
    return a / b;
}
static inline entier q_mod(entier a, entier b, int ligne) {
    if (b == 0) q_erreur(ligne, "division par z\202ro (MOD)");
    return b == -1 ? 0 : a % b;
}
static inline reel q_fini(reel r, int ligne) {
    if (!isfinite(r)) q_erreur(ligne, "d\202passement de capacit\202 des r\202els");
    return r;
}
static inline reel q_quotient(reel a, reel b, int ligne) {
    if (b == 0) q_erreur(ligne, "division par z\202ro");
    return q_fini(a / b, ligne);
}
static inline entier q_indice(entier i, entier bas, entier haut, int ligne, const char *tableau) {
    if (i < bas || i > haut)
        q_erreur(ligne, q_texte("indice hors des bornes : %s[%" PRId64 "] alors que les bornes sont %" PRId64 "..%" PRId64,
                               tableau, i, bas, haut));
    return i - bas;
}
static inline void q_pas_nul(entier pas, int ligne) {
    if (pas == 0) q_erreur(ligne, "boucle POUR avec un PAS nul");
}
_Noreturn static inline void q_sans_resultat(int ligne, const char *fonction) {
    q_erreur(ligne, q_texte("la fonction %s s'est termin\202e sans RETOURNER", fonction));
}

/* ---- les limites de calvex : le nombre de pas et la profondeur des appels ---- */

/* Un pas : une instruction executee, ou un test de la condition d'une boucle. Comme calvex, le
   programme s'arrete apres 100 000 000 pas (une boucle sans fin) ; pas(ligne) en compte un et
   retient la ligne en cours, celle des erreurs d'un appel. */
static int q_ligne = 0;
static entier q_pas_restants = 100000000;
_Noreturn static inline void q_trop_de_pas(void) {
    q_erreur(q_ligne, "trop de pas : l'ex\202cution est arr\210t\202e apr\212s 100000000 pas (boucle sans fin ?)");
}
static inline void pas(int ligne) {
    q_ligne = ligne;
    if (--q_pas_restants < 0) q_trop_de_pas();
}
/* APPEL, au debut de chaque module : au plus 5000 appels imbriques, comme calvex ; au retour,
   la ligne de l'appel redevient la ligne en cours. */
static int q_profondeur = 0;
static inline int q_entrer(void) {
    if (++q_profondeur > 5000) q_erreur(q_ligne, "r\202cursion trop profonde : plus de 5000 appels imbriqu\202s de modules");
    return q_ligne;
}
static inline void q_retour(int *ligne) {
    q_ligne = *ligne;
    q_profondeur--;
}
#define APPEL int q_appel __attribute__((cleanup(q_retour), unused)) = q_entrer()
/* APPEL_GRAND, quand un module a beaucoup de donnees locales : calvex limite aussi ce que
   tiennent les appels en cours (8 000 000 de valeurs). */
typedef struct { int ligne; entier valeurs; } q_appel_grand;
static entier q_valeurs = 0;
static inline q_appel_grand q_entrer_grand(entier valeurs, const char *module) {
    q_valeurs += valeurs;
    if (q_valeurs > 8000000)
        q_erreur(q_ligne, q_texte("m\202moire insuffisante : trop de donn\202es dans les appels imbriqu\202s de %s", module));
    return (q_appel_grand){q_entrer(), valeurs};
}
static inline void q_retour_grand(q_appel_grand *a) {
    q_valeurs -= a->valeurs;
    q_retour(&a->ligne);
}
#define APPEL_GRAND(valeurs, module) \
    q_appel_grand q_appel __attribute__((cleanup(q_retour_grand), unused)) = q_entrer_grand(valeurs, module)
/* Une pile assez grande pour autant d'appels imbriques que calvex en permet : le programme se
   relance une fois avec elle (la pile d'un programme se fixe a son lancement). */
static inline void q_pile(rlim_t octets) {
    struct rlimit r;
    if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur >= octets) return;
    if (r.rlim_max != RLIM_INFINITY && r.rlim_max < octets) octets = r.rlim_max;
    if (octets <= r.rlim_cur) return;
    r.rlim_cur = octets;
    if (setrlimit(RLIMIT_STACK, &r) != 0) return;
    char *arguments[] = {"traduction", NULL};
    execv("/proc/self/exe", arguments);
}

/* ---- les fonctions standard ---- */

static inline entier longueur(chaine s) { return (entier)s.lon; }
static inline caractere majuscule(caractere c) {
    static const unsigned char avec[] = {0x87, 0x80, 0x81, 0x9A, 0x82, 0x90, 0x84, 0x8E, 0x86, 0x8F, 0x91, 0x92,
        0x94, 0x99, 0xA4, 0xA5, 0x83, 'A', 0x85, 'A', 0xA0, 'A', 0x88, 'E', 0x89, 'E', 0x8A, 'E', 0x8B, 'I',
        0x8C, 'I', 0x8D, 'I', 0xA1, 'I', 0x93, 'O', 0x95, 'O', 0xA2, 'O', 0x96, 'U', 0x97, 'U', 0xA3, 'U', 0x98, 'Y'};
    if (c >= 'a' && c <= 'z') return (caractere)(c - 32);
    for (size_t i = 0; i < sizeof avec; i += 2)
        if (avec[i] == c) return avec[i + 1];
    return c;
}
static inline chaine majuscules(chaine s) {
    char *r = q_copie(q_s(s), s.lon);
    for (size_t i = 0; i < s.lon; i++) r[i] = (char)majuscule((caractere)r[i]);
    return (chaine){s.lon, r};
}
static inline chaine souschaine(chaine s, entier debut, entier n, int ligne) {
    entier lon = (entier)s.lon;
    if (debut < 1 || n < 0 || debut - 1 > lon || n > lon - (debut - 1))
        q_erreur(ligne, q_texte("SOUSCHAINE hors de la cha\214ne : position %" PRId64 ", longueur %" PRId64
                                ", cha\214ne de %" PRId64 " caract\212res", debut, n, lon));
    return q_nouvelle(q_s(s) + debut - 1, (size_t)n);
}
__attribute__((noinline, unused)) static chaine concat(chaine a, chaine b, int ligne) {
    if (a.lon > 1000000 || b.lon > 1000000 - a.lon) q_erreur(ligne, "cha\214ne trop longue (plus d'un million de caract\212res)");
    char *r = malloc(a.lon + b.lon + 1);
    if (!r) q_erreur(ligne, "m\202moire insuffisante pour continuer");
    memcpy(r, q_s(a), a.lon);
    memcpy(r + a.lon, q_s(b), b.lon);
    r[a.lon + b.lon] = 0;
    return (chaine){a.lon + b.lon, r};
}
/* Comme strcmp, octet par octet (sans signe), la plus courte d'abord a egalite. */
__attribute__((noinline, unused)) static int comparer(chaine a, chaine b) {
    int c = memcmp(q_s(a), q_s(b), a.lon < b.lon ? a.lon : b.lon);
    return c ? c : a.lon < b.lon ? -1 : a.lon > b.lon;
}
static inline caractere q_un_caractere(chaine s, int ligne) {
    if (s.lon != 1) {
        /* La chaine entiere, un octet nul compris. */
        const char *debut = "un CARACTERE ne peut pas recevoir la cha\214ne '";
        const char *fin = q_texte("' (%zu caract\212res)", s.lon);
        size_t a = strlen(debut), b = strlen(fin);
        char *m = malloc(a + s.lon + b + 1);
        if (!m) q_erreur(ligne, "m\202moire insuffisante pour continuer");
        memcpy(m, debut, a);
        memcpy(m + a, q_s(s), s.lon);
        memcpy(m + a + s.lon, fin, b);
        q_erreur_n(ligne, m, a + s.lon + b);
    }
    return (caractere)s.car[0];
}
static inline entier valeur_absolue(entier v, int ligne) {
    if (v == INT64_MIN) q_depassement(ligne);
    return v < 0 ? -v : v;
}
static inline reel racine(reel v, int ligne) {
    if (v < 0) q_erreur(ligne, q_texte("RACINE d'un nombre n\202gatif : %s", q_reel(v)));
    return sqrt(v);
}
static inline entier ent(reel v, int ligne) {
    double r = floor(v);
    if (!(r >= -9.2e18 && r <= 9.2e18)) q_erreur(ligne, "ENT : valeur trop grande pour un entier");
    return (entier)r;
}
/* Les nombres au hasard : le Mersenne Twister de 64 bits, sur la graine de CALVEX_ALEA quand elle
   est donnee (les memes tirages que calvex), sinon sur l'heure. */
static inline uint64_t q_hasard(void) {
    static uint64_t mt[312];
    static int i = 313;
    if (i == 313) {
        const char *graine = getenv("CALVEX_ALEA");
        mt[0] = graine ? strtoull(graine, NULL, 10) : (uint64_t)time(NULL) ^ ((uint64_t)getpid() << 20);
        for (i = 1; i < 312; i++) mt[i] = 6364136223846793005u * (mt[i - 1] ^ (mt[i - 1] >> 62)) + (uint64_t)i;
    }
    if (i >= 312) {
        for (int k = 0; k < 312; k++) {
            uint64_t x = (mt[k] & 0xFFFFFFFF80000000u) | (mt[(k + 1) % 312] & 0x7FFFFFFFu);
            mt[k] = mt[(k + 156) % 312] ^ (x >> 1) ^ (x & 1 ? 0xB5026F5AA96619E9u : 0);
        }
        i = 0;
    }
    uint64_t y = mt[i++];
    y ^= (y >> 29) & 0x5555555555555555u;
    y ^= (y << 17) & 0x71D67FFFEDA60000u;
    y ^= (y << 37) & 0xFFF7EEE000000000u;
    y ^= y >> 43;
    return y;
}
static inline entier alea(entier n, int ligne) {
    if (n <= 0) q_erreur(ligne, "ALEA : l'argument doit \210tre positif");
    return (entier)(q_hasard() % (uint64_t)n);
}
static inline reel alea_reel(void) {
    double r = (double)q_hasard() / 18446744073709551616.0;
    return r >= 1 ? nextafter(1.0, 0.0) : r;
}

/* ---- LIRE au clavier ---- */

static char *q_reste = NULL;   /* ce qui reste de la ligne tapee */
static bool q_reste_la = false;

static inline void q_utf8_en_437(char *s) {
    size_t j = 0;
    for (size_t i = 0; s[i];) {
        unsigned char b = (unsigned char)s[i++];
        unsigned u = b;
        if (b >= 0x80) {
            int suite = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
            u = suite < 0 ? 0xFFFD : b & (0x3Fu >> suite);
            for (int k = 0; k < suite; k++) {
                if (((unsigned char)s[i] & 0xC0) != 0x80) { u = 0xFFFD; break; }
                u = (u << 6) | ((unsigned char)s[i++] & 0x3F);
            }
        }
        int c = u < 0x80 ? (int)u : '?';
        if (u >= 0x80) {
            for (int k = 0x80; k < 0x100; k++) if (q_glyphe((unsigned char)k) == u) { c = k; break; }
            if (c == '?') for (int k = 1; k < 0x20; k++) if (q_glyphe((unsigned char)k) == u) { c = k; break; }
            if (c == '?' && u == 0x2302) c = 0x7F;
        }
        s[j++] = (char)c;
    }
    s[j] = 0;
}

static inline bool q_blanc(const char *s) {
    for (; *s; s++) if (*s != ' ' && *s != '\t') return false;
    return true;
}

/* Le texte du prochain element tape pour une variable : un mot pour un nombre ou un booleen,
   un caractere pour un CARACTERE, le reste de la ligne pour une CHAINE. */
static inline char *q_element(int genre, const char *nom, int ligne) {   /* genre : 0 mot, 1 caractere, 2 chaine */
    if (q_reste_la && genre != 0 && q_blanc(q_reste)) q_reste_la = false;
    while (!q_reste_la || (genre == 0 && q_blanc(q_reste))) {
        if (!q_ligne_ouverte && isatty(0) && isatty(1)) {
            q_afficher(nom, strlen(nom));
            q_afficher(" ? ", 3);
        }
        fflush(stdout);
        char *l = NULL;
        size_t cap = 0;
        ssize_t n = getline(&l, &cap, stdin);
        if (n < 0) {
            free(l);
            q_erreur(ligne, q_texte("plus rien \205 lire : les donn\202es sont \202puis\202es (LIRE %s)", nom));
        }
        if (n > 0 && l[n - 1] == '\n') l[--n] = 0;
        if (n > 0 && l[n - 1] == '\r') l[--n] = 0;
        q_utf8_en_437(l);
        if (q_ligne_ouverte) {
            if (!isatty(0)) putchar('\n');   /* l'Entree tapee finit la ligne */
            q_ligne_ouverte = false;
        }
        free(q_reste);
        q_reste = l;
        q_reste_la = true;
        if (genre != 0) break;
    }
    char *r = q_reste, *item;
    if (genre == 2) {
        while (*r == ' ') r++;
        item = strdup(r);
        q_reste[0] = 0;
        q_reste_la = false;
    } else if (genre == 1) {
        while (*r == ' ') r++;
        item = strdup(*r ? (char[]){*r, 0} : " ");
        memmove(q_reste, *r ? r + 1 : r, strlen(*r ? r + 1 : r) + 1);
        if (!q_reste[0]) q_reste_la = false;
    } else {
        while (*r == ' ' || *r == '\t') r++;
        char *fin = r;
        while (*fin && *fin != ' ' && *fin != '\t') fin++;
        item = q_copie(r, (size_t)(fin - r));
        memmove(q_reste, fin, strlen(fin) + 1);
        if (q_blanc(q_reste)) q_reste_la = false;
    }
    return item;
}

static inline char *q_sans_blancs(char *s) {
    while (*s == ' ' || *s == '\t') s++;
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) s[--n] = 0;
    return s;
}

/* Les conversions de ce qui est lu, avec les messages de VELMORANT (pour : la variable ou le fichier). */
static inline entier q_en_entier(char *texte, const char *pour, int ligne) {
    char *s = q_sans_blancs(texte), *fin = NULL;
    errno = 0;
    long long n = *s ? strtoll(s, &fin, 10) : 0;
    if (!*s || *fin) q_erreur(ligne, q_texte("valeur non num\202rique : '%s' pour %s (ENTIER attendu)", s, pour));
    if (errno == ERANGE) q_erreur(ligne, q_texte("nombre trop grand : '%s' pour %s", s, pour));
    return (entier)n;
}
static inline reel q_en_reel(char *texte, const char *pour, int ligne) {
    char *s = q_sans_blancs(texte), *fin = NULL;
    for (char *p = s; *p; p++) if (*p == ',') *p = '.';
    double r = *s ? strtod(s, &fin) : 0;
    if (!*s || *fin || strpbrk(s, "iInNxX")) q_erreur(ligne, q_texte("valeur non num\202rique : '%s' pour %s (REEL attendu)", s, pour));
    if (!isfinite(r)) q_erreur(ligne, q_texte("nombre trop grand : '%s' pour %s", s, pour));
    return r;
}
static inline booleen q_en_booleen(char *texte, const char *pour, int ligne) {
    char *s = q_sans_blancs(texte);
    if (!strcasecmp(s, "VRAI") || !strcasecmp(s, "OUI") || !strcmp(s, "1")) return true;
    if (!strcasecmp(s, "FAUX") || !strcasecmp(s, "NON") || !strcmp(s, "0")) return false;
    q_erreur(ligne, q_texte("valeur bool\202enne attendue (VRAI ou FAUX) : '%s' pour %s", s, pour));
}

static inline void lire_entier(entier *v, const char *nom, int ligne) { *v = q_en_entier(q_element(0, nom, ligne), nom, ligne); }
static inline void lire_reel(reel *v, const char *nom, int ligne) { *v = q_en_reel(q_element(0, nom, ligne), nom, ligne); }
static inline void lire_booleen(booleen *v, const char *nom, int ligne) { *v = q_en_booleen(q_element(0, nom, ligne), nom, ligne); }
static inline void lire_caractere(caractere *v, const char *nom, int ligne) { *v = (caractere)q_element(1, nom, ligne)[0]; }
static inline void lire_chaine(chaine *v, const char *nom, int ligne) { *v = q_ch(q_element(2, nom, ligne)); }

/* ---- les fichiers : une valeur par ligne, lignes finies par CR LF ---- */

static inline const char *q_court(const char *nom) {
    size_t n = strlen(nom);
    if (n <= 48) return nom;
    return q_texte("%.22s...%s", nom, nom + n - 23);
}
static inline const char *q_raison(int err) {
    switch (err) {
    case ENOENT: return "fichier introuvable";
    case ENOTDIR: return "r\202pertoire introuvable";
    case EACCES: case EPERM: case EROFS: return "acc\212s refus\202";
    case EISDIR: return "c'est un r\202pertoire";
    case ENOSPC: case EDQUOT: case EFBIG: return "disque plein";
    case ENAMETOOLONG: return "nom de fichier trop long";
    default: return q_texte("erreur du syst\212me de fichiers (code %d)", err);
    }
}

/* Un nom en page de code 437 en UTF-8, comme le systeme nomme ses fichiers : les octets au-dessus
   de 127 par leur glyphe, les autres tels quels. */
static inline char *q_nom_utf8(const char *s) {
    char *u = malloc(3 * strlen(s) + 1), *o = u;
    for (; *s; s++) {
        unsigned char c = (unsigned char)*s;
        unsigned g = c < 0x80 ? c : q_glyphe(c);
        if (g < 0x80) *o++ = (char)g;
        else if (g < 0x800) { *o++ = (char)(0xC0 | (g >> 6)); *o++ = (char)(0x80 | (g & 0x3F)); }
        else { *o++ = (char)(0xE0 | (g >> 12)); *o++ = (char)(0x80 | ((g >> 6) & 0x3F)); *o++ = (char)(0x80 | (g & 0x3F)); }
    }
    *o = 0;
    return u;
}

/* Le nom tel que le systeme le connait : '\' vaut '/', un nom accentue est celui du fichier dont
   il epelle le nom UTF-8, et un nom absent est cherche dans son repertoire sans tenir compte des
   majuscules ; un fichier a creer prend le nom UTF-8. */
static inline char *q_chemin(const char *nom) {
    char *p = strdup(nom);
    for (char *c = p; *c; c++) if (*c == '\\') *c = '/';
    if (access(p, F_OK) == 0) return p;
    char *u = q_nom_utf8(p);
    free(p);
    if (access(u, F_OK) == 0) return u;
    char *barre = strrchr(u, '/');
    const char *rep = barre ? (barre == u ? "/" : u) : ".";
    const char *base = barre ? barre + 1 : u;
    if (barre) *barre = 0;
    DIR *d = opendir(rep);
    char *trouve = NULL;
    if (d) {
        for (struct dirent *e; (e = readdir(d));)
            if (!strcasecmp(e->d_name, base)) {
                trouve = malloc(strlen(rep) + strlen(e->d_name) + 2);
                sprintf(trouve, "%s/%s", rep, e->d_name);
                break;
            }
        closedir(d);
    }
    if (barre) *barre = '/';
    if (trouve) { free(u); return trouve; }
    return u;
}

static inline int q_fermer(fichier *f) {
    int err = 0;
    if (f->f && fclose(f->f) != 0) err = errno ? errno : EIO;
    f->f = NULL;
    free(f->texte);
    f->texte = NULL;
    f->mode = 0;
    return err;
}

static inline void ouvrir(fichier *f, chaine nom, int mode, int ligne) {
    q_fermer(f);
    free(f->nom);
    f->nom = strdup(q_s(nom));
    if (!f->nom[0]) q_erreur(ligne, "OUVRIR : nom de fichier vide");
    char *chemin = q_chemin(f->nom);
    if (mode == LECTURE) {
        FILE *in = fopen(chemin, "rb");
        if (!in) q_erreur(ligne, q_texte("%s : '%s'", q_raison(errno == ENOENT || errno == EISDIR || errno == ENOTDIR ? errno : ENOENT), q_court(f->nom)));
        size_t cap = 4096, n = 0, lu;
        char *t = malloc(cap);
        while (t && (lu = fread(t + n, 1, cap - n, in)) > 0) {
            n += lu;
            if (n == cap) t = realloc(t, cap *= 2);
        }
        int err = ferror(in) ? errno : 0;
        fclose(in);
        if (!t || err) q_erreur(ligne, q_texte("lecture impossible du fichier '%s' : %s", q_court(f->nom), q_raison(err ? err : ENOMEM)));
        f->texte = t;
        f->taille = n;
        f->pos = 0;
        f->mode = 1;
    } else {
        f->f = fopen(chemin, mode == ECRITURE ? "wb" : "ab");
        if (!f->f) q_erreur(ligne, q_texte("ouverture impossible du fichier '%s' : %s", q_court(f->nom), q_raison(errno)));
        f->mode = 2;
    }
    free(chemin);
}

static inline void fermer(fichier *f, const char *variable, int ligne) {
    if (f->mode == 0) q_erreur(ligne, q_texte("FERMER : le fichier %s n'est pas ouvert", variable));
    int err = q_fermer(f);
    if (err) q_erreur(ligne, q_texte("\202criture impossible dans le fichier '%s' : %s", q_court(f->nom), q_raison(err)));
}

/* Les fichiers d'un module se ferment quand il se termine, comme sous calvex : ce qu'il a ecrit
   est sur le disque pour qui l'a appele. */
static inline void q_fermer_au_retour(fichier *f) {
    int err = q_fermer(f);
    if (err) q_erreur(q_ligne, q_texte("\202criture impossible dans le fichier '%s' : %s", q_court(f->nom), q_raison(err)));
    free(f->nom);
    f->nom = NULL;
}

static inline booleen fdf(fichier *f, const char *variable, int ligne) {
    if (f->mode != 1) q_erreur(ligne, q_texte("FDF : le fichier %s n'est pas ouvert en LECTURE", variable));
    return f->pos >= f->taille;
}

/* La ligne suivante d'un fichier ouvert en LECTURE. */
static inline chaine q_ligne_de(fichier *f, const char *variable, int ligne) {
    if (f->mode != 1) q_erreur(ligne, q_texte("LIRE : le fichier %s n'est pas ouvert en LECTURE", variable));
    if (f->pos >= f->taille) q_erreur(ligne, q_texte("lecture apr\212s la fin du fichier '%s'", f->nom));
    size_t debut = f->pos, fin = debut;
    while (fin < f->taille && f->texte[fin] != '\r' && f->texte[fin] != '\n') fin++;
    f->pos = fin;
    if (fin < f->taille) f->pos += f->texte[fin] == '\r' && fin + 1 < f->taille && f->texte[fin + 1] == '\n' ? 2 : 1;
    return q_nouvelle(f->texte + debut, fin - debut);
}
/* Le fichier d'un LIRE ou d'un ECRIRE est vu ouvert avant que rien ne soit calcule. */
static inline void q_en_lecture(fichier *f, const char *variable, int ligne) {
    if (f->mode != 1) q_erreur(ligne, q_texte("LIRE : le fichier %s n'est pas ouvert en LECTURE", variable));
}
static inline void q_en_ecriture(fichier *f, const char *variable, int ligne) {
    if (f->mode != 2) q_erreur(ligne, q_texte("ECRIRE : le fichier %s n'est pas ouvert en ECRITURE ou en AJOUT", variable));
}
static inline const char *q_pour_fichier(fichier *f) { return q_texte("le fichier '%s'", f->nom); }
static inline void flire_entier(fichier *f, entier *v, const char *var, int ligne) { *v = q_en_entier((char *)q_ligne_de(f, var, ligne).car, q_pour_fichier(f), ligne); }
static inline void flire_reel(fichier *f, reel *v, const char *var, int ligne) { *v = q_en_reel((char *)q_ligne_de(f, var, ligne).car, q_pour_fichier(f), ligne); }
static inline void flire_booleen(fichier *f, booleen *v, const char *var, int ligne) { *v = q_en_booleen((char *)q_ligne_de(f, var, ligne).car, q_pour_fichier(f), ligne); }
static inline void flire_caractere(fichier *f, caractere *v, const char *var, int ligne) { chaine l = q_ligne_de(f, var, ligne); *v = (caractere)(l.lon ? l.car[0] : ' '); }
static inline void flire_chaine(fichier *f, chaine *v, const char *var, int ligne) { *v = q_ligne_de(f, var, ligne); }

static inline void q_fligne(fichier *f, const char *var, chaine texte, int ligne) {
    if (f->mode != 2) q_erreur(ligne, q_texte("ECRIRE : le fichier %s n'est pas ouvert en ECRITURE ou en AJOUT", var));
    for (size_t i = 0; i < texte.lon; i++) fputc(texte.car[i] == '\r' || texte.car[i] == '\n' ? ' ' : texte.car[i], f->f);
    if (fputs("\r\n", f->f) == EOF)
        q_erreur(ligne, q_texte("\202criture impossible dans le fichier '%s' : %s", q_court(f->nom), q_raison(errno)));
}
static inline void fecrire_entier(fichier *f, entier v, const char *var, int ligne) { q_fligne(f, var, q_ch(q_texte("%" PRId64, v)), ligne); }
static inline void fecrire_reel(fichier *f, reel v, const char *var, int ligne) { q_fligne(f, var, q_ch(q_reel(v)), ligne); }
static inline void fecrire_booleen(fichier *f, booleen v, const char *var, int ligne) { q_fligne(f, var, q_ch(v ? "VRAI" : "FAUX"), ligne); }
static inline void fecrire_caractere(fichier *f, caractere v, const char *var, int ligne) { q_fligne(f, var, q_car_en_chaine(v), ligne); }
static inline void fecrire_chaine(fichier *f, chaine v, const char *var, int ligne) { q_fligne(f, var, v, ligne); }

/* La fin de l'algorithme : la ligne commencee finie (les fichiers se ferment avec le programme). */
static inline void q_fin(void) {
    if (q_ligne_ouverte) q_afficher("\n", 1);
    fflush(stdout);
}
/* ---- fin de ce qu'il faut pour VELMORANT ---- */
