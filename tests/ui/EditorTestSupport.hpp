// Test doubles for the editor's logic: a host that records what an edit sends, a window with a
// clock the test sets, and a private preset folder.
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/InputController.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/PresetController.hpp"
#include "ui/PresetFolder.hpp"
#include "ui/WindowServices.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mirrafex::test {

// One call the editor made on the host, in order.
struct HostCall {
    enum Kind { kBegin, kEnd, kSet } kind;
    int index;
    float value;
    bool operator==(const HostCall& other) const
    {
        return kind == other.kind && index == other.index && (kind != kSet || value == other.value);
    }
};

inline std::ostream& operator<<(std::ostream& out, const HostCall& call)
{
    const char* names[] = {"begin", "end", "set"};
    out << names[call.kind] << "(" << call.index;
    if (call.kind == HostCall::kSet)
        out << ", " << call.value;
    return out << ")";
}

class RecordingHost : public EditorHost {
public:
    void editParameter(uint32_t index, bool started) override
    {
        calls.push_back({started ? HostCall::kBegin : HostCall::kEnd, static_cast<int>(index), 0.0f});
    }
    void setParameterValue(uint32_t index, float value) override
    {
        calls.push_back({HostCall::kSet, static_cast<int>(index), value});
    }
    void setState(const char* key, const char* value) override { states.emplace_back(key, value); }
    void repaint() override { ++repaints; }

    // Values sent, in order, without the gestures.
    std::vector<std::pair<int, float>> sentValues() const
    {
        std::vector<std::pair<int, float>> values;
        for (const HostCall& call : calls) {
            if (call.kind == HostCall::kSet)
                values.emplace_back(call.index, call.value);
        }
        return values;
    }
    void clear()
    {
        calls.clear();
        states.clear();
        repaints = 0;
    }

    std::vector<HostCall> calls;
    std::vector<std::pair<std::string, std::string>> states;
    int repaints = 0;
};

class FakeWindow : public WindowServices {
public:
    int windowWidth() const override { return width; }
    int windowHeight() const override { return height; }
    double scaleFactor() const override { return scale; }
    void setWindowSize(int w, int h) override
    {
        width = w;
        height = h;
        ++resizes;
    }
    void focusKeyboard() override { ++focusRequests; }
    int64_t monotonicNanoseconds() const override { return now; }

    void advanceMilliseconds(int ms) { now += static_cast<int64_t>(ms) * 1000000; }

    int width = 900;
    int height = 700;
    double scale = 1.0;
    int64_t now = 1000000000;
    int resizes = 0;
    int focusRequests = 0;
};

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

// The editor's logic as the window holds it, with a recording host, a fake window and a preset
// folder of its own.
class EditorFixture : public ::testing::Test {
protected:
    PresetHome home;
    RecordingHost host;
    FakeWindow window;
    LinkedEditor editor {host};
    EditorState state;
    PresetController presets {state, editor, host, window};
    InputController input {state, editor, presets, host, window};
};

} // namespace mirrafex::test
