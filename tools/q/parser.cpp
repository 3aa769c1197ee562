// Parsing of the algorithm, its declarations and its modules.
#include "q/parser_impl.h"

namespace q::parsing {

Program Parser::program() {
    Program p;
    const Token& first = cur();
    p.line = first.line;
    if (accept(T::Algorithme)) {
        if (cur().kind == T::Ident) p.name = next().text;
        else report(cur(), "nom de l'algorithme attendu");
        expectSoft(T::Semi);
    } else {
        report(cur(), "'ALGORITHME' attendu au début du texte");
    }
    declarationsAndModules(p.decls, &p);
    if (accept(T::Debut)) {
        p.hasBody = true;
        {
            OpenScope open(*this, T::Fin);
            p.body = block();
        }
        p.endLine = cur().line;
        if (accept(T::Fin)) {
            if (!accept(T::Dot)) reportAfter("'.' attendu après le FIN de l'algorithme");
        } else {
            reportAfter("'FIN' attendu");
        }
    } else {
        report(cur(), "'DEBUT' attendu");
    }
    if (cur().kind != T::End) report(cur(), "texte après la fin de l'algorithme");
    return p;
}

// ---- declarations -------------------------------------------------------------------
void Parser::declarationsAndModules(std::vector<Decl>& decls, Program* prog) {
    for (;;) {
        T k = cur().kind;
        if (k == T::Const || k == T::Type || k == T::Var) {
            section(decls);
        } else if (k == T::Procedure || k == T::Fonction) {
            if (!prog) {
                report(cur(), "un module ne peut pas être déclaré dans un autre module");
                return;
            }
            prog->modules.push_back(module());
        } else if (k == T::Debut || k == T::End) {
            return;
        } else {
            report(cur(), "déclaration ou 'DEBUT' attendu");
            // Skip to something a declaration part can go on with.
            while (cur().kind != T::End && cur().kind != T::Const && cur().kind != T::Type &&
                   cur().kind != T::Var && cur().kind != T::Procedure &&
                   cur().kind != T::Fonction && cur().kind != T::Debut)
                next();
        }
    }
}

void Parser::section(std::vector<Decl>& decls) {
    T k = next().kind;
    bool any = false;
    while (cur().kind == T::Ident) {
        any = true;
        int line = cur().line;
        try {
            decls.push_back(k == T::Const ? constDecl() : k == T::Type ? typeDecl() : varDecl());
            expectSoft(T::Semi);
        } catch (SyntaxError&) {
            while (cur().kind != T::End && cur().kind != T::Semi && cur().kind != T::Const &&
                   cur().kind != T::Type && cur().kind != T::Var && cur().kind != T::Debut &&
                   cur().kind != T::Procedure && cur().kind != T::Fonction &&
                   !(cur().kind == T::Ident && cur().line > line))
                next();
            accept(T::Semi);
        }
    }
    if (!any) report(cur(), "identificateur attendu");
}

// "a, b, c" before a colon: the names with their positions.
void Parser::nameList(const char* what, std::vector<std::string>& names, std::vector<std::pair<int, int>>& pos) {
    for (;;) {
        pos.push_back({cur().line, cur().col});
        names.push_back(expectIdent(what));
        if (!accept(T::Comma)) break;
    }
    expectHard(T::Colon);
}

Decl Parser::varDecl() {
    Decl d{Decl::Var, {}, {}, nullptr, nullptr};
    nameList("identificateur", d.names, d.pos);
    d.type = typeExpr();
    return d;
}

TypeExprP Parser::typeExpr() {
    DepthGuard g(*this);
    auto ts = std::make_unique<TypeExpr>();
    ts->line = cur().line;
    ts->col = cur().col;
    switch (cur().kind) {
    case T::Entier: next(); ts->basic = K::Int; return ts;
    case T::Reel: next(); ts->basic = K::Real; return ts;
    case T::Booleen: next(); ts->basic = K::Bool; return ts;
    case T::Caractere: next(); ts->basic = K::Char; return ts;
    case T::Chaine: next(); ts->basic = K::Str; return ts;
    case T::Ident:
        ts->form = TypeExpr::Named;
        ts->name = next().text;
        return ts;
    case T::Tableau:
        next();
        ts->form = TypeExpr::Array;
        expectHard(T::LBrack);
        for (;;) {
            ExprP lo = expr();
            expectHard(T::DotDot);
            ExprP hi = expr();
            ts->bounds.emplace_back(std::move(lo), std::move(hi));
            if (!accept(T::Comma)) break;
        }
        expectHard(T::RBrack);
        expectHard(T::De);
        ts->elem = typeExpr();
        return ts;
    case T::Enregistrement:
        next();
        ts->form = TypeExpr::Record;
        while (cur().kind == T::Ident) {
            FieldExpr f;
            nameList("nom de champ", f.names, f.pos);
            f.type = typeExpr();
            ts->fields.push_back(std::move(f));
            if (!accept(T::Semi) && cur().kind != T::Fin) missing(T::Semi);
        }
        if (ts->fields.empty()) report(cur(), "champ attendu");
        expectHard(T::Fin);
        return ts;
    case T::Fichier:
        next();
        ts->form = TypeExpr::File;
        expectHard(T::De);
        ts->elem = typeExpr();
        return ts;
    default:
        report(cur(), "type attendu");
        throw SyntaxError{};
    }
}

std::unique_ptr<Module> Parser::module() {
    auto m = std::make_unique<Module>();
    m->isFunction = next().kind == T::Fonction;
    m->line = prev().line;
    m->col = prev().col;
    try {
        m->name = expectIdent(m->isFunction ? "nom de la fonction" : "nom de la procédure");
        m->upper = upperName(m->name);
        if (accept(T::LParen)) {
            if (!accept(T::RParen)) {
                for (;;) {
                    paramGroup(*m);
                    if (!accept(T::Semi)) break;
                }
                expectHard(T::RParen);
            }
        }
        if (m->isFunction) {
            expectHard(T::Colon);
            m->result = typeExpr();
        }
        expectSoft(T::Semi);
    } catch (SyntaxError&) {
        while (cur().kind != T::End && cur().kind != T::Const && cur().kind != T::Type &&
               cur().kind != T::Var && cur().kind != T::Debut)
            next();
    }
    declarationsAndModules(m->decls, nullptr);
    if (accept(T::Debut)) {
        {
            OpenScope open(*this, T::Fin);
            m->body = block();
        }
        m->endLine = cur().line;
        if (expectSoft(T::Fin)) expectSoft(T::Semi);
    } else {
        report(cur(), "'DEBUT' attendu");
        m->endLine = cur().line;
    }
    return m;
}

void Parser::paramGroup(Module& m) {
    bool byRef = accept(T::Var);
    size_t first = m.params.size();
    for (;;) {
        Param p;
        p.line = cur().line;
        p.col = cur().col;
        p.name = expectIdent("nom de paramètre");
        p.byRef = byRef;
        m.params.push_back(std::move(p));
        if (!accept(T::Comma)) break;
    }
    expectHard(T::Colon);
    TypeExprP written = typeExpr();
    // Each parameter of the group gets its own copy of the description.
    for (size_t i = first; i < m.params.size(); ++i) m.params[i].typeExpr = cloneTypeExpr(*written);
}

ExprP Parser::cloneExpr(const Expr& e) {
    auto c = std::make_unique<Expr>();
    c->kind = e.kind;
    c->line = e.line;
    c->col = e.col;
    c->begin = e.begin;
    c->end = e.end;
    c->name = e.name;
    c->op = e.op;
    c->ival = e.ival;
    c->rval = e.rval;
    c->sval = e.sval;
    for (const auto& a : e.args) c->args.push_back(cloneExpr(*a));
    return c;
}

TypeExprP Parser::cloneTypeExpr(const TypeExpr& s) {
    auto c = std::make_unique<TypeExpr>();
    c->form = s.form;
    c->basic = s.basic;
    c->line = s.line;
    c->col = s.col;
    c->name = s.name;
    for (const auto& [lo, hi] : s.bounds) c->bounds.emplace_back(cloneExpr(*lo), cloneExpr(*hi));
    if (s.elem) c->elem = cloneTypeExpr(*s.elem);
    for (const auto& f : s.fields) {
        FieldExpr fc;
        fc.names = f.names;
        fc.pos = f.pos;
        fc.type = cloneTypeExpr(*f.type);
        c->fields.push_back(std::move(fc));
    }
    return c;
}

}  // namespace q::parsing

namespace q {

Program parse(std::vector<Token>& tokens, Diagnostics& diags) {
    if (tokens.empty()) tokens.push_back(Token{});
    return parsing::Parser(tokens, diags).program();
}

}  // namespace q
