/*
 * Turns Q identifiers, strings, characters and reals into text that can be pasted into C source. A
 * name first goes through asciiName; CNames then keeps it apart from reserved words and from names
 * already handed out, using sets that grow with each declaration. Global names last as long as the
 * object, while local ones are forgotten at enterModule. Global constants and types must be
 * declared before the locals and fields that could clash with them, because those are checked only
 * against what is known at that moment. The literal functions keep no state.
 */
#include "traduq/c_names.h"

#include <cstdio>
#include <cstdlib>

#include "q/lexer.h"

namespace traduq {

namespace {

// C's own words and the names that the headers the prelude includes declare or define, and the
// prelude's own: a Q name equal to one of them gets a '_' after it.
const std::set<std::string>& reserved() {
    // Built once, on the first call, and then shared. Lookups are case-sensitive: "int" is held,
    // "INT" is not.
    static const std::set<std::string> names = {
        // C11
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
        "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
        "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "_Bool",
        "_Complex", "_Imaginary", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn", "_Static_assert",
        "_Thread_local", "asm", "typeof",
        // macros and types of the headers
        "bool", "true", "false", "NULL", "EOF", "FILE", "DIR", "errno", "stdin", "stdout", "stderr", "assert",
        "isnan", "isinf", "isfinite", "signbit", "fpclassify", "isnormal", "isgreater", "isless", "HUGE_VAL", "INFINITY",
        "NAN", "EDOM", "ERANGE", "EXIT_SUCCESS", "EXIT_FAILURE", "RAND_MAX", "BUFSIZ", "SEEK_SET", "SEEK_CUR", "SEEK_END",
        "size_t", "ssize_t", "off_t", "pid_t", "time_t", "clock_t", "va_list", "va_start", "va_arg", "va_end",
        "va_copy", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
        "intptr_t", "uintptr_t", "intmax_t", "uintmax_t", "ptrdiff_t", "wchar_t", "INT64_MIN", "INT64_MAX",
        "UINT64_MAX", "INT64_C", "UINT64_C", "PRId64", "offsetof", "main", "environ", "optarg", "optind", "opterr",
        "optopt",
        // functions of stdio, stdlib, string, strings, math, time, unistd, dirent, ctype
        "printf", "fprintf", "sprintf", "snprintf", "vprintf", "vfprintf", "vsprintf", "vsnprintf", "scanf", "fscanf",
        "sscanf", "puts", "fputs", "gets", "fgets", "getc", "fgetc", "putc", "fputc", "getchar", "putchar", "ungetc",
        "fopen", "fclose", "fflush", "fread", "fwrite", "fseek", "ftell", "rewind", "feof", "ferror", "clearerr",
        "remove", "rename", "tmpfile", "tmpnam", "perror", "setbuf", "setvbuf", "getline", "getdelim", "fileno",
        "fdopen", "popen", "pclose", "dprintf", "malloc", "calloc", "realloc", "free", "exit", "abort", "atexit",
        "atoi", "atol", "atoll", "atof", "strtol", "strtoll", "strtoul", "strtoull", "strtod", "strtof", "strtold",
        "rand", "srand", "abs", "labs", "llabs", "div", "ldiv", "lldiv", "qsort", "bsearch", "getenv", "setenv",
        "unsetenv", "system", "mkstemp", "realpath", "strlen", "strcpy", "strncpy", "strcat", "strncat", "strcmp",
        "strncmp", "strchr", "strrchr", "strstr", "strtok", "strdup", "strndup", "strerror", "strspn", "strcspn",
        "strpbrk", "memcpy", "memmove", "memset", "memcmp", "memchr", "strcasecmp", "strncasecmp", "index", "rindex",
        "bzero", "bcopy", "ffs", "sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sinh", "cosh", "tanh",
        "exp", "exp2", "log", "log2", "log10", "pow", "sqrt", "cbrt", "hypot", "ceil", "floor", "round", "trunc",
        "fmod", "fabs", "fmin", "fmax", "frexp", "ldexp", "modf", "remainder", "rint", "lrint", "llrint", "lround",
        "llround", "nearbyint", "erf", "erfc", "gamma", "lgamma", "tgamma", "j0", "j1", "jn", "y0", "y1", "yn",
        "expm1", "log1p", "logb", "ilogb", "scalbn", "nan", "copysign", "nextafter", "fdim", "fma", "drem",
        "significand", "time", "clock", "difftime", "mktime", "localtime", "gmtime", "asctime", "ctime", "strftime",
        "nanosleep", "tzname", "timezone", "daylight", "tzset", "read", "write", "open", "close", "access", "sleep",
        "usleep", "link", "unlink", "symlink", "readlink", "dup", "dup2", "pipe", "fork", "execv", "execve",
        "execvp", "execl", "execlp", "execle", "pause", "alarm", "chdir", "fchdir", "getcwd", "getpid", "getppid",
        "getuid", "geteuid", "getgid", "getegid", "setuid", "setgid", "sync", "fsync", "nice", "brk", "sbrk",
        "isatty", "ttyname", "lseek", "truncate", "ftruncate", "rmdir", "chown", "fchown", "lchown", "gethostname",
        "getlogin", "sysconf", "pathconf", "crypt", "encrypt", "swab", "getopt", "confstr", "lockf", "opendir",
        "readdir", "closedir", "rewinddir", "seekdir", "telldir", "dirfd", "scandir", "alphasort", "dirent",
        "isalpha", "isdigit", "isalnum", "isspace", "isupper", "islower", "ispunct", "isprint", "isgraph",
        "iscntrl", "isxdigit", "isblank", "isascii", "toupper", "tolower", "toascii",
        // the prelude
        "entier", "reel", "booleen", "caractere", "chaine", "fichier", "LECTURE", "ECRITURE", "AJOUT", "ecrire",
        "longueur", "majuscule", "majuscules", "souschaine", "concat", "comparer", "valeur_absolue", "racine", "ent",
        "alea", "alea_reel", "lire_entier", "lire_reel", "lire_booleen", "lire_caractere", "lire_chaine", "ouvrir",
        "fermer", "fdf", "flire_entier", "flire_reel", "flire_booleen", "flire_caractere", "flire_chaine",
        "CH", "pas", "APPEL", "fecrire_entier", "fecrire_reel", "fecrire_booleen", "fecrire_caractere", "fecrire_chaine"};
    return names;
}

}  // namespace

std::string asciiName(const std::string& qname) {
    // Indexed by byte minus 0x80, so the entries must stay in code page order and reach 0xA5: byte
    // 0x82 takes entry 2, "e". An entry may hold two letters, so the result can be longer than the
    // name.
    static const char* const accented[] = {
        "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",   // 0x80
        "E", "ae", "AE", "o", "o", "o", "u", "u", "y", "O", "U", "_", "_", "_", "_", "_",  // 0x90
        "a", "i", "o", "u", "n", "N"};                                                    // 0xA0
    std::string out;
    for (char ch : qname) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // miss the table.
        auto b = static_cast<uint8_t>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_') out += ch;
        else if (b >= 0x80 && b <= 0xA5) out += accented[b - 0x80];
        else if (b == 0xE1) out += "ss";
        else out += '_';
    }
    // A C identifier can't be empty or start with a digit: "2x" becomes "_2x", and an empty name
    // "_".
    if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out = "_" + out;
    return out;
}

bool reservedInC(const std::string& name) {
    if (name.rfind("q_", 0) == 0 || name.rfind("__", 0) == 0) return true;   // the prelude's own, the compiler's
    // C keeps names made of an underscore and a capital for itself, beyond those listed above.
    if (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z') return true;
    return reserved().count(name) > 0;
}

// Finds a free name but doesn't record it; the caller must insert it in its set. The second set
// may be null.
std::string CNames::fresh(std::string base, const std::set<std::string>& taken, const std::set<std::string>* also) {
    if (reservedInC(base)) base += "_";
    std::string name = base;
    // The first holder keeps the bare name and numbering starts at 2. Two declarations spelt "int"
    // give "int_", then "int__2"; two names that differ only by an accent are told apart the same
    // way.
    for (int n = 2; taken.count(name) || (also && also->count(name)); ++n) name = base + "_" + std::to_string(n);
    return name;
}

// Each call hands out a new name, even for a Q name seen before, so call it once per declaration.
// A local's result must be kept by the caller, since only globals can be looked up later.
std::string CNames::declare(const std::string& qname, bool global, bool macroOrType) {
    std::string base = asciiName(qname);
    if (global) {
        std::string name = fresh(base, global_, nullptr);
        global_.insert(name);
        if (macroOrType) macros_.insert(name);
        // Keyed by capitals, so that a use finds the name whatever its case; a later global with
        // the same key replaces the earlier one.
        byUpper_[q::upperName(qname)] = name;
        return name;
    }
    // Global variables are left out of the check because a C local may hide one. A macro can't be
    // hidden: the preprocessor would replace the local's name by its text.
    std::string name = fresh(base, local_, &macros_);
    local_.insert(name);
    return name;
}

std::string CNames::field(const std::string& qname) {
    // Nothing is recorded, so a field's declaration and its uses get the same spelling as long as
    // no macro or type of that name is declared in between. Global variables don't matter here, as
    // C members have their own name space.
    std::string name = asciiName(qname);
    if (reservedInC(name) || macros_.count(name)) name += "_";
    return name;
}

std::string CNames::global(const std::string& upper) const {
    auto it = byUpper_.find(upper);
    // An undeclared name falls back to its capitals in ASCII, without the reserved word check.
    return it == byUpper_.end() ? asciiName(upper) : it->second;
}

std::string stringLiteral(const std::string& cp437) {
    std::string out = "\"";
    char prev = 0;
    for (char ch : cp437) {
        auto b = static_cast<uint8_t>(ch);
        if (ch == '"') out += "\\\"";
        else if (ch == '\\') out += "\\\\";
        else if (ch == '\n') out += "\\n";
        else if (ch == '\t') out += "\\t";
        else if (ch == '?' && prev == '?') out += "\\?";   // never a trigraph
        else if (b < 0x20 || b >= 0x7F) {
            char buf[8];
            // Always three octal digits, the most C reads in one escape, so a digit that follows
            // stays separate: byte 7 then '1' gives \0071, read back as two characters.
            snprintf(buf, sizeof buf, "\\%03o", b);
            out += buf;
        } else out += ch;
        // Holds the source byte, not its escape, so three question marks in a row come out as
        // ?\?\?.
        prev = ch;
    }
    return out + "\"";
}

std::string charLiteral(uint8_t c) {
    if (c == '\'') return "'\\''";
    if (c == '\\') return "'\\\\'";
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    // Other bytes are written as plain numbers, such as 130: a quoted octal escape could be
    // negative in C where char is signed.
    return std::to_string(c);
}

std::string realLiteral(double r) {
    char buf[40];
    // Tries growing precision until the text reads back as the same double, so 0.1 stays "0.1".
    // Seventeen significant digits are enough for any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(buf, sizeof buf, "%.*g", digits, r);
        if (std::strtod(buf, nullptr) == r) break;
    }
    std::string s = buf;
    // Keeps the literal a double: 15 is printed as "15", which C would take for an int, so it
    // becomes "15.0". Text with an exponent, such as "1e+02", already is one.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

}  // namespace traduq
