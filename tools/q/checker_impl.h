// Inner parts of the checker, shared by its source files (declarations and statements in
// checker.cpp, expressions in checker_expr.cpp).
#pragma once
#include <string>
#include <unordered_map>

#include "q/checker.h"

namespace q::checking {

const Type* basicType(TypeKind k);
inline const Type* const kErr = basicType(TypeKind::Error);
inline const Type* const kInt = basicType(TypeKind::Int);
inline const Type* const kReal = basicType(TypeKind::Real);
inline const Type* const kBool = basicType(TypeKind::Bool);
inline const Type* const kChar = basicType(TypeKind::Char);
inline const Type* const kStr = basicType(TypeKind::Str);

inline bool numeric(const Type* t) { return t->kind == TypeKind::Int || t->kind == TypeKind::Real; }
inline bool textual(const Type* t) { return t->kind == TypeKind::Str || t->kind == TypeKind::Char; }

struct Symbol {
    enum Kind : uint8_t { Const, TypeName, Var, Mod } kind = Var;
    const Type* type = nullptr;
    Loc loc;
    const Expr* value = nullptr;   // constants: the folded literal
    Module* module = nullptr;
};

using Scope = std::unordered_map<std::string, Symbol>;

class Checker {
public:
    Checker(Program& p, Diagnostics& d) : prog_(p), diags_(d) {}
    void run();

private:
    // ---- messages -----------------------------------------------------------------------
    // Messages: UTF-8 text with "{}" for each argument (code page 437), as message() takes them.
    void err(int line, int col, std::string_view utf8, std::initializer_list<std::string_view> args = {}) {
        diags_.report(line, col, utf8, args);
    }
    void err(const Expr& e, std::string_view utf8, std::initializer_list<std::string_view> args = {}) {
        err(e.line, e.col, utf8, args);
    }
    // "2 attendus, 1 donné": the counts of a wrong call.
    static std::string counts(std::string_view wanted, bool plural, size_t given) {
        return message("{} attendu{}, {} donné{}", {wanted, plural ? "s" : "", std::to_string(given), given > 1 ? "s" : ""});
    }

    // ---- declarations -------------------------------------------------------------------
    bool fresh(Scope& scope, const std::string& name, int line, int col);
    void declare(std::vector<Decl>& decls, Scope& scope, bool global);
    static bool isLiteral(const Expr& e);
    // The type a description stands for; kErr (reported) when it is wrong.
    const Type* makeType(TypeExpr& ts);
    const Type* namedType(const TypeExpr& ts);
    const Type* arrayType(TypeExpr& ts);
    const Type* recordType(TypeExpr& ts);
    const Type* fileType(TypeExpr& ts);
    const Type* keep(Type t);   // a new type, owned by the program
    static constexpr int64_t kMaxElements = 2'000'000;
    int64_t bound(Expr& e);
    void signature(Module& m);
    void body(Module& m);
    const Symbol* lookup(const std::string& name);
    void undeclared(const Expr& e, const std::string& name);

    // ---- statements ---------------------------------------------------------------------
    void block(Block& b);
    void condition(Expr* e);
    // A string written in the text that a CARACTERE cannot hold (not one character): known before
    // the run, so reported with the other errors.
    void charFromLiteral(const Type* to, const Expr& e);
    void stmt(Stmt& s);
    void integer(Expr* e, const char* what);
    static std::string labelKey(const Expr& e);
    void loopVariable(const Expr& target);
    struct ActiveLoop {
        const Expr* var;
        int line;
    };
    std::vector<ActiveLoop> loops_;   // the POUR loops around the statement being checked
    const Type* fileOperand(Expr& e);
    size_t fileTarget(Stmt& s, const Type*& file, const char* missing);
    void read(Stmt& s);
    void write(Stmt& s);
    void callStatement(Stmt& s);
    void arguments(Expr& e, Module& m);
    // A global POUR variable changed by a module called inside its loop (after every body).
    void loopGlobalsInCalls();

    // ---- expressions --------------------------------------------------------------------
    static bool isPlace(const Expr& e);
    const Type* lvalue(Expr& e, const char* what);
    static bool comparable(const Type* a, const Type* b);
    static Builtin builtinOf(const std::string& name);
    const Type* set(Expr& e, const Type* t);
    const Type* expr(Expr& e);
    const Type* name(Expr& e);
    const Type* index(Expr& e);
    const Type* typed(Expr& e) { return e.type ? e.type : expr(e); }   // each node typed once
    void joinBrackets(Expr& e);
    bool functionResult(const Expr& base, const Expr& e, const char* what);
    const Type* call(Expr& e);
    const Type* builtin(Expr& e);
    const Type* unary(Expr& e);
    static void fold(Expr& e, ExprKind kind, int64_t i, double r);
    const Type* mismatch(Expr& e, const Type* a, const Type* b);
    const Type* binary(Expr& e);
    // Constant arithmetic is done here, so that bounds like N+1 are constants.
    void foldArith(Expr& e);
    Program& prog_;
    Diagnostics& diags_;
    Scope globals_;
    Scope* local_ = nullptr;
    Module* module_ = nullptr;
};

}  // namespace q::checking
