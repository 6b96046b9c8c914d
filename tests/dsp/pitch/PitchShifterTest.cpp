// The shifter measured from outside: frequencies, spectral envelopes, delays and exact pass-through.
#include "pitch/PitchShifter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace mirrafex {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

std::vector<float> sine(double hz, double rate, size_t length, float amplitude = 0.5f)
{
    std::vector<float> x(length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * double(n) / rate));
    return x;
}

std::vector<float> run(PitchShifter& shifter, const std::vector<float>& input, int block = kBlock)
{
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += block) {
        const int n = static_cast<int>(std::min<size_t>(block, input.size() - at));
        shifter.process(input.data() + at, output.data() + at, n);
    }
    return output;
}

PitchShifter preparedShifter(float pitch, float fine, float formant, double rate = kRate)
{
    PitchShifter shifter;
    shifter.seed(12345);
    shifter.prepare(rate);
    shifter.setParameters(pitch, fine, formant);
    return shifter;
}

// Hann-windowed spectrum of a stretch of signal, evaluated directly in double precision at any
// frequency.
class WindowedSpectrum {
public:
    WindowedSpectrum(const std::vector<float>& x, size_t begin, size_t end, double rate)
        : rate_(rate)
    {
        const size_t length = end - begin;
        for (size_t n = 0; n < length; ++n)
            windowed_.push_back((0.5 - 0.5 * std::cos(2.0 * kPi * double(n) / double(length))) * x[begin + n]);
    }

    // Amplitude of a sinusoid at `hz`.
    double level(double hz) const
    {
        const double stepRe = std::cos(2.0 * kPi * hz / rate_), stepIm = -std::sin(2.0 * kPi * hz / rate_);
        double re = 0.0, im = 0.0, pRe = 1.0, pIm = 0.0;
        for (double v : windowed_) {
            re += v * pRe;
            im += v * pIm;
            const double nextRe = pRe * stepRe - pIm * stepIm;
            pIm = pRe * stepIm + pIm * stepRe;
            pRe = nextRe;
        }
        return std::hypot(re, im) / (0.25 * double(windowed_.size()));
    }

    // Frequency of the strongest component between lo and hi: a scan at half the main-lobe width,
    // then a golden-section search on the peak.
    double dominantFrequency(double lo, double hi) const
    {
        const double step = rate_ / double(windowed_.size());
        double best = lo, bestLevel = -1.0;
        for (double f = lo; f <= hi; f += step) {
            const double l = level(f);
            if (l > bestLevel) {
                bestLevel = l;
                best = f;
            }
        }
        double a = best - step, b = best + step;
        const double golden = 0.6180339887498949;
        for (int i = 0; i < 30; ++i) {
            const double c = b - golden * (b - a), d = a + golden * (b - a);
            if (level(c) > level(d))
                b = d;
            else
                a = c;
        }
        return 0.5 * (a + b);
    }

private:
    double rate_;
    std::vector<double> windowed_;
};

double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

// The residual error comes from locating each partial at the energy centroid of its spectral
// peak; it is a few cents, largest where a low output frequency makes cents fine-grained.
constexpr double kPitchToleranceCents = 8.0;

double meanSquare(const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t n = begin; n < end; ++n)
        sum += double(x[n]) * x[n];
    return sum / double(end - begin);
}

// Where the shifter sends a frequency: scaled up to 8 kHz / sqrt(ratio), shifted above.
double mappedHz(double hz, double ratio)
{
    const double limit = 8000.0 / std::sqrt(ratio);
    return hz <= limit ? hz * ratio : hz + (ratio - 1.0) * limit;
}

struct ToneCase {
    double inputHz;
    float pitch;
    float fine;
};

TEST(PitchShifter, SteadySineComesOutAtTheShiftedFrequency)
{
    const ToneCase cases[] = {{440, -24, -100}, {440, -24, 0}, {440, -12, 0}, {440, -7, -30}, {440, -1, 0}, {440, 0, 0},
        {440, 0, 50}, {440, 3, 0}, {440, 5, 0}, {440, 7, 0}, {440, 12, 0}, {440, 19, 0}, {440, 24, 0}, {440, 24, 100},
        {2500, -5, 0},
        // Above 8 kHz / sqrt(ratio) frequencies are shifted, not scaled.
        {7000, 7, 0}};
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputHz << " Hz " << c.pitch << " st " << c.fine << " ct");
        // The last quarter second, long after the latency and the fade-in.
        const std::vector<float> input = sine(c.inputHz, kRate, 36000);
        PitchShifter shifter = preparedShifter(c.pitch, c.fine, 0.0f);
        const std::vector<float> output = run(shifter, input);
        const double expected = mappedHz(c.inputHz, std::pow(2.0, (c.pitch + c.fine / 100.0) / 12.0));
        const WindowedSpectrum spectrum(output, 24000, 36000, kRate);
        const double measured = spectrum.dominantFrequency(expected / 1.25, expected * 1.25);
        EXPECT_NEAR(cents(measured, expected), 0.0, kPitchToleranceCents) << "measured " << measured << " Hz";
        // And that sinusoid is nearly all of the output.
        const double amplitude = spectrum.level(measured);
        EXPECT_GT(0.5 * amplitude * amplitude / meanSquare(output, 24000, 36000), 0.9);
    }
}

} // namespace
} // namespace mirrafex
