// The few file-system operations presets need, with UTF-8 paths on every platform. On Windows
// they go through the wide-character interface, so names outside the ANSI code page work.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mirrafex {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// std::fopen for a UTF-8 path; nullptr on failure.
std::FILE* openFile(const std::string& path, const char* mode);

// Makes one directory level; an existing directory or any error is ignored.
void makeDirectory(const std::string& path);

// Replaces `target` with `source` in one step (the old target stays until then); false on error.
bool replaceFile(const std::string& source, const std::string& target);

void removeFile(const std::string& path);

// Names (UTF-8) of the plain files in `folder` whose name ends in `extension`, in no order.
std::vector<std::string> listFiles(const std::string& folder, const std::string& extension);

// The per-user data folder presets live under (APPDATA on Windows, the XDG data home on other
// systems), UTF-8 without a trailing separator; empty when the environment names none.
std::string userDataFolder();

} // namespace mirrafex
