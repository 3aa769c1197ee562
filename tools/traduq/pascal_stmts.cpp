// Statements of a Pascal translation, one Pascal statement per line, with calvex's behaviour
// where plain Pascal differs: LIRE and ECRIRE through the library, a POUR whose step is not 1
// or -1 as a loop that keeps Q's rules, a CAS that Pascal's case cannot hold as tests.
#include <algorithm>
#include <functional>

#include "console/cp437.h"
#include "traduq/pascal_impl.h"

namespace traduq::pascal {

namespace {

bool isLiteral(const q::Expr& e) {
    return e.kind == q::ExprKind::Int || e.kind == q::ExprKind::Real || e.kind == q::ExprKind::Str ||
           e.kind == q::ExprKind::Char || e.kind == q::ExprKind::Bool;
}

// Drops the ';' that ends the text (before a comment at the end of its line, too).
void dropLastSemicolon(std::string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\n') --end;
    size_t lineStart = text.rfind('\n', end - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t semi = text.find(';', lineStart);
    if (semi != std::string::npos && semi < end) text.erase(semi, 1);
}

// Whether x names the variable var.
bool sameVariable(const q::Expr& x, const q::Expr& var) {
    return x.kind == q::ExprKind::Name && x.loc.store == var.loc.store && x.loc.slot == var.loc.slot;
}

}  // namespace

bool Translator::calls(const q::Expr& e) {
    return q::anyExpr(e, [](const q::Expr& x) {
        return x.kind == q::ExprKind::Call || (x.kind == q::ExprKind::Builtin && x.builtin == q::Builtin::Alea);
    });
}

int Translator::block(const q::Block& b, Writer& w) {
    int n = 0;
    for (const auto& s : b) n += statement(*s, w);
    return n;
}

// A body under if, while, for or a case label: one statement as it is, several (or none) in
// begin ... end. `after` ends the last line (";" or nothing before an else).
void Translator::nested(const q::Block& b, Writer& w, const std::string& after, bool forceBlock, const std::string& lead,
                        const std::string& tail) {
    Writer inner(comments_);
    inner.indent = w.indent + 1;
    if (!lead.empty()) inner.line(lead);
    int n = block(b, inner) + !lead.empty() + !tail.empty();
    if (!tail.empty()) inner.line(tail);
    if (n == 1 && !forceBlock) {
        std::string& t = inner.text();
        if (after.empty()) dropLastSemicolon(t);
        w.append(inner);
        return;
    }
    w.line("begin");
    w.append(inner);
    w.line("end" + after);
}

// Every statement begins with its step, on its line: Pas(n); then the statement.
int Translator::statement(const q::Stmt& s, Writer& w) {
    w.commentsBefore(s.line);
    line_ = s.line;
    recast_ = false;
    w.prefix = stepAt(s.line) + " ";
    bool savedOrdering = ordering_;
    ordering_ = true;
    int n = 0;
    switch (s.kind) {
    case q::StmtKind::Assign: n = assignment(s, w); break;
    case q::StmtKind::Call: w.line(noted(call(*s.expr) + ";"), s.line); n = 1; break;
    case q::StmtKind::Read: n = read(s, w); break;
    case q::StmtKind::Write: n = write(s, w); break;
    case q::StmtKind::If: n = ifStatement(s, w); break;
    case q::StmtKind::For: n = forLoop(s, w); break;
    case q::StmtKind::While:
        // The first test of the condition is the statement's step; each other test has its own.
    {
        std::string condition = expr(*s.expr);
        if (comments_.pending.empty()) {
            w.line("while " + condition + " do", s.line);
            nested(s.body, w, ";", false, "", stepAt(s.line));
            n = 1;
            break;
        }
        // Operands of the condition computed ahead: at each test, inside the loop.
        std::vector<std::string> first = std::move(comments_.pending);
        comments_.pending.clear();
        w.line("while True do", s.line);
        w.line("begin");
        w.indent++;
        for (const auto& a : first) w.line(a);
        w.line("if not (" + condition + ") then");
        w.line("  Break;");
        block(s.body, w);
        w.commentsBefore(s.endLine);
        w.line(stepAt(s.line));
        w.indent--;
        w.line("end;");
        n = 1;
        break;
    }
    case q::StmtKind::Repeat: {
        w.line("repeat", s.line);
        w.indent++;
        block(s.body, w);
        w.commentsBefore(s.endLine);
        w.line(stepAt(s.endLine));
        w.indent--;
        line_ = s.endLine;
        w.line("until " + expr(*s.expr) + ";", s.endLine);
        n = 1;
        break;
    }
    case q::StmtKind::Case: n = caseStatement(s, w); break;
    case q::StmtKind::Return: {
        const q::Type* to = module_ && module_->resultType ? module_->resultType : s.expr->type;
        w.line(noted("Exit(" + valueAs(*s.expr, to) + ");"), s.line);
        n = 1;
        break;
    }
    case q::StmtKind::Open: {
        const char* mode = s.mode == q::TokenKind::Lecture ? "Lecture" : s.mode == q::TokenKind::Ecriture ? "Ecriture" : "Ajout";
        w.line("Ouvrir(" + expr(*s.target) + ", " + expr(*s.items[0]) + ", " + mode + ", " + lineArg() + ");", s.line);
        n = 1;
        break;
    }
    case q::StmtKind::Close:
        w.line("Fermer(" + expr(*s.target) + ", " + literal(source(*s.target)) + ", " + lineArg() + ");", s.line);
        n = 1;
        break;
    }
    w.prefix.clear();
    ordering_ = savedOrdering;
    return n + 1;
}

int Translator::assignment(const q::Stmt& s, Writer& w) {
    checks_.clear();
    std::string target = expr(*s.target);
    std::vector<std::string> placeChecks = checks_;
    checks_.clear();
    std::string value = valueAs(*s.expr, s.target->type);
    bool literalValue = isLiteral(*s.expr) || s.expr->kind == q::ExprKind::Name;
    // Free Pascal finds the place before it computes the value, calvex after: when both can
    // stop the run (the same index check in both says the same), or when the place's indices
    // call modules, the value is computed first.
    bool both = !placeChecks.empty() && (canFail(*s.expr) || value.find("Caractere(") != std::string::npos);
    for (const auto& c : checks_)
        both = both || (!placeChecks.empty() && std::find(placeChecks.begin(), placeChecks.end(), c) == placeChecks.end());
    if (both || (!pure(*s.target) && !literalValue)) {
        std::string v = extraVariable("valeur", pascalTypeOf(s.target->type));
        w.line(noted(v + " := " + value + ";"), s.line);
        w.line(target + " := " + v + ";");
        return 2;
    }
    w.line(noted(target + " := " + value + ";"), s.line);
    return 1;
}

int Translator::read(const q::Stmt& s, Writer& w) {
    int n = 0;
    for (const auto& item : s.items) {
        if (s.target) {
            needs_.files = true;
            needs_.conversions = true;
            if (compound(item->type->kind)) ioTypes_.emplace(programTypeOf(item->type), item->type);
            w.line("LireValeur(" + expr(*s.target) + ", " + literal(source(*s.target)) + ", " + expr(*item) + ", " +
                       lineArg() + ");",
                   s.line);
        } else {
            needs_.input = true;
            needs_.conversions = true;
            if (item->type->kind == q::TypeKind::Real) needs_.reals = true;
            // The variable is written twice (the place, and its name for the prompt): an index
            // that calls a module is computed once, ahead.
            std::function<void(const q::Expr&)> indices = [&](const q::Expr& x) {
                if (x.kind != q::ExprKind::Index && x.kind != q::ExprKind::Field) return;
                indices(*x.args[0]);
                for (size_t i = 1; x.kind == q::ExprKind::Index && i < x.args.size(); ++i)
                    if (calls(*x.args[i])) replaced_[x.args[i].get()] = ahead(expr(*x.args[i]), x.args[i]->type);
            };
            indices(*item);
            w.line("Lire(" + expr(*item) + ", " + path(*item) + ", " + lineArg() + ");", s.line);
            replaced_.clear();
        }
        ++n;
    }
    return n;
}

int Translator::write(const q::Stmt& s, Writer& w) {
    if (s.target) {
        needs_.files = true;
        const q::Type* elem = s.target->type->elem;
        int n = 0;
        for (const auto& item : s.items) {
            std::string v = valueAs(*item, elem);
            if (elem->kind == q::TypeKind::Real) {
                needs_.reals = true;
                if (item->type->kind == q::TypeKind::Int) v = "Reel(" + v + ")";
            }
            if (compound(elem->kind)) {
                ioTypes_.emplace(programTypeOf(elem), elem);
                for (const auto& f : elem->fields)
                    if (f.type->kind == q::TypeKind::Real) needs_.reals = true;
            }
            w.line(noted("EcrireValeur(" + expr(*s.target) + ", " + literal(source(*s.target)) + ", " + v + ", " + lineArg() + ");"),
                   s.line);
            ++n;
        }
        return n;
    }
    int impure = 0;
    for (const auto& item : s.items) impure += !pure(*item);
    if (impure > 0 && s.items.size() > 1) {
        // Free Pascal may compute the parts of a sum of texts in any order: the calls (and
        // ALEA) are made in calvex's order, one item after the other, before the items that
        // follow read what they changed.
        std::string t = extraVariable("texte", "string", true);
        for (size_t i = 0; i < s.items.size(); ++i)
            w.line(t + " := " + (i ? t + " + " : std::string()) + text(*s.items[i]) + ";", i ? 0 : s.line);
        w.line(std::string(s.newline ? "Ecrireln(" : "Ecrire(") + t + ");");
        return static_cast<int>(s.items.size()) + 1;
    }
    std::string t;
    for (const auto& item : s.items) t += (t.empty() ? "" : " + ") + text(*item);
    if (s.newline) w.line(t.empty() ? "Ecrireln;" : "Ecrireln(" + t + ");", s.line);
    else w.line("Ecrire(" + (t.empty() ? std::string("''") : t) + ");", s.line);
    return 1;
}

// Whether a body of one statement can stand before an else without begin ... end: an if that
// it ends with (under a loop, say) would take the else for its own.
bool Translator::safeBeforeElse(const q::Block& b) const {
    if (b.size() != 1) return true;
    switch (b[0]->kind) {
    case q::StmtKind::If:
    case q::StmtKind::For:
    case q::StmtKind::While: return false;
    case q::StmtKind::Case: return caseAsPascal(*b[0]);
    default: return true;
    }
}

int Translator::ifStatement(const q::Stmt& s, Writer& w) {
    w.line("if " + expr(*s.expr) + " then", s.line);
    if (!s.hasElse || s.elseBody.empty()) {
        nested(s.body, w, ";", false);
        return 1;
    }
    nested(s.body, w, "", !safeBeforeElse(s.body));
    w.commentsBefore(s.elseBody.front()->line);
    w.line("else");
    nested(s.elseBody, w, ";", false);
    return 1;
}

// Whether the block passes the loop's variable as a VAR argument (Pascal's for forbids it).
bool Translator::changesByReference(const q::Expr& e, const q::Expr& var) const {
    return q::anyExpr(e, [&](const q::Expr& x) {
        if (x.kind != q::ExprKind::Call || !x.callee) return false;
        for (size_t i = 0; i < x.args.size() && i < x.callee->params.size(); ++i)
            if (x.callee->params[i].byRef && sameVariable(*x.args[i], var)) return true;
        return false;
    });
}

bool Translator::changesByReference(const q::Block& b, const q::Expr& var) const {
    return q::anyStmt(b, [&](const q::Stmt& s) {
        return q::anyStmtExpr(s, [&](const q::Expr& e) { return changesByReference(e, var); }) ||
               (s.kind == q::StmtKind::For && sameVariable(*s.target, var));
    });
}

int Translator::forLoop(const q::Stmt& s, Writer& w) {
    const q::Expr& v = *s.target;
    int64_t step = 0;
    bool literalStep = !s.step || s.step->kind == q::ExprKind::Int;
    if (literalStep) step = s.step ? s.step->ival : 1;
    bool plainVariable = v.kind == q::ExprKind::Name && (v.loc.store == q::Store::Local || v.loc.store == q::Store::Global);
    if (plainVariable && literalStep && (step == 1 || step == -1) && !changesByReference(s.body, v)) {
        w.line("for " + expr(v) + " := " + expr(*s.expr) + (step == 1 ? " to " : " downto ") + expr(*s.limit) + " do", s.line);
        // Each pass has its step, at the POUR's line. Within constant bounds, the variable
        // needs no check as an index.
        auto from = constantValue(*s.expr), to = constantValue(*s.limit);
        std::pair<int, int> key{static_cast<int>(v.loc.store), v.loc.slot};
        bool known = from && to;
        auto saved = ranges_;
        if (known) ranges_[key] = {std::min(*from, *to), std::max(*from, *to)};
        nested(s.body, w, ";", false, stepAt(s.line));
        ranges_ = saved;
        return 1;
    }
    // Q's POUR: the bounds and the step taken once, the variable given each value in turn, the
    // loop ended by the limit or when the next value would not fit in an ENTIER.
    std::string base = asciiName(v.kind == q::ExprKind::Name ? v.name : "pour");
    std::string counter = extraVariable("valeur_" + base, "Int64", true);
    std::string limit = extraVariable("fin_" + base, "Int64", true);
    std::string by = literalStep ? std::to_string(step) : extraVariable("pas_" + base, "Int64", true);
    needs_.loops = true;
    w.line(counter + " := " + expr(*s.expr) + ";", s.line);
    w.line(limit + " := " + expr(*s.limit) + ";");
    int n = 2;
    if (!literalStep) {
        w.line(by + " := " + expr(*s.step) + ";");
        ++n;
    }
    if (!literalStep || step == 0) {
        w.line("if " + by + " = 0 then");
        w.indent++;
        w.line("Erreur(" + lineArg() + ", " + literal("boucle POUR avec un PAS nul") + ");");
        w.indent--;
        ++n;
    }
    std::string test = !literalStep ? "((" + by + " > 0) and (" + counter + " <= " + limit + ")) or ((" + by + " < 0) and (" +
                                          counter + " >= " + limit + "))"
                       : step > 0   ? counter + " <= " + limit
                                    : counter + " >= " + limit;
    w.line("while " + test + " do");
    w.line("begin");
    w.indent++;
    w.line(stepAt(s.line));
    w.line(expr(v) + " := " + counter + ";");
    block(s.body, w);
    w.commentsBefore(s.endLine);
    w.line("if not Avancer(" + counter + ", " + by + ") then");
    w.indent++;
    w.line("Break;");
    w.indent--;
    w.indent--;
    w.line("end;");
    return n + 1;
}

// Pascal's case holds a CAS whose selector is an integer, a character, a boolean or a string
// and whose labels are constants of its kind.
bool Translator::caseAsPascal(const q::Stmt& s) const {
    q::TypeKind k = s.expr->type->kind;
    if (k == q::TypeKind::Real || isLiteral(*s.expr)) return false;
    // Free Pascal's case of a string wants a variable of it.
    bool place = s.expr->kind == q::ExprKind::Name || s.expr->kind == q::ExprKind::Index || s.expr->kind == q::ExprKind::Field;
    if (k == q::TypeKind::Str && !place) return false;
    for (const auto& br : s.branches)
        for (const auto& l : br.labels) {
            if (!isLiteral(*l)) return false;
            q::TypeKind lk = l->type->kind;
            bool ok = k == q::TypeKind::Int    ? lk == q::TypeKind::Int
                      : k == q::TypeKind::Bool ? lk == q::TypeKind::Bool
                      : k == q::TypeKind::Char ? lk == q::TypeKind::Char
                                               : lk == q::TypeKind::Str || lk == q::TypeKind::Char;
            if (!ok) return false;
        }
    return true;
}

int Translator::caseStatement(const q::Stmt& s, Writer& w) {
    if (caseAsPascal(s)) {
        w.line("case " + expr(*s.expr) + " of", s.line);
        w.indent++;
        for (const auto& br : s.branches) {
            w.commentsBefore(br.line);
            std::string labels;
            for (const auto& l : br.labels) labels += (labels.empty() ? "" : ", ") + expr(*l);
            w.line(labels + ":", br.line);
            nested(br.body, w, ";", false);
        }
        w.indent--;
        if (s.hasElse) {
            if (!s.elseBody.empty()) w.commentsBefore(s.elseBody.front()->line);
            w.line("else");
            w.indent++;
            block(s.elseBody, w);
            w.indent--;
        }
        w.commentsBefore(s.endLine);
        w.line("end;");
        return 1;
    }
    // As tests in order, the selector computed once.
    int n = 1;
    std::string sel = expr(*s.expr, 1);
    // A selector that calls a module is computed once: each call has its steps.
    if (calls(*s.expr)) {
        std::string t = extraVariable("cas", scalarType(s.expr->type->kind));
        w.line(t + " := " + expr(*s.expr) + ";", s.line);
        sel = t;
        ++n;
    }
    bool otherwise = s.hasElse && !s.elseBody.empty();
    for (size_t i = 0; i < s.branches.size(); ++i) {
        const auto& br = s.branches[i];
        std::string test;
        for (const auto& l : br.labels)
            test += (test.empty() ? "" : " or ") + std::string(br.labels.size() > 1 ? "(" : "") + sel + " = " + expr(*l, 2) +
                    (br.labels.size() > 1 ? ")" : "");
        w.commentsBefore(br.line);
        w.line((i == 0 ? "if " : "else if ") + test + " then", i == 0 ? s.line : br.line);
        bool last = i + 1 == s.branches.size() && !otherwise;
        nested(br.body, w, last ? ";" : "", !last && !safeBeforeElse(br.body));
    }
    if (otherwise) {
        w.line("else");
        nested(s.elseBody, w, ";", false);
    }
    w.commentsBefore(s.endLine);
    return n;
}

}  // namespace traduq::pascal
