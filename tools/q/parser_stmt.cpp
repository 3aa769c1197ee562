// Parsing of statements, with the recovery that lets one error not hide the next.
#include "q/parser_impl.h"

namespace q::parsing {

Block Parser::block() {
    Block b;
    for (;;) {
        if (cur().kind == T::Debut && open_.size() > 1) {
            // "DEBUT ... FIN" around statements, as in Pascal: Q has no such block.
            reportText(next(), "'DEBUT' inattendu (pas de bloc DEBUT ... FIN dans une instruction)");
            ++strayBegins_;
            continue;
        }
        if (isCloser(cur().kind)) {
            if (closesOpen()) break;
            strayCloser();
            continue;
        }
        if (endsBlock(cur().kind) || (startsCaseLabel() && closesOpen())) break;
        if (accept(T::Semi)) continue;
        int line = cur().line;
        size_t start = pos_;
        try {
            b.push_back(statement());
        } catch (SyntaxError&) {
            syncStatement(line);
            if (pos_ == start) next();
            continue;
        }
        if (accept(T::Semi)) continue;
        if (endsBlock(cur().kind) || (startsCaseLabel() && closesOpen())) continue;
        missing(T::Semi);
        if (!startsStatement(cur().kind)) syncStatement(cur().line);
    }
    return b;
}

StmtP Parser::statement() {
    DepthGuard g(*this);
    const Token& t = cur();
    switch (t.kind) {
    case T::Ident: return simpleStatement();
    case T::Lire: {
        next();
        auto s = make(SK::Read, t);
        expectHard(T::LParen);
        for (;;) {
            s->items.push_back(expr());
            if (!accept(T::Comma)) break;
        }
        expectHard(T::RParen);
        return s;
    }
    case T::Ecrire:
    case T::Ecrireln: {
        next();
        auto s = make(SK::Write, t);
        s->newline = t.kind == T::Ecrireln;
        if (accept(T::LParen)) {
            if (cur().kind != T::RParen) {
                for (;;) {
                    s->items.push_back(expr());
                    if (!accept(T::Comma)) break;
                }
            }
            expectHard(T::RParen);
        } else if (!s->newline) {
            missing(T::LParen);
            throw SyntaxError{};
        }
        return s;
    }
    case T::Si: {
        next();
        auto s = make(SK::If, t);
        headerExpr(s->expr, T::Alors);
        expectSoft(T::Alors);
        OpenScope open(*this, T::Fsi, true);
        s->body = block();
        if (accept(T::Sinon)) {
            open.entry().elseOk = false;
            s->hasElse = true;
            s->elseBody = block();
        }
        closer(*s, T::Fsi);
        return s;
    }
    case T::Pour: {
        next();
        auto s = make(SK::For, t);
        if (cur().kind != T::Ident) {
            report(cur(), "variable de boucle attendue");
            throw SyntaxError{};
        }
        s->target = designator();
        expectHard(T::Assign);
        s->expr = expr();
        if (!acceptWord("A")) {
            reportAfter("'A' attendu");
            throw SyntaxError{};
        }
        s->limit = expr();
        if (acceptWord("PAS")) s->step = expr();
        expectSoft(T::Faire);
        OpenScope open(*this, T::Fpour);
        s->body = block();
        closer(*s, T::Fpour);
        return s;
    }
    case T::Tantque: {
        next();
        auto s = make(SK::While, t);
        headerExpr(s->expr, T::Faire);
        expectSoft(T::Faire);
        OpenScope open(*this, T::Ftantque);
        s->body = block();
        closer(*s, T::Ftantque);
        return s;
    }
    case T::Repeter: {
        next();
        auto s = make(SK::Repeat, t);
        OpenScope open(*this, T::Jusqua);
        s->body = block();
        s->endLine = cur().line;
        if (accept(T::Jusqua)) {
            s->expr = expr();
        } else {
            s->endLine = prev().line;
            missingClosers(T::Jusqua);   // no condition: the checker passes over it
        }
        return s;
    }
    case T::Cas: return caseStatement();
    case T::Retourner: {
        next();
        auto s = make(SK::Return, t);
        s->expr = expr();
        return s;
    }
    case T::Ouvrir: {
        next();
        auto s = make(SK::Open, t);
        expectHard(T::LParen);
        s->target = expr();
        expectHard(T::Comma);
        s->items.push_back(expr());
        expectHard(T::Comma);
        T m = cur().kind;
        if (m != T::Lecture && m != T::Ecriture && m != T::Ajout) {
            report(cur(), "LECTURE, ECRITURE ou AJOUT attendu");
            throw SyntaxError{};
        }
        next();
        s->mode = m;
        expectHard(T::RParen);
        return s;
    }
    case T::Fermer: {
        next();
        auto s = make(SK::Close, t);
        expectHard(T::LParen);
        s->target = expr();
        expectHard(T::RParen);
        return s;
    }
    default:
        report(t, "instruction attendue");
        throw SyntaxError{};
    }
}

StmtP Parser::simpleStatement() {
    const Token& t = cur();
    if (peek().kind == T::LParen) {
        auto s = make(SK::Call, t);
        s->expr = primary();
        return s;
    }
    ExprP d = designator();
    if (cur().kind == T::Eq) {
        // "i = 3" meant as an assignment: said once, then checked as one.
        report(cur(), "':=' attendu (et non '=')");
        next();
        auto s = make(SK::Assign, t);
        s->target = std::move(d);
        s->expr = expr();
        return s;
    }
    if (accept(T::Assign)) {
        auto s = make(SK::Assign, t);
        s->target = std::move(d);
        s->expr = expr();
        return s;
    }
    if (d->kind == EK::Name) {
        auto s = make(SK::Call, t);
        d->kind = EK::Call;
        s->expr = std::move(d);
        return s;
    }
    missing(T::Assign);
    throw SyntaxError{};
}

StmtP Parser::caseStatement() {
    const Token& t = next();
    auto s = make(SK::Case, t);
    s->expr = expr();
    expectSoft(T::De);
    OpenScope open(*this, T::Fcas, true);
    while (startsCaseLabel()) {
        CaseBranch br;
        br.line = cur().line;
        try {
            for (;;) {
                br.labels.push_back(expr());
                if (!accept(T::Comma)) break;
            }
            expectHard(T::Colon);
        } catch (SyntaxError&) {
            syncStatement(br.line);
        }
        br.body = block();
        s->branches.push_back(std::move(br));
    }
    if (accept(T::Sinon)) {
        open.entry().elseOk = false;
        s->hasElse = true;
        s->elseBody = block();
    }
    if (s->branches.empty() && !s->hasElse) report(cur(), "cas attendu");
    closer(*s, T::Fcas);
    return s;
}

// FIN met inside a statement ends the body only where the end of a module or of the algorithm
// fits ("FIN." or "FIN ;" before a module, a declaration, DEBUT or the end of the text);
// elsewhere it was written for another closing word.
bool Parser::finEndsBody() const {
    auto endsPart = [](T k) {
        return k == T::End || k == T::Procedure || k == T::Fonction || k == T::Debut || k == T::Const ||
               k == T::Type || k == T::Var;
    };
    T n = peek().kind;
    return n == T::Dot || endsPart(n) || (n == T::Semi && endsPart(peek(2).kind));
}

// The open construct, at or outside open_[below - 1], that the current closing word (or the
// label of a CAS branch) closes; -1 when there is none.
int Parser::matchingOpen(size_t below) const {
    T k = cur().kind;
    bool label = !isCloser(k) && startsCaseLabel();
    for (size_t i = below; i-- > 0;) {
        const Open& o = open_[i];
        bool match = label ? o.closer == T::Fcas && o.elseOk
                     : k == T::Sinon ? o.elseOk
                     : o.closer == k && (k != T::Fin || open_.size() == 1 || finEndsBody());
        if (match) return static_cast<int>(i);
    }
    return -1;
}

// A closing word that closes nothing open: said and passed over (with the condition of a JUSQUA).
void Parser::strayCloser() {
    const Token& t = next();
    if (t.kind == T::Fin && strayBegins_ > 0) {   // the end of a DEBUT already reported
        --strayBegins_;
        return;
    }
    reportText(t, spelling(t.kind) + " inattendu");
    if (t.kind != T::Jusqua) return;
    try {
        expr();
    } catch (SyntaxError&) {
        syncStatement(t.line);
    }
}

void Parser::missingClosers(T k) {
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
    diags_.add(prev().endLine, prev().endCol, text + " attendus");
}

}  // namespace q::parsing
