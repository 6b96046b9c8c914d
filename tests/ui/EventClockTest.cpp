#include "ui/EventClock.hpp"

#include <gtest/gtest.h>

namespace mirrafex {
namespace {

constexpr int64_t kMillisecond = 1000000;

TEST(EventClock, JoinsMillisecondStampsAcrossTheWrap)
{
    EventClock clock;
    EXPECT_FALSE(clock.hasTime());
    clock.stamp(0); // no stamp from the window system
    EXPECT_FALSE(clock.hasTime());

    clock.stamp(0xffffff00u);
    const int64_t before = clock.nanoseconds();
    clock.stamp(0x000000aeu); // 0x100 + 0xae ms later, past the wrap
    EXPECT_EQ(clock.nanoseconds() - before, 0x1ae * kMillisecond);

    const int64_t latest = clock.nanoseconds();
    clock.stamp(0x000000a0u); // an older event does not move the clock back
    EXPECT_EQ(clock.nanoseconds(), latest);
    clock.stamp(0x000000aeu + 399);
    EXPECT_EQ(clock.nanoseconds() - latest, 399 * kMillisecond);
}

} // namespace
} // namespace mirrafex
