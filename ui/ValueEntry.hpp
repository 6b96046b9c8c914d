// What a person may type as a knob's value: a number with a decimal point or a decimal comma,
// optionally followed by the control's unit ("-3", "-3 dB", "2,5 kHz", "2.5k", "250 ms",
// "1.5 s"), or a word that value texts use ("-inf" for the volume's bottom, "HP", "LP", "BP" for
// the filter mode). Every text formatValue writes reads back as the value it shows. The text
// never depends on the process's locale.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

#include <optional>
#include <string_view>

namespace mirrafex {

// The value `text` asks for, clamped to the control's range and rounded as a knob edit is; none
// for a text that holds no value for this control (garbage, another control's unit).
// `effectType` and `controlIndex` as for formatValue.
std::optional<float> parseValueEntry(const ParamSpec& spec, int effectType, int controlIndex, std::string_view text);

} // namespace mirrafex
