// Wide (256-bit) variants of the transform loops on x86 processors that have AVX2. The loops are
// written once and always inlined; runLoops() runs them either as compiled for the baseline or
// inlined into a copy compiled for AVX2. Both versions run exactly the same operations per element
// (no fused multiply-add) and so give the same bits, eight lanes at a time instead of four.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define MIRRAFEX_WIDE_KERNELS 1
#define MIRRAFEX_TARGET_WIDE __attribute__((target("avx2")))
// For the loops and everything they call, and for the lambdas handed to runLoops().
#define MIRRAFEX_KERNEL inline __attribute__((always_inline))
#define MIRRAFEX_LOOPS __attribute__((always_inline))
#else
#define MIRRAFEX_WIDE_KERNELS 0
#define MIRRAFEX_TARGET_WIDE
#define MIRRAFEX_KERNEL inline
#define MIRRAFEX_LOOPS
#endif

namespace mirrafex {

// Whether this processor and operating system run AVX2 code.
inline bool processorHasWideKernels()
{
#if MIRRAFEX_WIDE_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

template <typename Loops> MIRRAFEX_TARGET_WIDE void runWide(const Loops& loops)
{
    loops();
}

// `loops` is a lambda marked MIRRAFEX_LOOPS whose loops are MIRRAFEX_KERNEL functions.
template <typename Loops> MIRRAFEX_KERNEL void runLoops(bool wide, const Loops& loops)
{
    if (wide)
        runWide(loops);
    else
        loops();
}

} // namespace mirrafex
