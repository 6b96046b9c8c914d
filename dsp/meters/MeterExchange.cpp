#include "dsp/meters/MeterExchange.hpp"

#include <cstring>

namespace mirrafex {
namespace {

// A copy that overlaps publications this many times in a row is given up; the editor keeps
// its previous reading and tries again at its next idle call.
constexpr int kReadAttempts = 4;

} // namespace

MeterExchange::MeterExchange()
{
    for (std::atomic<float>& field : fields_)
        field.store(0.0f, std::memory_order_relaxed);
}

void MeterExchange::publish(const MeterReadings& readings) noexcept
{
    float flat[kFields];
    std::memcpy(flat, &readings, sizeof(flat));
    const uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < kFields; ++i)
        fields_[i].store(flat[i], std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
}

bool MeterExchange::read(MeterReadings& out, uint32_t& sequence) const noexcept
{
    float flat[kFields];
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before & 1u)
            continue;
        for (int i = 0; i < kFields; ++i)
            flat[i] = fields_[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before)
            continue;
        if (before == 0)
            return false;
        std::memcpy(&out, flat, sizeof(flat));
        sequence = before / 2;
        return true;
    }
    return false;
}

} // namespace mirrafex
