#include "dsp/pitch/PartialMap.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/WideKernels.hpp"
#include "dsp/pitch/RegionPlacement.hpp"
#include "dsp/pitch/UnitTurn.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

using Complex = std::complex<float>;

// A peak's true frequency lies within half a bin of its bin; a phase advance that says more than
// one bin away comes from interference or change and is held at one bin.
constexpr float kMaxBinOffset = 1.0f;
// Keeps the logarithms of silent bins finite.
constexpr float kEnergyFloor = 1e-30f;
// The formant correction boosts by at most 60 dB: a high partial moved down into a formant may
// need 40 dB, more would only lift what lies under the envelope's floor.
constexpr float kMaxFormantLogGain = 13.815511f; // ln(10^6) in energy
// The fundamental is searched between these, in Hz.
constexpr float kLowestFundamentalHz = 50.0f;
constexpr float kHighestFundamentalHz = 1000.0f;

// x - round(x), in [-0.5, 0.5]
double fractionalCycles(double x)
{
    return x - nearestInteger(x);
}

// atan2 within 1e-5 radians (Abramowitz and Stegun 4.4.49 on [0, 1], with the octant folded in):
// a partial's frequency from it is off by 1e-4 Hz at most, far below any audible or measured
// mistuning, at a fraction of the library's cost.
float quickAtan2(float y, float x)
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kPiF = 3.1415927f;
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float small = std::min(ax, ay), large = std::max(ax, ay);
    if (!(large > 0.0f))
        return 0.0f;
    const float t = small / large;
    const float t2 = t * t;
    // The octant is folded in by choosing between values computed either way: on noisy spectra
    // the signs are a coin toss, and branches on them would mostly be mispredicted.
    const float inFirst
        = t * (0.9998660f + t2 * (-0.3302995f + t2 * (0.1801410f + t2 * (-0.0851330f + t2 * 0.0208351f))));
    const float inQuarter = ay > ax ? kHalfPi - inFirst : inFirst;
    const float inHalf = x < 0.0f ? kPiF - inQuarter : inQuarter;
    const float below = -inHalf;
    return y < 0.0f ? below : inHalf;
}

// The peak of a parabola through three log energies: its offset from the middle bin and its height.
struct Vertex {
    float offset;
    float height;
};

Vertex parabolaVertex(float left, float middle, float right)
{
    const float curvature = left - 2.0f * middle + right;
    if (!(curvature < 0.0f))
        return {0.0f, middle};
    const float offset = std::clamp(0.5f * (left - right) / curvature, -0.5f, 0.5f);
    return {offset, middle - 0.25f * (left - right) * offset};
}

} // namespace

void PartialMap::setup(size_t binCount, size_t fftSize, const std::vector<float>& window, size_t windowPeak)
{
    binCount_ = binCount;
    fftSize_ = fftSize;
    energy_.assign(binCount, 0.0f);
    previousEnergy_.assign(binCount, 0.0f);
    peakMarks_.assign(binCount, 0);
    peakBins_.assign(binCount + 1, 0);
    mover_.setup(binCount);
    binAdvance_.assign(binCount, {});
    binAdvanceFor_ = -1.0f;
    lobe_.setup(window, windowPeak, fftSize);
    const size_t maxRegions = binCount / 2 + 2;
    regions_.assign(maxRegions, PartialRegion {});
    previous_.assign(maxRegions, PartialRegion {});
    sourceBins_.assign(maxRegions, 0.0f);
    phaseSteps_.assign(maxRegions, 0.0f);
    onsets_.assign(maxRegions, 0);
    previousPhases_.assign(maxRegions, 0.0);
    shifts_.assign(maxRegions, 0.0f);
    phases_.assign(maxRegions, 0.0);
    placementScratch_.assign(maxRegions, 0);
    turns_.assign(maxRegions, {});
    wideKernels_ = processorHasWideKernels();
    envelope_.setup(maxRegions);
    fundamental_.setup(kLowestFundamentalHz, kHighestFundamentalHz);
    clear();
}

void PartialMap::clear()
{
    decideIdentity();
    previousCount_ = 0;
    peakCount_ = 0;
    fundamentalHz_ = 0.0f;
}

void PartialMap::decideIdentity()
{
    identity_ = true;
    count_ = 1;
    regions_[0] = PartialRegion {};
}

void PartialMap::adopt(const PartialMap& other)
{
    identity_ = other.identity_;
    count_ = other.count_;
    std::copy(other.regions_.begin(), other.regions_.begin() + static_cast<long>(count_), regions_.begin());
    fundamentalHz_ = other.fundamentalHz_;
}

bool PartialMap::analysesLike(const PartialMap& other) const
{
    return binCount_ == other.binCount_ && fftSize_ == other.fftSize_ && lobe_ == other.lobe_;
}

// This frame's regions become the previous ones; their phases carry on.
void PartialMap::startFrame()
{
    std::swap(regions_, previous_);
    previousCount_ = identity_ ? 0 : count_;
}

void PartialMap::decide(
    const SpectrumPair* spectra, size_t count, FrameTiming timing, const MapperSettings& settings, bool withLevels)
{
    startFrame();
    if (!settings.analyses()) {
        decideIdentity();
        return;
    }
    analyse(spectra, count, timing, withLevels || settings.correctsFormants());
    placeRegions(timing, settings);
}

void PartialMap::decideFrom(const PartialMap& analysed, FrameTiming timing, const MapperSettings& settings)
{
    startFrame();
    if (!settings.analyses()) {
        decideIdentity();
        return;
    }
    peakCount_ = analysed.peakCount_;
    count_ = peakCount_;
    std::copy(analysed.regions_.begin(), analysed.regions_.begin() + static_cast<long>(count_), regions_.begin());
    placeRegions(timing, settings);
}

// Everything that depends on the spectra alone: the peaks, their partials' frequencies and the
// regions around them.
void PartialMap::analyse(const SpectrumPair* spectra, size_t count, FrameTiming timing, bool withLevels)
{
    sumEnergies(spectra, count);
    findPeaks();
    peakCount_ = count_;
    if (count_ == 0)
        return;
    locatePartials(spectra, count, timing, withLevels);
    splitRegions();
    markSteadyPeaks();
    findOnsets(spectra, count);
}

// Where each region goes and how it turns, with these settings.
void PartialMap::placeRegions(FrameTiming timing, const MapperSettings& settings)
{
    if (count_ == 0) {
        decideIdentity();
        return;
    }
    identity_ = false;
    turnRegions(timing, settings);
    if (settings.correctsFormants())
        correctFormants(settings);
}

// Squares are never -0, so the first channel's energies can be stored as they are rather than
// added to zeros: the sums come out the same.
void PartialMap::sumEnergies(const SpectrumPair* spectra, size_t count)
{
    if (count == 0) {
        std::fill(energy_.begin(), energy_.end(), 0.0f);
        std::fill(previousEnergy_.begin(), previousEnergy_.end(), 0.0f);
        return;
    }
    {
        const Complex* x = spectra[0].current;
        const Complex* p = spectra[0].previous;
        for (size_t b = 0; b < binCount_; ++b) {
            energy_[b] = x[b].real() * x[b].real() + x[b].imag() * x[b].imag();
            previousEnergy_[b] = p[b].real() * p[b].real() + p[b].imag() * p[b].imag();
        }
    }
    for (size_t s = 1; s < count; ++s) {
        const Complex* x = spectra[s].current;
        const Complex* p = spectra[s].previous;
        for (size_t b = 0; b < binCount_; ++b) {
            energy_[b] += x[b].real() * x[b].real() + x[b].imag() * x[b].imag();
            previousEnergy_[b] += p[b].real() * p[b].real() + p[b].imag() * p[b].imag();
        }
    }
}

// A peak is a bin louder than the one below it and at least as loud as the one above; bins
// outside the spectrum count as silent.
// Written without branches on the data (on noisy spectra whether a bin is a peak is close to a coin
// toss): every bin is marked in a loop that vectorises, and the marked bins are then gathered.
void PartialMap::findPeaks()
{
    const float* e = energy_.data();
    uint32_t* isPeak = peakMarks_.data();
    const size_t last = binCount_ - 1;
    auto mark = [](float at, float below, float above) { return static_cast<uint32_t>((at > below) & (at >= above)); };
    isPeak[0] = mark(e[0], 0.0f, binCount_ > 1 ? e[1] : 0.0f);
    for (size_t b = 1; b < last; ++b)
        isPeak[b] = mark(e[b], e[b - 1], e[b + 1]);
    if (last > 0)
        isPeak[last] = mark(e[last], e[last - 1], 0.0f);
    uint32_t* peaks = peakBins_.data();
    size_t count = 0;
    for (size_t b = 0; b < binCount_; ++b) {
        peaks[count] = static_cast<uint32_t>(b);
        count += isPeak[b];
    }
    for (size_t r = 0; r < count; ++r)
        regions_[r].peakBin = peaks[r];
    count_ = count;
}

// The phase a steady partial gains between the two analyses is 2 pi f times their distance; the
// part beyond the bin centre's own advance places the partial within the bin. Where there is no
// previous analysis, a parabola through the log energies places it instead. The parabola's height,
// the partial's level, is only worked out where that placement or the formant correction needs it.
void PartialMap::locatePartials(const SpectrumPair* spectra, size_t count, FrameTiming timing, bool withLevels)
{
    if (timing.inputAdvance != binAdvanceFor_)
        tabulateBinAdvance(timing.inputAdvance);
    const float toBins = static_cast<float>(static_cast<double>(fftSize_) / (kTwoPi * timing.inputAdvance));
    for (size_t r = 0; r < count_; ++r) {
        PartialRegion& region = regions_[r];
        const size_t k = region.peakBin;
        Complex cross;
        for (size_t s = 0; s < count; ++s)
            cross += spectra[s].current[k] * std::conj(spectra[s].previous[k]);
        const bool phased = std::norm(cross) > 0.0f && timing.inputAdvance > 0.0f;
        float offset = 0.0f;
        if (phased) {
            // Turned back by the bin centre's advance, what is left is the deviation.
            const Complex deviation = cross * binAdvance_[k];
            offset = std::clamp(quickAtan2(deviation.imag(), deviation.real()) * toBins, -kMaxBinOffset, kMaxBinOffset);
        }
        region.logEnergy = 0.0f;
        if (!phased || withLevels) {
            const float below = k > 0 ? energy_[k - 1] : 0.0f;
            const float above = k + 1 < binCount_ ? energy_[k + 1] : 0.0f;
            const Vertex vertex = parabolaVertex(
                stableLog(below + kEnergyFloor), stableLog(energy_[k] + kEnergyFloor), stableLog(above + kEnergyFloor));
            region.logEnergy = vertex.height;
            if (!phased)
                offset = vertex.offset;
        }
        region.sourceBin = static_cast<float>(k) + offset;
    }
}

// e^(-i 2 pi f(b) advance) for every bin, in double precision before rounding.
void PartialMap::tabulateBinAdvance(float advance)
{
    const double size = static_cast<double>(fftSize_);
    for (size_t b = 0; b < binCount_; ++b) {
        const double angle = kTwoPi * fractionalCycles((static_cast<double>(b) + 0.5) * advance / size);
        binAdvance_[b] = {static_cast<float>(std::cos(angle)), static_cast<float>(-std::sin(angle))};
    }
    binAdvanceFor_ = advance;
}

// Neighbouring regions meet at the quietest bin between their peaks, which starts the upper one.
void PartialMap::splitRegions()
{
    regions_[0].firstBin = 0;
    for (size_t r = 1; r < count_; ++r) {
        size_t quietest = regions_[r - 1].peakBin + 1;
        float lowest = energy_[quietest];
        for (size_t b = quietest + 1; b <= regions_[r].peakBin; ++b) {
            const bool lower = energy_[b] < lowest;
            lowest = lower ? energy_[b] : lowest;
            quietest = lower ? b : quietest;
        }
        regions_[r].firstBin = static_cast<uint32_t>(quietest);
    }
}

// A peak is steady when the bins around it follow the window's lobe at its frequency within -20 dB.
void PartialMap::markSteadyPeaks()
{
    constexpr long kReach = 2;
    constexpr float kTolerance = 0.01f;
    // What spills from a peak this far (60 dB) below the loudest one is lost in what lies beside it.
    constexpr float kQuietPeak = 1e-6f;
    float loudest = 0.0f;
    for (size_t r = 0; r < count_; ++r)
        loudest = std::max(loudest, energy_[regions_[r].peakBin]);
    for (size_t r = 0; r < count_; ++r) {
        PartialRegion& region = regions_[r];
        region.steady = false;
        if (energy_[region.peakBin] < kQuietPeak * loudest)
            continue;
        const long k = region.peakBin;
        const float atPeak = lobe_.shape(static_cast<float>(k) - region.sourceBin);
        const float peakAmplitude = std::sqrt(energy_[static_cast<size_t>(k)]);
        float error = 0.0f, expected = 0.0f;
        int neighbours = 0;
        auto compare = [&](long b) {
            const float predicted = lobe_.shape(static_cast<float>(b) - region.sourceBin) / atPeak;
            const float measured = std::sqrt(energy_[static_cast<size_t>(b)]) / peakAmplitude;
            error += (measured - predicted) * (measured - predicted);
            expected += predicted * predicted;
            ++neighbours;
        };
        const long lastBin = static_cast<long>(binCount_) - 1;
        if (k >= kReach && k + kReach <= lastBin) {
            // Away from the ends, the loop below written out.
            static_assert(kReach == 2, "the neighbours written out");
            compare(k - 2);
            compare(k - 1);
            compare(k + 1);
            compare(k + 2);
        } else {
            for (long b = std::max(0L, k - kReach); b <= std::min(lastBin, k + kReach); ++b) {
                if (b != k)
                    compare(b);
            }
        }
        region.steady = atPeak > 0.0f && neighbours >= 2 && error < kTolerance * expected;
    }
}

// A region whose energy grew more than fourfold (6 dB) in one hop holds an onset. Its phase step
// from bin to bin locates the onset in time; turning the moved region by its shift times that step
// keeps the onset where it was, and all such regions together, instead of smearing it over the
// frame.
void PartialMap::findOnsets(const SpectrumPair* spectra, size_t count)
{
    constexpr float kOnsetGrowth = 4.0f;
    for (size_t r = 0; r < count_; ++r) {
        PartialRegion& region = regions_[r];
        const size_t first = region.firstBin;
        const size_t end = r + 1 < count_ ? regions_[r + 1].firstBin : binCount_;
        float now = 0.0f, before = 0.0f;
        for (size_t b = first; b < end; ++b) {
            now += energy_[b];
            before += previousEnergy_[b];
        }
        region.onset = now > kOnsetGrowth * before;
        if (!region.onset)
            continue;
        Complex step;
        for (size_t s = 0; s < count; ++s) {
            const Complex* x = spectra[s].current;
            for (size_t b = first; b + 1 < end; ++b)
                step += x[b + 1] * std::conj(x[b]);
        }
        region.phaseStep = static_cast<float>(std::atan2(double(step.imag()), double(step.real())));
    }
}

// Each region moves from its partial's frequency to the mapped one and turns to continue the
// region that held its peak in the previous frame (see placeRegion).
void PartialMap::turnRegions(FrameTiming timing, const MapperSettings& settings)
{
    size_t held = 0; // the previous region that holds the peak; peaks ascend
    for (size_t r = 0; r < count_; ++r) {
        const PartialRegion& region = regions_[r];
        while (held + 1 < previousCount_ && previous_[held + 1].firstBin <= region.peakBin)
            ++held;
        previousPhases_[r] = previousCount_ > 0 ? previous_[held].phase : 0.0;
        sourceBins_[r] = region.sourceBin;
        phaseSteps_[r] = region.phaseStep;
        onsets_[r] = static_cast<uint64_t>(region.onset);
    }
    const PlacementFrame frame {static_cast<double>(fftSize_), static_cast<double>(timing.outputAdvance),
        static_cast<double>(settings.pitchRatio), static_cast<double>(settings.ratioLimit)};
    mirrafex::placeRegions({sourceBins_.data(), phaseSteps_.data(), onsets_.data(), previousPhases_.data(),
                               shifts_.data(), phases_.data(), placementScratch_.data()},
        count_, frame, wideKernels_);
    // The double cos and sin rounded to float: the float versions of the Linux and Windows C
    // runtimes differ in the last bit, and the two builds must render the same samples.
    unitTurns(phases_.data(), turns_.data(), count_, wideKernels_);
    for (size_t r = 0; r < count_; ++r) {
        regions_[r].shift = shifts_[r];
        regions_[r].phase = phases_[r];
        regions_[r].turn = turns_[r];
    }
}

// Each region is scaled by the envelope at the frequency its content should carry (its destination
// mapped back with the formant ratio) over the envelope where it comes from.
void PartialMap::correctFormants(const MapperSettings& settings)
{
    const float binHz = settings.sampleRate / static_cast<float>(fftSize_);
    for (size_t r = 0; r < count_; ++r)
        fundamental_.addLine((regions_[r].sourceBin + 0.5f) * binHz, regions_[r].logEnergy);
    const float estimate = fundamental_.estimate();
    if (estimate > 0.0f)
        fundamentalHz_ = estimate;
    const float spacing = (fundamentalHz_ > 0.0f ? fundamentalHz_ : kLowestFundamentalHz) / binHz;
    envelope_.begin(spacing);
    for (size_t r = 0; r < count_; ++r)
        envelope_.addPeak(regions_[r].sourceBin + 0.5f, regions_[r].logEnergy);

    const float size = static_cast<float>(fftSize_);
    const float limit = settings.ratioLimit;
    size_t wantedSegment = 0, ownSegment = 0;
    for (size_t r = 0; r < count_; ++r) {
        PartialRegion& region = regions_[r];
        const float destination = (region.sourceBin + region.shift + 0.5f) / size;
        const float g = destination * settings.formantRatioInverse;
        const float source = g > limit ? destination + (1.0f - settings.formantRatio) * limit : g;
        float gain = 0.0f;
        if (source >= 0.0f) {
            const float logGain = envelope_.logEnergyAt(size * source, wantedSegment)
                - envelope_.logEnergyAt(region.sourceBin + 0.5f, ownSegment);
            gain = static_cast<float>(std::exp(0.5 * double(std::min(logGain, kMaxFormantLogGain))));
        }
        region.turn *= gain;
    }
}

void PartialMap::apply(const Complex* input, Complex* output)
{
    if (identity_)
        std::copy(input, input + binCount_, output);
    else
        mover_.move(regions_.data(), count_, lobe_, input, output);
}

} // namespace mirrafex
