/*
 * Hosts the real MidSideEngine for torture tests: the constructor seeds the pitch shifter and then
 * prepares, and processHostBlock splits each host block with forEachSubBlock, optionally checking
 * every sub-block's output against a peak bound picked from the engine's state right after that
 * sub-block. stormBlock feeds generated input through that checked path, send and automate write
 * raw and often out-of-range parameter values while counting them, and run pushes a whole buffer
 * through in random host block sizes without checks.
 */
#include "tests/torture/EngineHost.hpp"

#include "dsp/engine/SubBlocks.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>

namespace mirrafex::torture {

namespace {

// The loudest the dry path can make the storm input: +12 dB of volume on mid + side.
constexpr float kDryBound = 4.0f * kStormInputPeak;
constexpr float kClipperCeiling = 1.0f;

} // namespace

EngineHost::EngineHost(double sampleRate, uint64_t seed, float inputPeak)
    : sampleRate_(sampleRate)
    , engine_(std::make_unique<MidSideEngine>())
    , input_(seed, inputPeak)
    , inL_(kMaxHostBlock)
    , inR_(kMaxHostBlock)
    , outL_(kMaxHostBlock)
    , outR_(kMaxHostBlock)
{
    // The 64-bit seed is truncated to 32 bits and applied before prepare.
    engine_->seedPitch(static_cast<uint32_t>(seed));
    engine_->prepare(sampleRate);
}

void EngineHost::set(const std::vector<std::pair<int, float>>& values)
{
    // Writes raw values like send but leaves the sent and hostile counters untouched.
    for (const auto& [index, value] : values)
        engine_->params[index] = value;
}

bool EngineHost::clipperOn() const
{
    // The clipper counts as on if any strip has an effect active or a type change pending
    // (pendingType >= 0).
    for (int block = 0; block < kNumChannels; ++block)
        if (engine_->strip(block).currentType() != kEffectOff || engine_->strip(block).pendingType() >= 0)
            return true;
    return false;
}

void EngineHost::processHostBlock(
    const float* inL, const float* inR, float* outL, float* outR, int frames, OutputCheck* check)
{
    forEachSubBlock(static_cast<uint32_t>(frames), [&](uint32_t offset, uint32_t count) {
        const int n = static_cast<int>(count);
        engine_->process(inL + offset, inR + offset, outL + offset, outR + offset, n);
        if (check == nullptr)
            return;
        // A stopped engine must not exceed the input peak, an active clipper must stay under 1.0,
        // and otherwise only the dry path's gain is allowed.
        const float bound = !engine_->running() ? kStormInputPeak : clipperOn() ? kClipperCeiling : kDryBound;
        check->check(outL + offset, n, bound);
        check->check(outR + offset, n, bound);
    });
}

void EngineHost::stormBlock(int frames, OutputCheck& check)
{
    // The scratch buffers hold kMaxHostBlock frames, so frames must not exceed that.
    input_.fill(inL_.data(), inR_.data(), frames);
    processHostBlock(inL_.data(), inR_.data(), outL_.data(), outR_.data(), frames, &check);
}

void EngineHost::send(int index, float value)
{
    engine_->params[index] = value;
    const ParamSpec& spec = paramSpec(index);
    ++valuesSent_;
    // A value outside [min, max] counts as hostile; NaN fails both comparisons and so counts too.
    hostileSent_ += !(value >= spec.min && value <= spec.max);
}

void EngineHost::automate(Random& random)
{
    for (int changes = random.below(4); changes > 0; --changes) {
        const int index = random.below(kNumParams);
        send(index, stormValue(random, index));
    }
    // In 5% of calls a random strip's effect type is also changed, 80% of the time to a valid type
    // index and otherwise to a storm value.
    if (random.chance(0.05)) {
        const int index = blockParamIndex(random.below(kNumChannels), kPosEffect);
        send(index, random.chance(0.8) ? static_cast<float>(random.below(kNumEffectTypes)) : stormValue(random, index));
    }
}

void EngineHost::run(const std::vector<float> in[2], std::vector<float> out[2], Random& random)
{
    const size_t frames = in[0].size();
    out[0].assign(frames, 0.0f);
    out[1].assign(frames, 0.0f);
    for (size_t start = 0; start < frames;) {
        // Host block sizes run from 1 to 1024 frames and are cut to what remains; in[1] is read as
        // if it had as many frames as in[0].
        const int n = static_cast<int>(std::min<size_t>(1 + static_cast<size_t>(random.below(1024)), frames - start));
        processHostBlock(
            in[0].data() + start, in[1].data() + start, out[0].data() + start, out[1].data() + start, n, nullptr);
        start += static_cast<size_t>(n);
    }
}

} // namespace mirrafex::torture
