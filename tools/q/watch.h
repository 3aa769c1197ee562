// The objects of a simulation, watched line by line of the trace: after every trace line, the
// variables of the module being run and the globals, with what changed written to "Objets.Vlm"
// (format in exchange/exchange.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "q/trace.h"

namespace q {

class Interp;
struct Module;
struct Type;
struct Value;

class Watch : public TraceObserver {
public:
    // out: the companion file (may be null); lists: for tests, the whole list after each line.
    Watch(const Interp& in, FILE* out, std::vector<std::string>* lists) : in_(in), out_(out), lists_(lists) {}
    void lineWritten(std::string_view text) override;
    // Writes out what is still held; failed() then says whether the whole file was written.
    void flush();
    bool failed() const { return failed_; }

    // Arrays and records of at most this many values are shown value by value.
    static constexpr int64_t kSpread = 16;
    // A checkpoint of every object every this many trace lines.
    static constexpr int64_t kCheckpointEvery = 50;

private:
    struct Entry {
        std::string path, text;
        bool given = false;
        std::string shown() const { return given ? text : std::string("?"); }
    };
    struct Frame {
        uint64_t id = 0;
        std::string name;
        std::vector<Entry> entries;
    };
    void addEntries(std::vector<Entry>& out, const std::string& path, const Value& v, const Type* t, bool given) const;
    std::vector<Entry> entriesOfFrame(const Module* m, bool given) const;
    std::vector<Entry> globalEntries() const;
    // The entries' texts brought up to date in place, in the order addEntries made them (no
    // list made anew at every line): a changed text has been given a value. changed_[i] (of
    // the list being refreshed) says which texts changed.
    void refreshValue(std::vector<Entry>& entries, size_t& i, const Value& v, const Type* t);
    void refreshFrame(std::vector<Entry>& entries, const Module* m);
    void refreshGlobals();
    void refreshText(std::vector<Entry>& entries, size_t i);
    void markGiven(std::vector<Entry>& entries, std::string_view path);
    void given(std::string_view text);
    void put(std::string_view record);

    const Interp& in_;
    FILE* out_;
    std::vector<std::string>* lists_;
    std::vector<Frame> frames_;
    std::vector<Entry> globals_;
    // Per entry of the current frame and of the globals, at the line: given before it, text
    // changed by it. And the text of one value, made in place.
    std::vector<char> localGiven_, globalGiven_, localChanged_, globalChanged_;
    std::vector<char>* changed_ = nullptr;
    std::string scratch_;
    int64_t line_ = 0;
    bool failed_ = false;
    std::string held_;   // records not yet written: they go out in blocks
    static constexpr size_t kBlock = 1 << 20;
};

}  // namespace q
