#include "dsp/meters/OutputMeters.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mirrafex {
namespace {

// Independent partial sums, so the compiler can keep them in vector registers.
constexpr int kLanes = 8;
// Running means below this are silence: no correlation, and no denormals at 30 Hz either.
constexpr double kSilentMeanSquare = 1e-12; // -120 dB

void flushSilence(double& meanSquare)
{
    if (meanSquare < kSilentMeanSquare * 1e-6)
        meanSquare = 0.0;
}

// Peak and sum of squares of one signal, added to `peak` and `squares`.
void measureSignal(const float* x, int n, float& peak, float& squares) noexcept
{
    float peaks[kLanes] = {};
    float sums[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            const float v = x[i + j];
            peaks[j] = std::max(peaks[j], std::fabs(v));
            sums[j] += v * v;
        }
    }
    for (; i < n; ++i) {
        peaks[0] = std::max(peaks[0], std::fabs(x[i]));
        sums[0] += x[i] * x[i];
    }
    for (int j = 0; j < kLanes; ++j) {
        peak = std::max(peak, peaks[j]);
        squares += sums[j];
    }
}

// Sums of L^2, R^2 and L*R.
void measurePair(const float* l, const float* r, int n, float& ll, float& rr, float& lr) noexcept
{
    float sumLL[kLanes] = {};
    float sumRR[kLanes] = {};
    float sumLR[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            const float a = l[i + j];
            const float b = r[i + j];
            sumLL[j] += a * a;
            sumRR[j] += b * b;
            sumLR[j] += a * b;
        }
    }
    for (; i < n; ++i) {
        sumLL[0] += l[i] * l[i];
        sumRR[0] += r[i] * r[i];
        sumLR[0] += l[i] * r[i];
    }
    for (int j = 0; j < kLanes; ++j) {
        ll += sumLL[j];
        rr += sumRR[j];
        lr += sumLR[j];
    }
}

} // namespace

OutputMeters::OutputMeters(MeterExchange& exchange)
    : exchange_(exchange)
{
}

void OutputMeters::prepare(double sampleRate)
{
    windowLength_ = std::max(1, static_cast<int>(std::lround(sampleRate / kPublishRate)));
    const double windowSeconds = windowLength_ / sampleRate;
    integration_ = 1.0 - std::exp(-windowSeconds / kIntegrationSeconds);
    peakFall_ = static_cast<float>(std::pow(10.0, -kPeakFallDbPerSecond * windowSeconds / 20.0));
    holdWindows_ = static_cast<int>(std::lround(kHoldSeconds / windowSeconds));
    reset();
}

void OutputMeters::reset() noexcept
{
    windowFill_ = 0;
    std::fill(std::begin(windowPeak_), std::end(windowPeak_), 0.0f);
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
    for (int s = 0; s < kNumChannels; ++s)
        measureSignal(strips[s], n, windowPeak_[s], windowSquares_[s]);
    measurePair(outL, outR, n, windowLeftSquares_, windowRightSquares_, windowProducts_);
}

void OutputMeters::finishWindow() noexcept
{
    const double frames = windowFill_;
    const bool clearHolds = exchange_.takeHoldReset();
    MeterReadings readings;
    for (int s = 0; s < kNumChannels; ++s) {
        const float windowPeak = windowPeak_[s];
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
        windowPeak_[s] = 0.0f;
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
