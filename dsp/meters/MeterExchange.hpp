// Hands meter readings from the audio thread to the editor without locks or allocation: the
// audio thread is the only writer and publishes a whole reading under a sequence number that is
// odd while it writes (a sequence lock); the editor copies the reading and keeps it only when
// the number was even and unchanged around the copy. The editor also tells the audio thread
// whether anyone looks at the meters, and asks it to clear the peak holds.
#pragma once

#include "dsp/meters/MeterReadings.hpp"

#include <atomic>
#include <cstdint>

namespace mirrafex {

class MeterExchange {
public:
    MeterExchange();

    // Audio thread.
    void publish(const MeterReadings& readings) noexcept;
    bool wanted() const noexcept { return viewers_.load(std::memory_order_relaxed) > 0; }
    // True once per request of the editor.
    bool takeHoldReset() noexcept { return holdReset_.exchange(false, std::memory_order_relaxed); }

    // Editor thread. Copies the latest reading into `out` and its number into `sequence` (1 for
    // the first publication); false when nothing was published yet or a publication kept
    // overlapping the copy, and `out` is then unchanged.
    bool read(MeterReadings& out, uint32_t& sequence) const noexcept;
    void addViewer() noexcept { viewers_.fetch_add(1, std::memory_order_relaxed); }
    void removeViewer() noexcept { viewers_.fetch_sub(1, std::memory_order_relaxed); }
    void requestHoldReset() noexcept { holdReset_.store(true, std::memory_order_relaxed); }

private:
    static constexpr int kFields = static_cast<int>(sizeof(MeterReadings) / sizeof(float));
    static_assert(sizeof(MeterReadings) == kFields * sizeof(float), "a reading is a flat run of floats");
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread must never wait");

    std::atomic<uint32_t> sequence_ {0};
    std::atomic<float> fields_[kFields];
    std::atomic<int> viewers_ {0};
    std::atomic<bool> holdReset_ {false};
};

} // namespace mirrafex
