// The shared history block: newest first, duplicates moved to the front, the oldest dropped
// once the block would pass 1,024 bytes.
#include <gtest/gtest.h>

#include "views/history.h"

using namespace views;

namespace {

TEST(History, NewestFirstAndDuplicatesMoved) {
    history::clear();
    history::add(1, "a");
    history::add(1, "b");
    history::add(2, "x");
    history::add(1, "c");
    history::add(1, "a");
    ASSERT_EQ(history::count(1), 3);
    EXPECT_EQ(history::at(1, 0), "a");
    EXPECT_EQ(history::at(1, 1), "c");
    EXPECT_EQ(history::at(1, 2), "b");
    EXPECT_EQ(history::count(2), 1);
    EXPECT_EQ(history::at(1, 3), "");
    history::add(1, "");   // empty strings are not kept
    EXPECT_EQ(history::count(1), 3);
}

TEST(History, OldestDroppedWhenTheBlockIsFull) {
    history::clear();
    // Each entry takes 2 bytes + its text: 100-byte texts make 102-byte entries; 10 fit.
    for (int i = 0; i < 10; ++i) history::add(static_cast<uint8_t>(i % 2), std::string(100, static_cast<char>('a' + i)));
    EXPECT_EQ(history::used(), 1020u);
    EXPECT_EQ(history::count(0) + history::count(1), 10);
    history::add(3, "zz");   // 4 more bytes: exactly 1,024
    EXPECT_EQ(history::used(), 1024u);
    history::add(3, "y");    // 3 more: the oldest ("aaa...", list 0) goes
    EXPECT_EQ(history::used(), 1024u - 102 + 3);
    EXPECT_EQ(history::count(0), 4);
    EXPECT_EQ(history::at(0, 3), std::string(100, 'c'));
}

TEST(History, BlockRoundTripAndDamagedBlockRejected) {
    history::clear();
    history::add(5, "one");
    history::add(6, "two");
    std::string b = history::block();
    EXPECT_EQ(b, std::string("\x06\x03two\x05\x03one", 10));
    history::clear();
    EXPECT_TRUE(history::setBlock(b));
    EXPECT_EQ(history::at(5, 0), "one");
    EXPECT_FALSE(history::setBlock(std::string("\x05\x09one", 5)));   // length past the end
    EXPECT_EQ(history::at(6, 0), "two");                              // unchanged
    history::clear();
}

}  // namespace
