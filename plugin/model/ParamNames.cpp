/*
 * Builds every parameter's spellings once, on the first call to paramName. Each channel parameter
 * starts with its channel's words and appends effect, mix, control or general words, each spelling
 * with its own separator. The global switches then fill their own slots with whole names from
 * kGlobalWords.
 */
#include "plugin/model/ParamNames.hpp"

#include <array>

namespace mirrafex {
namespace {

// The Pitch effect's own Pitch control would read "Mid Pitch Pitch": its name and symbol say the
// word once ("Mid Pitch", mid_pitch), its preset key keeps both (mid_pitch_pitch).
bool effectWordOnlyInKey(const ParamAddress& address)
{
    return address.kind == ParamKind::kControl && address.effect == kEffectPitch && address.control == 0;
}

ParamName channelParamName(const ParamAddress& address)
{
    const ParamWords& channel = kChannelWords[address.channel];
    // shortName stays empty for every channel parameter.
    ParamName name {channel.display, "", channel.symbol, channel.presetKey};
    const auto append = [&name](const ParamWords& word, bool inNameAndSymbol) {
        // The preset key always gets the word, even when the name and symbol leave it out. For the
        // Mid Pitch effect's control 0 this gives "Mid Pitch", mid_pitch and mid_pitch_pitch.
        name.presetKey = name.presetKey + "_" + word.presetKey;
        if (!inNameAndSymbol)
            return;
        name.display = name.display + " " + word.display;
        name.symbol = name.symbol + "_" + word.symbol;
    };
    switch (address.kind) {
    case ParamKind::kMix:
        append(kEffectWords[address.effect], true);
        append(kMixWords, true);
        break;
    case ParamKind::kControl:
        append(kEffectWords[address.effect], !effectWordOnlyInKey(address));
        append(kControlWords[address.effect][address.control], true);
        break;
    // Positions 0..2 index kGeneralWords directly.
    default: // Effect, Volume, On
        append(kGeneralWords[address.position], true);
        break;
    }
    return name;
}

std::array<ParamName, kNumParams> buildNames()
{
    std::array<ParamName, kNumParams> names;
    for (int index = 0; index < kNumParams; ++index) {
        const ParamAddress address = addressOf(index);
        // Global slots are skipped here and filled from kGlobalWords below.
        if (address.kind != ParamKind::kGlobal)
            names[index] = channelParamName(address);
    }
    for (const GlobalWords& global : kGlobalWords)
        names[global.index] = {global.words.display, global.shortName, global.words.symbol, global.words.presetKey};
    return names;
}

} // namespace

const ParamName& paramName(int index)
{
    static const std::array<ParamName, kNumParams> names = buildNames();
    // There is no bounds check, so index must lie in 0..kNumParams-1.
    return names[static_cast<size_t>(index)];
}

} // namespace mirrafex
