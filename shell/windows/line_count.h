// Counting the lines of a large file in one pass over each block read, the line ends (CR LF, LF
// or CR alone) found many bytes at a time, the block starts of the window's index noted on the way.
#pragma once
#include <cstdint>
#include <string>

#include "core/state.h"

namespace shell {

// Counts the lines of the file from the last block start that `blocks` knows to the end, adding
// the later block starts (each 50 lines) and setting its total. False, with errno set, when the
// file cannot be read.
bool CountRemainingLines(const std::string& path, BlockIndex& blocks);

// Whether the count uses the processor's 32-byte compares (set from the processor at start; the
// tests also run it without them).
extern bool lineCountWide;

}  // namespace shell
