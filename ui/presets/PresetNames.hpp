// Rules for the names of user presets, which become file names: cleaning a typed name, names a
// file system cannot hold, the save dialog's proposal, and UTF-8 aware editing of a typed name.
#pragma once

#include <string>
#include <vector>

namespace mirrafex {

// Longest preset name in bytes; the file name adds the extension.
inline constexpr size_t kMaxPresetNameBytes = 28;

// Drops control bytes, DEL and the characters \ / : * ? " < > | . = (path syntax, the extension
// dot and the file's key separator), trims blanks at both ends and cuts to 28 bytes without
// leaving part of a UTF-8 character behind. Bytes of UTF-8 sequences are kept.
std::string sanitizeName(const std::string& typed);

// Device names Windows reserves in any folder and with any extension (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9 and their superscript forms, CONIN$, CONOUT$), in any case. Rejected on every
// platform so that a preset folder can be copied between systems.
bool isReservedDeviceName(const std::string& name);

// The name the save dialog starts with: the current preset when it is one of the user's, else
// the first free "Preset NN" (01..999), else empty.
std::string proposeSaveName(const std::string& currentName, const std::vector<std::string>& userNames);

// Removes the last character: one byte, or a whole multi-byte UTF-8 sequence.
void removeLastCharacter(std::string& text);

} // namespace mirrafex
