/*
 * Implements the preset file-system helpers in two forms, chosen at compile time. On Windows each
 * UTF-8 path is widened to UTF-16 and handed to the wide-character API, and file names coming back
 * are narrowed to UTF-8 again. On other systems the bytes go straight to the C library and POSIX
 * calls. On both, listFiles skips folders and checks each name's extension itself. No state is
 * kept between calls.
 */
#include "ui/presets/NativeFiles.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <cstdlib>

namespace mirrafex {
namespace {

#ifdef _WIN32

// Two-pass conversion: the call with a null buffer returns the UTF-16 length, and the second call
// fills a string of exactly that size. A failed conversion returns 0, which gives an empty string.
// Example: "é" is two UTF-8 bytes and gives length 1.
std::wstring widen(const std::string& text)
{
    if (text.empty())
        return {};
    // The byte count is passed explicitly, so no terminator is converted and the wide string holds
    // none.
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// With -1 as the length the count includes the terminating null, so 1 means an empty input and 0 a
// failed conversion; both return an empty string.
std::string narrow(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(length - 1)); // without the terminator
    return utf8;
}

// The wildcard search also matches 8.3 short names, so "a.mxpx" turns up for "*.mxp"; the
// extension is checked again, without regard to case as the file system compares.
bool hasExtension(const std::string& name, const std::string& extension)
{
    if (name.size() < extension.size())
        return false;
    // Only the last extension.size() bytes of the name are compared. TRUE ignores case in an
    // ordinal comparison, so "A.MXP" matches ".mxp".
    return CompareStringOrdinal(
               widen(name.substr(name.size() - extension.size())).c_str(), -1, widen(extension).c_str(), -1, TRUE)
        == CSTR_EQUAL;
}

#endif

} // namespace

#ifdef _WIN32

std::FILE* openFile(const std::string& path, const char* mode)
{
    // The mode is widened too, because _wfopen takes both arguments as wide strings.
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
}

void makeDirectory(const std::string& path)
{
    // The result is discarded, so an existing directory and a real failure look alike to callers.
    CreateDirectoryW(widen(path).c_str(), nullptr);
}

bool replaceFile(const std::string& source, const std::string& target)
{
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite an existing target. Without it, saving
    // over an existing preset would fail.
    return MoveFileExW(widen(source).c_str(), widen(target).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const std::string& path)
{
    DeleteFileW(widen(path).c_str());
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The pattern is the folder, a backslash, "*" and the extension. A missing folder and a folder
    // with no match both give INVALID_HANDLE_VALUE, and so an empty list.
    const HANDLE search = FindFirstFileW(widen(folder + "\\*" + extension).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // continue inside a do-while jumps to the condition, so FindNextFileW still advances past
        // the folder.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string name = narrow(found.cFileName);
        if (hasExtension(name, extension))
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string userDataFolder()
{
    // An unset APPDATA yields an empty string, which PresetFolder::locate treats as no folder.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return appData != nullptr ? narrow(appData) : std::string();
}

#else

namespace {

bool endsWith(const std::string& text, const std::string& suffix)
{
    // Plain byte comparison, so the match is case-sensitive here, unlike the Windows check.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::FILE* openFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

void makeDirectory(const std::string& path)
{
    // The mode 0755 is reduced by the process umask; any failure, including an existing directory,
    // is ignored.
    mkdir(path.c_str(), 0755);
}

bool replaceFile(const std::string& source, const std::string& target)
{
    // std::rename replaces an existing target in a single step on POSIX systems.
    return std::rename(source.c_str(), target.c_str()) == 0;
}

void removeFile(const std::string& path)
{
    // Errors are ignored, for example when the file does not exist.
    std::remove(path.c_str());
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    // readdir also yields "." and "..", which fail the extension test unless the extension is
    // empty.
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        struct stat info { };
        // The cheap extension test runs first, so stat is called only for candidates. stat follows
        // symbolic links, so a link to a plain file is listed and a link to a folder is not; an
        // entry stat cannot read is skipped.
        if (!endsWith(name, extension) || stat((folder + '/' + name).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        names.push_back(name);
    }
    closedir(directory);
    return names;
}

std::string userDataFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    // An empty HOME is refused, since it would place the folder at "/.local/share".
    if (home == nullptr || home[0] == '\0')
        return {};
    return std::string(home) + "/.local/share";
}

#endif

} // namespace mirrafex
