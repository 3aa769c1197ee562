// Inner parts of the interpreter shared by its source files.
#pragma once
#include <cstdio>
#include <deque>
#include <random>
#include <string>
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

class Interp {
public:
    Interp(const Program& p, std::string_view src, const RunOptions& o, Console& c, Trace* t);
    ~Interp();
    void runProgram(RunResult& result);

private:
    struct Frame {
        std::vector<Value> locals;
        std::vector<Value*> refs;
        const Module* module = nullptr;
    };

    [[noreturn]] void fail(std::string text) const { throw RunError{curLine_, std::move(text)}; }
    void step() {
        if (++steps_ > opt_.maxSteps || gInterrupted) tooManySteps();
    }
    [[noreturn]] void tooManySteps() const;
    bool tracing() const { return trace_ && trace_->on(); }
    void traceLine(int line, const std::string& text) { trace_->line(line, text); }

    // values
    Value makeDefault(const Type* t);
    std::string show(const Value& v, const Type* t) const;   // trace form ('texte', 3.5)
    std::string plain(const Value& v, const Type* t) const;  // output form
    std::string source(const Expr& e) const;                 // the expression as written

    // expressions (eval.cpp)
    Value* place(const Expr& e, std::string* path = nullptr);
    int64_t evalI(const Expr& e);
    double evalR(const Expr& e);
    bool evalB(const Expr& e) { return evalI(e) != 0; }
    std::string evalS(const Expr& e);
    Value eval(const Expr& e);
    Value evalAs(const Expr& e, const Type* to);
    // refs, when given, gets the places bound to the VAR parameters, in their order.
    Value call(const Expr& e, std::vector<Value*>* refs = nullptr);
    int64_t builtinI(const Expr& e);
    double builtinR(const Expr& e);
    std::string builtinS(const Expr& e);
    int64_t compare(const Expr& e);
    FileState& file(const Expr& e);

    // statements (interp.cpp)
    void block(const Block& b);
    void exec(const Stmt& s);
    void assign(const Stmt& s);
    void forLoop(const Stmt& s);
    void whileLoop(const Stmt& s);
    void repeatLoop(const Stmt& s);
    void caseStmt(const Stmt& s);
    void read(const Stmt& s);
    void write(const Stmt& s);
    void open(const Stmt& s);
    void close(const Stmt& s);
    void callStatement(const Stmt& s);

    // input and output
    void output(const std::string& text);
    void endOutputLine();
    std::string nextItem(const Type* t, const std::string& name);
    void convertInto(Value& v, const Type* t, const std::string& text, const std::string& where);
    void readFromFile(FileState& f, Value& v, const Type* t);
    void recordRead(const std::string& path, const Value& v, const Type* t, const std::string& from);
    void writeToFile(FileState& f, const Value& v, const Type* t);
    void closeFile(FileState& f);
    void record(std::string& log, const std::string& line);

    struct Loop;

    const Program& prog_;
    std::string_view src_;
    RunOptions opt_;
    Console& con_;
    Trace* trace_;
    std::vector<Value> globals_;
    Frame* frame_ = nullptr;
    std::deque<FileState> files_;   // stable references while calls add files
    static constexpr int64_t kMaxLiveCells = 8'000'000;
    int64_t liveCells_ = 0;   // values held by the frames of the calls under way
    int64_t steps_ = 0;
    int depth_ = 0;
    int curLine_ = 0;
    bool returning_ = false;
    Value result_;
    std::string pending_;   // rest of the typed line not yet read
    bool havePending_ = false;
    bool lineOpen_ = false;  // the program wrote part of a line
    std::string data_, results_;
    bool dataCut_ = false, resultsCut_ = false;
    std::mt19937_64 rng_;
};

}  // namespace q
