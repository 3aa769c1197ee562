// Aborts a soak run, naming its seed, when the program under test stops reading input for long:
// a hang fails the test at once instead of running into the test timeout.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace soaktest {

class Watchdog {
public:
    // beats: counted up at every input read; what: the input, for the message ("key", "event").
    Watchdog(const std::atomic<uint64_t>& beats, uint32_t seed, const char* what)
        : beats_(beats), seed_(seed), what_(what), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    void watch() {
        std::unique_lock<std::mutex> l(m_);
        uint64_t last = beats_.load();
        while (!cv_.wait_for(l, std::chrono::seconds(20), [this] { return done_; })) {
            uint64_t now = beats_.load();
            if (now == last) {
                std::fprintf(stderr, "soak: seed %u hangs (no %s read for 20 s)\n", seed_, what_);
                std::abort();
            }
            last = now;
        }
    }
    const std::atomic<uint64_t>& beats_;
    uint32_t seed_;
    const char* what_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace soaktest
