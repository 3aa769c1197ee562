// The objects of a simulation, watched line by line of the trace: the variables of the module
// being run and the globals, with what changed written to "Objets.Vlm" (format in
// exchange/exchange.h). The run tells the watcher where each traced step stored a value; only
// those objects are shown anew, so that a line costs what it changes, not what is watched.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "q/runtime.h"
#include "q/trace.h"

namespace q {


class Watch : public TraceObserver {
public:
    // out: the companion file (may be null); lists: for tests, the whole list after each line;
    // check: for tests, every text kept is made anew at every line and compared (mismatches()).
    Watch(Interp& in, FILE* out, std::vector<std::string>* lists, bool check = false)
        : in_(in), out_(out), lists_(lists), check_(check) {}
    void lineWritten(std::string_view text) override;
    // Writes out what is still held; failed() then says whether the whole file was written.
    void flush();
    bool failed() const { return failed_; }
    int64_t mismatches() const { return mismatches_; }

    // Arrays and records of at most this many values are shown value by value.
    static constexpr int64_t kSpread = 16;
    // A checkpoint of every object every this many trace lines.
    static constexpr int64_t kCheckpointEvery = 50;

private:
    // What the objects of a module (or the globals) look like, made once per module: its
    // variables in the order shown, and their entries (a variable, or an element of a small
    // array or record) with their paths and how to reach their values from the variable's.
    struct Entry {
        std::string path;
        const Type* type = nullptr;
        uint32_t var = 0;                    // the variable it belongs to
        uint32_t routeAt = 0, routeLen = 0;  // item indices from the variable's value
    };
    struct Var {
        const Type* type = nullptr;
        int slot = 0;          // local (or global) slot, or reference slot for a VAR parameter
        bool byRef = false;
        bool given = false;    // given by the call (a parameter passed by value)
        uint32_t first = 0, count = 0;   // its entries
    };
    struct Layout {
        std::vector<Var> vars;
        std::vector<Entry> entries;
        std::vector<uint32_t> routes;
        std::vector<int> varOfLocal, varOfRef;   // slot -> variable (-1: none)
        std::vector<int32_t> quick;   // local slot -> entry of an integer variable shown whole (-1: none)
        bool plain = false;   // integers only, each shown whole, none a VAR parameter
    };
    // A VAR parameter's variable, in the caller that owns it: the globals (frame -1) or a frame
    // under way, and the entries of that variable its own entries stand for, one for one or all
    // for one (a big array shown as one object).
    struct Binding {
        bool used = false;
        uint32_t var = 0;      // the parameter
        int frame = -2;        // -1: a global; -2: not found (its entries are made anew every line)
        uint32_t ownerFirst = 0, ownerCount = 0;
    };
    struct Objects {
        const Layout* layout = nullptr;
        std::vector<std::string> text;
        std::vector<uint8_t> given;
        // Per entry, the line at which it was last touched, and whether it was given before it.
        std::vector<int64_t> touchedAt;
        std::vector<uint8_t> wasGiven, changed;
        // Integers: the value the text shows, so that an unchanged one is not written out anew.
        std::vector<int64_t> number;
        std::vector<uint8_t> haveNumber;
        std::vector<uint32_t> touched;   // the entries touched by the current line
    };
    struct Frame {
        uint64_t id = 0;
        std::string_view name;
        const Value* locals = nullptr;   // its locals (stay in place while it runs)
        std::string headText;            // "d NAME" and the line end, for its records
        const char* headFor = nullptr;   // the name headText was made for
        Objects objects;
        std::vector<Binding> bindings;
    };

    const Layout& layoutOf(const Module* m);
    void addEntries(Layout& l, uint32_t var, const std::string& path, const Type* t);
    void finishLayout(Layout& l, size_t locals, size_t refs);
    const Value* valueOf(const Frame* f, const Var& v) const;   // f null: the globals
    const Value* entryValue(const Layout& l, const Entry& e, const Value* root) const;
    void render(std::string& out, const Layout& l, const Entry& e, const Value* root);
    bool refresh(Objects& o, uint32_t i, const Value* root);
    void reset(Objects& o, const Layout& l);
    void renderAll(Objects& o, const Frame* f);
    void touch(Objects& o, uint32_t i);
    void touchAll(Objects& o);
    // The entries of variable v that a store at `at` covers.
    template <class F>
    void covered(const Layout& l, const Var& v, const Value* root, const Value* at, F mark) const;
    void bind(Frame& f);
    void enterPlain(Frame& f);
    void returnPlain(Objects& o);
    bool showNumber(Objects& o, uint32_t i, int64_t x);
    void stored(const void* at, int store, int slot);
    void ownerGiven(const Frame& f, const Binding& b, uint32_t k);
    bool ownerIsGiven(const Binding& b, uint32_t k) const;
    void syncBindings(Frame& f);
    bool quickStore(const Interp::Stored& s);
    void endLine();
    void endLineSlow();
    void settle(Objects& o, const Frame* f, bool record, const char* kind);
    char* room(size_t n);
    void head(const char* kind);
    void record(const char* kind, const std::string& path, std::string_view value);
    void check();

    Interp& in_;
    FILE* out_;
    std::vector<std::string>* lists_;
    bool check_;
    std::unordered_map<const Module*, Layout> layouts_;
    Layout globalLayout_;
    Objects globals_;
    std::vector<Frame> frames_;   // frames_[0 .. depth_) are under way, the rest kept for reuse
    size_t depth_ = 0;
    uint64_t epoch_ = 0;
    bool started_ = false;
    int64_t line_ = 0, nextCheckpoint_ = 1;
    int64_t mismatches_ = 0;
    std::string scratch_;
    std::string lineText_ = "0";   // line_ in decimal
    bool begun_ = false;           // the current line's number is written
    const Module* lastModule_ = nullptr;
    const Layout* lastLayout_ = nullptr;
    std::vector<uint32_t> route_;
    bool failed_ = false;
    // The records not yet written, in one buffer that goes out in blocks.
    struct Held {
        std::unique_ptr<char[]> data;
        size_t size = 0, cap = 0;
        char* room(size_t n) {
            if (cap - size < n + 16) grow(n);
            char* p = data.get() + size;
            size += n;
            return p;
        }
        void grow(size_t n);
    };
    Held held_;
    static constexpr size_t kBlock = 1 << 20;
};

}  // namespace q
