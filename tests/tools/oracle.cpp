/*
 * Compiles a program, runs it three times and writes the outcome as a chain of marked sections,
 * then parses such a chain back into the case and its recorded runs. The plain execution is the
 * reference: both simulations are held against it, and a disagreement adds a section of its own to
 * the text. Writer and reader share one format through section() and kMark, so a change there must
 * be matched in readFixture, which also expects source, input and options first and in that order.
 */
#include "tests/tools/oracle.h"

#include <sstream>

#include "q/front.h"
#include "q/interp.h"
#include "q/trace.h"
#include "tests/tools/support.h"

namespace qt {

namespace {

constexpr std::string_view kMark = "@@@ ";

struct Run {
    q::RunResult result;
    std::string trace;
};

Run runOnce(const q::Compiled& c, const OracleCase& oc, bool simulate, bool fullTrace) {
    TempDir dir;
    q::RunOptions opt;
    opt.fullTrace = fullTrace;
    opt.loopLimit = oc.limit;
    opt.maxSteps = oc.maxSteps;
    opt.maxDepth = oc.maxDepth;
    // A fixed seed for all three runs, so that a program drawing random numbers gets the same ones
    // in the execution, in both simulations and in a later replay.
    opt.seeded = true;
    opt.seed = 42;
    ScriptConsole con(oc.input);
    q::Trace trace(simulate);
    Run r;
    r.result = q::run(c.program, c.source, opt, con, simulate ? &trace : nullptr);
    r.trace = trace.text();
    return r;
}

std::string section(std::string_view name, std::string_view body) {
    return std::string(kMark) + std::string(name) + "\n" + std::string(body) + "\n";
}

// The step count belongs to the ending, so a simulation that reaches the same results in a
// different number of steps still counts as different.
std::string ending(const q::RunResult& r) {
    return (r.ok ? "ok" : "error line " + std::to_string(r.errorLine) + " : " + r.error) + "\r\nsteps " +
           std::to_string(r.steps) + "\r\n";
}

}  // namespace

std::string renderRuns(const OracleCase& oc) {
    auto c = q::compile(oc.source);
    if (!c->diags.empty()) return section("not compiled", "");
    Run exec = runOnce(*c, oc, false, true);
    Run full = runOnce(*c, oc, true, true);
    Run part = runOnce(*c, oc, true, false);
    std::string out = section("results", exec.result.results) + section("data", exec.result.data) +
                      section("end", ending(exec.result));
    // A simulation computes what the execution does; only the trace is added.
    for (const Run* s : {&full, &part})
        if (s->result.results != exec.result.results || s->result.data != exec.result.data ||
            ending(s->result) != ending(exec.result))
            out += section("simulation differs", s->result.results + s->result.data + ending(s->result));
    return out + section("trace OUI", full.trace) + section("trace NON", part.trace);
}

std::string writeFixture(const OracleCase& c, const std::string& runs) {
    std::string input;
    for (const auto& l : c.input) input += l + "\n";
    std::string options = "maxSteps " + std::to_string(c.maxSteps) + " maxDepth " + std::to_string(c.maxDepth) +
                          " limit " + std::to_string(c.limit);
    return section("source", c.source) + section("input", input) + section("options", options) + runs;
}

std::optional<std::pair<OracleCase, std::string>> readFixture(const std::string& bytes) {
    // Sections: "@@@ name\n" + body + "\n", one after the other.
    std::vector<std::pair<std::string, std::string>> parts;
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.compare(pos, kMark.size(), kMark) != 0) return std::nullopt;
        size_t nl = bytes.find('\n', pos);
        if (nl == std::string::npos) return std::nullopt;
        std::string name = bytes.substr(pos + kMark.size(), nl - pos - kMark.size());
        size_t next = bytes.find("\n" + std::string(kMark), nl);
        // The last section has no mark after it: its body stops before the final byte, the newline
        // that section() added. An empty body puts end at nl + 1 and gives an empty string; a
        // smaller end means that even this newline is absent.
        size_t end = next == std::string::npos ? bytes.size() - 1 : next;
        if (end < nl + 1) return std::nullopt;
        parts.emplace_back(name, bytes.substr(nl + 1, end - nl - 1));
        pos = end + 1;
    }
    if (parts.size() < 4 || parts[0].first != "source" || parts[1].first != "input" || parts[2].first != "options")
        return std::nullopt;
    OracleCase c;
    c.source = parts[0].second;
    std::istringstream in(parts[1].second);
    for (std::string l; std::getline(in, l);) c.input.push_back(l);
    std::istringstream opts(parts[2].second);
    std::string word;
    while (opts >> word) {
        if (word == "maxSteps") opts >> c.maxSteps;
        else if (word == "maxDepth") opts >> c.maxDepth;
        else if (word == "limit") opts >> c.limit;
        else return std::nullopt;
    }
    std::string runs;
    // Put together again with section(), the recorded runs have the form renderRuns gives them, so
    // a caller can compare the two strings directly.
    for (size_t i = 3; i < parts.size(); ++i) runs += section(parts[i].first, parts[i].second);
    return std::make_pair(std::move(c), std::move(runs));
}

std::vector<std::string> fixtureNames(const std::string& dir) { return namesIn(dir, ".case"); }

}  // namespace qt
