// The editor and its plug-in instance meeting through the registry, with the instance played by
// a test: the request the editor sends, the session it keeps in the instance across closing and
// opening, and the meters it reads from the instance that processes audio.
#include "ui/InstanceConnection.hpp"

#include "plugin/link/InstanceRegistry.hpp"
#include "tests/ui/EditorTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace mirrafex {
namespace {

constexpr int64_t kMs = 1000000;

// Answers the editor's request as the plug-in object does.
void answer(const test::RecordingHost& host, const std::shared_ptr<InstanceLink>& instance)
{
    for (const auto& [key, value] : host.states) {
        if (key == kEditorLinkKey)
            InstanceRegistry::offer(value.c_str(), instance);
    }
}

TEST(InstanceConnection, AsksAFewTimesAfterOpeningThenListensUntilItStops)
{
    test::RecordingHost host;
    InstanceConnection connection(host, 777001);
    int64_t now = 5000 * kMs;
    std::vector<int64_t> asked;
    for (int64_t t = 0; t <= 12000; t += 50) {
        const size_t before = host.states.size();
        EXPECT_FALSE(connection.poll(now + t * kMs));
        if (host.states.size() > before)
            asked.push_back(t);
    }
    EXPECT_EQ(asked, (std::vector<int64_t> {0, 250, 1000, 3000}));
    for (const auto& [key, value] : host.states) {
        EXPECT_EQ(key, kEditorLinkKey);
        EXPECT_EQ(value, "777001");
    }
    EXPECT_FALSE(connection.linked()) << "nobody answered: the editor works alone";
}

// The undo history and the A/B sets outlive the editor in the instance: a new editor takes
// them up, and the instance stops measuring when no editor watches.
TEST(InstanceConnection, TheSessionOutlivesTheEditorInTheInstance)
{
    auto instance = std::make_shared<InstanceLink>();
    test::RecordingHost host;
    std::shared_ptr<EditorSession> kept;
    {
        InstanceConnection first(host, 777002);
        first.poll(0);
        answer(host, instance);
        ASSERT_TRUE(first.poll(10 * kMs));
        EXPECT_TRUE(first.linked());
        EXPECT_TRUE(instance->meters.wanted());
        auto session = std::make_shared<EditorSession>();
        kept = first.adoptSession(session);
        EXPECT_EQ(kept, session) << "the instance kept nothing yet";
        kept->history.push(EditStep {{{5, 0.0f, 1.0f}}, {}, {}, 0, 0, -1, 0});
    }
    EXPECT_FALSE(instance->meters.wanted()) << "the closed editor no longer watches";
    host.clear();

    InstanceConnection second(host, 777003);
    second.poll(0);
    answer(host, instance);
    ASSERT_TRUE(second.poll(10 * kMs));
    EXPECT_EQ(second.adoptSession(std::make_shared<EditorSession>()), kept);
    EXPECT_TRUE(kept->history.canUndo());
}

// With the VST3 build both the edit controller's plug-in object (which never plays) and the
// processor's answer; the meters come from the one that publishes, the session goes to both.
TEST(InstanceConnection, ReadsTheMetersOfTheInstanceThatPlays)
{
    auto controllerSide = std::make_shared<InstanceLink>();
    auto processor = std::make_shared<InstanceLink>();
    test::RecordingHost host;
    InstanceConnection connection(host, 777004);
    connection.poll(0);
    answer(host, controllerSide);
    ASSERT_TRUE(connection.poll(10 * kMs));
    MeterReadings readings;
    uint32_t number = 0;
    EXPECT_FALSE(connection.readMeters(readings, number));

    answer(host, processor); // a late answer is taken up too
    ASSERT_TRUE(connection.poll(20 * kMs));
    const auto session = connection.adoptSession(std::make_shared<EditorSession>());
    EXPECT_EQ(controllerSide->editorKeepsake, session);
    EXPECT_EQ(processor->editorKeepsake, session);

    MeterReadings published;
    published.correlation = 0.5f;
    processor->meters.publish(published);
    ASSERT_TRUE(connection.readMeters(readings, number));
    EXPECT_EQ(readings.correlation, 0.5f);
    EXPECT_EQ(number, 1u);

    connection.requestHoldReset();
    EXPECT_TRUE(processor->meters.takeHoldReset());
}

TEST(InstanceConnection, TokensDiffer)
{
    const uint64_t a = InstanceConnection::newToken();
    const uint64_t b = InstanceConnection::newToken();
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
}

} // namespace
} // namespace mirrafex
