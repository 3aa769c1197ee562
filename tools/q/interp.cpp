// Execution of statements, input and output, files, and the run as a whole.
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "console/cp437.h"
#include "q/paths.h"
#include "q/runtime.h"

namespace q {

volatile std::sig_atomic_t gInterrupted = 0;

Interp::Interp(const Program& p, std::string_view src, const RunOptions& o, Console& c, Trace* t)
    : prog_(p), src_(src), opt_(o), con_(c), trace_(t), traceOn_(t ? &t->onFlag() : &kNever) {
    rng_.seed(o.seeded ? o.seed : std::random_device{}());
}

Interp::~Interp() {
    for (auto& f : files_) closeFile(f);
}

void Interp::checkSteps() {
    int64_t made = steps();
    if (gInterrupted || made > opt_.maxSteps) tooManySteps();
    checkAt_ = std::min(opt_.maxSteps, made + kCheckEvery);
    left_ = checkAt_ - made;
}

void Interp::tooManySteps() const {
    if (gInterrupted) throw RunError{curLine_, "exécution interrompue (Ctrl+C)"_cp};
    throw RunError{curLine_, "trop de pas : l'exécution est arrêtée après "_cp + std::to_string(opt_.maxSteps) +
                                 " pas (boucle sans fin ?)"};
}

Value Interp::makeDefault(const Type* t) {
    Value v;
    switch (t->kind) {
    case TypeKind::Array: {
        Value e = makeDefault(t->elem);
        v.items.assign(t->count, e);
        if (t->elem->kind == TypeKind::File)
            for (auto& item : v.items) item = makeDefault(t->elem);
        break;
    }
    case TypeKind::Record:
        for (const auto& f : t->fields) v.items.push_back(makeDefault(f.type));
        break;
    case TypeKind::File:
        v.i = static_cast<int64_t>(files_.size());
        files_.emplace_back();
        break;
    default: break;
    }
    return v;
}

std::string Interp::plain(const Value& v, const Type* t) const {
    switch (t->kind) {
    case TypeKind::Int: return std::to_string(v.i);
    case TypeKind::Real: return formatReal(v.r);
    case TypeKind::Bool: return v.i ? "VRAI" : "FAUX";
    case TypeKind::Char: return std::string(1, static_cast<char>(v.i));
    case TypeKind::Str: return v.s;
    case TypeKind::Array: return "(tableau)";
    case TypeKind::Record: return "(enregistrement)";
    default: return "(fichier)";
    }
}

std::string Interp::show(const Value& v, const Type* t) const {
    if (t->kind == TypeKind::Char || t->kind == TypeKind::Str) {
        std::string s = t->kind == TypeKind::Char ? std::string(1, static_cast<char>(v.i)) : v.s;
        if (s.size() > 60) s = s.substr(0, 60) + "...";
        return "'" + s + "'";
    }
    // Arrays and records show their first elements: [1, 2, 3, ...], (nom = 'Zoé', note = 12.5).
    if (t->kind == TypeKind::Array || t->kind == TypeKind::Record) {
        bool array = t->kind == TypeKind::Array;
        std::string out = array ? "[" : "(";
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i) out += ", ";
            if (i >= 10 || out.size() > 100) {
                out += "...";
                break;
            }
            if (!array) out += t->fields[i].name + " = ";
            out += show(v.items[i], array ? t->elem : t->fields[i].type);
        }
        return out + (array ? "]" : ")");
    }
    return plain(v, t);
}

void Interp::appendShow(std::string& out, const Value& v, const Type* t) const {
    switch (t->kind) {
    case TypeKind::Int: {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, v.i).ptr;
        out.append(digits, end);
        return;
    }
    case TypeKind::Bool: out += v.i ? "VRAI" : "FAUX"; return;
    case TypeKind::Char:
        out += '\'';
        out += static_cast<char>(v.i);
        out += '\'';
        return;
    case TypeKind::Str:
        out += '\'';
        if (v.s.size() > 60) {
            out.append(v.s, 0, 60);
            out += "...";
        } else out += v.s;
        out += '\'';
        return;
    default: out += show(v, t);
    }
}

void Interp::putShow(const Value& v, const Type* t) const {
    Trace& tr = *trace_;
    switch (t->kind) {
    case TypeKind::Int: tr.putInt(v.i); return;
    case TypeKind::Bool: tr.put(v.i ? "VRAI" : "FAUX"); return;
    case TypeKind::Char: {
        char c = static_cast<char>(v.i);
        tr.put('\'');
        tr.putText({&c, 1});
        tr.put('\'');
        return;
    }
    case TypeKind::Str:
        tr.put('\'');
        if (v.s.size() > 60) {
            tr.putText(std::string_view(v.s).substr(0, 60));
            tr.put("...");
        } else tr.putText(v.s);
        tr.put('\'');
        return;
    default: tr.putText(show(v, t));
    }
}

std::string writtenText(std::string_view source, const Expr& e) {
    std::string out;
    if (e.end <= source.size() && e.begin < e.end) {
        bool blank = false;
        for (char c : source.substr(e.begin, e.end - e.begin)) {
            if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
                blank = true;
                continue;
            }
            if (blank && !out.empty()) out += ' ';
            blank = false;
            out += c;
        }
    }
    if (out.size() > 80) out = out.substr(0, 80) + "...";
    return out;
}

std::string Interp::source(const Expr& e) const { return writtenText(src_, e); }

// ---- statements ---------------------------------------------------------------------------
// Each compiled statement has already set the current line and counted its step.

void Interp::returnStmt(const SNode& s) {
    // The function's own type decides the conversion (an ENTIER returned as REEL).
    const Type* rt = s.module ? s.module->resultType : s.expr->e->type;
    TypeKind to = rt->kind, from = s.expr->e->type->kind;
    if ((to == TypeKind::Int || to == TypeKind::Bool || to == TypeKind::Char) && from == to) result_.i = evalI(*s.expr);
    else if (to == TypeKind::Real) result_.r = evalR(*s.expr);
    else result_ = evalAs(*s.expr, rt);
    if (tracing()) traceLine(s.line, "Retourner " + show(result_, rt));
}

void Interp::assign(const SNode& s) {
    const Type* t = s.target->e->type;
    const Node& e = *s.expr;
    bool tr = tracing();
    std::string path;
    Value* p;
    // Scalars are computed straight into place, without a temporary value.
    switch (t->kind) {
    case TypeKind::Int:
    case TypeKind::Bool: {
        int64_t x = evalI(e);
        p = place(*s.target, tr ? &path : nullptr);
        p->i = x;
        break;
    }
    case TypeKind::Real: {
        double x = evalR(e);
        p = place(*s.target, tr ? &path : nullptr);
        p->r = x;
        break;
    }
    case TypeKind::Str: {
        std::string x = evalS(e);
        p = place(*s.target, tr ? &path : nullptr);
        p->s = std::move(x);
        break;
    }
    default: {
        Value v = evalAs(e, t);
        p = place(*s.target, tr ? &path : nullptr);
        if (t->kind == TypeKind::Char) p->i = v.i;
        else *p = std::move(v);
    }
    }
    if (tr) {
        noteStore(*s.target, p);
        traceLine(s.line, path + " <- " + show(*p, t));
    }
}

// After a procedure, a line under the call's own number: the replay's bar goes back to the
// call, and the ends of nested calls of one module (recursion), which share their line, fall
// into separate steps. It gives the values of the VAR arguments after the call.
void Interp::callStatement(const SNode& s) {
    if (!tracing()) {
        call(*s.expr);
        return;
    }
    std::vector<Value*> refs;
    call(*s.expr, &refs);
    if (!tracing()) return;
    const Expr& c = *s.expr->e;
    const Module& m = *c.callee;
    std::string vars;
    for (size_t i = 0, r = 0; i < m.params.size() && r < refs.size(); ++i) {
        if (!m.params[i].byRef) continue;
        vars += (vars.empty() ? " : " : ", ") + source(*c.args[i]) + " = " + show(*refs[r++], m.params[i].type);
    }
    traceLine(s.line, "Retour de " + m.name + vars);
}

// Trace bookkeeping of one execution of a loop: with TRACE "NON" only the first passes show.
struct Interp::Loop {
    Interp& in;
    int64_t pass = 0, hiddenPasses = 0;
    bool hiding = false;
    explicit Loop(Interp& i) : in(i) {}
    void beginPass() {
        ++pass;
        if (!in.trace_) return;
        if (!hiding && !in.opt_.fullTrace && pass > in.opt_.loopLimit && in.trace_->on()) {
            hiding = true;
            in.trace_->hide();
        }
        if (hiding) ++hiddenPasses;
    }
    // The end of the hidden passes: the count of those not shown. A conditional loop calls it
    // before tracing the test that ends it, so that the last test shows.
    void reveal(int line) {
        if (!hiding) return;
        in.trace_->unhide();
        hiding = false;
        in.trace_->line(line, "... " + std::to_string(hiddenPasses) +
                                  (hiddenPasses > 1 ? " passages non affichés"_cp : " passage non affiché"_cp));
    }
    // The exit marker comes after a line of its own step (the count of passes): the shell's
    // runs to a marker never stop on the line they start from, so a marker that began a step,
    // or followed another marker, would be passed over.
    void finish(int line, const std::string& loopName, std::string_view marker) {
        if (!in.trace_) return;
        reveal(line);
        std::string count = pass == 0 ? "aucun passage" : std::to_string(pass) + (pass > 1 ? " passages" : " passage");
        in.trace_->line(line, "Fin de la boucle " + loopName + " : " + count);
        in.trace_->line(line, std::string(marker));
    }
};

// The passes of a POUR from x on, untraced (executed, or hidden from the trace): the same steps
// and checks as the traced passes. Returns how many passes ran; returned tells whether a
// RETOURNER ended the last.
int64_t Interp::forPasses(const SNode& s, Value* v, int64_t x, int64_t to, int64_t by, bool& returned) {
    returned = false;
    if (by > 0 ? x > to : x < to) return 0;
    // The passes after the first, counted before they run (the body cannot change the control
    // variable): the loop then needs neither a test of the bound nor one of an overflow. In
    // unsigned arithmetic, so that the widest range counts too.
    uint64_t rest = by > 0 ? (static_cast<uint64_t>(to) - static_cast<uint64_t>(x)) / static_cast<uint64_t>(by)
                           : (static_cast<uint64_t>(x) - static_cast<uint64_t>(to)) / (0 - static_cast<uint64_t>(by));
    uint64_t stride = static_cast<uint64_t>(by);
    uint64_t at = static_cast<uint64_t>(x);
    const SNode* only = s.body.size() == 1 ? s.body[0] : nullptr;
    if (only && only->work) {
        // A body of one simple statement (never a RETOURNER): the pass's step and the
        // statement's are counted together, except near a check of the budget, where they go
        // one by one.
        for (uint64_t left = rest;; --left, at += stride) {
            if (left_ < 2) [[unlikely]] {
                curLine_ = s.line;
                step();
                v->i = static_cast<int64_t>(at);
                only->run(*this, *only);
            } else {
                left_ -= 2;
                v->i = static_cast<int64_t>(at);
                curLine_ = only->line;
                only->work(*this, *only);
            }
            if (left == 0) break;
        }
        return static_cast<int64_t>(rest + 1);
    }
    int64_t passes = 0;
    for (uint64_t left = rest;; --left, at += stride) {
        curLine_ = s.line;
        step();
        v->i = static_cast<int64_t>(at);
        returned = only ? only->run(*this, *only) : block(s.body);
        ++passes;
        if (returned || left == 0) break;
    }
    return passes;
}

bool Interp::forLoop(const SNode& s) {
    const Stmt& st = *s.s;
    int64_t from = evalI(*s.expr), to = evalI(*s.limit);
    int64_t by = s.step ? evalI(*s.step) : 1;
    if (by == 0) fail("boucle POUR avec un PAS nul");
    std::string path;
    Value* v = place(*s.target, trace_ ? &path : nullptr);
    bool returned = false;
    if (!trace_) {
        // Executed, not simulated: the same passes and steps, without the trace's bookkeeping.
        forPasses(s, v, from, to, by, returned);
        return returned;
    }
    Loop loop(*this);
    const SNode* only = s.body.size() == 1 ? s.body[0] : nullptr;
    for (int64_t x = from; by > 0 ? x <= to : x >= to;) {
        curLine_ = s.line;
        step();
        v->i = x;
        loop.beginPass();
        if (loop.hiding || !trace_->on()) {
            // Nothing shows from here to the end of the loop: its own passes are hidden, or an
            // enclosing loop's are, or the trace is full. The rest run as executed, and are
            // only counted.
            returned = only ? only->run(*this, *only) : block(s.body);
            if (!returned && !__builtin_add_overflow(x, by, &x)) {
                int64_t more = forPasses(s, v, x, to, by, returned);
                loop.pass += more;
                if (loop.hiding) loop.hiddenPasses += more;
            }
            break;
        }
        trace_->open();
        trace_->put("Pour ");
        trace_->putText(path);
        trace_->put(" <- ");
        trace_->putInt(x);
        trace_->put(" (passage ");
        trace_->putInt(loop.pass);
        trace_->put(')');
        noteStore(*s.target, v);
        trace_->end(s.line);
        returned = only ? only->run(*this, *only) : block(s.body);
        if (returned) break;
        if (__builtin_add_overflow(x, by, &x)) break;
    }
    loop.finish(st.endLine, "POUR " + path, kLoopExitFor);
    return returned;
}

bool Interp::whileLoop(const SNode& s) {
    const Stmt& st = *s.s;
    Loop loop(*this);
    bool returned = false;
    for (;;) {
        curLine_ = s.line;
        bool c = evalB(*s.expr);
        if (c) loop.beginPass();
        else loop.reveal(s.line);
        if (tracing())
            traceLine(s.line, "Tantque " + source(*s.expr->e) + " : " +
                                  (c ? "VRAI (passage " + std::to_string(loop.pass) + ")" : "FAUX"));
        if (!c) break;
        if ((returned = block(s.body))) break;
        curLine_ = s.line;
        step();
    }
    loop.finish(st.endLine, "TANTQUE", kLoopExitWhile);
    return returned;
}

bool Interp::repeatLoop(const SNode& s) {
    const Stmt& st = *s.s;
    Loop loop(*this);
    bool returned = false;
    for (;;) {
        loop.beginPass();
        if (tracing()) traceLine(s.line, "Repeter (passage " + std::to_string(loop.pass) + ")");
        if ((returned = block(s.body))) break;
        curLine_ = st.endLine;
        step();
        bool c = evalB(*s.expr);
        if (c) loop.reveal(st.endLine);
        if (tracing()) traceLine(st.endLine, "Jusqua " + source(*s.expr->e) + " : " + (c ? "VRAI" : "FAUX"));
        if (c) break;
    }
    loop.finish(st.endLine, "REPETER", kLoopExitWhile);
    return returned;
}

bool Interp::caseStmt(const SNode& s) {
    const Node& sel = *s.expr;
    Value v = eval(sel);
    TypeKind k = sel.e->type->kind;
    if (tracing()) traceLine(s.line, "Cas " + source(*sel.e) + " = " + show(v, sel.e->type));
    for (const auto& br : s.branches) {
        for (const Node* l : br.labels) {
            bool match;
            TypeKind lk = l->e->type->kind;
            if (k == TypeKind::Str) match = v.s == evalS(*l);
            else if (k == TypeKind::Char && lk == TypeKind::Str) match = std::string(1, char(v.i)) == evalS(*l);
            else if (k == TypeKind::Real || lk == TypeKind::Real) match = (k == TypeKind::Real ? v.r : double(v.i)) == evalR(*l);
            else match = v.i == evalI(*l);
            if (match) return block(br.body);
        }
    }
    return block(s.elseBody);
}

}  // namespace q
