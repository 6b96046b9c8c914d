// The shifter's timing measured from outside: latency, silence pass-through, reproducibility and
// shifters run together.
#include "dsp/pitch/PitchShifter.hpp"
#include "tests/common/ToneMeasures.hpp"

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

// A 150 Hz harmonic tone of 18 partials falling at 6 dB per octave.
std::vector<float> formantTone(size_t length)
{
    std::vector<float> x(length, 0.0f);
    for (int k = 1; k <= 18; ++k) {
        const double hz = 150.0 * k, amplitude = 0.05 / k, phase = 0.7 * k * k;
        for (size_t n = 0; n < length; ++n)
            x[n] += static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * double(n) / kRate + phase));
    }
    return x;
}

double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

constexpr double kPitchToleranceCents = 0.5;

double meanSquare(const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t n = begin; n < end; ++n)
        sum += double(x[n]) * x[n];
    return sum / double(end - begin);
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
    const double measured = tone::ToneSpectrum(output, end - 12000, end, kRate).peakNear(880.0, 20.0).hz;
    EXPECT_NEAR(cents(measured, 880.0), 0.0, kPitchToleranceCents);
}

// Rendering is reproducible whatever the seed, and a FORMANT below 0.005 st means no correction.
TEST(PitchShifter, OutputIsReproducible)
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
    EXPECT_EQ(render(8, 0.0f), reference);
    EXPECT_EQ(render(7, 0.004f), reference);
    EXPECT_NE(render(7, 0.006f), reference);
}

// Shifters with different settings run as a group (as the engine runs its strips) give exactly what
// each gives alone, with mixed rates, a restart, silence mode, frames on different samples,
// irregular blocks, and more shifters than one group holds. Some hear the same input, as the two
// side strips do, and take over each other's analysis: from the start, after restarting together,
// and one that restarts on another's frame with a shorter history.
TEST(PitchShifter, ShiftersRunTogetherGiveEachTheOutputItGivesAlone)
{
    struct Setup {
        double rate;
        float pitch, fine, formant;
        int startAfterBlocks; // a reset here puts its frames on other samples and restarts them
        size_t input;
    };
    // Groups of three run together: {0, 1, 2}, {3, 4, 5}, {6, 7, 8}.
    const Setup setups[]
        = {{kRate, 5.0f, 0.0f, -5.0f, 0, 0}, {kRate, 5.0f, 0.0f, 0.0f, 2, 1}, {kRate, 0.0f, 0.0f, 3.0f, 0, 2},
            {96000.0, -7.0f, 30.0f, 0.0f, 0, 3}, {kRate, 0.0f, 0.0f, 0.0f, 7, 4}, {kRate, -12.0f, 0.0f, 0.0f, 7, 4},
            {kRate, 7.0f, 0.0f, 0.0f, 0, 0}, {kRate, -12.0f, 0.0f, 4.0f, 0, 0}, {kRate, 3.0f, 0.0f, 0.0f, 6, 0}};
    constexpr int kCount = 9;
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

    // Six blocks of a third of a hop first: a shifter reset after them starts on a frame of those
    // that started with the first block.
    std::vector<int> blocks(6, 240);
    uint32_t state = 99;
    for (size_t total = 6 * 240; total < length;) {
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
                in[k] = inputs[setups[k].input].data() + at;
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
