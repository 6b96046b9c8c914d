// The shifter measured from outside: every partial lands on ratio x its frequency, nothing else
// appears beside it, and what was clean stays clean.
#include "dsp/pitch/PitchShifter.hpp"
#include "tests/common/ToneMeasures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mirrafex {
namespace {

// Every render runs at this rate, so the shifter's latency of 0.12 s is 5760 samples, the figure
// hard-coded further down.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Renders are 0.75 s; the last 0.4 s are long past the latency and the fade-in.
constexpr size_t kLength = 36000;
// 16800 samples is 0.35 s; spectra are taken from here to kLength, a 19200-sample window.
constexpr size_t kSteadyFrom = 16800;

struct Partial {
    double hz;
    double amplitude;
    double phase;
};

// Sums sines that start at sample 0 with no fade, so each test hears its tone from the very first
// sample.
std::vector<float> partials(const std::vector<Partial>& list, size_t length = kLength)
{
    std::vector<float> x(length, 0.0f);
    for (const Partial& p : list)
        for (size_t n = 0; n < length; ++n)
            x[n] += static_cast<float>(p.amplitude * std::sin(2.0 * tone::kPi * p.hz * double(n) / kRate + p.phase));
    return x;
}

// Feeds the shifter in 256-sample blocks, with a shorter last block when the length is not a
// multiple, and returns output aligned sample for sample with the input.
std::vector<float> render(float pitch, float fine, float formant, const std::vector<float>& input)
{
    PitchShifter shifter;
    shifter.prepare(kRate);
    shifter.setParameters(pitch, fine, formant);
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += kBlock) {
        const int n = static_cast<int>(std::min<size_t>(kBlock, input.size() - at));
        shifter.process(input.data() + at, output.data() + at, n);
    }
    return output;
}

double ratioOf(double semitones)
{
    return std::pow(2.0, semitones / 12.0);
}

// Where a frequency goes: scaled up to 8 kHz / sqrt(ratio), shifted by a constant above.
double mappedHz(double hz, double ratio)
{
    const double limit = 8000.0 / std::sqrt(ratio);
    // The two branches meet at the limit, since limit x ratio equals limit + (ratio - 1) x limit.
    // At +24 st the ratio is 4 and the limit is 4000 Hz, so 5000 Hz maps to 5000 + 3 x 4000 =
    // 17000 Hz, not 20000 Hz.
    return hz <= limit ? hz * ratio : hz + (ratio - 1.0) * limit;
}

struct SineCase {
    double hz;
    float pitch;
    float fine;
};

TEST(PitchTuning, SinesLandWithinHalfACentWithLittleElseBesideThem)
{
    // Seventeen cases, so the median taken below is the ninth value.
    const SineCase cases[] = {{55, -24, 0}, {55, 24, 0}, {110, 5, 0}, {110, -7, 0}, {110, -12, 0}, {440, 5, 0},
        {440, 12, 0}, {440, -12, 0}, {440, -24, -100}, {440, 24, 100}, {261.6, 0, 37}, {1000, 3, -41}, {2500, -5, 0},
        {5000, -24, 0}, {5000, 7, 0},
        // Above 8 kHz / sqrt(ratio) frequencies are shifted, not scaled.
        {5000, 24, 0}, {7000, 7, 0}};
    // Energy beside the moved sine, relative to it.
    std::vector<double> spurious;
    for (const SineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz " << c.pitch << " st " << c.fine << " ct");
        const std::vector<float> output = render(c.pitch, c.fine, 0.0f, partials({{c.hz, 0.5, 0.0}}));
        // Fine is in cents, so {440, 24, 100} asks for 25 semitones.
        const double expected = mappedHz(c.hz, ratioOf(c.pitch + c.fine / 100.0));
        const tone::ToneSpectrum spectrum(output, kSteadyFrom, kLength, kRate);
        // The search half-width widens with frequency: at 1000 Hz it is 0.02 x 1000 + 5 = 25 Hz.
        const tone::Line line = spectrum.peakNear(expected, 0.02 * expected + 5.0);
        EXPECT_NEAR(tone::cents(line.hz, expected), 0.0, 0.5) << "measured " << line.hz << " Hz";
        spurious.push_back(spectrum.spuriousDb(line));
        // Each single case may have spurious energy up to -50 dB, but the median across all cases
        // must be under -70 dB.
        EXPECT_LT(spurious.back(), -50.0);
    }
    // nth_element leaves the median at index size / 2 without a full sort.
    std::nth_element(spurious.begin(), spurious.begin() + long(spurious.size() / 2), spurious.end());
    EXPECT_LT(spurious[spurious.size() / 2], -70.0);
}

TEST(PitchTuning, HarmonicPartialsStayHarmonic)
{
    struct Case {
        double f0;
        float pitch;
    };
    for (const Case c : {Case {110, 5}, Case {110, -7}, Case {196, 12}, Case {150, -12}, Case {98, 7}}) {
        SCOPED_TRACE(testing::Message() << c.f0 << " Hz " << c.pitch << " st");
        std::vector<Partial> list;
        for (int k = 1; k <= 20; ++k)
            list.push_back({k * c.f0, 0.25 / k, 0.7 * k * k});
        const std::vector<float> output = render(c.pitch, 0.0f, 0.0f, partials(list));
        const tone::ToneSpectrum spectrum(output, kSteadyFrom, kLength, kRate);
        double worst = 0.0;
        for (int k = 1; k <= 20; ++k) {
            const double expected = mappedHz(k * c.f0, ratioOf(c.pitch));
            // A 3 Hz search window sits well inside the spacing of the lowest case, where 98 Hz at
            // +7 st puts the partials about 147 Hz apart.
            const tone::Line line = spectrum.peakNear(expected, 3.0);
            worst = std::max(worst, std::fabs(tone::cents(line.hz, expected)));
            EXPECT_NEAR(tone::cents(line.hz, expected), 0.0, 1.0) << "partial " << k;
        }
    }
}

TEST(PitchTuning, ChordNotesKeepTheirIntervalsAndCloseNotesMakeNoGhosts)
{
    struct Case {
        std::vector<double> notes;
        float pitch;
    };
    // Some pairs sit a minor or major third apart and are close enough to share analysis bins.
    // These are the cases where ghost lines between or beside notes would show up.
    const Case cases[] = {{{220.0, 277.18, 329.63}, 5}, {{220.0, 277.18, 329.63}, -7}, {{220.0, 277.0}, 5},
        {{220.0, 261.63}, 5}, {{220.0, 261.63}, -5}, {{440.0, 523.25}, 12}, {{200.0, 240.0}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.notes.size() << " notes from " << c.notes[0] << " Hz, " << c.pitch << " st");
        std::vector<Partial> list;
        for (size_t i = 0; i < c.notes.size(); ++i)
            list.push_back({c.notes[i], 0.2, 1.3 * double(i)});
        const std::vector<float> output = render(c.pitch, 0.0f, 0.0f, partials(list));
        const tone::ToneSpectrum spectrum(output, kSteadyFrom, kLength, kRate);
        std::vector<double> expected;
        // Starts high, so the first note's amplitude always replaces it.
        double weakest = 1e9;
        for (double hz : c.notes) {
            expected.push_back(mappedHz(hz, ratioOf(c.pitch)));
            const tone::Line line = spectrum.peakNear(expected.back(), 3.0);
            weakest = std::min(weakest, line.amplitude);
            EXPECT_NEAR(tone::cents(line.hz, expected.back()), 0.0, 1.0) << hz << " Hz";
        }
        // The ghost is the strongest line left once the expected notes are excluded, and it must
        // stay 40 dB below the weakest real note.
        const tone::Line ghost = spectrum.strongestAwayFrom(expected, 8.0, 20.0, 20000.0);
        EXPECT_LT(tone::db(ghost.amplitude / weakest), -40.0) << "line at " << ghost.hz << " Hz";
    }
}

// At 0 semitones the output is the input one frame later, to far below audibility.
TEST(PitchTuning, NoShiftReproducesTheInput)
{
    std::vector<float> input = partials({{330.0, 0.3, 0.0}, {1234.5, 0.1, 1.0}});
    // This is a 32-bit linear congruential generator. Its top 24 bits, divided by 2^23 and minus
    // 1, give noise in [-1, 1), scaled here to ±0.1.
    uint32_t state = 1;
    for (float& v : input) {
        state = state * 1664525u + 1013904223u;
        v += 0.1f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    const std::vector<float> output = render(0.0f, 0.0f, 0.0f, input);
    const size_t latency = 5760;
    double residual = 0.0, level = 0.0;
    // Comparison starts at three latencies (17280 samples), well clear of the start-up. Each
    // output sample is set against the input one latency earlier.
    for (size_t n = 3 * latency; n < kLength; ++n) {
        residual += std::pow(double(output[n]) - input[n - latency], 2.0);
        level += double(input[n - latency]) * input[n - latency];
    }
    // This is the residual-to-signal energy ratio in dB; -100 dB allows almost nothing beyond
    // float rounding.
    EXPECT_LT(10.0 * std::log10(residual / level), -100.0);
}

// Right after a reset the partials take the input's own phases: a sawtooth at -6 dBFS starts
// without a peak more than 1 dB above its steady peaks.
TEST(PitchTuning, OutputAfterAResetPeaksNoHigherThanLater)
{
    std::vector<Partial> saw;
    for (int k = 1; k <= 20; ++k)
        saw.push_back({110.0 * k, 1.0 / k, 0.0});
    std::vector<float> input = partials(saw);
    // The raw sawtooth peak depends on how its partials add up, so it is measured and scaled to
    // exactly 0.5.
    const float peak = *std::max_element(input.begin(), input.end());
    for (float& v : input)
        v *= 0.5f / peak;
    for (float pitch : {5.0f, -7.0f}) {
        const std::vector<float> output = render(pitch, 0.0f, 0.0f, input);
        auto peakOf = [&](size_t begin, size_t end) {
            float p = 0.0f;
            for (size_t n = begin; n < end; ++n)
                p = std::max(p, std::fabs(output[n]));
            return p;
        };
        // The first window holds the start-up right after prepare; the second is the steady part.
        // Their peak ratio must stay under 1 dB.
        EXPECT_LT(tone::db(peakOf(0, kSteadyFrom) / peakOf(kSteadyFrom, kLength)), 1.0) << pitch << " st";
    }
}

// Plucks a second apart: the energy in the 55 ms before each onset (up to 5 ms early) against the
// 55 ms after it. The earlier shifter measured -36 dB here, this one -40 dB.
TEST(PitchTuning, PreEchoOfPlucksStaysLow)
{
    // The input is 3.5 s long with plucks at 1, 2 and 3 s. Each has a 1 ms linear attack and a
    // 0.15 s decay running to the end, so later plucks add onto earlier tails.
    std::vector<float> input(168000, 0.0f);
    const size_t onsets[] = {48000, 96000, 144000};
    for (size_t onset : onsets) {
        for (size_t n = 0; onset + n < input.size(); ++n) {
            const double t = double(n) / kRate;
            double v = 0.0;
            for (int k = 1; k <= 10; ++k)
                v += std::sin(2.0 * tone::kPi * 220.0 * k * t) / k;
            input[onset + n] += static_cast<float>(0.3 * std::min(1.0, t / 0.001) * std::exp(-t / 0.15) * v);
        }
    }
    const size_t latency = 5760;
    const std::vector<float> output = render(5.0f, 0.0f, 0.0f, input);
    double before = 0.0, after = 0.0;
    // The first onset is left out; only the second and third, which have a prior pluck's tail
    // before them, are measured.
    for (size_t onset : {onsets[1], onsets[2]}) {
        // The before window runs from 60 ms to 5 ms before the delayed onset, 2640 samples. The
        // after window below is the same 2640 samples.
        for (size_t n = onset + latency - 2880; n < onset + latency - 240; ++n)
            before += double(output[n]) * output[n];
        for (size_t n = onset + latency; n < onset + latency + 2640; ++n)
            after += double(output[n]) * output[n];
    }
    // Energies are summed over both onsets before the ratio is taken.
    EXPECT_LT(10.0 * std::log10(before / after), -36.0);
}

} // namespace
} // namespace mirrafex
