// Evaluation of expressions. The checker has typed every node, so each evaluator knows the kind
// of value it computes: integers, booleans and characters as int64, reals as double.
#include <cmath>

#include "console/cp437.h"
#include "q/runtime.h"

namespace q {

const std::string& Node::sourceText(const Interp& in) const {
    if (!haveSource) {
        source = in.source(*e);
        haveSource = true;
    }
    return source;
}

[[noreturn]] void Interp::overflow() const { fail("dépassement de capacité des entiers"_cp); }

Value* Interp::place(const Node& n, std::string* path) {
    const Expr& e = *n.e;
    switch (e.kind) {
    case ExprKind::Name: {
        if (path) *path += e.name;
        switch (e.loc.store) {
        case Store::Global: return n.global;
        case Store::Local: return &locals_[n.slot];
        case Store::Ref: return refs_[n.slot];
        case Store::None: break;
        }
        fail("variable inconnue");
    }
    case ExprKind::Index: {
        Value* base = place(*n.a, path);
        const Type* t = n.a->e->type;
        int64_t offset = 0;
        if (path) *path += '[';
        for (size_t k = 0; k < t->dims.size(); ++k) {
            int64_t ix = evalI(*n.args[k + 1]);
            const Dim& d = t->dims[k];
            if (path) *path += (k ? ", " : "") + std::to_string(ix);
            if (ix < d.lo || ix > d.hi)
                fail("indice hors des bornes : "_cp + source(*e.args[0]) + "[" + std::to_string(ix) +
                     "] alors que les bornes sont " + std::to_string(d.lo) + ".." + std::to_string(d.hi));
            offset = offset * d.size() + (ix - d.lo);
        }
        if (path) *path += ']';
        return &base->items[offset];
    }
    case ExprKind::Field: {
        Value* base = place(*n.a, path);
        if (path) *path += "." + e.name;
        return &base->items[e.fieldIndex];
    }
    default: fail("variable attendue");
    }
}

std::string Interp::evalS(const Node& n) {
    const Expr& e = *n.e;
    if (e.type->kind == TypeKind::Char) return std::string(1, static_cast<char>(evalI(n)));
    switch (e.kind) {
    case ExprKind::Str: return e.sval;
    case ExprKind::Name:
    case ExprKind::Index:
    case ExprKind::Field: return place(n)->s;
    case ExprKind::Call: call(n); return std::move(result_.s);
    case ExprKind::Builtin: return builtinS(n);
    case ExprKind::Binary: {
        std::string s = evalS(*n.a);
        s += evalS(*n.b);
        if (s.size() > 1'000'000) fail("chaîne trop longue (plus d'un million de caractères)"_cp);
        return s;
    }
    default: fail("chaîne attendue"_cp);
    }
}

Value Interp::eval(const Node& n) {
    Value v;
    switch (n.e->type->kind) {
    case TypeKind::Int:
    case TypeKind::Bool:
    case TypeKind::Char: v.i = evalI(n); return v;
    case TypeKind::Real: v.r = evalR(n); return v;
    case TypeKind::Str: v.s = evalS(n); return v;
    default:
        if (n.e->kind == ExprKind::Call) {
            call(n);
            return std::move(result_);
        }
        return *place(n);
    }
}

Value Interp::evalAs(const Node& n, const Type* to) {
    Value v;
    if (to->kind == TypeKind::Real) v.r = evalR(n);
    else if (to->kind == TypeKind::Str) v.s = evalS(n);
    else if (to->kind == TypeKind::Char && n.e->type->kind == TypeKind::Str) {
        std::string s = evalS(n);
        if (s.size() != 1)
            fail("un CARACTERE ne peut pas recevoir la chaîne '"_cp + s + "' (" + std::to_string(s.size()) +
                 " caractères)"_cp);
        v.i = static_cast<uint8_t>(s[0]);
    } else v = eval(n);
    return v;
}

// The variable that a place names, through its indices and fields.
Interp::RefRoot Interp::rootOf(const Node& place) const {
    const Node* n = &place;
    while ((n->e->kind == ExprKind::Index || n->e->kind == ExprKind::Field) && n->a) n = n->a;
    RefRoot r;
    if (n->e->kind != ExprKind::Name) return r;
    r.store = n->e->loc.store;
    r.slot = n->e->loc.slot;
    r.frame = frame_;
    return r;
}

void Interp::noteStoreSlow(const Node& target, const Value* at) {
    if (const Node* r = target.root) stored_.push_back({at, r->e->loc.store, r->e->loc.slot, frame_});
    else stored_.push_back({at, Store::None, 0, frame_});
}

FileState& Interp::file(const Node& n) { return files_[place(n)->i]; }

int64_t Interp::builtinI(const Node& n) {
    const Node& a = *n.args.front();
    switch (n.e->builtin) {
    case Builtin::Longueur: return static_cast<int64_t>(evalS(a).size());
    case Builtin::Majuscule: return capitalLetter(static_cast<uint8_t>(evalI(a)));
    case Builtin::Abs: {
        int64_t v = evalI(a);
        if (v == INT64_MIN) overflow();
        return v < 0 ? -v : v;
    }
    case Builtin::Ent: {
        double r = std::floor(evalR(a));
        if (!(r >= -9.2e18 && r <= 9.2e18)) fail("ENT : valeur trop grande pour un entier");
        return static_cast<int64_t>(r);
    }
    case Builtin::Alea: {
        int64_t v = evalI(a);
        if (v <= 0) fail("ALEA : l'argument doit être positif"_cp);
        return static_cast<int64_t>(rng_() % static_cast<uint64_t>(v));
    }
    case Builtin::Fdf: {
        FileState& f = file(a);
        if (f.mode != FileState::Reading) fail("FDF : le fichier "_cp + source(*a.e) + " n'est pas ouvert en LECTURE");
        return f.next >= f.lines.size();
    }
    default: fail("fonction inconnue");
    }
}

double Interp::builtinR(const Node& n) {
    if (n.e->builtin == Builtin::Alea) return std::uniform_real_distribution<double>(0, 1)(rng_);
    const Node& a = *n.args.front();
    double v = evalR(a);
    if (n.e->builtin == Builtin::Abs) return std::fabs(v);
    if (v < 0) fail("RACINE d'un nombre négatif : "_cp + formatReal(v));
    return std::sqrt(v);
}

std::string Interp::builtinS(const Node& n) {
    std::string s = evalS(*n.args[0]);
    if (n.e->builtin == Builtin::Majuscule) {
        for (auto& c : s) c = static_cast<char>(capitalLetter(static_cast<uint8_t>(c)));
        return s;
    }
    int64_t from = evalI(*n.args[1]), count = evalI(*n.args[2]);
    int64_t len = static_cast<int64_t>(s.size());
    if (from < 1 || count < 0 || from - 1 > len || count > len - (from - 1))
        fail("SOUSCHAINE hors de la chaîne : position "_cp + std::to_string(from) + ", longueur " +
             std::to_string(count) + ", chaîne de "_cp + std::to_string(len) + " caractères"_cp);
    return s.substr(from - 1, count);
}

// The locals of a call when the current block of values is full: the next block, made (or
// made larger) when needed.
Value* Interp::pushLocalsSlow(size_t n) {
    if (!chunks_.empty()) ++chunk_;
    if (chunk_ >= chunks_.size() || chunkSize_[chunk_] < n) {
        size_t size = std::max<size_t>(4096, n);
        if (chunk_ >= chunks_.size()) {
            chunks_.emplace_back();
            chunkSize_.push_back(0);
        }
        chunks_[chunk_] = std::make_unique<Value[]>(size);
        chunkSize_[chunk_] = size;
    }
    top_ = chunks_[chunk_].get() + n;
    chunkEnd_ = chunks_[chunk_].get() + chunkSize_[chunk_];
    return chunks_[chunk_].get();
}

// A simple call whose locals do not fit in the current block: they go into the next one, and
// the current one is taken back after the call.
void Interp::simpleCallInNewBlock(const Node& n) {
    size_t savedChunk = chunk_;
    Value *savedTop = top_, *savedEnd = chunkEnd_;
    Value* locals = pushLocals(n.module->locals);
    runSimpleCall(n, locals);
    chunk_ = savedChunk;
    top_ = savedTop;
    chunkEnd_ = savedEnd;
}

namespace {

// A call's locals as a call starts: zero, empty, or the default value of their type.
[[gnu::always_inline]] inline void resetLocals(Interp& in, const CModule& cm, Value* locals) {
    if (cm.numbersOnly) {
        for (size_t i = 0; i < cm.locals; ++i) locals[i].i = 0;
        return;
    }
    for (size_t i = 0; i < cm.locals; ++i) {
        Value& v = locals[i];
        if (cm.simple[i] == 1) v.i = 0;
        else if (cm.simple[i] == 2) {
            v.i = 0;
            v.s.clear();
        } else v = in.makeDefault(cm.m->localTypes[i]);
    }
}

}  // namespace

void Interp::tooDeep() const {
    fail("récursion trop profonde : plus de "_cp + std::to_string(opt_.maxDepth) + " appels imbriqués de modules"_cp);
}

void Interp::noResult(const Module& m) {
    curLine_ = m.endLine;
    fail("la fonction "_cp + m.name + " s'est terminée sans RETOURNER"_cp);
}

// A call's frame is counted against the memory and the depth limits.
void Interp::enterFrame(const Module& m) {
    if (countCells_) {
        liveCells_ += m.frameCells;
        if (liveCells_ > kMaxLiveCells)
            fail("mémoire insuffisante : trop de données dans les appels imbriqués de "_cp + m.name);
    }
    if (++depth_ > opt_.maxDepth) tooDeep();
}

void Interp::call(const Node& n, std::vector<Value*>* refs) {
    if (refs || tracing()) return tracedCall(n, refs);
    // Untraced: the same steps and checks as below, without building any text. Tracing cannot
    // start again inside the call (a hidden loop pass stays hidden until its loop goes on).
    const CModule& cm = *n.module;
    const Module& m = *cm.m;
    size_t savedChunk = chunk_;
    Value *savedTop = top_, *savedEnd = chunkEnd_;
    Value* locals = pushLocals(cm.locals);
    resetLocals(*this, cm, locals);
    size_t refBase = refTop_;
    if (m.refCount) {
        refTop_ += m.refCount;
        if (refStack_.size() < refTop_) {
            refStack_.resize(refTop_ * 2);
            refs_ = refStack_.data() + refBase_;   // the caller's, moved with the array
        }
    }
    for (size_t i = 0; i < cm.pass.size(); ++i) {
        const Node& arg = *n.args[i];
        int slot = m.paramSlot[i];
        switch (cm.pass[i]) {
        case CModule::ByRef: refStack_[refBase + slot] = place(arg); break;
        case CModule::Integer: locals[slot].i = arg.fi(*this, arg); break;
        case CModule::Real: locals[slot].r = arg.fr(*this, arg); break;
        default: locals[slot] = evalAs(arg, m.params[i].type);
        }
    }
    enterFrame(m);
    int callLine = curLine_;
    Value* savedLocals = locals_;
    size_t savedRefBase = refBase_;
    locals_ = locals;
    // A module without VAR parameters never reads the references: the caller's stay current.
    if (m.refCount) {
        refs_ = refStack_.data() + refBase;
        refBase_ = refBase;
    }
    // Every statement sets its own line: the body needs none set here.
    bool returned = block(cm.body);
    if (m.isFunction && !returned) noResult(m);
    if (m.refCount) {
        refTop_ = refBase;
        refBase_ = savedRefBase;
        refs_ = refStack_.data() + savedRefBase;
    }
    if (cm.compound) releaseLocals(cm, locals);
    locals_ = savedLocals;
    chunk_ = savedChunk;
    top_ = savedTop;
    chunkEnd_ = savedEnd;
    curLine_ = callLine;
    --depth_;
    if (countCells_) liveCells_ -= m.frameCells;
}

// A returning module's own files are closed (its variables come after its value parameters) and
// its compound locals released.
void Interp::releaseLocals(const CModule& cm, Value* locals) {
    const Module& m = *cm.m;
    for (size_t i = cm.firstVariable; i < cm.locals; ++i)
        if (cm.simple[i] == 0) closeFilesIn(locals[i], m.localTypes[i]);
    for (size_t i = 0; i < cm.locals; ++i)
        if (cm.simple[i] == 0) locals[i] = Value();
}

void Interp::tracedCall(const Node& n, std::vector<Value*>* refs) {
    const CModule& cm = *n.module;
    const Module& m = *cm.m;
    size_t savedChunk = chunk_;
    Value *savedTop = top_, *savedEnd = chunkEnd_;
    Value* locals = pushLocals(cm.locals);
    resetLocals(*this, cm, locals);
    size_t refBase = refTop_;
    refTop_ += m.refCount;
    if (refStack_.size() < refTop_) {
        refStack_.resize(refTop_ * 2);
        refs_ = refStack_.data() + refBase_;   // the caller's, moved with the array
    }
    // The arguments as they were passed. Those passed by value stay in the new locals until the
    // call starts, and are shown from there; a VAR argument is shown as it was when passed (a
    // later argument may change it), so a module with VAR parameters gathers them as it goes.
    std::string args;
    bool tr = tracing();
    bool gather = tr && m.refCount > 0;
    for (size_t i = 0; i < m.params.size(); ++i) {
        const Param& p = m.params[i];
        const Node& arg = *n.args[i];
        int slot = m.paramSlot[i];
        switch (cm.pass[i]) {
        case CModule::ByRef: {
            Value* where = place(arg);
            refStack_[refBase + slot] = where;
            if (refs) refs->push_back(where);
            if (watched_) {
                // What it stands for: the argument's variable, or what the caller's VAR
                // parameter stands for.
                RefRoot r = rootOf(arg);
                if (r.store == Store::Ref)
                    r = refBase_ + r.slot < refRoots_.size() ? refRoots_[refBase_ + r.slot] : RefRoot{};
                if (refRoots_.size() < refStack_.size()) refRoots_.resize(refStack_.size());
                refRoots_[refBase + slot] = r;
            }
            if (gather) {
                if (i) args += ", ";
                appendShow(args, *where, p.type);
            }
            continue;
        }
        case CModule::Integer: locals[slot].i = arg.fi(*this, arg); break;
        case CModule::Real: locals[slot].r = arg.fr(*this, arg); break;
        default: locals[slot] = evalAs(arg, p.type);
        }
        if (gather) {
            if (i) args += ", ";
            appendShow(args, locals[slot], p.type);
        }
    }
    enterFrame(m);
    int callLine = curLine_;
    if (tr) {
        Trace& t = *trace_;
        t.open();
        t.put("Appel ");
        t.put(m.name);
        if (!m.params.empty()) {
            t.put(" (");
            if (gather) t.putText(args);
            else
                for (size_t i = 0; i < m.params.size(); ++i) {
                    if (i) t.put(", ");
                    putShow(locals[m.paramSlot[i]], m.params[i].type);
                }
            t.put(')');
        }
        t.end(callLine);
    }
    Value* savedLocals = locals_;
    const Module* savedModule = module_;
    uint64_t savedFrame = frame_;
    size_t savedRefBase = refBase_;
    locals_ = locals;
    module_ = &m;
    frame_ = ++frames_;
    refs_ = refStack_.data() + refBase;
    refBase_ = refBase;
    curLine_ = m.line;
    bool returned = block(cm.body);
    curLine_ = m.endLine;
    if (m.isFunction && !returned) noResult(m);
    // The marker after a line of its own step, for the shell's runs to a marker (see the loops).
    if (tracing()) {
        static const std::string result = " : résultat "_cp;
        Trace& t = *trace_;
        t.open();
        t.put("Fin de ");
        t.put(m.name);
        if (m.isFunction) {
            t.put(result);
            putShow(result_, m.resultType);
        }
        t.end(m.endLine);
        t.open();
        t.put(kModuleEnd);
        t.put(' ');
        t.put(m.name);
        t.end(m.endLine);
    }
    if (cm.compound) releaseLocals(cm, locals);
    locals_ = savedLocals;
    module_ = savedModule;
    frame_ = savedFrame;
    refTop_ = refBase;
    refBase_ = savedRefBase;
    refs_ = refStack_.data() + savedRefBase;
    chunk_ = savedChunk;
    top_ = savedTop;
    chunkEnd_ = savedEnd;
    curLine_ = callLine;
    --depth_;
    if (countCells_) liveCells_ -= m.frameCells;
}

}  // namespace q
