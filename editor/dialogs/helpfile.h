// The help file "Manuel22.HLP": its index of topics by context number, the topics with their
// paragraphs and cross references, and the wrapping of paragraphs into display lines.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editor {

enum : uint16_t { kTypeTopicRecord = 10000, kTypeTopicIndex = 10001 };

inline constexpr uint32_t kHelpSignature = 0x46484246;   // "FBHF"

// Bytes of the file read with bounds checks: reading past the end puts it in error and
// gives zeros.
class HelpStream {
public:
    explicit HelpStream(std::string data) : data_(std::make_shared<const std::string>(std::move(data))) {}
    bool ok() const { return ok_; }
    void setError() { ok_ = false; }
    size_t size() const { return data_->size(); }
    void seek(int64_t pos);
    uint8_t readU8();
    uint16_t readU16();
    int16_t readI16() { return static_cast<int16_t>(readU16()); }
    uint32_t readU32();
    std::string readBytes(size_t n);

private:
    std::shared_ptr<const std::string> data_;   // shared by the copies that read topics
    size_t pos_ = 0;
    bool ok_ = true;
};

struct HelpParagraph {
    std::string text;   // carriage returns where the author ended a line
    bool wrap = false;
};

struct CrossRef {
    uint16_t target = 0;
    int16_t offset = 0;   // 1-based position in the topic's text
    uint8_t length = 0;
};

struct CrossRefPlace {
    int column = 0;   // 0-based
    int line = 0;     // 1-based
    int length = 0;
    uint16_t target = 0;
};

// The next display line of a paragraph from offset (0-based), which it advances. With the wrap
// flag the line is cut at the last blank that fits the width (the blank stays on the line), or
// hard at the width when there is none; without it only at carriage returns.
std::string NextWrappedLine(const std::string& text, size_t& offset, bool wrap, int width);

class TopicRecord {
public:
    // The topic shown for a context that has none.
    static std::unique_ptr<TopicRecord> noHelp();
    // Reads the fields after the type number; false when the record is damaged.
    bool read(HelpStream& s);
    // Writes the record with its type number (used by the help compiler and the tests).
    void write(std::string& out) const;

    void setWidth(int width);
    int width() const { return width_; }
    int CountLines() const;
    std::string LineText(int line);   // 1-based; empty past the end
    CrossRefPlace CrossRefPosition(int index) const;   // 1-based index
    int numRefs() const { return static_cast<int>(refs.size()); }

    std::vector<HelpParagraph> paragraphs;
    std::vector<CrossRef> refs;

private:
    int width_ = 1;
    // The last line asked for: its number, the paragraph and the offset after it.
    int cacheLine_ = 32767;
    size_t cachePara_ = 0, cacheOffset_ = 0;
};

struct TopicIndex {
    std::vector<uint16_t> contexts;   // ascending
    std::vector<int32_t> positions;
    bool read(HelpStream& s);
    void write(std::string& out) const;
};

class HelpFileReader {
public:
    // Reads the whole file and its index; ok() is false when it cannot be read.
    explicit HelpFileReader(const std::string& path);
    // On the bytes of a help file (tests, fuzzing).
    static std::unique_ptr<HelpFileReader> fromBytes(std::string data);

    bool ok() const { return stream_.ok(); }
    std::unique_ptr<TopicRecord> TopicFor(uint16_t context);
    const TopicIndex& index() const { return index_; }

private:
    explicit HelpFileReader(HelpStream s) : stream_(std::move(s)) { readHeader(); }
    void readHeader();

    HelpStream stream_;
    TopicIndex index_;
};

// A whole help file from its topics, as the help compiler writes it.
std::string WriteHelpFile(const std::vector<std::pair<uint16_t, const TopicRecord*>>& topics);

}  // namespace editor
