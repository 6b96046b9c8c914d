/*
 * Builds the user preset folder's path from the per-user data folder plus three fixed levels,
 * optionally creating each level on the way. listNames turns the folder's preset files into sorted
 * names, and filePath turns a name back into a path; both take the folder that locate returns.
 */
#include "ui/presets/PresetFolder.hpp"

#include "ui/presets/NativeFiles.hpp"

#include <algorithm>
#include <cstring>

namespace mirrafex {
namespace {

constexpr const char* kFolderLevels[] = {"VORDEL92", "Mirrafex", "Presets"};

// APPDATA always exists on Windows; a fresh account elsewhere may lack its data folder.
void makeDataFolder(const std::string& base)
{
#ifndef _WIN32
    // The search starts at 1 so the leading separator does not yield an empty prefix. Each prefix
    // up to a separator is made in turn: "/home/u/.local/share" makes "/home", "/home/u",
    // "/home/u/.local", then the whole path.
    for (size_t at = base.find(kPathSeparator, 1); at != std::string::npos; at = base.find(kPathSeparator, at + 1))
        makeDirectory(base.substr(0, at));
    makeDirectory(base);
#else
    (void)base;
#endif
}

} // namespace

std::string PresetFolder::locate(bool create)
{
    std::string path = userDataFolder();
    if (path.empty())
        return path;
    if (create)
        makeDataFolder(path);
    // Each level is appended and then made, parents before children, so a single call builds the
    // whole chain.
    for (const char* level : kFolderLevels) {
        path += kPathSeparator;
        path += level;
        if (create)
            makeDirectory(path);
    }
    return path;
}

std::vector<std::string> PresetFolder::listNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    const size_t extensionLength = std::strlen(kPresetExtension);
    for (std::string& file : listFiles(folder, kPresetExtension)) {
        if (file.size() <= extensionLength)
            continue; // ".mxp" alone names nothing
        // Strips the extension, e.g. "Warm.mxp" becomes "Warm".
        file.resize(file.size() - extensionLength);
        names.push_back(std::move(file));
    }
    // std::string compares its characters as unsigned bytes.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PresetFolder::filePath(const std::string& folder, const std::string& name)
{
    return folder + kPathSeparator + name + kPresetExtension;
}

} // namespace mirrafex
