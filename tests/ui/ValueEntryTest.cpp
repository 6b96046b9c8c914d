#include "ui/ValueEntry.hpp"

#include "ui/ValueDisplay.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mirrafex {
namespace {

// A control as the entry field sees it: its spec, its channel's effect and its place there.
struct Control {
    const char* name;
    const ParamSpec& spec;
    int effect;
    int index; // 0 mix, 1..3 the effect's controls, 4 volume
};

const Control kVolume {"volume", kVolumeSpec, kEffectOff, 4};
const Control kCutoff {"cutoff", kEffectParamSpecs[kEffectFilter][0], kEffectFilter, 1};
const Control kReso {"reso", kEffectParamSpecs[kEffectFilter][1], kEffectFilter, 2};
const Control kMode {"filter mode", kEffectParamSpecs[kEffectFilter][2], kEffectFilter, 3};
const Control kDecay {"decay", kEffectParamSpecs[kEffectReverb][0], kEffectReverb, 1};
const Control kDelayTime {"delay time", kEffectParamSpecs[kEffectDelay][0], kEffectDelay, 1};
const Control kPitch {"pitch", kEffectParamSpecs[kEffectPitch][0], kEffectPitch, 1};
const Control kFine {"fine", kEffectParamSpecs[kEffectPitch][1], kEffectPitch, 2};
const Control kRate {"phaser rate", kEffectParamSpecs[kEffectPhaser][0], kEffectPhaser, 1};

std::optional<float> parse(const Control& control, const std::string& text)
{
    return parseValueEntry(control.spec, control.effect, control.index, text);
}

TEST(ValueEntry, TypedTextsGiveTheirValue)
{
    struct Case {
        const Control& control;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        // plain numbers and units, blanks and case as people type them
        {kVolume, "-3", -3.0f},
        {kVolume, "-3 dB", -3.0f},
        {kVolume, "-3dB", -3.0f},
        {kVolume, "  +4.5 db ", 4.5f},
        {kReso, "35 %", 35.0f},
        {kReso, ".5", 1.0f}, // whole percent, halves away from zero
        {kPitch, "+12 st", 12.0f},
        {kFine, "-1 ct", -1.0f},
        // decimal comma
        {kVolume, "-3,5", -3.5f},
        {kCutoff, "2,5 kHz", 2500.0f},
        // kilohertz, seconds and milliseconds
        {kCutoff, "2.5k", 2500.0f},
        {kCutoff, "2.5 KHZ", 2500.0f},
        {kCutoff, "250 Hz", 250.0f},
        {kDelayTime, "250 ms", 250.0f},
        {kDelayTime, "1.5 s", 1500.0f},
        {kDecay, "500 ms", 0.5f},
        {kDecay, "2.35", 2.35f},
        // the words of the value texts
        {kVolume, "-inf", -60.0f},
        {kVolume, "-INF dB", -60.0f},
        {kMode, "HP", 0.0f},
        {kMode, "lp", 1.0f},
        {kMode, "Bp", 2.0f},
        {kMode, "1", 1.0f},
        // rounded as a knob edit is
        {kVolume, "-3.04", -3.0f},
        {kCutoff, "1234", 1230.0f},
        {kPitch, "-12.4", -12.0f},
        {kPitch, "12.5", 13.0f},
        {kMode, "1.6", 2.0f},
        // out of range: clamped
        {kVolume, "20", 12.0f},
        {kVolume, "-80 dB", -60.0f},
        {kCutoff, "5", 20.0f},
        {kCutoff, "30000", 20000.0f},
        {kRate, "2k", 10.0f},
        {kReso, "150", 100.0f},
        {kDecay, "0.1 s", 0.3f},
    };
    for (const Case& c : cases) {
        const std::optional<float> value = parse(c.control, c.text);
        ASSERT_TRUE(value.has_value()) << c.control.name << " \"" << c.text << "\"";
        EXPECT_FLOAT_EQ(*value, c.expected) << c.control.name << " \"" << c.text << "\"";
    }
}

TEST(ValueEntry, TextsWithoutAValueForTheControlAreRefused)
{
    struct Case {
        const Control& control;
        const char* text;
    };
    const Case cases[] = {
        {kVolume, ""}, {kVolume, "   "}, {kVolume, "loud"}, {kVolume, "-"}, {kVolume, "."}, {kVolume, "--3"},
        {kVolume, "3 dB dB"}, {kVolume, "1.2.3"}, {kVolume, "1,2,3"}, {kVolume, "1 000"}, {kVolume, "1e3"},
        {kVolume, "0x10"}, {kVolume, "nan"}, {kVolume, "inf"}, {kVolume, "-infinity"},
        {kVolume, "1234567890123456"}, // more digits than a number needs
        {kVolume, "3 Hz"}, // another control's unit
        {kVolume, "3 %"}, {kReso, "35 dB"}, {kCutoff, "2.5 s"}, {kCutoff, "k"}, {kDelayTime, "3 Hz"},
        {kDelayTime, "2k"}, {kMode, "XP"}, {kMode, "2 Hz"}, {kCutoff, "-inf"}, // only the volume reads as silence
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parse(c.control, c.text).has_value()) << c.control.name << " \"" << c.text << "\"";
}

// Whatever a value text shows can be typed back: the value it reads as shows the same text.
TEST(ValueEntry, EveryValueTextReadsBackAsTheValueItShows)
{
    int checked = 0;
    const auto check = [&](const ParamSpec& spec, int effect, int index) {
        for (int step = 0; step <= 40; ++step) {
            float value = fromPosition(spec, step / 40.0f);
            if (spec.scale != kScaleInteger)
                value = roundToResolution(spec, value);
            const std::string shown = formatValue(spec, effect, index, value).c_str();
            const std::optional<float> typed = parseValueEntry(spec, effect, index, shown);
            ASSERT_TRUE(typed.has_value()) << spec.label << " \"" << shown << "\"";
            EXPECT_EQ(formatValue(spec, effect, index, *typed).c_str(), shown) << spec.label << " " << value;
            ++checked;
        }
    };
    for (int effect = kEffectPitch; effect < kNumEffectTypes; ++effect) {
        check(kMixSpecs[effect], effect, 0);
        for (int control = 1; control <= 3; ++control)
            check(kEffectParamSpecs[effect][control - 1], effect, control);
    }
    check(kVolumeSpec, kEffectOff, 4);
    EXPECT_EQ(checked, 41 * (6 * 4 + 1));
}

} // namespace
} // namespace mirrafex
