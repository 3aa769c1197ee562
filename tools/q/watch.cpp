// The objects watched. Each line of the trace is followed by what it changed: the run notes
// where its traced steps stored values (Interp::stored_), and only the entries that those stores
// reach are shown anew and compared with what they showed. Everything is shown anew where the
// run went on untraced (hidden loop passes, the trace full) and where a module is entered or
// left. The lists of each module are laid out once; the frames' storage is reused from call to
// call.
#include "q/watch.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "q/runtime.h"
#include "system/replace.h"

namespace q {

namespace {

// Copies n bytes to a buffer that has room for 16 past them: short texts without a call.
[[gnu::always_inline]] inline void copy(char* to, const char* from, size_t n) {
    if (n <= 16) {
        if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else {
            for (size_t i = 0; i < n; ++i) to[i] = from[i];
        }
        return;
    }
    std::memcpy(to, from, n);
}

void oneLine(std::string& s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
}

}  // namespace

// The entries of a value of type t named `path`; route_ holds the item indices that lead to it.
void Watch::addEntries(Layout& l, uint32_t var, const std::string& path, const Type* t) {
    std::vector<uint32_t>& route = route_;
    if (t->kind == TypeKind::Array && t->cells <= kSpread && t->count > 0) {
        for (int64_t k = 0; k < t->count; ++k) {
            std::string p = path + "[";
            int64_t rest = k, size = t->count;
            for (size_t d = 0; d < t->dims.size(); ++d) {
                size /= t->dims[d].size();
                if (d) p += ", ";
                p += std::to_string(t->dims[d].lo + rest / size);
                rest %= size;
            }
            route.push_back(static_cast<uint32_t>(k));
            addEntries(l, var, p + "]", t->elem);
            route.pop_back();
        }
        return;
    }
    if (t->kind == TypeKind::Record && t->cells <= kSpread && !t->fields.empty()) {
        for (size_t k = 0; k < t->fields.size(); ++k) {
            route.push_back(static_cast<uint32_t>(k));
            addEntries(l, var, path + "." + t->fields[k].name, t->fields[k].type);
            route.pop_back();
        }
        return;
    }
    Entry e;
    e.path = path;
    e.type = t;
    e.var = var;
    e.routeAt = static_cast<uint32_t>(l.routes.size());
    e.routeLen = static_cast<uint32_t>(route.size());
    l.routes.insert(l.routes.end(), route.begin(), route.end());
    l.entries.push_back(std::move(e));
}

void Watch::finishLayout(Layout& l, size_t locals, size_t refs) {
    l.plain = true;
    for (const Var& var : l.vars)
        l.plain = l.plain && !var.byRef && var.count == 1 && var.type->kind == TypeKind::Int && var.slot >= 0 &&
                  static_cast<size_t>(var.slot) < locals && l.entries[var.first].routeLen == 0;
    l.quick.assign(locals, -1);
    for (size_t v = 0; v < l.vars.size(); ++v) {
        const Var& var = l.vars[v];
        if (!var.byRef && var.count == 1 && var.type->kind == TypeKind::Int && var.slot >= 0 &&
            static_cast<size_t>(var.slot) < locals)
            l.quick[var.slot] = static_cast<int32_t>(var.first);
    }
    l.varOfLocal.assign(locals, -1);
    l.varOfRef.assign(refs, -1);
    for (size_t v = 0; v < l.vars.size(); ++v) {
        const Var& var = l.vars[v];
        std::vector<int>& of = var.byRef ? l.varOfRef : l.varOfLocal;
        if (var.slot >= 0 && static_cast<size_t>(var.slot) < of.size()) of[var.slot] = static_cast<int>(v);
    }
}

// Parameters in their order (given by the call, or standing for the caller's variables), then
// the module's own variables; the algorithm itself has none of its own (its variables are the
// globals).
const Watch::Layout& Watch::layoutOf(const Module* m) {
    if (m && m == lastModule_) return *lastLayout_;
    auto [it, made] = layouts_.try_emplace(m);
    if (m) {
        lastModule_ = m;
        lastLayout_ = &it->second;
    }
    Layout& l = it->second;
    if (!made || !m) return l;
    auto add = [&](const std::string& name, const Type* t, int slot, bool byRef, bool given) {
        Var v;
        v.type = t;
        v.slot = slot;
        v.byRef = byRef;
        v.given = given;
        v.first = static_cast<uint32_t>(l.entries.size());
        uint32_t index = static_cast<uint32_t>(l.vars.size());
        l.vars.push_back(v);
        addEntries(l, index, name, t);
        l.vars.back().count = static_cast<uint32_t>(l.entries.size()) - l.vars.back().first;
    };
    size_t values = 0;
    for (size_t i = 0; i < m->params.size(); ++i) {
        const Param& p = m->params[i];
        if (!p.byRef) ++values;
        add(p.name, p.type, m->paramSlot[i], p.byRef, !p.byRef);
    }
    size_t slot = values;
    for (const Decl& d : m->decls) {
        if (d.kind != Decl::Var) continue;
        for (const std::string& name : d.names) {
            if (slot >= m->localTypes.size()) break;
            add(name, m->localTypes[slot], static_cast<int>(slot), false, false);
            ++slot;
        }
    }
    finishLayout(l, m->localTypes.size(), static_cast<size_t>(m->refCount));
    return l;
}

// The value of variable v: of the call being run (the interpreter's own frame), or a global.
const Value* Watch::valueOf(const Frame* f, const Var& v) const {
    if (!f) return &in_.globals_[v.slot];
    return v.byRef ? in_.refs_[v.slot] : &in_.locals_[v.slot];
}

const Value* Watch::entryValue(const Layout& l, const Entry& e, const Value* root) const {
    const Value* v = root;
    for (uint32_t k = 0; k < e.routeLen && v; ++k) {
        uint32_t at = l.routes[e.routeAt + k];
        v = at < v->items.size() ? &v->items[at] : nullptr;
    }
    return v;
}

void Watch::render(std::string& out, const Layout& l, const Entry& e, const Value* root) {
    out.clear();
    if (const Value* v = entryValue(l, e, root)) in_.appendShow(out, *v, e.type);
    oneLine(out);
}

// Integer entry i shows x; true when its text changed.
bool Watch::showNumber(Objects& o, uint32_t i, int64_t x) {
    if (o.haveNumber[i] && o.number[i] == x) return false;
    o.haveNumber[i] = 1;
    o.number[i] = x;
    char digits[24];
    size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, x).ptr - digits);
    std::string& text = o.text[i];
    if (text.size() == n && std::memcmp(text.data(), digits, n) == 0) return false;
    text.assign(digits, n);
    return true;
}

// Shows entry i anew; true when its text changed. Integers, the commonest, are compared as
// numbers and written only when they changed.
bool Watch::refresh(Objects& o, uint32_t i, const Value* root) {
    const Layout& l = *o.layout;
    const Entry& e = l.entries[i];
    std::string& text = o.text[i];
    if (e.type->kind == TypeKind::Int) {
        if (const Value* v = entryValue(l, e, root)) return showNumber(o, i, v->i);
        o.haveNumber[i] = 0;
    }
    render(scratch_, l, e, root);
    if (scratch_ == text) return false;
    text.assign(scratch_);
    return true;
}

// Room for n more bytes, and 16 past them for the short copies.
void Watch::Held::grow(size_t n) {
    size_t bigger = std::max({cap * 2, size + n + 16, kBlock + 4096});
    auto more = std::make_unique_for_overwrite<char[]>(bigger);
    if (size) std::memcpy(more.get(), data.get(), size);
    data = std::move(more);
    cap = bigger;
}

void Watch::reset(Objects& o, const Layout& l) {
    size_t n = l.entries.size();
    o.touched.clear();
    if (o.layout == &l && o.text.size() == n) {
        // The same module as the call that had this place last: the storage is ready; the texts
        // kept still go with their numbers, and lines past are no longer counted as touched.
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = l.entries[i];
            o.given[i] = l.vars[e.var].given || e.type->kind == TypeKind::File;
        }
        return;
    }
    o.layout = &l;
    o.text.resize(n);
    o.given.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = l.entries[i];
        o.given[i] = l.vars[e.var].given || e.type->kind == TypeKind::File;
    }
    o.touchedAt.assign(n, -1);
    o.number.resize(n);
    o.haveNumber.assign(n, 0);
    o.wasGiven.resize(n);
    o.changed.resize(n);
    o.touched.clear();
}

void Watch::renderAll(Objects& o, const Frame* f) {
    const Layout& l = *o.layout;
    for (uint32_t i = 0; i < l.entries.size(); ++i) refresh(o, i, valueOf(f, l.vars[l.entries[i].var]));
}

void Watch::touch(Objects& o, uint32_t i) {
    if (o.touchedAt[i] == line_) return;
    o.touchedAt[i] = line_;
    o.wasGiven[i] = o.given[i];
    o.changed[i] = 0;
    o.touched.push_back(i);
}

void Watch::touchAll(Objects& o) {
    for (uint32_t i = 0; i < o.text.size(); ++i) touch(o, i);
}

// An entry is reached by a store into its own value, into a value that holds it, or anywhere
// inside it when it shows a whole array or record.
template <class F>
void Watch::covered(const Layout& l, const Var& v, const Value* root, const Value* at, F mark) const {
    for (uint32_t i = v.first; i < v.first + v.count; ++i) {
        const Entry& e = l.entries[i];
        bool hit = e.routeLen == 0 || root == at;
        const Value* x = root;
        for (uint32_t k = 0; k < e.routeLen && x && !hit; ++k) {
            uint32_t step = l.routes[e.routeAt + k];
            x = step < x->items.size() ? &x->items[step] : nullptr;
            hit = x == at;
        }
        if (hit) mark(i);
    }
}

// The caller's variables that the VAR parameters of the call just entered stand for.
void Watch::bind(Frame& f) {
    const Layout& l = *f.objects.layout;
    f.bindings.assign(l.varOfRef.size(), Binding{});
    for (size_t r = 0; r < l.varOfRef.size(); ++r) {
        Binding& b = f.bindings[r];
        if (l.varOfRef[r] < 0) continue;
        b.used = true;
        b.var = static_cast<uint32_t>(l.varOfRef[r]);
        size_t at = in_.refBase_ + r;
        const Value* where = in_.refs_[r];
        if (at >= in_.refRoots_.size() || !where) continue;
        const Interp::RefRoot& root = in_.refRoots_[at];
        const Layout* owner = nullptr;
        const Value* rootValue = nullptr;
        int frame = -2;
        if (root.store == Store::Global) {
            owner = &globalLayout_;
            if (static_cast<size_t>(root.slot) < in_.globals_.size()) rootValue = &in_.globals_[root.slot];
            frame = -1;
        } else if (root.store == Store::Local) {
            for (size_t j = depth_ - 1; j-- > 0;)
                if (frames_[j].id == root.frame) {
                    owner = frames_[j].objects.layout;
                    rootValue = frames_[j].locals + root.slot;
                    frame = static_cast<int>(j);
                    break;
                }
        }
        if (!owner || !rootValue || static_cast<size_t>(root.slot) >= owner->varOfLocal.size() ||
            owner->varOfLocal[root.slot] < 0)
            continue;
        const Var& ov = owner->vars[owner->varOfLocal[root.slot]];
        uint32_t first = UINT32_MAX, last = 0;
        covered(*owner, ov, rootValue, where, [&](uint32_t i) {
            first = std::min(first, i);
            last = std::max(last, i);
        });
        if (first == UINT32_MAX) continue;
        uint32_t count = last - first + 1;
        if (count != 1 && count != l.vars[b.var].count) continue;
        b.frame = frame;
        b.ownerFirst = first;
        b.ownerCount = count;
    }
}

bool Watch::ownerIsGiven(const Binding& b, uint32_t k) const {
    if (b.frame == -2) return true;
    uint32_t o = b.ownerCount == 1 ? b.ownerFirst : b.ownerFirst + k;
    const Objects& owner = b.frame == -1 ? globals_ : frames_[b.frame].objects;
    return o < owner.given.size() && owner.given[o];
}

// A VAR parameter's entry k was given a value: so was the caller's variable.
void Watch::ownerGiven(const Frame&, const Binding& b, uint32_t k) {
    if (b.frame == -2) return;
    uint32_t o = b.ownerCount == 1 ? b.ownerFirst : b.ownerFirst + k;
    if (b.frame == -1) {
        if (o >= globals_.given.size()) return;
        touch(globals_, o);
        globals_.given[o] = 1;
    } else {
        Objects& owner = frames_[b.frame].objects;
        if (o < owner.given.size()) owner.given[o] = 1;
    }
}

// A store noted by the run: the entries it reaches are given a value and shown anew.
void Watch::stored(const void* atp, int store, int slot) {
    const Value* at = static_cast<const Value*>(atp);
    Frame& top = frames_[depth_ - 1];
    Objects& o = top.objects;
    const Layout& l = *o.layout;
    switch (static_cast<Store>(store)) {
    case Store::Global: {
        if (static_cast<size_t>(slot) >= globalLayout_.varOfLocal.size() || globalLayout_.varOfLocal[slot] < 0) {
            touchAll(globals_);
            return;
        }
        const Var& v = globalLayout_.vars[globalLayout_.varOfLocal[slot]];
        if (v.count == 1) {
            touch(globals_, v.first);
            globals_.given[v.first] = 1;
            return;
        }
        covered(globalLayout_, v, &in_.globals_[slot], at, [&](uint32_t i) {
            touch(globals_, i);
            globals_.given[i] = 1;
        });
        return;
    }
    case Store::Local: {
        if (static_cast<size_t>(slot) >= l.varOfLocal.size() || l.varOfLocal[slot] < 0) return;
        const Var& v = l.vars[l.varOfLocal[slot]];
        if (v.count == 1) {
            touch(o, v.first);
            o.given[v.first] = 1;
            return;
        }
        covered(l, v, valueOf(&top, v), at, [&](uint32_t i) {
            touch(o, i);
            o.given[i] = 1;
        });
        return;
    }
    case Store::Ref: {
        if (static_cast<size_t>(slot) >= l.varOfRef.size() || l.varOfRef[slot] < 0) return;
        const Var& v = l.vars[l.varOfRef[slot]];
        const Binding& b = top.bindings[slot];
        covered(l, v, valueOf(&top, v), at, [&](uint32_t i) {
            touch(o, i);
            ownerGiven(top, b, i - v.first);
        });
        return;
    }
    default: touchAll(o); touchAll(globals_);
    }
}

// A store into an integer variable shown as one entry, in a call without VAR parameters: its
// record, when it changed what the entry shows. False when the store is not of that kind.
bool Watch::quickStore(const Interp::Stored& s) {
    Frame& top = frames_[depth_ - 1];
    if (s.frame != top.id || !top.bindings.empty()) return false;
    bool global = s.store == Store::Global;
    if (!global && s.store != Store::Local) return false;
    const Layout& l = global ? globalLayout_ : *top.objects.layout;
    if (s.slot < 0 || static_cast<size_t>(s.slot) >= l.quick.size() || l.quick[s.slot] < 0) return false;
    uint32_t i = static_cast<uint32_t>(l.quick[s.slot]);
    Objects& o = global ? globals_ : top.objects;
    if (!o.haveNumber[i]) return false;
    int64_t x = global ? in_.globals_[s.slot].i : in_.locals_[s.slot].i;
    bool was = o.given[i], same = o.number[i] == x;
    if (was && same) return true;
    o.given[i] = 1;
    // "#k", then "g path = value" (or "l"), made in place in one piece; the number is written
    // straight there, and copied to the entry's text when it changed.
    const std::string& path = l.entries[i].path;
    size_t a = path.size();
    char* p = room(2 + a + 3 + 20 + 2);
    p[0] = global ? 'g' : 'l';
    p[1] = ' ';
    copy(p + 2, path.data(), a);
    std::memcpy(p + 2 + a, " = ", 3);
    char* value = p + 5 + a;
    std::string& text = o.text[i];
    size_t n;
    if (same) {
        n = text.size();
        copy(value, text.data(), n);
    } else {
        o.number[i] = x;
        n = static_cast<size_t>(std::to_chars(value, value + 20, x).ptr - value);
        text.resize(n);
        copy(text.data(), value, n);
    }
    value[n] = '\r';
    value[n + 1] = '\n';
    held_.size -= 20 - n;
    return true;
}

// A call entered whose variables are integers (the commonest recursion), in a place that last
// held a call of the same module: what reset, renderAll, bind and the list would do, in one pass.
void Watch::enterPlain(Frame& f) {
    Objects& o = f.objects;
    const Layout& l = *o.layout;
    o.touched.clear();
    f.bindings.clear();
    head("> ");
    for (uint32_t i = 0; i < l.entries.size(); ++i) {
        const Entry& e = l.entries[i];
        const Var& v = l.vars[e.var];
        o.given[i] = v.given;
        showNumber(o, i, in_.locals_[v.slot].i);
        record("L ", e.path, v.given ? std::string_view(o.text[i]) : "?");
    }
}

// Back in a caller whose variables are integers, with nothing stored by the line and nothing
// run untraced: its entries shown anew, as touching them all would show them.
void Watch::returnPlain(Objects& o) {
    const Layout& l = *o.layout;
    for (uint32_t i = 0; i < l.entries.size(); ++i)
        if (showNumber(o, i, in_.locals_[l.vars[l.entries[i].var].slot].i)) o.given[i] = 1;
}

// The given state of the VAR parameters follows the caller's variables.
void Watch::syncBindings(Frame& f) {
    Objects& o = f.objects;
    const Layout& l = *o.layout;
    for (const Binding& b : f.bindings) {
        if (!b.used) continue;
        const Var& v = l.vars[b.var];
        for (uint32_t k = 0; k < v.count; ++k) {
            uint8_t g = ownerIsGiven(b, k);
            if (o.given[v.first + k] != g) {
                touch(o, v.first + k);
                o.given[v.first + k] = g;
            }
        }
    }
}

// The records of a line go straight to the block held, after the line's number, written before
// the first of them: room for n bytes of records, after that number when it is still to write.
[[gnu::always_inline]] inline char* Watch::room(size_t n) {
    if (begun_) return held_.room(n);
    begun_ = true;
    size_t k = lineText_.size();
    char* p = held_.room(k + 3 + n);
    *p = '#';
    copy(p + 1, lineText_.data(), k);
    p[k + 1] = '\r';
    p[k + 2] = '\n';
    return p + k + 3;
}

// "K d NAME": the depth and the name made once for a frame's place and module.
void Watch::head(const char* kind) {
    Frame& top = frames_[depth_ - 1];
    if (top.headFor != top.name.data() || top.headText.empty()) {
        top.headFor = top.name.data();
        top.headText = std::to_string(depth_ - 1);
        top.headText.append(" ").append(top.name).append("\r\n");
    }
    size_t n = top.headText.size();
    char* p = room(2 + n);
    std::memcpy(p, kind, 2);
    copy(p + 2, top.headText.data(), n);
}

[[gnu::always_inline]] inline void Watch::record(const char* kind, const std::string& path, std::string_view value) {
    size_t a = path.size(), b = value.size();
    char* p = room(2 + a + 3 + b + 2);
    std::memcpy(p, kind, 2);
    copy(p + 2, path.data(), a);
    std::memcpy(p + 2 + a, " = ", 3);
    copy(p + 5 + a, value.data(), b);
    p[5 + a + b] = '\r';
    p[6 + a + b] = '\n';
}

void Watch::flush() {
    if (!out_ || held_.size == 0) return;
    if (!failed_ && (fwrite(held_.data.get(), 1, held_.size, out_) != held_.size || fflush(out_) != 0)) failed_ = true;
    if (!failed_) sys::startWriteBack(out_);
    held_.size = 0;
}

// Every text kept, made anew from the values: they must be the same.
void Watch::check() {
    auto compare = [&](const Objects& o, const Frame* f) {
        const Layout& l = *o.layout;
        for (size_t i = 0; i < l.entries.size(); ++i) {
            const Entry& e = l.entries[i];
            render(scratch_, l, e, valueOf(f, l.vars[e.var]));
            if (scratch_ != o.text[i]) ++mismatches_;
        }
    };
    compare(frames_[depth_ - 1].objects, &frames_[depth_ - 1]);
    compare(globals_, nullptr);
}

void Watch::lineWritten(std::string_view) {
    ++line_;
    // The line's number in decimal, counted up in place.
    for (size_t i = lineText_.size();; --i) {
        if (i == 0) {
            lineText_.insert(lineText_.begin(), '1');
            break;
        }
        if (lineText_[i - 1] != '9') {
            ++lineText_[i - 1];
            break;
        }
        lineText_[i - 1] = '0';
    }
    begun_ = false;
    const Trace& trace = *in_.trace_;
    // The commonest lines: the same call, the run traced since the line before, no checkpoint
    // due, and nothing stored or one integer variable stored into.
    if (started_ && in_.frame_ == frames_[depth_ - 1].id && trace.epoch() == epoch_ && line_ != nextCheckpoint_) {
        if (in_.stored_.empty() || (in_.stored_.size() == 1 && quickStore(in_.stored_[0]))) {
            in_.stored_.clear();
            endLine();
            return;
        }
    }
    globals_.touched.clear();
    if (!started_) {
        started_ = true;
        // The globals, laid out as the algorithm declares them.
        Layout& g = globalLayout_;
        size_t slot = 0;
        for (const Decl& d : in_.prog_.decls) {
            if (d.kind != Decl::Var) continue;
            for (const std::string& name : d.names) {
                if (slot >= in_.globals_.size() || slot >= in_.prog_.globalTypes.size()) break;
                Var v;
                v.type = in_.prog_.globalTypes[slot];
                v.slot = static_cast<int>(slot);
                v.first = static_cast<uint32_t>(g.entries.size());
                g.vars.push_back(v);
                addEntries(g, static_cast<uint32_t>(g.vars.size() - 1), name, v.type);
                g.vars.back().count = static_cast<uint32_t>(g.entries.size()) - v.first;
                ++slot;
            }
        }
        finishLayout(g, in_.globals_.size(), 0);
        reset(globals_, g);
        renderAll(globals_, nullptr);
        frames_.emplace_back();
        Frame& main = frames_[0];
        main.id = 0;
        main.name = in_.prog_.name;
        main.locals = in_.locals_;
        reset(main.objects, layoutOf(nullptr));
        main.bindings.clear();
        depth_ = 1;
        epoch_ = trace.epoch();
    }
    frames_[depth_ - 1].objects.touched.clear();
    // The module being run: the same call, one left (back in a caller), or one entered.
    char moved = 0;
    if (in_.frame_ != frames_[depth_ - 1].id) {
        // A call entered has a number above all those under way.
        size_t k = in_.frame_ > frames_[depth_ - 1].id ? 0 : depth_;
        while (k > 0 && frames_[k - 1].id != in_.frame_) --k;
        if (k > 0) {
            depth_ = k;
            moved = '<';
            Frame& top = frames_[depth_ - 1];
            top.objects.touched.clear();
            if (top.objects.layout->plain && in_.stored_.empty() && trace.epoch() == epoch_) returnPlain(top.objects);
            else touchAll(top.objects);
        } else {
            if (depth_ == frames_.size()) frames_.emplace_back();
            Frame& top = frames_[depth_++];
            top.id = in_.frame_;
            top.name = in_.module_ ? std::string_view(in_.module_->name) : std::string_view(in_.prog_.name);
            top.locals = in_.locals_;
            moved = '>';
            const Layout& entered = layoutOf(in_.module_);
            if (entered.plain && top.objects.layout == &entered) {
                enterPlain(top);
            } else {
                reset(top.objects, entered);
                renderAll(top.objects, &top);
                bind(top);
                for (const Binding& b : top.bindings) {
                    if (!b.used) continue;
                    const Var& v = top.objects.layout->vars[b.var];
                    for (uint32_t k2 = 0; k2 < v.count; ++k2) top.objects.given[v.first + k2] = ownerIsGiven(b, k2);
                }
                // Its list as the call made it, then what this line changed in it.
                head("> ");
                const Layout& l = *top.objects.layout;
                for (size_t i = 0; i < l.entries.size(); ++i)
                    record("L ", l.entries[i].path, top.objects.given[i] ? std::string_view(top.objects.text[i]) : "?");
            }
        }
    }
    Frame& top = frames_[depth_ - 1];
    Objects& o = top.objects;
    const Layout& l = *o.layout;
    // Where the run went on untraced since the line before (or a store is not the current
    // call's), every value is shown anew.
    bool whole = trace.epoch() != epoch_;
    epoch_ = trace.epoch();
    for (const Interp::Stored& s : in_.stored_) {
        if (s.frame != top.id) whole = true;
        else stored(s.at, static_cast<int>(s.store), s.slot);
    }
    in_.stored_.clear();
    if (whole) {
        touchAll(o);
        touchAll(globals_);
    }
    // The parameters that stand for what could not be found are shown anew every line; those
    // that stand for a global follow it.
    for (const Binding& b : top.bindings) {
        if (!b.used) continue;
        const Var& v = l.vars[b.var];
        if (b.frame == -2) {
            for (uint32_t k = 0; k < v.count; ++k) touch(o, v.first + k);
        } else if (b.frame == -1) {
            for (uint32_t k = 0; k < b.ownerCount; ++k)
                if (globals_.touchedAt[b.ownerFirst + k] == line_) {
                    if (b.ownerCount == 1)
                        for (uint32_t j = 0; j < v.count; ++j) touch(o, v.first + j);
                    else touch(o, v.first + k);
                }
        }
    }
    // The entries touched, shown anew: a changed text has been given a value (for a VAR
    // parameter, the caller's variable has).
    auto refreshAll = [&](Objects& objs, const Frame* f) {
        const Layout& lay = *objs.layout;
        for (uint32_t i : objs.touched) {
            objs.changed[i] = refresh(objs, i, valueOf(f, lay.vars[lay.entries[i].var]));
        }
    };
    refreshAll(o, &top);
    refreshAll(globals_, nullptr);
    for (size_t t = 0, n = o.touched.size(); t < n; ++t) {
        uint32_t i = o.touched[t];
        if (!o.changed[i]) continue;
        const Var& v = l.vars[l.entries[i].var];
        if (v.byRef) ownerGiven(top, top.bindings[v.slot], i - v.first);
        else o.given[i] = 1;
    }
    for (size_t t = 0, n = globals_.touched.size(); t < n; ++t) {
        uint32_t i = globals_.touched[t];
        if (globals_.changed[i]) globals_.given[i] = 1;
    }
    if (!top.bindings.empty()) syncBindings(top);
    auto shown = [](const Objects& objs, size_t i) {
        return objs.given[i] ? std::string_view(objs.text[i]) : std::string_view("?");
    };
    auto changedShown = [](const Objects& objs, uint32_t i) {
        return objs.given[i] != objs.wasGiven[i] || (objs.given[i] && objs.changed[i]);
    };
    if (moved == '<') {
        head("< ");
        for (size_t i = 0; i < l.entries.size(); ++i) record("L ", l.entries[i].path, shown(o, i));
    } else if (!o.touched.empty()) {
        if (o.touched.size() > 1) std::sort(o.touched.begin(), o.touched.end());
        for (uint32_t i : o.touched)
            if (changedShown(o, i)) record("l ", l.entries[i].path, shown(o, i));
    }
    if (!globals_.touched.empty()) {
        if (globals_.touched.size() > 1) std::sort(globals_.touched.begin(), globals_.touched.end());
        for (uint32_t i : globals_.touched)
            if (changedShown(globals_, i)) record("g ", globalLayout_.entries[i].path, shown(globals_, i));
    }
    if (line_ == nextCheckpoint_) {
        nextCheckpoint_ = (line_ / kCheckpointEvery + 1) * kCheckpointEvery;
        head("* ");
        for (size_t i = 0; i < l.entries.size(); ++i) record("L ", l.entries[i].path, shown(o, i));
        for (size_t i = 0; i < globalLayout_.entries.size(); ++i)
            record("G ", globalLayout_.entries[i].path, shown(globals_, i));
    }
    endLine();
}

[[gnu::always_inline]] inline void Watch::endLine() {
    if (out_ && !failed_ && held_.size < kBlock && !check_ && !lists_) [[likely]]
        return;
    endLineSlow();
}

void Watch::endLineSlow() {
    if (!out_ || failed_) held_.size = 0;
    else if (held_.size >= kBlock) flush();
    if (check_) check();
    if (!lists_) return;
    const Frame& top = frames_[depth_ - 1];
    const Objects& o = top.objects;
    const Layout& l = *o.layout;
    auto shown = [](const Objects& objs, size_t i) {
        return objs.given[i] ? std::string_view(objs.text[i]) : std::string_view("?");
    };
    std::string list = std::string(top.name) + "\n";
    for (size_t i = 0; i < l.entries.size(); ++i)
        list.append(l.entries[i].path).append(" = ").append(shown(o, i)).append("\n");
    for (size_t i = 0; i < globalLayout_.entries.size(); ++i)
        list.append(globalLayout_.entries[i].path).append(" = ").append(shown(globals_, i)).append("\n");
    lists_->push_back(std::move(list));
}

}  // namespace q
