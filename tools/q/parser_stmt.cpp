// Parsing of statements, with the recovery that lets one error not hide the next.
#include "q/parser_impl.h"

namespace q::parsing {

Block Parser::block() {
    Block b;
    for (;;) {
        nameAtStatement();
        if (isKeyword(cur().kind) && peek().kind == TokenKind::Assign) {
            // A word of the language assigned to, never declared as a name ("lecture := 1"):
            // said as reserved, and the statement passed over.
            report(cur(), "'{}' est un mot réservé", {upperName(cur().text)});
            int line = next().line;
            syncStatement(line);
            continue;
        }
        if (cur().kind == TokenKind::Debut && open_.size() > 1) {
            // "DEBUT ... FIN" around statements, as in Pascal: Q has no such block.
            report(next(), "'DEBUT' inattendu (pas de bloc DEBUT ... FIN dans une instruction)");
            ++strayBegins_;
            continue;
        }
        if (isCloser(cur().kind)) {
            if (closesOpen()) break;
            strayCloser();
            continue;
        }
        if (endsBlock(cur().kind) || (startsCaseLabel() && closesOpen())) break;
        if (accept(TokenKind::Semi)) continue;
        int line = cur().line;
        size_t start = pos_;
        try {
            b.push_back(statement());
        } catch (SyntaxError&) {
            syncStatement(line);
            if (pos_ == start) next();
            continue;
        }
        if (accept(TokenKind::Semi)) continue;
        if (endsBlock(cur().kind) || (startsCaseLabel() && closesOpen())) continue;
        missing(TokenKind::Semi);
        if (!startsStatement(cur().kind)) syncStatement(cur().line);
    }
    return b;
}

StmtP Parser::statement() {
    DepthGuard g(*this);
    switch (cur().kind) {
    case TokenKind::Ident: return simpleStatement();
    case TokenKind::Lire: return readStatement();
    case TokenKind::Ecrire:
    case TokenKind::Ecrireln: return writeStatement();
    case TokenKind::Si: return ifStatement();
    case TokenKind::Pour: return forStatement();
    case TokenKind::Tantque: return whileStatement();
    case TokenKind::Repeter: return repeatStatement();
    case TokenKind::Cas: return caseStatement();
    case TokenKind::Retourner: return returnStatement();
    case TokenKind::Ouvrir: return openStatement();
    case TokenKind::Fermer: return closeStatement();
    default:
        report(cur(), "instruction attendue");
        throw SyntaxError{};
    }
}

// LIRE (v, ...)
StmtP Parser::readStatement() {
    auto s = make(StmtKind::Read, next());
    expectHard(TokenKind::LParen);
    for (;;) {
        s->items.push_back(expr());
        if (!accept(TokenKind::Comma)) break;
    }
    expectHard(TokenKind::RParen);
    return s;
}

// ECRIRE (e, ...), ECRIRELN [(e, ...)]
StmtP Parser::writeStatement() {
    const Token& t = next();
    auto s = make(StmtKind::Write, t);
    s->newline = t.kind == TokenKind::Ecrireln;
    if (accept(TokenKind::LParen)) {
        if (cur().kind != TokenKind::RParen) {
            for (;;) {
                s->items.push_back(expr());
                if (!accept(TokenKind::Comma)) break;
            }
        }
        expectHard(TokenKind::RParen);
    } else if (!s->newline) {
        missing(TokenKind::LParen);
        throw SyntaxError{};
    }
    return s;
}

// SI c ALORS ... [SINON ...] FSI
StmtP Parser::ifStatement() {
    auto s = make(StmtKind::If, next());
    headerExpr(s->expr, TokenKind::Alors);
    expectSoft(TokenKind::Alors);
    OpenScope open(*this, TokenKind::Fsi, true);
    s->body = block();
    if (accept(TokenKind::Sinon)) {
        open.entry().elseOk = false;
        s->hasElse = true;
        s->elseBody = block();
    }
    closer(*s, TokenKind::Fsi);
    return s;
}

// POUR v := a A b [PAS p] FAIRE ... FPOUR
StmtP Parser::forStatement() {
    auto s = make(StmtKind::For, next());
    if (namedWord(cur()) && peek().kind == TokenKind::Assign) takeAsName(pos_);
    if (cur().kind != TokenKind::Ident) {
        report(cur(), "variable de boucle attendue");
        throw SyntaxError{};
    }
    s->target = designator();
    expectHard(TokenKind::Assign);
    s->expr = expr();
    if (!acceptWord("A")) {
        reportAfter("'A' attendu");
        throw SyntaxError{};
    }
    s->limit = expr();
    if (acceptWord("PAS")) s->step = expr();
    expectSoft(TokenKind::Faire);
    OpenScope open(*this, TokenKind::Fpour);
    s->body = block();
    closer(*s, TokenKind::Fpour);
    return s;
}

// TANTQUE c FAIRE ... FTANTQUE
StmtP Parser::whileStatement() {
    auto s = make(StmtKind::While, next());
    headerExpr(s->expr, TokenKind::Faire);
    expectSoft(TokenKind::Faire);
    OpenScope open(*this, TokenKind::Ftantque);
    s->body = block();
    closer(*s, TokenKind::Ftantque);
    return s;
}

// REPETER ... JUSQUA c
StmtP Parser::repeatStatement() {
    auto s = make(StmtKind::Repeat, next());
    OpenScope open(*this, TokenKind::Jusqua);
    s->body = block();
    s->endLine = cur().line;
    if (accept(TokenKind::Jusqua)) {
        s->expr = expr();
    } else {
        s->endLine = prev().line;
        missingClosers(TokenKind::Jusqua);   // no condition: the checker passes over it
    }
    return s;
}

// RETOURNER e
StmtP Parser::returnStatement() {
    auto s = make(StmtKind::Return, next());
    s->expr = expr();
    return s;
}

// OUVRIR (f, nom, LECTURE | ECRITURE | AJOUT)
StmtP Parser::openStatement() {
    auto s = make(StmtKind::Open, next());
    expectHard(TokenKind::LParen);
    s->target = expr();
    expectHard(TokenKind::Comma);
    s->items.push_back(expr());
    expectHard(TokenKind::Comma);
    TokenKind m = cur().kind;
    if (m != TokenKind::Lecture && m != TokenKind::Ecriture && m != TokenKind::Ajout) {
        report(cur(), "LECTURE, ECRITURE ou AJOUT attendu");
        throw SyntaxError{};
    }
    next();
    s->mode = m;
    expectHard(TokenKind::RParen);
    return s;
}

// FERMER (f)
StmtP Parser::closeStatement() {
    auto s = make(StmtKind::Close, next());
    expectHard(TokenKind::LParen);
    s->target = expr();
    expectHard(TokenKind::RParen);
    return s;
}

StmtP Parser::simpleStatement() {
    const Token& t = cur();
    if (peek().kind == TokenKind::LParen) {
        ExprP e = primary();
        if (e->kind != ExprKind::Call && accept(TokenKind::Assign)) {   // "F (1).x := 2": the checker says why not
            auto s = make(StmtKind::Assign, t);
            s->target = std::move(e);
            s->expr = expr();
            return s;
        }
        if (e->kind != ExprKind::Call) {
            missing(TokenKind::Assign);
            throw SyntaxError{};
        }
        auto s = make(StmtKind::Call, t);
        s->expr = std::move(e);
        return s;
    }
    ExprP d = designator();
    if (cur().kind == TokenKind::Eq) {
        // "i = 3" meant as an assignment: said once, then checked as one.
        report(cur(), "':=' attendu (et non '=')");
        next();
        auto s = make(StmtKind::Assign, t);
        s->target = std::move(d);
        s->expr = expr();
        return s;
    }
    if (accept(TokenKind::Assign)) {
        auto s = make(StmtKind::Assign, t);
        s->target = std::move(d);
        s->expr = expr();
        return s;
    }
    if (d->kind == ExprKind::Name) {
        auto s = make(StmtKind::Call, t);
        d->kind = ExprKind::Call;
        s->expr = std::move(d);
        return s;
    }
    missing(TokenKind::Assign);
    throw SyntaxError{};
}

StmtP Parser::caseStatement() {
    const Token& t = next();
    auto s = make(StmtKind::Case, t);
    s->expr = expr();
    expectSoft(TokenKind::De);
    OpenScope open(*this, TokenKind::Fcas, true);
    while (startsCaseLabel()) {
        CaseBranch br;
        br.line = cur().line;
        try {
            for (;;) {
                br.labels.push_back(expr());
                if (!accept(TokenKind::Comma)) break;
            }
            expectHard(TokenKind::Colon);
        } catch (SyntaxError&) {
            syncStatement(br.line);
        }
        br.body = block();
        s->branches.push_back(std::move(br));
    }
    if (accept(TokenKind::Sinon)) {
        open.entry().elseOk = false;
        s->hasElse = true;
        s->elseBody = block();
    }
    if (s->branches.empty() && !s->hasElse) report(cur(), "cas attendu");
    closer(*s, TokenKind::Fcas);
    return s;
}

// FIN met inside a statement ends the body only where the end of a module or of the algorithm
// fits ("FIN." or "FIN ;" before a module, a declaration, DEBUT or the end of the text);
// elsewhere it was written for another closing word.
bool Parser::finEndsBody() const {
    auto endsPart = [](TokenKind k) {
        return k == TokenKind::End || k == TokenKind::Procedure || k == TokenKind::Fonction || k == TokenKind::Debut || k == TokenKind::Const ||
               k == TokenKind::Type || k == TokenKind::Var;
    };
    TokenKind n = peek().kind;
    return n == TokenKind::Dot || endsPart(n) || (n == TokenKind::Semi && endsPart(peek(2).kind));
}

// The open construct, at or outside open_[below - 1], that the current closing word (or the
// label of a CAS branch) closes; -1 when there is none.
int Parser::matchingOpen(size_t below) const {
    TokenKind k = cur().kind;
    bool label = !isCloser(k) && startsCaseLabel();
    for (size_t i = below; i-- > 0;) {
        const Open& o = open_[i];
        bool match = label ? o.closer == TokenKind::Fcas && o.elseOk
                     : k == TokenKind::Sinon ? o.elseOk
                     : o.closer == k && (k != TokenKind::Fin || open_.size() == 1 || finEndsBody());
        if (match) return static_cast<int>(i);
    }
    return -1;
}

// A closing word that closes nothing open: said and passed over (with the condition of a JUSQUA).
void Parser::strayCloser() {
    const Token& t = next();
    if (t.kind == TokenKind::Fin && strayBegins_ > 0) {   // the end of a DEBUT already reported
        --strayBegins_;
        return;
    }
    report(t, "{} inattendu", {spelling(t.kind)});
    if (t.kind != TokenKind::Jusqua) return;
    try {
        expr();
    } catch (SyntaxError&) {
        syncStatement(t.line);
    }
}

void Parser::missingClosers(TokenKind k) {
    if (silentCloses_ > 0) {
        --silentCloses_;
        return;
    }
    // The word at hand (or a CAS label) closes open_[to]; the end of the text and the words that
    // start a module or a body close everything up to the body, which reports its own FIN.
    size_t top = open_.size() - 1;
    int m = isCloser(cur().kind) || startsCaseLabel() ? matchingOpen(top) : 0;
    size_t to = m >= 0 ? static_cast<size_t>(m) : top;
    std::vector<std::string> words{spelling(k)};
    for (size_t i = top; i-- > to + 1;) words.push_back(spelling(open_[i].closer));
    if (words.size() == 1) return missing(k);
    silentCloses_ = words.size() - 1;
    std::string text = words[0];
    for (size_t i = 1; i < words.size(); ++i) text += (i + 1 < words.size() ? ", " : " et ") + words[i];
    diags_.report(prev().endLine, prev().endCol, "{} attendus", {text});
}

}  // namespace q::parsing
