// Inner parts of the parser, shared by its source files (the algorithm and its declarations in
// parser.cpp, statements in parser_stmt.cpp, expressions in parser_expr.cpp).
#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "q/parser.h"

namespace q::parsing {

struct SyntaxError {};

inline constexpr int kMaxDepth = 150;

class Parser {
public:
    Parser(std::vector<Token>& t, Diagnostics& d) : toks_(t), diags_(d) {}

    Program program();

private:
    // ---- tokens -----------------------------------------------------------------------
    const Token& cur() const { return toks_[pos_]; }
    const Token& peek(int k = 1) const {
        size_t i = pos_ + k;
        return i < toks_.size() ? toks_[i] : toks_.back();
    }
    const Token& next() {
        const Token& t = toks_[pos_];
        if (pos_ + 1 < toks_.size()) ++pos_;
        return t;
    }
    bool accept(TokenKind k) {
        if (cur().kind != k) return false;
        next();
        return true;
    }
    bool isWord(const char* w) const { return cur().kind == TokenKind::Ident && cur().upper == w; }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        toks_[pos_].keywordRole = true;
        next();
        return true;
    }
    const Token& prev() const { return toks_[pos_ > 0 ? pos_ - 1 : 0]; }

    // Messages: UTF-8 text with "{}" for each argument (code page 437), as message() takes them.
    void report(const Token& t, std::string_view utf8, std::initializer_list<std::string_view> args = {}) {
        diags_.report(t.line, t.col, utf8, args);
    }
    // A missing token is reported just after the previous one, where it belongs.
    void reportAfter(std::string_view utf8, std::initializer_list<std::string_view> args = {}) {
        if (pos_ == 0) return report(cur(), utf8, args);
        diags_.report(prev().endLine, prev().endCol, utf8, args);
    }
    void missing(TokenKind k) { reportAfter("{} attendu", {spelling(k)}); }
    bool expectSoft(TokenKind k) {
        if (accept(k)) return true;
        missing(k);
        return false;
    }
    void expectHard(TokenKind k) {
        if (accept(k)) return;
        missing(k);
        throw SyntaxError{};
    }
    // A word of the language where a name is declared ("VAR fin : ENTIER", "ALGORITHME Ajout ;"):
    // said once, and taken as the name so that the rest of the declaration is still checked.
    bool reservedAsName(std::initializer_list<TokenKind> followers) {
        if (!isKeyword(cur().kind)) return false;
        for (TokenKind f : followers)
            if (peek().kind == f) {
                report(cur(), "'{}' est un mot réservé", {upperName(cur().text)});
                namedWords_.set(static_cast<size_t>(cur().kind));
                return true;
            }
        return false;
    }
    // A word of the language already said to be reserved where it was declared as a name.
    bool namedWord(const Token& t) const { return isKeyword(t.kind) && namedWords_.test(static_cast<size_t>(t.kind)); }
    // Where such a word is used, it is taken as the name it was declared as ("fin := 1" after
    // "VAR fin : ENTIER"), so that every use does not give an error of its own.
    void takeAsName(size_t at) { toks_[at].kind = TokenKind::Ident; }
    // At the start of a statement: the word followed by what an assignment or a call of that name
    // would have ("fin := 1", "t[i]", "r.x", "Ajout (x)", "Ajout ;"); a word that closes a block or
    // starts a statement stays the word unless an assignment follows.
    bool nameAtStatement() {
        if (!namedWord(cur())) return false;
        TokenKind k = cur().kind, n = peek().kind;
        bool place = n == TokenKind::Assign || n == TokenKind::LBrack || (n == TokenKind::Dot && peek(2).kind == TokenKind::Ident);
        bool call = (n == TokenKind::LParen || n == TokenKind::Semi) && !isCloser(k) && !endsBlock(k) && !startsStatement(k);
        if (!place && !call) return false;
        takeAsName(pos_);
        return true;
    }
    bool declaredName() {
        return cur().kind == TokenKind::Ident ||
               reservedAsName({TokenKind::Colon, TokenKind::Comma, TokenKind::Eq});
    }
    std::string expectIdent(std::string_view what) {
        if (cur().kind == TokenKind::Ident) return next().text;
        if (reservedAsName({TokenKind::Colon, TokenKind::Comma, TokenKind::Eq, TokenKind::Semi, TokenKind::LParen,
                            TokenKind::RParen}))
            return next().text;
        report(cur(), std::string(what) + " attendu");
        throw SyntaxError{};
    }

    static bool endsBlock(TokenKind k) {
        switch (k) {
        case TokenKind::Fin: case TokenKind::Fsi: case TokenKind::Sinon: case TokenKind::Fpour: case TokenKind::Ftantque: case TokenKind::Jusqua:
        case TokenKind::Fcas: case TokenKind::End: case TokenKind::Procedure: case TokenKind::Fonction: case TokenKind::Debut:
            return true;
        default: return false;
        }
    }
    // Words that close a construct (SINON closes the first part of SI and CAS).
    static bool isCloser(TokenKind k) {
        switch (k) {
        case TokenKind::Fin: case TokenKind::Fsi: case TokenKind::Sinon: case TokenKind::Fpour: case TokenKind::Ftantque: case TokenKind::Jusqua:
        case TokenKind::Fcas:
            return true;
        default: return false;
        }
    }
    static bool startsStatement(TokenKind k) {
        switch (k) {
        case TokenKind::Ident: case TokenKind::Lire: case TokenKind::Ecrire: case TokenKind::Ecrireln: case TokenKind::Si: case TokenKind::Pour:
        case TokenKind::Tantque: case TokenKind::Repeter: case TokenKind::Cas: case TokenKind::Retourner: case TokenKind::Ouvrir:
        case TokenKind::Fermer:
            return true;
        default: return false;
        }
    }
    // Skips to the end of the damaged statement: after its ';', or before a word that ends a
    // block or a statement that starts on a later line.
    void syncStatement(int errorLine) {
        while (cur().kind != TokenKind::End) {
            if (accept(TokenKind::Semi)) return;
            if (endsBlock(cur().kind)) return;
            if (cur().line > errorLine && prev().line < cur().line && startsStatement(cur().kind)) return;
            next();
        }
    }
    void skipUntil(TokenKind k) {
        while (cur().kind != TokenKind::End && cur().kind != k && cur().kind != TokenKind::Semi && !endsBlock(cur().kind)) next();
    }

    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& pp) : p(pp) {
            if (++p.depth_ > kMaxDepth) {
                --p.depth_;
                p.report(p.cur(), "texte trop imbriqué");
                throw SyntaxError{};
            }
        }
        ~DepthGuard() { --p.depth_; }
    };

    // ---- declarations -------------------------------------------------------------------
    void declarationsAndModules(std::vector<Decl>& decls, Program* prog);
    void section(std::vector<Decl>& decls);
    Decl constDecl() {
        Decl d{Decl::Const, {}, {}, nullptr, nullptr};
        d.pos.push_back({cur().line, cur().col});
        d.names.push_back(next().text);
        expectHard(TokenKind::Eq);
        d.value = expr();
        return d;
    }
    Decl typeDecl() {
        Decl d{Decl::TypeDef, {}, {}, nullptr, nullptr};
        d.pos.push_back({cur().line, cur().col});
        d.names.push_back(next().text);
        expectHard(TokenKind::Eq);
        d.type = typeExpr();
        return d;
    }
    Decl varDecl();
    void nameList(const char* what, std::vector<std::string>& names, std::vector<std::pair<int, int>>& pos);
    TypeExprP typeExpr();
    std::unique_ptr<Module> module();
    void paramGroup(Module& m);
    static ExprP cloneExpr(const Expr& e);
    static TypeExprP cloneTypeExpr(const TypeExpr& s);

    // ---- statements ---------------------------------------------------------------------
    bool startsCaseLabel() const {
        TokenKind k = cur().kind;
        if (k == TokenKind::Int || k == TokenKind::Str || k == TokenKind::Real || k == TokenKind::Minus || k == TokenKind::Plus ||
            k == TokenKind::Vrai || k == TokenKind::Faux)
            return true;
        return k == TokenKind::Ident && (peek().kind == TokenKind::Colon || peek().kind == TokenKind::Comma);
    }

    Block block();
    StmtP make(StmtKind k, const Token& t) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = t.line;
        s->col = t.col;
        s->endLine = t.line;
        return s;
    }

    // The constructs open around the statement being parsed, innermost last: the body of the
    // module or of the algorithm (closed by FIN), then SI, POUR, TANTQUE, REPETER, CAS. A closing
    // word is matched against them, so that a wrong one does not end every block at once.
    struct Open {
        TokenKind closer;
        bool elseOk;   // SI and CAS before their SINON
    };
    struct OpenScope {
        Parser& p;
        OpenScope(Parser& pp, TokenKind closer, bool elseOk = false) : p(pp) { p.open_.push_back({closer, elseOk}); }
        ~OpenScope() { p.open_.pop_back(); }
        Open& entry() { return p.open_.back(); }
    };
    bool finEndsBody() const;
    int matchingOpen(size_t below) const;
    bool closesOpen() const { return matchingOpen(open_.size()) >= 0; }
    void strayCloser();
    // Ends the innermost construct on its closing word k. Without it, the word at hand closes an
    // outer construct (or the text ends): one error names every closing word missing up to it.
    void closer(Stmt& s, TokenKind k) {
        s.endLine = cur().line;
        if (accept(k)) return;
        s.endLine = prev().line;
        missingClosers(k);
    }
    void missingClosers(TokenKind k);

    StmtP statement();
    void headerExpr(ExprP& out, TokenKind until) {
        try {
            out = expr();
        } catch (SyntaxError&) {
            skipUntil(until);
        }
    }

    // One function per statement, each called on its first word.
    StmtP simpleStatement();   // assignment or procedure call
    StmtP readStatement();
    StmtP writeStatement();
    StmtP ifStatement();
    StmtP forStatement();
    StmtP whileStatement();
    StmtP repeatStatement();
    StmtP caseStatement();
    StmtP returnStatement();
    StmtP openStatement();
    StmtP closeStatement();

    // ---- expressions --------------------------------------------------------------------
    ExprP node(ExprKind k, const Token& t) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = t.line;
        e->col = t.col;
        e->begin = t.offset;
        e->end = t.offset + t.length;
        return e;
    }
    ExprP binary(ExprP l, TokenKind op, ExprP r);
    ExprP expr() {
        DepthGuard g(*this);
        ExprP l = andExpr();
        while (cur().kind == TokenKind::Ou) {
            next();
            l = binary(std::move(l), TokenKind::Ou, andExpr());
        }
        return l;
    }
    ExprP andExpr() {
        ExprP l = notExpr();
        while (cur().kind == TokenKind::Et) {
            next();
            l = binary(std::move(l), TokenKind::Et, notExpr());
        }
        return l;
    }
    ExprP notExpr();
    ExprP arrowInComparison(ExprP l);
    ExprP relation() {
        ExprP l = sum();
        if (cur().kind == TokenKind::Assign && cur().text == "<-") return arrowInComparison(std::move(l));
        TokenKind k = cur().kind;
        if (k == TokenKind::Eq || k == TokenKind::Ne || k == TokenKind::Lt || k == TokenKind::Le || k == TokenKind::Gt || k == TokenKind::Ge) {
            next();
            l = binary(std::move(l), k, sum());
        }
        return l;
    }
    ExprP sum() {
        ExprP l = product();
        while (cur().kind == TokenKind::Plus || cur().kind == TokenKind::Minus) {
            TokenKind k = next().kind;
            l = binary(std::move(l), k, product());
        }
        return l;
    }
    ExprP product() {
        ExprP l = unary();
        for (;;) {
            TokenKind k = cur().kind;
            if (k != TokenKind::Star && k != TokenKind::Slash && k != TokenKind::Div && k != TokenKind::Mod) return l;
            next();
            l = binary(std::move(l), k, unary());
        }
    }
    ExprP unary();
    ExprP primary();
    ExprP designator();
    ExprP postfix(ExprP e);   // the brackets and fields after a name or a call
    std::vector<Token>& toks_;
    Diagnostics& diags_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::vector<Open> open_;
    size_t silentCloses_ = 0;   // outer constructs already named in a missing-closer error
    size_t strayBegins_ = 0;    // DEBUT written inside a statement: its FIN is passed over silently
    std::bitset<128> namedWords_;   // words of the language declared as names (already reported)
};

}  // namespace q::parsing
