// A set of command numbers (0 to 65535), used for the enabled commands of the application.
#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace views {

// Holds one bit for each possible uint16_t, so a command number can't fall outside the bitset and
// make test or set throw. The price is 8 KB per object: all(), & and | build a whole new set,
// while the enable and disable overloads change this one in place.
class CommandSet {
public:
    CommandSet() = default;
    CommandSet(std::initializer_list<uint16_t> cmds) { for (auto c : cmds) bits_.set(c); }
    static CommandSet all() { CommandSet s; s.bits_.set(); return s; }

    bool has(uint16_t cmd) const { return bits_.test(cmd); }
    void enable(uint16_t cmd) { bits_.set(cmd); }
    void disable(uint16_t cmd) { bits_.reset(cmd); }
    void enable(const CommandSet& s) { bits_ |= s.bits_; }
    void disable(const CommandSet& s) { bits_ &= ~s.bits_; }
    bool empty() const { return bits_.none(); }
    bool operator==(const CommandSet& o) const { return bits_ == o.bits_; }
    CommandSet operator&(const CommandSet& o) const { CommandSet r; r.bits_ = bits_ & o.bits_; return r; }
    CommandSet operator|(const CommandSet& o) const { CommandSet r; r.bits_ = bits_ | o.bits_; return r; }

private:
    std::bitset<65536> bits_;
};

}  // namespace views
