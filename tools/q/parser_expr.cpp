// Parsing of expressions, by levels of priority.
#include "q/parser_impl.h"

namespace q::parsing {

// The node is placed at its left operand, not at the operator, and its span runs from the start of
// l to the end of r. Line, column and offsets are read before the moves below empty both pointers.
ExprP Parser::binary(ExprP l, TokenKind op, ExprP r) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->op = op;
    e->line = l->line;
    e->col = l->col;
    e->begin = l->begin;
    e->end = r->end;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// "x<-1" where a value is expected: the "<-" was read as an assignment. Said with the form to
// write, and taken as "x < -1" so that the rest is checked.
ExprP Parser::arrowInComparison(ExprP l) {
    auto plain = [](const Token& t, const char* other) {
        bool value = t.kind == TokenKind::Ident || t.kind == TokenKind::Int || t.kind == TokenKind::Real;
        return value ? t.text : std::string(other);
    };
    std::string left = plain(prev(), "x");
    const Token& arrow = next();
    std::string right = plain(cur(), "1");
    report(arrow, "'<-' est lu comme une affectation : pour comparer, écrire « {} < -{} »", {left, right});
    auto minus = node(ExprKind::Unary, arrow);
    minus->op = TokenKind::Minus;
    minus->args.push_back(sum());
    minus->end = minus->args[0]->end;
    return binary(std::move(l), TokenKind::Lt, std::move(minus));
}

// NON takes a whole relation, so "NON a = b" is NON (a = b), while "NON a ET b" is (NON a) ET b.
ExprP Parser::notExpr() {
    if (cur().kind == TokenKind::Non) {
        // A chain of NON recurses here without passing through expr(), so it needs its own depth
        // count.
        DepthGuard g(*this);
        const Token& t = next();
        auto e = node(ExprKind::Unary, t);
        e->op = TokenKind::Non;
        e->args.push_back(notExpr());
        e->end = e->args[0]->end;
        return e;
    }
    return relation();
}

// A sign binds tighter than the operators of product(): "-a * b" is (-a) * b.
ExprP Parser::unary() {
    if (cur().kind == TokenKind::Minus || cur().kind == TokenKind::Plus) {
        DepthGuard g(*this);
        const Token& t = next();
        ExprP operand = unary();
        // A leading plus leaves no node; the operand keeps its own position and span.
        if (t.kind == TokenKind::Plus) return operand;
        auto e = node(ExprKind::Unary, t);
        e->op = TokenKind::Minus;
        e->end = operand->end;
        e->args.push_back(std::move(operand));
        return e;
    }
    return primary();
}

ExprP Parser::primary() {
    const Token& t = cur();
    switch (t.kind) {
    case TokenKind::Int: {
        next();
        auto e = node(ExprKind::Int, t);
        e->ival = t.ival;
        return e;
    }
    case TokenKind::Real: {
        next();
        auto e = node(ExprKind::Real, t);
        e->rval = t.rval;
        return e;
    }
    case TokenKind::Str: {
        next();
        // A literal of one byte becomes a Char whose ival is its code, 65 for "A"; the cast to
        // uint8_t keeps bytes above 127 from turning negative.
        auto e = node(t.text.size() == 1 ? ExprKind::Char : ExprKind::Str, t);
        e->sval = t.text;
        e->ival = t.text.size() == 1 ? static_cast<uint8_t>(t.text[0]) : 0;
        return e;
    }
    case TokenKind::Vrai:
    case TokenKind::Faux: {
        next();
        auto e = node(ExprKind::Bool, t);
        e->ival = t.kind == TokenKind::Vrai;
        return e;
    }
    case TokenKind::LParen: {
        next();
        // Parentheses get no node: the inner expression's span is widened over them. For "(a+b)"
        // at offset 4, the span 5 to 8 becomes 4 to 9, while line and column stay those of the
        // inner expression.
        ExprP e = expr();
        uint32_t b = t.offset;
        expectHard(TokenKind::RParen);
        e->begin = b;
        e->end = prev().offset + prev().length;
        return e;
    }
    case TokenKind::Fdf: {
        next();
        auto e = node(ExprKind::Builtin, t);
        e->name = t.text;
        e->builtin = Builtin::Fdf;
        expectHard(TokenKind::LParen);
        e->args.push_back(expr());
        expectHard(TokenKind::RParen);
        e->end = prev().offset + prev().length;
        return e;
    }
    case TokenKind::Ident:
        if (peek().kind == TokenKind::LParen) {
            next();
            auto e = node(ExprKind::Call, t);
            e->name = t.text;
            next();
            // "F ()" is a call with no arguments; after a comma, an expression is required.
            if (!accept(TokenKind::RParen)) {
                for (;;) {
                    e->args.push_back(expr());
                    if (!accept(TokenKind::Comma)) break;
                }
                expectHard(TokenKind::RParen);
            }
            e->end = prev().offset + prev().length;
            // An index or field after the call wraps it, so the result is no longer of kind Call,
            // which simpleStatement() tests.
            return postfix(std::move(e));
        }
        return designator();
    default:
        if (namedWord(t)) {   // a value's name that is a word of the language, already reported
            // The token's kind becomes Ident, so the second call takes the Ident case and cannot
            // come back here.
            takeAsName(pos_);
            return primary();
        }
        if (t.kind == TokenKind::End) report(t, "expression attendue avant la fin du texte");
        else report(t, "expression attendue au lieu de {}", {spelling(t.kind)});
        // The offending token is not consumed, so the recovery in the callers can still see a ";"
        // or a closing word.
        throw SyntaxError{};
    }
}

// Callers have already checked that the current token is an Ident. A bare name stays a Name, which
// simpleStatement() may turn into a Call.
ExprP Parser::designator() {
    const Token& t = next();
    auto e = node(ExprKind::Name, t);
    e->name = t.text;
    return postfix(std::move(e));
}

// Each turn wraps what was built so far, so "t[i].x" is a Field over an Index over the Name t.
ExprP Parser::postfix(ExprP e) {
    for (;;) {
        if (cur().kind == TokenKind::LBrack) {
            DepthGuard g(*this);
            next();
            auto ix = std::make_unique<Expr>();
            ix->kind = ExprKind::Index;
            ix->line = e->line;
            ix->col = e->col;
            ix->begin = e->begin;
            // The indexed expression is args[0] and the indices follow: "t[i, j]" holds t, i, j.
            ix->args.push_back(std::move(e));
            for (;;) {
                ix->args.push_back(expr());
                if (!accept(TokenKind::Comma)) break;
            }
            expectHard(TokenKind::RBrack);
            ix->end = prev().offset + prev().length;
            e = std::move(ix);
        } else if (cur().kind == TokenKind::Dot && (peek().kind == TokenKind::Ident || namedWord(peek()))) {
            // The current token is still the dot, hence the + 1.
            takeAsName(pos_ + 1);
            next();
            const Token& f = next();
            auto fe = std::make_unique<Expr>();
            fe->kind = ExprKind::Field;
            // Unlike an Index, a Field takes the line and column of its own name, though its span
            // starts at the base.
            fe->line = f.line;
            fe->col = f.col;
            fe->begin = e->begin;
            fe->end = f.offset + f.length;
            fe->name = f.text;
            fe->args.push_back(std::move(e));
            e = std::move(fe);
        } else {
            // A dot without a name after it, as in "FIN.", is left to the caller.
            return e;
        }
    }
}

}  // namespace q::parsing
