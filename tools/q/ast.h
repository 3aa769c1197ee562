// Syntax tree of a Q algorithm. The parser builds it; the checker fills in the types, the
// storage of every name and the callee of every call, which the interpreter then relies on.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "q/lexer.h"

namespace q {

// ---- types -------------------------------------------------------------------------------

enum class TypeKind : uint8_t { Error, Int, Real, Bool, Char, Str, Array, Record, File };

struct Type;
struct Field {
    std::string name, upper;
    const Type* type;
};
struct Dim {
    int64_t lo, hi;
    int64_t size() const { return hi - lo + 1; }
};
struct Type {
    TypeKind kind = TypeKind::Error;
    std::vector<Dim> dims;   // arrays
    int64_t count = 1;       // arrays: number of elements
    int64_t cells = 1;       // values held, nested ones included (bounded, so memory is)
    const Type* elem = nullptr;   // arrays, files
    std::vector<Field> fields;    // records
    std::string name;             // for messages
    bool scalar() const { return kind >= TypeKind::Int && kind <= TypeKind::Str; }
};

// ---- storage -----------------------------------------------------------------------------

enum class Store : uint8_t { None, Global, Local, Ref };
struct Loc {
    Store store = Store::None;
    int slot = 0;
};

// ---- expressions -------------------------------------------------------------------------

enum class ExprKind : uint8_t { Int, Real, Str, Char, Bool, Name, Index, Field, Call, Builtin, Unary, Binary };
enum class Builtin : uint8_t { None, Longueur, Souschaine, Majuscule, Abs, Racine, Ent, Alea, Fdf };

struct Module;
struct Expr;
using ExprP = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind;
    int line = 0, col = 0;
    uint32_t begin = 0, end = 0;   // source bytes, for the trace
    std::string name;              // names, fields, calls: as written
    TokenKind op = TokenKind::End;                 // unary and binary operators
    int64_t ival = 0;
    double rval = 0;
    std::string sval;
    std::vector<ExprP> args;   // Index: base then indices; Field: base; Unary: operand; Binary: two
    // Filled in by the checker.
    const Type* type = nullptr;
    TypeKind opKind = TypeKind::Error;   // operand kind of a binary operator (Int, Real, Str, Char, Bool)
    Loc loc;
    int fieldIndex = 0;
    Module* callee = nullptr;
    Builtin builtin = Builtin::None;
};

// ---- type descriptions as written ----------------------------------------------------------

struct TypeExpr;
using TypeExprP = std::unique_ptr<TypeExpr>;
struct FieldExpr {
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> pos;
    TypeExprP type;
};
struct TypeExpr {
    enum Form : uint8_t { Named, Basic, Array, Record, File } form = Basic;
    TypeKind basic = TypeKind::Error;
    int line = 0, col = 0;
    std::string name;
    std::vector<std::pair<ExprP, ExprP>> bounds;
    TypeExprP elem;
    std::vector<FieldExpr> fields;
};

// ---- declarations --------------------------------------------------------------------------

struct Decl {
    enum Kind : uint8_t { Const, TypeDef, Var } kind;
    std::vector<std::string> names;   // Var may declare several
    std::vector<std::pair<int, int>> pos;
    ExprP value;      // Const
    TypeExprP type;   // TypeDef, Var
};

// ---- statements ----------------------------------------------------------------------------

enum class StmtKind : uint8_t { Assign, Call, Read, Write, If, For, While, Repeat, Case, Return, Open, Close };

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using Block = std::vector<StmtP>;

struct CaseBranch {
    std::vector<ExprP> labels;
    Block body;
    int line = 0;
};

struct Stmt {
    StmtKind kind;
    int line = 0, col = 0;
    int endLine = 0;   // line of FPOUR, FTANTQUE, JUSQUA, FCAS, FSI
    ExprP target;      // Assign, For (loop variable), Read/Write/Open/Close (file, or null)
    ExprP expr;        // Assign value, condition, For start, Case selector, Return value, Call
    ExprP limit, step; // For
    std::vector<ExprP> items;   // Read, Write; Open: the name
    bool newline = false;       // ECRIRELN
    TokenKind mode = TokenKind::End;            // Open: Lecture, Ecriture, Ajout
    Block body, elseBody;
    bool hasElse = false;
    std::vector<CaseBranch> branches;
};

// ---- modules and the algorithm -------------------------------------------------------------

struct Param {
    std::string name;
    int line = 0, col = 0;
    bool byRef = false;
    TypeExprP typeExpr;
    const Type* type = nullptr;
};

struct Module {
    std::string name, upper;
    bool isFunction = false;
    int line = 0, col = 0, endLine = 0;
    std::vector<Param> params;
    TypeExprP result;
    std::vector<Decl> decls;
    Block body;
    // Filled in by the checker.
    const Type* resultType = nullptr;
    std::vector<const Type*> localTypes;   // local slots: value parameters first, then variables
    std::vector<int> paramSlot;            // per parameter: local slot or reference slot
    int refCount = 0;
    int64_t frameCells = 0;   // values held by one call's locals
    bool checked = false;
};

struct Program {
    std::string name;
    int line = 1, endLine = 1;
    std::vector<Decl> decls;
    std::vector<std::unique_ptr<Module>> modules;
    Block body;
    bool hasBody = false;
    // Filled in by the checker.
    std::vector<const Type*> globalTypes;
    std::deque<Type> types;   // every type made by the checker
};

// ---- walks over the tree --------------------------------------------------------------------
// Each any... asks a predicate of the parts in a fixed order and stops where it holds; each
// forEach... calls a function on all of them, in the same order.

namespace detail {
// f as a predicate that never holds, so that a search visits everything.
template <class F>
auto visitAll(F& f) {
    return [&f](const auto& x) {
        f(x);
        return false;
    };
}
}  // namespace detail

// Whether pred holds for the expression or for one inside it, asked of an expression before
// its operands, left to right, until it holds.
template <class P>
bool anyExpr(const Expr& e, P&& pred) {
    if (pred(e)) return true;
    for (const auto& a : e.args)
        if (anyExpr(*a, pred)) return true;
    return false;
}

// Calls f on the expression and on every expression inside it, in anyExpr's order.
template <class F>
void forEachExpr(const Expr& e, F&& f) {
    anyExpr(e, detail::visitAll(f));
}

// Whether pred holds for an expression that the statement holds itself, asked of its target,
// its value (condition, start or selector), its limit and step, then its items, until it holds.
// Neither the labels of its CAS branches nor the statements inside it are asked.
template <class P>
bool anyStmtExpr(const Stmt& s, P&& pred) {
    for (const Expr* e : {s.target.get(), s.expr.get(), s.limit.get(), s.step.get()})
        if (e && pred(*e)) return true;
    for (const auto& i : s.items)
        if (pred(*i)) return true;
    return false;
}

// Calls f on each expression that the statement holds itself, in anyStmtExpr's order.
template <class F>
void forEachStmtExpr(const Stmt& s, F&& f) {
    anyStmtExpr(s, detail::visitAll(f));
}

// Whether pred holds for a statement of the block or of the blocks inside them, asked of a
// statement before the statements inside it (its body, its SINON, then its CAS branches) until
// it holds. onBranch is asked the same of each CAS branch, just before the statements of its
// body (for its labels).
template <class P, class B>
bool anyStmt(const Block& b, P&& pred, B&& onBranch) {
    for (const auto& st : b) {
        if (pred(*st) || anyStmt(st->body, pred, onBranch) || anyStmt(st->elseBody, pred, onBranch)) return true;
        for (const auto& br : st->branches)
            if (onBranch(br) || anyStmt(br.body, pred, onBranch)) return true;
    }
    return false;
}

template <class P>
bool anyStmt(const Block& b, P&& pred) {
    return anyStmt(b, pred, [](const CaseBranch&) { return false; });
}

// Calls f on every statement of the block, those of the blocks inside them included, and
// onBranch on each CAS branch, in anyStmt's order.
template <class F, class B>
void forEachStmt(const Block& b, F&& f, B&& onBranch) {
    anyStmt(b, detail::visitAll(f), detail::visitAll(onBranch));
}

template <class F>
void forEachStmt(const Block& b, F&& f) {
    forEachStmt(b, f, [](const CaseBranch&) {});
}

// Calls f on each expression that the statements of the block hold themselves (see
// forEachStmtExpr), those of the blocks inside them and the labels of the CAS branches
// included, in anyStmt's order.
template <class F>
void forEachBlockExpr(const Block& b, F&& f) {
    forEachStmt(
        b, [&](const Stmt& s) { forEachStmtExpr(s, f); },
        [&](const CaseBranch& br) {
            for (const auto& l : br.labels) f(*l);
        });
}

// An expression as the algorithm wrote it (source: the algorithm's text), for a trace line, a
// message or a comment: its blanks and line ends folded into single blanks, cut after 80
// characters.
std::string writtenText(std::string_view source, const Expr& e);

}  // namespace q
