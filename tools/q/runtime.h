// Inner parts of the interpreter shared by its source files. The checked tree is compiled once
// into nodes that each carry the function that computes them (compile.cpp); the run calls those
// functions, and looks at the tree only for types, names and the texts of the trace.
#pragma once
#include <charconv>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "q/interp.h"

namespace q {

struct Value {
    union {
        int64_t i;
        double r;
    };
    std::string s;
    std::vector<Value> items;   // arrays (flattened), records (fields)
    Value() : i(0) {}
};

struct RunError {
    int line;
    std::string text;
};

struct FileState {
    enum Mode { Closed, Reading, Writing } mode = Closed;
    std::string name;   // as the program gave it
    std::vector<std::string> lines;
    size_t next = 0;
    FILE* out = nullptr;
};

class Interp;
struct CModule;

// An expression compiled: the functions that give its value as an integer (integers, booleans,
// characters) or as a real, its operands compiled, and what its kind needs resolved in advance.
struct Node {
    using IntFn = int64_t (*)(Interp&, const Node&);
    using RealFn = double (*)(Interp&, const Node&);
    IntFn fi = nullptr;
    RealFn fr = nullptr;
    const Expr* e = nullptr;   // for the types, names and source texts
    const Node* a = nullptr;   // first and second operands
    const Node* b = nullptr;
    const Node* root = nullptr;   // a place: the variable it lies in (itself for a name)
    std::vector<const Node*> args;   // every operand, in the order of the tree
    int64_t k = 0;                   // literal integer; Index: number of dimensions
    double kr = 0;                   // literal real
    Value* global = nullptr;         // global variable
    int slot = 0;                    // local or reference slot
    const CModule* module = nullptr;   // call
    // A call whose arguments are all numbers passed by value to a module whose locals are all
    // numbers: its arguments with the slots they go to.
    struct Passing {
        const Node* arg;
        int slot;
        bool real;
    };
    bool simpleCall = false;
    bool oneInteger = false;   // a simple call of one integer parameter to a module without variables
    // Its argument when it is a local plus or minus a literal (Fib (n - 1)): the local's slot and
    // the literal, added in place (the literal negated for a difference: never the smallest
    // integer, which a difference would not take).
    bool localPlusConst = false;
    int argSlot = 0;
    int64_t argAdd = 0;
    std::vector<Passing> passing;
    // The expression as written, for the trace: made once, when first needed.
    mutable std::string source;
    mutable bool haveSource = false;
    const std::string& sourceText(const Interp& in) const;
    // The first two operands' literal, global or local slot, for the operators that read them
    // without a call.
    int64_t opConst[2] = {0, 0};
    Value* opGlobal[2] = {nullptr, nullptr};
    int opSlot[2] = {0, 0};
};

// A statement compiled: its function, its parts compiled.
struct SNode;
using Body = std::vector<const SNode*>;
struct SNode {
    // Runs the statement; true when it ended its module (a RETOURNER, here or in a part).
    using Fn = bool (*)(Interp&, const SNode&);
    Fn run = nullptr;
    // The same without setting the line and counting the step, for the statements that a loop
    // may count for them (null for the others).
    Fn work = nullptr;
    const Stmt* s = nullptr;
    int line = 0;
    const Node* target = nullptr;
    Value* targetGlobal = nullptr;   // the target's global or local slot, when it is a name
    int targetSlot = 0;
    const Node* expr = nullptr;
    const Node* limit = nullptr;
    const Node* step = nullptr;
    std::vector<const Node*> items;
    Body body, elseBody;
    struct Branch {
        std::vector<const Node*> labels;
        Body body;
    };
    std::vector<Branch> branches;
    const Module* module = nullptr;   // RETOURNER: the function it ends
};

// A module compiled: its body and how a call sets up its locals.
struct CModule {
    const Module* m = nullptr;
    Body body;
    size_t locals = 0;
    // Per local: 1 for a number, a boolean or a character, 2 for a string, 0 for the others
    // (made anew at each call, freed at its end).
    std::vector<uint8_t> simple;
    bool compound = false;      // some local is an array, a record or a file
    bool numbersOnly = false;   // every local is a number, a boolean or a character
    size_t firstVariable = 0;   // the first local that is not a value parameter
    // Per parameter: how the argument is passed.
    enum Pass : uint8_t { ByRef, Integer, Real, Other };
    std::vector<Pass> pass;
};

class Interp {
public:
    Interp(const Program& p, std::string_view src, const RunOptions& o, Console& c, Trace* t);
    ~Interp();
    void runProgram(RunResult& result);

    // ---- used by the compiled nodes ----------------------------------------------------------
    [[noreturn]] void fail(std::string text) const { throw RunError{curLine_, std::move(text)}; }
    [[noreturn]] void overflow() const;
    // One step more. The budget and Ctrl+C are looked at together, every kCheckEvery steps and
    // at the last one of the budget, so that a step costs one decrement and one test of its sign.
    void step() {
        if (--left_ < 0) checkSteps();
    }
    static constexpr int64_t kCheckEvery = 4096;
    // The steps made so far are checkAt_ - left_: left_ counts down to the next check, at step
    // checkAt_.
    int64_t checkAt_ = 0;
    int64_t left_ = 0;
    int64_t steps() const { return checkAt_ - left_; }
    void checkSteps();
    bool tracing() const { return *traceOn_; }
    void traceLine(int line, const std::string& text) { trace_->line(line, text); }
    void at(int line) { curLine_ = line; }
    // Runs the statements; true when one of them ended the module.
    bool block(const Body& b) {
        // A block of one statement (SI n < 2 ALORS RETOURNER n FSI) ends in a jump to it.
        if (b.size() == 1) return b[0]->run(*this, *b[0]);
        for (const SNode* s : b)
            if (s->run(*this, *s)) return true;
        return false;
    }

    Value* place(const Node& n, std::string* path = nullptr);
    int64_t evalI(const Node& n) { return n.fi(*this, n); }
    double evalR(const Node& n) { return n.fr(*this, n); }
    bool evalB(const Node& n) { return n.fi(*this, n) != 0; }
    std::string evalS(const Node& n);
    Value eval(const Node& n);
    Value evalAs(const Node& n, const Type* to);
    // Runs the call; a function's result is then in result_. refs, when given, gets the places
    // bound to the VAR parameters, in their order.
    void call(const Node& n, std::vector<Value*>* refs = nullptr);
    int64_t builtinI(const Node& n);
    double builtinR(const Node& n);
    std::string builtinS(const Node& n);

    // statements (interp.cpp)
    void assign(const SNode& s);
    void returnStmt(const SNode& s);
    // The compound statements: true when a RETOURNER inside ended the module.
    bool forLoop(const SNode& s);
    int64_t forPasses(const SNode& s, Value* v, int64_t x, int64_t to, int64_t by, bool& returned);
    bool whileLoop(const SNode& s);
    bool repeatLoop(const SNode& s);
    bool caseStmt(const SNode& s);
    void read(const SNode& s);
    void write(const SNode& s);
    void open(const SNode& s);
    void close(const SNode& s);
    void callStatement(const SNode& s);

    [[noreturn]] void tooManySteps() const;

    // compilation (compile.cpp)
    const Node* compile(const Expr& e);
    const SNode* compile(const Stmt& s);
    Body compile(const Block& b);
    void compileProgram();

    // values
    Value makeDefault(const Type* t);
    std::string show(const Value& v, const Type* t) const;   // trace form ('texte', 3.5)
    std::string plain(const Value& v, const Type* t) const;  // output form
    std::string source(const Expr& e) const;                 // the expression as written
    // show(v, t) added to out, without a string of its own for the simple values.
    void appendShow(std::string& out, const Value& v, const Type* t) const;
    // show(v, t) added to the trace line being made in place.
    void putShow(const Value& v, const Type* t) const;
    FileState& file(const Node& n);

    // input and output
    void output(const std::string& text);
    void endOutputLine();
    std::string nextItem(const Type* t, const std::string& name);
    void convertInto(Value& v, const Type* t, const std::string& text, const std::string& where);
    void readFromFile(FileState& f, Value& v, const Type* t);
    void recordRead(const std::string& path, const Value& v, const Type* t, const std::string& from);
    void writeToFile(FileState& f, const Value& v, const Type* t);
    int closeFile(FileState& f);   // 0, or the errno of what could not be written
    void closeWritten(FileState& f);
    // Closes the files a value holds (a FICHIER, or arrays and records of them): the local files
    // of a module when it returns, so that what it wrote is on disk for its caller.
    void closeFilesIn(const Value& v, const Type* t);
    void releaseLocals(const CModule& cm, Value* locals);
    void record(std::string& log, const std::string& line);

    // The frames of the calls under way: their locals in blocks that are reused from call to
    // call (no allocation per call), their references in one growing array.
    Value* pushLocals(size_t n) {
        if (static_cast<size_t>(chunkEnd_ - top_) >= n) {
            Value* p = top_;
            top_ += n;
            return p;
        }
        return pushLocalsSlow(n);
    }
    Value* pushLocalsSlow(size_t n);
    void tracedCall(const Node& n, std::vector<Value*>* refs);
    void simpleCall(const Node& n);
    void runSimpleCall(const Node& n, Value* locals);
    void simpleCallInNewBlock(const Node& n);
    [[noreturn]] void tooDeep() const;
    void enterFrame(const Module& m);
    [[noreturn]] void noResult(const Module& m);

    struct Loop;

    const Program& prog_;
    std::string_view src_;
    RunOptions opt_;
    Console& con_;
    Trace* trace_;
    static constexpr bool kNever = false;
    const bool* traceOn_;   // the trace's own flag: a line written now would show
    std::vector<Value> globals_;
    // The current call: its module and a number of its own (traced calls only, for the
    // objects watched), its locals and references.
    const Module* module_ = nullptr;
    uint64_t frame_ = 0, frames_ = 0;
    Value* locals_ = nullptr;
    Value** refs_ = nullptr;
    std::vector<std::unique_ptr<Value[]>> chunks_;
    std::vector<size_t> chunkSize_;
    size_t chunk_ = 0;
    Value* top_ = nullptr;        // first free value of the current block
    Value* chunkEnd_ = nullptr;   // end of the current block
    std::vector<Value*> refStack_;
    size_t refTop_ = 0, refBase_ = 0;

    // For the objects watched (only while they are): where the traced steps stored values since
    // the last trace line, and, beside the references, the variable each VAR parameter stands
    // for (a global, or a local of a call under way).
    struct Stored {
        const Value* at;
        Store store;
        int slot;
        uint64_t frame;
    };
    struct RefRoot {
        Store store = Store::None;
        int slot = 0;
        uint64_t frame = 0;
    };
    bool watched_ = false;
    std::vector<Stored> stored_;
    std::vector<RefRoot> refRoots_;
    // A traced step stored into `at`, inside the variable that `target` names.
    void noteStore(const Node& target, const Value* at) {
        if (watched_) noteStoreSlow(target, at);
    }
    void noteStoreSlow(const Node& target, const Value* at);
    RefRoot rootOf(const Node& place) const;

    std::deque<Node> nodes_;
    std::deque<SNode> snodes_;
    std::deque<CModule> modules_;
    std::unordered_map<const Module*, CModule*> moduleOf_;
    Body main_;
    const Module* compiling_ = nullptr;   // the module whose body is being compiled

    std::deque<FileState> files_;   // stable references while calls add files
    static constexpr int64_t kMaxLiveCells = 8'000'000;
    int64_t liveCells_ = 0;   // values held by the frames of the calls under way
    bool countCells_ = true;  // false when no chain of calls within the depth limit can hold too many
    int depth_ = 0;
    int curLine_ = 0;
    Value result_;
    std::string pending_;   // rest of the typed line not yet read
    bool havePending_ = false;
    bool lineOpen_ = false;  // the program wrote part of a line
    std::string data_, results_;
    bool dataCut_ = false, resultsCut_ = false;
    std::mt19937_64 rng_;
};

// The untraced call of a module that has only numbers, its parameters passed by value: the
// same steps and checks as call(), with nothing else to set up. Its locals go on top of the
// current block of values; the calls it makes give that block back as they found it.
[[gnu::always_inline]] inline void Interp::simpleCall(const Node& n) {
    const CModule& cm = *n.module;
    Value* locals = top_;
    if (static_cast<size_t>(chunkEnd_ - locals) < cm.locals) [[unlikely]] {
        simpleCallInNewBlock(n);
        return;
    }
    top_ = locals + cm.locals;
    runSimpleCall(n, locals);
    top_ = locals;
}

[[gnu::always_inline]] inline void Interp::runSimpleCall(const Node& n, Value* locals) {
    const CModule& cm = *n.module;
    if (n.localPlusConst) {
        int64_t x;
        if (__builtin_add_overflow(locals_[n.argSlot].i, n.argAdd, &x)) overflow();
        locals[0].i = x;
    } else if (n.oneInteger) {
        // The commonest case: one integer argument, no other local.
        locals[0].i = n.a->fi(*this, *n.a);
    } else {
        // The parameters are set below: only the module's own variables start at zero.
        for (size_t i = cm.firstVariable; i < cm.locals; ++i) locals[i].i = 0;
        for (const Node::Passing& p : n.passing) {
            if (p.real) locals[p.slot].r = p.arg->fr(*this, *p.arg);
            else locals[p.slot].i = p.arg->fi(*this, *p.arg);
        }
    }
    if (++depth_ > opt_.maxDepth) tooDeep();
    int callLine = curLine_;
    Value* savedLocals = locals_;
    locals_ = locals;
    if (!block(cm.body) && cm.m->isFunction) noResult(*cm.m);
    locals_ = savedLocals;
    curLine_ = callLine;
    --depth_;
}

}  // namespace q
