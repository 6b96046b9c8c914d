// The plug-in's editor window: a 900 x 700 design canvas scaled uniformly into a resizable
// window. It mirrors the parameter values, persists its size through the state "ui_scale" and
// paints through EditorPainter; input goes to InputController, edits out through LinkedEditor,
// preset actions through PresetController, undo and A/B through UndoController and
// CompareController. At idle it looks for its plug-in instance (InstanceConnection), keeps its
// undo history and A/B sets there and shows the instance's meters.
#pragma once

#include "DistrhoUI.hpp"

#include "ui/CompareController.hpp"
#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/EventClock.hpp"
#include "ui/InputController.hpp"
#include "ui/InstanceConnection.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/MeterDisplay.hpp"
#include "ui/PresetController.hpp"
#include "ui/SizePersistence.hpp"
#include "ui/UndoController.hpp"
#include "ui/WindowServices.hpp"

START_NAMESPACE_DISTRHO

class MirrafexUI : public UI {
public:
    MirrafexUI();

    // Lets a test host show states (an open overlay, a drag) without driving the pointer.
    mirrafex::EditorState& editorState() { return state_; }
    mirrafex::UndoController& undoController() { return undo_; }

protected:
    bool onKeyboard(const KeyboardEvent& event) override;
    bool onCharacterInput(const CharacterInputEvent& event) override;
    bool onMouse(const MouseEvent& event) override;
    bool onMotion(const MotionEvent& event) override;
    bool onScroll(const ScrollEvent& event) override;
    void onNanoDisplay() override;
    void parameterChanged(uint32_t index, float value) override;
    void stateChanged(const char* key, const char* value) override;
    void uiIdle() override;

private:
    // Forwards the logic's requests to the framework's services of this window.
    class WindowHost : public mirrafex::EditorHost, public mirrafex::WindowServices {
    public:
        explicit WindowHost(MirrafexUI& ui)
            : ui_(ui)
        {
        }
        void editParameter(uint32_t index, bool started) override { ui_.editParameter(index, started); }
        void setParameterValue(uint32_t index, float value) override { ui_.setParameterValue(index, value); }
        void setState(const char* key, const char* value) override { ui_.setState(key, value); }
        void repaint() override { ui_.repaint(); }

        int windowWidth() const override { return static_cast<int>(ui_.getWidth()); }
        int windowHeight() const override { return static_cast<int>(ui_.getHeight()); }
        double scaleFactor() const override { return ui_.getScaleFactor(); }
        void setWindowSize(int width, int height) override
        {
            ui_.setSize(static_cast<uint>(width), static_cast<uint>(height));
        }
        void focusKeyboard() override { ui_.getWindow().focus(); }
        // The press's own time stamp when the window system gives one, else the steady clock.
        int64_t monotonicNanoseconds() const override;

        mirrafex::EventClock eventClock;

    private:
        MirrafexUI& ui_;
    };

    double scaleFactor() const;
    void followInstance();

    WindowHost host_;
    mirrafex::LinkedEditor editor_;
    mirrafex::EditorState state_;
    mirrafex::UndoController undo_;
    mirrafex::CompareController compare_;
    mirrafex::MeterDisplay meters_;
    mirrafex::PresetController presets_;
    mirrafex::InputController input_;
    mirrafex::SizePersistence size_;
    mirrafex::InstanceConnection instance_;
    uint32_t shownMeterReading_ = 0;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MirrafexUI)
};

END_NAMESPACE_DISTRHO
