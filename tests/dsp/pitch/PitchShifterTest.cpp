// The shifter measured from outside: frequencies, spectral envelopes, delays and exact pass-through.
#include "dsp/pitch/PitchShifter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// Moved partials keep their levels closely; a corrected envelope follows the original only as well
// as a peak-hold estimate across the partial spacing does.
constexpr double kMovedEnvelopeToleranceDb = 1.0;
constexpr double kKeptEnvelopeToleranceDb = 5.0;

struct Shift {
    float pitch;
    float fine;
};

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

// A 150 Hz harmonic tone falling at 6 dB per octave with a formant of +12 dB around 800 Hz. The
// fundamental stays the strongest partial, so the shifter's envelope follows the partial spacing.
constexpr double kFundamentalHz = 150.0;
constexpr int kHarmonics = 18;

double toneEnvelope(double hz)
{
    const double octaves = std::log2(hz / 800.0);
    return 0.05 * (kFundamentalHz / hz) * (1.0 + 3.0 * std::exp(-2.0 * octaves * octaves));
}

std::vector<float> formantTone(size_t length)
{
    std::vector<float> x(length, 0.0f);
    for (int k = 1; k <= kHarmonics; ++k) {
        const double hz = k * kFundamentalHz, amplitude = toneEnvelope(hz), phase = 0.7 * k * k;
        for (size_t n = 0; n < length; ++n)
            x[n] += static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * double(n) / kRate + phase));
    }
    return x;
}

double db(double amplitude)
{
    return 20.0 * std::log10(amplitude + 1e-12);
}

// RMS difference in dB between the output's partials (k f0 ratio) and an envelope, over the partials
// that land inside the band the input's own partials cover.
template <typename Envelope> double envelopeErrorDb(const WindowedSpectrum& spectrum, double ratio, Envelope envelope)
{
    double sum = 0.0;
    int count = 0;
    for (int k = 1; k <= kHarmonics; ++k) {
        const double hz = k * kFundamentalHz * ratio;
        if (hz < 180.0 || hz > 2000.0)
            continue;
        const double difference = db(spectrum.level(hz)) - db(envelope(hz));
        sum += difference * difference;
        ++count;
    }
    return std::sqrt(sum / count);
}

TEST(PitchShifter, FormantControlKeepsOrMovesTheSpectralEnvelope)
{
    const Shift shifts[] = {{12, 0}, {7, 0}, {4, 50}, {-7, 0}};
    const std::vector<float> input = formantTone(36000);
    for (const Shift& s : shifts) {
        const double u = s.pitch + s.fine / 100.0, ratio = std::pow(2.0, u / 12.0);
        auto inPlace = [](double hz) { return toneEnvelope(hz); };
        auto moved = [ratio](double hz) { return toneEnvelope(hz / ratio); };
        for (bool keep : {true, false}) {
            SCOPED_TRACE(testing::Message() << s.pitch << " st " << s.fine << " ct, formants kept: " << keep);
            PitchShifter shifter = preparedShifter(s.pitch, s.fine, keep ? static_cast<float>(-u) : 0.0f);
            const std::vector<float> output = run(shifter, input);
            const WindowedSpectrum spectrum(output, 24000, 36000, kRate);
            const double toInPlace = envelopeErrorDb(spectrum, ratio, inPlace);
            const double toMoved = envelopeErrorDb(spectrum, ratio, moved);
            if (keep) {
                EXPECT_LT(toInPlace, kKeptEnvelopeToleranceDb);
            } else {
                EXPECT_LT(toMoved, kMovedEnvelopeToleranceDb);
            }
            // And clearly closer to the expected envelope than to the other one.
            EXPECT_LT(2.0 * (keep ? toInPlace : toMoved), keep ? toMoved : toInPlace);
        }
    }
}

TEST(PitchShifter, LatencyIsOneFrameAndTheSignalComesOutThatMuchLater)
{
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
             192000.0, 352800.0, 384000.0}) {
        PitchShifter shifter;
        shifter.prepare(rate);
        EXPECT_EQ(shifter.latency(), static_cast<int>(0.12 * rate)) << rate;
    }

    // A 1 kHz tone burst under a Gaussian envelope; at 0 semitones the output is the burst again,
    // found by cross-correlation.
    for (double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const size_t latency = static_cast<size_t>(0.12 * rate);
        std::vector<float> input(3 * latency, 0.0f);
        const double centre = 0.1 * rate, width = 0.01 * rate;
        for (size_t n = 0; n < input.size(); ++n) {
            const double t = (double(n) - centre) / width;
            input[n] = static_cast<float>(0.5 * std::exp(-0.5 * t * t) * std::sin(2.0 * kPi * 1000.0 * n / rate));
        }
        PitchShifter shifter = preparedShifter(0.0f, 0.0f, 0.0f, rate);
        const std::vector<float> output = run(shifter, input);
        size_t bestLag = 0;
        double best = -1.0;
        // The burst is negligible beyond five widths from its centre.
        const size_t burstBegin = static_cast<size_t>(centre - 5.0 * width);
        const size_t burstEnd = static_cast<size_t>(centre + 5.0 * width);
        for (size_t lag = 0; lag < 2 * latency; ++lag) {
            double sum = 0.0;
            for (size_t n = burstBegin; n < burstEnd && n + lag < output.size(); ++n)
                sum += double(input[n]) * output[n + lag];
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_EQ(bestLag, latency);
    }
}

// Tone, a silence longer than two frames, tone again.
TEST(PitchShifter, LongSilencePassesTheInputThroughAndSoundResumesShifted)
{
    const size_t frame = 5760, toneLength = 24000, silenceLength = 3 * frame, resumeLength = 24064;
    std::vector<float> input = sine(440.0, kRate, toneLength + silenceLength + resumeLength);
    // Not quite zero: pass-through must copy it, and its energy stays below the threshold.
    for (size_t n = toneLength; n < toneLength + silenceLength; ++n)
        input[n] = (n % 2 ? 1e-9f : -1e-9f);
    PitchShifter shifter = preparedShifter(12.0f, 0.0f, 0.0f);
    const std::vector<float> output = run(shifter, input);

    // A silence shorter than two frames is processed normally: the tone rings out one frame late.
    EXPECT_GT(meanSquare(output, toneLength + 512, toneLength + frame - 512), 0.1 * 0.5 * 0.25);
    // Two frame lengths of silence after the call that completes them, every sample is the input's.
    const size_t passFrom = (toneLength + 2 * frame + kBlock - 1) / kBlock * kBlock + kBlock;
    const size_t passUntil = (toneLength + silenceLength) / kBlock * kBlock; // the last wholly silent call
    for (size_t n = passFrom; n < passUntil; ++n)
        ASSERT_EQ(output[n], input[n]) << "sample " << n;
    const size_t end = input.size();
    const double measured = WindowedSpectrum(output, end - 12000, end, kRate).dominantFrequency(700.0, 1100.0);
    EXPECT_NEAR(cents(measured, 880.0), 0.0, kPitchToleranceCents);
}

// Rendering is reproducible from the seed, and a FORMANT below 0.005 st means no correction.
TEST(PitchShifter, OutputIsReproducibleFromTheSeed)
{
    const std::vector<float> input = formantTone(12000);
    auto render = [&](uint32_t seed, float formant) {
        PitchShifter shifter;
        shifter.prepare(kRate);
        shifter.seed(seed);
        shifter.setParameters(5.0f, 0.0f, formant);
        return run(shifter, input, 100);
    };
    const std::vector<float> reference = render(7, 0.0f);
    EXPECT_EQ(render(7, 0.0f), reference);
    EXPECT_EQ(render(7, 0.004f), reference);
    EXPECT_NE(render(7, 0.006f), reference);
}

// Shifters run as a group (as the engine runs its strips) give exactly what each gives alone, with
// mixed settings and rates, a restart with random draws, silence mode, frames on different samples,
// irregular blocks, and more shifters than one group holds.
TEST(PitchShifter, ShiftersRunTogetherGiveEachTheOutputItGivesAlone)
{
    struct Setup {
        double rate;
        float pitch, fine, formant;
        int startAfterBlocks; // a reset here puts its frames on other samples and restarts with draws
    };
    const Setup setups[] = {{kRate, 5.0f, 0.0f, -5.0f, 0}, {kRate, 5.0f, 0.0f, 0.0f, 3}, {kRate, 0.0f, 0.0f, 3.0f, 0},
        {96000.0, -7.0f, 30.0f, 0.0f, 0}, {kRate, 0.0f, 0.0f, 0.0f, 7}};
    constexpr int kCount = 5;
    const size_t length = 60000;
    std::vector<std::vector<float>> inputs;
    inputs.push_back(formantTone(length));
    inputs.push_back(sine(330.0, kRate, length));
    std::vector<float> chord = sine(220.0, kRate, length, 0.3f);
    const std::vector<float> fifth = sine(330.0, kRate, length, 0.2f);
    for (size_t n = 0; n < length; ++n)
        chord[n] += fifth[n];
    inputs.push_back(chord);
    inputs.push_back(sine(1000.0, 96000.0, length));
    std::vector<float> gapped = formantTone(length);
    std::fill(gapped.begin() + 10000, gapped.begin() + 30000, 0.0f); // long enough for silence mode
    inputs.push_back(gapped);

    std::vector<int> blocks;
    uint32_t state = 99;
    for (size_t total = 0; total < length;) {
        state = state * 1664525u + 1013904223u;
        blocks.push_back(static_cast<int>(std::min<size_t>(1 + (state >> 8) % kBlock, length - total)));
        total += static_cast<size_t>(blocks.back());
    }
    auto render = [&](bool together) {
        std::vector<PitchShifter> shifters;
        for (const Setup& s : setups)
            shifters.push_back(preparedShifter(s.pitch, s.fine, s.formant, s.rate));
        std::vector<std::vector<float>> outputs(kCount, std::vector<float>(length));
        size_t at = 0;
        for (size_t block = 0; block < blocks.size(); ++block) {
            PitchShifter* group[kCount];
            const float* in[kCount];
            float* out[kCount];
            for (int k = 0; k < kCount; ++k) {
                if (static_cast<int>(block) == setups[k].startAfterBlocks && block > 0)
                    shifters[size_t(k)].reset();
                group[k] = &shifters[size_t(k)];
                in[k] = inputs[size_t(k)].data() + at;
                out[k] = outputs[size_t(k)].data() + at;
            }
            if (together) {
                PitchShifter::processTogether(group, in, out, kCount, blocks[block]);
            } else {
                for (int k = 0; k < kCount; ++k)
                    group[k]->process(in[k], out[k], blocks[block]);
            }
            at += static_cast<size_t>(blocks[block]);
        }
        return outputs;
    };
    const auto alone = render(false);
    const auto together = render(true);
    for (int k = 0; k < kCount; ++k) {
        EXPECT_GT(meanSquare(alone[size_t(k)], length / 2, length), 1e-4) << "shifter " << k;
        EXPECT_EQ(together[size_t(k)], alone[size_t(k)]) << "shifter " << k;
    }
}

} // namespace
} // namespace mirrafex
