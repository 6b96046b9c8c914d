// The component's lifetime as COM defines it: every interface a host obtains from the component
// holds a reference to the component, so the host may release its pointers in any order and each
// release reports the references still held. Hosts differ here: JUCE and Ardour's plug-in scanner
// release the component before its audio processor and connection point, Ardour's sessions after.
#include "tests/vst3/Vst3TestSupport.hpp"
#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/message.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace mirrafex::vst3test {
namespace {

enum Interface { kComponent, kProcessor, kConnectionPoint };

struct ReleaseOrder {
    const char* name;
    std::array<Interface, 3> order;
};

void PrintTo(const ReleaseOrder& order, std::ostream* out)
{
    *out << order.name;
}

class Vst3Lifetime : public ::testing::TestWithParam<ReleaseOrder> { };

TEST_P(Vst3Lifetime, EachReleaseReportsTheReferencesStillHeld)
{
    ASSERT_TRUE(testModule().loaded()) << testModule().error();
    v3_plugin_factory** factory = testModule().factory();
    v3_class_info info {};
    ASSERT_EQ(v3_cpp_obj(factory)->get_class_info(factory, 0, &info), V3_OK);
    v3_component** component = nullptr;
    ASSERT_EQ(v3_cpp_obj(factory)->create_instance(
                  factory, info.class_id, v3_component_iid, reinterpret_cast<void**>(&component)),
        V3_OK);
    ASSERT_EQ(v3_cpp_obj_initialize(component, nullptr), V3_OK);
    v3_audio_processor** processor = nullptr;
    v3_connection_point** point = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor), V3_OK);
    ASSERT_EQ(v3_cpp_obj_query_interface(component, v3_connection_point_iid, &point), V3_OK);

    // A session's life as hosts run it, then the teardown they share: inactive, terminated.
    v3_process_setup setup {V3_REALTIME, V3_SAMPLE_32, 256, 48000.0};
    EXPECT_EQ(v3_cpp_obj(processor)->setup_processing(processor, &setup), V3_OK);
    EXPECT_EQ(v3_cpp_obj(component)->set_active(component, true), V3_OK);
    EXPECT_EQ(v3_cpp_obj(processor)->get_latency_samples(processor), 5760u);
    EXPECT_EQ(v3_cpp_obj(component)->set_active(component, false), V3_OK);
    EXPECT_EQ(v3_cpp_obj_terminate(component), V3_OK);

    uint32_t stillHeld = 2;
    for (Interface released : GetParam().order) {
        SCOPED_TRACE(released);
        switch (released) {
        case kComponent:
            EXPECT_EQ(v3_cpp_obj_unref(component), stillHeld);
            break;
        case kProcessor:
            EXPECT_EQ(v3_cpp_obj_unref(processor), stillHeld);
            break;
        case kConnectionPoint:
            EXPECT_EQ(v3_cpp_obj_unref(point), stillHeld);
            break;
        }
        --stillHeld;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, Vst3Lifetime,
    ::testing::Values(ReleaseOrder {"ComponentFirst", {kComponent, kConnectionPoint, kProcessor}},
        ReleaseOrder {"ComponentLast", {kProcessor, kConnectionPoint, kComponent}},
        ReleaseOrder {"ComponentBetween", {kConnectionPoint, kComponent, kProcessor}}),
    [](const ::testing::TestParamInfo<ReleaseOrder>& order) { return std::string(order.param.name); });

} // namespace
} // namespace mirrafex::vst3test
