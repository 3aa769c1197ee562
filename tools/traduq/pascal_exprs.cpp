// Expressions of a Pascal translation, in Pascal's priorities: not and the sign bind first,
// then * / div mod and, then + - or, then the comparisons (which Pascal does not chain).
#include <cmath>
#include <functional>
#include <optional>

#include "console/cp437.h"
#include "traduq/output.h"
#include "traduq/pascal_impl.h"

namespace traduq::pascal {

namespace {

// Higher binds tighter: comparisons 1, sums 2, products 3, signs 4. kAtom lies above them all and
// is asked for where only a name, a call or a bracketed text can stand, as before "[" or ".".
constexpr int kAtom = 6;
constexpr int kSign = 4;

// Pascal puts "and" with the products and "or" with the sums, above the comparisons, so
// comparisons joined by them need brackets: (a = 1) and (b = 2).
int priorityOf(q::TokenKind op) {
    switch (op) {
    case q::TokenKind::Star:
    case q::TokenKind::Slash:
    case q::TokenKind::Div:
    case q::TokenKind::Mod:
    case q::TokenKind::Et: return 3;
    case q::TokenKind::Plus:
    case q::TokenKind::Minus:
    case q::TokenKind::Ou: return 2;
    default: return 1;
    }
}

const char* spellingOf(q::TokenKind op) {
    switch (op) {
    case q::TokenKind::Star: return "*";
    case q::TokenKind::Slash: return "/";
    case q::TokenKind::Div: return "div";
    case q::TokenKind::Mod: return "mod";
    case q::TokenKind::Et: return "and";
    case q::TokenKind::Plus: return "+";
    case q::TokenKind::Minus: return "-";
    case q::TokenKind::Ou: return "or";
    case q::TokenKind::Eq: return "=";
    case q::TokenKind::Ne: return "<>";
    case q::TokenKind::Lt: return "<";
    case q::TokenKind::Le: return "<=";
    case q::TokenKind::Gt: return ">";
    default: return ">=";
    }
}

// Brackets are added only when the text binds less tightly than its place demands: a sum (2)
// inside a product (3) gets them, a product inside a sum does not.
std::string wrap(const std::string& text, int own, int wanted) { return own < wanted ? "(" + text + ")" : text; }

// A negative number is written with a sign and counts as one: -3 where 5 is wanted gives "(-3)".
std::string integer(int64_t v, int priority) {
    std::string s = std::to_string(v);
    return v < 0 ? wrap(s, kSign, priority) : s;
}

}  // namespace

// The value of an integer expression that Free Pascal computes while compiling (literals,
// constants, + - * div mod, Abs, Length of a literal), if it is one.
std::optional<int64_t> constantValue(const q::Expr& e) {
    // No value means either that the expression is not constant or that computing it would
    // overflow or divide by zero. Callers cannot tell these apart and must treat both as unknown.
    switch (e.kind) {
    case q::ExprKind::Int: return e.ival;
    case q::ExprKind::Unary: {
        auto v = constantValue(*e.args[0]);
        // INT64_MIN has no positive counterpart in 64 bits, so its negation has no value here.
        if (!v || e.op != q::TokenKind::Minus || *v == INT64_MIN) return std::nullopt;
        return -*v;
    }
    case q::ExprKind::Builtin:
        if (e.builtin == q::Builtin::Abs && e.type->kind == q::TypeKind::Int) {
            auto v = constantValue(*e.args[0]);
            if (!v || *v == INT64_MIN) return std::nullopt;
            return *v < 0 ? -*v : *v;
        }
        if (e.builtin == q::Builtin::Longueur && e.args[0]->kind == q::ExprKind::Str) return int64_t(e.args[0]->sval.size());
        return std::nullopt;
    case q::ExprKind::Binary: {
        if (e.opKind != q::TypeKind::Int) return std::nullopt;
        auto a = constantValue(*e.args[0]), b = constantValue(*e.args[1]);
        if (!a || !b) return std::nullopt;
        int64_t r = 0;
        switch (e.op) {
        // The builtin returns true on overflow, and r is used only when the exact result fits.
        case q::TokenKind::Plus: return __builtin_add_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        case q::TokenKind::Minus: return __builtin_sub_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        case q::TokenKind::Star: return __builtin_mul_overflow(*a, *b, &r) ? std::nullopt : std::optional<int64_t>(r);
        case q::TokenKind::Div:
            // INT64_MIN / -1 does not fit in 64 bits and is undefined in C++, so it must be caught
            // before dividing.
            if (*b == 0 || (*b == -1 && *a == INT64_MIN)) return std::nullopt;
            return *a / *b;
        case q::TokenKind::Mod:
            if (*b == 0) return std::nullopt;
            // Any number modulo -1 is 0. It is answered without computing, because INT64_MIN % -1
            // is undefined in C++.
            return *b == -1 ? 0 : *a % *b;
        default: return std::nullopt;
        }
    }
    default: return std::nullopt;
    }
}

// The module's names hide the program's, as in the algorithm. A name in neither table is only
// turned into ASCII.
std::string Translator::name(const std::string& qname) const {
    std::string u = q::upperName(qname);
    if (local_) {
        auto it = local_->values.find(u);
        if (it != local_->values.end()) return it->second;
    }
    auto it = global_.values.find(u);
    return it != global_.values.end() ? it->second : asciiName(qname);
}

// Whether computing the expression leaves a trace that the order of computing shows: ALEA, or
// a call of a module that writes, reads, uses a file, draws ALEA, changes a global variable or
// a VAR parameter (itself or by the modules it calls).
bool Translator::pure(const q::Expr& e) const {
    // True means that no trace is left. A call whose module is unknown counts as leaving one.
    return !q::anyExpr(e, [&](const q::Expr& x) {
        return (x.kind == q::ExprKind::Call && (!x.callee || effects(*x.callee))) ||
               (x.kind == q::ExprKind::Builtin && x.builtin == q::Builtin::Alea);
    });
}

bool Translator::effects(const q::Module& m) const {
    // The table is computed for all modules at the first question and kept afterwards.
    if (!effectsFound_) findEffects();
    auto it = effects_.find(&m);
    return it != effects_.end() && it->second;
}

// Calls may go round (A calls B, B calls A): each module is asked again, with what is known of
// the others, until none changes.
void Translator::findEffects() const {
    // Set before the work starts: impure calls pure, which calls effects, and that would come back
    // here without end if the flag were still down.
    effectsFound_ = true;
    auto impure = [&](const q::Expr& x) { return !pure(x); };
    auto acts = [&](const q::Stmt& s) {
        switch (s.kind) {
        case q::StmtKind::Read:
        case q::StmtKind::Write:
        case q::StmtKind::Open:
        case q::StmtKind::Close: return true;
        case q::StmtKind::Assign:
        case q::StmtKind::For: {
            // For T[I].X the variable that changes is T, so indices and fields are peeled off
            // before its store is examined. The counter of a For is treated like the target of an
            // assignment.
            const q::Expr* t = s.target.get();
            while (t->kind == q::ExprKind::Index || t->kind == q::ExprKind::Field) t = t->args[0].get();
            if (t->loc.store == q::Store::Global) return true;
            break;
        }
        default: break;
        }
        // Reached also by assignments to local variables: their expressions, indices included, may
        // still call a module with effects.
        return q::anyStmtExpr(s, impure);
    };
    auto impureLabel = [&](const q::CaseBranch& br) {
        for (const auto& l : br.labels)
            if (impure(*l)) return true;
        return false;
    };
    const auto& modules = c_.program.modules;
    // A module with refCount above zero is marked from the start, whatever its body does.
    for (const auto& m : modules) effects_[m.get()] = m->refCount > 0;
    // Marks only go from false to true, so the loop ends. If A, listed first, calls B and B
    // writes, the first round marks B, the second A, and the third finds nothing new.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& m : modules)
            if (!effects_[m.get()] && q::anyStmt(m->body, acts, impureLabel)) {
                effects_[m.get()] = true;
                changed = true;
            }
    }
}

std::string Translator::source(const q::Expr& e) const {
    return q::writtenText(c_.source, e);
}

// Whether the value could differ if read later. A literal cannot change; a variable can, when a
// module called in between assigns to it.
bool Translator::stateful(const q::Expr& e) {
    switch (e.kind) {
    case q::ExprKind::Int:
    case q::ExprKind::Real:
    case q::ExprKind::Str:
    case q::ExprKind::Char:
    case q::ExprKind::Bool: return false;
    default: return true;
    }
}

// Queues the assignment of the text to a new variable and returns the variable's name to stand in
// the expression. Assignments keep the order of the calls to ahead. The variable gets a scalar
// type, so compound values must not come here.
std::string Translator::ahead(const std::string& text, const q::Type* t) {
    std::string v = extraVariable("avant", scalarType(t->kind));
    comments_.pending.push_back(v + " := " + text + ";");
    return v;
}

bool Translator::inBounds(const q::Expr& ix, const q::Dim& d) const {
    if (auto v = constantValue(ix)) return *v >= d.lo && *v <= d.hi;
    if (ix.kind != q::ExprKind::Name) return false;
    auto it = ranges_.find({static_cast<int>(ix.loc.store), ix.loc.slot});
    return it != ranges_.end() && it->second.first >= d.lo && it->second.second <= d.hi;
}

bool Translator::canFail(const q::Expr& e) const {
    return q::anyExpr(e, [](const q::Expr& x) {
        switch (x.kind) {
        case q::ExprKind::Call: return true;
        case q::ExprKind::Builtin:
            return x.builtin != q::Builtin::Longueur && x.builtin != q::Builtin::Majuscule && x.builtin != q::Builtin::Abs;
        case q::ExprKind::Binary:
            // Any division counts, even by a constant such as 2; the divisor is not examined.
            return x.op == q::TokenKind::Div || x.op == q::TokenKind::Mod || x.op == q::TokenKind::Slash;
        default: return false;
        }
    });
}

// A constant expression the checker computed, as the algorithm wrote it.
std::string Translator::folded(const q::Expr& raw, int priority) {
    switch (raw.kind) {
    case q::ExprKind::Int: return integer(raw.ival, priority);
    case q::ExprKind::Real: return raw.rval < 0 ? wrap(realLiteral(raw.rval), kSign, priority) : realLiteral(raw.rval);
    case q::ExprKind::Name: return name(raw.name);
    // The operand is asked for one level above the sign, so a second sign gets brackets: -(-N),
    // not --N.
    case q::ExprKind::Unary: return wrap("-" + folded(*raw.args[0], kSign + 1), kSign, priority);
    case q::ExprKind::Binary: {
        int p = priorityOf(raw.op);
        // The right side is asked for one level higher than the left because operators of equal
        // priority group from the left: 10 - (3 - 2) keeps its brackets, (10 - 3) - 2 needs none.
        return wrap(folded(*raw.args[0], p) + " " + spellingOf(raw.op) + " " + folded(*raw.args[1], p + 1), p, priority);
    }
    default: return "0";
    }
}

// priority is the least binding strength that the place accepts; a text that binds less comes back
// in brackets. Besides returning the text, this raises flags in needs_, adds to checks_ and may
// queue assignments through ahead.
std::string Translator::expr(const q::Expr& e, int priority) {
    if (!replaced_.empty()) {
        // A text recorded for this very node wins over everything else and is used as it is,
        // without brackets added for priority.
        auto it = replaced_.find(&e);
        if (it != replaced_.end()) return it->second;
    }
    switch (e.kind) {
    case q::ExprKind::Int:
    case q::ExprKind::Real: {
        if (!e.name.empty()) return name(e.name);   // a constant
        auto it = rawAt_.find((static_cast<uint64_t>(e.begin) << 32) | e.end);
        // Only integers are restored to their written form, and only when the text was an
        // operation: a computed 11 whose source is N + 1 comes out as "N + 1".
        if (e.kind == q::ExprKind::Int && it != rawAt_.end() &&
            (it->second->kind == q::ExprKind::Binary || it->second->kind == q::ExprKind::Unary))
            return folded(*it->second, priority);
        if (e.kind == q::ExprKind::Int) return integer(e.ival, priority);
        std::string r = realLiteral(e.rval);
        // signbit also catches -0.0, which is not below zero yet may be written with a sign.
        return e.rval < 0 || std::signbit(e.rval) ? wrap(r, kSign, priority) : r;
    }
    case q::ExprKind::Str:
    case q::ExprKind::Char:
        if (!e.name.empty()) return name(e.name);
        return literal(e.kind == q::ExprKind::Char ? std::string(1, static_cast<char>(e.ival)) : e.sval);
    case q::ExprKind::Bool:
        if (!e.name.empty()) return name(e.name);
        return e.ival ? "True" : "False";
    case q::ExprKind::Name: return name(e.name);
    case q::ExprKind::Index: {
        std::string out = expr(*e.args[0], kAtom) + "[";
        const q::Type* t = e.args[0]->type;
        for (size_t i = 1; i < e.args.size(); ++i) {
            out += i > 1 ? ", " : "";
            const q::Expr& ix = *e.args[i];
            // args[0] is the array itself, so index i belongs to dimension i - 1.
            const q::Dim* d = t && i - 1 < t->dims.size() ? &t->dims[i - 1] : nullptr;
            if (d && !inBounds(ix, *d)) {
                // calvex's check, with its message: the index and the bounds.
                needs_.checks = true;
                std::string check = "Indice(" + expr(ix) + ", " + std::to_string(d->lo) + ", " + std::to_string(d->hi) + ", " +
                                    literal(source(*e.args[0])) + ")";
                // The call takes the place of the index between the brackets, and is also kept in
                // checks_.
                checks_.push_back(check);
                out += check;
            } else {
                out += expr(ix);
            }
        }
        return out + "]";
    }
    // The field is found by position, since its Pascal name may differ from the one in the
    // algorithm.
    case q::ExprKind::Field: return expr(*e.args[0], kAtom) + "." + fieldName(e.args[0]->type, e.fieldIndex);
    case q::ExprKind::Call: return call(e);
    case q::ExprKind::Builtin: return builtin(e);
    case q::ExprKind::Unary:
        // Asking above kSign puts any operation under "not" in brackets: "not a = b" would apply
        // to a alone in Pascal.
        if (e.op == q::TokenKind::Non) return wrap("not " + expr(*e.args[0], kSign + 1), kSign, priority);
        return wrap("-" + expr(*e.args[0], kSign + 1), kSign, priority);
    case q::ExprKind::Binary: return binary(e, priority);
    }
    return "?";
}

std::string Translator::binary(const q::Expr& e, int priority) {
    const q::Expr& a = *e.args[0];
    const q::Expr& b = *e.args[1];
    // Free Pascal also knows that an integer times 0 is 0.
    std::function<bool(const q::Expr&)> nothing = [&](const q::Expr& x) {
        // Finds zeros by form: 0, 0.0, or an integer product with such a factor, so X * 0 counts
        // although X is not constant.
        if (x.kind == q::ExprKind::Int) return x.ival == 0;
        if (x.kind == q::ExprKind::Real) return x.rval == 0;
        return x.kind == q::ExprKind::Binary && x.op == q::TokenKind::Star && x.opKind == q::TypeKind::Int &&
               (nothing(*x.args[0]) || nothing(*x.args[1]));
    };
    bool zero = nothing(b);
    // What Free Pascal would compute, and refuse, while compiling: a division by a constant zero
    // and a calculation of constants that overflows (the checker leaves them to the run).
    if (zero && e.op == q::TokenKind::Slash) {
        needs_.checks = true;
        // The divisor is dropped from the text, but the dividend is still passed, so its calls and
        // checks take place before the error.
        return "ZeroReel(" + expr(a) + ", " + lineArg() + ")";
    }
    if (e.op == q::TokenKind::Div || e.op == q::TokenKind::Mod) {
        // A divisor that may be 0 or -1 goes through calvex's checks (x MOD -1 is 0, x DIV -1
        // may overflow). Free Pascal also knows that x mod 1 is 0 and would not compute x.
        auto k = constantValue(b);
        // X div 2 stays plain, X div N becomes Quotient(X, N), and F(X) mod 1 becomes Reste(F(X),
        // 1) so that F is still called. A literal or a variable modulo 1 has nothing to compute
        // and stays plain.
        bool plain = k && *k != 0 && *k != -1 && (*k != 1 || e.op == q::TokenKind::Div || a.kind == q::ExprKind::Int ||
                                                  a.kind == q::ExprKind::Name);
        if (!plain) {
            needs_.checks = true;
            std::string x = expr(a);
            // The dividend is read before a divisor that may change it.
            if (ordering_ && stateful(a) && !pure(b)) x = ahead(x, a.type);
            return std::string(e.op == q::TokenKind::Div ? "Quotient(" : "Reste(") + x + ", " + expr(b) + ")";
        }
    }
    auto ka = constantValue(a), kb = constantValue(b);
    // For instance 9223372036854775807 + 1 becomes Debordement with its line, which moves the
    // error from compiling to running. Both sides are constants, so no computation is lost by
    // leaving them out.
    if (e.opKind == q::TypeKind::Int && ka && kb) {
        int64_t r = 0, x = *ka, y = *kb;
        bool over = (e.op == q::TokenKind::Plus && __builtin_add_overflow(x, y, &r)) ||
                    (e.op == q::TokenKind::Minus && __builtin_sub_overflow(x, y, &r)) ||
                    (e.op == q::TokenKind::Star && __builtin_mul_overflow(x, y, &r)) ||
                    (e.op == q::TokenKind::Div && y == -1 && x == INT64_MIN);
        if (over) {
            needs_.checks = true;
            return "Debordement(" + lineArg() + ")";
        }
    }
    int p = priorityOf(e.op);
    // Comparisons do not chain: both sides above them.
    int left = p == 1 ? 2 : p, right = p + 1;
    std::string l = expr(a, left);
    bool lazy = e.op == q::TokenKind::Et || e.op == q::TokenKind::Ou;
    // In X + F(1), where F changes X, Pascal does not promise to read X first. The left value
    // therefore goes into a variable before the statement, and that variable is added to F(1).
    if (!lazy && ordering_ && stateful(a) && !pure(b)) l = ahead(expr(a), a.type);
    // The right side of and / or is computed only when needed: nothing of it goes ahead.
    bool saved = ordering_;
    // An assignment queued from the right side would run its calls even when the left side already
    // decides the result. The former value is put back because this operation may itself lie
    // inside a larger one.
    if (lazy) ordering_ = false;
    std::string r = expr(b, right);
    ordering_ = saved;
    // Free Pascal, which knows the result of x and False, x or True, x * 0 and 0 * x, would not
    // compute x; calvex computes it.
    auto computed = [&](const q::Expr& x) {
        return x.kind != q::ExprKind::Int && x.kind != q::ExprKind::Bool && x.kind != q::ExprKind::Name &&
               x.kind != q::ExprKind::Real;
    };
    auto isBool = [](const q::Expr& x, bool v) { return x.kind == q::ExprKind::Bool && (x.ival != 0) == v; };
    auto isZero = [](const q::Expr& x) { return x.kind == q::ExprKind::Int && x.ival == 0; };
    bool intProduct = e.op == q::TokenKind::Star && e.opKind == q::TypeKind::Int;
    // Inside a call the left side is no longer something the compiler may skip: F(X) and False
    // becomes Calcule(F(X)) and False.
    if (computed(a) && ((e.op == q::TokenKind::Et && isBool(b, false)) || (e.op == q::TokenKind::Ou && isBool(b, true)))) {
        needs_.checks = true;
        l = "Calcule(" + expr(a) + ")";
    }
    if (intProduct && (isZero(a) || isZero(b)) && computed(isZero(b) ? a : b)) {
        // (Free Pascal 3.2 also tests the overflow of a product by 0 that it did not make.)
        needs_.checks = true;
        // The factor that is not zero is passed on for its effects and errors: F(X) * 0 and 0 *
        // F(X) both give FoisZero(F(X)).
        return "FoisZero(" + expr(isZero(b) ? a : b) + ")";
    }
    return wrap(l + " " + spellingOf(e.op) + " " + r, p, priority);
}

// Writes a value for a place of type to: compound values are converted by name when their
// structures differ, and a string meant for a character goes through Caractere with the line
// number. A null to leaves the value as it is.
std::string Translator::valueAs(const q::Expr& e, const q::Type* to, int priority) {
    if (to && e.type && compound(to->kind)) return recast(expr(e, priority), e.type, to);
    if (to && to->kind == q::TypeKind::Char && e.type && e.type->kind == q::TypeKind::Str) {
        needs_.strings = true;
        return "Caractere(" + expr(e) + ", " + lineArg() + ")";
    }
    return expr(e, priority);
}

std::string Translator::call(const q::Expr& e) {
    const q::Module* m = e.callee;
    std::string out = name(e.name);
    if (!m) return out;
    // Empty brackets make it a call everywhere: within the function's own body the bare name can
    // stand for its result instead.
    if (e.args.empty()) return m->isFunction ? out + "()" : out;
    out += "(";
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i) out += ", ";
        const q::Param& p = m->params[i];
        bool callAfter = false;
        // Whether a later argument could change what this one reads; if so, the value must be
        // taken first.
        for (size_t j = i + 1; j < e.args.size(); ++j) callAfter = callAfter || !pure(*e.args[j]);
        // A VAR parameter needs the variable itself, not a copy. Compound values stay in place
        // because ahead declares scalars only.
        if (!p.byRef && ordering_ && callAfter && stateful(*e.args[i]) && !compound(p.type->kind))
            out += ahead(valueAs(*e.args[i], p.type), p.type);
        else
            out += p.byRef ? recast(expr(*e.args[i]), e.args[i]->type, p.type) : valueAs(*e.args[i], p.type);
    }
    return out + ")";
}

std::string Translator::builtin(const q::Expr& e) {
    auto arg = [&](size_t i) { return expr(*e.args[i]); };
    switch (e.builtin) {
    case q::Builtin::Longueur:
        // The argument is a single character here and is converted, since the length asked for is
        // that of a string.
        if (e.args[0]->type->kind == q::TypeKind::Char) return "Length(string(" + arg(0) + "))";
        return "Length(" + arg(0) + ")";
    case q::Builtin::Souschaine: {
        needs_.strings = true;
        // The arguments in calvex's order when a later one calls a module with effects.
        std::string parts[3];
        for (size_t i = 0; i < 3; ++i) {
            parts[i] = arg(i);
            bool callAfter = false;
            for (size_t j = i + 1; j < 3; ++j) callAfter = callAfter || !pure(*e.args[j]);
            // The same rule as for the arguments of a module: with a call in the third place that
            // has effects, the first two are put into variables, in their order. The last argument
            // has nothing after it and stays in place.
            if (ordering_ && callAfter && stateful(*e.args[i])) parts[i] = ahead(parts[i], e.args[i]->type);
        }
        return "Souschaine(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + lineArg() + ")";
    }
    case q::Builtin::Majuscule: needs_.strings = true; return "Majuscule(" + arg(0) + ")";
    case q::Builtin::Abs:
        // A constant argument with a representable result keeps the plain Abs; any other integer
        // goes through Absolu, because the absolute value of INT64_MIN does not fit.
        if (e.type->kind == q::TypeKind::Int && !constantValue(e)) {
            needs_.checks = true;
            return "Absolu(" + arg(0) + ")";
        }
        return "Abs(" + arg(0) + ")";
    case q::Builtin::Racine:
        needs_.reals = needs_.realFunctions = true;
        return "Racine(" + arg(0) + ", " + lineArg() + ")";
    case q::Builtin::Ent:
        needs_.reals = needs_.realFunctions = true;
        return "Ent(" + arg(0) + ", " + lineArg() + ")";
    case q::Builtin::Alea:
        needs_.random = true;
        return e.args.empty() ? std::string("Alea") : "Alea(" + arg(0) + ", " + lineArg() + ")";
    case q::Builtin::Fdf:
        needs_.files = true;
        // The second argument is the file as the algorithm writes it, passed as a literal beside
        // the value itself.
        return "Fdf(" + arg(0) + ", " + literal(source(*e.args[0])) + ", " + lineArg() + ")";
    case q::Builtin::None: break;
    }
    return "?";
}

// An item of ECRIRE as text: numbers and booleans in calvex's form.
std::string Translator::text(const q::Expr& e) {
    switch (e.type->kind) {
    case q::TypeKind::Int:
    case q::TypeKind::Bool: return "Chaine(" + expr(e) + ")";
    case q::TypeKind::Real: needs_.reals = true; return "Chaine(" + expr(e) + ")";
    // Priority 3 puts a sum or a comparison in brackets, so the text can be joined to others with
    // "+".
    default: return expr(e, 3);
    }
}

// The name LIRE asks for and gives in its messages: the variable with the values of its indices.
std::string Translator::path(const q::Expr& e) {
    std::vector<std::string> parts;   // literal texts (starting with ') or expressions
    std::function<void(const q::Expr&)> walk = [&](const q::Expr& x) {
        auto text = [&](const std::string& t) {
            // Literal parts are marked by a leading \x01, which no "Chaine(" part has.
            // Neighbouring literals are merged while still raw, so that "]" and ".NOM" end up in
            // one literal.
            if (!parts.empty() && parts.back()[0] == '\x01') parts.back() += t;
            else parts.push_back("\x01" + t);
        };
        if (x.kind == q::ExprKind::Index) {
            walk(*x.args[0]);
            text("[");
            for (size_t i = 1; i < x.args.size(); ++i) {
                if (i > 1) text(", ");
                parts.push_back("Chaine(" + expr(*x.args[i]) + ")");
            }
            text("]");
        } else if (x.kind == q::ExprKind::Field) {
            walk(*x.args[0]);
            text("." + x.name);
        } else {
            text(x.name);
        }
    };
    walk(e);
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += " + ";
        // The mark is removed here and literal is applied once to the whole merged text.
        out += p[0] == '\x01' ? literal(p.substr(1)) : p;
    }
    return out;
}

}  // namespace traduq::pascal
