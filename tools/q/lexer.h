// Lexer of the language Q: tokens with their line and column, comments kept apart (for the
// indenter). The source is code page 437 text; positions count bytes, lines and columns from 1.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "q/diag.h"

namespace q {

enum class TokenKind : uint8_t {
    End, Ident, Int, Real, Str,
    Semi, Colon, Comma, Dot, DotDot, LParen, RParen, LBrack, RBrack, Assign,
    Eq, Ne, Lt, Le, Gt, Ge, Plus, Minus, Star, Slash,
    // keywords
    Algorithme, Const, Type, Var, Debut, Fin, Tableau, De, Enregistrement, Fichier,
    Entier, Reel, Booleen, Caractere, Chaine, Vrai, Faux, Procedure, Fonction,
    Lire, Ecrire, Ecrireln, Si, Alors, Sinon, Fsi, Pour, Faire, Fpour, Tantque, Ftantque,
    Repeter, Jusqua, Cas, Fcas, Retourner, Div, Mod, Et, Ou, Non,
    Ouvrir, Fermer, Fdf, Lecture, Ecriture, Ajout,
};

bool isKeyword(TokenKind k);
// Spelling of a token kind for messages ("';'", "'FIN'").
std::string spelling(TokenKind k);

struct Token {
    TokenKind kind = TokenKind::End;
    bool keywordRole = false;   // an identifier used as a word of the language ("A", "PAS")
    int line = 1, col = 1;
    int endLine = 1, endCol = 1;   // position just after the token
    uint32_t offset = 0, length = 0;
    std::string text;    // as written (strings: their value)
    std::string upper;   // identifiers and keywords in capitals, for comparisons
    int64_t ival = 0;
    double rval = 0;
};

struct Comment {
    int line, col, endLine;
    uint32_t offset, length;
};

struct LexResult {
    std::vector<Token> tokens;   // ends with an End token
    std::vector<Comment> comments;
};

// Upper-case form of a name: ASCII letters and the accented letters that have a capital.
std::string upperName(std::string_view s);

// Where the bytes of the source as read come from in the file, for the indenter (which rewrites
// the file itself) and for the messages on characters that code page 437 lacks.
struct SourceMap {
    size_t bomLength = 0;   // a UTF-8 byte order mark dropped
    bool utf8 = false;      // the file is UTF-8 with letters beyond ASCII, converted
    std::vector<uint32_t> origin;   // UTF-8 files: per byte of the source, its offset in the file
    std::vector<std::pair<uint32_t, char32_t>> lacking;   // source offset -> code point shown as '?'
    // The offset in the file of a source offset (the end of the source included).
    size_t at(size_t i) const { return utf8 ? origin[i] : i + bomLength; }
};

LexResult lex(std::string_view src, Diagnostics& diags, const SourceMap* map = nullptr);

// Source bytes as code page 437: UTF-8 text (with letters beyond ASCII) is converted, a UTF-8
// byte order mark dropped; anything else is taken as code page 437 already.
std::string normaliseSource(std::string_view bytes, SourceMap* map = nullptr);

}  // namespace q
