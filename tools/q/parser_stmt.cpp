// Parsing of statements, with the recovery that lets one error not hide the next.
#include "parser_impl.h"

namespace q::parsing {

Block Parser::block(bool caseBody) {
    Block b;
    while (!endsBlock(cur().kind)) {
        if (caseBody && startsCaseLabel()) break;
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
        if (endsBlock(cur().kind) || (caseBody && startsCaseLabel())) continue;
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
        s->body = block(false);
        if (accept(T::Sinon)) {
            s->hasElse = true;
            s->elseBody = block(false);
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
        s->body = block(false);
        closer(*s, T::Fpour);
        return s;
    }
    case T::Tantque: {
        next();
        auto s = make(SK::While, t);
        headerExpr(s->expr, T::Faire);
        expectSoft(T::Faire);
        s->body = block(false);
        closer(*s, T::Ftantque);
        return s;
    }
    case T::Repeter: {
        next();
        auto s = make(SK::Repeat, t);
        s->body = block(false);
        s->endLine = cur().line;
        expectHard(T::Jusqua);
        s->expr = expr();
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
        br.body = block(true);
        s->branches.push_back(std::move(br));
    }
    if (accept(T::Sinon)) {
        s->hasElse = true;
        s->elseBody = block(false);
    }
    if (s->branches.empty() && !s->hasElse) report(cur(), "cas attendu");
    closer(*s, T::Fcas);
    return s;
}

}  // namespace q::parsing
