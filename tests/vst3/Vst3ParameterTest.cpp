// The 89 host parameters, the mapping between normalized and plain values, value texts, and
// latency reporting with the restart request on a change.
#include "tests/vst3/ExpectedParameters.hpp"
#include "tests/vst3/ParameterChanges.hpp"
#include "tests/vst3/Vst3Plugin.hpp"
#include "tests/vst3/Vst3TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mirrafex::vst3test {
namespace {

// The three hidden wrapper parameters ahead of the 86 plug-in parameters.
constexpr int32_t kHostParameterCount = 89;

// The step count a host must see: 1 for a switch, one less than the label count for a list, max
// minus min for an integer (48 for a range of -24 to 24), and 0 for a continuous value.
int32_t stepCountOf(const ExpectedParameter& p)
{
    switch (p.kind) {
    case ValueKind::Boolean:
        return 1;
    case ValueKind::List:
        return static_cast<int32_t>(p.labels.size()) - 1;
    case ValueKind::Integer:
        return static_cast<int32_t>(p.max - p.min);
    case ValueKind::Continuous:
        break;
    }
    return 0;
}

// Plug-in parameter ids follow the table's order starting at kFirstPluginParameterId, so a
// symbol's position in the table gives its id.
v3_param_id idOfSymbol(const std::string& symbol)
{
    const auto& params = expectedParameters();
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].symbol == symbol)
            return kFirstPluginParameterId + static_cast<v3_param_id>(i);
    }
    // An unknown symbol fails the test but still returns an id, 0, so the calling loop goes on to
    // the remaining cases.
    ADD_FAILURE() << "no parameter " << symbol;
    return 0;
}

class Vst3Parameters : public ::testing::Test {
protected:
    // Both checks stop the test before its body when the module or the plug-in pair failed.
    void SetUp() override
    {
        ASSERT_TRUE(testModule().loaded()) << testModule().error();
        ASSERT_TRUE(plugin.valid());
    }
    v3_edit_controller** controller() const { return plugin.controller(); }
    // These helpers go straight to the edit controller, so each test sees the host-side
    // conversions and texts rather than the plug-in's own tables.
    double toPlain(v3_param_id id, double normalized) const
    {
        return v3_cpp_obj(controller())->normalised_parameter_to_plain(controller(), id, normalized);
    }
    double toNormalized(v3_param_id id, double plain) const
    {
        return v3_cpp_obj(controller())->plain_parameter_to_normalised(controller(), id, plain);
    }
    std::string valueText(v3_param_id id, double normalized) const
    {
        v3_str_128 text {};
        // The text comes back as UTF-16 in 128 units and is narrowed for comparison.
        EXPECT_EQ(v3_cpp_obj(controller())->get_parameter_string_for_value(controller(), id, normalized, text), V3_OK);
        return narrow(text, 128);
    }

    Vst3Plugin plugin {testModule().factory()};
};

TEST_F(Vst3Parameters, ThreeHiddenWrapperParametersComeFirst)
{
    ASSERT_EQ(v3_cpp_obj(controller())->get_parameter_count(controller()), kHostParameterCount);
    const char* titles[] = {"Buffer Size", "Sample Rate", "Latency"};
    for (int32_t id = 0; id < 3; ++id) {
        v3_param_info info {};
        ASSERT_EQ(v3_cpp_obj(controller())->get_parameter_info(controller(), id, &info), V3_OK);
        EXPECT_EQ(info.param_id, static_cast<v3_param_id>(id));
        EXPECT_EQ(narrow(info.title, 128), titles[id]);
        // Each hidden parameter must be both read-only and hidden, and must not be automatable;
        // other flag bits are not checked.
        EXPECT_EQ(info.flags & (V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN), V3_PARAM_READ_ONLY | V3_PARAM_IS_HIDDEN);
        EXPECT_EQ(info.flags & V3_PARAM_CAN_AUTOMATE, 0);
    }
}

TEST_F(Vst3Parameters, PluginParametersAsDeclared)
{
    const auto& params = expectedParameters();
    ASSERT_EQ(params.size(), 86u);
    for (size_t i = 0; i < params.size(); ++i) {
        const ExpectedParameter& p = params[i];
        SCOPED_TRACE(p.name);
        const auto id = static_cast<int32_t>(kFirstPluginParameterId + i);
        v3_param_info info {};
        ASSERT_EQ(v3_cpp_obj(controller())->get_parameter_info(controller(), id, &info), V3_OK);
        EXPECT_EQ(info.param_id, static_cast<v3_param_id>(id));
        EXPECT_EQ(narrow(info.title, 128), p.name);
        EXPECT_EQ(narrow(info.short_title, 128), p.shortName);
        EXPECT_EQ(narrow(info.units, 128), p.unit);
        EXPECT_EQ(info.step_count, stepCountOf(p));
        // The flags must be exactly the automatable flag, plus the list flag for list parameters:
        // no read-only, hidden or other bits.
        const int32_t listFlag = p.kind == ValueKind::List ? V3_PARAM_IS_LIST : 0;
        EXPECT_EQ(info.flags, V3_PARAM_CAN_AUTOMATE | listFlag);
        // The expected default is the plain default placed linearly in the range and clamped to
        // 0..1; for example, a default of 0 in a range of -24..24 would give 0.5.
        const double defaultNormalized = std::clamp((p.def - p.min) / (p.max - p.min), 0.0, 1.0);
        EXPECT_NEAR(info.default_normalised_value, defaultNormalized, 1e-6);
    }
}

TEST_F(Vst3Parameters, NormalizedValuesMapLinearlyToPlainOnes)
{
    // Plain = min + normalized × (max − min), then rounded for stepped kinds. The cutoff gives 20
    // + 0.5 × 19980 = 10010. For pitch, (3.4 + 24) / 48 maps back to 3.4 and rounds to 3. For the
    // effect, 0.45 × 6 = 2.7 rounds to 3. For the filter mode, 0.8 × 2 = 1.6 rounds to 2.
    const struct {
        const char* symbol;
        double normalized;
        double plain;
    } cases[] = {
        {"side_l_filter_cutoff", 0.5, 10010.0}, // linear, not the geometric mid-point
        {"mid_delay_time", 0.25, 507.5},
        {"side_r_volume", 0.0, -60.0},
        {"side_r_volume", 1.0, 12.0},
        {"side_l_on", 0.5, 0.0}, // booleans: above the midpoint is on
        {"side_l_on", 0.51, 1.0},
        {"auto_gain", 0.49, 0.0},
        {"mid_pitch", (3.4 + 24.0) / 48.0, 3.0}, // integers round to the nearest
        {"mid_pitch", (3.6 + 24.0) / 48.0, 4.0},
        {"mid_pitch", (-3.6 + 24.0) / 48.0, -4.0},
        {"side_l_effect", 0.5, 3.0},
        {"side_l_effect", 0.45, 3.0},
        {"mid_filter_mode", 0.8, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " at " << c.normalized);
        EXPECT_NEAR(toPlain(idOfSymbol(c.symbol), c.normalized), c.plain, 1e-3);
    }
}

TEST_F(Vst3Parameters, PlainValuesMapBackAndClamp)
{
    const v3_param_id cutoff = idOfSymbol("side_l_filter_cutoff");
    // This is the inverse of the same linear map: 1000 gives (1000 − 20) / 19980. Values beyond
    // the range clamp to exactly 1 or 0.
    EXPECT_NEAR(toNormalized(cutoff, 10010.0), 0.5, 1e-9);
    EXPECT_NEAR(toNormalized(cutoff, 1000.0), 980.0 / 19980.0, 1e-9);
    EXPECT_EQ(toNormalized(cutoff, 30000.0), 1.0);
    EXPECT_EQ(toNormalized(cutoff, -5.0), 0.0);
    // 0.3 is the bottom of the decay range, so it maps to 0.
    EXPECT_NEAR(toNormalized(idOfSymbol("mid_reverb_decay"), 0.3), 0.0, 1e-9);
}

TEST_F(Vst3Parameters, ValueTextsUseLabelsIntegersOrDecimals)
{
    // List values show their label, integers show whole numbers, and continuous values show the
    // plain value with six decimals. side_l_pitch at 12/48 gives -24 + 12 = -12, and the effect at
    // 2/6 gives label index 2.
    const struct {
        const char* symbol;
        double normalized;
        const char* text;
    } cases[] = {
        {"side_l_effect", 2.0 / 6.0, "Filter"},
        {"mid_effect", 0.0, "Off"},
        {"side_r_effect", 1.0, "Phaser"},
        {"mid_filter_mode", 0.0, "HP"},
        {"mid_filter_mode", 1.0, "BP"},
        {"side_l_pitch", 12.0 / 48.0, "-12"},
        {"side_l_filter_cutoff", 0.5, "10010.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(valueText(idOfSymbol(c.symbol), c.normalized), c.text);
    }
}

TEST_F(Vst3Parameters, LatencyFollowsTheRateAndAChangeRestartsTheHost)
{
    v3_audio_processor** processor = plugin.processor();
    std::vector<float> left(256, 0.0f), right(256, 0.0f), outLeft(256), outRight(256);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};

    // At 44100 the latency is 0.12 × 44100 = 5292 frames.
    plugin.startProcessing(44100.0, 256);
    EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), 5292u);
    ParameterChanges unchanged;
    ASSERT_EQ(plugin.process(in, out, 256, nullptr, &unchanged), V3_OK);
    // lastValue(2) reads the hidden Latency parameter's queue in the output list; a negative value
    // means the processor added no point for it.
    EXPECT_LT(unchanged.lastValue(2), 0.0) << "no latency announcement without a change";

    // Switching to 96000 changes the latency to 0.12 × 96000 = 11520 frames, so this block must
    // carry an announcement.
    plugin.startProcessing(96000.0, 256);
    EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), 11520u);
    ParameterChanges announced;
    ASSERT_EQ(plugin.process(in, out, 256, nullptr, &announced), V3_OK);
    const double latencyValue = announced.lastValue(2);
    ASSERT_GE(latencyValue, 0.0) << "the processor announces the change through the hidden Latency parameter";

    // The host forwards the processor's output changes to the controller.
    v3_cpp_obj(controller())->set_parameter_normalised(controller(), 2, latencyValue);
    // Once the controller has received the new latency, it must have asked the handler to restart,
    // with the latency flag among any others.
    const auto& flags = plugin.handler().restartFlags();
    EXPECT_TRUE(
        std::any_of(flags.begin(), flags.end(), [](int32_t f) { return (f & V3_RESTART_LATENCY_CHANGED) != 0; }));
    EXPECT_EQ(V3_RESTART_LATENCY_CHANGED, 8);
}

// The hidden Latency parameter, as a host shows it after forwarding the processor's announcements
// to the controller, holds the latency the processor reports: one 120 ms analysis frame. Each rate
// follows another, so the later steps go through an announcement.
TEST_F(Vst3Parameters, HiddenLatencyParameterHoldsTheReportedLatency)
{
    constexpr v3_param_id kLatencyId = 2;
    // Frames are 0.12 × rate: 11520, 5760 and 5292.
    const struct {
        double rate;
        uint32_t frames;
    } cases[] = {{96000.0, 11520}, {48000.0, 5760}, {44100.0, 5292}};
    v3_audio_processor** processor = plugin.processor();
    std::vector<float> left(256, 0.0f), right(256, 0.0f), outLeft(256), outRight(256);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        plugin.startProcessing(c.rate, 256);
        ASSERT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), c.frames);
        ParameterChanges announced;
        ASSERT_EQ(plugin.process(in, out, 256, nullptr, &announced), V3_OK);
        // A host hands every output change of the processor to the controller.
        if (const double announcedValue = announced.lastValue(kLatencyId); announcedValue >= 0.0)
            v3_cpp_obj(controller())->set_parameter_normalised(controller(), kLatencyId, announcedValue);

        // When nothing was announced, the controller keeps its earlier value, and that value must
        // already match this rate.
        const double normalized = v3_cpp_obj(controller())->get_parameter_normalised(controller(), kLatencyId);
        // The stored value must convert to the frame count within half a frame and convert back
        // almost exactly. Its text must also parse to the exact count.
        EXPECT_NEAR(toPlain(kLatencyId, normalized), c.frames, 0.5);
        EXPECT_NEAR(toNormalized(kLatencyId, c.frames), normalized, 1e-9);
        EXPECT_EQ(std::stod(valueText(kLatencyId, normalized)), static_cast<double>(c.frames));
    }
}

// The plug-in sizes its engine only when the component is switched on, but hosts read the latency
// as soon as they have set the rate up, and the controller shows one from its construction: both
// must already be the one the running processor reports.
TEST_F(Vst3Parameters, LatencyIsRightBeforeTheComponentIsSwitchedOn)
{
    constexpr v3_param_id kSampleRateId = 1;
    constexpr v3_param_id kLatencyId = 2;
    v3_audio_processor** processor = plugin.processor();
    // Constructed at the rate the wrapper holds for new instances: 120 ms of it.
    const double constructionRate = std::round(plugin.plainValue(kSampleRateId));
    // Latency is 120 ms floored to whole frames, so 48000 gives 48000 × 12 / 100 = 5760. The rate
    // is read through the hidden Sample Rate parameter and rounded to a whole rate first.
    EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor),
        static_cast<uint32_t>(std::floor(constructionRate * 12.0 / 100.0)));
    // The controller's hidden Latency value must match from construction, before any processing.
    EXPECT_NEAR(plugin.plainValue(kLatencyId), v3_cpp_obj(processor)->get_latency_samples(processor), 0.5);

    const struct {
        double rate;
        uint32_t frames;
    } cases[] = {{96000.0, 11520}, {44100.0, 5292}, {48000.0, 5760}};
    std::vector<float> left(256, 0.25f), right(256, -0.25f), outLeft(256), outRight(256);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        v3_process_setup setup {V3_REALTIME, V3_SAMPLE_32, 256, c.rate};
        // setup_processing alone must already set the new latency, before startProcessing switches
        // the component on.
        ASSERT_EQ(v3_cpp_obj(processor)->setup_processing(processor, &setup), V3_OK);
        EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), c.frames) << "set up, not yet switched on";
        plugin.startProcessing(c.rate, 256);
        ASSERT_EQ(plugin.process(in, out, 256, nullptr, nullptr), V3_OK);
        EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), c.frames) << "processing";
        // Stopping after each rate means every pass starts from an idle processor.
        plugin.stopProcessing();
    }
}

} // namespace
} // namespace mirrafex::vst3test
