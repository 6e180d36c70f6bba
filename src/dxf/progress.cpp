// progress.cpp - the progress line.

#include "dxf/progress.h"

#include <chrono>

#include "sotowa_limits.h"

namespace dxf {

// The thread starts last because show() reads errors_ and file_ without a lock.
void Progress::start(io::Stream& errors, std::string file)
{
    errors_ = &errors;
    file_ = std::move(file);
    thread_ = std::thread([this] { show(); });
}

// Only the pointer is kept, so the text must stay valid while the thread may read it. The stores
// are separate, so show() can briefly mix values of two phases.
void Progress::phase(const char* what, std::uint64_t total)
{
    total_.store(total, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    what_.store(what, std::memory_order_relaxed);
    if (told_ != nullptr)
        told_(what);
}

void Progress::show()
{
    const auto begun = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    std::string last;
    for (;;) {
        wake_.wait_for(lock, kProgressStep, [this] { return stopping_; });
        if (stopping_)
            break;
        if (std::chrono::steady_clock::now() - begun < kProgressDelay)
            continue;
        std::string line = "sotowa-dxf: " + file_ + ": " + what_.load(std::memory_order_relaxed);
        const std::uint64_t total = total_.load(std::memory_order_relaxed);
        if (total > 0) {
            // The cap keeps such a mix at 100 or below; the cast drops the fraction, so 999 of
            // 1000 shows 99.
            const std::uint64_t done = std::min(done_.load(std::memory_order_relaxed), total);
            line += ' ';
            line += std::to_string(static_cast<unsigned>(done * 100.0 / static_cast<double>(total)));
            line += '%';
        }
        if (line == last)
            continue;
        last = line;
        // Over the line before, blanks where the new one is shorter.
        std::string text(1, '\r');
        text += line;
        if (line.size() < shown_)
            text.append(shown_ - line.size(), ' ');
        // The longest length so far is kept, so the clearing at the end covers every line shown.
        shown_ = std::max(shown_, line.size());
        errors_->putBytes(text.data(), text.size());
    }
    if (shown_ > 0) {
        // One CR goes to the left edge, shown_ blanks wipe the line, and the last CR brings the
        // cursor back.
        std::string clear(shown_ + 2, ' ');
        clear.front() = clear.back() = '\r';
        errors_->putBytes(clear.data(), clear.size());
    }
}

void Progress::stop()
{
    // Makes a second call, or one without start(), do nothing; the destructor relies on it.
    if (!thread_.joinable())
        return;
    {
        // The lock must be gone before join(): show() needs the mutex to leave its wait, and would
        // otherwise never end.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace dxf
