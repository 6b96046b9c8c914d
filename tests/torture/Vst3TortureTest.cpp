// The built VST3 module driven as careless and broken hosts and validators drive it: the rates and
// block sizes of the engine storm, sample-accurate parameter queues with several points per block
// (values outside 0..1 and values that are not numbers among them, for the framework's hidden
// parameters too), state chunks with absurd values loaded between blocks, and calls without audio.
// Every output sample is checked and the process calls must not allocate. Afterwards every effect
// must work again within a second of sane values, and the state saved after the storm must load
// back byte for byte and render the same in two fresh instances.
#include "plugin/model/ParameterModel.hpp"
#include "tests/allocation/CountingAllocator.hpp"
#include "tests/torture/TortureSupport.hpp"
#include "tests/vst3/ParameterChanges.hpp"
#include "tests/vst3/Vst3Plugin.hpp"
#include "tests/vst3/Vst3TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace mirrafex::torture {
namespace {

using vst3test::kFirstPluginParameterId;
using vst3test::ParameterChanges;
using vst3test::testModule;
using vst3test::Vst3Plugin;

constexpr double kStormSeconds = 0.12;
constexpr int kMinStormCalls = 4;
constexpr double kRecoveryRates[] = {44100, 96000, 123456.78};
constexpr uint32_t kHostParameterCount = kFirstPluginParameterId + kNumParams;
// The loudest the dry path can make the storm input (+12 dB of volume on mid + side).
constexpr float kBound = 4.0f * kStormInputPeak;
// Chunk values a broken host or a damaged project may hold.
constexpr const char* kHostileTexts[]
    = {"nan", "-nan", "inf", "-inf", "1e30", "-3.4e38", "1e-45", "99999999999", "-7", "garbage", "", "0x1p3", "2.5e"};

// One plug-in instance with stereo buffers for the largest block.
class Vst3Host {
public:
    explicit Vst3Host(double rate)
        : plugin_(std::make_unique<Vst3Plugin>(testModule().factory()))
        , in_ {std::vector<float>(kMaxHostBlock), std::vector<float>(kMaxHostBlock)}
        , out_ {std::vector<float>(kMaxHostBlock), std::vector<float>(kMaxHostBlock)}
    {
        plugin_->startProcessing(rate, kMaxHostBlock);
        // The first call announces the latency to the host (into the host's own lists).
        process(0, nullptr);
    }

    Vst3Plugin& plugin() { return *plugin_; }
    std::vector<float>* in() { return in_; }
    std::vector<float>* out() { return out_; }

    // Returns the allocations made inside the plug-in's process call.
    long process(int frames, ParameterChanges* changes)
    {
        const float* in[2] = {in_[0].data(), in_[1].data()};
        float* out[2] = {out_[0].data(), out_[1].data()};
        ParameterChanges announced;
        const test::CountedAllocations counted;
        plugin_->process(in, out, frames, changes, &announced);
        return counted.count();
    }

    // Raw values of every parameter, as normalized values at the start of the next block.
    void queueValues(const std::vector<std::pair<int, float>>& values, ParameterChanges& changes) const
    {
        for (const auto& [index, value] : values) {
            const ParameterInfo& info = parameterInfo(index);
            changes.add(kFirstPluginParameterId + static_cast<uint32_t>(index), 0,
                (static_cast<double>(value) - info.min) / (static_cast<double>(info.max) - info.min));
        }
    }

private:
    std::unique_ptr<Vst3Plugin> plugin_;
    std::vector<float> in_[2];
    std::vector<float> out_[2];
};

// A chunk as a damaged project may hold it: the sections in order, every parameter with a value
// that is absurd now and then.
std::vector<uint8_t> hostileChunk(Random& random)
{
    const auto text = [&random]() -> std::string {
        if (random.chance(0.3))
            return kHostileTexts[random.below(static_cast<int>(std::size(kHostileTexts)))];
        return std::to_string(random.between(-100.0, 20000.0));
    };
    std::vector<std::string> tokens = {vst3test::kStateBegin, "preset_name", text(), "ui_scale", text(),
        vst3test::kStateEnd, vst3test::kParametersBegin};
    for (int index = 0; index < kNumParams; ++index) {
        tokens.push_back(parameterInfo(index).symbol);
        tokens.push_back(text());
    }
    tokens.push_back(vst3test::kParametersEnd);
    return vst3test::makeChunk(tokens);
}

// Parameter queues for one block: a few parameters (the framework's hidden ones included), each
// with one to four points at increasing offsets.
void stormQueues(Random& random, int frames, ParameterChanges& changes, long& values)
{
    for (int queues = random.below(5); queues > 0; --queues) {
        const uint32_t id = static_cast<uint32_t>(random.below(static_cast<int>(kHostParameterCount)));
        int32_t offset = 0;
        for (int points = 1 + random.below(4); points > 0; --points) {
            changes.add(id, offset, stormNormalized(random));
            ++values;
            offset = std::min(frames > 0 ? frames - 1 : 0, offset + 1 + random.below(std::max(frames / 2, 1)));
        }
    }
}

class Vst3Torture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testModule().loaded()) << testModule().error(); }
};

TEST_F(Vst3Torture, StormAtEveryRateAndBlockSize)
{
    const uint64_t seed = runSeed();
    Random random(seed);
    long samples = 0, values = 0, chunks = 0;
    for (double rate : kStormRates) {
        Vst3Host host(rate);
        StormInput input(random.next());
        for (int size : kStormBlockSizes) {
            OutputCheck check;
            long allocations = 0;
            const long target
                = std::max(static_cast<long>(kStormSeconds * rate), kMinStormCalls * std::max<long>(size, 64));
            for (long frames = 0, call = 0; frames < target; ++call) {
                const int n = nextBlockSize(size, call, random);
                if (random.chance(0.01)) {
                    host.plugin().loadState(hostileChunk(random));
                    ++chunks;
                }
                ParameterChanges changes;
                stormQueues(random, n, changes, values);
                input.fill(host.in()[0].data(), host.in()[1].data(), n);
                allocations += host.process(n, &changes);
                check.check(host.out()[0].data(), n, kBound);
                check.check(host.out()[1].data(), n, kBound);
                frames += n;
            }
            EXPECT_EQ(allocations, 0) << rate << " Hz, blocks " << blockName(size) << "; " << replayHint(seed);
            EXPECT_TRUE(check.passed()) << rate << " Hz, blocks " << blockName(size) << ": " << check.summary() << "; "
                                        << replayHint(seed);
            samples += check.samples();
        }
    }
    std::printf("VST3 storm: %zu rates x %zu block sizes, %ld output samples checked, %ld queued points, %ld "
                "hostile chunks; %s\n",
        std::size(kStormRates), std::size(kStormBlockSizes), samples, values, chunks, replayHint(seed).c_str());
}

// Output of a host over `in` in blocks of 512 frames.
void render(Vst3Host& host, const std::vector<float> in[2], std::vector<float> out[2], ParameterChanges* first)
{
    const size_t frames = in[0].size();
    out[0].assign(frames, 0.0f);
    out[1].assign(frames, 0.0f);
    for (size_t start = 0; start < frames; start += 512) {
        const int n = static_cast<int>(std::min<size_t>(512, frames - start));
        for (int c = 0; c < 2; ++c)
            std::copy(in[c].begin() + static_cast<long>(start), in[c].begin() + static_cast<long>(start) + n,
                host.in()[c].begin());
        host.process(n, start == 0 ? first : nullptr);
        for (int c = 0; c < 2; ++c)
            std::copy(host.out()[c].begin(), host.out()[c].begin() + n, out[c].begin() + static_cast<long>(start));
    }
}

// A storm, then the probe settings of one effect through the parameter queue: one second later
// the output must relate to the input as a fresh instance's does.
TEST_F(Vst3Torture, EveryEffectWorksAgainWithinASecondOfSaneValues)
{
    const uint64_t seed = runSeed();
    Random random(seed ^ 0x5EED5EEDULL);
    for (double rate : kRecoveryRates) {
        const size_t frames = static_cast<size_t>((kSettleSeconds + kMeasureSeconds) * rate) + 1;
        for (int type = kEffectOff; type < kNumEffectTypes; ++type) {
            std::vector<float> in[2];
            probeInput(type, rate, frames, in[0], in[1]);
            Vst3Host stormed(rate), fresh(rate);
            StormInput input(random.next());
            for (long frames = 0; frames < static_cast<long>(0.3 * rate);) {
                const int n = random.below(2049);
                ParameterChanges changes;
                long values = 0;
                stormQueues(random, n, changes, values);
                input.fill(stormed.in()[0].data(), stormed.in()[1].data(), n);
                stormed.process(n, &changes);
                frames += n;
            }
            Liveness liveness[2];
            Vst3Host* hosts[2] = {&stormed, &fresh};
            for (int h = 0; h < 2; ++h) {
                ParameterChanges sane;
                hosts[h]->queueValues(probeSettings(type), sane);
                std::vector<float> out[2];
                render(*hosts[h], in, out, &sane);
                v3_audio_processor** processor = hosts[h]->plugin().processor();
                const size_t latency = v3_cpp_obj(processor)->get_latency_samples(processor);
                liveness[h] = measureLiveness(in, out, latency, rate);
            }
            const std::string faults = compareLiveness(type, liveness[0], liveness[1]);
            EXPECT_TRUE(faults.empty()) << rate << " Hz, type " << type << ": " << faults << replayHint(seed);
        }
    }
}

// The state after a storm (absurd values included) loads into a fresh instance, which saves it
// again byte for byte; two fresh instances loaded with it render the same.
TEST_F(Vst3Torture, StateSavedAfterTheStormLoadsBackAndRendersTheSame)
{
    const uint64_t seed = runSeed();
    Random random(seed ^ 0x57A7EULL);
    for (int round = 0; round < 6; ++round) {
        const double rate = 48000.0;
        Vst3Host stormed(rate);
        StormInput input(random.next());
        for (int block = 0; block < 200; ++block) {
            if (block == 100)
                stormed.plugin().loadState(hostileChunk(random));
            ParameterChanges changes;
            long values = 0;
            stormQueues(random, 256, changes, values);
            input.fill(stormed.in()[0].data(), stormed.in()[1].data(), 256);
            stormed.process(256, &changes);
        }
        const std::vector<uint8_t> saved = stormed.plugin().saveState();
        ASSERT_FALSE(saved.empty());

        Vst3Host first(rate), second(rate);
        const auto [componentResult, controllerResult] = first.plugin().loadState(saved);
        EXPECT_EQ(componentResult, V3_OK);
        EXPECT_EQ(controllerResult, V3_OK);
        second.plugin().loadState(saved);
        EXPECT_EQ(first.plugin().saveState(), saved) << "round " << round << "; " << replayHint(seed);

        std::vector<float> in[2], a[2], b[2];
        probeInput(kEffectPhaser, rate, 24000, in[0], in[1]);
        render(first, in, a, nullptr);
        render(second, in, b, nullptr);
        OutputCheck check;
        for (int c = 0; c < 2; ++c) {
            check.check(a[c].data(), static_cast<int>(a[c].size()), kBound);
            EXPECT_EQ(a[c], b[c]) << "round " << round << "; " << replayHint(seed);
        }
        EXPECT_TRUE(check.passed()) << check.summary();
    }
}

} // namespace
} // namespace mirrafex::torture
