// Parsing of expressions, by levels of priority.
#include "q/parser_impl.h"

namespace q::parsing {

ExprP Parser::binary(ExprP l, T op, ExprP r) {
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

ExprP Parser::notExpr() {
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

ExprP Parser::unary() {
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

ExprP Parser::primary() {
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

ExprP Parser::designator() {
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

}  // namespace q::parsing
