/*
 * Checks that WheelAccumulator adds fractional wheel deltas per target and hands back whole
 * notches while carrying the rest. A change of target, or a gap longer than kPauseNanoseconds,
 * drops what was carried. Timestamps are in nanoseconds.
 */
#include "ui/WheelAccumulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mirrafex {
namespace {

// Nanoseconds in one millisecond, the unit addNotches takes its time in.
constexpr int64_t kMillisecond = 1000000;

// Events of one target 10 ms apart; the notches each gives.
std::vector<int> notchesOf(const std::vector<double>& deltas)
{
    // A single target, 0, and a 10 ms spacing keep every case inside one run of scrolling.
    WheelAccumulator wheel;
    std::vector<int> notches;
    int64_t now = 0;
    for (const double delta : deltas) {
        notches.push_back(wheel.addNotches(0, delta, now));
        now += 10 * kMillisecond;
    }
    return notches;
}

TEST(WheelAccumulator, FractionsAddUpToWholeNotches)
{
    struct Case {
        const char* what;
        std::vector<double> deltas;
        std::vector<int> notches;
    };
    // Traces: for 0.75 × 4, 0.75 gives 0, then 1.5 gives 1 with 0.5 left, 1.25 gives 1 with 0.25
    // left, and 1.0 gives 1. Ten float 0.1s add up just short of 1.0, yet the tenth still yields a
    // notch. NaN and infinity give nothing and don't spoil the later 1.0.
    const Case cases[] = {
        {"a classic wheel", {1.0, 1.0, -1.0}, {1, 1, -1}},
        {"several notches at once", {3.0, -2.0}, {3, -2}},
        {"quarters", {0.25, 0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 1, 0}},
        {"tenths that round short of a notch", std::vector<double>(10, 0.1), {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"the rest carries over", {0.75, 0.75, 0.75, 0.75}, {0, 1, 1, 1}},
        {"back and forth", {0.6, -0.6, 0.6, 0.6}, {0, 0, 0, 1}},
        {"downwards", {-0.5, -0.5}, {0, -1}},
        {"nothing from what is not a number", {std::nan(""), std::numeric_limits<double>::infinity(), 1.0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notchesOf(c.deltas), c.notches) << c.what;
}

TEST(WheelAccumulator, AnotherTargetOrAPauseStartsAgain)
{
    WheelAccumulator wheel;
    EXPECT_EQ(wheel.addNotches(1, 0.5, 0), 0);
    // Half a notch from target 1 doesn't carry over to target 2.
    EXPECT_EQ(wheel.addNotches(2, 0.5, kMillisecond), 0) << "another knob";
    EXPECT_EQ(wheel.addNotches(2, 0.5, 2 * kMillisecond), 1);
    EXPECT_EQ(wheel.addNotches(2, 0.5, 3 * kMillisecond), 0);
    const int64_t afterPause = 3 * kMillisecond + WheelAccumulator::kPauseNanoseconds + 1;
    EXPECT_EQ(wheel.addNotches(2, 0.5, afterPause), 0) << "the half before the pause is gone";
    EXPECT_EQ(wheel.addNotches(2, 0.5, afterPause + kMillisecond), 1);
    // A huge delta still returns at most 10000 notches.
    EXPECT_EQ(wheel.addNotches(2, 1e12, afterPause + 2 * kMillisecond), 10000) << "a count, whatever arrives";
}

} // namespace
} // namespace mirrafex
