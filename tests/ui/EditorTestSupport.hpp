// Test doubles for the editor's logic: a host that records what an edit sends, a window with a
// clock the test sets, and a private preset folder (tests/ui/presets/PresetTestSupport.hpp).
#pragma once

#include "tests/ui/presets/PresetTestSupport.hpp"
#include "ui/CompareController.hpp"
#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/InputController.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/MeterDisplay.hpp"
#include "ui/PresetController.hpp"
#include "ui/UndoController.hpp"
#include "ui/WindowServices.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace mirrafex::test {

// Design positions of controls the tests click (the window is at the design size unless a test
// resizes it), written down from the picture rather than taken from the layout table.
inline constexpr float kPanelX[3] = {160.0f, 450.0f, 740.0f}; // Side L, Mid, Side R
inline constexpr float kHeaderY = 33.5f;
inline constexpr float kMixY = 296.0f;
inline constexpr float kEffectKnobY = 462.0f;
inline constexpr unsigned kNoModifiers = 0;

// A parameter's index by its preset key ("side_l_vol").
inline int key(const char* name)
{
    return findPresetKey(name, std::strlen(name));
}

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

// The editor's logic as the window holds it, with a recording host, a fake window and a preset
// folder of its own.
class EditorFixture : public ::testing::Test {
protected:
    PresetHome home;
    RecordingHost host;
    FakeWindow window;
    LinkedEditor editor {host};
    EditorState state;
    UndoController undo {editor, state, host};
    CompareController compare {editor, state, host, undo};
    MeterDisplay meters;
    PresetController presets {state, editor, undo, host, window};
    InputController input {{state, editor, presets, undo, compare, meters, host, window}};

    // A press and release; then a second passes, so the next press is no double click.
    void clickAndWait(float x, float y)
    {
        input.mouseButton(kPrimaryButton, true, x, y);
        input.mouseButton(kPrimaryButton, false, x, y);
        window.advanceMilliseconds(1000);
    }
};

} // namespace mirrafex::test
