/*
 * Turns the bytes of a help file into topics and back, and lays paragraphs out as display lines.
 * The reader takes in the file whole, checks the signature, loads the index and then builds one
 * topic per request from the position stored for its context. Errors stick to the stream: failed
 * number reads give zeros and the parsing code tests ok() afterwards. Line counts, line texts and
 * cross reference places come from the same wrapping function, so they agree as long as the
 * topic's width stays the same between calls.
 */
#include "dialogs/helpfile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "system/files.h"

namespace editor {

// Stream.

void HelpStream::seek(int64_t pos) {
    // A position outside the data parks pos_ at the end, which keeps the subtraction in readBytes
    // from wrapping around. A later good seek moves pos_ but does not clear the error.
    if (pos < 0 || static_cast<uint64_t>(pos) > size()) { ok_ = false; pos_ = size(); return; }
    pos_ = static_cast<size_t>(pos);
}

uint8_t HelpStream::readU8() {
    if (!ok_ || pos_ >= size()) { ok_ = false; return 0; }
    return static_cast<uint8_t>((*data_)[pos_++]);
}

uint16_t HelpStream::readU16() {
    // The low byte is read in a statement of its own because the order in which the operands of |
    // are evaluated is not fixed. Bytes 0x10 0x27 give 0x2710, which is 10000.
    uint16_t lo = readU8();
    return static_cast<uint16_t>(lo | (readU8() << 8));
}

uint32_t HelpStream::readU32() {
    uint32_t lo = readU16();
    return lo | (static_cast<uint32_t>(readU16()) << 16);
}

std::string HelpStream::readBytes(size_t n) {
    if (!ok_ || n > size() - pos_) { ok_ = false; pos_ = size(); return {}; }
    std::string s = data_->substr(pos_, n);
    pos_ += n;
    return s;
}

namespace {

void putU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void putU16(std::string& out, uint16_t v) { putU8(out, v & 0xFF); putU8(out, static_cast<uint8_t>(v >> 8)); }
void putU32(std::string& out, uint32_t v) { putU16(out, v & 0xFFFF); putU16(out, static_cast<uint16_t>(v >> 16)); }

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

// Wrapping.

std::string NextWrappedLine(const std::string& text, size_t& offset, bool wrap, int width) {
    const size_t size = text.size();
    if (offset >= size) return {};
    const size_t w = static_cast<size_t>(std::max(1, width));
    // Up to and including the first carriage return, looking at no more than 256 bytes.
    size_t limit = std::min(size - offset, size_t{256});
    size_t n = 0;
    while (n < limit && text[offset + n] != '\r') ++n;
    if (n < limit) ++n;                       // the carriage return belongs to the line
    else if (n == 256) n = 255;               // a longer line goes on on the next one
    // The search starts at the byte just past the width, so a blank there still ends the line,
    // which is then one byte longer than the width. With "hello world foo" and width 8 it starts
    // at the r of "world", goes back to the blank at 5 and takes 6 bytes.
    if (n >= w && wrap) {
        size_t i = offset + w;
        if (i >= size) {
            i = size;
        } else {
            while (i > offset && !isBlank(text[i])) --i;
            if (i == offset) i = offset + w;   // no blank: cut hard at the width
            else ++i;                          // the blank ends the line and belongs to it
        }
        if (i == offset) i = offset + w;
        n = i - offset;
    }
    std::string line = text.substr(offset, n);
    offset += n;
    // The return is dropped from the text but stays counted in offset. While text is left, offset
    // moves on by at least one byte per call, which is what ends the loops in CountLines and
    // LineText.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Topic.

std::unique_ptr<TopicRecord> TopicRecord::noHelp() {
    auto t = std::make_unique<TopicRecord>();
    t->paragraphs.push_back({"\r No help available in this context.", false});
    return t;
}

bool TopicRecord::read(HelpStream& s) {
    // Counts are signed: a negative one skips its loop and leaves that list empty. An entry is
    // stored after its last field was read well, so a damaged record leaves no half-filled entry
    // behind.
    int count = s.readI16();
    for (int i = 0; i < count && s.ok(); ++i) {
        uint16_t size = s.readU16();
        bool wrap = s.readU8() != 0;
        std::string text = s.readBytes(size);
        if (s.ok()) paragraphs.push_back({std::move(text), wrap});
    }
    int refCount = s.readI16();
    for (int i = 0; i < refCount && s.ok(); ++i) {
        CrossRef r;
        r.target = s.readU16();
        r.offset = s.readI16();
        r.length = s.readU8();
        if (s.ok()) refs.push_back(r);
    }
    cacheLine_ = 32767;
    return s.ok();
}

void TopicRecord::write(std::string& out) const {
    putU16(out, kTypeTopicRecord);
    putU16(out, static_cast<uint16_t>(paragraphs.size()));
    for (const auto& p : paragraphs) {
        putU16(out, static_cast<uint16_t>(p.text.size()));
        putU8(out, p.wrap ? 1 : 0);
        out += p.text;
    }
    putU16(out, static_cast<uint16_t>(refs.size()));
    for (const auto& r : refs) {
        putU16(out, r.target);
        putU16(out, static_cast<uint16_t>(r.offset));
        putU8(out, r.length);
    }
}

void TopicRecord::setWidth(int width) {
    width = std::max(1, width);
    if (width != width_) cacheLine_ = 32767;   // the lines are laid out anew
    width_ = width;
}

int TopicRecord::CountLines() const {
    int lines = 0;
    for (const auto& p : paragraphs) {
        size_t offset = 0;
        while (offset < p.text.size()) {
            NextWrappedLine(p.text, offset, p.wrap, width_);
            ++lines;
        }
    }
    return lines;
}

std::string TopicRecord::LineText(int line) {
    size_t para = 0, offset = 0;
    int count = line;
    if (line > cacheLine_) {
        para = cachePara_;
        offset = cacheOffset_;
        count = line - cacheLine_;
    }
    cacheLine_ = line;
    std::string text;
    while (count > 0 && para < paragraphs.size()) {
        const HelpParagraph& p = paragraphs[para];
        if (offset >= p.text.size()) { ++para; offset = 0; continue; }
        text = NextWrappedLine(p.text, offset, p.wrap, width_);
        --count;
    }
    cachePara_ = para;
    cacheOffset_ = offset;
    if (count > 0) {
        // Past the end: nothing to show, and the next search starts again from the top.
        cacheLine_ = 32767;
        return {};
    }
    return text.substr(0, 255);
}

CrossRefPlace TopicRecord::CrossRefPosition(int index) const {
    CrossRefPlace place;
    if (index < 1 || index > numRefs()) return place;
    const CrossRef& r = refs[static_cast<size_t>(index - 1)];
    const long target = r.offset;
    long paraStart = 0, lineStart = 0;
    size_t para = 0, offset = 0;
    int line = 0;
    while (para < paragraphs.size() && paraStart + static_cast<long>(offset) < target) {
        const HelpParagraph& p = paragraphs[para];
        lineStart = paraStart + static_cast<long>(offset);
        if (offset < p.text.size()) {
            NextWrappedLine(p.text, offset, p.wrap, width_);
            ++line;
        }
        if (offset >= p.text.size()) {
            paraStart += static_cast<long>(p.text.size());
            ++para;
            offset = 0;
        }
    }
    place.column = static_cast<int>(std::max(0L, target - lineStart - 1));
    place.line = std::max(1, line);
    place.length = r.length;
    place.target = r.target;
    return place;
}

// Index.

bool TopicIndex::read(HelpStream& s) {
    uint16_t used = s.readU16();
    uint16_t size = s.readU16();
    // The tables have size entries, of which the first used ones count. Both are read at full size
    // because the positions start after the last context slot, spare ones included.
    used = std::min(used, size);
    std::vector<uint16_t> all(size);
    for (auto& c : all) c = s.readU16();
    std::vector<int32_t> pos(size);
    for (auto& p : pos) p = static_cast<int32_t>(s.readU32());
    if (!s.ok()) return false;
    contexts.assign(all.begin(), all.begin() + used);
    positions.assign(pos.begin(), pos.begin() + used);
    return true;
}

void TopicIndex::write(std::string& out) const {
    putU16(out, kTypeTopicIndex);
    putU16(out, static_cast<uint16_t>(contexts.size()));
    putU16(out, static_cast<uint16_t>(contexts.size()));
    for (uint16_t c : contexts) putU16(out, c);
    for (int32_t p : positions) putU32(out, static_cast<uint32_t>(p));
}

// Reader.

namespace {
std::string slurp(const std::string& path, bool& ok) {
    ok = false;
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad();
    return data;
}
}  // namespace

HelpFileReader::HelpFileReader(const std::string& path) : stream_(std::string()) {
    bool ok;
    stream_ = HelpStream(slurp(path, ok));
    if (!ok) stream_.setError();
    else readHeader();
}

std::unique_ptr<HelpFileReader> HelpFileReader::fromBytes(std::string data) {
    return std::unique_ptr<HelpFileReader>(new HelpFileReader(HelpStream(std::move(data))));
}

void HelpFileReader::readHeader() {
    stream_.seek(0);
    // A file of 4 bytes or fewer counts as having no signature. That is not an error: ok() stays
    // true and the index stays empty.
    uint32_t signature = stream_.size() > 4 ? stream_.readU32() : 0;
    if (signature != kHelpSignature) return;   // no topics: every context shows the no-help topic
    stream_.seek(8);
    int32_t at = static_cast<int32_t>(stream_.readU32());
    stream_.seek(at);
    if (stream_.readU16() != kTypeTopicIndex) stream_.setError();
    if (stream_.ok() && !index_.read(stream_)) stream_.setError();
}

std::unique_ptr<TopicRecord> HelpFileReader::TopicFor(uint16_t context) {
    const int used = static_cast<int>(index_.contexts.size());
    int low = 0, high = used - 1;
    // Finds the context or, when it is missing, the next higher one; the contexts must be
    // ascending for this. With 10, 20 and 30 and a request for 15, low ends at 1 and the topic of
    // 20 is taken. Above 30 low equals used and the no-help topic results.
    while (high >= low) {
        int middle = (low + high) / 2;
        if (index_.contexts[static_cast<size_t>(middle)] < context) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (index_.contexts[static_cast<size_t>(middle)] == context) low = middle;
        }
    }
    int32_t pos = low < used ? index_.positions[static_cast<size_t>(low)] : 0;
    if (pos > 0 && stream_.ok()) {
        // A damaged topic leaves the reader's stream usable: it is read through a copy.
        HelpStream s = stream_;
        s.seek(pos);
        if (s.readU16() == kTypeTopicRecord && s.ok()) {
            auto t = std::make_unique<TopicRecord>();
            if (t->read(s)) return t;
        }
    }
    return TopicRecord::noHelp();
}

// Writing.

std::string WriteHelpFile(const std::vector<std::pair<uint16_t, const TopicRecord*>>& topics) {
    auto sorted = topics;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    // The two zeros keep room for the length and the index position, which are known once the
    // topics are written. The first topic thus starts at 12, and TopicFor can take position 0 as
    // no topic.
    putU32(out, kHelpSignature);
    putU32(out, 0);
    putU32(out, 0);
    TopicIndex index;
    for (const auto& [ctx, topic] : sorted) {
        index.contexts.push_back(ctx);
        index.positions.push_back(static_cast<int32_t>(out.size()));
        topic->write(out);
    }
    uint32_t at = static_cast<uint32_t>(out.size());
    index.write(out);
    // The length leaves out the signature and itself, so a file of 100 bytes stores 92.
    uint32_t length = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        out[8 + static_cast<size_t>(i)] = static_cast<char>((at >> (8 * i)) & 0xFF);
    }
    return out;
}

}  // namespace editor
