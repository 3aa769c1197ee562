// Object stream: numbers little-endian, strings as a length byte and their bytes, objects as
// their registered type number (0: no object) followed by their own fields. References from a
// view to a sibling are stored as positions among the siblings and fixed up after the group
// is loaded. Any damage (unknown type, data running out) puts the stream in an error state.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <string>
#include <vector>

namespace views {

class View;
class Group;

class StreamRegistry {
public:
    using Factory = std::function<View*()>;
    static void add(uint16_t type, Factory f);
    static View* make(uint16_t type);
    static bool has(uint16_t type);
};

// Registers the library's own stream types (idempotent).
void registerViewsTypes();

class ObjectStream {
public:
    enum Status { stOk = 0, stError, stReadError, stGetError };

    ObjectStream() = default;                                    // for writing
    explicit ObjectStream(std::string data) : data_(std::move(data)) {}   // for reading

    const std::string& data() const { return data_; }
    Status status() const { return status_; }
    bool ok() const { return status_ == stOk; }
    void setError(Status s) { if (status_ == stOk) status_ = s; }
    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }

    void writeU8(uint8_t v) { data_.push_back(static_cast<char>(v)); }
    void writeU16(uint16_t v) { writeU8(v & 0xFF); writeU8(static_cast<uint8_t>(v >> 8)); }
    void writeI16(int v) { writeU16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void writeU32(uint32_t v) { writeU16(v & 0xFFFF); writeU16(static_cast<uint16_t>(v >> 16)); }
    void writeString(const std::string& s);   // cut to 255 bytes
    void writeBytes(const std::string& s) { data_ += s; }
    void writeObject(const View* p);
    void writePeer(const View* self, const View* peer);
    // A reference from a group to one of its own sub-views (written after the group's part).
    void writeSubView(const Group* group, const View* child);

    uint8_t readU8();
    uint16_t readU16();
    int readI16() { return static_cast<int16_t>(readU16()); }
    int readCoord();   // a size: negative or huge values are damage
    uint32_t readU32();
    std::string readString();
    std::string readBytes(size_t n);
    View* readObject();
    // Reads a sibling reference into *slot; the slot is filled once the owner is loaded. A
    // reference to a view of the wrong class is damage.
    template <class T> void readPeer(T** slot) {
        *slot = nullptr;
        readPeerFn([this, slot](View* p) {
            if (auto t = dynamic_cast<T*>(p)) *slot = t;
            else setError(stReadError);
        });
    }
    void readPeerFn(std::function<void(View*)> fill);
    // Reads a reference written by writeSubView: the sub-view, or nullptr (an error when the
    // position or the class is wrong).
    template <class T> T* readSubView(const Group* group) {
        View* v = subViewAt(group, readU16());
        if (!v) return nullptr;
        auto* t = dynamic_cast<T*>(v);
        if (!t) setError(stReadError);
        return t;
    }

    View* subViewAt(const Group* group, uint16_t index);
    // Used by groups while they load their sub-views.
    void beginPeers(Group* g);
    void endPeers(Group* g);

private:
    struct Fixup { std::function<void(View*)> fill; uint16_t index; };
    struct PeerFrame { Group* group; std::vector<Fixup> fixups; };

    std::string data_;
    size_t pos_ = 0;
    Status status_ = stOk;
    std::vector<PeerFrame> frames_;
    int depth_ = 0;
};

}  // namespace views
