#include "parser.h"

#include "cp437.h"

namespace q {

namespace {

struct SyntaxError {};

constexpr int kMaxDepth = 150;

class Parser {
public:
    Parser(std::vector<Token>& t, Diagnostics& d) : toks_(t), diags_(d) {}

    Program program() {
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
            p.body = block(false);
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
    bool accept(T k) {
        if (cur().kind != k) return false;
        next();
        return true;
    }
    bool isWord(const char* w) const { return cur().kind == T::Ident && cur().upper == w; }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        toks_[pos_].keywordRole = true;
        next();
        return true;
    }
    const Token& prev() const { return toks_[pos_ > 0 ? pos_ - 1 : 0]; }

    void report(const Token& t, std::string_view utf8) { diags_.add(t.line, t.col, cp437::fromUtf8(utf8)); }
    void reportText(const Token& t, std::string text) { diags_.add(t.line, t.col, std::move(text)); }
    // A missing token is reported just after the previous one, where it belongs.
    void reportAfter(std::string_view utf8) {
        if (pos_ == 0) return report(cur(), utf8);
        diags_.add(prev().endLine, prev().endCol, cp437::fromUtf8(utf8));
    }
    void missing(T k) {
        if (pos_ == 0) return reportText(cur(), spelling(k) + " attendu");
        diags_.add(prev().endLine, prev().endCol, spelling(k) + " attendu");
    }
    bool expectSoft(T k) {
        if (accept(k)) return true;
        missing(k);
        return false;
    }
    void expectHard(T k) {
        if (accept(k)) return;
        missing(k);
        throw SyntaxError{};
    }
    std::string expectIdent(std::string_view what) {
        if (cur().kind == T::Ident) return next().text;
        report(cur(), std::string(what) + " attendu");
        throw SyntaxError{};
    }

    static bool endsBlock(T k) {
        switch (k) {
        case T::Fin: case T::Fsi: case T::Sinon: case T::Fpour: case T::Ftantque: case T::Jusqua:
        case T::Fcas: case T::End: case T::Procedure: case T::Fonction: case T::Debut:
            return true;
        default: return false;
        }
    }
    static bool startsStatement(T k) {
        switch (k) {
        case T::Ident: case T::Lire: case T::Ecrire: case T::Ecrireln: case T::Si: case T::Pour:
        case T::Tantque: case T::Repeter: case T::Cas: case T::Retourner: case T::Ouvrir:
        case T::Fermer:
            return true;
        default: return false;
        }
    }
    // Skips to the end of the damaged statement: after its ';', or before a word that ends a
    // block or a statement that starts on a later line.
    void syncStatement(int errorLine) {
        while (cur().kind != T::End) {
            if (accept(T::Semi)) return;
            if (endsBlock(cur().kind)) return;
            if (cur().line > errorLine && prev().line < cur().line && startsStatement(cur().kind)) return;
            next();
        }
    }
    void skipUntil(T k) {
        while (cur().kind != T::End && cur().kind != k && cur().kind != T::Semi && !endsBlock(cur().kind)) next();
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
    void declarationsAndModules(std::vector<Decl>& decls, Program* prog) {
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

    void section(std::vector<Decl>& decls) {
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

    Decl constDecl() {
        Decl d{Decl::Const, {}, {}, nullptr, nullptr};
        d.pos.push_back({cur().line, cur().col});
        d.names.push_back(next().text);
        expectHard(T::Eq);
        d.value = expr();
        return d;
    }
    Decl typeDecl() {
        Decl d{Decl::TypeDef, {}, {}, nullptr, nullptr};
        d.pos.push_back({cur().line, cur().col});
        d.names.push_back(next().text);
        expectHard(T::Eq);
        d.type = typeSpec();
        return d;
    }
    Decl varDecl() {
        Decl d{Decl::Var, {}, {}, nullptr, nullptr};
        for (;;) {
            d.pos.push_back({cur().line, cur().col});
            d.names.push_back(expectIdent("identificateur"));
            if (!accept(T::Comma)) break;
        }
        expectHard(T::Colon);
        d.type = typeSpec();
        return d;
    }

    TypeSpecP typeSpec() {
        DepthGuard g(*this);
        auto ts = std::make_unique<TypeSpec>();
        ts->line = cur().line;
        ts->col = cur().col;
        switch (cur().kind) {
        case T::Entier: next(); ts->basic = K::Int; return ts;
        case T::Reel: next(); ts->basic = K::Real; return ts;
        case T::Booleen: next(); ts->basic = K::Bool; return ts;
        case T::Caractere: next(); ts->basic = K::Char; return ts;
        case T::Chaine: next(); ts->basic = K::Str; return ts;
        case T::Ident:
            ts->form = TypeSpec::Named;
            ts->name = next().text;
            return ts;
        case T::Tableau:
            next();
            ts->form = TypeSpec::Array;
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
            ts->elem = typeSpec();
            return ts;
        case T::Enregistrement:
            next();
            ts->form = TypeSpec::Record;
            while (cur().kind == T::Ident) {
                FieldSpec f;
                for (;;) {
                    f.pos.push_back({cur().line, cur().col});
                    f.names.push_back(expectIdent("nom de champ"));
                    if (!accept(T::Comma)) break;
                }
                expectHard(T::Colon);
                f.type = typeSpec();
                ts->fields.push_back(std::move(f));
                if (!accept(T::Semi) && cur().kind != T::Fin) missing(T::Semi);
            }
            if (ts->fields.empty()) report(cur(), "champ attendu");
            expectHard(T::Fin);
            return ts;
        case T::Fichier:
            next();
            ts->form = TypeSpec::File;
            expectHard(T::De);
            ts->elem = typeSpec();
            return ts;
        default:
            report(cur(), "type attendu");
            throw SyntaxError{};
        }
    }

    std::unique_ptr<Module> module() {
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
                m->result = typeSpec();
            }
            expectSoft(T::Semi);
        } catch (SyntaxError&) {
            while (cur().kind != T::End && cur().kind != T::Const && cur().kind != T::Type &&
                   cur().kind != T::Var && cur().kind != T::Debut)
                next();
        }
        declarationsAndModules(m->decls, nullptr);
        if (accept(T::Debut)) {
            m->body = block(false);
            m->endLine = cur().line;
            if (expectSoft(T::Fin)) expectSoft(T::Semi);
        } else {
            report(cur(), "'DEBUT' attendu");
            m->endLine = cur().line;
        }
        return m;
    }

    void paramGroup(Module& m) {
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
        TypeSpecP spec = typeSpec();
        // Each parameter of the group gets its own copy of the description.
        for (size_t i = first; i < m.params.size(); ++i) m.params[i].spec = cloneSpec(*spec);
    }

    static ExprP cloneExpr(const Expr& e) {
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
    static TypeSpecP cloneSpec(const TypeSpec& s) {
        auto c = std::make_unique<TypeSpec>();
        c->form = s.form;
        c->basic = s.basic;
        c->line = s.line;
        c->col = s.col;
        c->name = s.name;
        for (const auto& [lo, hi] : s.bounds) c->bounds.emplace_back(cloneExpr(*lo), cloneExpr(*hi));
        if (s.elem) c->elem = cloneSpec(*s.elem);
        for (const auto& f : s.fields) {
            FieldSpec fc;
            fc.names = f.names;
            fc.pos = f.pos;
            fc.type = cloneSpec(*f.type);
            c->fields.push_back(std::move(fc));
        }
        return c;
    }

    // ---- statements ---------------------------------------------------------------------
    bool startsCaseLabel() const {
        T k = cur().kind;
        if (k == T::Int || k == T::Str || k == T::Real || k == T::Minus || k == T::Vrai || k == T::Faux)
            return true;
        return k == T::Ident && (peek().kind == T::Colon || peek().kind == T::Comma);
    }

    Block block(bool caseBody) {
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

    StmtP make(SK k, const Token& t) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = t.line;
        s->col = t.col;
        s->endLine = t.line;
        return s;
    }

    void closer(Stmt& s, T k) {
        s.endLine = cur().line;
        if (!accept(k)) {
            missing(k);
            s.endLine = prev().line;
        }
    }

    StmtP statement() {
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

    void headerExpr(ExprP& out, T until) {
        try {
            out = expr();
        } catch (SyntaxError&) {
            skipUntil(until);
        }
    }

    StmtP simpleStatement() {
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

    StmtP caseStatement() {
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

    // ---- expressions --------------------------------------------------------------------
    ExprP node(EK k, const Token& t) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = t.line;
        e->col = t.col;
        e->begin = t.offset;
        e->end = t.offset + t.length;
        return e;
    }
    ExprP binary(ExprP l, T op, ExprP r) {
        auto e = std::make_unique<Expr>();
        e->kind = EK::Binary;
        e->op = op;
        e->line = l->line;
        e->col = l->col;
        e->begin = l->begin;
        e->end = r->end;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    ExprP expr() {
        DepthGuard g(*this);
        ExprP l = andExpr();
        while (cur().kind == T::Ou) {
            next();
            l = binary(std::move(l), T::Ou, andExpr());
        }
        return l;
    }
    ExprP andExpr() {
        ExprP l = notExpr();
        while (cur().kind == T::Et) {
            next();
            l = binary(std::move(l), T::Et, notExpr());
        }
        return l;
    }
    ExprP notExpr() {
        if (cur().kind == T::Non) {
            DepthGuard g(*this);
            const Token& t = next();
            auto e = node(EK::Unary, t);
            e->op = T::Non;
            e->args.push_back(notExpr());
            e->end = e->args[0]->end;
            return e;
        }
        return relation();
    }
    ExprP relation() {
        ExprP l = sum();
        T k = cur().kind;
        if (k == T::Eq || k == T::Ne || k == T::Lt || k == T::Le || k == T::Gt || k == T::Ge) {
            next();
            l = binary(std::move(l), k, sum());
        }
        return l;
    }
    ExprP sum() {
        ExprP l = product();
        while (cur().kind == T::Plus || cur().kind == T::Minus) {
            T k = next().kind;
            l = binary(std::move(l), k, product());
        }
        return l;
    }
    ExprP product() {
        ExprP l = unary();
        for (;;) {
            T k = cur().kind;
            if (k != T::Star && k != T::Slash && k != T::Div && k != T::Mod) return l;
            next();
            l = binary(std::move(l), k, unary());
        }
    }
    ExprP unary() {
        if (cur().kind == T::Minus || cur().kind == T::Plus) {
            DepthGuard g(*this);
            const Token& t = next();
            ExprP operand = unary();
            if (t.kind == T::Plus) return operand;
            auto e = node(EK::Unary, t);
            e->op = T::Minus;
            e->end = operand->end;
            e->args.push_back(std::move(operand));
            return e;
        }
        return primary();
    }

    ExprP primary() {
        const Token& t = cur();
        switch (t.kind) {
        case T::Int: {
            next();
            auto e = node(EK::Int, t);
            e->ival = t.ival;
            return e;
        }
        case T::Real: {
            next();
            auto e = node(EK::Real, t);
            e->rval = t.rval;
            return e;
        }
        case T::Str: {
            next();
            auto e = node(t.text.size() == 1 ? EK::Char : EK::Str, t);
            e->sval = t.text;
            e->ival = t.text.size() == 1 ? static_cast<uint8_t>(t.text[0]) : 0;
            return e;
        }
        case T::Vrai:
        case T::Faux: {
            next();
            auto e = node(EK::Bool, t);
            e->ival = t.kind == T::Vrai;
            return e;
        }
        case T::LParen: {
            next();
            ExprP e = expr();
            uint32_t b = t.offset;
            expectHard(T::RParen);
            e->begin = b;
            e->end = prev().offset + prev().length;
            return e;
        }
        case T::Fdf: {
            next();
            auto e = node(EK::Builtin, t);
            e->name = t.text;
            e->builtin = Builtin::Fdf;
            expectHard(T::LParen);
            e->args.push_back(expr());
            expectHard(T::RParen);
            e->end = prev().offset + prev().length;
            return e;
        }
        case T::Ident:
            if (peek().kind == T::LParen) {
                next();
                auto e = node(EK::Call, t);
                e->name = t.text;
                next();
                if (!accept(T::RParen)) {
                    for (;;) {
                        e->args.push_back(expr());
                        if (!accept(T::Comma)) break;
                    }
                    expectHard(T::RParen);
                }
                e->end = prev().offset + prev().length;
                return e;
            }
            return designator();
        default:
            if (t.kind == T::End) report(t, "expression attendue avant la fin du texte");
            else reportText(t, "expression attendue"_cp + " au lieu de " + spelling(t.kind));
            throw SyntaxError{};
        }
    }

    ExprP designator() {
        const Token& t = next();
        auto e = node(EK::Name, t);
        e->name = t.text;
        for (;;) {
            if (cur().kind == T::LBrack) {
                DepthGuard g(*this);
                next();
                auto ix = std::make_unique<Expr>();
                ix->kind = EK::Index;
                ix->line = e->line;
                ix->col = e->col;
                ix->begin = e->begin;
                ix->args.push_back(std::move(e));
                for (;;) {
                    ix->args.push_back(expr());
                    if (!accept(T::Comma)) break;
                }
                expectHard(T::RBrack);
                ix->end = prev().offset + prev().length;
                e = std::move(ix);
            } else if (cur().kind == T::Dot && peek().kind == T::Ident) {
                next();
                const Token& f = next();
                auto fe = std::make_unique<Expr>();
                fe->kind = EK::Field;
                fe->line = f.line;
                fe->col = f.col;
                fe->begin = e->begin;
                fe->end = f.offset + f.length;
                fe->name = f.text;
                fe->args.push_back(std::move(e));
                e = std::move(fe);
            } else {
                return e;
            }
        }
    }

    std::vector<Token>& toks_;
    Diagnostics& diags_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

Program parse(std::vector<Token>& tokens, Diagnostics& diags) {
    if (tokens.empty()) tokens.push_back(Token{});
    return Parser(tokens, diags).program();
}

}  // namespace q
