// Checking of declarations and statements; the entry point check().
#include <cmath>
#include <cstdio>
#include <set>

#include "q/checker_impl.h"

namespace q {

namespace checking {

// The kind's numeric value is the row index, so the rows must follow the order of TypeKind. A
// value above 5 gets row 0, the error type.
const Type* basicType(TypeKind k) {
    static const Type types[] = {
        {TypeKind::Error, {}, 1, 1, nullptr, {}, "?"},         {TypeKind::Int, {}, 1, 1, nullptr, {}, "ENTIER"},
        {TypeKind::Real, {}, 1, 1, nullptr, {}, "REEL"},       {TypeKind::Bool, {}, 1, 1, nullptr, {}, "BOOLEEN"},
        {TypeKind::Char, {}, 1, 1, nullptr, {}, "CARACTERE"},  {TypeKind::Str, {}, 1, 1, nullptr, {}, "CHAINE"},
    };
    return &types[static_cast<int>(k) <= 5 ? static_cast<int>(k) : 0];
}

// The order of the passes matters. Globals come first, because signatures and bodies use them.
// Signatures then go into globals_ before any body is checked, so modules can call one another
// whatever their order in the source. The main block follows with module_ and local_ cleared, so
// names resolve to globals and RETOURNER is refused. loopGlobalsInCalls() runs last, since it
// reads the slots and callees that these checks leave in the tree.
void Checker::run() {
    declare(prog_.decls, globals_, true);
    int64_t cells = 0;
    for (const Type* t : prog_.globalTypes) cells += t->cells;
    if (cells > kMaxElements)
        err(prog_.line, 1, "trop de données : les variables dépassent {} valeurs", {std::to_string(kMaxElements)});
    for (auto& m : prog_.modules) {
        signature(*m);
        // A module without a name, or with a name already taken, gets no symbol, but its body is
        // still checked below.
        if (m->name.empty()) continue;
        if (globals_.count(m->upper)) {
            err(m->line, m->col, "{} est déjà déclaré", {m->name});
            continue;
        }
        Symbol s;
        s.kind = Symbol::Mod;
        s.module = m.get();
        globals_[m->upper] = s;
    }
    for (auto& m : prog_.modules) body(*m);
    module_ = nullptr;
    local_ = nullptr;
    block(prog_.body);
    loopGlobalsInCalls();
}

// ---- declarations -------------------------------------------------------------------
bool Checker::fresh(Scope& scope, const std::string& name, int line, int col) {
    if (name.empty()) return false;
    if (scope.count(upperName(name))) {
        err(line, col, "{} est déjà déclaré", {name});
        return false;
    }
    return true;
}

// A name enters the scope after its own type or value is checked, so a declaration can use earlier
// ones but not itself. That keeps types free of cycles, on which the recursion in sameType() and
// containsFile() relies. For locals, module_ must already be set.
void Checker::declare(std::vector<Decl>& decls, Scope& scope, bool global) {
    for (auto& d : decls) {
        if (d.kind == Decl::Const) {
            // expr() folds in place: with N = 10, the value N+1 is by now an Int node of 11 and
            // passes isLiteral().
            const Type* t = expr(*d.value);
            if (!isLiteral(*d.value)) {
                if (t != kErr) err(*d.value, "valeur constante attendue");
                continue;
            }
            if (!fresh(scope, d.names[0], d.pos[0].first, d.pos[0].second)) continue;
            Symbol s;
            s.kind = Symbol::Const;
            s.type = t;
            s.value = d.value.get();
            scope[upperName(d.names[0])] = s;
        } else if (d.kind == Decl::TypeDef) {
            const Type* t = makeType(*d.type);
            if (!fresh(scope, d.names[0], d.pos[0].first, d.pos[0].second)) continue;
            // The first declared name is the one shown in messages; a later alias leaves it. The
            // test on the kind also keeps the shared basic types from being written to, and relies
            // on Array, Record and File coming after them in TypeKind.
            if (t->kind >= TypeKind::Array && t->name.empty()) const_cast<Type*>(t)->name = d.names[0];
            // A type that failed is declared all the same, with kErr, so that uses of its name are
            // not reported as undeclared.
            Symbol s;
            s.kind = Symbol::TypeName;
            s.type = t;
            scope[upperName(d.names[0])] = s;
        } else {
            const Type* t = makeType(*d.type);
            for (size_t i = 0; i < d.names.size(); ++i) {
                if (!fresh(scope, d.names[i], d.pos[i].first, d.pos[i].second)) continue;
                Symbol s;
                s.kind = Symbol::Var;
                s.type = t;
                // The slot is the index the type is about to get in the list, so it is taken
                // before the push: after two variables, the next gets slot 2.
                if (global) {
                    s.loc = {Store::Global, static_cast<int>(prog_.globalTypes.size())};
                    prog_.globalTypes.push_back(t);
                } else {
                    s.loc = {Store::Local, static_cast<int>(module_->localTypes.size())};
                    module_->localTypes.push_back(t);
                }
                scope[upperName(d.names[i])] = s;
            }
        }
    }
}

bool Checker::isLiteral(const Expr& e) {
    return e.kind == ExprKind::Int || e.kind == ExprKind::Real || e.kind == ExprKind::Str || e.kind == ExprKind::Char ||
           e.kind == ExprKind::Bool;
}

const Type* Checker::makeType(TypeExpr& ts) {
    switch (ts.form) {
    case TypeExpr::Basic: return basicType(ts.basic);
    case TypeExpr::Named: return namedType(ts);
    case TypeExpr::Array: return arrayType(ts);
    case TypeExpr::Record: return recordType(ts);
    case TypeExpr::File: return fileType(ts);
    }
    return kErr;
}

// Symbols and expressions hold on to the returned pointer, so prog_.types must not move its
// elements when it grows.
const Type* Checker::keep(Type t) {
    prog_.types.push_back(std::move(t));
    return &prog_.types.back();
}

const Type* Checker::namedType(const TypeExpr& ts) {
    const Symbol* s = lookup(ts.name);
    if (!s) {
        if (ts.name.find('?') == std::string::npos) err(ts.line, ts.col, "type non déclaré : {}", {ts.name});
        return kErr;
    }
    if (s->kind != Symbol::TypeName) {
        err(ts.line, ts.col, "{} n'est pas un type", {ts.name});
        return kErr;
    }
    return s->type;
}

// Goes on after a bad bound so that the others are checked too, and returns kErr at the end. For
// bounds 1..10 and 0..4, count is 10 * 5 = 50; with a record element of 3 cells, cells is 150.
const Type* Checker::arrayType(TypeExpr& ts) {
    Type t;
    t.kind = TypeKind::Array;
    t.elem = makeType(*ts.elem);
    bool ok = t.elem != kErr, tooBig = false;   // an array too large is said once, at its first such bounds
    for (auto& [lo, hi] : ts.bounds) {
        int64_t l = bound(*lo), h = bound(*hi);
        if (l == INT64_MIN || h == INT64_MIN) {
            ok = false;
            continue;
        }
        if (h < l) {
            err(*lo, "bornes de tableau inversées");
            ok = false;
            continue;
        }
        t.dims.push_back({l, h});
        int64_t n = 0;
        // Both h - l + 1 and the product can overflow, hence the checked builtins. They store the
        // wrapped result, so count is set back to 1 before the next bounds are multiplied in.
        if (__builtin_sub_overflow(h, l, &n) || __builtin_add_overflow(n, 1, &n) ||
            __builtin_mul_overflow(t.count, n, &t.count) || t.count > kMaxElements) {
            if (!tooBig) err(*lo, "tableau trop grand");
            tooBig = true;
            ok = false;
            t.count = 1;
        }
    }
    if (!ok) return kErr;
    if (__builtin_mul_overflow(t.count, t.elem->cells, &t.cells) || t.cells > kMaxElements) {
        err(ts.line, ts.col, "tableau trop grand");
        return kErr;
    }
    return keep(std::move(t));
}

// A repeated field, compared in upper case, is reported and dropped, and the record stays usable.
// A field of a wrong type makes the whole record kErr, once the remaining fields have been
// checked.
const Type* Checker::recordType(TypeExpr& ts) {
    Type t;
    t.kind = TypeKind::Record;
    bool ok = true;
    for (auto& f : ts.fields) {
        const Type* ft = makeType(*f.type);
        if (ft == kErr) ok = false;
        for (size_t i = 0; i < f.names.size(); ++i) {
            std::string up = upperName(f.names[i]);
            bool dup = false;
            for (const auto& g : t.fields) dup = dup || g.upper == up;
            if (dup) err(f.pos[i].first, f.pos[i].second, "champ déjà déclaré : {}", {f.names[i]});
            else t.fields.push_back({f.names[i], up, ft});
        }
    }
    if (!ok) return kErr;
    // A record counts one cell besides those of its fields: two ENTIER fields give 1 + 1 + 1 = 3.
    t.cells = 1;
    for (const auto& f : t.fields) t.cells += f.type->cells;
    if (t.cells > kMaxElements) {
        err(ts.line, ts.col, "enregistrement trop grand");
        return kErr;
    }
    return keep(std::move(t));
}

const Type* Checker::fileType(TypeExpr& ts) {
    Type t;
    t.kind = TypeKind::File;
    t.elem = makeType(*ts.elem);
    if (t.elem == kErr) return kErr;
    if (containsFile(t.elem)) {
        err(ts.line, ts.col, "un fichier ne peut pas contenir de fichier");
        return kErr;
    }
    return keep(std::move(t));
}

}  // namespace checking

bool containsFile(const Type* t) {
    if (t->kind == TypeKind::File) return true;
    if (t->kind == TypeKind::Array) return containsFile(t->elem);
    for (const auto& f : t->fields)
        if (containsFile(f.type)) return true;
    return false;
}

namespace checking {

// Checking the expression folds it, so N+1 is accepted when N is an integer constant. INT64_MIN is
// the mark of failure that arrayType() tests for.
int64_t Checker::bound(Expr& e) {
    const Type* t = expr(e);
    if (t == kErr) return INT64_MIN;
    if (e.kind != ExprKind::Int) {
        err(e, "borne de tableau : constante entière attendue");
        return INT64_MIN;
    }
    return e.ival;
}

// References and values are numbered apart: a reference takes the next refCount, a value the next
// index in localTypes. For (a, VAR b, c), none of them a file, the slots are 0, 0 and 1. Value
// parameters enter localTypes before body() adds the declared locals, so they hold its first
// slots.
void Checker::signature(Module& m) {
    for (auto& p : m.params) {
        p.type = p.typeExpr ? makeType(*p.typeExpr) : kErr;
        if (p.byRef || p.type->kind == TypeKind::File) {
            m.paramSlot.push_back(m.refCount++);
            p.byRef = true;   // a file is always passed by reference
        } else {
            m.paramSlot.push_back(static_cast<int>(m.localTypes.size()));
            m.localTypes.push_back(p.type);
        }
    }
    if (m.isFunction) {
        m.resultType = m.result ? makeType(*m.result) : kErr;
        if (m.resultType->kind == TypeKind::File) {
            err(m.result->line, m.result->col, "une fonction ne peut pas rendre un fichier");
            m.resultType = kErr;
        }
    }
}

// module_ and local_ are set first, since declare() takes slots from one and lookup() searches the
// other. The scope lives in this stack frame, so local_ must be cleared before returning.
void Checker::body(Module& m) {
    module_ = &m;
    Scope scope;
    local_ = &scope;
    for (size_t i = 0; i < m.params.size(); ++i) {
        auto& p = m.params[i];
        // A repeated parameter gets no second symbol but keeps its slot and type, so calls still
        // match the parameter list.
        if (!fresh(scope, p.name, p.line, p.col)) continue;
        Symbol s;
                s.kind = Symbol::Var;
        s.type = p.type;
        s.loc = {p.byRef ? Store::Ref : Store::Local, m.paramSlot[i]};
        scope[upperName(p.name)] = s;
    }
    declare(m.decls, scope, false);
    // Summed after declare(), when localTypes holds both value parameters and locals. Parameters
    // by reference are not in it and add nothing.
    for (const Type* t : m.localTypes) m.frameCells += t->cells;
    if (m.frameCells > kMaxElements) err(m.line, m.col, "trop de données locales dans {}", {m.name});
    block(m.body);
    m.checked = true;
    local_ = nullptr;
}

// The local scope is searched first, so a local name hides a global one. Null means undeclared.
const Symbol* Checker::lookup(const std::string& name) {
    std::string up = upperName(name);
    if (local_) {
        auto it = local_->find(up);
        if (it != local_->end()) return &it->second;
    }
    auto it = globals_.find(up);
    return it == globals_.end() ? nullptr : &it->second;
}

void Checker::undeclared(const Expr& e, const std::string& name) {
    // A '?' in a name stands for a letter code page 437 lacks, already said where it is.
    if (name.find('?') != std::string::npos) return;
    err(e, "identificateur non déclaré : {}", {name});
}

// ---- statements ---------------------------------------------------------------------
void Checker::block(Block& b) {
    for (auto& s : b) stmt(*s);
}

void Checker::condition(Expr* e) {
    if (!e) return;
    const Type* t = expr(*e);
    if (t != kErr && t->kind != TypeKind::Bool)
        err(*e, "condition non booléenne ({})", {typeName(t)});
}

// Completes assignable(), which lets a CHAINE go into a CARACTERE because its length may not be
// known before the run. For a literal it is known here: 'AB' is reported, 'A' passes. Named
// constants are covered too, as name() turns them into literals.
void Checker::charFromLiteral(const Type* to, const Expr& e) {
    if (to->kind == TypeKind::Char && e.kind == ExprKind::Str && e.sval.size() != 1)
        err(e, "un CARACTERE ne peut pas recevoir la chaîne '{}' ({} caractères)",
            {e.sval, std::to_string(e.sval.size())});
}

void Checker::stmt(Stmt& s) {
    switch (s.kind) {
    case StmtKind::Assign: {
        // lvalue() must come before loopVariable(), which reads the slot that name resolution
        // writes into the node. Both sides are checked before the test on kErr, so errors in
        // either are reported.
        const Type* to = lvalue(*s.target, "affectation");
        loopVariable(*s.target);
        const Type* from = expr(*s.expr);
        if (to == kErr || from == kErr) break;
        if (to->kind == TypeKind::File) err(*s.target, "affectation de fichier impossible");
        else if (containsFile(to))
            err(*s.target, "affectation impossible : le type {} contient un fichier", {typeName(to)});
        else if (!assignable(to, from))
            err(*s.expr, "types incompatibles : {} := {}", {typeName(to), typeName(from)});
        else charFromLiteral(to, *s.expr);
        break;
    }
    case StmtKind::Call: callStatement(s); break;
    case StmtKind::Read: read(s); break;
    case StmtKind::Write: write(s); break;
    case StmtKind::If:
        condition(s.expr.get());
        block(s.body);
        block(s.elseBody);
        break;
    case StmtKind::While:
    case StmtKind::Repeat:
        condition(s.expr.get());
        block(s.body);
        break;
    case StmtKind::For: {
        const Type* v = lvalue(*s.target, "boucle POUR");
        if (v != kErr && v->kind != TypeKind::Int) err(*s.target, "variable de boucle entière attendue");
        integer(s.expr.get(), "début de boucle");
        integer(s.limit.get(), "fin de boucle");
        integer(s.step.get(), "pas de boucle");
        // Tested before this loop is pushed, so it looks at the enclosing loops: a POUR i inside
        // another POUR i is reported.
        loopVariable(*s.target);
        if (s.target->kind == ExprKind::Name && s.target->loc.store != Store::None) loops_.push_back({s.target.get(), s.line});
        block(s.body);
        // Nothing was pushed for an element, a field or a wrong target, so the top entry is popped
        // only if it belongs to this loop.
        if (!loops_.empty() && loops_.back().var == s.target.get()) loops_.pop_back();
        break;
    }
    case StmtKind::Case: {
        const Type* sel = expr(*s.expr);
        if (sel != kErr && !sel->scalar()) err(*s.expr, "CAS : valeur simple attendue");
        // Shared by the branches of this CAS. Labels of an incompatible type or without a constant
        // value are not entered. The message drops the two characters of the prefix, so "n:3" is
        // shown as 3.
        std::set<std::string> seen;
        for (auto& br : s.branches) {
            for (auto& l : br.labels) {
                const Type* lt = expr(*l);
                if (sel != kErr && lt != kErr && !comparable(sel, lt))
                    err(*l, "types incompatibles : {} et {}", {typeName(sel), typeName(lt)});
                else if (auto key = labelKey(*l); !key.empty() && !seen.insert(key).second)
                    err(*l, "valeur de CAS en double : {}", {key.substr(2)});
            }
            block(br.body);
        }
        block(s.elseBody);
        break;
    }
    case StmtKind::Return: {
        const Type* t = expr(*s.expr);
        // module_ is null in the main block, so RETOURNER is refused there as it is in a
        // procedure.
        if (!module_ || !module_->isFunction) {
            err(s.line, s.col, "RETOURNER hors d'une fonction");
        } else if (t != kErr && module_->resultType != kErr && !assignable(module_->resultType, t)) {
            err(*s.expr, "types incompatibles : la fonction rend {}, la valeur est {}",
                {typeName(module_->resultType), typeName(t)});
        } else if (t != kErr && module_->resultType != kErr) {
            charFromLiteral(module_->resultType, *s.expr);
        }
        break;
    }
    case StmtKind::Open: {
        fileOperand(*s.target);
        const Type* n = expr(*s.items[0]);
        if (n != kErr && !textual(n)) err(*s.items[0], "nom de fichier (CHAINE) attendu");
        break;
    }
    case StmtKind::Close: fileOperand(*s.target); break;
    }
}

// A constant label as a key that equal labels share ("n:3", "t:a", "b:VRAI"), then its value as
// shown; empty for a label that is not a constant.
std::string Checker::labelKey(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Int: return "n:" + std::to_string(e.ival);
    // This format writes a small whole number without a point, so 3.0 gives "n:3" and counts as a
    // duplicate of the integer 3.
    case ExprKind::Real: {
        char buf[40];
        snprintf(buf, sizeof buf, "%.17g", e.rval);
        return std::string("n:") + buf;
    }
    // Same prefix and quotes as for a string, so the character 'a' and the string 'a' are
    // duplicates.
    case ExprKind::Char: return "t:'" + std::string(1, static_cast<char>(e.ival)) + "'";
    case ExprKind::Str: return "t:'" + e.sval + "'";
    case ExprKind::Bool: return e.ival ? "b:VRAI" : "b:FAUX";
    default: return {};
    }
}

// The variable of a POUR under way does not change but by the loop itself.
void Checker::loopVariable(const Expr& target) {
    // stmt() tracks plain variables only, so elements and fields need no test. Store and slot
    // identify the variable, not its name: a local is not mistaken for a global of the same name.
    if (target.kind != ExprKind::Name || target.loc.store == Store::None) return;
    for (const auto& l : loops_)
        if (l.var->loc.store == target.loc.store && l.var->loc.slot == target.loc.slot) {
            err(target, "{} est la variable de la boucle POUR de la ligne {} : elle ne peut pas changer dans la boucle",
                {target.name, std::to_string(l.line)});
            return;
        }
}

void Checker::integer(Expr* e, const char* what) {
    if (!e) return;
    const Type* t = expr(*e);
    if (t != kErr && t->kind != TypeKind::Int) err(*e, std::string(what) + " : valeur entière attendue");
}

// Returns null, not kErr, once the operand is refused, so callers test the pointer.
const Type* Checker::fileOperand(Expr& e) {
    const Type* t = expr(e);
    if (t == kErr) return nullptr;
    if (t->kind != TypeKind::File || !isPlace(e)) {
        err(e, "variable fichier attendue");
        return nullptr;
    }
    return t;
}

// A first operand of a file type names the file that LIRE or ECRIRE uses: it becomes the target,
// and the values start after it. Returns the index of the first value.
size_t Checker::fileTarget(Stmt& s, const Type*& file, const char* missing) {
    file = nullptr;
    if (s.items.empty()) return 0;
    const Type* t = expr(*s.items[0]);
    if (t->kind != TypeKind::File) return 0;
    // file may come back null after an error while s.target is set all the same. read() and
    // write() then still treat the statement as a file operation and skip the type comparison.
    file = fileOperand(*s.items[0]);
    // The move leaves a null pointer in items[0]. The caller starts at index 1 and erases that
    // entry when done.
    s.target = std::move(s.items[0]);
    if (s.items.size() < 2) err(s.line, s.col, missing);
    return 1;
}

void Checker::read(Stmt& s) {
    const Type* file = nullptr;
    size_t first = fileTarget(s, file, "LIRE : variable attendue après le fichier");
    for (size_t i = first; i < s.items.size(); ++i) {
        Expr& e = *s.items[i];
        const Type* t = lvalue(e, "lecture");
        if (t == kErr) continue;
        loopVariable(e);
        if (s.target) {
            // Reading from a file needs the same type, without conversion, whereas write() accepts
            // whatever assignable() does.
            if (file && !sameType(file->elem, t))
                err(e, "types incompatibles : le fichier contient {}, la variable est {}",
                    {typeName(file->elem), typeName(t)});
        } else if (!t->scalar()) {
            err(e, "LIRE : variable simple attendue");
        }
    }
    // Removes the null entry left by fileTarget(); loopGlobalsInCalls() later dereferences each
    // item.
    if (s.target) s.items.erase(s.items.begin());
}

void Checker::write(Stmt& s) {
    const Type* file = nullptr;
    size_t first = fileTarget(s, file, "ECRIRE : valeur attendue après le fichier");
    for (size_t i = first; i < s.items.size(); ++i) {
        Expr& e = *s.items[i];
        // Index 0 is reached only when there is no file. fileTarget() has then checked this item
        // already, so its stored type is used instead of checking it twice.
        const Type* t = i == 0 ? s.items[0]->type : expr(e);
        if (t == kErr) continue;
        if (s.target) {
            if (file && !assignable(file->elem, t))
                err(e, "types incompatibles : le fichier contient {}, la valeur est {}",
                    {typeName(file->elem), typeName(t)});
        } else if (!t->scalar()) {
            err(e, "ECRIRE : valeur simple attendue");
        }
    }
    if (s.target) s.items.erase(s.items.begin());
}

void Checker::callStatement(Stmt& s) {
    Expr& e = *s.expr;
    const Symbol* sym = lookup(e.name);
    if (!sym) {
        // The arguments are checked although the call is refused, so that errors inside them are
        // reported too.
        for (auto& a : e.args) expr(*a);
        if (builtinOf(e.name) != Builtin::None)
            err(e, "{} est une fonction : son résultat doit être utilisé", {e.name});
        else undeclared(e, e.name);
        return;
    }
    if (sym->kind != Symbol::Mod) {
        for (auto& a : e.args) expr(*a);
        err(e, "{} n'est pas une procédure", {e.name});
        return;
    }
    if (sym->module->isFunction)
        err(e, "{} est une fonction : son résultat doit être utilisé", {e.name});
    arguments(e, *sym->module);
}

// The callee is recorded before the count is compared, so a call with a wrong number of arguments
// still counts in loopGlobalsInCalls(). A parameter by reference needs a variable of the same
// type, as the module may store into it: an ENTIER variable is refused for a VAR REEL parameter
// but accepted for a REEL one passed by value.
void Checker::arguments(Expr& e, Module& m) {
    e.callee = &m;
    if (e.args.size() != m.params.size()) {
        for (auto& a : e.args) expr(*a);
        err(e, "nombre d'arguments incorrect pour {} : {}", {m.name, counts(std::to_string(m.params.size()), m.params.size() > 1, e.args.size())});
        return;
    }
    for (size_t i = 0; i < e.args.size(); ++i) {
        const Param& p = m.params[i];
        Expr& a = *e.args[i];
        const Type* t = expr(a);
        if (t == kErr || p.type == kErr) continue;
        std::string n = std::to_string(i + 1);
        if (p.byRef) {
            if (!isPlace(a)) err(a, "argument {} de {} : une variable est attendue (paramètre VAR)", {n, m.name});
            else if (!sameType(p.type, t))
                err(a, "types incompatibles pour l'argument {} de {} : {} attendu, {} donné",
                    {n, m.name, typeName(p.type), typeName(t)});
            else loopVariable(a);   // the module could change it through its VAR parameter
        } else if (!assignable(p.type, t)) {
            err(a, "types incompatibles pour l'argument {} de {} : {} attendu, {} donné",
                {n, m.name, typeName(p.type), typeName(t)});
        } else {
            charFromLiteral(p.type, a);
        }
    }
}

namespace {

// Calls f on every call of a module in the statements of a block, nested ones included.
template <class F>
void forEachCall(const Block& b, F&& f) {
    forEachBlockExpr(b, [&](const Expr& top) {
        forEachExpr(top, [&](const Expr& e) {
            if (e.kind == ExprKind::Call && e.callee) f(e);
        });
    });
}

bool isGlobalName(const Expr& e) { return e.kind == ExprKind::Name && e.loc.store == Store::Global; }

}  // namespace

// The globals each module may change, by itself or through the modules it calls: an assignment,
// LIRE, a POUR, or a VAR argument. A POUR over a global may not call in its loop a module that
// changes that global: the loop's passes would no longer be those its bounds say.
void Checker::loopGlobalsInCalls() {
    std::unordered_map<const Module*, std::set<int>> changes;
    std::unordered_map<const Module*, std::set<const Module*>> callees;
    for (const auto& m : prog_.modules) {
        // Makes an entry even for a module that changes nothing. The propagation below looks up
        // changes[c] while walking changes, and an insertion there could rehash the map under the
        // loop.
        std::set<int>& own = changes[m.get()];
        forEachStmt(m->body, [&](const Stmt& s) {
            if ((s.kind == StmtKind::Assign || s.kind == StmtKind::For) && s.target && isGlobalName(*s.target))
                own.insert(s.target->loc.slot);
            if (s.kind == StmtKind::Read)
                for (const auto& e : s.items)
                    if (isGlobalName(*e)) own.insert(e->loc.slot);
        });
        forEachCall(m->body, [&](const Expr& call) {
            callees[m.get()].insert(call.callee);
            // The call may have a wrong number of arguments, hence both limits. A VAR argument
            // counts as a change whether or not the callee writes to it.
            for (size_t i = 0; i < call.args.size() && i < call.callee->params.size(); ++i)
                if (call.callee->params[i].byRef && isGlobalName(*call.args[i])) own.insert(call.args[i]->loc.slot);
        });
    }
    // Repeats until a pass adds nothing: if A calls B, B calls C and C changes slot 3, the slot
    // reaches B and then A, in whatever order the map is walked. It ends because the sets only
    // grow and the slots are finite in number. For a module that calls itself, the inserted values
    // are already present, so the set being walked does not change.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [m, own] : changes)
            for (const Module* c : callees[m])
                for (int g : changes[c]) grew |= own.insert(g).second;
    }
    auto loops = [&](const Block& body) {
        forEachStmt(body, [&](const Stmt& s) {
            if (s.kind != StmtKind::For || !s.target || !isGlobalName(*s.target)) return;
            int slot = s.target->loc.slot;
            // Only the loop body is walked, not the bounds or the step. A module that runs a POUR
            // over a global and calls itself inside is reported, because that POUR puts the global
            // in the module's own set.
            forEachCall(s.body, [&](const Expr& call) {
                if (changes[call.callee].count(slot))
                    err(call,
                        "{} est la variable de la boucle POUR de la ligne {} : elle ne peut pas changer dans la "
                        "boucle ({} la change)",
                        {s.target->name, std::to_string(s.line), call.callee->name});
            });
        });
    };
    for (const auto& m : prog_.modules) loops(m->body);
    loops(prog_.body);
}

}  // namespace checking


// Basic types carry their name from the table in basicType(), so the switch serves arrays, records
// and files without a declared name.
std::string typeName(const Type* t) {
    if (!t) return "?";
    if (!t->name.empty()) return t->name;
    switch (t->kind) {
    case TypeKind::Array: return "tableau";
    case TypeKind::Record: return "enregistrement";
    case TypeKind::File: return "fichier";
    default: return "?";
    }
}

// Compares structure and ignores declared type names. Array dimensions must agree in number and
// length but not in bounds, so 1..10 matches 0..9. Records need the same field names and types in
// the same order. An array of arrays differs from an array of two dimensions, which has two
// entries in dims instead of one.
bool sameType(const Type* a, const Type* b) {
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
    case TypeKind::Array:
        if (a->dims.size() != b->dims.size()) return false;
        for (size_t i = 0; i < a->dims.size(); ++i)
            if (a->dims[i].size() != b->dims[i].size()) return false;
        return sameType(a->elem, b->elem);
    case TypeKind::Record:
        if (a->fields.size() != b->fields.size()) return false;
        for (size_t i = 0; i < a->fields.size(); ++i)
            if (a->fields[i].upper != b->fields[i].upper || !sameType(a->fields[i].type, b->fields[i].type))
                return false;
        return true;
    case TypeKind::File: return sameType(a->elem, b->elem);
    default: return true;
    }
}

// The conversions apply to a whole value, not inside it: an ENTIER goes into a REEL, but an array
// of ENTIER does not go into an array of REEL, since sameType() decides there. A FICHIER is
// refused even for the same type. kErr gets no special treatment, so callers filter it out first.
bool assignable(const Type* to, const Type* from) {
    if (to->kind == TypeKind::Real && from->kind == TypeKind::Int) return true;
    if (to->kind == TypeKind::Str && from->kind == TypeKind::Char) return true;
    if (to->kind == TypeKind::Char && from->kind == TypeKind::Str) return true;   // checked when run: one character
    if (to->kind == TypeKind::File) return false;
    return sameType(to, from);
}

void check(Program& program, Diagnostics& diags) { checking::Checker(program, diags).run(); }

}  // namespace q
