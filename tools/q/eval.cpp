// Evaluation of expressions. The checker has typed every node, so each evaluator knows the kind
// of value it computes: integers, booleans and characters as int64, reals as double.
#include <cmath>

#include "console/cp437.h"
#include "q/runtime.h"

namespace q {

namespace {

uint8_t upperChar(uint8_t c) {
    static const std::string lower = "azçüéäåæöñ"_cp, upper = "AZÇÜÉÄÅÆÖÑ"_cp;
    if (c >= 'a' && c <= 'z') return c - 32;
    for (size_t i = 2; i < lower.size(); ++i)
        if (static_cast<uint8_t>(lower[i]) == c) return static_cast<uint8_t>(upper[i]);
    return c;
}

}  // namespace

Value* Interp::place(const Expr& e, std::string* path) {
    switch (e.kind) {
    case ExprKind::Name: {
        if (path) *path += e.name;
        switch (e.loc.store) {
        case Store::Global: return &globals_[e.loc.slot];
        case Store::Local: return &frame_->locals[e.loc.slot];
        case Store::Ref: return frame_->refs[e.loc.slot];
        case Store::None: break;
        }
        fail("variable inconnue");
    }
    case ExprKind::Index: {
        Value* base = place(*e.args[0], path);
        const Type* t = e.args[0]->type;
        int64_t offset = 0;
        if (path) *path += '[';
        for (size_t k = 0; k < t->dims.size(); ++k) {
            int64_t ix = evalI(*e.args[k + 1]);
            const Dim& d = t->dims[k];
            if (path) *path += (k ? ", " : "") + std::to_string(ix);
            if (ix < d.lo || ix > d.hi)
                fail("indice hors des bornes : "_cp + source(*e.args[0]) + "[" + std::to_string(ix) +
                     "] alors que les bornes sont " + std::to_string(d.lo) + ".." + std::to_string(d.hi));
            offset = offset * d.size() + (ix - d.lo);
        }
        if (path) *path += ']';
        return &base->items[offset];
    }
    case ExprKind::Field: {
        Value* base = place(*e.args[0], path);
        if (path) *path += "." + e.name;
        return &base->items[e.fieldIndex];
    }
    default: fail("variable attendue");
    }
}

int64_t Interp::evalI(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Int:
    case ExprKind::Char:
    case ExprKind::Bool: return e.ival;
    case ExprKind::Name:
        switch (e.loc.store) {
        case Store::Global: return globals_[e.loc.slot].i;
        case Store::Local: return frame_->locals[e.loc.slot].i;
        default: return frame_->refs[e.loc.slot]->i;
        }
    case ExprKind::Index:
    case ExprKind::Field: return place(e)->i;
    case ExprKind::Call: return call(e).i;
    case ExprKind::Builtin: return builtinI(e);
    case ExprKind::Unary:
        if (e.op == TokenKind::Non) return !evalI(*e.args[0]);
        {
            int64_t v = evalI(*e.args[0]), r;
            if (__builtin_sub_overflow(int64_t{0}, v, &r)) fail("dépassement de capacité des entiers"_cp);
            return r;
        }
    case ExprKind::Binary: break;
    default: fail("valeur entière attendue"_cp);
    }
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    int64_t x, y, r;
    switch (e.op) {
    case TokenKind::Et: return evalI(a) && evalI(b);
    case TokenKind::Ou: return evalI(a) || evalI(b);
    case TokenKind::Plus:
        if (__builtin_add_overflow(evalI(a), evalI(b), &r)) fail("dépassement de capacité des entiers"_cp);
        return r;
    case TokenKind::Minus:
        x = evalI(a);
        if (__builtin_sub_overflow(x, evalI(b), &r)) fail("dépassement de capacité des entiers"_cp);
        return r;
    case TokenKind::Star:
        x = evalI(a);
        if (__builtin_mul_overflow(x, evalI(b), &r)) fail("dépassement de capacité des entiers"_cp);
        return r;
    case TokenKind::Div:
    case TokenKind::Mod:
        x = evalI(a);
        y = evalI(b);
        if (y == 0) fail(e.op == TokenKind::Div ? "division par zéro (DIV)"_cp : "division par zéro (MOD)"_cp);
        if (y == -1) return e.op == TokenKind::Div ? (x == INT64_MIN ? (fail("dépassement de capacité des entiers"_cp), 0) : -x) : 0;
        return e.op == TokenKind::Div ? x / y : x % y;
    default: {
        int64_t c = compare(e);
        switch (e.op) {
        case TokenKind::Eq: return c == 0;
        case TokenKind::Ne: return c != 0;
        case TokenKind::Lt: return c < 0;
        case TokenKind::Le: return c <= 0;
        case TokenKind::Gt: return c > 0;
        default: return c >= 0;
        }
    }
    }
}

int64_t Interp::compare(const Expr& e) {
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    switch (e.opKind) {
    case TypeKind::Int:
    case TypeKind::Char:
    case TypeKind::Bool: {
        int64_t x = evalI(a), y = evalI(b);
        return x < y ? -1 : x > y;
    }
    case TypeKind::Real: {
        double x = evalR(a), y = evalR(b);
        return x < y ? -1 : x > y;
    }
    default: {
        std::string x = evalS(a);
        int c = x.compare(evalS(b));
        return c < 0 ? -1 : c > 0;
    }
    }
}

double Interp::evalR(const Expr& e) {
    if (e.type->kind == TypeKind::Int) return static_cast<double>(evalI(e));
    double r = 0;
    switch (e.kind) {
    case ExprKind::Real: return e.rval;
    case ExprKind::Name:
    case ExprKind::Index:
    case ExprKind::Field: return place(e)->r;
    case ExprKind::Call: return call(e).r;
    case ExprKind::Builtin: return builtinR(e);
    case ExprKind::Unary: return -evalR(*e.args[0]);
    case ExprKind::Binary: {
        double x = evalR(*e.args[0]), y = evalR(*e.args[1]);
        switch (e.op) {
        case TokenKind::Plus: r = x + y; break;
        case TokenKind::Minus: r = x - y; break;
        case TokenKind::Star: r = x * y; break;
        default:
            if (y == 0) fail("division par zéro"_cp);
            r = x / y;
        }
        if (!std::isfinite(r)) fail("dépassement de capacité des réels"_cp);
        return r;
    }
    default: fail("valeur réelle attendue"_cp);
    }
}

std::string Interp::evalS(const Expr& e) {
    if (e.type->kind == TypeKind::Char) return std::string(1, static_cast<char>(evalI(e)));
    switch (e.kind) {
    case ExprKind::Str: return e.sval;
    case ExprKind::Name:
    case ExprKind::Index:
    case ExprKind::Field: return place(e)->s;
    case ExprKind::Call: return std::move(call(e).s);
    case ExprKind::Builtin: return builtinS(e);
    case ExprKind::Binary: {
        std::string s = evalS(*e.args[0]);
        s += evalS(*e.args[1]);
        if (s.size() > 1'000'000) fail("chaîne trop longue (plus d'un million de caractères)"_cp);
        return s;
    }
    default: fail("chaîne attendue"_cp);
    }
}

Value Interp::eval(const Expr& e) {
    Value v;
    switch (e.type->kind) {
    case TypeKind::Int:
    case TypeKind::Bool:
    case TypeKind::Char: v.i = evalI(e); return v;
    case TypeKind::Real: v.r = evalR(e); return v;
    case TypeKind::Str: v.s = evalS(e); return v;
    default:
        if (e.kind == ExprKind::Call) return call(e);
        return *place(e);
    }
}

Value Interp::evalAs(const Expr& e, const Type* to) {
    Value v;
    if (to->kind == TypeKind::Real) v.r = evalR(e);
    else if (to->kind == TypeKind::Str) v.s = evalS(e);
    else if (to->kind == TypeKind::Char && e.type->kind == TypeKind::Str) {
        std::string s = evalS(e);
        if (s.size() != 1)
            fail("un CARACTERE ne peut pas recevoir la chaîne '"_cp + s + "' (" + std::to_string(s.size()) +
                 " caractères)"_cp);
        v.i = static_cast<uint8_t>(s[0]);
    } else v = eval(e);
    return v;
}

FileState& Interp::file(const Expr& e) { return files_[place(e)->i]; }

int64_t Interp::builtinI(const Expr& e) {
    const Expr& a = *e.args.front();
    switch (e.builtin) {
    case Builtin::Longueur: return static_cast<int64_t>(evalS(a).size());
    case Builtin::Majuscule: return upperChar(static_cast<uint8_t>(evalI(a)));
    case Builtin::Abs: {
        int64_t v = evalI(a);
        if (v == INT64_MIN) fail("dépassement de capacité des entiers"_cp);
        return v < 0 ? -v : v;
    }
    case Builtin::Ent: {
        double r = std::floor(evalR(a));
        if (!(r >= -9.2e18 && r <= 9.2e18)) fail("ENT : valeur trop grande pour un entier");
        return static_cast<int64_t>(r);
    }
    case Builtin::Alea: {
        int64_t n = evalI(a);
        if (n <= 0) fail("ALEA : l'argument doit être positif"_cp);
        return static_cast<int64_t>(rng_() % static_cast<uint64_t>(n));
    }
    case Builtin::Fdf: {
        FileState& f = file(a);
        if (f.mode != FileState::Reading) fail("FDF : le fichier "_cp + source(a) + " n'est pas ouvert en LECTURE");
        return f.next >= f.lines.size();
    }
    default: fail("fonction inconnue");
    }
}

double Interp::builtinR(const Expr& e) {
    if (e.builtin == Builtin::Alea) return std::uniform_real_distribution<double>(0, 1)(rng_);
    const Expr& a = *e.args.front();
    double v = evalR(a);
    if (e.builtin == Builtin::Abs) return std::fabs(v);
    if (v < 0) fail("RACINE d'un nombre négatif : "_cp + formatReal(v));
    return std::sqrt(v);
}

std::string Interp::builtinS(const Expr& e) {
    std::string s = evalS(*e.args[0]);
    if (e.builtin == Builtin::Majuscule) {
        for (auto& c : s) c = static_cast<char>(upperChar(static_cast<uint8_t>(c)));
        return s;
    }
    int64_t from = evalI(*e.args[1]), count = evalI(*e.args[2]);
    int64_t len = static_cast<int64_t>(s.size());
    if (from < 1 || count < 0 || from - 1 > len || count > len - (from - 1))
        fail("SOUSCHAINE hors de la chaîne : position "_cp + std::to_string(from) + ", longueur " +
             std::to_string(count) + " dans une chaîne de "_cp + std::to_string(len) + " caractères"_cp);
    return s.substr(from - 1, count);
}

Value Interp::call(const Expr& e, std::vector<Value*>* refs) {
    const Module& m = *e.callee;
    Frame f;
    f.module = &m;
    f.locals.reserve(m.localTypes.size());
    for (const Type* t : m.localTypes) f.locals.push_back(makeDefault(t));
    f.refs.resize(m.refCount);
    std::string args;
    bool tr = tracing();
    for (size_t i = 0; i < m.params.size(); ++i) {
        const Param& p = m.params[i];
        if (p.byRef) {
            f.refs[m.paramSlot[i]] = place(*e.args[i]);
            if (refs) refs->push_back(f.refs[m.paramSlot[i]]);
            if (tr) args += (i ? ", " : "") + show(*f.refs[m.paramSlot[i]], p.type);
        } else {
            f.locals[m.paramSlot[i]] = evalAs(*e.args[i], p.type);
            if (tr) args += (i ? ", " : "") + show(f.locals[m.paramSlot[i]], p.type);
        }
    }
    liveCells_ += m.frameCells;
    if (liveCells_ > kMaxLiveCells)
        fail("mémoire insuffisante : trop de données dans les appels imbriqués de "_cp + m.name);
    if (++depth_ > opt_.maxDepth)
        fail("récursion trop profonde : plus de "_cp + std::to_string(opt_.maxDepth) + " appels imbriqués de modules"_cp);
    int callLine = curLine_;
    if (tr) traceLine(callLine, "Appel " + m.name + (m.params.empty() ? std::string() : " (" + args + ")"));
    Frame* saved = frame_;
    frame_ = &f;
    curLine_ = m.line;
    block(m.body);
    bool returned = returning_;
    returning_ = false;
    curLine_ = m.endLine;
    if (m.isFunction && !returned) fail("la fonction "_cp + m.name + " s'est terminée sans RETOURNER"_cp);
    Value r;
    if (m.isFunction) r = std::move(result_);
    // The marker after a line of its own step, for the shell's runs to a marker (see the loops).
    if (tracing()) {
        traceLine(m.endLine, "Fin de " + m.name + (m.isFunction ? " : résultat "_cp + show(r, m.resultType) : std::string()));
        traceLine(m.endLine, std::string(kModuleEnd) + " " + m.name);
    }
    frame_ = saved;
    curLine_ = callLine;
    --depth_;
    liveCells_ -= m.frameCells;
    return r;
}

}  // namespace q
