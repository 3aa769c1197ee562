/*
 * Writes and reads view trees as bytes, creating objects from registered factories. readObject()
 * makes an object and calls its load(), which may call readObject() again for nested views.
 * Sibling references cannot be resolved until the siblings exist, so readPeerFn() queues them in
 * the frame opened by beginPeers() and endPeers() fills them in. The first error sticks, so
 * callers can read several fields and test ok() once.
 */
#include "views/stream.h"

#include <map>

#include "views/group.h"

namespace views {

namespace {
// A static inside a function is built on first use, so registration also works during static
// initialisation of other files.
std::map<uint16_t, StreamRegistry::Factory>& registry() {
    static std::map<uint16_t, StreamRegistry::Factory> r;
    return r;
}
constexpr int kMaxDepth = 32;   // nesting of groups in a stream
}  // namespace

void StreamRegistry::add(uint16_t type, Factory f) { registry()[type] = std::move(f); }
bool StreamRegistry::has(uint16_t type) { return registry().count(type) > 0; }
View* StreamRegistry::make(uint16_t type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second();
}

void ObjectStream::writeString(const std::string& s) {
    size_t n = std::min<size_t>(s.size(), 255);
    writeU8(static_cast<uint8_t>(n));
    data_.append(s, 0, n);
}

void ObjectStream::writeObject(const View* p) {
    // Type 0 means no object, so it must not be used as a registered type number.
    if (!p) { writeU16(0); return; }
    writeU16(p->streamType());
    p->store(*this);
}

// Stores the position plus one, so the third sibling is written as 3 and 0 means none. A peer with
// a different owner is also written as 0 and comes back as null.
void ObjectStream::writePeer(const View* self, const View* peer) {
    uint16_t index = 0;
    if (peer && self && self->owner && peer->owner == self->owner) {
        int i = self->owner->indexOf(peer);
        if (i >= 0) index = static_cast<uint16_t>(i + 1);
    }
    writeU16(index);
}

void ObjectStream::writeSubView(const Group* group, const View* child) {
    int i = group && child ? group->indexOf(child) : -1;
    writeU16(static_cast<uint16_t>(i >= 0 ? i + 1 : 0));
}

View* ObjectStream::subViewAt(const Group* group, uint16_t index) {
    if (!ok() || index == 0 || !group) return nullptr;
    View* v = group->at(index - 1);
    if (!v) setError(stReadError);
    return v;
}

uint8_t ObjectStream::readU8() {
    if (pos_ >= data_.size()) { setError(stReadError); return 0; }
    return static_cast<uint8_t>(data_[pos_++]);
}

uint16_t ObjectStream::readU16() {
    // Separate statements fix the order of the two reads, which a single expression would not.
    // Bytes 0x34, 0x12 give 0x1234.
    uint16_t lo = readU8();
    uint16_t hi = readU8();
    return static_cast<uint16_t>(hi << 8 | lo);
}

int ObjectStream::readCoord() {
    int v = readI16();
    if (v < 0 || v > 4096) { setError(stReadError); return 0; }
    return v;
}

uint32_t ObjectStream::readU32() {
    uint32_t lo = readU16();
    uint32_t hi = readU16();
    return hi << 16 | lo;
}

std::string ObjectStream::readString() { return readBytes(readU8()); }

std::string ObjectStream::readBytes(size_t n) {
    if (!ok()) return {};
    // Comparing with the remaining length avoids the overflow that pos_ + n could have.
    if (n > data_.size() - pos_) { setError(stReadError); pos_ = data_.size(); return {}; }
    std::string s = data_.substr(pos_, n);
    pos_ += n;
    return s;
}

// The caller owns the result. Null with ok() still true means a stored null; otherwise reading
// failed.
View* ObjectStream::readObject() {
    if (!ok()) return nullptr;
    uint16_t type = readU16();
    if (!ok() || type == 0) return nullptr;
    // Bounds the recursion, so damaged data cannot exhaust the call stack; a 33rd nested level is
    // an error.
    if (depth_ >= kMaxDepth) { setError(stGetError); return nullptr; }
    View* p = StreamRegistry::make(type);
    if (!p) { setError(stGetError); return nullptr; }
    ++depth_;
    p->load(*this);
    --depth_;
    if (!ok()) { delete p; return nullptr; }
    return p;
}

void ObjectStream::readPeerFn(std::function<void(View*)> fill) {
    uint16_t index = readU16();
    if (!ok() || index == 0) return;
    if (frames_.empty()) { setError(stReadError); return; }
    // Goes to the innermost open group, whose children the position counts. The slot must stay at
    // its address until endPeers().
    frames_.back().fixups.push_back({std::move(fill), index});
}

void ObjectStream::beginPeers(Group* g) { frames_.push_back({g, {}}); }

void ObjectStream::endPeers(Group* g) {
    // Calls must nest like the groups themselves, each endPeers() closing the latest beginPeers().
    if (frames_.empty() || frames_.back().group != g) { setError(stReadError); return; }
    PeerFrame f = std::move(frames_.back());
    frames_.pop_back();
    if (!ok()) return;   // the group is being discarded: leave every slot empty
    for (const Fixup& x : f.fixups) {
        View* p = g->at(x.index - 1);
        if (!p) { setError(stReadError); return; }
        x.fill(p);
        // A fill function sets the error itself when the view has the wrong class.
        if (!ok()) return;
    }
}

}  // namespace views
