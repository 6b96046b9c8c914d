// The raw parameter values are shared between the threads that set them (host automation, state
// restore, the editor) and the audio thread, which reads them once per sub-block. Each is one
// 32-bit float written and read whole: a relaxed atomic says exactly that, and compiles to the
// same plain loads and stores.
#pragma once

#include <atomic>

namespace mirrafex {

using ParamValue = std::atomic<float>;
static_assert(ParamValue::is_always_lock_free, "parameter values must be plain 32-bit stores");

inline float readParam(const ParamValue& value)
{
    return value.load(std::memory_order_relaxed);
}

inline void writeParam(ParamValue& value, float raw)
{
    value.store(raw, std::memory_order_relaxed);
}

} // namespace mirrafex
