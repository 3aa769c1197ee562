#include "windows/line_count.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shell {

namespace {

constexpr int32_t kBlock = 50;
constexpr size_t kChunk = 1 << 17;

// Set bits of a word, without a call out where the processor's own count is not assumed.
inline uint64_t bitCount(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

// The line ends of a stretch of bytes, fed chunk by chunk. A line ends after an LF, after a CR
// that no LF follows, and at the end of the file if bytes follow the last end.
class Counter {
public:
    explicit Counter(BlockIndex& b) : b_(b), line_(static_cast<int32_t>(b.start.size() - 1) * kBlock) {}

    void feed(const char* buf, size_t n, uint64_t base) {
        if (n == 0) return;
        if (pendingCR_) {
            pendingCR_ = false;
            if (buf[0] != '\n') ended(base);   // a CR alone, at the end of the previous chunk
        }
        size_t i = 0;
#if defined(__x86_64__)
        if (lineCountWide) i = groupsAvx2(buf, n, base);
#endif
#if defined(__SSE2__)
        const __m128i lfs = _mm_set1_epi8('\n'), crs = _mm_set1_epi8('\r');
        for (; i + 64 < n; i += 64) {
            uint64_t lf = 0, cr = 0;
            for (int k = 0; k < 4; ++k) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i + 16 * k));
                lf |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << (16 * k);
                cr |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))) << (16 * k);
            }
            // A CR is an end of its own when the next byte is not an LF.
            uint64_t nextLf = lf >> 1 | (buf[i + 64] == '\n' ? uint64_t{1} << 63 : 0);
            ends(lf | (cr & ~nextLf), base + i);
        }
#endif
        for (; i < n; ++i) {
            char c = buf[i];
            if (c == '\n') {
                ended(base + i + 1);
            } else if (c == '\r') {
                if (i + 1 < n) {
                    if (buf[i + 1] != '\n') ended(base + i + 1);
                } else {
                    pendingCR_ = true;
                }
            }
        }
        char last = buf[n - 1];
        tail_ = last != '\n' && last != '\r';
    }

    // The end of the file at `size`.
    int32_t finish(uint64_t size) {
        if (pendingCR_ || tail_) ended(size);
        pendingCR_ = tail_ = false;
        return line_;
    }

private:
#if defined(__x86_64__)
    // The 64-byte groups of the bytes, 32 bytes to a compare; gives where the groups stopped.
    __attribute__((target("avx2"))) size_t groupsAvx2(const char* buf, size_t n, uint64_t base) {
        const __m256i lfs = _mm256_set1_epi8('\n'), crs = _mm256_set1_epi8('\r');
        size_t i = 0;
        for (; i + 64 < n; i += 64) {
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + i));
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + i + 32));
            uint64_t lf = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lfs))) |
                          static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lfs)))) << 32;
            uint64_t cr = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, crs))) |
                          static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, crs)))) << 32;
            uint64_t nextLf = lf >> 1 | (buf[i + 64] == '\n' ? uint64_t{1} << 63 : 0);
            ends(lf | (cr & ~nextLf), base + i);
        }
        return i;
    }
#endif
    // The ends among 64 bytes from `at`, one bit each.
    void ends(uint64_t mask, uint64_t at) {
        auto count = static_cast<int32_t>(bitCount(mask));
        if (count < left_) {
            line_ += count;
            left_ -= count;
            return;
        }
        for (; mask; mask &= mask - 1) ended(at + static_cast<uint64_t>(__builtin_ctzll(mask)) + 1);
    }
    // A line ended; the next one starts at `next`.
    void ended(uint64_t next) {
        ++line_;
        if (--left_ > 0) return;
        left_ = kBlock;
        if (static_cast<size_t>(line_ / kBlock) == b_.start.size()) b_.start.push_back(next);
    }

    BlockIndex& b_;
    int32_t line_;
    int32_t left_ = kBlock;   // lines to the next block start (the count starts at one)
    bool pendingCR_ = false, tail_ = false;
};

}  // namespace

#if defined(__x86_64__)
bool lineCountWide = __builtin_cpu_supports("avx2");
#else
bool lineCountWide = false;
#endif

bool CountRemainingLines(const std::string& path, BlockIndex& blocks) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto fail = [fd] {
        int e = errno;
        ::close(fd);
        errno = e;
        return false;
    };
    uint64_t offset = blocks.start.back();
    Counter counter(blocks);
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail();
    const auto size = static_cast<uint64_t>(st.st_size);
    // A regular file is scanned where the page cache holds it, without copying it; a file that
    // cannot be mapped is read.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t from = offset - offset % page;
    void* map = S_ISREG(st.st_mode) && size > offset
                    ? ::mmap(nullptr, size - from, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(from))
                    : MAP_FAILED;
    if (map != MAP_FAILED) {
        ::madvise(map, size - from, MADV_SEQUENTIAL);
        const char* bytes = static_cast<const char*>(map) + (offset - from);
        counter.feed(bytes, size - offset, offset);
        ::munmap(map, size - from);
        offset = size;
    } else {
        if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail();
        // One buffer for every count, kept.
        static std::vector<char> buffer(kChunk);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        for (;;) {
            ssize_t n = ::read(fd, buffer.data(), kChunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail();
            if (n == 0) break;
            counter.feed(buffer.data(), static_cast<size_t>(n), offset);
            offset += static_cast<uint64_t>(n);
        }
    }
    ::close(fd);
    blocks.totalLines = counter.finish(offset);
    blocks.complete = true;
    return true;
}

}  // namespace shell
