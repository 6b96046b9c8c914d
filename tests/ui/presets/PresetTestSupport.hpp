// Preset tests' surroundings: a per-user data folder of the test's own and a decimal-comma
// locale, switched through the process environment.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace mirrafex::test {

// Sets an environment variable; an empty value removes it.
inline void setEnvironment(const char* name, const std::string& value)
{
#ifdef _WIN32
    // The preset folder is read through the wide environment.
    const std::wstring wideName = std::filesystem::u8path(name).wstring();
    const std::wstring wideValue = std::filesystem::u8path(value).wstring();
    _wputenv_s(wideName.c_str(), wideValue.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

// The variable that names the per-user data folder presets live under.
#ifdef _WIN32
inline constexpr const char* kDataFolderVariable = "APPDATA";
#else
inline constexpr const char* kDataFolderVariable = "XDG_DATA_HOME";
#endif

// A per-user data folder of the test's own, named by the platform's variable; removed
// afterwards. `rootName` may hold any UTF-8 text.
class PresetHome {
public:
    explicit PresetHome(const std::string& rootName = "mirrafex-presets")
    {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path()
            / std::filesystem::u8path(rootName + "-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(root_);
        setEnvironment(kDataFolderVariable, root_.u8string());
    }
    ~PresetHome()
    {
        setEnvironment(kDataFolderVariable, "");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    PresetHome(const PresetHome&) = delete;
    PresetHome& operator=(const PresetHome&) = delete;

    std::string root() const { return root_.u8string(); }
    std::filesystem::path folder() const { return root_ / "VORDEL92" / "Mirrafex" / "Presets"; }
    std::filesystem::path file(const std::string& name) const
    {
        return folder() / std::filesystem::u8path(name + ".mxp");
    }

    void writePreset(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(folder());
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string readPreset(const std::string& name) const { return readFile(file(name)); }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path root_;
};

// Switches the process to a decimal-comma locale; false when none can be had.
inline bool useDecimalCommaLocale()
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr)
        return true;
#ifdef _WIN32
    return std::setlocale(LC_ALL, "German_Germany.1252") != nullptr;
#else
    const std::string dir = ::testing::TempDir() + "mirrafex-locales";
    const std::string command
        = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#endif
}

} // namespace mirrafex::test
