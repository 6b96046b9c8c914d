#include "dsp/pitch/SpectralMapper.hpp"

#include "dsp/common/WideKernels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

// Packing the real and imaginary parts of these scalar complex products into vectors makes GCC
// store them separately and reload them as a pair, which stalls store forwarding on every bin.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

namespace mirrafex {

namespace {

// The per-bin arithmetic below is always inlined (MIRRAFEX_KERNEL): called, the complex values
// would pass through memory, and the bin loops are long enough for the compiler to stop inlining
// on its own.

using Complex = std::complex<float>;

constexpr float kTwoPiF = 6.2831855f;
constexpr uint32_t kRngModulus = 2147483647u;
constexpr int32_t kRngMultiplier = 48271;
constexpr int32_t kSchrageQuotient = 44488; // modulus / multiplier
constexpr int32_t kSchrageRemainder = 3399; // modulus % multiplier
constexpr float kTwoPowMinus31 = 4.656612873077393e-10f;
constexpr float kSmallestNormal = 1.1754944e-38f;
constexpr float kPredictionFloor = 1e-15f;
constexpr float kEnvelopeFloor = 1e-30f;
constexpr float kFundamentalSmoothing = 0.25f;

// Plain products: std::complex's operator* takes a slow path for infinities that is never needed here.
MIRRAFEX_KERNEL Complex mul(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// a * conj(b)
MIRRAFEX_KERNEL Complex mulConj(Complex a, Complex b)
{
    return {a.real() * b.real() + a.imag() * b.imag(), a.imag() * b.real() - a.real() * b.imag()};
}

MIRRAFEX_KERNEL float squaredMagnitude(Complex a)
{
    return a.real() * a.real() + a.imag() * a.imag();
}

// Square root of an energy ratio; ratios below the smallest normal float count as 0.
MIRRAFEX_KERNEL float magnitudeOfRatio(float ratio)
{
    return std::fabs(ratio) < kSmallestNormal ? 0.0f : std::sqrt(ratio);
}

// Linear interpolation at fractional bin x of a per-bin quantity stored with one zero on each side
// (bin j at padded[j + 1]); bins outside 0 .. B-1 count as 0.
template <typename T> MIRRAFEX_KERNEL T interpolate(const T* padded, float count, float x)
{
    if (!(x >= -1.0f && x < count))
        return T {};
    long i = static_cast<long>(x); // floor, without a library call
    if (static_cast<float>(i) > x)
        --i;
    const float r = x - static_cast<float>(i);
    const T lo = padded[i + 1];
    const T hi = padded[i + 2];
    return lo + (hi - lo) * r;
}

#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
#define MIRRAFEX_BIN_VECTORS 1
// Four bins at a time, in the compiler's portable vector types. Every lane runs exactly the
// operations of the scalar helpers above, in the same order, so the results are the same bits.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;

struct Complex4 {
    Float4 re;
    Float4 im;
};

MIRRAFEX_KERNEL Complex4 mul(Complex4 a, Complex4 b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

MIRRAFEX_KERNEL Complex4 mulConj(Complex4 a, Complex4 b)
{
    return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
}

MIRRAFEX_KERNEL Float4 select(Int4 mask, Float4 ifSet, Float4 ifClear)
{
    return reinterpret_cast<Float4>((mask & reinterpret_cast<Int4>(ifSet)) | (~mask & reinterpret_cast<Int4>(ifClear)));
}

// interpolate() split in two: where to read (floor and fraction, and whether x lies inside), then
// the reads, so one position serves several quantities.
struct Positions4 {
    Int4 index;
    Float4 fraction;
    Int4 inside;
};

MIRRAFEX_KERNEL Positions4 locate(Float4 x, float count)
{
    const Int4 inside = (x >= -1.0f) & (x < count);
    const Float4 clamped = select(inside, x, Float4 {}); // outside lanes read a valid bin, then drop it
    Int4 index = __builtin_convertvector(clamped, Int4);
    index += __builtin_convertvector(index, Float4) > clamped; // a true comparison is -1
    return {index, clamped - __builtin_convertvector(index, Float4), inside};
}

MIRRAFEX_KERNEL Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lane j gathers field(p[j]) from the element each lane points at.
template <typename T, typename Field> MIRRAFEX_KERNEL Float4 gather(const T* const (&p)[kLanes], Field field)
{
    return Float4 {field(*p[0]), field(*p[1]), field(*p[2]), field(*p[3])};
}

MIRRAFEX_KERNEL Float4 interpolate(const float* padded, const Positions4& at)
{
    const float* const p[kLanes]
        = {padded + at.index[0] + 1, padded + at.index[1] + 1, padded + at.index[2] + 1, padded + at.index[3] + 1};
    const Float4 lo = gather(p, [](const float& x) { return x; });
    const Float4 hi = gather(p, [](const float& x) { return (&x)[1]; });
    return select(at.inside, lo + (hi - lo) * at.fraction, Float4 {});
}

MIRRAFEX_KERNEL void store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// The two neighbours a lane interpolates between are adjacent, one 16-byte row per lane
// (lo.re, lo.im, hi.re, hi.im); a transpose turns the four rows into the four quantities.
MIRRAFEX_KERNEL Complex4 interpolate(const Complex* padded, const Positions4& at)
{
    const float* base = reinterpret_cast<const float*>(padded + 1);
    const Float4 r0 = load4(base + 2 * at.index[0]);
    const Float4 r1 = load4(base + 2 * at.index[1]);
    const Float4 r2 = load4(base + 2 * at.index[2]);
    const Float4 r3 = load4(base + 2 * at.index[3]);
    const Float4 low01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const Float4 low23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const Float4 high01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const Float4 high23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    const Complex4 lo {
        __builtin_shufflevector(low01, low23, 0, 1, 4, 5), __builtin_shufflevector(low01, low23, 2, 3, 6, 7)};
    const Complex4 hi {
        __builtin_shufflevector(high01, high23, 0, 1, 4, 5), __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
    return {select(at.inside, lo.re + (hi.re - lo.re) * at.fraction, Float4 {}),
        select(at.inside, lo.im + (hi.im - lo.im) * at.fraction, Float4 {})};
}

// Complex values stored as interleaved pairs.
MIRRAFEX_KERNEL void storeInterleaved(Complex* p, Complex4 v)
{
    float* out = reinterpret_cast<float*>(p);
    store4(out, __builtin_shufflevector(v.re, v.im, 0, 4, 1, 5));
    store4(out + 4, __builtin_shufflevector(v.re, v.im, 2, 6, 3, 7));
}
#endif

// Bin indices stay far below 2^24, so going through a signed integer gives the same float, without
// the extra steps an unsigned 64-bit conversion takes.
MIRRAFEX_KERNEL float binToFloat(size_t b)
{
    return static_cast<float>(static_cast<int32_t>(b));
}

uint32_t reduceSeed(uint64_t value)
{
    const uint32_t seed = static_cast<uint32_t>(value % kRngModulus);
    return seed == 0 ? 1u : seed;
}

// Minimal-standard step state * 48271 mod (2^31 - 1), without overflow (Schrage's method).
uint32_t nextRandom(uint32_t state)
{
    const int32_t s = static_cast<int32_t>(state);
    int32_t t = kRngMultiplier * (s % kSchrageQuotient) - kSchrageRemainder * (s / kSchrageQuotient);
    if (t < 0)
        t += static_cast<int32_t>(kRngModulus);
    return static_cast<uint32_t>(t);
}

} // namespace

SpectralMapper::SpectralMapper()
{
    std::random_device device;
    rngState_ = reduceSeed(device());
}

void SpectralMapper::seed(uint32_t value)
{
    rngState_ = reduceSeed(value);
}

void SpectralMapper::setup(size_t binCount, size_t fftSize, size_t hop)
{
    binCount_ = binCount;
    fftSize_ = fftSize;
    hop_ = hop;
    bins_.assign(binCount, SpectralBin {});
    predictions_.assign(binCount, BinPrediction {});
    binMap_.assign(binCount, BinMapping {});
    peaks_.clear();
    peaks_.reserve(binCount / 2 + 1);
    energySum_.assign(binCount, 0.0f);
    energySmooth_.assign(binCount, 0.0f);
    envelope_.assign(binCount + 2, 0.0f);
    paddedCurrent_.assign(binCount + 2, {});
    paddedPrevious_.assign(binCount + 2, {});
    paddedEnergy_.assign(binCount + 2, 0.0f);
    nearTerm_.assign(binCount, {});
    farTerm_.assign(binCount, {});
    runStarts_.assign(binCount / 2 + 2, 0);
    envelopeSourceIndex_.assign(binCount, 0);
    envelopeSourceFraction_.assign(binCount, 0.0f);
    envelopeSourcesValid_ = false;
    farNeighbour_ = static_cast<size_t>(std::round(static_cast<float>(fftSize) / static_cast<float>(hop)));

    const float size = static_cast<float>(fftSize);
    const float hopF = static_cast<float>(hop);
    const float startAngle = kTwoPiF * (0.5f / size) * hopF;
    const float stepAngle = kTwoPiF * hopF / size;
    const Complex step {std::cos(stepAngle), std::sin(stepAngle)};
    Complex rotation {std::cos(startAngle), std::sin(startAngle)};
    hopRotation_.resize(binCount);
    for (Complex& r : hopRotation_) {
        r = rotation;
        rotation = mul(rotation, step);
    }
}

void SpectralMapper::clear()
{
    clearBins();
    fundamentalWeighted_ = 0.0f;
    fundamentalWeight_ = 0.0f;
}

void SpectralMapper::clearBins()
{
    std::fill(bins_.begin(), bins_.end(), SpectralBin {});
    std::fill(paddedCurrent_.begin(), paddedCurrent_.end(), std::complex<float> {});
}

void SpectralMapper::loadPrevious(const std::complex<float>* spectrum)
{
    for (size_t b = 0; b < binCount_; ++b)
        bins_[b].previous = spectrum[b];
}

void SpectralMapper::loadCurrent(const std::complex<float>* spectrum)
{
    for (size_t b = 0; b < binCount_; ++b) {
        bins_[b].current = spectrum[b];
        paddedCurrent_[b + 1] = spectrum[b];
    }
}

void SpectralMapper::storeOutput(std::complex<float>* spectrum) const
{
    for (size_t b = 0; b < binCount_; ++b)
        spectrum[b] = bins_[b].synth;
}

// Below the limit partials keep their harmonic relation; above it the spectrum is shifted by a
// constant, continuous at the limit.
MIRRAFEX_KERNEL float SpectralMapper::mapFrequency(float f) const
{
    const float ratio = settings.pitchRatio;
    const float limit = settings.ratioLimit;
    return f <= limit ? f * ratio : f + (ratio - 1.0f) * limit;
}

void SpectralMapper::processFrame(float hopRatio)
{
    SpectralMapper* self = this;
    processFrames(&self, &hopRatio, 1);
}

// Mappers set up alike share the loops of their bin-to-bin recursions (the smoothing passes and
// the vertical prediction), so those recursions overlap instead of each waiting on its own latency.
// A mapper set up differently from the first of a group runs on its own.
void SpectralMapper::processFrames(SpectralMapper* const* mappers, const float* hopRatios, size_t count)
{
    SpectralMapper* group[kMaxGroup];
    float groupHopRatios[kMaxGroup];
    size_t grouped = 0;
    auto flush = [&]() {
        if (grouped > 0)
            processGroup(group, groupHopRatios, grouped);
        grouped = 0;
    };
    for (size_t k = 0; k < count; ++k) {
        SpectralMapper* m = mappers[k];
        if (grouped > 0 && (m->binCount_ != group[0]->binCount_ || m->farNeighbour_ != group[0]->farNeighbour_))
            flush();
        group[grouped] = m;
        groupHopRatios[grouped] = hopRatios[k];
        if (++grouped == kMaxGroup)
            flush();
    }
    flush();
}

void SpectralMapper::processGroup(SpectralMapper* const* mappers, const float* hopRatios, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        mappers[k]->beginFrame();
    smoothGroup(mappers, count);
    for (size_t k = 0; k < count; ++k)
        mappers[k]->mapAndCorrect();
    predictGroup(mappers, hopRatios, count);
    for (size_t k = 0; k < count; ++k)
        for (SpectralBin& bin : mappers[k]->bins_)
            bin.previous = bin.current;
}

void SpectralMapper::beginFrame()
{
    mapped_ = settings.pitchRatio != 1.0f;
    formants_ = settings.formantRatio != 1.0f || (settings.anchorFormants && mapped_);
    rotatePhases();
    computeEnergies();
    if (formants_)
        loadEnvelope();
}

void SpectralMapper::mapAndCorrect()
{
    if (mapped_) {
        findPeaks();
        buildMap();
    } else {
        setIdentityMap();
    }
    if (formants_)
        applyEnvelopeCorrection();
}

// Advances `previous` and `synth` of every bin by the phase a steady partial at the bin's centre
// gains over one hop, so the predictions only add the difference between input and output advance.
void SpectralMapper::rotatePhases()
{
    const Complex* rotation = hopRotation_.data();
    SpectralBin* bins = bins_.data();
    for (size_t b = 0; b < binCount_; ++b) {
        const Complex previous = bins[b].previous;
        const Complex synth = bins[b].synth;
        const Complex r = rotation[b];
        bins[b].previous = mul(previous, r);
        bins[b].synth = mul(synth, r);
    }
}

void SpectralMapper::computeEnergies()
{
    for (size_t b = 0; b < binCount_; ++b) {
        const float energy = squaredMagnitude(bins_[b].current);
        bins_[b].energy = energy;
        energySum_[b] = energy;
    }
}

namespace {

// Two backward-forward rounds of a one-pole smoother across frequency; the running value carries
// from pass to pass.
struct EnergySmoother {
    float* values;
    float slew;
    float e = 0.0f;
    void step(size_t b)
    {
        e += (values[b] - e) * slew;
        values[b] = e;
    }
};

// Peak-hold passes whose reach follows the fundamental spread each harmonic over the harmonic
// spacing; the min passes then pull the result back down onto the peaks. A held value that is
// infinite or undefined (decay 0) yields the envelope itself.
struct EnvelopeSmoother {
    float* values;
    float decay;
    float growth;
    float e = 0.0f;
    void holdMax(size_t b)
    {
        const float held = e * decay;
        e = held > values[b] ? held : values[b];
        values[b] = e;
    }
    void holdMin(size_t b)
    {
        const float held = e * growth;
        e = held < values[b] ? held : values[b];
        values[b] = e;
    }
};

// The hold reaches about half the fundamental's spacing in bins.
EnvelopeSmoother envelopeSmootherFor(float* envelope, float fundamentalBin)
{
    const float decay = 1.0f - 1.0f / (1.0f + fundamentalBin / 2.0f);
    return {envelope, decay, 1.0f / decay};
}

// The first four passes of both smoothers run in the same directions, so every smoother of the
// group steps in the same loops; the counts are fixed at compile time so the running values stay
// in registers.
template <size_t E, size_t V>
void runSmoothers(std::array<EnergySmoother, E> energy, std::array<EnvelopeSmoother, V> envelope, size_t count)
{
    for (int round = 0; round < 2; ++round) {
        for (size_t b = count; b-- > 0;) {
            for (EnergySmoother& s : energy)
                s.step(b);
            for (EnvelopeSmoother& s : envelope)
                s.holdMax(b);
        }
        for (size_t b = 0; b < count; ++b) {
            for (EnergySmoother& s : energy)
                s.step(b);
            for (EnvelopeSmoother& s : envelope)
                s.holdMax(b);
        }
    }
    for (size_t b = count; b-- > 0;)
        for (EnvelopeSmoother& s : envelope)
            s.holdMin(b);
    for (size_t b = 0; b < count; ++b)
        for (EnvelopeSmoother& s : envelope)
            s.holdMin(b);
}

template <size_t E, size_t V>
void runSmoothersFrom(const EnergySmoother* energy, const EnvelopeSmoother* envelope, size_t count)
{
    std::array<EnergySmoother, E> e {};
    std::array<EnvelopeSmoother, V> v {};
    std::copy(energy, energy + E, e.begin());
    std::copy(envelope, envelope + V, v.begin());
    runSmoothers(e, v, count);
}

template <size_t E>
void runSmoothersWithEnvelopes(const EnergySmoother* energy, const EnvelopeSmoother* envelope, size_t v, size_t count)
{
    switch (v) {
    case 0:
        return runSmoothersFrom<E, 0>(energy, envelope, count);
    case 1:
        return runSmoothersFrom<E, 1>(energy, envelope, count);
    case 2:
        return runSmoothersFrom<E, 2>(energy, envelope, count);
    default:
        return runSmoothersFrom<E, 3>(energy, envelope, count);
    }
}

void runSmoothers(const EnergySmoother* energy, size_t e, const EnvelopeSmoother* envelope, size_t v, size_t count)
{
    static_assert(SpectralMapper::kMaxGroup == 3, "one case per group size");
    switch (e) {
    case 0:
        return runSmoothersWithEnvelopes<0>(energy, envelope, v, count);
    case 1:
        return runSmoothersWithEnvelopes<1>(energy, envelope, v, count);
    case 2:
        return runSmoothersWithEnvelopes<2>(energy, envelope, v, count);
    default:
        return runSmoothersWithEnvelopes<3>(energy, envelope, v, count);
    }
}

} // namespace

// Peaks are found on energies smoothed across frequency; the envelope is smoothed with a reach
// that follows the fundamental.
void SpectralMapper::smoothGroup(SpectralMapper* const* mappers, size_t count)
{
    EnergySmoother energy[kMaxGroup] {};
    EnvelopeSmoother envelope[kMaxGroup] {};
    size_t e = 0, v = 0;
    for (size_t k = 0; k < count; ++k) {
        SpectralMapper& m = *mappers[k];
        if (m.mapped_) {
            std::copy(m.energySum_.begin(), m.energySum_.end(), m.energySmooth_.begin());
            const float slew = 1.0f / (1.0f + 0.5f * static_cast<float>(m.fftSize_) / static_cast<float>(m.hop_));
            energy[e++] = {m.energySmooth_.data(), slew};
        }
        if (m.formants_) {
            envelope[v++] = envelopeSmootherFor(m.envelope_.data(), m.fundamentalBin_);
        }
    }
    runSmoothers(energy, e, envelope, v, mappers[0]->binCount_);
}

// A peak is a run of bins standing above the smoothed energy; it is placed at its energy centroid.
// Where runs start is found first without branches, since on noisy spectra whether a bin stands
// above is close to a coin toss.
void SpectralMapper::findPeaks()
{
    const float* sum = energySum_.data();
    const float* smooth = energySmooth_.data();
    uint32_t* starts = runStarts_.data();
    size_t runs = 0;
    bool wasAbove = false;
    for (size_t b = 0; b < binCount_; ++b) {
        const bool above = sum[b] > smooth[b];
        starts[runs] = static_cast<uint32_t>(b);
        runs += static_cast<size_t>(above & !wasAbove);
        wasAbove = above;
    }

    peaks_.clear();
    const float size = static_cast<float>(fftSize_);
    for (size_t r = 0; r < runs; ++r) {
        float weighted = 0.0f;
        float total = 0.0f;
        for (size_t b = starts[r]; b < binCount_ && sum[b] > smooth[b]; ++b) {
            weighted += binToFloat(b) * sum[b];
            total += sum[b];
        }
        const float centroid = weighted / total;
        const float target = size * mapFrequency((centroid + 0.5f) / size) - 0.5f;
        peaks_.push_back({centroid, target});
    }
}

MIRRAFEX_KERNEL size_t SpectralMapper::clampToBins(float index) const
{
    if (!(index > 0.0f))
        return 0;
    if (index >= static_cast<float>(binCount_))
        return binCount_;
    return static_cast<size_t>(index);
}

// Each peak keeps its own offset between source and target; between peaks the offset moves along
// a smoothstep, and `slope` is the derivative of the resulting source position.
void SpectralMapper::buildMap()
{
    if (peaks_.empty()) {
        setIdentityMap();
        return;
    }
    const SpectralPeak& first = peaks_.front();
    for (size_t b = 0, end = clampToBins(std::ceil(first.targetBin)); b < end; ++b)
        binMap_[b] = {binToFloat(b) + first.sourceBin - first.targetBin, 1.0f};

    for (size_t p = 0; p + 1 < peaks_.size(); ++p) {
        const float s0 = peaks_[p].sourceBin, t0 = peaks_[p].targetBin;
        const float s1 = peaks_[p + 1].sourceBin, t1 = peaks_[p + 1].targetBin;
        const float k = 1.0f / (t1 - t0);
        const float span = (s1 - t1) - (s0 - t0);
        const size_t end = clampToBins(std::ceil(t1));
        for (size_t b = clampToBins(std::ceil(t0)); b < end; ++b) {
            const float fb = binToFloat(b);
            const float r = (fb - t0) * k;
            binMap_[b].sourceBin = fb + (s0 - t0) + r * r * (3.0f - 2.0f * r) * span;
            binMap_[b].slope = 1.0f + 6.0f * r * (1.0f - r) * span * k;
        }
    }

    // Starts at the integer part, so it may overwrite the last bin of the segment before.
    const SpectralPeak& last = peaks_.back();
    for (size_t b = clampToBins(std::trunc(last.targetBin)); b < binCount_; ++b)
        binMap_[b] = {binToFloat(b) + last.sourceBin - last.targetBin, 1.0f};
}

void SpectralMapper::setIdentityMap()
{
    for (size_t b = 0; b < binCount_; ++b)
        binMap_[b] = {binToFloat(b), 1.0f};
}

// Continues output bin b from its previous value by the input's phase advance at the source
// position. The magnitude is replaced in the vertical pass; the division only keeps it in range.
MIRRAFEX_KERNEL void SpectralMapper::predictHorizontally(size_t b)
{
    const float count = static_cast<float>(binCount_);
    const BinMapping m = binMap_[b];
    const float energy = interpolate(paddedEnergy_.data(), count, m.sourceBin) * std::max(m.slope, 0.0f);
    const float previousEnergy = predictions_[b].energy;
    predictions_[b].energy = energy;
    const Complex value = interpolate(paddedCurrent_.data(), count, m.sourceBin);
    predictions_[b].value = value;
    const Complex before = interpolate(paddedPrevious_.data(), count, m.sourceBin);
    const Complex advanced = mul(bins_[b].synth, mulConj(value, before));
    const float scale = std::max(previousEnergy, energy) + kPredictionFloor;
    bins_[b].synth = {advanced.real() / scale, advanced.imag() / scale};
}

// The products that turn a neighbour's value by the analysis phase difference across `reach` bins
// (and W * reach), looking down from bin b.
MIRRAFEX_KERNEL void SpectralMapper::predictNeighbourTerms(size_t b, float reach)
{
    const float count = static_cast<float>(binCount_);
    const Complex v = predictions_[b].value;
    const float s = binMap_[b].sourceBin;
    nearTerm_[b] = mulConj(v, interpolate(paddedCurrent_.data(), count, s - reach));
    farTerm_[b] = mulConj(v, interpolate(paddedCurrent_.data(), count, s - static_cast<float>(farNeighbour_) * reach));
}

#ifdef MIRRAFEX_BIN_VECTORS
// predictHorizontally and predictNeighbourTerms for bins b .. b + 3.
MIRRAFEX_KERNEL void SpectralMapper::prepareFourBins(size_t b, float reach)
{
    static_assert(sizeof(BinMapping) == 2 * sizeof(float), "mappings are read as pairs of floats");
    static_assert(sizeof(BinPrediction) == 3 * sizeof(float), "predictions are read as triples of floats");
    // Four mappings are (source, slope) x 4; four predictions are (energy, re, im) x 4.
    const float* map = reinterpret_cast<const float*>(&binMap_[b]);
    const Float4 map01 = load4(map);
    const Float4 map23 = load4(map + 4);
    const Float4 source = __builtin_shufflevector(map01, map23, 0, 2, 4, 6);
    const Float4 slope = __builtin_shufflevector(map01, map23, 1, 3, 5, 7);
    float* prediction = reinterpret_cast<float*>(&predictions_[b]);
    const Float4 energies012 = __builtin_shufflevector(load4(prediction), load4(prediction + 4), 0, 3, 6, 7);
    const Float4 previousEnergy = __builtin_shufflevector(energies012, load4(prediction + 8), 0, 1, 2, 5);
    const SpectralBin* const bin[kLanes] = {&bins_[b], &bins_[b + 1], &bins_[b + 2], &bins_[b + 3]};
    const Complex4 synth {gather(bin, [](const SpectralBin& x) { return x.synth.real(); }),
        gather(bin, [](const SpectralBin& x) { return x.synth.imag(); })};
    const float count = static_cast<float>(binCount_);
    const Positions4 at = locate(source, count);
    const Float4 energy = interpolate(paddedEnergy_.data(), at) * select(slope < 0.0f, Float4 {}, slope);
    const Complex4 value = interpolate(paddedCurrent_.data(), at);
    const Complex4 before = interpolate(paddedPrevious_.data(), at);
    const Complex4 advanced = mul(synth, mulConj(value, before));
    const Float4 scale = select(previousEnergy < energy, energy, previousEnergy) + kPredictionFloor;
    const Float4 synthRe = advanced.re / scale;
    const Float4 synthIm = advanced.im / scale;
    const Complex4 nearTerm = mulConj(value, interpolate(paddedCurrent_.data(), locate(source - reach, count)));
    const float farReach = static_cast<float>(farNeighbour_) * reach;
    const Complex4 farTerm = mulConj(value, interpolate(paddedCurrent_.data(), locate(source - farReach, count)));
    // (energy, re, im) x 4 as three rows: e0 r0 i0 e1 | r1 i1 e2 r2 | i2 e3 r3 i3.
    const Float4 energyReal = __builtin_shufflevector(energy, value.re, 0, 4, 1, 5);
    store4(prediction, __builtin_shufflevector(energyReal, value.im, 0, 1, 4, 2));
    const Float4 realImag = __builtin_shufflevector(value.re, value.im, 1, 5, 2, 6);
    store4(prediction + 4, __builtin_shufflevector(realImag, energy, 0, 1, 6, 2));
    const Float4 imagEnergy = __builtin_shufflevector(value.im, energy, 2, 7, 3, 7);
    store4(prediction + 8, __builtin_shufflevector(imagEnergy, value.re, 0, 1, 7, 2));
    for (size_t j = 0; j < kLanes; ++j)
        bins_[b + j].synth = {synthRe[j], synthIm[j]};
    storeInterleaved(&nearTerm_[b], nearTerm);
    storeInterleaved(&farTerm_[b], farTerm);
}
#endif

// Each output bin takes its phase from its neighbours one and W bins away, each turned by the phase
// difference the analysis shows across that distance, and the energy the map asks for. After a
// large gap (hopRatio > 2) the distance is drawn at random, which decorrelates the restart.
void SpectralMapper::predictGroup(SpectralMapper* const* mappers, const float* hopRatios, size_t count)
{
    SpectralMapper* steady[kMaxGroup];
    float reach[kMaxGroup];
    size_t steadyCount = 0;
    for (size_t k = 0; k < count; ++k) {
        SpectralMapper& m = *mappers[k];
        // The interpolated quantities as they stand now, each with a zero on either side.
        for (size_t b = 0; b < m.binCount_; ++b) {
            m.paddedEnergy_[b + 1] = m.bins_[b].energy;
            m.paddedPrevious_[b + 1] = m.bins_[b].previous;
        }
        const float t = std::max(hopRatios[k], 0.5f);
        if (t > 2.0f) {
            m.predictWithDraws(t);
        } else {
            steady[steadyCount] = &m;
            reach[steadyCount++] = t;
        }
    }
    static_assert(kMaxGroup == 3, "one case per group size");
    switch (steadyCount) {
    case 0:
        break;
    case 1:
        predictSteadily<1>(steady, reach);
        break;
    case 2:
        predictSteadily<2>(steady, reach);
        break;
    default:
        predictSteadily<3>(steady, reach);
        break;
    }
}

// Phase from the neighbours, with this frame's energy, for bin b; the lower neighbours are final,
// the upper ones still hold their horizontal predictions.
MIRRAFEX_KERNEL void SpectralMapper::predictVertically(size_t b)
{
    const size_t count = binCount_;
    const size_t far = farNeighbour_;
    SpectralBin* bins = bins_.data();
    Complex phase {};
    if (b > 0) {
        phase += mul(bins[b - 1].synth, nearTerm_[b]);
        if (b >= far)
            phase += mul(bins[b - far].synth, farTerm_[b]);
    }
    if (b + 1 < count) {
        phase += mul(bins[b + 1].synth, std::conj(nearTerm_[b + 1]));
        if (b + far < count)
            phase += mul(bins[b + far].synth, std::conj(farTerm_[b + far]));
    }
    const Complex v = predictions_[b].value;
    float n = squaredMagnitude(phase);
    if (n <= kPredictionFloor) {
        phase = v;
        n = squaredMagnitude(v) + kPredictionFloor;
    }
    bins[b].synth = phase * magnitudeOfRatio(predictions_[b].energy / n);
}

// Without draws the distance is the same for every bin. The bin-to-bin chain of the vertical step
// is the slow part, so the independent work for bin b + W + 1 (the furthest the step of bin b
// reads) runs in the same loop and fills its latency, as do the chains of the other mappers.
// Grouped mappers have the same bin count and W.
template <size_t K> void SpectralMapper::predictSteadily(SpectralMapper* const* mappers, const float* reach)
{
    const size_t count = mappers[0]->binCount_;
    const size_t lead = std::min(count, mappers[0]->farNeighbour_ + 1);
    size_t prepared = 0;
    auto prepareUpTo = [&](size_t end) {
        while (prepared < end) {
#ifdef MIRRAFEX_BIN_VECTORS
            if (prepared + kLanes <= count) {
                for (size_t k = 0; k < K; ++k)
                    mappers[k]->prepareFourBins(prepared, reach[k]);
                prepared += kLanes;
                continue;
            }
#endif
            for (size_t k = 0; k < K; ++k) {
                mappers[k]->predictHorizontally(prepared);
                mappers[k]->predictNeighbourTerms(prepared, reach[k]);
            }
            ++prepared;
        }
    };
    prepareUpTo(lead);
    for (size_t b = 0; b < count; ++b) {
        prepareUpTo(std::min(count, b + lead));
        for (size_t k = 0; k < K; ++k)
            mappers[k]->predictVertically(b);
    }
}

// After a large gap: two draws per bin in [4 - t, t), downward then upward, in bin order.
void SpectralMapper::predictWithDraws(float t)
{
    const float low = 4.0f - t;
    const float scale = (t - low) * kTwoPowMinus31;
    auto draw = [&]() {
        rngState_ = nextRandom(rngState_);
        return static_cast<float>(rngState_ - 1) * scale + low;
    };
    const size_t count = binCount_;
    const size_t far = farNeighbour_;
    const float farF = static_cast<float>(far);
    SpectralBin* bins = bins_.data();
    const float countF = static_cast<float>(count);
    const Complex* current = paddedCurrent_.data();
    auto currentAt = [&](float x) { return interpolate(current, countF, x); };

    for (size_t b = 0; b < count; ++b)
        predictHorizontally(b);
    for (size_t b = 0; b < count; ++b) {
        const Complex v = predictions_[b].value;
        const float s = binMap_[b].sourceBin;
        Complex phase {};
        if (b > 0) {
            const float d = draw();
            phase += mul(bins[b - 1].synth, mulConj(v, currentAt(s - d)));
            if (b >= far)
                phase += mul(bins[b - far].synth, mulConj(v, currentAt(s - farF * d)));
        }
        if (b + 1 < count) {
            const float d = draw();
            const Complex vUp = predictions_[b + 1].value;
            const float sUp = binMap_[b + 1].sourceBin;
            phase += mul(bins[b + 1].synth, std::conj(mulConj(vUp, currentAt(sUp - d))));
            if (b + far < count) {
                const Complex vFar = predictions_[b + far].value;
                const float sFar = binMap_[b + far].sourceBin;
                phase += mul(bins[b + far].synth, std::conj(mulConj(vFar, currentAt(sFar - farF * d))));
            }
        }
        float n = squaredMagnitude(phase);
        if (n <= kPredictionFloor) {
            phase = v;
            n = squaredMagnitude(v) + kPredictionFloor;
        }
        bins[b].synth = phase * magnitudeOfRatio(predictions_[b].energy / n);
    }
}

void SpectralMapper::correctFormants()
{
    loadEnvelope();
    const EnvelopeSmoother envelope = envelopeSmootherFor(envelope_.data(), fundamentalBin_);
    runSmoothers(nullptr, 0, &envelope, 1, binCount_);
    applyEnvelopeCorrection();
}

// The unsmoothed envelope is the bin energies; the fundamental is estimated from it.
void SpectralMapper::loadEnvelope()
{
    std::fill(envelope_.begin(), envelope_.end(), 0.0f);
    for (size_t b = 0; b < binCount_; ++b)
        envelope_[b] = bins_[b].energy;
    fundamentalBin_ = estimateFundamental();
}

void SpectralMapper::applyEnvelopeCorrection()
{
    if (!envelopeSourcesFitSettings())
        locateEnvelopeSources();
    const float* env = envelope_.data();
    const uint32_t* index = envelopeSourceIndex_.data();
    const float* fraction = envelopeSourceFraction_.data();
    for (size_t b = 0; b < binCount_; ++b) {
        const uint32_t i = index[b];
        const float wanted = env[i] + (env[i + 1] - env[i]) * fraction[b];
        bins_[b].energy = bins_[b].energy * wanted / (env[b] + kEnvelopeFloor);
    }
}

bool SpectralMapper::envelopeSourcesFitSettings() const
{
    const MapperSettings& located = envelopeSourcesSettings_;
    return envelopeSourcesValid_ && located.pitchRatio == settings.pitchRatio
        && located.ratioLimit == settings.ratioLimit && located.formantRatio == settings.formantRatio
        && located.formantRatioInverse == settings.formantRatioInverse;
}

// Where the envelope is read for each bin: its destination under the frequency map, mapped back
// with the formant ratio in place of the pitch ratio. It only changes with the ratios, so it is
// kept from frame to frame.
void SpectralMapper::locateEnvelopeSources()
{
    const float size = static_cast<float>(fftSize_);
    const float count = static_cast<float>(binCount_);
    const float limit = settings.ratioLimit;
    for (size_t b = 0; b < binCount_; ++b) {
        const float f = mapFrequency((static_cast<float>(b) + 0.5f) / size);
        const float g = f * settings.formantRatioInverse;
        const float source = g > limit ? f + (1.0f - settings.formantRatio) * limit : g;
        const float s = size * source - 0.5f;
        // Sources below bin -1/2 carry nothing: they read the zero entry past the top.
        uint32_t i = static_cast<uint32_t>(binCount_);
        float fraction = 0.0f;
        if (s >= 0.0f) {
            const float x = std::min(s, count);
            i = static_cast<uint32_t>(x);
            fraction = x - static_cast<float>(i);
        }
        envelopeSourceIndex_[b] = i;
        envelopeSourceFraction_[b] = fraction;
    }
    envelopeSourcesSettings_ = settings;
    envelopeSourcesValid_ = true;
}

// The strongest local maximum, reduced modulo its distance to a strong neighbouring maximum, with a
// loudness-weighted smoothing over frames so loud frames dominate.
float SpectralMapper::estimateFundamental()
{
    const float* env = envelope_.data();
    const long end = static_cast<long>(binCount_) - 1;
    long i1 = 0, i2 = 0, i3 = 0;
    float third = env[0];
    auto consider = [&](long b) {
        const float e = env[b];
        // Evaluated without short cuts: few bins beat the third strongest maximum, but whether a bin
        // is a local maximum is unpredictable on noisy spectra.
        const bool candidate = (e >= env[b - 1]) & (e > env[b + 1]) & (e > third);
        if (!candidate)
            return;
        if (!(e > env[i2])) {
            i3 = b;
        } else if (!(e > env[i1])) {
            i3 = i2;
            i2 = b;
        } else {
            i3 = i2;
            i2 = i1;
            i1 = b;
        }
        third = env[i3];
    };
    long b = 1;
#ifdef MIRRAFEX_BIN_VECTORS
    // The third strongest maximum only grows, so four bins that all fail against its current value
    // fail one by one too; only groups with a candidate are looked at bin by bin.
    for (; b + static_cast<long>(kLanes) <= end; b += static_cast<long>(kLanes)) {
        const Float4 e = load4(env + b);
        const Int4 candidates = (e >= load4(env + b - 1)) & (e > load4(env + b + 1)) & (e > third);
        if ((candidates[0] | candidates[1] | candidates[2] | candidates[3]) == 0)
            continue;
        for (long j = 0; j < static_cast<long>(kLanes); ++j)
            consider(b + j);
    }
#endif
    for (; b < end; ++b)
        consider(b);
    long p = i1;
    const float w = env[i1];
    auto reduceBy = [&p](long other) {
        const long d = std::labs(p - other);
        if (d > p / 8 && d < (7 * p) / 8)
            p %= d;
    };
    if (static_cast<double>(env[i2]) > 0.1 * static_cast<double>(w)) {
        reduceBy(i2);
        if (static_cast<double>(env[i3]) > 0.01 * static_cast<double>(w))
            reduceBy(i3);
    }
    fundamentalWeighted_ += (static_cast<float>(p) * w - fundamentalWeighted_) * kFundamentalSmoothing;
    fundamentalWeight_ += (w - fundamentalWeight_) * kFundamentalSmoothing;
    return fundamentalWeighted_ / (fundamentalWeight_ + kEnvelopeFloor);
}

} // namespace mirrafex
