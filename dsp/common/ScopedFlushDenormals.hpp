// Flush-to-zero and denormals-are-zero for the duration of one process call. Recursive states
// (filters, feedback lines, level detectors) decay geometrically in silence and would otherwise
// sink into the subnormal range, where every operation on them costs many times more. The
// caller's floating-point mode is restored when the scope ends, so the host's own code runs as
// it expects.
#pragma once

#include "dsp/common/DspMath.hpp"

#include <cstdint>

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define MIRRAFEX_FLUSH_WITH_MXCSR 1
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
#define MIRRAFEX_FLUSH_WITH_FPCR 1
#endif

namespace mirrafex {

#if defined(MIRRAFEX_FLUSH_WITH_MXCSR) || defined(MIRRAFEX_FLUSH_WITH_FPCR)
inline constexpr bool kProcessorFlushesDenormals = true;
#else
// Targets without such a mode: the units flush the states that need it themselves (see
// flushOnSoftTargets).
inline constexpr bool kProcessorFlushesDenormals = false;
#endif

class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() noexcept
    {
#if defined(MIRRAFEX_FLUSH_WITH_MXCSR)
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#elif defined(MIRRAFEX_FLUSH_WITH_FPCR)
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_));
        __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_ | kFlushToZero));
#endif
    }
    ~ScopedFlushDenormals()
    {
#if defined(MIRRAFEX_FLUSH_WITH_MXCSR)
        _mm_setcsr(saved_);
#elif defined(MIRRAFEX_FLUSH_WITH_FPCR)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_));
#endif
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if defined(MIRRAFEX_FLUSH_WITH_MXCSR)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_ = 0;
#elif defined(MIRRAFEX_FLUSH_WITH_FPCR)
    static constexpr uint64_t kFlushToZero = uint64_t {1} << 24; // flushes inputs and results alike
    uint64_t saved_ = 0;
#endif
};

// A state sample flushed where the processor does not do it (x unchanged elsewhere, so the
// renders of processors that flush stay exactly as they are).
inline float flushOnSoftTargets(float x)
{
    if constexpr (!kProcessorFlushesDenormals)
        flushDenormal(x);
    return x;
}

} // namespace mirrafex
