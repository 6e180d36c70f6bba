// progress.h - how far a long run is, on one line of a terminal: the phase (reading, the
// envelope, writing) and how much of it is done, shown once the run has taken a second and
// cleared at its end. A thread of its own writes the line, so a phase that tells nothing
// on the way (the envelope) is shown too; nothing else writes to the terminal meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "io/stream.h"

namespace dxf {

class Progress {
public:
    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { stop(); }

    // Starts showing on errors, a terminal, what the run does with the file of that name.
    void start(io::Stream& errors, std::string file);
    // A new phase of total units (0: a phase without a measure).
    void phase(const char* what, std::uint64_t total);
    void advance(std::uint64_t done) { done_.store(done, std::memory_order_relaxed); }
    // Tells each phase to told as well, as it begins (the browser's page shows it so).
    void tellPhasesTo(void (*told)(const char* what)) { told_ = told; }
    // Clears the line and ends the thread; the terminal is the caller's again.
    void stop();

private:
    void show();

    io::Stream* errors_ = nullptr;
    std::string file_;
    std::atomic<const char*> what_{"reading"};
    std::atomic<std::uint64_t> done_{0}, total_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::size_t shown_ = 0;  // the length of the line on the terminal
    void (*told_)(const char* what) = nullptr;
    std::thread thread_;
};

}  // namespace dxf
