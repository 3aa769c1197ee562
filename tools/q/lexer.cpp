/*
 * Turns source text into the tokens and comments the parser and indenter work on, and keeps the
 * list of error messages. normaliseSource() comes first: it brings the file's bytes to code page
 * 437, one byte per character, and notes in the SourceMap which ones became '?'. lex() then needs
 * that same map with that same text, as the noted offsets count bytes of the converted source.
 * Inside Lexer, run() alternates between skipping blanks and scanning a token, and all its methods
 * move one shared cursor (i_, line_, lineStart_). Errors go to Diagnostics and do not stop the
 * lexing.
 */
#include "q/lexer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "console/cp437.h"

namespace q {

namespace {

struct KeywordEntry {
    const char* word;
    TokenKind kind;
};

// The words are in unaccented capitals because scan() looks them up by their upperName() form.
constexpr KeywordEntry kKeywords[] = {
    {"ALGORITHME", TokenKind::Algorithme}, {"CONST", TokenKind::Const}, {"TYPE", TokenKind::Type}, {"VAR", TokenKind::Var},
    {"DEBUT", TokenKind::Debut}, {"FIN", TokenKind::Fin}, {"TABLEAU", TokenKind::Tableau}, {"DE", TokenKind::De},
    {"ENREGISTREMENT", TokenKind::Enregistrement}, {"FICHIER", TokenKind::Fichier}, {"ENTIER", TokenKind::Entier},
    {"REEL", TokenKind::Reel}, {"BOOLEEN", TokenKind::Booleen}, {"CARACTERE", TokenKind::Caractere},
    {"CHAINE", TokenKind::Chaine}, {"VRAI", TokenKind::Vrai}, {"FAUX", TokenKind::Faux}, {"PROCEDURE", TokenKind::Procedure},
    {"FONCTION", TokenKind::Fonction}, {"LIRE", TokenKind::Lire}, {"ECRIRE", TokenKind::Ecrire},
    {"ECRIRELN", TokenKind::Ecrireln}, {"SI", TokenKind::Si}, {"ALORS", TokenKind::Alors}, {"SINON", TokenKind::Sinon},
    {"FSI", TokenKind::Fsi}, {"POUR", TokenKind::Pour}, {"FAIRE", TokenKind::Faire}, {"FPOUR", TokenKind::Fpour},
    {"TANTQUE", TokenKind::Tantque}, {"FTANTQUE", TokenKind::Ftantque}, {"REPETER", TokenKind::Repeter},
    {"JUSQUA", TokenKind::Jusqua}, {"CAS", TokenKind::Cas}, {"FCAS", TokenKind::Fcas}, {"RETOURNER", TokenKind::Retourner},
    {"DIV", TokenKind::Div}, {"MOD", TokenKind::Mod}, {"ET", TokenKind::Et}, {"OU", TokenKind::Ou}, {"NON", TokenKind::Non},
    {"OUVRIR", TokenKind::Ouvrir}, {"FERMER", TokenKind::Fermer}, {"FDF", TokenKind::Fdf}, {"LECTURE", TokenKind::Lecture},
    {"ECRITURE", TokenKind::Ecriture}, {"AJOUT", TokenKind::Ajout},
};

// Built on the first call and kept until the program ends; being a heap object behind a pointer,
// it has no destructor run at exit.
const std::unordered_map<std::string, TokenKind>& keywordMap() {
    static const auto* map = [] {
        auto* m = new std::unordered_map<std::string, TokenKind>;
        for (const auto& k : kKeywords) (*m)[k.word] = k.kind;
        return m;
    }();
    return *map;
}

// Bytes 0x80 to 0x9A and 0xA0 to 0xA5 are the accented letters of code page 437. The gap from 0x9B
// to 0x9F holds currency signs, which must not become part of a name.
bool isIdentStart(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5);
}
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isIdentChar(uint8_t c) { return isIdentStart(c) || isDigit(c); }

// Letters whose capital code page 437 lacks, such as à (0x85), come back unchanged, so they
// compare equal only to themselves.
uint8_t upperByte(uint8_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    switch (c) {
    case 0x87: return 0x80;   // ç
    case 0x81: return 0x9A;   // ü
    case 0x82: return 0x90;   // é
    case 0x84: return 0x8E;   // ä
    case 0x86: return 0x8F;   // å
    case 0x91: return 0x92;   // æ
    case 0x94: return 0x99;   // ö
    case 0xA4: return 0xA5;   // ñ
    default: return c;
    }
}

class Lexer {
public:
    Lexer(std::string_view src, Diagnostics& d, const SourceMap* map) : s_(src), diags_(d), map_(map) {}

    // The End token is pushed like the others but with length 0, at the position reached after the
    // last blanks and comments.
    LexResult run() {
        LexResult out;
        for (;;) {
            skipBlanksAndComments(out.comments);
            Token t;
            t.line = line_;
            t.col = col();
            // Must be set before scan(), which cuts the token's text from this offset up to the
            // cursor.
            t.offset = static_cast<uint32_t>(i_);
            if (i_ >= s_.size()) {
                t.endLine = line_;
                t.endCol = col();
                out.tokens.push_back(std::move(t));
                return out;
            }
            // A false result means that bad characters were reported and passed over; no token is
            // made and the loop starts afresh behind them.
            if (!scan(t)) continue;
            t.length = static_cast<uint32_t>(i_ - t.offset);
            t.endLine = line_;
            t.endCol = col();
            out.tokens.push_back(std::move(t));
        }
    }

private:
    int col() const { return static_cast<int>(i_ - lineStart_) + 1; }
    // Reads past the end give 0, which matches no character tested for, so lookahead such as at(i_
    // + 2) needs no bounds check.
    uint8_t at(size_t k) const { return k < s_.size() ? static_cast<uint8_t>(s_[k]) : 0; }

    // Call it with the cursor on a line end. For "a\r\nb" the cursor goes from 1 to 3 and
    // lineStart_ becomes 3, so that b is at column 1 of the next line.
    void newline() {
        // CR LF, LF or CR ends a line.
        if (s_[i_] == '\r' && at(i_ + 1) == '\n') ++i_;
        ++i_;
        ++line_;
        lineStart_ = i_;
    }
    // Indexes the text directly, unlike at(), so callers test i_ against the size first.
    bool atNewline() const { return s_[i_] == '\n' || s_[i_] == '\r'; }

    void skipBlanksAndComments(std::vector<Comment>& comments) {
        while (i_ < s_.size()) {
            uint8_t c = at(i_);
            if (atNewline()) {
                newline();
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == 0x1A) {
                ++i_;   // 0x1A: the old end-of-file mark
            } else if (c == '{' || (c == '(' && at(i_ + 1) == '*') ||
                       (c == '/' && at(i_ + 1) == '/')) {
                comment(comments);
            } else {
                return;
            }
        }
    }

    // Comments do not nest: the first closing mark of the same kind ends them. A "//" comment
    // stops before the line end, which skipBlanksAndComments() then counts.
    void comment(std::vector<Comment>& comments) {
        Comment cm{line_, col(), line_, static_cast<uint32_t>(i_), 0};
        uint8_t c = at(i_);
        if (c == '/') {
            while (i_ < s_.size() && !atNewline()) ++i_;
        } else {
            bool brace = c == '{';
            // Both characters of "(*" are skipped at once, so that in "(*)" the star is not taken
            // again as the start of the closing mark.
            i_ += brace ? 1 : 2;
            bool closed = false;
            while (i_ < s_.size()) {
                if (brace && s_[i_] == '}') {
                    ++i_;
                    closed = true;
                    break;
                }
                if (!brace && s_[i_] == '*' && at(i_ + 1) == ')') {
                    i_ += 2;
                    closed = true;
                    break;
                }
                // Line ends inside a comment go through newline() too, or every later token would
                // have a wrong line and column.
                if (atNewline()) newline();
                else ++i_;
            }
            if (!closed) {
                diags_.report(cm.line, cm.col, "commentaire non terminé");
                // An unclosed comment has swallowed the rest of the text, so what the parser would
                // say about the missing part is silenced up to the last possible line.
                diags_.quietAfter(cm.line, cm.col, INT32_MAX);
            }
        }
        cm.endLine = line_;
        cm.length = static_cast<uint32_t>(i_ - cm.offset);
        comments.push_back(cm);
    }

    bool scan(Token& t) {
        uint8_t c = at(i_);
        if (isIdentStart(c) || lackingLetter(i_)) {
            for (; i_ < s_.size() && (isIdentChar(at(i_)) || lackingLetter(i_)); ++i_)
                if (lackingLetter(i_)) reportLacking(i_);
            t.text = std::string(s_.substr(t.offset, i_ - t.offset));
            t.upper = upperName(t.text);
            // Case does not matter but accents do: "debut" becomes "DEBUT" and is a keyword, while
            // "début" becomes "DÉBUT", is not in the map and stays an identifier.
            auto it = keywordMap().find(t.upper);
            t.kind = it == keywordMap().end() ? TokenKind::Ident : it->second;
            return true;
        }
        if (isDigit(c)) return number(t);
        if (c == '\'' || c == '"') return string(t, c);
        // From here the cursor is past c and n is the character after it; operators of two
        // characters step once more.
        ++i_;
        uint8_t n = at(i_);
        switch (c) {
        case ';': t.kind = TokenKind::Semi; return true;
        case ',': t.kind = TokenKind::Comma; return true;
        case '(': t.kind = TokenKind::LParen; return true;
        case ')': t.kind = TokenKind::RParen; return true;
        case '[': t.kind = TokenKind::LBrack; return true;
        case ']': t.kind = TokenKind::RBrack; return true;
        case '=': t.kind = TokenKind::Eq; return true;
        case '+': t.kind = TokenKind::Plus; return true;
        case '-': t.kind = TokenKind::Minus; return true;
        case '*': t.kind = TokenKind::Star; return true;
        case '/': t.kind = TokenKind::Slash; return true;
        case 0x1B: t.kind = TokenKind::Assign; return true;   // the arrow of code page 437
        case '.':
            if (n == '.') ++i_, t.kind = TokenKind::DotDot;
            else t.kind = TokenKind::Dot;
            return true;
        case ':':
            if (n == '=') ++i_, t.kind = TokenKind::Assign;
            else t.kind = TokenKind::Colon;
            return true;
        // The longest operator wins, so "x<-1" is an assignment of 1 and not a comparison with -1.
        // The text "<-" is kept to tell this spelling from the other assignment signs, which leave
        // text empty.
        case '<':
            if (n == '=') ++i_, t.kind = TokenKind::Le;
            else if (n == '>') ++i_, t.kind = TokenKind::Ne;
            else if (n == '-') ++i_, t.kind = TokenKind::Assign, t.text = "<-";
            else t.kind = TokenKind::Lt;
            return true;
        case '>':
            if (n == '=') ++i_, t.kind = TokenKind::Ge;
            else t.kind = TokenKind::Gt;
            return true;
        default: break;
        }
        // A run of characters that belong to no token is reported once.
        while (i_ < s_.size()) {
            // The run stops at blanks, line ends and whatever can start a name, number, string,
            // operator or comment. "@@#x" thus gives one message, at the first '@', and then the
            // identifier x.
            uint8_t k = at(i_);
            if (k <= ' ' || isIdentChar(k) || std::string_view(";,()[]=+-*/.:<>'\"{").find(
                                                    static_cast<char>(k)) != std::string_view::npos)
                break;
            ++i_;
        }
        // A '?' that replaced a non-letter such as the euro sign is reported by its code point; a
        // '?' really typed falls to the next case. Control characters, which cannot be shown, are
        // reported by number.
        if (c == '?' && lackingAt(t.offset)) reportLacking(t.offset);
        else if (c >= 0x20 && c != 0x7F) diags_.report(t.line, t.col, "caractère inattendu '{}'", {std::string(1, char(c))});
        else diags_.report(t.line, t.col, "caractère inattendu (code {})", {std::to_string(c)});
        return false;
    }

    bool number(Token& t) {
        while (isDigit(at(i_))) ++i_;
        bool real = false;
        // A digit must follow the point, so "1..10" is read as 1, '..' and 10, whereas "1.5" is
        // one real number.
        if (at(i_) == '.' && isDigit(at(i_ + 1))) {
            real = true;
            ++i_;
            while (isDigit(at(i_))) ++i_;
        }
        // The exponent counts only if a digit is sure to follow: "2e5" is a real, but "2e" is the
        // integer 2 followed by the identifier e.
        if ((at(i_) == 'e' || at(i_) == 'E') &&
            (isDigit(at(i_ + 1)) || ((at(i_ + 1) == '+' || at(i_ + 1) == '-') && isDigit(at(i_ + 2))))) {
            real = true;
            // Skips the 'e' and the sign, or the 'e' and the first digit; the loop takes the
            // remaining digits.
            i_ += 2;
            while (isDigit(at(i_))) ++i_;
        }
        t.text = std::string(s_.substr(t.offset, i_ - t.offset));
        if (real) {
            t.kind = TokenKind::Real;
            t.rval = std::strtod(t.text.c_str(), nullptr);
            // A number such as 1e400 overflows to infinity. It is reported and replaced by 0, and
            // the token is still delivered so that parsing goes on.
            if (!std::isfinite(t.rval)) {
                diags_.report(t.line, t.col, "nombre trop grand");
                t.rval = 0;
            }
            return true;
        }
        t.kind = TokenKind::Int;
        int64_t v = 0;
        for (char d : t.text) {
            // The largest value is 9223372036854775807. With a final 8 instead, the multiplication
            // still fits but the addition overflows, and the value becomes 0 after the message. A
            // minus sign is a separate token and plays no part here.
            if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, d - '0', &v)) {
                diags_.report(t.line, t.col, "nombre trop grand");
                v = 0;
                break;
            }
        }
        t.ival = v;
        return true;
    }

    // The text receives the value without its quotes, so its size can differ from the token's
    // length. The other kind of quote is an ordinary character inside.
    bool string(Token& t, uint8_t quote) {
        ++i_;
        for (;;) {
            // A string cannot cross a line end. The line end is left for the next skip, and the
            // characters read so far still form a Str token.
            if (i_ >= s_.size() || atNewline()) {
                diags_.report(t.line, t.col, "chaîne non terminée");
                diags_.quietAfter(t.line, t.col, line_);
                break;
            }
            if (at(i_) == quote) {
                // A doubled quote stands for one: 'l''eau' has the value l'eau. In '' the second
                // quote has no third behind it, so it closes an empty string.
                if (at(i_ + 1) == quote) {
                    t.text.push_back(static_cast<char>(quote));
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            t.text.push_back(s_[i_++]);
        }
        t.kind = TokenKind::Str;
        return true;
    }

    // A letter that code page 437 lacks (È, Œ, Ł ...) stands as '?' in the name it is written in:
    // said where it stands, and kept in the name, so that the name does not fall apart into
    // pieces that give errors of their own.
    bool lackingLetter(size_t i) const {
        if (at(i) != '?') return false;
        char32_t cp = lackingAt(i);
        // These are the ranges of accented and extended Latin letters, without the signs × (0xD7)
        // and ÷ (0xF7). The 0 that lackingAt() gives for "none" lies outside both.
        return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x1E00 && cp <= 0x1EFF);
    }
    // "caractère inattendu U+20AC" at offset i of the current line.
    void reportLacking(size_t i) {
        char hex[16];
        snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(lackingAt(i)));
        diags_.report(line_, static_cast<int>(i - lineStart_) + 1, "caractère inattendu {}", {hex});
    }
    // The character code page 437 lacks that stands as '?' at offset i, or 0.
    char32_t lackingAt(size_t i) const {
        if (!map_) return 0;
        // Binary search works because normaliseSource() appends the entries by growing offset.
        // Pairing i with 0, the smallest code point, makes the search land on the entry for i
        // itself if there is one.
        auto it = std::lower_bound(map_->lacking.begin(), map_->lacking.end(), std::make_pair(static_cast<uint32_t>(i), char32_t{0}));
        return it != map_->lacking.end() && it->first == i ? it->second : 0;
    }

    // A view only: the source must outlive the Lexer, while the tokens hold their own copies of
    // the text.
    std::string_view s_;
    Diagnostics& diags_;
    const SourceMap* map_;
    size_t i_ = 0, lineStart_ = 0;
    int line_ = 1;
};

// Decides whether a file is converted. An é as C3 A9 passes, while a lone 0x82, the é of code page
// 437, is no valid lead byte and gives false. Pure ASCII gives false as well, since it needs no
// conversion.
bool validUtf8WithNonAscii(std::string_view s) {
    bool nonAscii = false;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // C0 and C1 could only start overlong forms of ASCII characters, which UTF-8 forbids.
        if (extra < 0 || b == 0xC0 || b == 0xC1) return false;
        for (int k = 1; k <= extra; ++k)
            if (i + k >= s.size() || (static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return nonAscii;
}

}  // namespace

// Relies on the order of the enum: keywords come last, beginning with Algorithme, so a new kind
// that is not a keyword must go before it.
bool isKeyword(TokenKind k) { return k >= TokenKind::Algorithme; }

std::string spelling(TokenKind k) {
    for (const auto& e : kKeywords)
        if (e.kind == k) return std::string("'") + e.word + "'";
    switch (k) {
    case TokenKind::End: return "fin du texte";
    case TokenKind::Ident: return "identificateur";
    case TokenKind::Int: return "nombre entier";
    case TokenKind::Real: return "nombre réel"_cp;
    case TokenKind::Str: return "chaîne"_cp;
    case TokenKind::Semi: return "';'";
    case TokenKind::Colon: return "':'";
    case TokenKind::Comma: return "','";
    case TokenKind::Dot: return "'.'";
    case TokenKind::DotDot: return "'..'";
    case TokenKind::LParen: return "'('";
    case TokenKind::RParen: return "')'";
    case TokenKind::LBrack: return "'['";
    case TokenKind::RBrack: return "']'";
    case TokenKind::Assign: return "':='";
    case TokenKind::Eq: return "'='";
    case TokenKind::Ne: return "'<>'";
    case TokenKind::Lt: return "'<'";
    case TokenKind::Le: return "'<='";
    case TokenKind::Gt: return "'>'";
    case TokenKind::Ge: return "'>='";
    case TokenKind::Plus: return "'+'";
    case TokenKind::Minus: return "'-'";
    case TokenKind::Star: return "'*'";
    case TokenKind::Slash: return "'/'";
    default: return "?";
    }
}

// Works byte for byte, so the result has the length of the name; it expects code page 437 text,
// not UTF-8.
std::string upperName(std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(upperByte(static_cast<uint8_t>(c)));
    return u;
}

LexResult lex(std::string_view src, Diagnostics& diags, const SourceMap* map) { return Lexer(src, diags, map).run(); }

std::string normaliseSource(std::string_view bytes, SourceMap* map) {
    SourceMap local;
    SourceMap& m = map ? *map : local;
    m = SourceMap{};
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        m.bomLength = 3;
    }
    // The text is returned as it is, with origin left empty; SourceMap::at() then just adds the
    // length of the byte order mark.
    if (!validUtf8WithNonAscii(bytes)) return std::string(bytes);
    m.utf8 = true;
    std::string out;
    // Each character gives one output byte and one origin entry, and decodeUtf8() moves i forward.
    // For "é;" (C3 A9 3B) the result has 2 bytes and origin ends up as 0, 2, 3.
    for (size_t i = 0; i < bytes.size();) {
        size_t start = i;
        char32_t cp = cp437::decodeUtf8(bytes, i);
        auto b = cp437::byteFor(cp);
        if (!b) m.lacking.emplace_back(static_cast<uint32_t>(out.size()), cp);
        m.origin.push_back(static_cast<uint32_t>(start + m.bomLength));
        out.push_back(static_cast<char>(b ? *b : '?'));
    }
    // One entry more than there are bytes, so that the end of the source can be mapped too.
    m.origin.push_back(static_cast<uint32_t>(bytes.size() + m.bomLength));
    return out;
}

// The pattern is converted from UTF-8 but the arguments are inserted unchanged, so they must
// already be in code page 437. A "{}" left over when the arguments run out stays in the text.
std::string message(std::string_view utf8, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < utf8.size();) {
        size_t hole = utf8.find("{}", i);
        if (hole == std::string_view::npos || next == args.end()) hole = utf8.size();
        out += cp437::fromUtf8(utf8.substr(i, hole - i));
        if (hole == utf8.size()) break;
        out += *next++;
        i = hole + 2;
    }
    return out;
}

void Diagnostics::add(int line, int col, std::string text) {
    for (const Zone& z : quiet_)
        if ((line > z.line || (line == z.line && col >= z.col)) && line <= z.lastLine) return;
    if (full()) {
        dropped_ = true;
        return;
    }
    for (const auto& d : list_)
        if (d.line == line && d.col == col && d.text == text) return;
    list_.push_back({line, col, std::move(text)});
}

// Sorts a copy, and stably: messages at the same position keep the order in which they were added.
std::vector<Diag> Diagnostics::sorted() const {
    auto v = list_;
    std::stable_sort(v.begin(), v.end(), [](const Diag& a, const Diag& b) {
        return a.line != b.line ? a.line < b.line : a.col < b.col;
    });
    return v;
}

}  // namespace q
