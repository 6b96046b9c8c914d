// Pitch on all three strips of the engine: what is only in one input channel stays in that output
// channel, because the mid and side shifters move every partial identically.
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParameterModel.hpp"
#include "tests/common/ToneMeasures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mirrafex {
namespace {

constexpr double kRate = 48000.0;
constexpr size_t kLength = 48000;
constexpr size_t kSteadyFrom = 24000;

double rms(const std::vector<float>& x, size_t begin)
{
    double sum = 0.0;
    for (size_t n = begin; n < x.size(); ++n)
        sum += double(x[n]) * x[n];
    return std::sqrt(sum / double(x.size() - begin));
}

std::vector<float> chord(double root, size_t length)
{
    std::vector<float> x(length, 0.0f);
    const double notes[] = {root, root * 1.259921, root * 1.498307};
    for (int i = 0; i < 3; ++i)
        for (size_t n = 0; n < length; ++n)
            x[n] += 0.15f * static_cast<float>(std::sin(2.0 * tone::kPi * notes[i] * double(n) / kRate + i));
    return x;
}

struct StereoOut {
    std::vector<float> left, right;
};

StereoOut renderThroughEngine(const std::vector<float>& left, const std::vector<float>& right, float semitones)
{
    MidSideEngine engine;
    for (const char* strip : {"side_l", "mid", "side_r"}) {
        engine.params[findParameterBySymbol(std::string(strip) + "_effect")] = 1.0f;
        engine.params[findParameterBySymbol(std::string(strip) + "_pitch")] = semitones;
    }
    engine.prepare(kRate);
    StereoOut out {std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (size_t at = 0; at < left.size(); at += 256) {
        const int n = static_cast<int>(std::min<size_t>(256, left.size() - at));
        engine.process(left.data() + at, right.data() + at, out.left.data() + at, out.right.data() + at, n);
    }
    return out;
}

TEST(PitchStereo, ContentOfOneChannelStaysInThatChannel)
{
    const std::vector<float> silence(kLength, 0.0f);
    for (float semitones : {5.0f, -7.0f, 12.0f}) {
        for (bool onLeft : {true, false}) {
            SCOPED_TRACE(testing::Message() << semitones << " st, chord on the " << (onLeft ? "left" : "right"));
            const std::vector<float> music = chord(220.0, kLength);
            const StereoOut out = onLeft ? renderThroughEngine(music, silence, semitones)
                                         : renderThroughEngine(silence, music, semitones);
            const double kept = rms(onLeft ? out.left : out.right, kSteadyFrom);
            const double leaked = rms(onLeft ? out.right : out.left, kSteadyFrom);
            EXPECT_GT(kept, 0.05);
            EXPECT_LT(tone::db(leaked / kept), -40.0);
        }
    }
}

// Different chords on the two sides, their partials further apart than a lobe: each output channel
// carries its own input's partials, moved,
// and the other's at least 40 dB down.
TEST(PitchStereo, EachSideKeepsItsOwnPartials)
{
    const std::vector<float> left = chord(220.0, kLength);
    const std::vector<float> right = chord(392.0, kLength);
    const StereoOut out = renderThroughEngine(left, right, 5.0f);
    const double ratio = std::pow(2.0, 5.0 / 12.0);
    const tone::ToneSpectrum leftSpectrum(out.left, kSteadyFrom, kLength, kRate);
    const tone::ToneSpectrum rightSpectrum(out.right, kSteadyFrom, kLength, kRate);
    for (double note : {1.0, 1.259921, 1.498307}) {
        const double fromLeft = 220.0 * note * ratio, fromRight = 392.0 * note * ratio;
        EXPECT_LT(tone::db(rightSpectrum.level(fromLeft) / leftSpectrum.level(fromLeft)), -40.0) << fromLeft;
        EXPECT_LT(tone::db(leftSpectrum.level(fromRight) / rightSpectrum.level(fromRight)), -40.0) << fromRight;
    }
}

// While both sides shift alike the right output is the Side L strip's and the Side R shifter rests;
// when Side R is set apart it must carry on at once from where the Side L shifter was, not start
// again from silence.
TEST(PitchStereo, SideSetApartContinuesAtOnce)
{
    MidSideEngine engine;
    auto set = [&](const std::string& symbol, float value) { engine.params[findParameterBySymbol(symbol)] = value; };
    for (const char* strip : {"side_l", "mid", "side_r"}) {
        set(std::string(strip) + "_effect", 1.0f);
        set(std::string(strip) + "_pitch", 5.0f);
    }
    set("auto_gain", 0.0f);
    engine.prepare(kRate);
    const size_t change = 48128, length = 96000;
    std::vector<float> left(length), right(length, 0.0f), outL(length), outR(length);
    for (size_t n = 0; n < length; ++n)
        left[n] = 0.5f * static_cast<float>(std::sin(2.0 * tone::kPi * 440.0 * double(n) / kRate));
    for (size_t at = 0; at < length; at += 256) {
        if (at == change)
            set("side_r_pitch", 7.0f);
        engine.process(left.data() + at, right.data() + at, outL.data() + at, outR.data() + at, 256);
    }
    // Right = mid - side: the side's 440 Hz moved up 7 semitones, at a quarter of the input's level.
    const double moved = 440.0 * std::pow(2.0, 7.0 / 12.0);
    const double soon = tone::ToneSpectrum(outR, change + 1920, change + 6720, kRate).level(moved);
    const double later = tone::ToneSpectrum(outR, length - 4800, length, kRate).level(moved);
    EXPECT_NEAR(later, 0.25, 0.01);
    EXPECT_NEAR(tone::db(soon / later), 0.0, 1.0);
}

} // namespace
} // namespace mirrafex
