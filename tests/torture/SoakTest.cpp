// Minutes of audio per effect type at 48 kHz: every strip plays the type while its controls,
// mixes, volumes and the auto gain switch walk at random, now and then jumping to a value no
// host should send. Every output sample is checked and the audio path must not allocate.
#include "tests/allocation/CountingAllocator.hpp"
#include "tests/torture/EngineHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace mirrafex::torture {
namespace {

constexpr double kRate = 48000.0;
constexpr double kSoakSeconds = 180.0;
constexpr int kHostBlock = 512;

// Random walks of every parameter of a block but its Effect, inside the declared ranges, with a
// hostile value now and then (held for one host block, then the walk goes on).
class ParameterWalk {
public:
    explicit ParameterWalk(Random& random)
        : random_(random)
    {
        for (int index = 0; index < kNumParams; ++index)
            value_[index] = defaultParamValue(index);
    }

    void step(EngineHost& host)
    {
        for (int changes = random_.below(6); changes > 0; --changes) {
            const int index = random_.below(kNumParams);
            const ParamAddress address = addressOf(index);
            if (address.kind == ParamKind::kEffectType)
                continue;
            if (random_.chance(0.01)) {
                host.engine().params[index]
                    = kHostileValues[random_.below(static_cast<int>(std::size(kHostileValues)))];
                continue;
            }
            const ParamSpec& spec = paramSpec(index);
            const double span = static_cast<double>(spec.max) - spec.min;
            const double stepped = value_[index] + span * random_.between(-0.05, 0.05);
            value_[index]
                = static_cast<float>(std::clamp(stepped, static_cast<double>(spec.min), static_cast<double>(spec.max)));
            host.engine().params[index] = value_[index];
        }
    }

private:
    Random& random_;
    float value_[kNumParams];
};

TEST(Soak, MinutesOfRandomWalksPerEffectType)
{
    const uint64_t seed = runSeed();
    Random random(seed);
    for (int type = kEffectOff; type < kNumEffectTypes; ++type) {
        EngineHost host(kRate, random.next());
        for (int block = 0; block < kNumChannels; ++block)
            host.engine().params[blockParamIndex(block, kPosEffect)] = static_cast<float>(type);
        host.engine().prepare(kRate);
        ParameterWalk walk(random);
        OutputCheck check;
        long allocations = 0;
        {
            const test::CountedAllocations counted;
            for (long frames = 0; frames < static_cast<long>(kSoakSeconds * kRate); frames += kHostBlock) {
                walk.step(host);
                host.stormBlock(kHostBlock, check);
            }
            allocations = counted.count();
        }
        EXPECT_EQ(allocations, 0) << "type " << type << "; " << replayHint(seed);
        EXPECT_TRUE(check.passed()) << "type " << type << ": " << check.summary() << "; " << replayHint(seed);
    }
    std::printf("soak: %g s of audio per effect type; %s\n", kSoakSeconds, replayHint(seed).c_str());
}

} // namespace
} // namespace mirrafex::torture
