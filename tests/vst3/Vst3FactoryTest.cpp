// What a host sees before it creates anything: the module's exports, the factory and its two
// classes with their fixed identifiers; then the processor's buses and sample sizes.
#include "tests/vst3/Vst3Plugin.hpp"
#include "tests/vst3/Vst3TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace mirrafex::vst3test {
namespace {

// A class as the factory must report it: its category text and its 16-byte identifier.
struct ExpectedClass {
    const char* category;
    uint8_t id[16];
};
// The words 'DPF ', 'clas' or 'ctrl', 'Mf01', 'Vrdl', each stored little-endian, on Windows. Hosts
// elsewhere read the bytes in order where Windows hosts read the first eight in COM layout, so there
// the bytes are those of the text a Windows host makes of the identifier: one text on every platform.
#ifdef _WIN32
const ExpectedClass kClasses[2] = {
    {"Audio Module Class",
        {0x20, 0x46, 0x50, 0x44, 0x73, 0x61, 0x6C, 0x63, 0x31, 0x30, 0x66, 0x4D, 0x6C, 0x64, 0x72, 0x56}},
    {"Component Controller Class",
        {0x20, 0x46, 0x50, 0x44, 0x6C, 0x72, 0x74, 0x63, 0x31, 0x30, 0x66, 0x4D, 0x6C, 0x64, 0x72, 0x56}},
};
#else
const ExpectedClass kClasses[2] = {
    {"Audio Module Class",
        {0x44, 0x50, 0x46, 0x20, 0x61, 0x73, 0x63, 0x6C, 0x31, 0x30, 0x66, 0x4D, 0x6C, 0x64, 0x72, 0x56}},
    {"Component Controller Class",
        {0x44, 0x50, 0x46, 0x20, 0x72, 0x6C, 0x63, 0x74, 0x31, 0x30, 0x66, 0x4D, 0x6C, 0x64, 0x72, 0x56}},
};
#endif
// The identifier texts hosts store in projects, as Windows hosts have always made them.
const char* const kClassIdTexts[2] = {"445046206173636C3130664D6C647256", "44504620726C63743130664D6C647256"};
// The largest int32_t, the cardinality each class must report.
constexpr int32_t kManyInstances = 0x7FFFFFFF;
constexpr v3_speaker_arrangement kStereo = 3;

class Vst3Factory : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs against a null factory.
    void SetUp() override { ASSERT_TRUE(testModule().loaded()) << testModule().error(); }
    v3_plugin_factory** factory() const { return testModule().factory(); }
};

TEST_F(Vst3Factory, ModuleExportsTheEntryPoints)
{
#ifdef _WIN32
    // Windows modules must also export DllMain, besides the entry pair and the factory getter.
    const char* entryPoints[] = {"GetPluginFactory", "InitDll", "ExitDll", "DllMain"};
#else
    const char* entryPoints[] = {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
#endif
    for (const char* name : entryPoints)
        EXPECT_TRUE(testModule().exports(name)) << name;
}

TEST_F(Vst3Factory, FactoryNamesTheMakerAndOffersUnicode)
{
    v3_factory_info info {};
    ASSERT_EQ(v3_cpp_obj(factory())->get_factory_info(factory(), &info), V3_OK);
    // The maker's name is fixed, and url and email must be empty strings.
    EXPECT_STREQ(info.vendor, "VORDEL92");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
    // Two classes: the audio processor component and its edit controller, in the order kClasses
    // lists them.
    EXPECT_EQ(v3_cpp_obj(factory())->num_classes(factory()), 2);
}

TEST_F(Vst3Factory, ClassesHaveTheFixedIdentifiersInOrder)
{
    v3_plugin_factory_2** factory2 = nullptr;
    v3_plugin_factory_3** factory3 = nullptr;
    // Both newer factory interfaces must be reachable from the base one; each query adds a
    // reference, which is released at the end.
    ASSERT_EQ(v3_cpp_obj_query_interface(factory(), v3_plugin_factory_2_iid, &factory2), V3_OK);
    ASSERT_EQ(v3_cpp_obj_query_interface(factory(), v3_plugin_factory_3_iid, &factory3), V3_OK);

    // Indices 0 and 1 follow the factory's order, so a factory that lists the classes in another
    // order fails even when the identifiers are right.
    for (int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const ExpectedClass& expected = kClasses[index];
        v3_class_info info {};
        // All three info calls are checked against the same identifier and category, so the three
        // views of one class must agree.
        ASSERT_EQ(v3_cpp_obj(factory())->get_class_info(factory(), index, &info), V3_OK);
        EXPECT_EQ(std::memcmp(info.class_id, expected.id, 16), 0);
        EXPECT_STREQ(info.category, expected.category);
        EXPECT_STREQ(info.name, "Mirrafex");
        EXPECT_EQ(info.cardinality, kManyInstances);

        v3_class_info_2 info2 {};
        ASSERT_EQ(v3_cpp_obj(factory2)->get_class_info_2(factory2, index, &info2), V3_OK);
        EXPECT_EQ(std::memcmp(info2.class_id, expected.id, 16), 0);
        EXPECT_STREQ(info2.category, expected.category);
        EXPECT_STREQ(info2.name, "Mirrafex");
        EXPECT_STREQ(info2.vendor, "VORDEL92");
        EXPECT_STREQ(info2.version, "1.2.0");
        // Both classes share this subcategory text; only the category tells them apart.
        EXPECT_STREQ(info2.sub_categories, "Fx|Stereo");
        EXPECT_STREQ(info2.sdk_version, "VST 3.7.4");
        EXPECT_EQ(info2.class_flags, 1u);
        EXPECT_EQ(info2.cardinality, kManyInstances);

        v3_class_info_3 info3 {};
        ASSERT_EQ(v3_cpp_obj(factory3)->get_class_info_utf16(factory3, index, &info3), V3_OK);
        EXPECT_EQ(std::memcmp(info3.class_id, expected.id, 16), 0);
        // The UTF-16 fields are narrowed over their full 64 units before comparison, while
        // sub_categories stays 8-bit text in this struct.
        EXPECT_EQ(narrow(info3.name, 64), "Mirrafex");
        EXPECT_EQ(narrow(info3.vendor, 64), "VORDEL92");
        EXPECT_EQ(narrow(info3.version, 64), "1.2.0");
        EXPECT_EQ(narrow(info3.sdk_version, 64), "VST 3.7.4");
        EXPECT_STREQ(info3.sub_categories, "Fx|Stereo");
        EXPECT_EQ(info3.class_flags, 1u);
    }
    v3_cpp_obj_unref(factory2);
    v3_cpp_obj_unref(factory3);
}

// The text the VST3 SDK's identifier type makes of the 16 bytes on this platform: on Windows the first
// eight bytes are a COM GUID's 32-bit and two 16-bit fields, little-endian; elsewhere all bytes are in order.
std::string identifierText(const v3_tuid id)
{
#ifdef _WIN32
    // Reads the first four bytes backwards, then each of the next two pairs backwards: bytes
    // b0..b15 print as b3 b2 b1 b0 b5 b4 b7 b6 b8 and on through b15.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string text;
    for (int index : order) {
        char hex[3];
        // Each byte becomes two upper-case hex digits; hex holds those two and the terminating
        // zero, so 16 bytes make 32 characters.
        std::snprintf(hex, sizeof(hex), "%02X", id[index]);
        text += hex;
    }
    return text;
}

TEST_F(Vst3Factory, ClassIdentifiersReadAsTheSameTextOnEveryPlatform)
{
    for (int32_t index = 0; index < 2; ++index) {
        v3_class_info info {};
        ASSERT_EQ(v3_cpp_obj(factory())->get_class_info(factory(), index, &info), V3_OK);
        // Together with the per-platform kClasses, this holds only if, on each platform, the
        // stored byte order and identifierText's permutation produce the same text.
        EXPECT_EQ(identifierText(info.class_id), kClassIdTexts[index]) << index;
    }
}

TEST_F(Vst3Factory, ComponentNamesTheControllerClass)
{
    Vst3Plugin plugin(factory());
    ASSERT_TRUE(plugin.valid());
    v3_tuid controllerId {};
    ASSERT_EQ(v3_cpp_obj(plugin.component())->get_controller_class_id(plugin.component(), controllerId), V3_OK);
    // The component names the second class, the controller, as its partner, so a host can create
    // that class from the same factory.
    EXPECT_EQ(std::memcmp(controllerId, kClasses[1].id, 16), 0);
}

TEST_F(Vst3Factory, OneStereoBusEachWayAndNoEventBuses)
{
    Vst3Plugin plugin(factory());
    ASSERT_TRUE(plugin.valid());
    v3_component** component = plugin.component();
    v3_audio_processor** processor = plugin.processor();
    // There are no event buses in either direction.
    EXPECT_EQ(v3_cpp_obj(component)->get_bus_count(component, V3_EVENT, V3_INPUT), 0);
    EXPECT_EQ(v3_cpp_obj(component)->get_bus_count(component, V3_EVENT, V3_OUTPUT), 0);

    const struct {
        int32_t direction;
        const char* name;
    } buses[] = {{V3_INPUT, "Audio Input"}, {V3_OUTPUT, "Audio Output"}};
    for (const auto& bus : buses) {
        SCOPED_TRACE(bus.name);
        // Exactly one audio bus each way. It must be a main bus with two channels, and its name is
        // read from the UTF-16 field.
        EXPECT_EQ(v3_cpp_obj(component)->get_bus_count(component, V3_AUDIO, bus.direction), 1);
        v3_bus_info info {};
        ASSERT_EQ(v3_cpp_obj(component)->get_bus_info(component, V3_AUDIO, bus.direction, 0, &info), V3_OK);
        EXPECT_EQ(narrow(info.bus_name, 128), bus.name);
        EXPECT_EQ(info.channel_count, 2);
        EXPECT_EQ(info.bus_type, V3_MAIN);
        v3_speaker_arrangement arrangement = 0;
        ASSERT_EQ(v3_cpp_obj(processor)->get_bus_arrangement(processor, bus.direction, 0, &arrangement), V3_OK);
        // Both buses must report the stereo arrangement before any set_bus_arrangements call.
        EXPECT_EQ(arrangement, kStereo);
    }
}

TEST_F(Vst3Factory, OnlyStereoArrangementsAndFloatSamplesAreAccepted)
{
    Vst3Plugin plugin(factory());
    ASSERT_TRUE(plugin.valid());
    v3_audio_processor** processor = plugin.processor();
    const struct {
        v3_speaker_arrangement in, out;
        bool accepted;
    } cases[] = {
        {kStereo, kStereo, true}, {1, kStereo, false}, // mono in
        {kStereo, 1, false}, // mono out
        {0x3F, 0x3F, false}, // 5.1
        {1u << 19, 1u << 19, false}, // single "M" speaker
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        v3_speaker_arrangement in = c.in;
        v3_speaker_arrangement out = c.out;
        // Each case offers one input and one output arrangement; only stereo on both sides may
        // return V3_OK.
        const v3_result result = v3_cpp_obj(processor)->set_bus_arrangements(processor, &in, 1, &out, 1);
        EXPECT_EQ(result == V3_OK, c.accepted);
    }
    // Only 32-bit float processing is offered, and a 64-bit request must be refused.
    EXPECT_EQ(v3_cpp_obj(processor)->can_process_sample_size(processor, V3_SAMPLE_32), V3_OK);
    EXPECT_NE(v3_cpp_obj(processor)->can_process_sample_size(processor, V3_SAMPLE_64), V3_OK);
}

} // namespace
} // namespace mirrafex::vst3test
