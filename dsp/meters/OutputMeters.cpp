#include "dsp/meters/OutputMeters.hpp"

#include "dsp/common/WideKernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace mirrafex {
namespace {

// Running means below this are silence: no correlation, and no denormals at 30 Hz either.
constexpr double kSilentMeanSquare = 1e-12; // -120 dB

void flushSilence(double& meanSquare)
{
    if (meanSquare < kSilentMeanSquare * 1e-6)
        meanSquare = 0.0;
}

// The peak is kept as the largest square, so one product serves the peak and the RMS, and a
// NaN (whose comparisons are false) never becomes the peak.
#if defined(__GNUC__) || defined(__clang__)
#define MIRRAFEX_METER_VECTORS 1
// Lanes in the compiler's portable vector types: four for every x86-64 processor, eight where
// AVX2 runs (the same loops compiled for it). The lanes split the sums differently, so the two
// differ in the last bits, which no meter shows.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
#if defined(__GNUC__) && !defined(__clang__)
// Eight lanes never cross a call (every kernel is inlined), so the calling convention of wide
// vectors without AVX, which the compiler warns about, never comes into play.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <typename V> MIRRAFEX_KERNEL V loadLanes(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// a where a > b, else b (one max instruction).
template <typename V> MIRRAFEX_KERNEL V larger(V a, V b)
{
    return a > b ? a : b;
}

template <typename V> MIRRAFEX_KERNEL float sumOfLanes(V v)
{
    float sum = 0.0f;
    for (int j = 0; j < static_cast<int>(sizeof(V) / sizeof(float)); ++j)
        sum += v[j];
    return sum;
}

template <typename V> MIRRAFEX_KERNEL float largestLane(V v)
{
    float largest = 0.0f;
    for (int j = 0; j < static_cast<int>(sizeof(V) / sizeof(float)); ++j)
        largest = std::max(largest, v[j]);
    return largest;
}

// Largest square and sum of squares of one signal, two vectors at a time, up to the last whole
// pair of vectors; returns where it stopped.
template <typename V> MIRRAFEX_KERNEL int measureSignalLanes(const float* x, int n, float& peakSquare, float& squares)
{
    constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(float));
    V peaks[2] = {};
    V sums[2] = {};
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        for (int k = 0; k < 2; ++k) {
            const V v = loadLanes<V>(x + i + kLanes * k);
            const V sq = v * v;
            peaks[k] = larger(sq, peaks[k]);
            sums[k] += sq;
        }
    }
    peakSquare = std::max(peakSquare, largestLane(larger(peaks[0], peaks[1])));
    squares += sumOfLanes(sums[0] + sums[1]);
    return i;
}

template <typename V>
MIRRAFEX_KERNEL int measurePairLanes(const float* l, const float* r, int n, float& ll, float& rr, float& lr)
{
    constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(float));
    V sumLL[2] = {}, sumRR[2] = {}, sumLR[2] = {};
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        for (int k = 0; k < 2; ++k) {
            const V a = loadLanes<V>(l + i + kLanes * k);
            const V b = loadLanes<V>(r + i + kLanes * k);
            sumLL[k] += a * a;
            sumRR[k] += b * b;
            sumLR[k] += a * b;
        }
    }
    ll += sumOfLanes(sumLL[0] + sumLL[1]);
    rr += sumOfLanes(sumRR[0] + sumRR[1]);
    lr += sumOfLanes(sumLR[0] + sumLR[1]);
    return i;
}
#else
#define MIRRAFEX_METER_VECTORS 0
#endif

void finishSignal(const float* x, int from, int n, float& peakSquare, float& squares) noexcept
{
    for (int i = from; i < n; ++i) {
        const float sq = x[i] * x[i];
        if (sq > peakSquare)
            peakSquare = sq;
        squares += sq;
    }
}

void finishPair(const float* l, const float* r, int from, int n, float& ll, float& rr, float& lr) noexcept
{
    for (int i = from; i < n; ++i) {
        ll += l[i] * l[i];
        rr += r[i] * r[i];
        lr += l[i] * r[i];
    }
}

// Everything one stretch of a window adds: per strip the largest square and the sum of squares,
// and the output's sums of L^2, R^2 and L*R.
struct Sums {
    float* peakSquares;
    float* squares;
    float& ll;
    float& rr;
    float& lr;
};

template <typename V>
MIRRAFEX_KERNEL void measureAll(
    const float* const strips[kNumChannels], const float* outL, const float* outR, int n, const Sums& sums)
{
    for (int s = 0; s < kNumChannels; ++s) {
        int done = 0;
#if MIRRAFEX_METER_VECTORS
        done = measureSignalLanes<V>(strips[s], n, sums.peakSquares[s], sums.squares[s]);
#endif
        finishSignal(strips[s], done, n, sums.peakSquares[s], sums.squares[s]);
    }
    int done = 0;
#if MIRRAFEX_METER_VECTORS
    done = measurePairLanes<V>(outL, outR, n, sums.ll, sums.rr, sums.lr);
#endif
    finishPair(outL, outR, done, n, sums.ll, sums.rr, sums.lr);
}

#if MIRRAFEX_METER_VECTORS
using NarrowLanes = Float4;
using WideLanes = Float8;
#else
using NarrowLanes = float;
using WideLanes = float;
#endif

void measureNarrow(
    const float* const strips[kNumChannels], const float* outL, const float* outR, int n, const Sums& sums) noexcept
{
    measureAll<NarrowLanes>(strips, outL, outR, n, sums);
}

MIRRAFEX_TARGET_WIDE void measureWide(
    const float* const strips[kNumChannels], const float* outL, const float* outR, int n, const Sums& sums) noexcept
{
    measureAll<WideLanes>(strips, outL, outR, n, sums);
}

} // namespace

OutputMeters::OutputMeters(MeterExchange& exchange)
    : exchange_(exchange)
{
}

void OutputMeters::prepare(double sampleRate)
{
    wide_ = processorHasWideKernels();
    windowLength_ = std::max(1, static_cast<int>(std::lround(sampleRate / kPublishRate)));
    const double windowSeconds = windowLength_ / sampleRate;
    integration_ = 1.0 - std::exp(-windowSeconds / kIntegrationSeconds);
    peakFall_ = static_cast<float>(std::pow(10.0, -kPeakFallDbPerSecond * windowSeconds / 20.0));
    holdWindows_ = static_cast<int>(std::lround(kHoldSeconds / windowSeconds));
    reset();
}

void OutputMeters::useWideKernels(bool enabled)
{
    wide_ = enabled && processorHasWideKernels();
}

void OutputMeters::reset() noexcept
{
    windowFill_ = 0;
    std::fill(std::begin(windowPeakSquare_), std::end(windowPeakSquare_), 0.0f);
    std::fill(std::begin(windowSquares_), std::end(windowSquares_), 0.0f);
    windowLeftSquares_ = windowRightSquares_ = windowProducts_ = 0.0f;
    std::fill(std::begin(peak_), std::end(peak_), 0.0f);
    std::fill(std::begin(hold_), std::end(hold_), 0.0f);
    std::fill(std::begin(holdLeft_), std::end(holdLeft_), 0);
    std::fill(std::begin(meanSquare_), std::end(meanSquare_), 0.0);
    leftSquares_ = rightSquares_ = products_ = 0.0;
}

void OutputMeters::process(
    const float* const strips[kNumChannels], const float* outL, const float* outR, int n) noexcept
{
    if (!exchange_.wanted()) {
        active_ = false;
        return;
    }
    if (!active_) {
        reset();
        active_ = true;
    }
    // A sub-block may end one window and begin the next.
    int done = 0;
    while (done < n) {
        const int count = std::min(n - done, windowLength_ - windowFill_);
        const float* parts[kNumChannels];
        for (int s = 0; s < kNumChannels; ++s)
            parts[s] = strips[s] + done;
        measure(parts, outL + done, outR + done, count);
        done += count;
        windowFill_ += count;
        if (windowFill_ == windowLength_)
            finishWindow();
    }
}

void OutputMeters::measure(
    const float* const strips[kNumChannels], const float* outL, const float* outR, int n) noexcept
{
    const Sums sums {windowPeakSquare_, windowSquares_, windowLeftSquares_, windowRightSquares_, windowProducts_};
    if (wide_)
        measureWide(strips, outL, outR, n, sums);
    else
        measureNarrow(strips, outL, outR, n, sums);
}

void OutputMeters::finishWindow() noexcept
{
    const double frames = windowFill_;
    const bool clearHolds = exchange_.takeHoldReset();
    MeterReadings readings;
    for (int s = 0; s < kNumChannels; ++s) {
        const float windowPeak = std::sqrt(windowPeakSquare_[s]);
        peak_[s] = std::max(windowPeak, peak_[s] * peakFall_);
        // A new high holds for the hold time; after it the hold follows the falling peak.
        if (clearHolds || windowPeak >= hold_[s]) {
            hold_[s] = windowPeak;
            holdLeft_[s] = holdWindows_;
        } else if (holdLeft_[s] > 0) {
            --holdLeft_[s];
        } else {
            hold_[s] = peak_[s];
        }
        meanSquare_[s] += (windowSquares_[s] / frames - meanSquare_[s]) * integration_;
        flushSilence(meanSquare_[s]);
        readings.stripPeak[s] = peak_[s];
        readings.stripHold[s] = hold_[s];
        readings.stripRms[s] = static_cast<float>(std::sqrt(meanSquare_[s]));
        windowPeakSquare_[s] = 0.0f;
        windowSquares_[s] = 0.0f;
    }

    leftSquares_ += (windowLeftSquares_ / frames - leftSquares_) * integration_;
    rightSquares_ += (windowRightSquares_ / frames - rightSquares_) * integration_;
    products_ += (windowProducts_ / frames - products_) * integration_;
    flushSilence(leftSquares_);
    flushSilence(rightSquares_);
    if (leftSquares_ == 0.0 || rightSquares_ == 0.0)
        products_ = 0.0;
    windowLeftSquares_ = windowRightSquares_ = windowProducts_ = 0.0f;

    const bool audible = leftSquares_ > kSilentMeanSquare && rightSquares_ > kSilentMeanSquare;
    const double correlation = audible ? products_ / std::sqrt(leftSquares_ * rightSquares_) : 0.0;
    readings.correlation = static_cast<float>(std::clamp(correlation, -1.0, 1.0));
    // (L + R)/2 and (L - R)/2 from the same three means: no further work per sample.
    const double mid = (leftSquares_ + 2.0 * products_ + rightSquares_) * 0.25;
    const double side = (leftSquares_ - 2.0 * products_ + rightSquares_) * 0.25;
    readings.outputMidRms = static_cast<float>(std::sqrt(std::max(0.0, mid)));
    readings.outputSideRms = static_cast<float>(std::sqrt(std::max(0.0, side)));

    exchange_.publish(readings);
    windowFill_ = 0;
}

} // namespace mirrafex
