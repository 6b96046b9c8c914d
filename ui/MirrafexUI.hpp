// The plug-in's editor window: a 900 x 700 design canvas scaled uniformly into a resizable
// window. It mirrors the parameter values, persists its size through the state "ui_scale" and
// paints through EditorPainter; edits go out through LinkedEditor.
#pragma once

#include "DistrhoUI.hpp"

#include "EditorHost.hpp"
#include "EditorState.hpp"
#include "LinkedEditor.hpp"
#include "SizePersistence.hpp"

START_NAMESPACE_DISTRHO

class MirrafexUI : public UI {
public:
    MirrafexUI();

    // A test host opens overlays through the state until input handling exists.
    mirrafex::EditorState& editorState() { return state_; }

protected:
    void onNanoDisplay() override;
    void parameterChanged(uint32_t index, float value) override;
    void stateChanged(const char* key, const char* value) override;
    void uiIdle() override;

private:
    // Forwards the logic's edits to the framework's services of this window.
    class WindowHost : public mirrafex::EditorHost {
    public:
        explicit WindowHost(MirrafexUI& ui)
            : ui_(ui)
        {
        }
        void editParameter(uint32_t index, bool started) override { ui_.editParameter(index, started); }
        void setParameterValue(uint32_t index, float value) override { ui_.setParameterValue(index, value); }
        void setState(const char* key, const char* value) override { ui_.setState(key, value); }
        void repaint() override { ui_.repaint(); }

    private:
        MirrafexUI& ui_;
    };

    double scaleFactor() const;

    WindowHost host_;
    mirrafex::LinkedEditor editor_;
    mirrafex::EditorState state_;
    mirrafex::SizePersistence size_;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MirrafexUI)
};

END_NAMESPACE_DISTRHO
