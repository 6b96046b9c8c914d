#include "dsp/pitch/StftProcessor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace mirrafex {
namespace {

std::vector<float> noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

// Drives the processor the way the pitch shifter does: a frame every hop samples whose newest
// input is the sample before the current one, each output read once. The spectrum is left as
// analysed.
std::vector<float> resynthesiseUnchanged(StftProcessor& stft, const std::vector<float>& input)
{
    std::vector<float> output(input.size());
    size_t pushed = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        if (i % stft.hop() == 0) {
            stft.pushInput(input.data() + pushed, i - pushed);
            pushed = i;
            stft.analyseFrame(0);
            stft.synthesiseFrame();
        }
        output[i] = stft.outputSample();
        stft.skipOutput(1);
    }
    return output;
}

TEST(StftProcessor, KaiserWindowPeaksMidFrameAndEveryPhaseClassHasUnitEnergy)
{
    StftProcessor stft;
    stft.setup(5760, 720);
    const std::vector<float>& w = stft.window();
    EXPECT_EQ(stft.analysisPeak(), 2880u);
    EXPECT_NEAR(w[2880], 0.700968, 1e-6);
    EXPECT_NEAR(w[0], 2.84e-5, 0.01e-5);
    EXPECT_NEAR(w[5759], 2.84e-5, 0.1e-5);

    // 44.1 kHz: the frame is not a whole number of hops, so classes have 8 or 9 members; and an
    // odd frame length, whose window is symmetric about its middle sample.
    for (auto [length, hop] : {std::pair<size_t, size_t>(5760, 720), {5292, 661}, {1001, 125}}) {
        SCOPED_TRACE(length);
        stft.setup(length, hop);
        for (size_t phase = 0; phase < hop; ++phase) {
            double sum = 0.0;
            for (size_t k = phase; k < length; k += hop)
                sum += double(stft.window()[k]) * stft.window()[k];
            ASSERT_NEAR(sum, 1.0, 1e-6) << "phase " << phase;
        }
        EXPECT_EQ(stft.latency(), length);
    }
    EXPECT_EQ(stft.analysisPeak(), 500u);
}

TEST(StftProcessor, UnchangedSpectrumReproducesTheInputOneFrameLater)
{
    for (double rate : {8000.0, 44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const size_t length = static_cast<size_t>(0.12 * rate), hop = static_cast<size_t>(0.015 * rate);
        StftProcessor stft;
        stft.setup(length, hop);
        stft.reset(0.1f);
        ASSERT_EQ(stft.latency(), length);
        const std::vector<float> input = noise(4 * length + hop / 3, 11);
        const std::vector<float> output = resynthesiseUnchanged(stft, input);
        double worst = 0.0;
        for (size_t i = length; i < output.size(); ++i)
            worst = std::max(worst, double(std::abs(output[i] - input[i - length])));
        EXPECT_LT(worst, 2e-5);

        // Nothing arrives early (the history before the reset is silence): only rounding residue.
        double early = 0.0;
        for (size_t i = 0; i < length; ++i)
            early = std::max(early, double(std::abs(output[i])));
        EXPECT_LT(early, 1e-6);
    }
}

TEST(StftProcessor, SilenceGivesExactZeros)
{
    StftProcessor stft;
    stft.setup(5760, 720);
    stft.reset(0.1f);
    const std::vector<float> output = resynthesiseUnchanged(stft, std::vector<float>(3 * 5760, 0.0f));
    for (float y : output)
        ASSERT_EQ(y, 0.0f);
}

// analyseFrame(hop) must see exactly the frame a processor holding hop fewer samples sees as its
// newest, also when the frame straddles the ring's wrap point.
TEST(StftProcessor, AnalysingOneHopBackReadsTheEarlierFrame)
{
    const size_t length = 960, hop = 120;
    const std::vector<float> input = noise(5 * length + 37, 5);
    StftProcessor ahead, behind;
    ahead.setup(length, hop);
    behind.setup(length, hop);
    ahead.reset(0.1f);
    behind.reset(0.1f);
    for (size_t end = length + hop; end <= input.size(); end += 173) {
        ahead.reset(0.1f);
        behind.reset(0.1f);
        for (size_t at = 0; at < end; at += hop)
            ahead.pushInput(input.data() + at, std::min(hop, end - at));
        for (size_t at = 0; at < end - hop; at += hop)
            behind.pushInput(input.data() + at, std::min(hop, end - hop - at));
        ahead.analyseFrame(hop);
        behind.analyseFrame(0);
        for (size_t k = 0; k < ahead.binCount(); ++k)
            ASSERT_EQ(ahead.bins()[k], behind.bins()[k]) << "end " << end << " bin " << k;
    }
}

} // namespace
} // namespace mirrafex
