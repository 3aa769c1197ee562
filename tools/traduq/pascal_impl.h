// Inner parts of the Pascal back end, shared by its source files: the writer of indented lines
// with the Q comments, and the translator (declarations and modules in pascal_decls.cpp,
// statements in pascal_stmts.cpp, expressions in pascal_exprs.cpp).
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "q/front.h"
#include "traduq/pascal_names.h"
#include "traduq/pascal_runtime.h"

namespace traduq::pascal {

// The comments of the algorithm, taken in their order as the translation passes their lines.
struct Comments {
    const std::string& source;
    const std::vector<q::Comment>& list;
    size_t next = 0;
    // Assignments of operands computed ahead of the statement being written (see ordering_):
    // the next line written begins with them.
    std::vector<std::string> pending;
};

class Writer {
public:
    explicit Writer(Comments& c) : comments_(c) {}
    // One line at the current indentation; with a Q line, the comments that stand on that line
    // alone after the statement go at its end.
    void line(const std::string& text, int qline = 0);
    void blank();
    // The comments that begin before the Q line, each on lines of its own.
    void commentsBefore(int qline);
    std::string trailingComments(int qline);
    std::string pascalComment(std::string_view text);
    void append(const Writer& w) { out_ += w.out_; }
    std::string& text() { return out_; }
    int indent = 0;
    std::string prefix;   // put before the text of the next line (the step of a statement)

private:
    Comments& comments_;
    std::string out_;
};

std::string realLiteral(double d);

// The value of an integer expression that Free Pascal computes while compiling (literals,
// constants, + - * div mod, Abs, Length of a literal), if it is one.
std::optional<int64_t> constantValue(const q::Expr& e);

// A Q name and the Pascal name written for it.
struct Scope {
    NameSet names;
    std::unordered_map<std::string, std::string> values;   // constants, variables, modules
    struct TypeName {
        std::string pascal, key;
    };
    std::unordered_map<std::string, TypeName> types;
    std::map<std::string, std::string> byKey;   // the Pascal name of each compound type
};

class Translator {
public:
    explicit Translator(const q::Compiled& c);
    std::string run();

private:
    // ---- types (pascal_decls.cpp) -------------------------------------------------------
    std::string keyOf(const q::TypeExpr& te);
    static std::string keyOfType(const q::Type* t);
    std::string typeText(const q::TypeExpr& te, int indent, const std::string& hint = "");
    // A declaration's type: a compound one written in place gets a name of its own (made from
    // hint) declared in `types` first, or the name of an equal type declared before.
    std::string typeRef(const q::TypeExpr& te, const std::string& hint, Writer& types, bool& typeSection);
    std::string scalarType(q::TypeKind k) const;
    std::string pascalTypeOf(const q::Type* t);
    // A value of compound type `from` where type `to` is wanted: Q takes arrays of the same
    // sizes as one type whatever their bounds, Pascal wants the type's own name (a typecast:
    // the two have the same elements in the same order).
    std::string recast(const std::string& text, const q::Type* from, const q::Type* to);
    // The types of the compound values that the modules read or write in files, with the types
    // inside them: a module's own type among them is declared at the program's level, where the
    // readers and writers of the files are.
    void collectFileTypes(const q::Block& b);
    void addFileType(const q::Type* t);
    std::string hoisted(const std::string& key, const std::string& hint);
    std::string programTypeOf(const q::Type* t);
    // The types that a compound value is converted to (see recast): those written inside
    // another type get a name of their own, for the conversion.
    void collectRecasts(const q::Block& b, const q::Module* m);
    void collectRecasts(const q::Expr& e);
    void recastTo(const q::Type* from, const q::Type* to);
    std::set<std::string> recastKeys_;
    Writer* innerTypes_ = nullptr;   // where typeText declares them
    std::string innerType(const q::TypeExpr& te, const std::string& hint, int indent);
    std::vector<std::string> fieldNames(const std::vector<std::string>& names);
    std::string fieldName(const q::Type* record, int index);
    static bool compound(q::TypeKind k) { return k == q::TypeKind::Array || k == q::TypeKind::Record; }
    int64_t boundValue(const q::Expr& e) const { return e.ival; }

    // ---- declarations and modules ---------------------------------------------------------
    void declarations(std::vector<q::Decl>& decls, Writer& w, bool global);
    void constant(const q::Decl& d, Writer& w);
    void typeDefinition(const q::Decl& d, Writer& w);
    void module(const q::Module& m, Writer& w);
    std::string heading(const q::Module& m, Writer& types, bool& typeSection);
    void initialise(const std::string& name, const q::Type* t, Writer& w);
    void closeFiles(const std::string& place, const q::Type* t, int& depth, Writer& w);
    void fileOverloads(Writer& w);
    void ioStatements(const q::Type* t, const std::string& place, bool read, int depth, int& counters, Writer& w);
    void collectCalls(const q::Block& b, std::set<const q::Module*>& out) const;
    void collectCalls(const q::Expr& e, std::set<const q::Module*>& out) const;
    // A variable the translation adds to the routine (or the program); with reuse, the one
    // already added under the same base name.
    std::string extraVariable(const std::string& base, const std::string& type, bool reuse = false);

    // ---- statements (pascal_stmts.cpp) ----------------------------------------------------
    int statement(const q::Stmt& s, Writer& w);
    // lead and tail: lines written in the body before and after its statements.
    void nested(const q::Block& b, Writer& w, const std::string& after, bool forceBlock, const std::string& lead = "",
                const std::string& tail = "");
    static std::string stepAt(int qline) { return "Pas(" + std::to_string(qline) + ");"; }
    // The loop variables whose values stay within known bounds in the body being written.
    std::map<std::pair<int, int>, std::pair<int64_t, int64_t>> ranges_;
    bool inBounds(const q::Expr& ix, const q::Dim& d) const;
    // Whether computing the value can stop the run otherwise than by an index check in `checks`.
    bool canFail(const q::Expr& e) const;
    std::vector<std::string> checks_;   // the index checks written, in order
    // calvex computes operands and arguments from left to right, Free Pascal the calls first:
    // while a statement is written, an operand that comes before a call of a module with
    // effects is computed ahead, into a variable of its own.
    bool ordering_ = false;
    // Expressions written as the variable that already holds their value.
    std::map<const q::Expr*, std::string> replaced_;
    std::string ahead(const std::string& text, const q::Type* t);
    static bool stateful(const q::Expr& e);
    static bool calls(const q::Expr& e);   // whether it calls a module (or draws ALEA)
    int block(const q::Block& b, Writer& w);
    int assignment(const q::Stmt& s, Writer& w);
    int read(const q::Stmt& s, Writer& w);
    int write(const q::Stmt& s, Writer& w);
    int ifStatement(const q::Stmt& s, Writer& w);
    int forLoop(const q::Stmt& s, Writer& w);
    int caseStatement(const q::Stmt& s, Writer& w);
    bool caseAsPascal(const q::Stmt& s) const;
    bool safeBeforeElse(const q::Block& b) const;
    bool changesByReference(const q::Block& b, const q::Expr& var) const;
    bool changesByReference(const q::Expr& e, const q::Expr& var) const;

    // ---- expressions (pascal_exprs.cpp) ---------------------------------------------------
    // The expression, in parentheses when its priority is under `priority`.
    std::string expr(const q::Expr& e, int priority = 0);
    // A value given where type `to` is wanted: a CHAINE put in a CARACTERE is checked.
    std::string valueAs(const q::Expr& e, const q::Type* to, int priority = 0);
    std::string folded(const q::Expr& raw, int priority);
    std::string name(const std::string& qname) const;
    std::string call(const q::Expr& e);
    std::string builtin(const q::Expr& e);
    std::string binary(const q::Expr& e, int priority);
    std::string text(const q::Expr& e);     // a value as text, for ECRIRE
    std::string path(const q::Expr& e);     // the variable as LIRE names it: 'v[' + Chaine(i) + ']'
    std::string source(const q::Expr& e) const;   // as written, for the messages
    std::string lineArg() const { return std::to_string(line_); }
    bool pure(const q::Expr& e) const;
    bool effects(const q::Module& m) const;
    void findEffects() const;   // of every module, at the first question
    mutable std::map<const q::Module*, bool> effects_;
    mutable bool effectsFound_ = false;

    const q::Compiled& c_;
    std::unique_ptr<q::Compiled> raw_;   // the tree before the checker folded constants
    std::unordered_map<uint64_t, const q::Expr*> rawAt_;
    void indexRaw(const q::Expr& e);
    void indexRaw(const q::Block& b);
    void indexRaw(const q::TypeExpr& te);
    void indexRaw(const std::vector<q::Decl>& decls);

    Comments comments_;
    Needs needs_;
    Scope global_;
    NameSet fixed_;   // the global names that a local one must not hide: types, constants, modules
    std::map<const q::Module*, Scope> scopes_;
    std::map<const q::Module*, std::string> headings_;
    Scope* local_ = nullptr;
    const q::Module* module_ = nullptr;
    std::string programName_;
    int line_ = 0;   // the Q line of the statement being written, for the messages
    std::map<std::string, const q::Type*> ioTypes_;   // compound types read or written in files
    std::map<std::string, const q::Type*> fileTypes_;   // by key: compound types of the modules' files
    Writer* hoistedTypes_ = nullptr;   // the program-level declarations of the modules' file types
    bool countValues_ = false;   // the modules count the values of their calls (Entrer(n, nom))
    bool recast_ = false;              // the statement being written converts a compound value
    std::string noted(const std::string& text);
    std::vector<std::pair<std::string, std::string>> extras_;   // variables the translation adds
    std::map<std::string, std::string> reused_;
    std::unordered_map<const q::Type*, std::vector<std::string>> fields_;
};

}  // namespace traduq::pascal
