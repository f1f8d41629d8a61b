#pragma once
// Watches the test process while it reads an untrusted file: how far its resident memory grew above where
// it stood at the start, and the largest total size of the temporary files it held open
// (SQLite removes its temporary files at once, so they are found as removed files still open).
#include <QtGlobal>

#include <atomic>
#include <thread>

class ResourceWatch {
public:
    ResourceWatch();
    ~ResourceWatch();
    ResourceWatch(const ResourceWatch&) = delete;
    ResourceWatch& operator=(const ResourceWatch&) = delete;

    // Ends the watch; the figures stay as they were then.
    void stop();
    qint64 memoryGrowth() const;
    qint64 tempFileBytes() const { return m_tempPeak; }

    static constexpr qint64 kMiB = 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kSanitized = true;
#else
    static constexpr bool kSanitized = false;
#endif
    // The memory a test allows for what the program itself holds within `bytes`: under AddressSanitizer
    // its redzones and the quarantine of freed blocks roughly double the resident figure.
    static constexpr qint64 allowance(qint64 bytes) { return kSanitized ? 2 * bytes : bytes; }
    // A guard against a hang, not a speed goal (those live in bench/): far above what the sanitizer build
    // needs on a busy two-core machine.
    static constexpr qint64 kHangGuardMs = 120000;

private:
    void sample();
    qint64 m_startRss = 0;
    std::atomic<qint64> m_rssPeak{0};
    std::atomic<qint64> m_tempPeak{0};
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};
