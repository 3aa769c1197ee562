// The C back end. The program is written as a teacher would write it by hand: the same names
// (spelt as declared), the same structure and comments, one statement per line; a prelude gives
// the types (entier, reel, booleen, caractere, chaine, fichier) and the run-time behaviour of
// calvex: its output formats, its reading of typed lines and of files, and its checks with their
// French messages at the line of the algorithm.
#include "traduq/to_c.h"

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "q/checker_impl.h"
#include "traduq/c_names.h"
#include "traduq/output.h"

namespace traduq {

namespace {

constexpr char kPrelude[] =
#include "c_prelude.inc"
    ;

using q::Expr;
using q::ExprKind;
using q::Module;
using q::Stmt;
using q::StmtKind;
using q::TokenKind;
using q::Type;
using q::TypeKind;

// A C expression and how tightly it binds (C's levels: 16 for a primary, 15 unary, 13 for *,
// 12 for +, 10 relational, 9 equality, 5 and, 4 or).
struct CExpr {
    std::string text;
    int prec = 16;
};

class CWriter {
public:
    explicit CWriter(const q::Compiled& c) : c_(c), p_(c.program) {}
    std::string run();

private:
    // ---- output ---------------------------------------------------------------------------
    void line(const std::string& text) {
        *into_ += std::string(static_cast<size_t>(indent_) * 4, ' ') + text + "\n";
    }
    void blank() {
        if (into_->size() >= 2 && into_->compare(into_->size() - 2, 2, "\n\n") != 0) *into_ += "\n";
    }
    // The comments of the algorithm before line l, each on lines of its own; those of line l
    // itself after what is on it.
    void commentsBefore(int l);
    void commentsOn(int l);
    std::string commentText(const q::Comment& cm) const;

    // ---- names and types ---------------------------------------------------------------------
    std::string declare(const std::string& qname, bool global, bool macro = false);
    std::string signature(const Type* t) const;
    std::string typeName(const Type* t);
    std::string typeOf(const q::TypeExpr* te, const Type* t);
    void emitType(const Type* t, const std::string& wanted = {});
    std::string zero(const Type* t) const;
    std::string fileHelper(bool reading, const Type* t);

    // ---- expressions -----------------------------------------------------------------------
    CExpr expr(const Expr& e);
    std::string as(const Expr& e, const Type* to);   // converted for a place of type to
    std::string paren(const CExpr& e, int prec) const { return e.prec < prec ? "(" + e.text + ")" : e.text; }
    CExpr place(const Expr& e, bool target = false);
    std::string address(const Expr& e);
    std::string pathName(const Expr& e);   // the variable's name as LIRE says it
    std::string source(const Expr& e) const;
    CExpr literal(const Expr& e);
    CExpr binary(const Expr& e);
    CExpr builtin(const Expr& e);
    CExpr call(const Expr& e);
    std::string text(const Expr& e);   // a CHAINE expression (a CARACTERE made one)

    // ---- statements and modules --------------------------------------------------------------
    void block(const q::Block& b);
    void stmt(const Stmt& s);
    void forLoop(const Stmt& s);
    void caseStmt(const Stmt& s);
    void write(const Stmt& s);
    void read(const Stmt& s);
    void declarations(const std::vector<q::Decl>& decls, bool global);
    void typeDef(const q::Decl& d, bool global);
    const Type* definedType(const q::Decl& d) const;
    void prototype(const Module& m, bool definition);
    void module(const Module& m);

    const q::Compiled& c_;
    const q::Program& p_;
    std::string out_;
    int indent_ = 0;
    size_t nextComment_ = 0;
    int line_ = 0;   // the algorithm line of the statement being written
    int loops_ = 0;  // POUR loops around it

    CNames names_;
    // Global variables by slot; the current module's locals and references by slot.
    std::vector<std::string> globals_;
    std::vector<std::string> locals_, refs_;
    std::vector<bool> localIsPointer_;   // file parameters, passed by address
    // Constants: upper name -> C name, the module's own first.
    std::map<std::string, std::string> globalConsts_, localConsts_;
    std::map<std::string, std::string> globalTypes_, localTypes_;   // named types -> C name
    const Module* module_ = nullptr;
    // Composite types: signature -> C name, in the order written.
    std::map<std::string, std::string> typeNames_;
    std::string typesText_;
    std::set<int> readLocals_, readRefs_;   // the module's locals and references read somewhere
    std::string* into_ = nullptr;           // the section being written
    std::string consts_, vars_;
    std::set<std::string> helpers_;
    std::string helpersText_;
    int anonymous_ = 0;
};

// ---- comments ------------------------------------------------------------------------------

std::string CWriter::commentText(const q::Comment& cm) const {
    std::string t = c_.source.substr(cm.offset, cm.length);
    if (t.rfind("//", 0) == 0) t = t.substr(2);
    else if (t.rfind("(*", 0) == 0) t = t.substr(2, t.size() >= 4 && t.compare(t.size() - 2, 2, "*)") == 0 ? t.size() - 4 : t.size() - 2);
    else if (t.rfind("{", 0) == 0) t = t.substr(1, !t.empty() && t.back() == '}' ? t.size() - 2 : t.size() - 1);
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        char ch = t[i];
        if (ch == '\r') continue;
        // Nothing may end the C comment early, open another one, or make a trigraph.
        if (ch == '*' && i + 1 < t.size() && t[i + 1] == '/') { r += "* "; continue; }
        if (ch == '/' && i + 1 < t.size() && t[i + 1] == '*') { r += "/ "; continue; }
        if (ch == '?' && i + 1 < t.size() && t[i + 1] == '?') { r += "? "; continue; }
        if (ch == '\t') ch = ' ';
        r += ch;
    }
    while (!r.empty() && (r.back() == ' ' || r.back() == '\n')) r.pop_back();
    size_t a = 0;
    while (a < r.size() && r[a] == ' ') ++a;
    return "/* " + r.substr(a) + " */";
}

void CWriter::commentsBefore(int l) {
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size() && cms[nextComment_].line < l) line(commentText(cms[nextComment_++]));
}

void CWriter::commentsOn(int l) {
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size() && cms[nextComment_].line == l) {
        std::string t = commentText(cms[nextComment_++]);
        if (!into_->empty() && into_->back() == '\n') {
            into_->pop_back();
            *into_ += " " + t + "\n";
        } else line(t);
    }
}

// ---- names and types -----------------------------------------------------------------------

std::string CWriter::declare(const std::string& qname, bool global, bool macro) { return names_.declare(qname, global, macro); }

std::string CWriter::signature(const Type* t) const {
    switch (t->kind) {
    case TypeKind::Int: return "I";
    case TypeKind::Real: return "R";
    case TypeKind::Bool: return "B";
    case TypeKind::Char: return "C";
    case TypeKind::Str: return "S";
    case TypeKind::File: return "F";
    case TypeKind::Array: {
        std::string s = "A[";
        for (const auto& d : t->dims) s += std::to_string(d.size()) + ",";
        return s + "]" + signature(t->elem);
    }
    case TypeKind::Record: {
        std::string s = "E{";
        for (const auto& f : t->fields) s += f.upper + ":" + signature(f.type) + ";";
        return s + "}";
    }
    default: return "?";
    }
}

std::string CWriter::typeName(const Type* t) {
    switch (t->kind) {
    case TypeKind::Int: return "entier";
    case TypeKind::Real: return "reel";
    case TypeKind::Bool: return "booleen";
    case TypeKind::Char: return "caractere";
    case TypeKind::Str: return "chaine";
    case TypeKind::File: return "fichier";
    default: break;
    }
    std::string sig = signature(t);
    auto it = typeNames_.find(sig);
    if (it == typeNames_.end()) {
        emitType(t);
        it = typeNames_.find(sig);
    }
    return it->second;
}

// The C type of a declaration: the Q type's own name when it was written with one.
std::string CWriter::typeOf(const q::TypeExpr* te, const Type* t) {
    if (te && te->form == q::TypeExpr::Named) {
        std::string up = q::upperName(te->name);
        if (auto it = localTypes_.find(up); it != localTypes_.end()) return it->second;
        if (auto it = globalTypes_.find(up); it != globalTypes_.end()) return it->second;
    }
    return typeName(t);
}

// A composite type as a struct, after the types it holds: an array keeps its elements in `e`,
// so that it is assigned, passed and returned by value as in Q.
void CWriter::emitType(const Type* t, const std::string& wanted) {
    std::string sig = signature(t);
    if (typeNames_.count(sig)) return;
    std::string body;
    if (t->kind == TypeKind::Array) {
        std::string elem = typeName(t->elem);
        std::string dims;
        for (const auto& d : t->dims) dims += "[" + std::to_string(d.size()) + "]";
        body = "typedef struct {\n    " + elem + " e" + dims + ";";
        std::string bounds;
        for (const auto& d : t->dims) bounds += (bounds.empty() ? "" : ", ") + std::to_string(d.lo) + ".." + std::to_string(d.hi);
        body += "   /* indices " + bounds + " */\n}";
    } else {
        body = "typedef struct {\n";
        for (const auto& f : t->fields) body += "    " + typeName(f.type) + " " + names_.field(f.name) + ";\n";
        body += "}";
    }
    std::string name = wanted;
    if (name.empty())
        name = names_.declare(t->kind == TypeKind::Array ? "Tableau" + std::to_string(++anonymous_)
                                                         : "Enregistrement" + std::to_string(++anonymous_),
                              true);
    typeNames_[sig] = name;
    typesText_ += body + " " + name + ";\n\n";
}

std::string CWriter::zero(const Type* t) const {
    switch (t->kind) {
    case TypeKind::Int: return "0";
    case TypeKind::Real: return "0.0";
    case TypeKind::Bool: return "false";
    case TypeKind::Char: return "0";
    default: return "{0}";
    }
}

// The reader or writer of a whole record or array in a file: one line per simple value.
std::string CWriter::fileHelper(bool reading, const Type* t) {
    if (t->scalar()) {
        static const std::map<TypeKind, std::string> suffix = {{TypeKind::Int, "entier"},  {TypeKind::Real, "reel"},
                                                              {TypeKind::Bool, "booleen"}, {TypeKind::Char, "caractere"},
                                                              {TypeKind::Str, "chaine"}};
        return (reading ? "flire_" : "fecrire_") + suffix.at(t->kind);
    }
    std::string tn = typeName(t);
    std::string name = (reading ? "flire_" : "fecrire_") + tn;
    if (helpers_.count(name)) return name;
    helpers_.insert(name);
    std::string body = "static void " + name + "(fichier *f, " + (reading ? tn + " *v" : "const " + tn + " *v") +
                       ", const char *var, int ligne) {\n";
    auto item = [&](const Type* it, const std::string& at) {
        std::string h = fileHelper(reading, it);
        bool byAddress = reading || !it->scalar();
        return "    " + h + "(f, " + (byAddress ? "&" : "") + at + ", var, ligne);\n";
    };
    if (t->kind == TypeKind::Record) {
        for (const auto& f : t->fields) body += item(f.type, "v->" + names_.field(f.name));
    } else {
        std::string at = "v->e";
        std::string loops;
        for (size_t k = 0; k < t->dims.size(); ++k) {
            std::string i = "i" + std::to_string(k);
            loops += "for (entier " + i + " = 0; " + i + " < " + std::to_string(t->dims[k].size()) + "; " + i + "++) ";
            at += "[" + i + "]";
        }
        std::string it = item(t->elem, at);
        body += "    " + loops + "\n    " + it;
    }
    body += "}\n\n";
    helpersText_ += body;
    return name;
}

// ---- expressions ---------------------------------------------------------------------------

std::string CWriter::source(const Expr& e) const {
    return writtenText(c_.source, e);
}

CExpr CWriter::literal(const Expr& e) {
    // A constant keeps its name.
    if (!e.name.empty()) {
        std::string up = q::upperName(e.name);
        if (auto it = localConsts_.find(up); it != localConsts_.end()) return {it->second};
        if (auto it = globalConsts_.find(up); it != globalConsts_.end()) return {it->second};
    }
    switch (e.kind) {
    case ExprKind::Int:
        if (e.ival == INT64_MIN) return {"INT64_MIN"};
        return {std::to_string(e.ival), e.ival < 0 ? 15 : 16};
    case ExprKind::Real: return {realLiteral(e.rval), e.rval < 0 ? 15 : 16};
    case ExprKind::Bool: return {e.ival ? "true" : "false"};
    case ExprKind::Char: return {charLiteral(static_cast<uint8_t>(e.ival))};
    default: return {"CH(" + stringLiteral(e.sval) + ")"};
    }
}

std::string CWriter::text(const Expr& e) {
    if (e.type->kind == TypeKind::Char) {
        if (e.kind == ExprKind::Char && e.name.empty()) return "CH(" + stringLiteral(std::string(1, static_cast<char>(e.ival))) + ")";
        return "q_car_en_chaine(" + expr(e).text + ")";
    }
    return expr(e).text;
}

std::string CWriter::as(const Expr& e, const Type* to) {
    if (to->kind == TypeKind::Str) return text(e);
    if (to->kind == TypeKind::Char && e.type->kind == TypeKind::Str) {
        if (e.kind == ExprKind::Str && e.sval.size() == 1 && e.name.empty()) return charLiteral(static_cast<uint8_t>(e.sval[0]));
        return "q_un_caractere(" + expr(e).text + ", " + std::to_string(line_) + ")";
    }
    return expr(e).text;
}

CExpr CWriter::place(const Expr& e, bool target) {
    switch (e.kind) {
    case ExprKind::Name:
        if (!target && e.loc.store == q::Store::Local) readLocals_.insert(e.loc.slot);
        if (!target && e.loc.store == q::Store::Ref) readRefs_.insert(e.loc.slot);
        switch (e.loc.store) {
        case q::Store::Global: return {globals_.at(e.loc.slot)};
        case q::Store::Local:
            if (localIsPointer_.at(e.loc.slot)) return {"(*" + locals_.at(e.loc.slot) + ")"};
            return {locals_.at(e.loc.slot)};
        case q::Store::Ref: return {"(*" + refs_.at(e.loc.slot) + ")"};
        default: break;
        }
        break;
    case ExprKind::Index: {
        const Expr& base = *e.args[0];
        CExpr b = place(base, target);
        const Type* t = base.type;
        std::string s = b.text.rfind("(*", 0) == 0 && b.text.back() == ')' && b.text.find_first_of("[.", 2) == std::string::npos
                            ? b.text.substr(2, b.text.size() - 3) + "->e"
                            : b.text + ".e";
        std::string name = source(base);
        for (size_t k = 0; k < t->dims.size() && k + 1 < e.args.size(); ++k) {
            const Expr& ix = *e.args[k + 1];
            const auto& d = t->dims[k];
            if (ix.kind == ExprKind::Int && ix.ival >= d.lo && ix.ival <= d.hi) {
                s += "[" + std::to_string(ix.ival - d.lo) + "]";
                continue;
            }
            s += "[q_indice(" + expr(ix).text + ", " + std::to_string(d.lo) + ", " + std::to_string(d.hi) + ", " +
                 std::to_string(line_) + ", " + stringLiteral(name) + ")]";
        }
        return {s};
    }
    case ExprKind::Field: {
        const Expr& base = *e.args[0];
        CExpr b = place(base, target);
        const Type* t = base.type;
        std::string f = names_.field(t->fields.at(e.fieldIndex).name);
        if (b.text.rfind("(*", 0) == 0 && b.text.back() == ')' && b.text.find_first_of("[.", 2) == std::string::npos)
            return {b.text.substr(2, b.text.size() - 3) + "->" + f};
        return {b.text + "." + f};
    }
    default: break;
    }
    throw std::logic_error("place attendue");
}

std::string CWriter::address(const Expr& e) {
    std::string p = place(e).text;
    if (p.rfind("(*", 0) == 0 && p.back() == ')' && p.find_first_of("[.>", 2) == std::string::npos)
        return p.substr(2, p.size() - 3);
    return "&" + p;
}

// The name LIRE gives a variable in its messages: as written, with the values of its indices
// ("t[3]", "pts[2].nom").
std::string CWriter::pathName(const Expr& e) {
    std::string format;
    std::vector<std::string> args;
    std::function<void(const Expr&)> walk = [&](const Expr& x) {
        if (x.kind == ExprKind::Name) format += x.name;
        else if (x.kind == ExprKind::Field) {
            walk(*x.args[0]);
            format += "." + x.name;
        } else if (x.kind == ExprKind::Index) {
            walk(*x.args[0]);
            format += "[";
            for (size_t k = 1; k < x.args.size(); ++k) {
                format += k > 1 ? ", %d" : "%d";
                CExpr ix = expr(*x.args[k]);
                args.push_back(x.args[k]->kind == ExprKind::Int ? "(entier)" + paren(ix, 15) : ix.text);
            }
            format += "]";
        }
    };
    walk(e);
    if (args.empty()) return stringLiteral(format);
    std::string r = "q_nom(" + stringLiteral(format);
    for (const auto& a : args) r += ", " + a;
    return r + ")";
}

CExpr CWriter::call(const Expr& e) {
    const Module& m = *e.callee;
    std::string r = names_.global(m.upper) + "(";
    for (size_t i = 0; i < m.params.size() && i < e.args.size(); ++i) {
        const q::Param& prm = m.params[i];
        if (i) r += ", ";
        if (prm.byRef || prm.type->kind == TypeKind::File) r += address(*e.args[i]);
        else r += as(*e.args[i], prm.type);
    }
    return {r + ")"};
}

CExpr CWriter::builtin(const Expr& e) {
    std::string l = std::to_string(line_);
    auto arg = [&](size_t i) { return expr(*e.args.at(i)).text; };
    switch (e.builtin) {
    case q::Builtin::Longueur: return {"longueur(" + text(*e.args[0]) + ")"};
    case q::Builtin::Souschaine:
        return {"souschaine(" + text(*e.args[0]) + ", " + arg(1) + ", " + arg(2) + ", " + l + ")"};
    case q::Builtin::Majuscule:
        if (e.type->kind == TypeKind::Char) return {"majuscule(" + arg(0) + ")"};
        return {"majuscules(" + text(*e.args[0]) + ")"};
    case q::Builtin::Abs:
        if (e.type->kind == TypeKind::Int) return {"valeur_absolue(" + arg(0) + ", " + l + ")"};
        return {"fabs(" + arg(0) + ")"};
    case q::Builtin::Racine: return {"racine(" + arg(0) + ", " + l + ")"};
    case q::Builtin::Ent: return {"ent(" + arg(0) + ", " + l + ")"};
    case q::Builtin::Alea:
        if (e.type->kind == TypeKind::Real) return {"alea_reel()"};
        return {"alea(" + arg(0) + ", " + l + ")"};
    case q::Builtin::Fdf:
        return {"fdf(" + address(*e.args[0]) + ", " + stringLiteral(source(*e.args[0])) + ", " + l + ")"};
    default: break;
    }
    throw std::logic_error("fonction standard inconnue");
}

CExpr CWriter::binary(const Expr& e) {
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    std::string l = std::to_string(line_);
    TypeKind k = e.opKind;
    auto cmp = [&](const std::string& op, int prec) -> CExpr {
        if (k == TypeKind::Str) return {"comparer(" + text(a) + ", " + text(b) + ") " + op + " 0", prec};
        CExpr x = expr(a), y = expr(b);
        if (a.kind == ExprKind::Unary && a.op == TokenKind::Non) x.prec = 0;   // (!a) == b, as gcc wants it
        return {paren(x, prec + 1) + " " + op + " " + paren(y, prec + 1), prec};
    };
    switch (e.op) {
    case TokenKind::Et: {
        CExpr x = expr(a), y = expr(b);
        return {paren(x, 5) + " && " + paren(y, 6), 5};
    }
    case TokenKind::Ou: {
        CExpr x = expr(a), y = expr(b);
        // && inside || in parentheses, as gcc wants them.
        return {paren(x, 6) + " || " + paren(y, 6), 4};
    }
    case TokenKind::Eq: return cmp("==", 9);
    case TokenKind::Ne: return cmp("!=", 9);
    case TokenKind::Lt: return cmp("<", 10);
    case TokenKind::Le: return cmp("<=", 10);
    case TokenKind::Gt: return cmp(">", 10);
    case TokenKind::Ge: return cmp(">=", 10);
    default: break;
    }
    if (e.type->kind == TypeKind::Str) return {"concat(" + text(a) + ", " + text(b) + ", " + l + ")"};
    if (e.type->kind == TypeKind::Int) {
        const char* f = e.op == TokenKind::Plus    ? "q_plus"
                        : e.op == TokenKind::Minus ? "q_moins"
                        : e.op == TokenKind::Star  ? "q_fois"
                        : e.op == TokenKind::Div   ? "q_div"
                                                   : "q_mod";
        return {std::string(f) + "(" + expr(a).text + ", " + expr(b).text + ", " + l + ")"};
    }
    // Reals.
    if (e.op == TokenKind::Slash) return {"q_quotient(" + expr(a).text + ", " + expr(b).text + ", " + l + ")"};
    CExpr x = expr(a), y = expr(b);
    int prec = e.op == TokenKind::Star ? 13 : 12;
    const char* op = e.op == TokenKind::Plus ? " + " : e.op == TokenKind::Minus ? " - " : " * ";
    return {paren(x, prec) + op + paren(y, prec + 1), prec};
}

CExpr CWriter::expr(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Int:
    case ExprKind::Real:
    case ExprKind::Str:
    case ExprKind::Char:
    case ExprKind::Bool: return literal(e);
    case ExprKind::Name:
    case ExprKind::Index:
    case ExprKind::Field: return place(e);
    case ExprKind::Call: return call(e);
    case ExprKind::Builtin: return builtin(e);
    case ExprKind::Unary: {
        const Expr& a = *e.args[0];
        CExpr x = expr(a);
        if (e.op == TokenKind::Non) return {"!" + paren(x, 15), 15};
        if (e.type->kind == TypeKind::Int) return {"q_oppose(" + x.text + ", " + std::to_string(line_) + ")"};
        if (e.op == TokenKind::Plus) return x;
        return {"-" + paren(x, 15), 15};
    }
    case ExprKind::Binary: return binary(e);
    }
    return {"0"};
}

// ---- statements ----------------------------------------------------------------------------

void CWriter::block(const q::Block& b) {
    ++indent_;
    for (const auto& s : b) stmt(*s);
    --indent_;
}

void CWriter::write(const Stmt& s) {
    std::string l = std::to_string(line_);
    if (s.target) {
        const Type* elem = s.target->type->elem;
        std::string f = address(*s.target);
        std::string var = stringLiteral(source(*s.target));
        for (const auto& item : s.items) {
            std::string h = fileHelper(false, elem);
            std::string v = as(*item, elem);
            if (!elem->scalar()) v = "&" + (item->kind == ExprKind::Call ? "(" + typeName(elem) + "){0} = " + v : place(*item).text);
            line(h + "(" + f + ", " + v + ", " + var + ", " + l + ");");
        }
        return;
    }
    std::string format, args;
    for (const auto& item : s.items) {
        const Expr& e = *item;
        if ((e.kind == ExprKind::Str || e.kind == ExprKind::Char) && e.name.empty()) {
            std::string t = e.kind == ExprKind::Str ? e.sval : std::string(1, static_cast<char>(e.ival));
            for (char ch : t) format += ch == '%' ? std::string("%%") : std::string(1, ch);
            continue;
        }
        CExpr x = expr(e);
        switch (e.type->kind) {
        case TypeKind::Int:
            format += "%d";
            args += ", " + (e.kind == ExprKind::Int ? "(entier)" + paren(x, 15) : x.text);
            break;
        case TypeKind::Real:
            format += "%f";
            args += ", " + (e.kind == ExprKind::Real ? "(reel)" + paren(x, 15) : x.text);
            break;
        case TypeKind::Bool: format += "%b", args += ", " + x.text; break;
        case TypeKind::Char: format += "%c", args += ", " + x.text; break;
        case TypeKind::Str: format += "%s", args += ", " + x.text; break;
        case TypeKind::Array: format += "(tableau)"; break;
        case TypeKind::Record: format += "(enregistrement)"; break;
        default: format += "(fichier)"; break;
        }
    }
    if (s.newline) format += "\n";
    if (format.empty() && args.empty()) {
        line("/* ECRIRE sans rien a ecrire */");
        return;
    }
    line("ecrire(" + stringLiteral(format) + args + ");");
}

void CWriter::read(const Stmt& s) {
    std::string l = std::to_string(line_);
    static const std::map<TypeKind, std::string> suffix = {{TypeKind::Int, "entier"},  {TypeKind::Real, "reel"},
                                                          {TypeKind::Bool, "booleen"}, {TypeKind::Char, "caractere"},
                                                          {TypeKind::Str, "chaine"}};
    if (s.target) {
        std::string f = address(*s.target);
        std::string var = stringLiteral(source(*s.target));
        for (const auto& item : s.items)
            line(fileHelper(true, item->type) + "(" + f + ", " + address(*item) + ", " + var + ", " + l + ");");
        return;
    }
    for (const auto& item : s.items)
        line("lire_" + suffix.at(item->type->kind) + "(" + address(*item) + ", " + pathName(*item) + ", " + l + ");");
}

void CWriter::forLoop(const Stmt& s) {
    std::string l = std::to_string(line_);
    ++loops_;
    std::string n = std::to_string(loops_);
    std::string v = "q_v" + n, fin = "q_fin" + n, pas = "q_pas" + n;
    std::string var = place(*s.target, true).text;
    std::string from = expr(*s.expr).text, to = expr(*s.limit).text;
    std::string head;
    if (!s.step || s.step->kind == ExprKind::Int) {
        int64_t by = s.step ? s.step->ival : 1;
        if (by == 0) {
            line("q_pas_nul(0, " + l + ");   /* PAS nul */");
            --loops_;
            return;
        }
        std::string next = by == 1 ? v + "++" : by == -1 ? v + "--" : v + " += " + (s.step ? expr(*s.step).text : "1");
        head = "for (entier " + v + " = " + from + ", " + fin + " = " + to + "; " + v + (by > 0 ? " <= " : " >= ") + fin +
               "; " + next + ") {";
    } else {
        head = "for (entier " + v + " = " + from + ", " + fin + " = " + to + ", " + pas + " = " + expr(*s.step).text +
               "; q_pas_nul(" + pas + ", " + l + "), " + pas + " > 0 ? " + v + " <= " + fin + " : " + v + " >= " + fin +
               "; " + v + " += " + pas + ") {";
    }
    line(head);
    commentsOn(s.line);
    ++indent_;
    line(var + " = " + v + ";");
    --indent_;
    block(s.body);
    line("}");
    --loops_;
}

void CWriter::caseStmt(const Stmt& s) {
    const Expr& sel = *s.expr;
    TypeKind k = sel.type->kind;
    bool simple = k == TypeKind::Int || k == TypeKind::Char || k == TypeKind::Bool;
    for (const auto& br : s.branches)
        for (const auto& lab : br.labels) {
            bool literalLabel = lab->kind == ExprKind::Int || lab->kind == ExprKind::Char || lab->kind == ExprKind::Bool ||
                                (k == TypeKind::Char && lab->kind == ExprKind::Str && lab->sval.size() == 1);
            if (!literalLabel) simple = false;
        }
    if (simple) {
        line("switch (" + expr(sel).text + ") {");
        commentsOn(s.line);
        for (const auto& br : s.branches) {
            commentsBefore(br.line);
            for (const auto& lab : br.labels) {
                std::string v = lab->kind == ExprKind::Str ? charLiteral(static_cast<uint8_t>(lab->sval[0])) : literal(*lab).text;
                line("case " + v + ":");
            }
            block(br.body);
            ++indent_;
            line("break;");
            --indent_;
        }
        if (s.hasElse) {
            line("default:");
            block(s.elseBody);
            ++indent_;
            line("break;");
            --indent_;
        }
        line("}");
        return;
    }
    // Strings and reals: the selector once, then a test per branch.
    std::string selType = k == TypeKind::Char ? "chaine" : typeName(sel.type);
    std::string selText = k == TypeKind::Char ? text(sel) : expr(sel).text;
    line("{");
    commentsOn(s.line);
    ++indent_;
    line(selType + " q_cas = " + selText + ";");
    bool first = true;
    for (const auto& br : s.branches) {
        commentsBefore(br.line);
        std::string cond;
        for (const auto& lab : br.labels) {
            if (!cond.empty()) cond += " || ";
            if (k == TypeKind::Str || k == TypeKind::Char) cond += "comparer(q_cas, " + text(*lab) + ") == 0";
            else cond += "q_cas == " + paren(expr(*lab), 10);
        }
        line(std::string(first ? "if (" : "} else if (") + cond + ") {");
        first = false;
        block(br.body);
    }
    if (s.hasElse) {
        line(first ? "{" : "} else {");
        block(s.elseBody);
        first = false;
    }
    if (!first) line("}");
    --indent_;
    line("}");
}

void CWriter::stmt(const Stmt& s) {
    commentsBefore(s.line);
    line_ = s.line;
    std::string l = std::to_string(s.line);
    switch (s.kind) {
    case StmtKind::Assign: {
        const Type* t = s.target->type;
        std::string value = as(*s.expr, t);
        line(place(*s.target, true).text + " = " + value + ";");
        break;
    }
    case StmtKind::Call: line(expr(*s.expr).text + ";"); break;
    case StmtKind::Read: read(s); break;
    case StmtKind::Write: write(s); break;
    case StmtKind::If: {
        line("if (" + expr(*s.expr).text + ") {");
        commentsOn(s.line);
        block(s.body);
        if (s.hasElse) {
            line("} else {");
            block(s.elseBody);
        }
        line("}");
        break;
    }
    case StmtKind::For: forLoop(s); break;
    case StmtKind::While: {
        line("while (" + expr(*s.expr).text + ") {");
        commentsOn(s.line);
        block(s.body);
        line("}");
        break;
    }
    case StmtKind::Repeat: {
        line("do {");
        commentsOn(s.line);
        block(s.body);
        line_ = s.endLine;   // the condition is tested at JUSQUA
        line("} while (!" + paren(expr(*s.expr), 15) + ");");
        break;
    }
    case StmtKind::Case: caseStmt(s); break;
    case StmtKind::Return:
        if (!s.expr) line("return;");
        else line("return " + as(*s.expr, module_ && module_->resultType ? module_->resultType : s.expr->type) + ";");
        break;
    case StmtKind::Open: {
        const char* mode = s.mode == TokenKind::Lecture ? "LECTURE" : s.mode == TokenKind::Ecriture ? "ECRITURE" : "AJOUT";
        line("ouvrir(" + address(*s.target) + ", " + text(*s.items[0]) + ", " + mode + ", " + l + ");");
        break;
    }
    case StmtKind::Close:
        line("fermer(" + address(*s.target) + ", " + stringLiteral(source(*s.target)) + ", " + l + ");");
        break;
    }
    commentsOn(s.line);
}

// ---- declarations and modules --------------------------------------------------------------

void CWriter::declarations(const std::vector<q::Decl>& decls, bool global) {
    for (const auto& d : decls) {
        if (d.pos.empty()) continue;
        if (global) into_ = d.kind == q::Decl::Const ? &consts_ : d.kind == q::Decl::Var ? &vars_ : &typesText_;
        commentsBefore(d.pos[0].first);
        if (d.kind == q::Decl::Const) {
            std::string name = declare(d.names[0], global, global);
            (global ? globalConsts_ : localConsts_)[q::upperName(d.names[0])] = name;
            std::string value;
            const Expr& v = *d.value;
            switch (v.kind) {
            case ExprKind::Int: value = v.ival == INT64_MIN ? "INT64_MIN" : std::to_string(v.ival); break;
            case ExprKind::Real: value = realLiteral(v.rval); break;
            case ExprKind::Bool: value = v.ival ? "true" : "false"; break;
            case ExprKind::Char: value = charLiteral(static_cast<uint8_t>(v.ival)); break;
            default: value = "CH(" + stringLiteral(v.sval) + ")"; break;
            }
            if (global) {
                line("#define " + name + " " + (value[0] == '-' ? "(" + value + ")" : value));
            } else {
                static const std::map<ExprKind, std::string> ct = {{ExprKind::Int, "entier"}, {ExprKind::Real, "reel"},
                                                                   {ExprKind::Bool, "booleen"}, {ExprKind::Char, "caractere"},
                                                                   {ExprKind::Str, "chaine"}};
                line("const " + ct.at(v.kind) + " " + name + " = " + value + ";");
                // A constant that is never read is no fault of the algorithm.
                line("(void)" + name + ";");
            }
            commentsOn(d.pos[0].first);
        } else if (d.kind == q::Decl::TypeDef) {
            typeDef(d, global);
        } else {
            std::string names;
            for (size_t i = 0; i < d.names.size(); ++i) {
                std::string name = declare(d.names[i], global);
                const Type* t = global ? p_.globalTypes.at(globals_.size()) : module_->localTypes.at(locals_.size());
                if (global) globals_.push_back(name);
                else {
                    locals_.push_back(name);
                    localIsPointer_.push_back(false);
                }
                if (i == 0) names = typeOf(d.type.get(), t) + " ";
                else names += ", ";
                names += name + " = " + zero(t);
            }
            line(names + ";");
            commentsOn(d.pos[0].first);
        }
    }
}

// The type a TYPE declaration names: a composite one carries the name it was declared under.
const Type* CWriter::definedType(const q::Decl& d) const {
    const q::TypeExpr& te = *d.type;
    if (te.form == q::TypeExpr::Basic) return nullptr;
    if (te.form == q::TypeExpr::Named) return nullptr;
    TypeKind want = te.form == q::TypeExpr::Array ? TypeKind::Array : te.form == q::TypeExpr::Record ? TypeKind::Record : TypeKind::File;
    for (const Type& t : p_.types)
        if (t.kind == want && t.name == d.names[0]) return &t;
    return nullptr;
}

void CWriter::typeDef(const q::Decl& d, bool global) {
    const q::TypeExpr& te = *d.type;
    std::string name = declare(d.names[0], true, true);
    std::string up = q::upperName(d.names[0]);
    std::string target;
    if (te.form == q::TypeExpr::Basic) {
        target = typeName(q::checking::basicType(te.basic));
    } else if (te.form == q::TypeExpr::Named) {
        target = typeOf(&te, nullptr);
    } else if (const Type* t = definedType(d)) {
        if (t->kind == TypeKind::File) target = "fichier";
        else {
            std::string sig = signature(t);
            if (!typeNames_.count(sig)) {
                emitType(t, name);
                (global ? globalTypes_ : localTypes_)[up] = name;
                commentsOn(d.pos[0].first);
                return;
            }
            target = typeNames_[sig];
        }
    }
    if (target.empty()) return;
    typesText_ += "typedef " + target + " " + name + ";\n";
    (global ? globalTypes_ : localTypes_)[up] = name;
    commentsOn(d.pos[0].first);
}

void CWriter::prototype(const Module& m, bool definition) {
    std::string r = m.isFunction ? typeOf(m.result.get(), m.resultType) : "void";
    r += " " + names_.global(m.upper) + "(";
    if (m.params.empty()) r += "void";
    for (size_t i = 0; i < m.params.size(); ++i) {
        const q::Param& prm = m.params[i];
        if (i) r += ", ";
        std::string name = definition ? (prm.byRef ? refs_.at(m.paramSlot[i]) : locals_.at(m.paramSlot[i])) : prm.name;
        if (!definition) name = asciiName(name);
        bool pointer = prm.byRef || prm.type->kind == TypeKind::File;
        r += typeOf(prm.typeExpr.get(), prm.type) + (pointer ? " *" : " ") + name;
    }
    r += ")";
    line(r + (definition ? " {" : ";"));
}

void CWriter::module(const Module& m) {
    module_ = &m;
    names_.enterModule();
    localConsts_.clear();
    localTypes_.clear();
    readLocals_.clear();
    readRefs_.clear();
    size_t values = 0;
    for (const auto& prm : m.params)
        if (!prm.byRef) ++values;
    locals_.assign(values, "");
    localIsPointer_.assign(values, false);
    refs_.assign(static_cast<size_t>(m.refCount), "");
    for (size_t i = 0; i < m.params.size(); ++i) {
        const q::Param& prm = m.params[i];
        std::string name = declare(prm.name, false);
        if (prm.byRef) refs_.at(m.paramSlot[i]) = name;
        else {
            locals_.at(m.paramSlot[i]) = name;
            localIsPointer_.at(m.paramSlot[i]) = prm.type->kind == TypeKind::File;
        }
    }
    commentsBefore(m.line);
    std::string* section = into_;
    std::string head, decls, body;
    into_ = &head;
    prototype(m, true);
    commentsOn(m.line);
    into_ = &decls;
    ++indent_;
    declarations(m.decls, false);
    --indent_;
    into_ = &body;
    block(m.body);
    bool returns = !m.body.empty() && m.body.back()->kind == StmtKind::Return;
    if (m.isFunction && !returns) {
        commentsBefore(m.endLine);
        ++indent_;
        line("q_sans_resultat(" + std::to_string(m.endLine) + ", " + stringLiteral(m.name) + ");");
        --indent_;
    }
    // C warns of a parameter or a variable that is never read; the algorithm may well have one.
    std::string unread;
    for (size_t i = 0; i < m.params.size(); ++i) {
        const q::Param& prm = m.params[i];
        bool read = prm.byRef ? readRefs_.count(m.paramSlot[i]) : readLocals_.count(m.paramSlot[i]);
        if (!read) unread += "    (void)" + (prm.byRef ? refs_.at(m.paramSlot[i]) : locals_.at(m.paramSlot[i])) + ";\n";
    }
    for (size_t slot = values; slot < locals_.size(); ++slot)
        if (!readLocals_.count(static_cast<int>(slot))) unread += "    (void)" + locals_[slot] + ";\n";
    into_ = section;
    *into_ += head + decls + unread + body;
    line("}");
    commentsOn(m.endLine);
    blank();
    module_ = nullptr;
}

std::string CWriter::run() {
    std::string header, code;
    into_ = &header;
    commentsBefore(p_.line);
    line("/* Algorithme " + p_.name + " */");
    line("/* Traduit en C par traduq : gcc -std=c11 -Wall -x c FICHIER -lm. Comme calvex, sauf que le");
    line("   programme ne compte pas les pas, ne limite pas la profondeur des appels, ne controle pas");
    line("   le depassement des reels, et que C peut calculer de droite a gauche deux operandes qui");
    line("   ecrivent ou s'arretent sur une erreur. */");
    commentsOn(p_.line);
    // Global declarations, each kind in its section.
    into_ = &consts_;
    declarations(p_.decls, true);
    for (const auto& m : p_.modules) declare(m->name, true);
    into_ = &code;
    if (!p_.modules.empty()) {
        for (const auto& m : p_.modules) prototype(*m, false);
        blank();
    }
    for (const auto& m : p_.modules) module(*m);
    commentsBefore(p_.body.empty() ? p_.endLine : p_.body.front()->line);
    line("int main(void) {");
    locals_.clear();
    refs_.clear();
    localIsPointer_.clear();
    block(p_.body);
    commentsBefore(p_.endLine);
    ++indent_;
    line("q_fin();");
    line("return 0;");
    --indent_;
    line("}");
    commentsOn(p_.endLine);
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size()) line(commentText(cms[nextComment_++]));

    std::string out = header + "\n" + kPrelude + "\n";
    auto section = [&](const std::string& s) {
        if (!s.empty()) out += s + "\n";
    };
    section(consts_);
    section(typesText_);
    section(helpersText_);
    section(vars_);
    out += code;
    return out;
}

}  // namespace

std::string toC(const q::Compiled& c) { return CWriter(c).run(); }

}  // namespace traduq
