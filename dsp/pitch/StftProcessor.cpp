#include "dsp/pitch/StftProcessor.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirrafex {

namespace {

constexpr float kEmptyWindowSum = 1e-30f;
constexpr double kBesselTermFloor = 1e-4;
constexpr double kPi = 3.141592653589793;

// Zeroth-order modified Bessel function from its power series, stopping at the first term that
// no longer exceeds the floor.
double besselI0(double x)
{
    const double quarterSquare = x * x / 4.0;
    double sum = 0.0;
    double term = 1.0;
    for (int m = 1; term > kBesselTermFloor; ++m) {
        sum += term;
        term = term * quarterSquare / (static_cast<double>(m) * m);
    }
    return sum;
}

} // namespace

void StftProcessor::setup(size_t frameLength, size_t hop)
{
    frameLength_ = frameLength;
    hop_ = hop;
    fftSize_ = fastFftSize(frameLength);
    binCount_ = fftSize_ / 2;
    fft_.resize(fftSize_);
    inputRing_.assign(frameLength + hop + 1, 0.0f);
    outputRing_.assign(frameLength, 0.0f);
    windowSum_.assign(frameLength, kEmptyWindowSum);
    bins_.assign(binCount_, {});
    timeBuffer_.assign(fftSize_, 0.0f);
    computeWindow();
    analysisPeak_ = findPeak(window_);
    synthesisPeak_ = findPeak(window_);

    const long shift = static_cast<long>(synthesisPeak_) - static_cast<long>(analysisPeak_);
    const float size = static_cast<float>(fftSize_);
    windowProducts_.assign(frameLength, 0.0f);
    for (size_t j = 0; j < frameLength; ++j) {
        const long a = static_cast<long>(j) - shift;
        if (a >= 0 && a < static_cast<long>(frameLength))
            windowProducts_[j] = window_[static_cast<size_t>(a)] * window_[j] * size;
    }
    inputWritePos_ = frameLength;
    outputReadPos_ = 0;
}

// Kaiser window whose shape parameter follows the overlap, normalised so that the squares of
// every phase class (samples one hop apart) sum to 1. Each class is summed and scaled on its own,
// recomputing its values instead of keeping a second, double-precision copy of the window, so that
// preparing again at the same rate allocates nothing.
void StftProcessor::computeWindow()
{
    const size_t length = frameLength_;
    const double overlap = static_cast<double>(length) / static_cast<double>(hop_);
    double b = std::max(3.0 - overlap, 0.0) * 0.25 + overlap + 8.0 / ((overlap + 3.0) * (overlap + 3.0));
    b = std::max(b, 2.0);
    const double beta = kPi * std::sqrt(b * b / 4.0 - 1.0);
    const double norm = besselI0(beta);
    const double odd = (length % 2 == 1) ? 1.0 : 0.0;
    auto kaiser = [&](size_t i) {
        const double r = (2.0 * static_cast<double>(i) + odd) / static_cast<double>(length) - 1.0;
        return besselI0(beta * std::sqrt(1.0 - r * r)) / norm;
    };
    window_.assign(length, 0.0f);
    for (size_t phase = 0; phase < hop_ && phase < length; ++phase) {
        double sum = 0.0;
        for (size_t k = phase; k < length; k += hop_) {
            const double w = kaiser(k);
            sum += w * w;
        }
        const double scale = 1.0 / std::sqrt(sum);
        for (size_t k = phase; k < length; k += hop_)
            window_[k] = static_cast<float>(kaiser(k) * scale);
    }
}

// The middle index wins ties with it; otherwise the first index holding the maximum.
size_t StftProcessor::findPeak(const std::vector<float>& window)
{
    size_t best = window.size() / 2;
    for (size_t i = 0; i < window.size(); ++i) {
        if (window[i] > window[best])
            best = i;
    }
    return best;
}

void StftProcessor::copyStateFrom(const StftProcessor& other)
{
    inputWritePos_ = other.inputWritePos_;
    outputReadPos_ = other.outputReadPos_;
    std::copy(other.inputRing_.begin(), other.inputRing_.end(), inputRing_.begin());
    std::copy(other.outputRing_.begin(), other.outputRing_.end(), outputRing_.begin());
    std::copy(other.windowSum_.begin(), other.windowSum_.end(), windowSum_.begin());
    std::copy(other.bins_.begin(), other.bins_.end(), bins_.begin());
}

void StftProcessor::reset(float weight)
{
    const size_t length = frameLength_;
    inputWritePos_ = length;
    outputReadPos_ = 0;
    std::fill(inputRing_.begin(), inputRing_.end(), 0.0f);
    std::fill(outputRing_.begin(), outputRing_.end(), 0.0f);
    std::fill(bins_.begin(), bins_.end(), std::complex<float>());
    std::fill(windowSum_.begin(), windowSum_.end(), 0.0f);
    for (size_t j = 0; j < length; ++j)
        windowSum_[j] += windowProducts_[j];
    // Fold in the frames that started hop, 2 hop, ... earlier.
    for (size_t i = length - hop_; i-- > 0;)
        windowSum_[i] += windowSum_[i + hop_];
    for (float& sum : windowSum_)
        sum = sum * weight + kEmptyWindowSum;
    skipOutput(hop_);
}

void StftProcessor::pushInput(const float* samples, size_t count)
{
    const size_t ringSize = inputRing_.size();
    const size_t first = std::min(count, ringSize - inputWritePos_);
    std::copy(samples, samples + first, inputRing_.begin() + static_cast<long>(inputWritePos_));
    std::copy(samples + first, samples + count, inputRing_.begin());
    inputWritePos_ += count;
    if (inputWritePos_ >= ringSize)
        inputWritePos_ -= ringSize;
}

bool StftProcessor::hasSameRecentInput(const StftProcessor& other, size_t count) const
{
    const size_t ringSize = inputRing_.size();
    if (other.inputRing_.size() != ringSize || count > ringSize)
        return false;
    // Both rings from `count` samples back, in pieces that wrap in neither.
    size_t mine = (inputWritePos_ + ringSize - count) % ringSize;
    size_t theirs = (other.inputWritePos_ + ringSize - count) % ringSize;
    while (count > 0) {
        const size_t piece = std::min({count, ringSize - mine, ringSize - theirs});
        if (std::memcmp(&inputRing_[mine], &other.inputRing_[theirs], piece * sizeof(float)) != 0)
            return false;
        mine = (mine + piece) % ringSize;
        theirs = (theirs + piece) % ringSize;
        count -= piece;
    }
    return true;
}

// The windowed frame is rotated so the window peak sits at time 0; samples before the peak wrap
// to the end negated, as the transform's anti-periodicity requires. Bin phases then refer to the
// instant of the window peak.
void StftProcessor::analyseFrame(size_t offset, std::complex<float>* spectrum)
{
    const size_t length = frameLength_;
    const size_t ringSize = inputRing_.size();
    const size_t start = (inputWritePos_ + 2 * ringSize - (offset + length)) % ringSize;
    const size_t wrapAt = std::min(length, ringSize - start);
    // Frame sample j is ring[start + j] before the wrap point and ring[start + j - ringSize] after.
    windowIntoFrame(static_cast<long>(start), 0, wrapAt);
    windowIntoFrame(static_cast<long>(start) - static_cast<long>(ringSize), wrapAt, length);
    std::fill(timeBuffer_.begin() + static_cast<long>(length - analysisPeak_),
        timeBuffer_.begin() + static_cast<long>(fftSize_ - analysisPeak_), 0.0f);
    fft_.forward(timeBuffer_.data(), spectrum);
}

// Frame samples jBegin .. jEnd-1, read from inputRing[j + ringShift].
void StftProcessor::windowIntoFrame(long ringShift, size_t jBegin, size_t jEnd)
{
    const size_t peak = analysisPeak_;
    const size_t wrapOffset = fftSize_ - peak;
    const float* __restrict ring = inputRing_.data();
    const float* __restrict window = window_.data();
    float* __restrict frame = timeBuffer_.data();
    const size_t split = std::clamp(peak, jBegin, jEnd);
    for (size_t j = jBegin; j < split; ++j)
        frame[wrapOffset + j] = -(ring[static_cast<long>(j) + ringShift] * window[j]);
    for (size_t j = split; j < jEnd; ++j)
        frame[j - peak] = ring[static_cast<long>(j) + ringShift] * window[j];
}

void StftProcessor::synthesiseFrame(const std::complex<float>* spectrum)
{
    const size_t length = frameLength_;
    const size_t start = outputReadPos_;
    fft_.inverse(spectrum, timeBuffer_.data());
    // Slots start .. length-1 first, then the part that wraps to 0 .. start-1.
    const size_t wrapAt = length - start;
    overlapAdd(static_cast<long>(start), 0, wrapAt);
    overlapAdd(static_cast<long>(start) - static_cast<long>(length), wrapAt, length);
}

// Frame samples jBegin .. jEnd-1 into output slot j + slotShift.
void StftProcessor::overlapAdd(long slotShift, size_t jBegin, size_t jEnd)
{
    const size_t peak = synthesisPeak_;
    const size_t wrapOffset = fftSize_ - peak;
    const float* __restrict frame = timeBuffer_.data();
    const float* __restrict window = window_.data();
    const float* __restrict products = windowProducts_.data();
    float* __restrict ring = outputRing_.data();
    float* __restrict sums = windowSum_.data();
    for (size_t j = jBegin; j < jEnd; ++j)
        sums[static_cast<long>(j) + slotShift] += products[j];
    const size_t split = std::clamp(peak, jBegin, jEnd);
    for (size_t j = jBegin; j < split; ++j)
        ring[static_cast<long>(j) + slotShift] -= frame[wrapOffset + j] * window[j];
    for (size_t j = split; j < jEnd; ++j)
        ring[static_cast<long>(j) + slotShift] += frame[j - peak] * window[j];
}

// Both walk the ring in at most two contiguous pieces, before and after the wrap point.
void StftProcessor::skipOutput(size_t count)
{
    while (count > 0) {
        const size_t piece = std::min(count, frameLength_ - outputReadPos_);
        float* ring = outputRing_.data() + outputReadPos_;
        float* sums = windowSum_.data() + outputReadPos_;
        std::fill(ring, ring + piece, 0.0f);
        std::fill(sums, sums + piece, kEmptyWindowSum);
        outputReadPos_ += piece;
        if (outputReadPos_ == frameLength_)
            outputReadPos_ = 0;
        count -= piece;
    }
}

void StftProcessor::readOutput(float* destination, size_t count)
{
    while (count > 0) {
        const size_t piece = std::min(count, frameLength_ - outputReadPos_);
        const float* __restrict ring = outputRing_.data() + outputReadPos_;
        const float* __restrict sums = windowSum_.data() + outputReadPos_;
        float* __restrict out = destination;
        for (size_t n = 0; n < piece; ++n)
            out[n] = ring[n] / sums[n];
        skipOutput(piece);
        destination += piece;
        count -= piece;
    }
}

} // namespace mirrafex
