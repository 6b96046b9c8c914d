// The plug-in class itself, below every wrapper: the wrappers check indices before they call it,
// so only a direct call shows that an index past the last parameter is ignored.
#include <gtest/gtest.h>

#include "DistrhoPluginInternal.hpp"
#include "plugin/MirrafexPlugin.hpp"

#include <vector>

START_NAMESPACE_DISTRHO
namespace {

constexpr uint32_t kFirstIndexPastTheParameters = 86;

struct ExposedPlugin : MirrafexPlugin {
    using MirrafexPlugin::getParameterValue;
    using MirrafexPlugin::setParameterValue;
};

TEST(ParameterIndexBounds, IndexPastTheLastParameterReadsZeroAndIgnoresWrites)
{
    d_nextBufferSize = 512;
    d_nextSampleRate = 48000.0;
    ExposedPlugin plugin;
    EXPECT_EQ(plugin.getParameterValue(kFirstIndexPastTheParameters), 0.0f);

    std::vector<float> before;
    for (uint32_t i = 0; i < kFirstIndexPastTheParameters; ++i)
        before.push_back(plugin.getParameterValue(i));
    plugin.setParameterValue(kFirstIndexPastTheParameters, 7.0f);
    EXPECT_EQ(plugin.getParameterValue(kFirstIndexPastTheParameters), 0.0f);
    for (uint32_t i = 0; i < kFirstIndexPastTheParameters; ++i)
        EXPECT_EQ(plugin.getParameterValue(i), before[i]) << i;
    // The last real parameter (auto_gain, default on) is a plain stored value.
    EXPECT_EQ(plugin.getParameterValue(85), 1.0f);
}

} // namespace
END_NAMESPACE_DISTRHO
