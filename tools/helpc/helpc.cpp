/*
 * Compiles the help source into topics and lays the topics out as the bytes of the help file.
 * Compiler reads line by line, keeping one current topic whose last paragraph grows as text
 * arrives; cross references are noted on the way and get their targets after the last line, so a
 * topic may refer to one defined further down. Errors are collected while reading goes on.
 * writeHelpFile narrows sizes without checking them, so give it only topics from a result without
 * errors.
 */
#include "helpc/helpc.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <sstream>

#include "console/cp437.h"

namespace helpc {

namespace {

constexpr uint16_t kTypeTopic = 10000, kTypeIndex = 10001;

// A cross reference whose target is still a name or number as written. The reference is held by
// topic and index, not by address, because refs may reallocate as more are added.
struct PendingRef {
    Topic* topic;
    size_t index;
    std::string target;
    int line;
};

// Accepts only a string that is a number from end to end: "12" gives 12, while "12a", "+12", an
// empty string and a value too large for long all give false.
bool parseNumber(const std::string& s, long& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

class Compiler {
public:
    Result run(const std::string& source) {
        std::istringstream in(source);
        std::string raw;
        int lineNo = 0;
        while (std::getline(in, raw)) {
            ++lineNo;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            line_ = lineNo;
            handleLine(raw);
        }
        // No ".topic" line follows the last topic to close it. Resolving must come before the copy
        // below, since it writes the targets into topics_.
        closeTopic();
        resolve();
        result_.topics.assign(topics_.begin(), topics_.end());
        std::stable_sort(result_.topics.begin(), result_.topics.end(),
                         [](const Topic& a, const Topic& b) { return a.context < b.context; });
        return std::move(result_);
    }

private:
    void error(const std::string& msg, int line = 0) {
        result_.errors.push_back(std::to_string(line ? line : line_) + ": " + msg);
    }

    void handleLine(const std::string& utf8) {
        if (!utf8.empty() && utf8[0] == '#') return;
        if (utf8.rfind(".topic", 0) == 0) { startTopic(utf8); return; }
        // Every character is checked before the line is converted, and the first bad one drops the
        // whole line. A tab passes because appendText turns it into a blank.
        for (size_t i = 0; i < utf8.size();) {
            char32_t cp = cp437::decodeUtf8(utf8, i);
            auto byte = cp437::byteFor(cp);
            // Carriage return and line feed end lines in a topic: their glyphs cannot be text.
            if (!byte || *byte == '\r' || *byte == '\n' || (cp < 0x20 && cp != '\t')) {
                error("character U+" + hex(cp) + " cannot be shown in the help file");
                return;
            }
        }
        std::string text = cp437::fromUtf8(utf8);
        if (!topic_) {
            if (text.find_first_not_of(" \t") != std::string::npos) error("text outside a topic");
            return;
        }
        if (text.find_first_not_of(" \t") == std::string::npos) {
            endWrapped();
            asWritten("");
        } else if (text[0] == '|') {
            endWrapped();
            // Only one blank after the bar is dropped, so further indentation stays: a bar, three
            // blanks and x give two blanks and x.
            asWritten(text.size() > 1 && text[1] == ' ' ? text.substr(2) : text.substr(1));
        } else {
            size_t first = text.find_first_not_of(" \t");
            std::string body = text.substr(first);
            while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
            if (wrapOpen_) {
                appendText(" ");
            } else {
                topic_->paragraphs.push_back({"", true});
                wrapOpen_ = true;
            }
            appendText(body);
        }
    }

    static std::string hex(char32_t cp) {
        std::ostringstream s;
        s << std::hex << std::uppercase << static_cast<unsigned long>(cp);
        return s.str();
    }

    void startTopic(const std::string& line) {
        closeTopic();
        std::istringstream in(line.substr(6));
        std::string number, name, extra;
        in >> number >> name >> extra;
        long ctx = 0;
        if (!parseNumber(number, ctx) || ctx < 0 || ctx > 0xFFFF || name.empty() || !extra.empty()) {
            error("expected \".topic NUMBER NAME\"");
            topic_ = nullptr;
            return;
        }
        for (const Topic& t : topics_) {
            if (t.context == ctx) error("topic " + number + " already defined on line " + std::to_string(t.line));
            if (t.name == name) error("topic name " + name + " already used on line " + std::to_string(t.line));
        }
        topics_.push_back(Topic{static_cast<uint16_t>(ctx), name, line_, {}, {}});
        topic_ = &topics_.back();
        size_ = 0;
        wrapOpen_ = false;
    }

    // Empty lines at the end of a topic show nothing: they are dropped.
    void closeTopic() {
        endWrapped();
        if (!topic_) return;
        auto& ps = topic_->paragraphs;
        // An as-written paragraph loses its empty lines at the end but keeps one carriage return
        // after its last text: "a\r\r\r" becomes "a\r", while "\r\r" becomes empty and is removed.
        // References keep their offsets, as only bytes behind them go.
        while (!ps.empty() && !ps.back().wrap) {
            std::string& t = ps.back().text;
            while (t.size() >= 1 && t.back() == '\r' && (t.size() == 1 || t[t.size() - 2] == '\r')) t.pop_back();
            if (!t.empty()) break;
            ps.pop_back();
        }
        size_t total = 0;
        for (const auto& p : ps) {
            if (p.text.size() > 0xFFFF) error("a paragraph of the topic is longer than 65535 bytes", topic_->line);
            total += p.text.size();
        }
        if (total > 32767 && !topic_->refs.empty()) error("the topic is too long for its cross references (32767 bytes)", topic_->line);
        topic_ = nullptr;
    }

    void endWrapped() { wrapOpen_ = false; }

    // Consecutive as-written lines, blank ones included, share one paragraph, each ended by a
    // carriage return; a new one starts only after a reflowed paragraph or at the start of the
    // topic.
    void asWritten(const std::string& text) {
        auto& ps = topic_->paragraphs;
        if (ps.empty() || ps.back().wrap) ps.push_back({"", false});
        appendText(text);
        appendText("\r");
    }

    // Adds text to the last paragraph, taking the cross references out of it.
    void appendText(const std::string& text) {
        std::string& out = topic_->paragraphs.back().text;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\t') c = ' ';
            if (c != '@') { out.push_back(c); ++size_; continue; }
            if (i + 1 < text.size() && text[i + 1] == '@') { out.push_back('@'); ++size_; ++i; continue; }
            if (i + 1 >= text.size() || text[i + 1] != '{') { error("\"@\" must start \"@{shown|target}\" (\"@@\" for an @)"); continue; }
            // The bar must come before the first closing brace. With "See @{Open|file}." at the
            // start of a topic, size_ is 4 at the "@", bar is 10 and end is 15: shown is "Open",
            // target is "file", the offset is 5 and the length 4. Reading goes on at the full stop
            // with size_ at 8.
            size_t bar = text.find('|', i + 2), end = text.find('}', i + 2);
            if (bar == std::string::npos || end == std::string::npos || bar > end) {
                error("unterminated cross reference (\"@{shown|target}\" on one line)");
                return;
            }
            std::string shown = text.substr(i + 2, bar - i - 2), target = text.substr(bar + 1, end - bar - 1);
            if (shown.empty() || shown.size() > 255) error("the shown text of a cross reference must be 1 to 255 characters");
            // In a reflowed paragraph the reference stays on one line: its blanks do not break.
            if (topic_->paragraphs.back().wrap) std::replace(shown.begin(), shown.end(), ' ', '\xFF');
            topic_->refs.push_back({0, static_cast<int>(size_) + 1, static_cast<int>(shown.size())});
            pending_.push_back({topic_, topic_->refs.size() - 1, target, line_});
            out += shown;
            size_ += shown.size();
            i = end;
        }
    }

    void resolve() {
        std::map<std::string, uint16_t> byName;
        std::map<long, bool> numbers;
        for (const Topic& t : topics_) { byName[t.name] = t.context; numbers[t.context] = true; }
        for (const PendingRef& r : pending_) {
            long n = 0;
            uint16_t target = 0;
            // Names win over numbers: "12" leads to a topic named 12 if there is one, and
            // otherwise to the topic with context 12.
            if (auto it = byName.find(r.target); it != byName.end()) target = it->second;
            else if (parseNumber(r.target, n) && numbers.count(n)) target = static_cast<uint16_t>(n);
            else { error("cross reference to an unknown topic \"" + cp437::toUtf8(r.target) + "\"", r.line); continue; }
            r.topic->refs[r.index].target = target;
        }
    }

    Result result_;
    std::deque<Topic> topics_;   // a deque: the pointers below stay valid
    Topic* topic_ = nullptr;     // the topic being read
    // Runs over all paragraphs, carriage returns included, because reference offsets do too;
    // whatever adds to a paragraph's text must add to it as well.
    size_t size_ = 0;          // bytes of the current topic so far
    bool wrapOpen_ = false;
    int line_ = 0;
    std::vector<PendingRef> pending_;
};

void putU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// Numbers are written low byte first: 0x1234 becomes 34 12.
void putU16(std::string& out, uint16_t v) { putU8(out, v & 0xFF); putU8(out, static_cast<uint8_t>(v >> 8)); }
void putU32(std::string& out, uint32_t v) { putU16(out, v & 0xFFFF); putU16(out, static_cast<uint16_t>(v >> 16)); }
void setU32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

Result compile(const std::string& utf8Source) {
    Compiler c;
    Result r = c.run(utf8Source);
    if (r.topics.size() > 0xFFFF) r.errors.push_back("0: more than 65535 topics");
    return r;
}

std::string writeHelpFile(const std::vector<Topic>& topics) {
    std::string out;
    putU32(out, 0x46484246);   // "FBHF"
    putU32(out, 0);            // length of the file less 8, set below
    putU32(out, 0);            // position of the index, set below
    std::vector<uint32_t> positions;
    for (const Topic& t : topics) {
        // Positions count from the start of the file, so the first topic is at 12, right after the
        // three header fields.
        positions.push_back(static_cast<uint32_t>(out.size()));
        putU16(out, kTypeTopic);
        putU16(out, static_cast<uint16_t>(t.paragraphs.size()));
        for (const Paragraph& p : t.paragraphs) {
            putU16(out, static_cast<uint16_t>(p.text.size()));
            putU8(out, p.wrap ? 1 : 0);
            out += p.text;
        }
        putU16(out, static_cast<uint16_t>(t.refs.size()));
        for (const Reference& r : t.refs) {
            putU16(out, r.target);
            putU16(out, static_cast<uint16_t>(r.offset));
            putU8(out, static_cast<uint8_t>(r.length));
        }
    }
    setU32(out, 8, static_cast<uint32_t>(out.size()));
    putU16(out, kTypeIndex);
    putU16(out, static_cast<uint16_t>(topics.size()));
    putU16(out, static_cast<uint16_t>(topics.size()));
    // Contexts and positions are parallel lists, so both must follow the order of topics.
    for (const Topic& t : topics) putU16(out, t.context);
    for (uint32_t p : positions) putU32(out, p);
    // With no topics the file has 12 header bytes and 6 index bytes, so the index position is 12
    // and the length 10.
    setU32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

}  // namespace helpc
