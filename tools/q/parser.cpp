// Parsing of the algorithm, its declarations and its modules.
#include "q/parser_impl.h"

namespace q::parsing {

// Errors in the heading are reported without giving up, so a text that lacks ALGORITHME still has
// its declarations and body parsed.
Program Parser::program() {
    Program p;
    const Token& first = cur();
    p.line = first.line;
    if (accept(TokenKind::Algorithme)) {
        if (cur().kind == TokenKind::Ident || reservedAsName({TokenKind::Semi})) p.name = next().text;
        else report(cur(), "nom de l'algorithme attendu");
        expectSoft(TokenKind::Semi);
    } else {
        report(cur(), "'ALGORITHME' attendu au début du texte");
    }
    declarationsAndModules(p.decls, &p);
    if (accept(TokenKind::Debut)) {
        p.hasBody = true;
        {
            // The inner braces end the life of open as soon as block() is done, before the closing
            // FIN is looked at.
            OpenScope open(*this, TokenKind::Fin);
            p.body = block();
        }
        // Read before FIN is accepted: it is the line of FIN, or of the token found in its place.
        p.endLine = cur().line;
        if (accept(TokenKind::Fin)) {
            if (!accept(TokenKind::Dot)) reportAfter("'.' attendu après le FIN de l'algorithme");
        } else {
            reportAfter("'FIN' attendu");
        }
    } else {
        report(cur(), "'DEBUT' attendu");
    }
    // Whatever follows is reported once, at its first token, and not parsed. A missing DEBUT gives
    // no second message here, because declarationsAndModules() then came back at the end of the
    // text.
    if (cur().kind != TokenKind::End) report(cur(), "texte après la fin de l'algorithme");
    return p;
}

// ---- declarations -------------------------------------------------------------------
void Parser::declarationsAndModules(std::vector<Decl>& decls, Program* prog) {
    // Stops in front of DEBUT or the end without consuming it, and leaves it to the caller to
    // decide whether a body must follow.
    for (;;) {
        TokenKind k = cur().kind;
        if (k == TokenKind::Const || k == TokenKind::Type || k == TokenKind::Var) {
            section(decls);
        } else if (k == TokenKind::Procedure || k == TokenKind::Fonction) {
            // A null prog means that the declarations belong to a module. The word is not
            // consumed, so once module() has returned, the loop of the program reads the inner
            // module as one of its own.
            if (!prog) {
                report(cur(), "un module ne peut pas être déclaré dans un autre module");
                return;
            }
            prog->modules.push_back(module());
        } else if (k == TokenKind::Debut || k == TokenKind::End) {
            return;
        } else {
            // The skip stops at exactly the words the branches above handle. The current token is
            // none of them, so at least one is passed and the loop cannot stand still.
            report(cur(), "déclaration ou 'DEBUT' attendu");
            // Skip to something a declaration part can go on with.
            while (cur().kind != TokenKind::End && cur().kind != TokenKind::Const && cur().kind != TokenKind::Type &&
                   cur().kind != TokenKind::Var && cur().kind != TokenKind::Procedure &&
                   cur().kind != TokenKind::Fonction && cur().kind != TokenKind::Debut)
                next();
        }
    }
}

// One CONST, TYPE or VAR word covers all the declarations after it, and each recovers by itself,
// so an error in one does not lose the next.
void Parser::section(std::vector<Decl>& decls) {
    TokenKind k = next().kind;
    bool any = false;
    while (declaredName()) {
        any = true;
        // Kept for the recovery: with no semicolon to stop at, an identifier on a later line is
        // taken as the start of the next declaration. After a faulty "a : +", a "b : ENTIER;" on
        // the line below is still read.
        int line = cur().line;
        size_t start = pos_;
        try {
            // The declaration is complete before push_back() runs, so one that throws leaves
            // nothing half built in decls.
            decls.push_back(k == TokenKind::Const ? constDecl() : k == TokenKind::Type ? typeDecl() : varDecl());
            expectSoft(TokenKind::Semi);
        } catch (SyntaxError&) {
            while (cur().kind != TokenKind::End && cur().kind != TokenKind::Semi && cur().kind != TokenKind::Const &&
                   cur().kind != TokenKind::Type && cur().kind != TokenKind::Var && cur().kind != TokenKind::Debut &&
                   cur().kind != TokenKind::Procedure && cur().kind != TokenKind::Fonction &&
                   !(cur().kind == TokenKind::Ident && cur().line > line))
                next();
            accept(TokenKind::Semi);
            if (pos_ == start) next();   // always past the name that failed
        }
    }
    if (!any) report(cur(), "identificateur attendu");
}

// "a, b, c" before a colon: the names with their positions.
void Parser::nameList(const char* what, std::vector<std::string>& names, std::vector<std::pair<int, int>>& pos) {
    // Both lists grow together, names[i] standing at pos[i]; the position is taken first because
    // expectIdent() moves on. If that throws, the lists differ in length, and the callers here
    // discard them with the unfinished declaration or field.
    for (;;) {
        pos.push_back({cur().line, cur().col});
        names.push_back(expectIdent(what));
        if (!accept(TokenKind::Comma)) break;
    }
    expectHard(TokenKind::Colon);
}

// "a, b : ENTIER" makes a single Decl with two names and one shared type.
Decl Parser::varDecl() {
    Decl d{Decl::Var, {}, {}, nullptr, nullptr};
    nameList("identificateur", d.names, d.pos);
    d.type = typeExpr();
    return d;
}

// Calls itself for the elements of arrays and files and for record fields, so the guard at the top
// is passed at each level of nesting.
TypeExprP Parser::typeExpr() {
    DepthGuard g(*this);
    auto ts = std::make_unique<TypeExpr>();
    ts->line = cur().line;
    ts->col = cur().col;
    switch (cur().kind) {
    case TokenKind::Entier: next(); ts->basic = TypeKind::Int; return ts;
    case TokenKind::Reel: next(); ts->basic = TypeKind::Real; return ts;
    case TokenKind::Booleen: next(); ts->basic = TypeKind::Bool; return ts;
    case TokenKind::Caractere: next(); ts->basic = TypeKind::Char; return ts;
    case TokenKind::Chaine: next(); ts->basic = TypeKind::Str; return ts;
    case TokenKind::Ident:
        ts->form = TypeExpr::Named;
        ts->name = next().text;
        return ts;
    case TokenKind::Tableau:
        next();
        ts->form = TypeExpr::Array;
        expectHard(TokenKind::LBrack);
        // Each dimension adds a pair of bounds: "TABLEAU[1..3, 0..4] DE ENTIER" is one array with
        // two pairs, whereas an array of arrays nests through elem. Bounds are kept as expressions
        // and not evaluated here.
        for (;;) {
            ExprP lo = expr();
            expectHard(TokenKind::DotDot);
            ExprP hi = expr();
            ts->bounds.emplace_back(std::move(lo), std::move(hi));
            if (!accept(TokenKind::Comma)) break;
        }
        expectHard(TokenKind::RBrack);
        expectHard(TokenKind::De);
        ts->elem = typeExpr();
        return ts;
    case TokenKind::Enregistrement:
        next();
        ts->form = TypeExpr::Record;
        while (declaredName()) {
            FieldExpr f;
            nameList("nom de champ", f.names, f.pos);
            f.type = typeExpr();
            ts->fields.push_back(std::move(f));
            // The semicolon may be left out after the last field, just before FIN.
            if (!accept(TokenKind::Semi) && cur().kind != TokenKind::Fin) missing(TokenKind::Semi);
        }
        if (ts->fields.empty()) report(cur(), "champ attendu");
        expectHard(TokenKind::Fin);
        return ts;
    case TokenKind::Fichier:
        next();
        ts->form = TypeExpr::File;
        expectHard(TokenKind::De);
        ts->elem = typeExpr();
        return ts;
    default:
        if (namedWord(cur())) {   // a type named with a word of the language, already reported
            takeAsName(pos_);
            // Trying again ends only because takeAsName() is expected to turn the token into one
            // that the switch accepts.
            return typeExpr();
        }
        report(cur(), "type attendu");
        throw SyntaxError{};
    }
}

// The module's position is that of its PROCEDURE or FONCTION word, which next() has just consumed;
// hence prev().
std::unique_ptr<Module> Parser::module() {
    auto m = std::make_unique<Module>();
    m->isFunction = next().kind == TokenKind::Fonction;
    m->line = prev().line;
    m->col = prev().col;
    // An error in the heading is caught here so that the declarations and the body are still
    // parsed. The module is returned all the same, so later code must allow for an empty name,
    // parameters without a type or a function without a result.
    try {
        m->name = expectIdent(m->isFunction ? "nom de la fonction" : "nom de la procédure");
        m->upper = upperName(m->name);
        if (accept(TokenKind::LParen)) {
            if (!accept(TokenKind::RParen)) {
                for (;;) {
                    paramGroup(*m);
                    if (!accept(TokenKind::Semi)) break;
                }
                expectHard(TokenKind::RParen);
            }
        }
        if (m->isFunction) {
            expectHard(TokenKind::Colon);
            m->result = typeExpr();
        }
        expectSoft(TokenKind::Semi);
    } catch (SyntaxError&) {
        while (cur().kind != TokenKind::End && cur().kind != TokenKind::Const && cur().kind != TokenKind::Type &&
               cur().kind != TokenKind::Var && cur().kind != TokenKind::Debut)
            next();
    }
    declarationsAndModules(m->decls, nullptr);
    if (accept(TokenKind::Debut)) {
        {
            OpenScope open(*this, TokenKind::Fin);
            m->body = block();
        }
        m->endLine = cur().line;
        // The semicolon is asked for only if FIN was there, so that a missing FIN does not bring a
        // second message.
        if (expectSoft(TokenKind::Fin)) expectSoft(TokenKind::Semi);
    } else {
        report(cur(), "'DEBUT' attendu");
        m->endLine = cur().line;
    }
    return m;
}

// "VAR a, b : ENTIER" adds two parameters, both by reference; a VAR holds for its own group and
// must be repeated after a semicolon.
void Parser::paramGroup(Module& m) {
    bool byRef = accept(TokenKind::Var);
    // An index and not a pointer, since the vector may move its elements as it grows. Parameters
    // from here on have no type until the group's type is read.
    size_t first = m.params.size();
    for (;;) {
        Param p;
        p.line = cur().line;
        p.col = cur().col;
        p.name = expectIdent("nom de paramètre");
        p.byRef = byRef;
        m.params.push_back(std::move(p));
        if (!accept(TokenKind::Comma)) break;
    }
    expectHard(TokenKind::Colon);
    TypeExprP written = typeExpr();
    // Each parameter of the group gets its own copy of the description.
    for (size_t i = first; i < m.params.size(); ++i) m.params[i].typeExpr = cloneTypeExpr(*written);
}

// A deep copy that shares no node with the original. Fields are copied one by one, so a field
// added to Expr has to be added here too, and no entry of args may be null.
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
    // elem is set just for arrays and files. The type of a field is followed without a test, as
    // typeExpr() stores a field only once its type is parsed.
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
    // A default Token is an End token, so the parser has a current token even when the list came
    // in empty.
    if (tokens.empty()) tokens.push_back(Token{});
    return parsing::Parser(tokens, diags).program();
}

}  // namespace q
