// The formant correction measured on synthetic vowels: harmonics of a flat source shaped by three
// resonators, whose envelope is known exactly. Moved harmonics must carry the envelope's level at
// the frequency the FORMANT control asks for.
#include "dsp/pitch/PitchShifter.hpp"
#include "tests/common/ToneMeasures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace mirrafex {
namespace {

constexpr double kRate = 48000.0;
constexpr size_t kLength = 36000;
constexpr size_t kSteadyFrom = 16800;
constexpr double kTopHz = 5000.0;
constexpr double kSourceLevel = 0.004;

std::complex<double> vowelResponse(double hz)
{
    return tone::vowelResponse(hz, kRate);
}

double envelopeDb(double hz)
{
    return tone::db(kSourceLevel * std::abs(vowelResponse(hz)));
}

// Equal harmonics up to 8 kHz through the resonators.
std::vector<float> vowel(double f0)
{
    std::vector<float> x(kLength, 0.0f);
    for (double hz = f0; hz < 8000.0; hz += f0) {
        const std::complex<double> h = kSourceLevel * vowelResponse(hz);
        for (size_t n = 0; n < kLength; ++n)
            x[n] += static_cast<float>(std::abs(h) * std::cos(2.0 * tone::kPi * hz * double(n) / kRate + std::arg(h)));
    }
    return x;
}

struct Rendered {
    std::vector<float> output;
    float fundamentalHz;
};

Rendered render(float pitch, float formant, const std::vector<float>& input)
{
    PitchShifter shifter;
    shifter.prepare(kRate);
    shifter.setParameters(pitch, 0.0f, formant);
    Rendered r {std::vector<float>(input.size()), 0.0f};
    for (size_t at = 0; at < input.size(); at += 256) {
        const int n = static_cast<int>(std::min<size_t>(256, input.size() - at));
        shifter.process(input.data() + at, r.output.data() + at, n);
    }
    r.fundamentalHz = shifter.fundamentalHz();
    return r;
}

// RMS difference in dB between the output's harmonics (up to 5 kHz) and the vowel's envelope moved
// by `envelopeRatio`, where that envelope lies within 50 dB of its top (below, any shifter's floor
// would decide).
double envelopeErrorDb(const std::vector<float>& output, double f0, double ratio, double envelopeRatio)
{
    const tone::ToneSpectrum spectrum(output, kSteadyFrom, kLength, kRate);
    double top = -1e30;
    for (double hz = f0; hz < kTopHz; hz += f0)
        top = std::max(top, envelopeDb(hz));
    double sum = 0.0;
    int count = 0;
    for (double hz = f0 * ratio; hz < kTopHz; hz += f0 * ratio) {
        if (envelopeDb(hz / envelopeRatio) < top - 50.0)
            continue;
        const double difference = tone::db(spectrum.level(hz)) - envelopeDb(hz / envelopeRatio);
        sum += difference * difference;
        ++count;
    }
    return std::sqrt(sum / count);
}

TEST(PitchFormant, KeptFormantsFollowTheInputEnvelope)
{
    struct Case {
        double f0;
        float pitch;
    };
    const Case cases[] = {{120, 7}, {120, -7}, {120, 12}, {120, -5}, {180, 4}, {100, -3}, {220, -7}, {80, -12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f0 << " Hz, " << c.pitch << " st");
        const Rendered r = render(c.pitch, -c.pitch, vowel(c.f0));
        EXPECT_LT(envelopeErrorDb(r.output, c.f0, std::pow(2.0, c.pitch / 12.0), 1.0), 3.5);
    }
}

TEST(PitchFormant, FormantControlMovesTheEnvelopeByItsOwnAmount)
{
    struct Case {
        float pitch, formant;
    };
    for (const Case c : {Case {7, 0}, Case {0, 3}, Case {5, -2}, Case {-4, -3}}) {
        SCOPED_TRACE(testing::Message() << c.pitch << " st, formant " << c.formant);
        const Rendered r = render(c.pitch, c.formant, vowel(120.0));
        const double ratio = std::pow(2.0, c.pitch / 12.0);
        const double envelopeRatio = std::pow(2.0, (c.pitch + c.formant) / 12.0);
        const double error = envelopeErrorDb(r.output, 120.0, ratio, envelopeRatio);
        EXPECT_LT(error, 3.5);
        // And clearly closer to the moved envelope than to the input's.
        if (envelopeRatio != 1.0) {
            EXPECT_LT(error, envelopeErrorDb(r.output, 120.0, ratio, 1.0) - 2.0);
        }
    }
}

TEST(PitchFormant, FundamentalEstimateWithinFivePercentForVoices)
{
    for (double f0 : {80.0, 110.0, 150.0, 220.0, 300.0, 400.0}) {
        const Rendered r = render(4.0f, -4.0f, vowel(f0));
        EXPECT_NEAR(r.fundamentalHz / f0, 1.0, 0.05) << f0 << " Hz, estimated " << r.fundamentalHz;
    }
}

} // namespace
} // namespace mirrafex
