// Checking of expressions: types, places, calls, standard functions, constant folding.
#include <cmath>

#include "q/checker_impl.h"

namespace q::checking {

// ---- expressions --------------------------------------------------------------------
bool Checker::isPlace(const Expr& e) {
    // name() fills in the storage, so expr() must have run on the expression first. An element or
    // a field is a place when the variable it starts from is one.
    if (e.kind == ExprKind::Name) return e.loc.store != Store::None;
    if (e.kind == ExprKind::Index || e.kind == ExprKind::Field) return isPlace(*e.args[0]);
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

// ENTIER mixes with REEL and CARACTERE with CHAINE. Arrays, records and files are not comparable,
// even with their own type.
bool Checker::comparable(const Type* a, const Type* b) {
    if (numeric(a) && numeric(b)) return true;
    if (textual(a) && textual(b)) return true;
    return a->kind == TypeKind::Bool && b->kind == TypeKind::Bool;
}

// Callers try lookup() first, so a declared name hides the standard function of the same name.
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

// The stored type also marks a node as checked: joinBrackets() leaves a typed base alone, and
// write() reuses the type of its first item.
const Type* Checker::set(Expr& e, const Type* t) {
    e.type = t;
    return t;
}

// May rewrite the node: a constant's name becomes a literal, a function's name a Call, constant
// arithmetic a literal. kErr tells the caller to add no message of its own. Some expressions are
// checked twice, as by fileTarget() and then fileOperand(), so a rewritten node must give the same
// type again.
const Type* Checker::expr(Expr& e) {
    switch (e.kind) {
    case ExprKind::Int: return set(e, kInt);
    case ExprKind::Real: return set(e, kReal);
    case ExprKind::Str: return set(e, kStr);
    case ExprKind::Char: return set(e, kChar);
    case ExprKind::Bool: return set(e, kBool);
    case ExprKind::Name: return name(e);
    case ExprKind::Index: return index(e);
    case ExprKind::Field: {
        const Type* b = expr(*e.args[0]);
        if (b == kErr) return set(e, kErr);
        if (b->kind != TypeKind::Record) {
            err(e, "champ {} : enregistrement attendu", {e.name});
            return set(e, kErr);
        }
        if (functionResult(*e.args[0], e, "prendre un champ dans")) return set(e, kErr);
        std::string up = upperName(e.name);
        for (size_t i = 0; i < b->fields.size(); ++i)
            if (b->fields[i].upper == up) {
                e.fieldIndex = static_cast<int>(i);
                return set(e, b->fields[i].type);
            }
        err(e, "champ inconnu : {}", {e.name});
        return set(e, kErr);
    }
    case ExprKind::Call: return call(e);
    case ExprKind::Builtin: return builtin(e);
    case ExprKind::Unary: return unary(e);
    case ExprKind::Binary: return binary(e);
    }
    return set(e, kErr);
}

const Type* Checker::name(Expr& e) {
    const Symbol* s = lookup(e.name);
    if (!s) {
        // Lets a standard function be written without brackets, which suits ALEA, whose argument
        // is optional.
        if (builtinOf(e.name) != Builtin::None) {
            e.kind = ExprKind::Call;
            return call(e);
        }
        undeclared(e, e.name);
        return set(e, kErr);
    }
    switch (s->kind) {
    case Symbol::Const: {
        // The node becomes a copy of the literal, so foldArith(), bound() and labelKey() see a
        // plain value: with N = 10, a use of N is an Int node with ival 10. Being no longer a
        // Name, it is refused by isPlace() as a target.
        const Expr& v = *s->value;
        e.kind = v.kind;
        e.ival = v.ival;
        e.rval = v.rval;
        e.sval = v.sval;
        return set(e, s->type);
    }
    case Symbol::TypeName: err(e, "{} est un type, pas une valeur", {e.name}); return set(e, kErr);
    case Symbol::Var: e.loc = s->loc; return set(e, s->type);
    case Symbol::Mod:
        e.kind = ExprKind::Call;
        return call(e);
    }
    return set(e, kErr);
}

// b[i][j] on an array of two dimensions is b[i, j]: a bracket that gives fewer indices than the
// array has dimensions takes the indices of the next one (and m[i, j] on an array of arrays is
// m[i][j], below), so that both forms mean the same.
void Checker::joinBrackets(Expr& e) {
    if (e.args[0]->kind != ExprKind::Index || e.args[0]->type) return;
    Expr& in = *e.args[0];
    // Goes innermost first. For b[i][j][k] on three dimensions, the inner node becomes b[i, j];
    // its 2 indices are fewer than 3, so it then takes k.
    joinBrackets(in);
    const Type* b = typed(*in.args[0]);
    if (b == kErr || b->kind != TypeKind::Array || in.args.size() - 1 >= b->dims.size()) return;
    // The inner node is taken out first, because assigning e.args below destroys the elements it
    // held.
    ExprP inner = std::move(e.args[0]);
    std::vector<ExprP> args = std::move(inner->args);
    for (size_t i = 1; i < e.args.size(); ++i) args.push_back(std::move(e.args[i]));
    e.args = std::move(args);
}

// The result of a function is a value, not a variable: it is put in a variable to be indexed.
bool Checker::functionResult(const Expr& base, const Expr& e, const char* what) {
    if (base.kind != ExprKind::Call) return false;
    err(e, "on ne peut pas {} le résultat de la fonction {} : le ranger d'abord dans une variable", {what, base.name});
    return true;
}

const Type* Checker::index(Expr& e) {
    joinBrackets(e);
    const Type* b = typed(*e.args[0]);
    // The indices are checked even when the base is wrong, so that their own errors are reported.
    for (size_t i = 1; i < e.args.size(); ++i) {
        const Type* t = expr(*e.args[i]);
        if (t != kErr && t->kind != TypeKind::Int) err(*e.args[i], "indice entier attendu");
    }
    if (b == kErr) return set(e, kErr);
    if (b->kind == TypeKind::Array && functionResult(*e.args[0], e, "indicer")) return set(e, kErr);
    if (b->kind != TypeKind::Array) {
        err(e, "indice sur une valeur qui n'est pas un tableau");
        return set(e, kErr);
    }
    size_t given = e.args.size() - 1, dims = b->dims.size();
    if (given < dims) {
        err(e, "nombre d'indices incorrect : {} attendu{}", {std::to_string(dims), dims > 1 ? "s" : ""});
        return set(e, kErr);
    }
    if (given > dims) {
        if (b->elem->kind != TypeKind::Array) {
            err(e, "nombre d'indices incorrect : {} attendu{}", {std::to_string(dims), dims > 1 ? "s" : ""});
            return set(e, kErr);
        }
        // t[i, j] on an array of arrays is t[i][j].
        auto inner = std::make_unique<Expr>();
        inner->kind = ExprKind::Index;
        inner->line = e.line;
        inner->col = e.col;
        inner->begin = e.begin;
        inner->end = e.end;
        // With its type set, the inner node counts as checked, and joinBrackets() leaves it as it
        // is.
        inner->type = b->elem;
        // The base and the first dims indices move inside, hence the <=. With dims = 1, args {t,
        // i, j} gives an inner {t, i}; the two emptied entries are erased and {inner, j} remains.
        // The call to index() then applies j to the element type, and splits again if indices are
        // still left over.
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
        e.kind = ExprKind::Builtin;
        e.builtin = b;
        return builtin(e);
    }
    if (s->kind != Symbol::Mod || !s->module->isFunction) {
        for (auto& a : e.args) expr(*a);
        err(e, "{} n'est pas une fonction", {e.name});
        return set(e, kErr);
    }
    // The result type is returned even if the arguments were wrong, so the surrounding expression
    // is still checked.
    arguments(e, *s->module);
    return set(e, s->module->resultType);
}

const Type* Checker::builtin(Expr& e) {
    // Indexed by the numeric value of Builtin, so the entries must follow its order. The -1
    // belongs to ALEA, which takes 0 or 1 arguments and has its own test below.
    static const int arity[] = {0, 1, 3, 1, 1, 1, 1, -1, 1};
    int n = arity[static_cast<int>(e.builtin)];
    std::vector<const Type*> t;
    for (auto& a : e.args) t.push_back(expr(*a));
    if (e.builtin == Builtin::Alea ? e.args.size() > 1 : static_cast<int>(e.args.size()) != n) {
        std::string given = e.builtin == Builtin::Alea ? counts("0 ou 1", false, e.args.size())
                                                       : counts(std::to_string(n), n > 1, e.args.size());
        err(e, "nombre d'arguments incorrect pour {} : {}", {upperName(e.name), given});
        return set(e, kErr);
    }
    for (auto* a : t)
        if (a == kErr) return set(e, kErr);
    auto want = [&](size_t i, bool ok, const char* what) {
        if (!ok) err(*e.args[i], "argument {} de {} : {} attendu", {std::to_string(i + 1), upperName(e.name), what});
        return ok;
    };
    switch (e.builtin) {
    case Builtin::Longueur:
        return set(e, want(0, textual(t[0]), "CHAINE") ? kInt : kErr);
    case Builtin::Souschaine: {
        bool ok = want(0, textual(t[0]), "CHAINE");
        // want() stands to the left of && so that it runs, and reports, even after an earlier
        // argument has failed.
        ok = want(1, t[1]->kind == TypeKind::Int, "ENTIER") && ok;
        ok = want(2, t[2]->kind == TypeKind::Int, "ENTIER") && ok;
        return set(e, ok ? kStr : kErr);
    }
    case Builtin::Majuscule:
        // Keeps the argument's type: a CARACTERE gives a CARACTERE, a CHAINE a CHAINE.
        return set(e, want(0, textual(t[0]), "CHAINE") ? t[0] : kErr);
    case Builtin::Abs:
        return set(e, want(0, numeric(t[0]), "nombre") ? t[0] : kErr);
    case Builtin::Racine:
        return set(e, want(0, numeric(t[0]), "nombre") ? kReal : kErr);
    case Builtin::Ent:
        return set(e, want(0, numeric(t[0]), "nombre") ? kInt : kErr);
    case Builtin::Alea:
        if (t.empty()) return set(e, kReal);
        return set(e, want(0, t[0]->kind == TypeKind::Int, "ENTIER") ? kInt : kErr);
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
    if (e.op == TokenKind::Non) {
        if (t->kind != TypeKind::Bool) {
            err(e, "NON : valeur booléenne attendue ({})", {typeName(t)});
            return set(e, kErr);
        }
        return set(e, kBool);
    }
    if (!numeric(t)) {
        err(e, "'-' : nombre attendu ({})", {typeName(t)});
        return set(e, kErr);
    }
    // The negation of INT64_MIN does not fit in int64_t, so that operand stays unfolded. fold()
    // destroys the operand that a refers to, so a must not be read after it.
    if (a.kind == ExprKind::Int && a.ival != INT64_MIN) fold(e, ExprKind::Int, -a.ival, 0);
    else if (a.kind == ExprKind::Real) fold(e, ExprKind::Real, 0, -a.rval);
    return set(e, t);
}

// The values come in as copies because clearing args destroys the operands they were read from.
// Setting the type is left to the caller.
void Checker::fold(Expr& e, ExprKind kind, int64_t i, double r) {
    e.kind = kind;
    e.ival = i;
    e.rval = r;
    e.args.clear();
}

const Type* Checker::mismatch(Expr& e, const Type* a, const Type* b) {
    err(e, "types incompatibles pour {} : {} et {}", {spelling(e.op), typeName(a), typeName(b)});
    return set(e, kErr);
}

const Type* Checker::binary(Expr& e) {
    const Type* a = expr(*e.args[0]);
    const Type* b = expr(*e.args[1]);
    if (a == kErr || b == kErr) return set(e, kErr);
    switch (e.op) {
    case TokenKind::Plus:
        // Joining two CARACTERE gives a CHAINE. A text with a number falls through to the numeric
        // test and is reported there.
        if (textual(a) && textual(b)) {
            e.opKind = TypeKind::Str;
            return set(e, kStr);
        }
        [[fallthrough]];
    case TokenKind::Minus:
    case TokenKind::Star:
        if (!numeric(a) || !numeric(b)) return mismatch(e, a, b);
        e.opKind = a->kind == TypeKind::Int && b->kind == TypeKind::Int ? TypeKind::Int : TypeKind::Real;
        foldArith(e);
        return set(e, e.opKind == TypeKind::Int ? kInt : kReal);
    case TokenKind::Slash:
        if (!numeric(a) || !numeric(b)) return mismatch(e, a, b);
        e.opKind = TypeKind::Real;
        return set(e, kReal);
    case TokenKind::Div:
    case TokenKind::Mod:
        if (a->kind != TypeKind::Int || b->kind != TypeKind::Int) return mismatch(e, a, b);
        e.opKind = TypeKind::Int;
        foldArith(e);
        return set(e, kInt);
    case TokenKind::Et:
    case TokenKind::Ou:
        if (a->kind != TypeKind::Bool || b->kind != TypeKind::Bool) return mismatch(e, a, b);
        e.opKind = TypeKind::Bool;
        return set(e, kBool);
    default:   // comparisons
        if (!comparable(a, b)) return mismatch(e, a, b);
        // Mixed operands take the wider kind: ENTIER with REEL compares as Real, CARACTERE with
        // CHAINE as Str.
        if (numeric(a)) e.opKind = a->kind == TypeKind::Int && b->kind == TypeKind::Int ? TypeKind::Int : TypeKind::Real;
        else if (textual(a)) e.opKind = a->kind == TypeKind::Char && b->kind == TypeKind::Char ? TypeKind::Char : TypeKind::Str;
        else e.opKind = TypeKind::Bool;
        return set(e, kBool);
    }
}

// Constant arithmetic is done here, so that bounds like N+1 are constants.
void Checker::foldArith(Expr& e) {
    Expr& a = *e.args[0];
    Expr& b = *e.args[1];
    // With N = 10, N+1 arrives as the literals 10 and 1 and the node becomes 11. If the result
    // does not fit, ok is false and the node stays an operation.
    if (e.opKind == TypeKind::Int && a.kind == ExprKind::Int && b.kind == ExprKind::Int) {
        int64_t r = 0;
        bool ok = true;
        switch (e.op) {
        case TokenKind::Plus: ok = !__builtin_add_overflow(a.ival, b.ival, &r); break;
        case TokenKind::Minus: ok = !__builtin_sub_overflow(a.ival, b.ival, &r); break;
        case TokenKind::Star: ok = !__builtin_mul_overflow(a.ival, b.ival, &r); break;
        // Division by zero and INT64_MIN / -1 are undefined in C++, so both stay unfolded. The
        // quotient is cut toward zero: -7 and 2 give -3, and the remainder below is -1.
        case TokenKind::Div: ok = b.ival != 0 && !(b.ival == -1 && a.ival == INT64_MIN); if (ok) r = a.ival / b.ival; break;
        // INT64_MIN % -1 is undefined too; a divisor of -1 is left unfolded whatever the left
        // operand.
        case TokenKind::Mod: ok = b.ival != 0 && b.ival != -1; if (ok) r = a.ival % b.ival; break;
        default: ok = false;
        }
        if (ok) fold(e, ExprKind::Int, r, 0);
    } else if (e.opKind == TypeKind::Real && (a.kind == ExprKind::Int || a.kind == ExprKind::Real) &&
               (b.kind == ExprKind::Int || b.kind == ExprKind::Real)) {
        double x = a.kind == ExprKind::Int ? double(a.ival) : a.rval;
        double y = b.kind == ExprKind::Int ? double(b.ival) : b.rval;
        // The last case is Star: binary() does not call this for Slash, and Div and Mod work in
        // Int.
        double r = e.op == TokenKind::Plus ? x + y : e.op == TokenKind::Minus ? x - y : x * y;
        // A result that overflows to infinity is not turned into a literal.
        if (std::isfinite(r)) fold(e, ExprKind::Real, 0, r);
    }
}

}  // namespace q::checking
