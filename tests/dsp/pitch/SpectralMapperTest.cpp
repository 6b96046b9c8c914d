/*
 * Tests of the spectral mapper, each driving it frame by frame with loadCurrent followed by
 * processFrame and then reading its generator state, peaks, predictions, bins or stored output.
 * Every mapper comes from preparedMapper, so tests change settings only after setup and clear. The
 * checks cover when random draws happen, silent input, where a lone partial lands, and whether
 * envelope correction carries over from earlier frames.
 */
#include "dsp/pitch/SpectralMapper.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <vector>

namespace mirrafex {
namespace {

// kBins is 3072, the non-negative half of a 6144-point transform.
constexpr size_t kSize = 6144, kBins = kSize / 2, kHop = 720;

SpectralMapper preparedMapper(float pitchRatio)
{
    SpectralMapper mapper;
    mapper.setup(kBins, kSize, kHop);
    mapper.clear();
    mapper.settings.pitchRatio = pitchRatio;
    mapper.settings.ratioLimit = 0.5f;
    return mapper;
}

// state * 48271^draws mod (2^31 - 1), by repeated 64-bit products.
uint32_t advancedState(uint32_t state, size_t draws)
{
    // s stays below 2^31, so s * 48271 stays below 2^47 and fits in 64 bits before the modulo.
    uint64_t s = state;
    for (size_t i = 0; i < draws; ++i)
        s = s * 48271u % 2147483647u;
    return static_cast<uint32_t>(s);
}

TEST(SpectralMapper, DrawsRandomOffsetsOnlyAfterAGapOfMoreThanTwoHops)
{
    SpectralMapper mapper = preparedMapper(1.0f);
    // A zero seed must give state 1, and 2^31 - 1 + 5 must reduce to 5, since the modulus is 2^31
    // - 1.
    mapper.seed(0);
    EXPECT_EQ(mapper.rngState(), 1u);
    mapper.seed(2147483647u + 5u);
    EXPECT_EQ(mapper.rngState(), 5u);

    const std::vector<std::complex<float>> spectrum(kBins, {1.0f, 0.5f});
    for (float hopRatio : {0.3f, 1.0f, 2.0f}) {
        mapper.loadCurrent(spectrum.data());
        mapper.processFrame(hopRatio);
        EXPECT_EQ(mapper.rngState(), 5u) << hopRatio;
    }
    // One draw looking down from every bin but the lowest, one looking up from every bin but the highest.
    mapper.loadCurrent(spectrum.data());
    mapper.processFrame(2.5f);
    // With 3072 bins this is 6142 draws from state 5.
    EXPECT_EQ(mapper.rngState(), advancedState(5, 2 * (kBins - 1)));
}

TEST(SpectralMapper, SilentAnalysisGivesSilentOutputAndNoPeaks)
{
    SpectralMapper mapper = preparedMapper(2.0f);
    mapper.settings.anchorFormants = true;
    const std::vector<std::complex<float>> silence(kBins);
    for (int frame = 0; frame < 3; ++frame) {
        mapper.loadCurrent(silence.data());
        // The first frame's ratio of 720 is well above the 2.5 that triggered draws, yet silence
        // must still give no peaks and all-zero output.
        mapper.processFrame(frame == 0 ? 720.0f : 1.0f);
    }
    EXPECT_TRUE(mapper.peaks().empty());
    std::vector<std::complex<float>> output(kBins, {1.0f, 1.0f});
    mapper.storeOutput(output.data());
    for (const auto& bin : output)
        ASSERT_EQ(bin, std::complex<float>());
}

// A symmetric five-bin lobe centred on bin 100, nothing elsewhere: one peak at 100, sent to the
// bin whose centre frequency is twice that of bin 100.
TEST(SpectralMapper, LonePartialBecomesOnePeakMovedByThePitchRatio)
{
    SpectralMapper mapper = preparedMapper(2.0f);
    std::vector<std::complex<float>> spectrum(kBins);
    const float lobe[] = {0.1f, 0.6f, 1.0f, 0.6f, 0.1f};
    for (int i = 0; i < 5; ++i)
        spectrum[98 + i] = {lobe[i] * (i % 2 ? -1.0f : 1.0f), 0.0f};
    for (int frame = 0; frame < 2; ++frame) {
        mapper.loadCurrent(spectrum.data());
        mapper.processFrame(1.0f);
    }
    ASSERT_EQ(mapper.peaks().size(), 1u);
    EXPECT_NEAR(mapper.peaks()[0].sourceBin, 100.0f, 1e-4f);
    // Bin 100's centre is 100.5 / 6144; doubling it and mapping back gives 6144 * 201 / 6144 - 0.5
    // = 200.5.
    const double expectedTarget = kSize * (2.0 * (100.5 / kSize)) - 0.5;
    EXPECT_NEAR(mapper.peaks()[0].targetBin, expectedTarget, 1e-3);

    size_t loudest = 0;
    for (size_t b = 0; b < kBins; ++b) {
        if (mapper.predictions()[b].energy > mapper.predictions()[loudest].energy)
            loudest = b;
    }
    // A tolerance of 0.5 around 200.5 accepts only bins 200 and 201.
    EXPECT_NEAR(double(loudest), expectedTarget, 0.5);
}

// The envelope correction of a frame depends on that frame's ratios only, not on the ratios of the
// frames before it.
TEST(SpectralMapper, EnvelopeCorrectionFollowsAChangeOfRatios)
{
    std::vector<std::complex<float>> spectrum(kBins);
    for (size_t b = 0; b < kBins; ++b) {
        // Strong bins fall at 20, 60, 100 and so on over a floor of 0.01, both tilted down by 1 /
        // (1 + 0.002 b).
        const float harmonic = (b % 40 == 20) ? 1.0f : 0.01f;
        spectrum[b] = {harmonic / (1.0f + 0.002f * static_cast<float>(b)), 0.0f};
    }
    auto setRatios = [](SpectralMapper& mapper, float pitchRatio, float formantRatio) {
        mapper.settings.pitchRatio = pitchRatio;
        mapper.settings.formantRatio = formantRatio;
        mapper.settings.formantRatioInverse = 1.0f / formantRatio;
        mapper.settings.anchorFormants = true;
    };
    SpectralMapper changed = preparedMapper(1.0f);
    SpectralMapper steady = preparedMapper(1.0f);
    setRatios(changed, 1.5f, 1.0f);
    setRatios(steady, 1.2f, 0.8f);
    for (SpectralMapper* mapper : {&changed, &steady}) {
        mapper->loadCurrent(spectrum.data());
        mapper->processFrame(1.0f);
    }
    // From the second frame on both mappers run alike, so their energies must match exactly.
    setRatios(changed, 1.2f, 0.8f);
    for (SpectralMapper* mapper : {&changed, &steady}) {
        mapper->loadCurrent(spectrum.data());
        mapper->processFrame(1.0f);
    }
    for (size_t b = 0; b < kBins; ++b)
        ASSERT_EQ(changed.bins()[b].energy, steady.bins()[b].energy) << "bin " << b;
}

} // namespace
} // namespace mirrafex
