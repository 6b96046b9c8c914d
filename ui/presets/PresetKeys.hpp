// The keys of a preset file, one per parameter index. They are not the parameter symbols: files
// written by earlier versions use these names, so they must never change.
#pragma once

#include <cstddef>

namespace mirrafex {

// Key of parameter `index` (0..85), e.g. "side_l_reverb_predelay"; nullptr outside that range.
const char* presetKey(int index);

// Index whose key equals the `length` bytes at `text` exactly (case-sensitive), or -1.
int findPresetKey(const char* text, std::size_t length);

} // namespace mirrafex
