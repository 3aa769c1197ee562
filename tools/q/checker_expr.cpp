// Checking of expressions: types, places, calls, standard functions, constant folding.
#include <cmath>

#include "q/checker_impl.h"
#include "console/cp437.h"

namespace q::checking {

// ---- expressions --------------------------------------------------------------------
bool Checker::isPlace(const Expr& e) {
    if (e.kind == EK::Name) return e.loc.store != Store::None;
    if (e.kind == EK::Index || e.kind == EK::Field) return isPlace(*e.args[0]);
    return false;
}

const Type* Checker::lvalue(Expr& e, const char* what) {
    const Type* t = expr(e);
    if (t == kErr) return kErr;
    if (!isPlace(e)) {
        err(e, std::string(what) + " : variable attendue");
        return kErr;
    }
    return t;
}

bool Checker::comparable(const Type* a, const Type* b) {
    if (numeric(a) && numeric(b)) return true;
    if (textual(a) && textual(b)) return true;
    return a->kind == K::Bool && b->kind == K::Bool;
}

Builtin Checker::builtinOf(const std::string& name) {
    std::string u = upperName(name);
    if (u == "LONGUEUR") return Builtin::Longueur;
    if (u == "SOUSCHAINE") return Builtin::Souschaine;
    if (u == "MAJUSCULE") return Builtin::Majuscule;
    if (u == "ABS") return Builtin::Abs;
    if (u == "RACINE") return Builtin::Racine;
    if (u == "ENT") return Builtin::Ent;
    if (u == "ALEA") return Builtin::Alea;
    return Builtin::None;
}

const Type* Checker::set(Expr& e, const Type* t) {
    e.type = t;
    return t;
}

const Type* Checker::expr(Expr& e) {
    switch (e.kind) {
    case EK::Int: return set(e, kInt);
    case EK::Real: return set(e, kReal);
    case EK::Str: return set(e, kStr);
    case EK::Char: return set(e, kChar);
    case EK::Bool: return set(e, kBool);
    case EK::Name: return name(e);
    case EK::Index: return index(e);
    case EK::Field: {
        const Type* b = expr(*e.args[0]);
        if (b == kErr) return set(e, kErr);
        if (b->kind != K::Record) {
            err(e, "champ " + e.name + " : enregistrement attendu");
            return set(e, kErr);
        }
        std::string up = upperName(e.name);
        for (size_t i = 0; i < b->fields.size(); ++i)
            if (b->fields[i].upper == up) {
                e.fieldIndex = static_cast<int>(i);
                return set(e, b->fields[i].type);
            }
        err(e, "champ inconnu : " + e.name);
        return set(e, kErr);
    }
    case EK::Call: return call(e);
    case EK::Builtin: return builtin(e);
    case EK::Unary: return unary(e);
    case EK::Binary: return binary(e);
    }
    return set(e, kErr);
}

const Type* Checker::name(Expr& e) {
    const Symbol* s = lookup(e.name);
    if (!s) {
        if (builtinOf(e.name) != Builtin::None) {
            e.kind = EK::Call;
            return call(e);
        }
        undeclared(e, e.name);
        return set(e, kErr);
    }
    switch (s->kind) {
    case Symbol::Const: {
        const Expr& v = *s->value;
        e.kind = v.kind;
        e.ival = v.ival;
        e.rval = v.rval;
        e.sval = v.sval;
        return set(e, s->type);
    }
    case Symbol::TypeName: err(e, e.name + " est un type, pas une valeur"); return set(e, kErr);
    case Symbol::Var: e.loc = s->loc; return set(e, s->type);
    case Symbol::Mod:
        e.kind = EK::Call;
        return call(e);
    }
    return set(e, kErr);
}

const Type* Checker::index(Expr& e) {
    const Type* b = expr(*e.args[0]);
    for (size_t i = 1; i < e.args.size(); ++i) {
        const Type* t = expr(*e.args[i]);
        if (t != kErr && t->kind != K::Int) err(*e.args[i], "indice entier attendu");
    }
    if (b == kErr) return set(e, kErr);
    if (b->kind != K::Array) {
        err(e, "indice sur une valeur qui n'est pas un tableau");
        return set(e, kErr);
    }
    size_t given = e.args.size() - 1, dims = b->dims.size();
    if (given < dims) {
        err(e, "nombre d'indices incorrect : "_cp + std::to_string(dims) + " attendu" +
                   (dims > 1 ? "s" : ""));
        return set(e, kErr);
    }
    if (given > dims) {
        if (b->elem->kind != K::Array) {
            err(e, "nombre d'indices incorrect : "_cp + std::to_string(dims) + " attendu" +
                       (dims > 1 ? "s" : ""));
            return set(e, kErr);
        }
        // t[i, j] on an array of arrays is t[i][j].
        auto inner = std::make_unique<Expr>();
        inner->kind = EK::Index;
        inner->line = e.line;
        inner->col = e.col;
        inner->begin = e.begin;
        inner->end = e.end;
        inner->type = b->elem;
        for (size_t i = 0; i <= dims; ++i) inner->args.push_back(std::move(e.args[i]));
        e.args.erase(e.args.begin(), e.args.begin() + dims + 1);
        e.args.insert(e.args.begin(), std::move(inner));
        return index(e);
    }
    return set(e, b->elem);
}

const Type* Checker::call(Expr& e) {
    const Symbol* s = lookup(e.name);
    if (!s) {
        Builtin b = builtinOf(e.name);
        if (b == Builtin::None) {
            for (auto& a : e.args) expr(*a);
            undeclared(e, e.name);
            return set(e, kErr);
        }
        e.kind = EK::Builtin;
        e.builtin = b;
        return builtin(e);
    }
    if (s->kind != Symbol::Mod || !s->module->isFunction) {
        for (auto& a : e.args) expr(*a);
        err(e, e.name + " n'est pas une fonction");
        return set(e, kErr);
    }
    arguments(e, *s->module);
    return set(e, s->module->resultType);
}

const Type* Checker::builtin(Expr& e) {
    static const int arity[] = {0, 1, 3, 1, 1, 1, 1, -1, 1};
    int n = arity[static_cast<int>(e.builtin)];
    std::vector<const Type*> t;
    for (auto& a : e.args) t.push_back(expr(*a));
    if (e.builtin == Builtin::Alea ? e.args.size() > 1 : static_cast<int>(e.args.size()) != n) {
        err(e, "nombre d'arguments incorrect pour "_cp + upperName(e.name) + " : " +
                   (e.builtin == Builtin::Alea ? std::string("0 ou 1 attendu")
                                               : std::to_string(n) + " attendu" + (n > 1 ? "s" : "")) +
                   ", " + std::to_string(e.args.size()) + " donné"_cp + (e.args.size() > 1 ? "s" : ""));
        return set(e, kErr);
    }
    for (auto* a : t)
        if (a == kErr) return set(e, kErr);
    auto want = [&](size_t i, bool ok, const char* what) {
        if (!ok) err(*e.args[i], "argument " + std::to_string(i + 1) + " de " + upperName(e.name) +
                                     " : " + what + " attendu");
        return ok;
    };
    switch (e.builtin) {
    case Builtin::Longueur:
        return set(e, want(0, textual(t[0]), "CHAINE") ? kInt : kErr);
    case Builtin::Souschaine: {
        bool ok = want(0, textual(t[0]), "CHAINE");
        ok = want(1, t[1]->kind == K::Int, "ENTIER") && ok;
        ok = want(2, t[2]->kind == K::Int, "ENTIER") && ok;
        return set(e, ok ? kStr : kErr);
    }
    case Builtin::Majuscule:
        return set(e, want(0, textual(t[0]), "CHAINE") ? t[0] : kErr);
    case Builtin::Abs:
        return set(e, want(0, numeric(t[0]), "nombre") ? t[0] : kErr);
    case Builtin::Racine:
        return set(e, want(0, numeric(t[0]), "nombre") ? kReal : kErr);
    case Builtin::Ent:
        return set(e, want(0, numeric(t[0]), "nombre") ? kInt : kErr);
    case Builtin::Alea:
        if (t.empty()) return set(e, kReal);
        return set(e, want(0, t[0]->kind == K::Int, "ENTIER") ? kInt : kErr);
    case Builtin::Fdf:
        if (!fileOperand(*e.args[0])) return set(e, kErr);
        return set(e, kBool);
    case Builtin::None: break;
    }
    return set(e, kErr);
}

const Type* Checker::unary(Expr& e) {
    const Type* t = expr(*e.args[0]);
    if (t == kErr) return set(e, kErr);
    Expr& a = *e.args[0];
    if (e.op == T::Non) {
        if (t->kind != K::Bool) {
            err(e, "NON : valeur booléenne attendue ("_cp + typeName(t) + ")");
            return set(e, kErr);
        }
        return set(e, kBool);
    }
    if (!numeric(t)) {
        err(e, "'-' : nombre attendu (" + typeName(t) + ")");
        return set(e, kErr);
    }
    if (a.kind == EK::Int && a.ival != INT64_MIN) fold(e, EK::Int, -a.ival, 0);
    else if (a.kind == EK::Real) fold(e, EK::Real, 0, -a.rval);
    return set(e, t);
}

void Checker::fold(Expr& e, EK kind, int64_t i, double r) {
    e.kind = kind;
    e.ival = i;
    e.rval = r;
    e.args.clear();
}

const Type* Checker::mismatch(Expr& e, const Type* a, const Type* b) {
    err(e, "types incompatibles pour "_cp + spelling(e.op) + " : " + typeName(a) + " et " + typeName(b));
    return set(e, kErr);
}

const Type* Checker::binary(Expr& e) {
    const Type* a = expr(*e.args[0]);
    const Type* b = expr(*e.args[1]);
    if (a == kErr || b == kErr) return set(e, kErr);
    switch (e.op) {
    case T::Plus:
        if (textual(a) && textual(b)) {
            e.opKind = K::Str;
            return set(e, kStr);
        }
        [[fallthrough]];
    case T::Minus:
    case T::Star:
        if (!numeric(a) || !numeric(b)) return mismatch(e, a, b);
        e.opKind = a->kind == K::Int && b->kind == K::Int ? K::Int : K::Real;
        foldArith(e);
        return set(e, e.opKind == K::Int ? kInt : kReal);
    case T::Slash:
        if (!numeric(a) || !numeric(b)) return mismatch(e, a, b);
        e.opKind = K::Real;
        return set(e, kReal);
    case T::Div:
    case T::Mod:
        if (a->kind != K::Int || b->kind != K::Int) return mismatch(e, a, b);
        e.opKind = K::Int;
        foldArith(e);
        return set(e, kInt);
    case T::Et:
    case T::Ou:
        if (a->kind != K::Bool || b->kind != K::Bool) return mismatch(e, a, b);
        e.opKind = K::Bool;
        return set(e, kBool);
    default:   // comparisons
        if (!comparable(a, b)) return mismatch(e, a, b);
        if (numeric(a)) e.opKind = a->kind == K::Int && b->kind == K::Int ? K::Int : K::Real;
        else if (textual(a)) e.opKind = a->kind == K::Char && b->kind == K::Char ? K::Char : K::Str;
        else e.opKind = K::Bool;
        return set(e, kBool);
    }
}

// Constant arithmetic is done here, so that bounds like N+1 are constants.
void Checker::foldArith(Expr& e) {
    Expr& a = *e.args[0];
    Expr& b = *e.args[1];
    if (e.opKind == K::Int && a.kind == EK::Int && b.kind == EK::Int) {
        int64_t r = 0;
        bool ok = true;
        switch (e.op) {
        case T::Plus: ok = !__builtin_add_overflow(a.ival, b.ival, &r); break;
        case T::Minus: ok = !__builtin_sub_overflow(a.ival, b.ival, &r); break;
        case T::Star: ok = !__builtin_mul_overflow(a.ival, b.ival, &r); break;
        case T::Div: ok = b.ival != 0 && !(b.ival == -1 && a.ival == INT64_MIN); if (ok) r = a.ival / b.ival; break;
        case T::Mod: ok = b.ival != 0 && b.ival != -1; if (ok) r = a.ival % b.ival; break;
        default: ok = false;
        }
        if (ok) fold(e, EK::Int, r, 0);
    } else if (e.opKind == K::Real && (a.kind == EK::Int || a.kind == EK::Real) &&
               (b.kind == EK::Int || b.kind == EK::Real)) {
        double x = a.kind == EK::Int ? double(a.ival) : a.rval;
        double y = b.kind == EK::Int ? double(b.ival) : b.rval;
        double r = e.op == T::Plus ? x + y : e.op == T::Minus ? x - y : x * y;
        if (std::isfinite(r)) fold(e, EK::Real, 0, r);
    }
}

}  // namespace q::checking
