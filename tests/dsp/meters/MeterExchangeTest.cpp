/*
 * Tests the exchange that carries MeterReadings from the audio side to the meter view. A read
 * before any publish returns false and leaves the caller's reading untouched; after two publishes
 * a read returns the second reading with sequence 2. A reader racing a writer thread must only
 * ever get whole readings. Viewer counting decides whether readings are wanted, and a hold reset
 * request is taken back exactly once.
 */
#include "dsp/meters/MeterExchange.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mirrafex {
namespace {

// Every field gets the same value, so a reading stitched together from two publications shows up
// as unequal fields.
MeterReadings uniform(float value)
{
    MeterReadings r;
    for (int s = 0; s < kNumChannels; ++s)
        r.stripPeak[s] = r.stripHold[s] = r.stripRms[s] = value;
    r.correlation = r.outputMidRms = r.outputSideRms = value;
    return r;
}

// Compares every field against stripPeak[0]; any mismatch means the read mixed two publications.
bool isUniform(const MeterReadings& r)
{
    const float v = r.stripPeak[0];
    for (int s = 0; s < kNumChannels; ++s) {
        if (r.stripPeak[s] != v || r.stripHold[s] != v || r.stripRms[s] != v)
            return false;
    }
    return r.correlation == v && r.outputMidRms == v && r.outputSideRms == v;
}

TEST(MeterExchange, NothingToReadBeforeTheFirstReading)
{
    MeterExchange exchange;
    MeterReadings r = uniform(7.0f);
    uint32_t sequence = 99;
    EXPECT_FALSE(exchange.read(r, sequence));
    EXPECT_EQ(r.correlation, 7.0f) << "left as it was";
    exchange.publish(uniform(1.0f));
    exchange.publish(uniform(2.0f));
    ASSERT_TRUE(exchange.read(r, sequence));
    EXPECT_EQ(sequence, 2u);
    EXPECT_EQ(r.outputSideRms, 2.0f);
}

// A reader racing a writer sees whole readings only, never fields of two different ones.
TEST(MeterExchange, AReaderNeverSeesHalfAReading)
{
    MeterExchange exchange;
    std::atomic<bool> stop {false};
    // Each publish uses a new, larger value, so any two readings differ in every field.
    std::thread writer([&] {
        float value = 1.0f;
        while (!stop.load(std::memory_order_relaxed))
            exchange.publish(uniform(value += 1.0f));
    });
    int reads = 0;
    int torn = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        MeterReadings r;
        uint32_t sequence = 0;
        if (exchange.read(r, sequence)) {
            ++reads;
            torn += isUniform(r) ? 0 : 1;
        }
    }
    stop = true;
    writer.join();
    // Checking that at least one read succeeded keeps the torn count of zero from passing
    // vacuously.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0);
}

TEST(MeterExchange, ViewersAndHoldResets)
{
    MeterExchange exchange;
    EXPECT_FALSE(exchange.wanted());
    exchange.addViewer();
    exchange.addViewer();
    exchange.removeViewer();
    EXPECT_TRUE(exchange.wanted());
    exchange.removeViewer();
    EXPECT_FALSE(exchange.wanted());

    EXPECT_FALSE(exchange.takeHoldReset());
    exchange.requestHoldReset();
    EXPECT_TRUE(exchange.takeHoldReset());
    // takeHoldReset consumes the request, so a second take without a new request returns false.
    EXPECT_FALSE(exchange.takeHoldReset()) << "once per request";
}

} // namespace
} // namespace mirrafex
