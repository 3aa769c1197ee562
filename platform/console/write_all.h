// Writing a whole byte run to a descriptor, going on after interruptions; safe in a signal
// handler (only write(2) is called).
#pragma once
#include <cstddef>
#include <string_view>

namespace console {

void writeAll(int fd, const char* p, size_t n);
inline void writeAll(int fd, std::string_view s) { writeAll(fd, s.data(), s.size()); }

}  // namespace console
