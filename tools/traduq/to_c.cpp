// The C back end. The program is written as a teacher would write it by hand: the same names
// (spelt as declared), the same structure and comments, one statement per line; a prelude gives
// the types (entier, reel, booleen, caractere, chaine, fichier) and the run-time behaviour of
// calvex: its output formats, its reading of typed lines and of files, and its checks with their
// French messages at the line of the algorithm.
#include "traduq/to_c.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "q/checker.h"
#include "q/checker_impl.h"
#include "traduq/c_names.h"
#include "traduq/output.h"

namespace traduq {

namespace {

// The included file has to expand to string literals, because it initialises a char array. run()
// copies the whole prelude into the output, between the header comment and the program's own
// sections.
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
    // The C text, without outer parentheses even when it may need them; the code that embeds it
    // decides, through paren().
    std::string text;
    // The default suits names, calls and subscripted places, so those are returned as a bare
    // {text}. A sum is returned with 12, and becoming an operand of * (13) then gives it
    // parentheses.
    int prec = 16;
};

// Translates one compiled program. The expression methods return C text and write nothing
// themselves; what must run earlier is queued in pre_, and emit() writes that queue just before
// the statement. Text goes to the section into_ points to, so a method that needs another section
// redirects it first. Types and helpers met on the way are added to their own sections, and run()
// joins the sections once the code is written. findEffects() must have run before an expression is
// translated, since the ordering decisions rest on its sets.
class CWriter {
public:
    // Keeps references to the compiled program, which must therefore outlive the writer; toC()
    // uses a temporary writer and keeps only the returned string.
    explicit CWriter(const q::Compiled& c) : c_(c), p_(c.program) {}
    std::string run();

private:
    // ---- output ---------------------------------------------------------------------------
    void line(const std::string& text) {
        *into_ += std::string(static_cast<size_t>(indent_) * 4, ' ') + text + "\n";
    }
    // Adds one empty line unless the section already ends with one. A section of fewer than two
    // characters gets none, so no section starts with a blank line this way.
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
    // Adds parentheses when the expression binds less tightly than prec. Callers pass one level
    // more for the operand on the side where an equal level would regroup: in a - (b - c) the
    // right side is asked for 13 and has 12, so it keeps its parentheses.
    std::string paren(const CExpr& e, int prec) const { return e.prec < prec ? "(" + e.text + ")" : e.text; }
    // With target true the place is about to be assigned, so its variable is not recorded as read;
    // module() relies on this to find the variables that are never read.
    CExpr place(const Expr& e, bool target = false);
    std::string address(const Expr& e);
    std::string pathName(const Expr& e);   // the variable's name as LIRE says it
    std::string source(const Expr& e) const;
    CExpr literal(const Expr& e);
    CExpr binary(const Expr& e);
    CExpr builtin(const Expr& e);
    CExpr call(const Expr& e);
    std::string text(const Expr& e);   // a CHAINE expression (a CARACTERE made one)

    // ---- order of evaluation -------------------------------------------------------------------
    // calvex computes operands and arguments from left to right; C leaves their order to the
    // compiler. Where it matters (an operand has an effect that another one could see or
    // precede), the earlier operands are computed into temporaries by statements written before
    // the one that uses them.
    struct Operand {
        const Expr* e;
        bool address;   // a VAR argument or a file: its address is kept
    };
    bool effect(const Expr& e) const;   // writes, reads, changes a variable or draws a number
    // Can stop the run on an error other than an overflow (a division, an index, a call that
    // can...); the places in `same` are left out.
    bool fails(const Expr& e, const std::set<std::string>* same = nullptr) const;
    bool checkedIndex(const Expr& place) const;   // an index of the place is an expression, or out of its bounds
    // The variables (store, slot) that the calls in e can change, and those e reads.
    using Root = std::pair<int, int>;
    void changedBy(const Expr& e, std::set<Root>& out) const;
    bool conflict(const Expr& a, const Expr& b) const;
    void findEffects();
    void order(const std::vector<Operand>& ops);
    void hoist(const Operand& op);
    std::string temporary(const std::string& type, const std::string& init);
    void before(const std::string& text) { pre_.push_back(text); }
    void flushBefore();
    // The queued statements go out first, at the current indentation, because the text refers to
    // the temporaries they fill. Writing such a statement with line() alone would leave them in
    // the queue.
    void emit(const std::string& text) {
        flushBefore();
        line(text);
    }
    void indices(const Expr& e, std::vector<Operand>& out) const;   // the index expressions of a place, in order
    bool quietReal(const Expr& e) const;   // a real computation that cannot stop or have an effect
    std::string closer(const Type* t);     // what closes the files of a local of type t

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
    // In levels of four spaces; raised and lowered around nested text, so each increment needs its
    // decrement on the same path.
    int indent_ = 0;
    // Index of the first comment not yet written. It only grows, so a comment comes out once and
    // in the order of the source, whatever section is being written at the time.
    size_t nextComment_ = 0;
    // Put into the run-time checks as their line argument. stmt() sets it, and moves it to the end
    // line for the condition of a REPETER.
    int line_ = 0;   // the algorithm line of the statement being written
    // Numbers the control variables of nested loops: q_v1 for the outer one, q_v2 inside it.
    // forLoop() lowers it again on each of its exits.
    int loops_ = 0;  // POUR loops around it

    CNames names_;
    // Global variables by slot; the current module's locals and references by slot.
    std::vector<std::string> globals_;
    // Indexed by the slots carried in Expr::loc. In locals_ the parameters passed by value come
    // first, then the module's variables in the order of their declaration.
    std::vector<std::string> locals_, refs_;
    std::vector<bool> localIsPointer_;   // file parameters, passed by address
    // Constants: upper name -> C name, the module's own first.
    std::map<std::string, std::string> globalConsts_, localConsts_;
    std::map<std::string, std::string> globalTypes_, localTypes_;   // named types -> C name
    // Null while the global declarations and the main program are written; a RETOURNER uses it to
    // find the type its value is converted to.
    const Module* module_ = nullptr;
    // Composite types: signature -> C name, in the order written.
    std::map<std::string, std::string> typeNames_;
    // Filled as types are first met, even in the middle of a module's body; run() puts it ahead of
    // the code, so the types are declared before their use.
    std::string typesText_;
    std::set<int> readLocals_, readRefs_;   // the module's locals and references read somewhere
    std::string* into_ = nullptr;           // the section being written
    std::string consts_, vars_;
    // Names of the helpers generated so far, entered before their bodies are complete, so that
    // each is written once.
    std::set<std::string> helpers_;
    std::string helpersText_;
    // One counter shared by the arrays and records that have no declared name, so the numbers of
    // TableauN and EnregistrementN do not repeat between the two.
    int anonymous_ = 0;

    std::set<const Module*> effectful_;              // modules whose calls have an effect
    std::set<const Module*> failing_;                // modules whose calls can stop on an error
    std::map<const Module*, std::set<int>> changes_;  // the global variables a module's calls can change
    // Keyed by the node of the expression, not by its text: two occurrences of the same call are
    // two operands, each with its own temporary. place() and expr() look here before translating.
    std::map<const Expr*, std::string> hoisted_;     // operands computed beforehand
    std::vector<std::string> pre_;                   // the statements that compute them
    int temps_ = 0;
    // Declarations written at the top of the C function, ahead of its body, because a temporary
    // may be filled inside a nested block and read outside it.
    std::string tempDecls_;                          // the module's temporaries
    bool quiet_ = false;                             // inside a real computation checked at its root
    bool countCells_ = false;                        // calvex counts the values of the calls under way
};

// ---- comments ------------------------------------------------------------------------------

std::string CWriter::commentText(const q::Comment& cm) const {
    // The slice of the source includes the comment's own delimiters. They are removed below, and a
    // closing one only if it is there: "(* a *)" leaves " a ", while a comment with no end loses
    // just its opening.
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
    // Spaces are skipped at the front so that the text is not doubly spaced after the opening
    // mark. Line ends inside the comment stay, and its later lines keep the spacing they had in
    // the source.
    size_t a = 0;
    while (a < r.size() && r[a] == ' ') ++a;
    return "/* " + r.substr(a) + " */";
}

// Writes the pending comments up to, but not including, line l. A call for a line already passed
// writes nothing, so callers can ask freely as long as they go down the algorithm.
void CWriter::commentsBefore(int l) {
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size() && cms[nextComment_].line < l) line(commentText(cms[nextComment_++]));
}

// To be called right after the C line that the comments belong to, and after commentsBefore(l):
// the loop stops at the first pending comment of another line, so an older one left pending would
// hold back those of line l.
void CWriter::commentsOn(int l) {
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size() && cms[nextComment_].line == l) {
        std::string t = commentText(cms[nextComment_++]);
        // The line just written ends with a newline; it is taken off, the comment added and the
        // newline put back, so a second comment on the same line lands after the first. In an
        // empty section the comment gets a line of its own.
        if (!into_->empty() && into_->back() == '\n') {
            into_->pop_back();
            *into_ += " " + t + "\n";
        } else line(t);
    }
}

// ---- names and types -----------------------------------------------------------------------

std::string CWriter::declare(const std::string& qname, bool global, bool macro) { return names_.declare(qname, global, macro); }

// The key under which composite types share one C struct. Arrays count by the size of their
// dimensions, not by their bounds: 1..5 and 0..4 of integers both give "A[5,]I", and place() takes
// the lower bound off at each access. Records count by the names and types of their fields, in
// order, so two records differing in one field name are two structs.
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

// A composite type is written into typesText_ the first time it is asked for, so a call made just
// to get a name can add a struct to the output.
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
        // emitType() has entered the name, and perhaps those of inner types; the earlier search
        // result was the end of the map and has to be looked up again.
        it = typeNames_.find(sig);
    }
    return it->second;
}

// The C type of a declaration: the Q type's own name when it was written with one.
std::string CWriter::typeOf(const q::TypeExpr* te, const Type* t) {
    // The names declared in the module are searched before the global ones, so a local type hides
    // a global one of the same name. The type t matters only when no declared name is found, which
    // is why typeDef() can pass null for a name declared earlier.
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
    // A type of a signature already known is not written again, and the wanted name is then
    // ignored; typeDef() tests this first and writes an alias instead.
    std::string sig = signature(t);
    if (typeNames_.count(sig)) return;
    std::string body;
    if (t->kind == TypeKind::Array) {
        // Asking for the element's name first writes the element's struct, if it is new, into
        // typesText_. This one's text is added at the very end, so C sees inner types before the
        // types that hold them.
        std::string elem = typeName(t->elem);
        std::string dims;
        // One C dimension for each dimension in Q: 1..3 by 0..3 gives e[3][4].
        for (const auto& d : t->dims) dims += "[" + std::to_string(d.size()) + "]";
        body = "typedef struct {\n    " + elem + " e" + dims + ";";
        std::string bounds;
        for (const auto& d : t->dims) bounds += (bounds.empty() ? "" : ", ") + std::to_string(d.lo) + ".." + std::to_string(d.hi);
        body += "   /* indices " + bounds + " */\n}";
    } else {
        body = "typedef struct {\n";
        // The same order holds for fields: typeName() may write a whole struct into typesText_
        // while this body is still being built apart.
        for (const auto& f : t->fields) body += "    " + typeName(f.type) + " " + names_.field(f.name) + ";\n";
        body += "}";
    }
    std::string name = wanted;
    // Declared as a global name even when the type is first met inside a module, since it ends up
    // at the top of the C program. Inner types are numbered first: an array of arrays gives
    // Tableau1 to the inner one and Tableau2 to the outer one.
    if (name.empty())
        name = names_.declare(t->kind == TypeKind::Array ? "Tableau" + std::to_string(++anonymous_)
                                                         : "Enregistrement" + std::to_string(++anonymous_),
                              true);
    typeNames_[sig] = name;
    typesText_ += body + " " + name + ";\n\n";
}

// Returns the name of a C function taking a pointer to the variable, the form that gcc's cleanup
// attribute calls when a local goes out of scope. Meant for types that hold a file somewhere: the
// caller tests this, and record fields are tested again here.
std::string CWriter::closer(const Type* t) {
    if (t->kind == TypeKind::File) return "q_fermer_au_retour";
    std::string tn = typeName(t);
    std::string name = "q_fermer_" + tn;
    if (helpers_.count(name)) return name;
    // Entered before the body is built. The closers of inner types are completed during that time
    // and reach helpersText_ first, so they are defined before this one calls them.
    helpers_.insert(name);
    std::string body = "static void " + name + "(" + tn + " *v) {\n";
    if (t->kind == TypeKind::Record) {
        for (const auto& f : t->fields)
            if (q::containsFile(f.type)) body += "    " + closer(f.type) + "(&v->" + names_.field(f.name) + ");\n";
    } else {
        std::string at = "v->e", loops;
        // Builds one nested for per dimension and the matching subscripts: sizes 3 and 4 give
        // loops on i0 below 3 and i1 below 4, and the element v->e[i0][i1].
        for (size_t k = 0; k < t->dims.size(); ++k) {
            std::string i = "i" + std::to_string(k);
            loops += "for (entier " + i + " = 0; " + i + " < " + std::to_string(t->dims[k].size()) + "; " + i + "++) ";
            at += "[" + i + "]";
        }
        body += "    " + loops + "\n        " + closer(t->elem) + "(&" + at + ");\n";
    }
    body += "}\n\n";
    helpersText_ += body;
    return name;
}

// The initial value given to variables and temporaries. A chaine, a file and a struct take the
// brace form, which in C zeroes the members not named, at any depth.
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
    // A simple type maps straight to a function expected in the prelude, such as flire_entier or
    // fecrire_chaine; a kind not in the table makes at() throw.
    if (t->scalar()) {
        static const std::map<TypeKind, std::string> suffix = {{TypeKind::Int, "entier"},  {TypeKind::Real, "reel"},
                                                              {TypeKind::Bool, "booleen"}, {TypeKind::Char, "caractere"},
                                                              {TypeKind::Str, "chaine"}};
        return (reading ? "flire_" : "fecrire_") + suffix.at(t->kind);
    }
    std::string tn = typeName(t);
    std::string name = (reading ? "flire_" : "fecrire_") + tn;
    if (helpers_.count(name)) return name;
    // As in closer(), the name is entered first and the text added last, so the helpers of inner
    // types are defined before the one that calls them.
    helpers_.insert(name);
    std::string body = "static void " + name + "(fichier *f, " + (reading ? tn + " *v" : "const " + tn + " *v") +
                       ", const char *var, int ligne) {\n";
    // The line that handles one field or element. The file, its name and the line number are
    // passed down unchanged, so an error deep inside a record is reported against the statement
    // that started it.
    auto item = [&](const Type* it, const std::string& at) {
        std::string h = fileHelper(reading, it);
        // Reading stores through a pointer in any case. Writing passes a simple value directly,
        // but a struct by address, matching the const pointer in the generated signature.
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
    return q::writtenText(c_.source, e);
}

// ---- order of evaluation -------------------------------------------------------------------

namespace {

// A constant of the algorithm counts as well, since it arrives as a literal node that also carries
// a name. None of these can change or be changed, so their place in the order never matters.
bool isLiteral(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Int:
    case ExprKind::Real:
    case ExprKind::Str:
    case ExprKind::Char:
    case ExprKind::Bool: return true;
    default: return false;
    }
}

// The variable a place belongs to.
const Expr& rootOf(const Expr& e) {
    const Expr* x = &e;
    while ((x->kind == ExprKind::Index || x->kind == ExprKind::Field) && !x->args.empty()) x = x->args[0].get();
    return *x;
}

// True when assigning to the target can be seen outside the module: it belongs to a global
// variable or to one received by reference. A change to a plain local dies with the call.
bool outside(const Expr& target) {
    const Expr& r = rootOf(target);
    return r.kind == ExprKind::Name && (r.loc.store == q::Store::Global || r.loc.store == q::Store::Ref);
}

}  // namespace

// Finds calls of the algorithm's own modules, at any depth; the standard functions have a node
// kind of their own and do not count.
bool hasCall(const Expr& e) {
    if (e.kind == ExprKind::Call) return true;
    for (const auto& a : e.args)
        if (hasCall(*a)) return true;
    return false;
}

// Tells when a divisor, or the step of a POUR, is known when translating not to be zero. A
// variable or a computed value answers false, since it could be zero at run time.
bool nonZeroLiteral(const Expr& e) {
    return (e.kind == ExprKind::Int && e.ival != 0) || (e.kind == ExprKind::Real && e.rval != 0);
}

// Works from what is known when translating, so true means "could stop". The answer for calls
// depends on failing_, which findEffects() fills by using this very method.
bool CWriter::fails(const Expr& e, const std::set<std::string>* same) const {
    switch (e.kind) {
    case ExprKind::Call:
        if (failing_.count(e.callee)) return true;
        break;
    case ExprKind::Index:
        // Places are matched by their written text, and a match skips the whole place, its index
        // expressions included. In t[i] <- t[i] + 1 a bad i gives the same error on both sides, so
        // it is no reason to fix their order.
        if (same && same->count(source(e))) return false;
        for (size_t k = 1; k < e.args.size(); ++k) {
            const Expr& ix = *e.args[k];
            const auto& d = e.args[0]->type->dims;
            // A literal within the bounds cannot fail. For an array of 1..10, t[3] passes, while
            // t[11] and t[i] count as able to stop the run.
            if (k - 1 < d.size() && !(ix.kind == ExprKind::Int && ix.ival >= d[k - 1].lo && ix.ival <= d[k - 1].hi)) return true;
        }
        break;
    case ExprKind::Binary:
        // With a literal divisor other than zero, as in x DIV 2, the operation itself cannot fail
        // here; its operands are still examined below.
        if ((e.op == TokenKind::Div || e.op == TokenKind::Mod || e.op == TokenKind::Slash) && !nonZeroLiteral(*e.args[1])) return true;
        break;
    case ExprKind::Builtin:
        switch (e.builtin) {
        case q::Builtin::Souschaine:
        case q::Builtin::Racine:
        case q::Builtin::Ent:
        case q::Builtin::Fdf: return true;
        case q::Builtin::Alea:
            // Drawing without an argument cannot fail; with one, the bound must be a literal other
            // than zero to be left out.
            if (!e.args.empty() && !nonZeroLiteral(*e.args[0])) return true;
            break;
        default: break;
        }
        break;
    default: break;
    }
    for (const auto& a : e.args)
        if (fails(*a, same)) return true;
    return false;
}

// Unlike fails(), this lets an index that is a plain variable pass. For bounds 1..10, t[i] and
// t[4] answer false, t[i + 1] and t[12] true. stmt() uses it to decide whether the value of an
// assignment may need computing ahead of the place.
bool CWriter::checkedIndex(const Expr& place) const {
    for (const Expr* x = &place; x->kind == ExprKind::Index || x->kind == ExprKind::Field; x = x->args[0].get()) {
        if (x->kind != ExprKind::Index) continue;
        const auto& d = x->args[0]->type->dims;
        for (size_t k = 1; k < x->args.size() && k - 1 < d.size(); ++k) {
            const Expr& ix = *x->args[k];
            if (ix.kind == ExprKind::Name) continue;
            if (ix.kind == ExprKind::Int && ix.ival >= d[k - 1].lo && ix.ival <= d[k - 1].hi) continue;
            return true;
        }
    }
    return false;
}

// Collects the variables named anywhere in e, indices included. The store goes with the slot
// because each store numbers its slots on its own: global 0 and local 0 are two variables.
void readsOf(const Expr& e, std::set<std::pair<int, int>>& out) {
    if (e.kind == ExprKind::Name) out.insert({static_cast<int>(e.loc.store), e.loc.slot});
    for (const auto& a : e.args) readsOf(*a, out);
}

// An arithmetic operation: it can overflow.
bool computes(const Expr& e) {
    // The type rules out comparisons, whose result is a boolean, but their operands are still
    // examined below. A concatenation counts too, its result not being a boolean.
    if (e.kind == ExprKind::Binary && e.op != TokenKind::Et && e.op != TokenKind::Ou && e.type->kind != TypeKind::Bool) return true;
    if (e.kind == ExprKind::Unary && e.op != TokenKind::Non) return true;
    if (e.kind == ExprKind::Builtin && e.builtin == q::Builtin::Abs) return true;
    for (const auto& a : e.args)
        if (computes(*a)) return true;
    return false;
}

// The globals come from changes_, which findEffects() must have filled; to them are added the
// variables handed over by reference and the files, which C receives by address. The slots are
// those of the module containing e, not of the callee.
void CWriter::changedBy(const Expr& e, std::set<Root>& out) const {
    if (e.kind == ExprKind::Call) {
        if (auto it = changes_.find(e.callee); it != changes_.end())
            for (int g : it->second) out.insert({static_cast<int>(q::Store::Global), g});
        for (size_t i = 0; i < e.callee->params.size() && i < e.args.size(); ++i) {
            const Expr& r = rootOf(*e.args[i]);
            if ((e.callee->params[i].byRef || e.args[i]->type->kind == TypeKind::File) && r.kind == ExprKind::Name)
                out.insert({static_cast<int>(r.loc.store), r.loc.slot});
        }
    }
    for (const auto& a : e.args) changedBy(*a, out);
}

// b's place in the order matters to a's effect: b has one too, can stop the run, or reads what a
// can change (a VAR parameter may be any variable of the algorithm).
bool CWriter::conflict(const Expr& a, const Expr& b) const {
    if (!effect(a) || isLiteral(b)) return false;
    // When b also acts, can stop or can overflow, swapping the two would show: in the order of
    // what is written, or in whether a acted before the run stopped. No look at the variables is
    // needed then.
    if (effect(b) || fails(b) || computes(b)) return true;
    // From here b merely reads, so the order matters only if a could change something that b
    // reads.
    std::set<Root> changed, read;
    changedBy(a, changed);
    readsOf(b, read);
    const int global = static_cast<int>(q::Store::Global), ref = static_cast<int>(q::Store::Ref);
    // True if a variable of the set could be the one behind a reference: a global, or another
    // reference. A local of the current call cannot be, since its references were bound by the
    // caller before that local existed.
    auto aliases = [&](const std::set<Root>& x) {
        for (const auto& r : x)
            if (r.first == global || r.first == ref) return true;
        return false;
    };
    bool changedRef = false, readRef = false;
    for (const auto& r : changed) changedRef = changedRef || r.first == ref;
    for (const auto& r : read) {
        readRef = readRef || r.first == ref;
        if (changed.count(r)) return true;
    }
    // Catches the same variable under two names. If a changes the global g and b reads the VAR
    // parameter v, v may well be g, so they conflict. If a changes just the local x, reading v is
    // no conflict.
    return (changedRef && aliases(read)) || (readRef && aliases(changed));
}

// Looks calls up in effectful_, so while findEffects() is still filling that set the answer may be
// false for a module not yet settled; repeating the passes corrects it. A random draw counts
// because the order of draws decides which operand gets which number.
bool CWriter::effect(const Expr& e) const {
    if (e.kind == ExprKind::Call && effectful_.count(e.callee)) return true;
    if (e.kind == ExprKind::Builtin && e.builtin == q::Builtin::Alea) return true;
    for (const auto& a : e.args)
        if (effect(*a)) return true;
    return false;
}

// A module has an effect when it reads, writes, opens or closes, draws a number, changes a
// variable of the algorithm or of its caller (a VAR parameter), or calls a module that does
// (anywhere, a CAS label included).
void CWriter::findEffects() {
    // The global variables each module changes, itself or by the modules it calls.
    for (bool changed = true; changed;) {
        // Passes are repeated until one adds nothing, because a module may call one that comes
        // later in the list. If A calls B and B changes g, the first pass gives g to B, the second
        // gives it to A, and the third finds nothing new. The sets only grow and the globals are
        // finite in number, so this ends.
        changed = false;
        for (const auto& m : p_.modules) {
            // The reference stays valid while changes_[e.callee] below creates entries for other
            // modules, since inserting into a std::map does not move its elements.
            std::set<int>& mine = changes_[m.get()];
            size_t before = mine.size();
            std::function<void(const Expr&)> calls = [&](const Expr& e) {
                if (e.kind == ExprKind::Call) {
                    // A recursive call teaches a module nothing about itself; skipping it also
                    // avoids inserting into the set being walked.
                    if (e.callee != m.get())
                        for (int g : changes_[e.callee]) mine.insert(g);
                    for (size_t i = 0; i < e.callee->params.size() && i < e.args.size(); ++i) {
                        const Expr& r = rootOf(*e.args[i]);
                        // A global handed over as a VAR argument counts as changed whether or not
                        // the callee assigns it: the caller cannot tell from the call alone.
                        if (e.callee->params[i].byRef && r.kind == ExprKind::Name && r.loc.store == q::Store::Global) mine.insert(r.loc.slot);
                    }
                }
                for (const auto& a : e.args) calls(*a);
            };
            q::forEachStmt(m->body, [&](const Stmt& x) {
                // A POUR assigns its variable on each pass, so its target counts like that of an
                // assignment.
                if (x.kind == StmtKind::Assign || x.kind == StmtKind::For) {
                    const Expr& r = rootOf(*x.target);
                    if (r.kind == ExprKind::Name && r.loc.store == q::Store::Global) mine.insert(r.loc.slot);
                }
                if (x.kind == StmtKind::Read)   // from the keyboard or from a file: the items are stored into
                    for (const auto& item : x.items) {
                        const Expr& r = rootOf(*item);
                        if (r.kind == ExprKind::Name && r.loc.store == q::Store::Global) mine.insert(r.loc.slot);
                    }
            });
            q::forEachBlockExpr(m->body, calls);
            if (mine.size() != before) changed = true;
        }
    }
    for (bool changed = true; changed;) {
        // Same repetition, with effect() reading the set being filled: a module that only calls an
        // effectful one is caught on this pass or the next. A module once marked is skipped, as
        // the mark is never removed.
        changed = false;
        for (const auto& m : p_.modules) {
            if (effectful_.count(m.get())) continue;
            bool has = false;
            q::forEachStmt(m->body, [&](const Stmt& x) {
                switch (x.kind) {
                case StmtKind::Read:
                case StmtKind::Write:
                case StmtKind::Open:
                case StmtKind::Close: has = true; break;
                case StmtKind::Assign:
                case StmtKind::For:
                    // Assigning to a local or to a value parameter is not an effect, so a function
                    // that only computes can stay inside a C expression without a temporary.
                    if (outside(*x.target)) has = true;
                    break;
                default: break;
                }
            });
            q::forEachBlockExpr(m->body, [&](const Expr& e) {
                if (effect(e)) has = true;
            });
            if (has) {
                effectful_.insert(m.get());
                changed = true;
            }
        }
    }
    // The errors a module can stop on (its overflows and calvex's limits aside): those of its
    // expressions, a POUR with a PAS computed, a function that can end without RETOURNER.
    for (bool changed = true; changed;) {
        // The third search, again repeated until stable, since fails() consults failing_ for the
        // calls it meets.
        changed = false;
        for (const auto& m : p_.modules) {
            if (failing_.count(m.get())) continue;
            // Matches what module() does: a function whose last statement is not RETOURNER gets a
            // final call to q_sans_resultat. The test looks at the last statement only, so a
            // function returning from both branches of a final SI still counts as able to stop.
            bool has = m->isFunction && (m->body.empty() || m->body.back()->kind != StmtKind::Return);
            q::forEachStmt(m->body, [&](const Stmt& x) {
                if (x.kind == StmtKind::Read || x.kind == StmtKind::Open || x.kind == StmtKind::Close ||
                    (x.kind == StmtKind::Write && x.target) || (x.kind == StmtKind::For && x.step && !nonZeroLiteral(*x.step)))
                    has = true;
                // A CHAINE stored into a CARACTERE goes through the run-time check that as()
                // writes for it.
                if (x.kind == StmtKind::Assign && x.target->type->kind == TypeKind::Char && x.expr->type->kind == TypeKind::Str)
                    has = true;
            });
            q::forEachBlockExpr(m->body, [&](const Expr& e) {
                if (fails(e)) has = true;
            });
            if (has) {
                failing_.insert(m.get());
                changed = true;
            }
        }
    }
}

// Only the declaration is made here, with a neutral value; the caller queues the assignment. Were
// the computation placed in the initialiser, it would run once at the top of the function instead
// of at its statement, or at each pass of a loop.
std::string CWriter::temporary(const std::string& type, const std::string& init) {
    std::string t = "q_t" + std::to_string(++temps_);
    tempDecls_ += "    " + type + " " + t + " = " + init + ";\n";
    return t;
}

// The queue is emptied before the lines are written, so nothing can be written twice. They take
// the current indentation, so a caller that wants them inside a block must have opened it already.
void CWriter::flushBefore() {
    std::vector<std::string> lines = std::move(pre_);
    pre_.clear();
    for (const auto& l : lines) line(l);
}

// Goes down to the base first, so t[i][j] gives i then j, and t[i].notes[k] gives i then k. Index
// expressions are listed whole; what is inside them is ordered when they are translated in turn.
void CWriter::indices(const Expr& e, std::vector<Operand>& out) const {
    if (e.kind == ExprKind::Index) {
        indices(*e.args[0], out);
        for (size_t k = 1; k < e.args.size(); ++k) out.push_back({e.args[k].get(), false});
    } else if (e.kind == ExprKind::Field) {
        indices(*e.args[0], out);
    }
}

// Operands that must be computed in their order: each one whose effect a later one could see, or
// that could see a later one's, goes into a temporary first (the last one never needs to).
void CWriter::order(const std::vector<Operand>& ops) {
    // A single operand has nothing to be ordered against. In f(x) + g(y) where both modules write,
    // f(x) goes into q_t1 and g(y) stays in the expression, which C computes after the statement
    // filling q_t1. Callers must do this before building the operands' text, since that text is
    // taken from hoisted_.
    if (ops.size() < 2) return;
    std::vector<bool> eff(ops.size()), varies(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        eff[i] = effect(*ops[i].e);
        varies[i] = !isLiteral(*ops[i].e);
    }
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        // A literal gives the same value at any moment, and an operand that already has its
        // temporary must not be computed again.
        if (!varies[i] || hoisted_.count(ops[i].e)) continue;
        // Comparing pairs is enough: an operand left in place conflicts with no later one, so
        // computing a later one ahead of it changes nothing. A pair also conflicts when both can
        // stop the run and at least one holds a call, as the wrong error could then come first.
        bool conflict = false;
        for (size_t j = i + 1; j < ops.size() && !conflict; ++j)
            conflict = (eff[i] && this->conflict(*ops[i].e, *ops[j].e)) || (eff[j] && this->conflict(*ops[j].e, *ops[i].e)) ||
                       ((hasCall(*ops[i].e) || hasCall(*ops[j].e)) && fails(*ops[i].e) && fails(*ops[j].e));
        if (conflict) hoist(ops[i]);
    }
}

// Translating the operand may itself queue statements for its own parts. That happens before this
// assignment is queued, so inner temporaries are filled first.
void CWriter::hoist(const Operand& op) {
    const Expr& e = *op.e;
    if (op.address) {
        // The address is kept rather than the value, so the callee still changes the variable
        // itself. It also fixes which element is meant: for t[i], a later change of i does not
        // move it.
        std::string a = address(e);
        std::string t = temporary(typeName(e.type) + " *", "NULL");
        before(t + " = " + a + ";");
        // Written as a dereference so that place() and address() recognise the form and reduce it
        // to q_t1-> or to plain q_t1.
        hoisted_[&e] = "(*" + t + ")";
    } else {
        std::string v = expr(e).text;
        std::string t = temporary(typeName(e.type), zero(e.type));
        before(t + " = " + v + ";");
        hoisted_[&e] = t;
    }
}

// Reals: calvex stops on a sum, a difference, a product or a quotient that is not finite. A
// computation of variables and literals by +, - and * is checked once, on its result: a value
// that overflows on the way stays infinite (or becomes NaN) up to it.
bool CWriter::quietReal(const Expr& e) const {
    // An index is left out because its bounds check can stop the run, and so are calls and integer
    // operations. A quotient is left out because dividing by an infinite value gives 0, which
    // would hide the overflow from the check at the root.
    switch (e.kind) {
    case ExprKind::Int:
    case ExprKind::Real: return true;
    case ExprKind::Name: return true;
    case ExprKind::Field: return quietReal(*e.args[0]);
    case ExprKind::Unary: return e.type->kind == TypeKind::Real && quietReal(*e.args[0]);
    case ExprKind::Binary:
        return e.type->kind == TypeKind::Real &&
               (e.op == TokenKind::Plus || e.op == TokenKind::Minus || e.op == TokenKind::Star) && quietReal(*e.args[0]) &&
               quietReal(*e.args[1]);
    default: return false;
    }
}

CExpr CWriter::literal(const Expr& e) {
    // A constant keeps its name.
    if (!e.name.empty()) {
        // The module's constants are searched first, so a local one hides a global one of the same
        // name. A name found in neither table falls through to the plain value.
        std::string up = q::upperName(e.name);
        if (auto it = localConsts_.find(up); it != localConsts_.end()) return {it->second};
        if (auto it = globalConsts_.find(up); it != globalConsts_.end()) return {it->second};
    }
    switch (e.kind) {
    case ExprKind::Int:
        // C has no literal for this value: the minus sign would apply to 9223372036854775808,
        // which does not fit a signed 64-bit integer.
        if (e.ival == INT64_MIN) return {"INT64_MIN"};
        // A negative number is, for C, a unary minus applied to a literal, hence level 15 rather
        // than 16.
        return {std::to_string(e.ival), e.ival < 0 ? 15 : 16};
    case ExprKind::Real: return {realLiteral(e.rval), e.rval < 0 ? 15 : 16};
    case ExprKind::Bool: return {e.ival ? "true" : "false"};
    case ExprKind::Char: return {charLiteral(static_cast<uint8_t>(e.ival))};
    default: return {"CH(" + stringLiteral(e.sval) + ")"};
    }
}

// A literal character becomes a string literal at once; a named constant or a variable is
// converted at run time, which keeps the constant's name visible in the C text.
std::string CWriter::text(const Expr& e) {
    if (e.type->kind == TypeKind::Char) {
        if (e.kind == ExprKind::Char && e.name.empty()) return "CH(" + stringLiteral(std::string(1, static_cast<char>(e.ival))) + ")";
        return "q_car_en_chaine(" + expr(e).text + ")";
    }
    return expr(e).text;
}

std::string CWriter::as(const Expr& e, const Type* to) {
    if (to->kind == TypeKind::Str) return text(e);
    // A literal of exactly one character is settled here: "a" becomes the C character. Any other
    // string has a length known only at run time, or a wrong one, so the prelude's check gets the
    // line to report.
    if (to->kind == TypeKind::Char && e.type->kind == TypeKind::Str) {
        if (e.kind == ExprKind::Str && e.sval.size() == 1 && e.name.empty()) return charLiteral(static_cast<uint8_t>(e.sval[0]));
        return "q_un_caractere(" + expr(e).text + ", " + std::to_string(line_) + ")";
    }
    return expr(e).text;
}

// Returns an lvalue. The same text serves for reading and for assigning, and address() derives the
// pointer from it.
CExpr CWriter::place(const Expr& e, bool target) {
    if (auto it = hoisted_.find(&e); it != hoisted_.end()) return {it->second};
    switch (e.kind) {
    case ExprKind::Name:
        if (!target && e.loc.store == q::Store::Local) readLocals_.insert(e.loc.slot);
        if (!target && e.loc.store == q::Store::Ref) readRefs_.insert(e.loc.slot);
        switch (e.loc.store) {
        case q::Store::Global: return {globals_.at(e.loc.slot)};
        case q::Store::Local:
            // A file parameter is a value parameter in Q but a pointer in C, so it is dereferenced
            // like a reference although it sits among the locals.
            if (localIsPointer_.at(e.loc.slot)) return {"(*" + locals_.at(e.loc.slot) + ")"};
            return {locals_.at(e.loc.slot)};
        case q::Store::Ref: return {"(*" + refs_.at(e.loc.slot) + ")"};
        default: break;
        }
        break;
    case ExprKind::Index: {
        const Expr& base = *e.args[0];
        std::vector<Operand> ixs;
        // The indices of the whole chain are ordered together before any text is built. In
        // t[f(x)][g(y)] the recursive call for the base then finds f(x) already in hoisted_ if it
        // had to come first.
        indices(e, ixs);
        order(ixs);
        CExpr b = place(base, target);
        const Type* t = base.type;
        // A bare dereference such as (*t) becomes t->e, as one would write it by hand. The search
        // for a bracket or a dot keeps longer texts, which merely begin the same way, in the .e
        // form.
        std::string s = b.text.rfind("(*", 0) == 0 && b.text.back() == ')' && b.text.find_first_of("[.", 2) == std::string::npos
                            ? b.text.substr(2, b.text.size() - 3) + "->e"
                            : b.text + ".e";
        // The base as written in the algorithm, given to the bounds check so that its message
        // names the array the way the reader knows it.
        std::string name = source(base);
        for (size_t k = 0; k < t->dims.size() && k + 1 < e.args.size(); ++k) {
            const Expr& ix = *e.args[k + 1];
            const auto& d = t->dims[k];
            // A literal index within the bounds is shifted to C's numbering here and needs no
            // check: with bounds 1..10, t[3] becomes t.e[2].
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
    // Reached when the expression is neither a variable, an element nor a field and has no
    // temporary standing for it; callers must pass a real place.
    throw std::logic_error("place attendue");
}

// For a dereferenced pointer the pointer itself is the address: (*v) gives v. Anything longer gets
// the & operator, as in &t.e[2]. Since place() is called without target, a variable whose address
// is taken counts as read.
std::string CWriter::address(const Expr& e) {
    std::string p = place(e).text;
    if (p.rfind("(*", 0) == 0 && p.back() == ')' && p.find_first_of("[.>", 2) == std::string::npos)
        return p.substr(2, p.size() - 3);
    return "&" + p;
}

// The name LIRE gives a variable in its messages: as written, with the values of its indices
// ("t[3]", "pts[2].nom").
std::string CWriter::pathName(const Expr& e) {
    // Builds a format and its arguments together: t[i].nom gives q_nom("t[%d].nom", i), and two
    // indices are written "%d, %d". Without indices a plain string literal is enough.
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
                // The index is translated a second time here, besides its use in the place, so it
                // runs twice in C. read() therefore puts an index that has an effect into a
                // temporary beforehand.
                CExpr ix = expr(*x.args[k]);
                // The arguments are not converted to entier by the call, so a bare literal would
                // be passed as a C int; the cast gives it the type that a variable has.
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
    // References and files are marked as addresses, so that if one must be computed early its
    // pointer is kept, not a copy of the variable.
    std::vector<Operand> ops;
    for (size_t i = 0; i < m.params.size() && i < e.args.size(); ++i)
        ops.push_back({e.args[i].get(), m.params[i].byRef || m.params[i].type->kind == TypeKind::File});
    order(ops);
    std::string r = names_.global(m.upper) + "(";
    for (size_t i = 0; i < m.params.size() && i < e.args.size(); ++i) {
        const q::Param& prm = m.params[i];
        if (i) r += ", ";
        // The argument must match the pointer that prototype() declares under the same condition;
        // the two tests have to change together.
        if (prm.byRef || prm.type->kind == TypeKind::File) r += address(*e.args[i]);
        else r += as(*e.args[i], prm.type);
    }
    return {r + ")"};
}

CExpr CWriter::builtin(const Expr& e) {
    std::string l = std::to_string(line_);
    std::vector<Operand> ops;
    // Files are passed by address here too, as fdf needs the file itself. Ordering comes before
    // any argument's text is built, as in call().
    for (const auto& a : e.args) ops.push_back({a.get(), a->type->kind == TypeKind::File});
    order(ops);
    auto arg = [&](size_t i) { return expr(*e.args.at(i)).text; };
    switch (e.builtin) {
    case q::Builtin::Longueur: return {"longueur(" + text(*e.args[0]) + ")"};
    case q::Builtin::Souschaine:
        return {"souschaine(" + text(*e.args[0]) + ", " + arg(1) + ", " + arg(2) + ", " + l + ")"};
    case q::Builtin::Majuscule:
        if (e.type->kind == TypeKind::Char) return {"majuscule(" + arg(0) + ")"};
        return {"majuscules(" + text(*e.args[0]) + ")"};
    case q::Builtin::Abs:
        // The absolute value of an integer can overflow, so that version takes the line for its
        // message; fabs on a real cannot.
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
    // The type in which the operands are compared, which is not that of the result: a comparison
    // gives a boolean whatever it compares.
    TypeKind k = e.opKind;
    auto cmp = [&](const std::string& op, int prec) -> CExpr {
        // Strings are compared by a function whose result is set against 0, so a < b becomes
        // comparer(a, b) < 0, with the level of the operator and not of a call.
        if (k == TypeKind::Str) return {"comparer(" + text(a) + ", " + text(b) + ") " + op + " 0", prec};
        CExpr x = expr(a), y = expr(b);
        if (a.kind == ExprKind::Unary && a.op == TokenKind::Non) x.prec = 0;   // (!a) == b, as gcc wants it
        // Both sides are asked for one level more, so a comparison nested in another of the same
        // level keeps its parentheses on the left as well as on the right.
        return {paren(x, prec + 1) + " " + op + " " + paren(y, prec + 1), prec};
    };
    if (e.op == TokenKind::Et || e.op == TokenKind::Ou) {
        // ET and OU do not go through order(): C already evaluates && and || from left to right
        // and skips the right side when the left decides.
        bool et = e.op == TokenKind::Et;
        CExpr x = expr(a);
        // The right operand is computed only when the left one does not decide: what it needs
        // beforehand goes under a test of the left one.
        std::vector<std::string> outer = std::move(pre_);
        // The queue is set aside so that what the right operand adds can be told apart. The left
        // operand's statements are already in it and stay ahead.
        pre_.clear();
        CExpr y = expr(b);
        std::vector<std::string> inner = std::move(pre_);
        pre_ = std::move(outer);
        // Nothing was queued for the right side, so the plain C operator is enough.
        if (inner.empty()) {
            // && inside || in parentheses, as gcc wants them.
            if (et) return {paren(x, 5) + " && " + paren(y, 6), 5};
            return {paren(x, 6) + " || " + paren(y, 6), 4};
        }
        // The operator is rewritten with a test. For a ET b: q_t1 = a; if (q_t1) { the statements
        // b needs; q_t1 = b; }. For OU the test is !q_t1. The expression then reduces to the
        // temporary.
        std::string t = temporary("booleen", "false");
        before(t + " = " + x.text + ";");
        before(std::string("if (") + (et ? t : "!" + t) + ") {");
        // Each queued line is shifted by one level, so an ET nested on the right side gives nested
        // blocks that stay readable.
        for (const auto& l2 : inner) before("    " + l2);
        before("    " + t + " = " + y.text + ";");
        before("}");
        return {t};
    }
    // Reached by the operators that compute both operands. From here on, the text of a may be the
    // name of a temporary.
    order({{&a, false}, {&b, false}});
    switch (e.op) {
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
        // Integer operations all become calls, so they need no precedence and no parentheses; each
        // receives the line for its own error message.
        const char* f = e.op == TokenKind::Plus    ? "q_plus"
                        : e.op == TokenKind::Minus ? "q_moins"
                        : e.op == TokenKind::Star  ? "q_fois"
                        : e.op == TokenKind::Div   ? "q_div"
                                                   : "q_mod";
        return {std::string(f) + "(" + expr(a).text + ", " + expr(b).text + ", " + l + ")"};
    }
    // Reals.
    if (e.op == TokenKind::Slash) return {"q_quotient(" + expr(a).text + ", " + expr(b).text + ", " + l + ")"};
    // True when no enclosing real operation has taken charge of the check, so this one has to make
    // it if it is quiet.
    bool root = !quiet_;
    bool quiet = quiet_ || quietReal(e);
    bool saved = quiet_;
    // Set while the operands are translated, so inner operations leave out their check. In x * y +
    // z the sum is the root: the product comes back bare and the result is q_fini(x * y + z,
    // line). In t[i] * y + z nothing is quiet, and both the product and the sum get their own
    // q_fini.
    quiet_ = quiet;
    CExpr x = expr(a), y = expr(b);
    // Restored because the operands' setting must not reach the operations that follow this one.
    quiet_ = saved;
    int prec = e.op == TokenKind::Star ? 13 : 12;
    const char* op = e.op == TokenKind::Plus ? " + " : e.op == TokenKind::Minus ? " - " : " * ";
    // The right side is asked for one level more even for + and *: floating-point sums and
    // products are not associative, so a + (b + c) has to keep its grouping to give the same
    // result.
    CExpr r{paren(x, prec) + op + paren(y, prec + 1), prec};
    if (!root && quiet) return r;
    return {"q_fini(" + r.text + ", " + l + ")"};
}

// The temporaries come first: once an operand has been computed ahead, translating it again would
// run its effect twice.
CExpr CWriter::expr(const Expr& e) {
    if (auto it = hoisted_.find(&e); it != hoisted_.end()) return {it->second};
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
        // The file is seen open before a value that could write or stop is computed.
        bool first = false;
        // Without such a value the writing helper is the first thing to run, so the extra opening
        // check would add nothing.
        for (const auto& item : s.items) first = first || effect(*item) || fails(*item);
        if (first) emit("q_en_ecriture(" + f + ", " + var + ", " + l + ");");
        // Each value is emitted with its own helper call, so what a value queues is computed after
        // the previous value has been written to the file, unlike the screen case below.
        for (const auto& item : s.items) {
            std::string h = fileHelper(false, elem);
            std::string v = as(*item, elem);
            if (!elem->scalar())
                v = "&" + (item->kind == ExprKind::Call && !hoisted_.count(item.get()) ? "(" + typeName(elem) + "){0} = " + v
                                                                                     : place(*item).text);
            emit(h + "(" + f + ", " + v + ", " + var + ", " + l + ");");
        }
        return;
    }
    // Every value is computed before anything is written.
    std::vector<Operand> ops;
    for (const auto& item : s.items) ops.push_back({item.get(), false});
    order(ops);
    std::string format, args;
    for (const auto& item : s.items) {
        const Expr& e = *item;
        // Literal text goes straight into the format: ECRIRE("n = ", n) becomes ecrire("n = %d",
        // n). A named constant is left as an argument, so its name still shows in the C text.
        if ((e.kind == ExprKind::Str || e.kind == ExprKind::Char) && e.name.empty()) {
            std::string t = e.kind == ExprKind::Str ? e.sval : std::string(1, static_cast<char>(e.ival));
            // A percent sign is doubled so that ecrire does not take it for the start of a
            // conversion: "50%" is written as "50%%".
            for (char ch : t) format += ch == '%' ? std::string("%%") : std::string(1, ch);
            continue;
        }
        CExpr x = expr(e);
        switch (e.type->kind) {
        // The format speaks to the prelude's ecrire, not to printf: %b, for instance, stands for a
        // boolean here. Literals are cast because a variable argument list does not convert them
        // to entier or reel.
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
        // An array, a record or a file adds a fixed word to the format and no argument; its
        // contents are not written.
        case TypeKind::Array: format += "(tableau)"; break;
        case TypeKind::Record: format += "(enregistrement)"; break;
        default: format += "(fichier)"; break;
        }
    }
    if (s.newline) format += "\n";
    // Happens when there are no items, or only empty texts, and no newline. Nothing can be queued
    // then, so line() is enough.
    if (format.empty() && args.empty()) {
        line("/* ECRIRE sans rien a ecrire */");
        return;
    }
    emit("ecrire(" + stringLiteral(format) + args + ");");
}

void CWriter::read(const Stmt& s) {
    std::string l = std::to_string(line_);
    static const std::map<TypeKind, std::string> suffix = {{TypeKind::Int, "entier"},  {TypeKind::Real, "reel"},
                                                          {TypeKind::Bool, "booleen"}, {TypeKind::Char, "caractere"},
                                                          {TypeKind::Str, "chaine"}};
    if (s.target) {
        std::string f = address(*s.target);
        std::string var = stringLiteral(source(*s.target));
        // As in write(): the file is checked first when computing the place of an item could act
        // or stop.
        bool first = false;
        for (const auto& item : s.items) first = first || effect(*item) || fails(*item);
        if (first) emit("q_en_lecture(" + f + ", " + var + ", " + l + ");");
        // The type of the item, not that of the file's elements, picks the reader here, and each
        // item is read before the address of the next one is used.
        for (const auto& item : s.items) {
            std::string at = address(*item);
            emit(fileHelper(true, item->type) + "(" + f + ", " + at + ", " + var + ", " + l + ");");
        }
        return;
    }
    // One call per variable, in order. In LIRE(n, t[n]) the second index is computed after n has
    // been read, so it uses the new value.
    for (const auto& item : s.items) {
        // The place and the name in the messages both use the indices: computed once.
        std::vector<Operand> ixs;
        indices(*item, ixs);
        // An index without effect may simply be written twice; putting it into a temporary would
        // make the C harder to read for nothing.
        for (const auto& op : ixs)
            if (effect(*op.e) && !hoisted_.count(op.e)) hoist(op);
        std::string at = address(*item);
        std::string name = pathName(*item);
        emit("lire_" + suffix.at(item->type->kind) + "(" + at + ", " + name + ", " + l + ");");
    }
}

void CWriter::forLoop(const Stmt& s) {
    std::string l = std::to_string(line_);
    ++loops_;
    std::string n = std::to_string(loops_);
    std::string v = "q_v" + n, fin = "q_fin" + n, pas = "q_pas" + n;
    // Taken as a target, so a variable that serves only to count is not recorded as read and gets
    // its (void) line.
    std::string var = place(*s.target, true).text;
    std::vector<Operand> bounds{{s.expr.get(), false}, {s.limit.get(), false}};
    if (s.step) bounds.push_back({s.step.get(), false});
    // The start, the limit and the step are computed once, in this order, before the first pass;
    // what they queue is written ahead of the loop by emit().
    order(bounds);
    std::string from = expr(*s.expr).text, to = expr(*s.limit).text;
    std::string head;
    if (!s.step || s.step->kind == ExprKind::Int) {
        int64_t by = s.step ? s.step->ival : 1;
        // A literal step of zero is known now: the loop is replaced by the call that reports it
        // and the body is not written. The level is given back before leaving.
        if (by == 0) {
            emit("q_pas_nul(0, " + l + ");   /* PAS nul */");
            --loops_;
            return;
        }
        std::string next = by == 1 ? v + "++" : by == -1 ? v + "--" : v + " += " + (s.step ? expr(*s.step).text : "1");
        // The loop counts with its own q_v, so a body that assigns the algorithm's variable does
        // not change the number of passes, and a loop with no pass leaves that variable untouched.
        // POUR i from 1 to 10 by 2 counts q_v1 through 1, 3, 5, 7, 9, and i still holds 9
        // afterwards.
        head = "for (entier " + v + " = " + from + ", " + fin + " = " + to + "; " + v + (by > 0 ? " <= " : " >= ") + fin +
               "; " + next + ") {";
    } else {
        // With a computed step the direction is known only at run time, so the test chooses
        // between <= and >=. The comma operator makes the check for a zero step run ahead of each
        // test, the first included.
        head = "for (entier " + v + " = " + from + ", " + fin + " = " + to + ", " + pas + " = " + expr(*s.step).text +
               "; q_pas_nul(" + pas + ", " + l + "), " + pas + " > 0 ? " + v + " <= " + fin + " : " + v + " >= " + fin +
               "; " + v + " += " + pas + ") {";
    }
    // Each pass is a step.
    emit(head);
    commentsOn(s.line);
    ++indent_;
    line("pas(" + l + ");");
    // Copied at the start of each pass, after the step is counted, so the body sees the current
    // value under the algorithm's own name.
    line(var + " = " + v + ";");
    --indent_;
    block(s.body);
    line("}");
    --loops_;
}

void CWriter::caseStmt(const Stmt& s) {
    const Expr& sel = *s.expr;
    TypeKind k = sel.type->kind;
    // A C switch accepts integer types and constant labels only, so a real or string selector, or
    // a computed label, sends the statement to the chain of tests further down.
    bool simple = k == TypeKind::Int || k == TypeKind::Char || k == TypeKind::Bool;
    for (const auto& br : s.branches)
        for (const auto& lab : br.labels) {
            // For a CARACTERE selector a label written as a string of one character is accepted,
            // and is turned into a C character when the case is written.
            bool literalLabel = lab->kind == ExprKind::Int || lab->kind == ExprKind::Char || lab->kind == ExprKind::Bool ||
                                (k == TypeKind::Char && lab->kind == ExprKind::Str && lab->sval.size() == 1);
            if (!literalLabel) simple = false;
        }
    if (simple) {
        std::string selText = expr(sel).text;
        emit("switch (" + selText + ") {");
        commentsOn(s.line);
        for (const auto& br : s.branches) {
            commentsBefore(br.line);
            for (const auto& lab : br.labels) {
                std::string v = lab->kind == ExprKind::Str ? charLiteral(static_cast<uint8_t>(lab->sval[0])) : literal(*lab).text;
                line("case " + v + ":");
            }
            // The labels of a branch are stacked above a single body, and the break added after it
            // stops C from running on into the next branch, which CAS does not do.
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
    // A character selector that reaches this point is made a string, so that it and its labels are
    // all compared by comparer.
    std::string selText = k == TypeKind::Char ? text(sel) : expr(sel).text;
    // What the selector needs is computed before the block is opened.
    flushBefore();
    line("{");
    commentsOn(s.line);
    ++indent_;
    // The selector is computed once, however many labels follow. The surrounding braces give q_cas
    // a scope of its own, so a CAS inside a branch can declare another.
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
        // With no branch at all the SINON part stands in a bare block, as there is no if for an
        // else to follow; first then becomes false so that the block is closed below.
        line(first ? "{" : "} else {");
        block(s.elseBody);
        first = false;
    }
    if (!first) line("}");
    --indent_;
    line("}");
}

// The order matters: pending comments first, then the line used by the run-time checks, then the
// step, which is counted before anything of the statement is computed.
void CWriter::stmt(const Stmt& s) {
    commentsBefore(s.line);
    line_ = s.line;
    std::string l = std::to_string(s.line);
    line("pas(" + l + ");");
    switch (s.kind) {
    case StmtKind::Assign: {
        // The value first, then the place it goes to.
        const Type* t = s.target->type;
        // The value and the indices are ordered as one list, the value in front, since C does not
        // fix which side of an assignment is computed first.
        std::vector<Operand> ops{{s.expr.get(), false}};
        indices(*s.target, ops);
        order(ops);
        if (!hoisted_.count(s.expr.get()) && checkedIndex(*s.target)) {
            // Both the value and an index of the place can stop the run: the value's error comes first.
            std::set<std::string> same;
            // The elements named on the left, from the outermost access inwards. For t[i + 1] <-
            // t[i + 1] + 1 the value's only possible failure is the same index, so it is not
            // hoisted; for t[i + 1] <- t[i + 1] + a DIV n the division remains and the value goes
            // into a temporary.
            for (const Expr* x = s.target.get(); x->kind == ExprKind::Index || x->kind == ExprKind::Field; x = x->args[0].get())
                if (x->kind == ExprKind::Index) same.insert(source(*x));
            if (fails(*s.expr, &same)) hoist({s.expr.get(), false});
        }
        std::string value = as(*s.expr, t);
        std::string target = place(*s.target, true).text;
        emit(target + " = " + value + ";");
        break;
    }
    case StmtKind::Call: {
        std::string call = expr(*s.expr).text;
        emit(call + ";");
        break;
    }
    case StmtKind::Read: read(s); break;
    case StmtKind::Write: write(s); break;
    case StmtKind::If: {
        // What the condition needs is written by emit() ahead of the if. Unlike a loop test it is
        // computed once, so no other form is needed.
        std::string cond = expr(*s.expr).text;
        emit("if (" + cond + ") {");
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
        // Each test after the first is a step of its own, counted at the end of the pass.
        CExpr cond = expr(*s.expr);
        // The condition is translated before the loop is written, to learn whether it queues
        // anything. If it does not, it fits in the while itself.
        if (pre_.empty()) {
            line("while (" + cond.text + ") {");
            commentsOn(s.line);
        } else {
            // What the test needs is computed before it, at each pass.
            line("while (true) {");
            commentsOn(s.line);
            ++indent_;
            // Written inside the loop, so the temporaries are filled again for each test; ahead of
            // the loop they would keep the values of the first one.
            flushBefore();
            // The test is reversed, since it now says when to leave; the parentheses keep the ! on
            // the whole condition.
            line("if (!" + paren(cond, 15) + ") break;");
            --indent_;
        }
        block(s.body);
        ++indent_;
        // The first test is covered by the step counted at the top of stmt(); this one covers the
        // test that follows the pass.
        line("pas(" + l + ");");
        --indent_;
        line("}");
        break;
    }
    case StmtKind::Repeat: {
        line("do {");
        commentsOn(s.line);
        block(s.body);
        line_ = s.endLine;   // the condition is tested at JUSQUA
        ++indent_;
        line("pas(" + std::to_string(s.endLine) + ");");
        // Written at the end of the body, so that it is computed after the last statement. C's
        // scope for the body ends at the brace, ahead of the condition, which is one reason why
        // temporaries are declared at the top of the function.
        CExpr cond = expr(*s.expr);
        flushBefore();
        --indent_;
        line("} while (!" + paren(cond, 15) + ");");
        break;
    }
    case StmtKind::Case: caseStmt(s); break;
    case StmtKind::Return:
        if (!s.expr) line("return;");
        else {
            // The value is converted to the declared result, so a CARACTERE returned from a
            // function giving a CHAINE becomes a string.
            std::string value = as(*s.expr, module_ && module_->resultType ? module_->resultType : s.expr->type);
            emit("return " + value + ";");
        }
        break;
    case StmtKind::Open: {
        const char* mode = s.mode == TokenKind::Lecture ? "LECTURE" : s.mode == TokenKind::Ecriture ? "ECRITURE" : "AJOUT";
        // The file comes before the name, in the order of the algorithm, and as an address so that
        // ouvrir acts on the variable itself.
        order({{s.target.get(), true}, {s.items[0].get(), false}});
        std::string f = address(*s.target);
        std::string name = text(*s.items[0]);
        emit("ouvrir(" + f + ", " + name + ", " + mode + ", " + l + ");");
        break;
    }
    case StmtKind::Close: {
        std::string f = address(*s.target);
        emit("fermer(" + f + ", " + stringLiteral(source(*s.target)) + ", " + l + ");");
        break;
    }
    }
    // Collects what is left on the line. For a compound statement the comments were already taken
    // after its first C line, so this seldom adds anything there.
    commentsOn(s.line);
}

// ---- declarations and modules --------------------------------------------------------------

void CWriter::declarations(const std::vector<q::Decl>& decls, bool global) {
    for (const auto& d : decls) {
        // Without a position there is no line to place it or its comments by, so the declaration
        // is passed over.
        if (d.pos.empty()) continue;
        // The kinds are separated at global level, and the section is chosen before the comments
        // are written, so a comment follows its declaration there. A module's declarations stay in
        // the section the caller chose.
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
                // A negative value is put in parentheses because the macro is pasted as text: with
                // N equal to -5, a-N would otherwise read as a--5.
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
                // The slot is the number of variables declared so far, so the variables must be
                // walked in the order in which their slots were given. In a module the value
                // parameters already fill the first slots of locals_.
                const Type* t = global ? p_.globalTypes.at(globals_.size()) : module_->localTypes.at(locals_.size());
                if (global) globals_.push_back(name);
                else {
                    locals_.push_back(name);
                    localIsPointer_.push_back(false);
                }
                // The first name brings the type and the others follow after commas, each with its
                // own initial value: entier a = 0, b = 0;
                if (i == 0) names = typeOf(d.type.get(), t) + " ";
                else names += ", ";
                names += name;
                // A module's own files are closed when it returns.
                if (!global && q::containsFile(t)) names += " __attribute__((cleanup(" + closer(t) + ")))";
                names += " = " + zero(t);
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
    // The kind and the spelling of the declared name must both match; the first match is taken,
    // and null means that no such type was found.
    for (const Type& t : p_.types)
        if (t.kind == want && t.name == d.names[0]) return &t;
    return nullptr;
}

void CWriter::typeDef(const q::Decl& d, bool global) {
    const q::TypeExpr& te = *d.type;
    // Declared as a global name even for a type local to a module, because its typedef is written
    // at the top of the C program with the others.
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
            // The first type of a given shape gives its declared name to the struct. A later one
            // of the same shape becomes an alias of it, so C accepts values of one where the other
            // is expected.
            if (!typeNames_.count(sig)) {
                emitType(t, name);
                (global ? globalTypes_ : localTypes_)[up] = name;
                commentsOn(d.pos[0].first);
                return;
            }
            target = typeNames_[sig];
        }
    }
    // No C type was found for the declaration, so no typedef is written and no name is entered.
    if (target.empty()) return;
    typesText_ += "typedef " + target + " " + name + ";\n";
    (global ? globalTypes_ : localTypes_)[up] = name;
    commentsOn(d.pos[0].first);
}

// Serves both the declaration at the top and the head of the definition, which keeps the two in
// agreement on types and pointers.
void CWriter::prototype(const Module& m, bool definition) {
    std::string r = m.isFunction ? typeOf(m.result.get(), m.resultType) : "void";
    r += " " + names_.global(m.upper) + "(";
    if (m.params.empty()) r += "void";
    for (size_t i = 0; i < m.params.size(); ++i) {
        const q::Param& prm = m.params[i];
        if (i) r += ", ";
        // The definition takes the C names stored by slot, so module() must have filled refs_ and
        // locals_ beforehand. The early declaration comes before that and uses the source spelling
        // made ASCII; C does not require the two to match.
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
    // What belongs to one module is reset here, ahead of its first name. The types, helpers and
    // global names gathered so far are kept, as they serve the whole program.
    names_.enterModule();
    localConsts_.clear();
    localTypes_.clear();
    readLocals_.clear();
    readRefs_.clear();
    hoisted_.clear();
    temps_ = 0;
    tempDecls_.clear();
    // Counts the parameters that occupy the first slots of locals_. Those passed by reference are
    // numbered apart, in refs_.
    size_t values = 0;
    for (const auto& prm : m.params)
        if (!prm.byRef) ++values;
    locals_.assign(values, "");
    localIsPointer_.assign(values, false);
    refs_.assign(static_cast<size_t>(m.refCount), "");
    for (size_t i = 0; i < m.params.size(); ++i) {
        const q::Param& prm = m.params[i];
        // Parameters are named before the local declarations, in their order, so both name tables
        // are complete when the head is written.
        std::string name = declare(prm.name, false);
        if (prm.byRef) refs_.at(m.paramSlot[i]) = name;
        else {
            locals_.at(m.paramSlot[i]) = name;
            localIsPointer_.at(m.paramSlot[i]) = prm.type->kind == TypeKind::File;
        }
    }
    commentsBefore(m.line);
    std::string* section = into_;
    // The parts are written apart because the temporaries and the list of unread variables are
    // known only once the body has been translated, though C wants them above it.
    std::string head, decls, body;
    into_ = &head;
    prototype(m, true);
    commentsOn(m.line);
    into_ = &decls;
    ++indent_;
    // At most so many calls under way, as in calvex.
    if (countCells_) line("APPEL_GRAND(" + std::to_string(m.frameCells) + ", " + stringLiteral(m.name) + ");");
    else line("APPEL;");
    declarations(m.decls, false);
    --indent_;
    into_ = &body;
    block(m.body);
    bool returns = !m.body.empty() && m.body.back()->kind == StmtKind::Return;
    // Written after the last statement, so it is reached only when no RETOURNER was executed; it
    // reports the line where the function ends.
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
        // A parameter that is only assigned counts as unread, since targets are not recorded; one
        // whose address is passed on counts as read.
        bool read = prm.byRef ? readRefs_.count(m.paramSlot[i]) : readLocals_.count(m.paramSlot[i]);
        if (!read) unread += "    (void)" + (prm.byRef ? refs_.at(m.paramSlot[i]) : locals_.at(m.paramSlot[i])) + ";\n";
    }
    // Starts after the value parameters, handled just above, and covers the module's own
    // variables.
    for (size_t slot = values; slot < locals_.size(); ++slot)
        if (!readLocals_.count(static_cast<int>(slot))) unread += "    (void)" + locals_[slot] + ";\n";
    // Back to the caller's section, where the parts are joined in the order C needs: the
    // declarations and temporaries come before the statements that use them.
    into_ = section;
    *into_ += head + decls + tempDecls_ + unread + body;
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
    line("/* Traduit en C par traduq : gcc -std=c11 -Wall -x c FICHIER -lm. Il fait ce que fait calvex,");
    line("   avec ses messages a ses lignes et ses limites (pas, appels imbriques, donnees des appels) ;");
    line("   seules deux erreurs possibles d'une meme operation sans appel de module (un depassement et");
    line("   un indice, par exemple) peuvent y etre signalees dans l'autre ordre. */");
    commentsOn(p_.line);
    // Must come before any expression is translated: with empty sets no call would seem to have an
    // effect, and operands would be left in C's unspecified order.
    findEffects();
    // calvex counts the values held by the calls under way when the deepest chain of calls it
    // allows could hold more than it takes; C needs a stack for them.
    int64_t largest = 0;
    for (const auto& m : p_.modules) largest = std::max(largest, m->frameCells);
    // With this product, counting starts at modules of 1600 cells: 1600 * 5001 is 8,001,600, while
    // 1599 * 5001 is 7,996,599 and stays under the limit. It decides between APPEL_GRAND and APPEL
    // in module().
    countCells_ = largest * 5001 > 8'000'000;
    // The number of cells is capped before it is multiplied, so the request never exceeds
    // 193,280,256. For 100 cells it is 500,100 * 24 + 1,280,256 = 13,282,656.
    int64_t stack = std::min<int64_t>(largest * 5001, 8'000'000) * 24 + 5001 * 256;
    // Global declarations, each kind in its section.
    into_ = &consts_;
    declarations(p_.decls, true);
    // All the modules are named before any of them is written, since a call looks up the C name of
    // its callee, which may be defined further down.
    for (const auto& m : p_.modules) declare(m->name, true);
    into_ = &code;
    if (!p_.modules.empty()) {
        // Declaring every module first lets them call one another whatever their order in the
        // algorithm.
        for (const auto& m : p_.modules) prototype(*m, false);
        blank();
    }
    for (const auto& m : p_.modules) module(*m);
    commentsBefore(p_.body.empty() ? p_.endLine : p_.body.front()->line);
    line("int main(void) {");
    // The main program has no locals or references of its own. Clearing the tables makes a stray
    // slot throw in at() instead of picking up a name from the last module.
    locals_.clear();
    refs_.clear();
    localIsPointer_.clear();
    hoisted_.clear();
    temps_ = 0;
    tempDecls_.clear();
    std::string mainBody;
    into_ = &mainBody;
    // Passed from 40 cells in the largest module: 40 gives 6,081,216 and 39 gives 5,961,192. The
    // request is the first statement of main, ahead of any call.
    if (stack > 6'000'000) {
        ++indent_;
        line("q_pile(" + std::to_string(stack) + ");   /* les appels imbriques tiennent beaucoup de donnees */");
        --indent_;
    }
    block(p_.body);
    into_ = &code;
    // As in module(), the temporaries are known only after the body has been translated, so it is
    // built apart and joined here.
    code += tempDecls_ + mainBody;
    commentsBefore(p_.endLine);
    ++indent_;
    line("q_fin();");
    line("return 0;");
    --indent_;
    line("}");
    commentsOn(p_.endLine);
    // Comments after the last line of the algorithm are still pending and are written after main,
    // so none is lost.
    const auto& cms = c_.lexed.comments;
    while (nextComment_ < cms.size()) line(commentText(cms[nextComment_++]));

    std::string out = header + "\n" + kPrelude + "\n";
    auto section = [&](const std::string& s) {
        if (!s.empty()) out += s + "\n";
    };
    // The order follows what C needs: the helpers and the global variables use the struct names,
    // and the modules use all of them. An empty section leaves no blank line behind.
    section(consts_);
    section(typesText_);
    section(helpersText_);
    section(vars_);
    out += code;
    return out;
}

}  // namespace

// The single entry point: a new writer for each program, so names, temporaries and sections never
// carry over from one translation to the next.
std::string toC(const q::Compiled& c) { return CWriter(c).run(); }

}  // namespace traduq
