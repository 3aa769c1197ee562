// The objects watched: after every trace line, the current lists compared with those of the line
// before, and the differences written out.
#include "q/watch.h"

#include "q/runtime.h"

namespace q {

namespace {

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// The entry names `path`, or lies inside it, or holds it (an array shown in one line).
bool covers(std::string_view entry, std::string_view path) {
    auto within = [](std::string_view longer, std::string_view prefix) {
        return longer.size() > prefix.size() && longer.substr(0, prefix.size()) == prefix &&
               (longer[prefix.size()] == '[' || longer[prefix.size()] == '.');
    };
    return entry == path || within(entry, path) || within(path, entry);
}

}  // namespace

void Watch::addEntries(std::vector<Entry>& out, const std::string& path, const Value& v, const Type* t,
                       bool given) const {
    if (t->kind == TypeKind::Array && t->cells <= kSpread && !v.items.empty()) {
        for (size_t k = 0; k < v.items.size(); ++k) {
            std::string p = path + "[";
            int64_t rest = static_cast<int64_t>(k), size = t->count;
            for (size_t d = 0; d < t->dims.size(); ++d) {
                size /= t->dims[d].size();
                if (d) p += ", ";
                p += std::to_string(t->dims[d].lo + rest / size);
                rest %= size;
            }
            addEntries(out, p + "]", v.items[k], t->elem, given);
        }
        return;
    }
    if (t->kind == TypeKind::Record && t->cells <= kSpread && v.items.size() == t->fields.size()) {
        for (size_t k = 0; k < t->fields.size(); ++k)
            addEntries(out, path + "." + t->fields[k].name, v.items[k], t->fields[k].type, given);
        return;
    }
    Entry e;
    e.path = path;
    e.text = oneLine(in_.show(v, t));
    e.given = given || t->kind == TypeKind::File;
    out.push_back(std::move(e));
}

// Parameters (given by the call) in their order, then the module's own variables.
std::vector<Watch::Entry> Watch::entriesOfFrame(const Module* m, bool given) const {
    std::vector<Entry> out;
    if (!m) return out;
    size_t values = 0;
    for (size_t i = 0; i < m->params.size(); ++i) {
        const Param& p = m->params[i];
        int slot = m->paramSlot[i];
        const Value* v = p.byRef ? in_.refs_[slot] : &in_.locals_[slot];
        if (!p.byRef) ++values;
        if (v) addEntries(out, p.name, *v, p.type, true);
    }
    size_t slot = values;
    for (const Decl& d : m->decls) {
        if (d.kind != Decl::Var) continue;
        for (const std::string& name : d.names) {
            if (slot >= m->localTypes.size()) return out;
            addEntries(out, name, in_.locals_[slot], m->localTypes[slot], given);
            ++slot;
        }
    }
    return out;
}

std::vector<Watch::Entry> Watch::globalEntries() const {
    std::vector<Entry> out;
    size_t slot = 0;
    for (const Decl& d : in_.prog_.decls) {
        if (d.kind != Decl::Var) continue;
        for (const std::string& name : d.names) {
            if (slot >= in_.globals_.size()) return out;
            addEntries(out, name, in_.globals_[slot], in_.prog_.globalTypes[slot], false);
            ++slot;
        }
    }
    return out;
}

// New values: an entry whose value changed has been given one. The entries are walked in the
// order addEntries made them, each value's text made in one reused string.
void Watch::refreshText(std::vector<Entry>& entries, size_t i) {
    for (char& c : scratch_)
        if (c == '\r' || c == '\n') c = ' ';
    if (i >= entries.size() || entries[i].text == scratch_) return;
    entries[i].text = scratch_;
    entries[i].given = true;
    (*changed_)[i] = 1;
}

void Watch::refreshValue(std::vector<Entry>& entries, size_t& i, const Value& v, const Type* t) {
    if (t->kind == TypeKind::Array && t->cells <= kSpread && !v.items.empty()) {
        for (size_t k = 0; k < v.items.size(); ++k) refreshValue(entries, i, v.items[k], t->elem);
        return;
    }
    if (t->kind == TypeKind::Record && t->cells <= kSpread && v.items.size() == t->fields.size()) {
        for (size_t k = 0; k < t->fields.size(); ++k) refreshValue(entries, i, v.items[k], t->fields[k].type);
        return;
    }
    scratch_.clear();
    in_.appendShow(scratch_, v, t);
    refreshText(entries, i++);
}

// As entriesOfFrame walks the frame.
void Watch::refreshFrame(std::vector<Entry>& entries, const Module* m) {
    if (!m) return;
    size_t i = 0, values = 0;
    for (size_t p = 0; p < m->params.size(); ++p) {
        const Param& param = m->params[p];
        int slot = m->paramSlot[p];
        const Value* v = param.byRef ? in_.refs_[slot] : &in_.locals_[slot];
        if (!param.byRef) ++values;
        if (v) refreshValue(entries, i, *v, param.type);
    }
    size_t slot = values;
    for (const Decl& d : m->decls) {
        if (d.kind != Decl::Var) continue;
        for (size_t k = 0; k < d.names.size(); ++k) {
            if (slot >= m->localTypes.size()) return;
            refreshValue(entries, i, in_.locals_[slot], m->localTypes[slot]);
            ++slot;
        }
    }
}

// As globalEntries walks the globals.
void Watch::refreshGlobals() {
    size_t i = 0, slot = 0;
    for (const Decl& d : in_.prog_.decls) {
        if (d.kind != Decl::Var) continue;
        for (size_t k = 0; k < d.names.size(); ++k) {
            if (slot >= in_.globals_.size()) return;
            refreshValue(globals_, i, in_.globals_[slot], in_.prog_.globalTypes[slot]);
            ++slot;
        }
    }
}

void Watch::markGiven(std::vector<Entry>& entries, std::string_view path) {
    for (Entry& e : entries)
        if (covers(e.path, path)) e.given = true;
}

// The objects that a trace line says were given a value: assignments "x <- ...", loop counters
// "Pour i <- ...", reads "Lire x = ..." and "Lire f : x = ...". A local hides a global.
void Watch::given(std::string_view text) {
    std::string_view path;
    if (text.substr(0, 5) == "Pour ") text.remove_prefix(5);
    if (text.substr(0, 5) == "Lire ") {
        text.remove_prefix(5);
        size_t eq = text.find(" = ");
        if (eq == std::string_view::npos) return;
        path = text.substr(0, eq);
        size_t colon = path.find(" : ");
        if (colon != std::string_view::npos) path = path.substr(colon + 3);
    } else {
        size_t arrow = text.find(" <- ");
        if (arrow == std::string_view::npos) return;
        path = text.substr(0, arrow);
    }
    if (path.empty()) return;
    std::string_view base = path.substr(0, path.find_first_of("[."));
    auto named = [&](const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            if (std::string_view(e.path).substr(0, e.path.find_first_of("[.")) == base) return true;
        return false;
    };
    std::vector<Entry>& locals = frames_.back().entries;
    if (named(locals)) markGiven(locals, path);
    else markGiven(globals_, path);
}

void Watch::put(std::string_view record) {
    if (!out_ || failed_) return;
    held_.append(record);
    if (held_.size() >= kBlock) flush();
}

void Watch::flush() {
    if (!out_ || held_.empty()) return;
    if (!failed_ && fwrite(held_.data(), 1, held_.size(), out_) != held_.size()) failed_ = true;
    held_.clear();
}

void Watch::lineWritten(std::string_view text) {
    ++line_;
    if (frames_.empty()) {
        frames_.push_back(Frame{0, in_.prog_.name, {}});
        globals_ = globalEntries();
    }
    std::string block;
    // The module being run: the same call, one left (back in a caller), or one entered.
    char moved = 0;
    if (in_.frame_ != frames_.back().id) {
        size_t k = frames_.size();
        while (k > 0 && frames_[k - 1].id != in_.frame_) --k;
        if (k > 0) {
            frames_.resize(k);
            moved = '<';
        } else {
            frames_.push_back(Frame{in_.frame_, in_.module_ ? in_.module_->name : in_.prog_.name,
                                    entriesOfFrame(in_.module_, false)});
            moved = '>';
        }
    }
    Frame& top = frames_.back();
    // What each entry showed before this line: "?" until given, then its text. A text changes
    // only in the refresh, and an entry once given stays so; the flags below say it all.
    auto start = [](const std::vector<Entry>& entries, std::vector<char>& given, std::vector<char>& changed) {
        given.resize(entries.size());
        changed.assign(entries.size(), 0);
        for (size_t i = 0; i < entries.size(); ++i) given[i] = entries[i].given;
    };
    start(top.entries, localGiven_, localChanged_);
    start(globals_, globalGiven_, globalChanged_);
    // The texts before the refresh, kept only where they change and are shown (the list of a
    // module just entered shows them).
    changed_ = &localChanged_;
    refreshFrame(top.entries, top.id ? in_.module_ : nullptr);
    changed_ = &globalChanged_;
    refreshGlobals();
    changed_ = nullptr;
    given(text);
    auto changedShown = [](const Entry& e, char wasGiven, char textChanged) {
        return e.given != static_cast<bool>(wasGiven) || (e.given && textChanged);
    };
    const std::string depth = std::to_string(frames_.size() - 1);
    // One record line "K path = value", appended piece by piece (no temporary strings).
    auto record = [&](const char* kind, const std::string& path, std::string_view value) {
        block.append(kind).append(path).append(" = ").append(value).append("\r\n");
    };
    auto head = [&](const char* kind) { block.append(kind).append(depth).append(" ").append(top.name).append("\r\n"); };
    auto shown = [](const Entry& e) { return e.given ? std::string_view(e.text) : std::string_view("?"); };
    if (moved == '<') {
        head("< ");
        for (const Entry& e : top.entries) record("L ", e.path, shown(e));
    } else {
        // A module entered: its list as the call made it, then what this line changed in it.
        if (moved == '>') {
            // Just made from the values of this line: the refresh changed no text.
            head("> ");
            for (size_t i = 0; i < top.entries.size(); ++i)
                record("L ", top.entries[i].path, localGiven_[i] ? std::string_view(top.entries[i].text) : "?");
        }
        for (size_t i = 0; i < top.entries.size(); ++i)
            if (changedShown(top.entries[i], localGiven_[i], localChanged_[i]))
                record("l ", top.entries[i].path, shown(top.entries[i]));
    }
    for (size_t i = 0; i < globals_.size(); ++i)
        if (changedShown(globals_[i], globalGiven_[i], globalChanged_[i]))
            record("g ", globals_[i].path, shown(globals_[i]));
    if (line_ == 1 || line_ % kCheckpointEvery == 0) {
        head("* ");
        for (const Entry& e : top.entries) record("L ", e.path, shown(e));
        for (const Entry& e : globals_) record("G ", e.path, shown(e));
    }
    if (!block.empty()) {
        put("#" + std::to_string(line_) + "\r\n");
        put(block);
    }
    if (lists_) {
        std::string list = top.name + "\n";
        for (const Entry& e : top.entries) list += e.path + " = " + e.shown() + "\n";
        for (const Entry& e : globals_) list += e.path + " = " + e.shown() + "\n";
        lists_->push_back(std::move(list));
    }
}

}  // namespace q
