// Paints the whole editor canvas in the 900 x 700 design space, back to front: background,
// header, resize grip, global switches, the three channel panels, the mid link buttons and the
// open overlays, the preset list and the save dialog last. Reads the editor's state and values; changes nothing.
#pragma once

#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/window/WidgetRenderer.hpp"

namespace mirrafex {

class EditorPainter {
public:
    EditorPainter(DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor);

    void paint();

private:
    void paintBackground();
    void paintHeader();
    void paintLogo();
    void paintTitle();
    void paintPresetBox();
    void paintFooter();
    void paintResizeGrip();
    void paintSwitchRow();
    void paintInvertToggle();
    void paintAutoGainToggle();
    void paintChannel(int channel);
    void paintEffectSelector(int channel);
    void paintMixKnob(int channel);
    void paintEffectKnobs(int channel);
    void paintNoEffect(int channel);
    void paintVolumeKnob(int channel);
    void paintOnSwitch(int channel);
    void paintMidLinkButtons();
    void paintEffectList();
    void paintAboutBox();
    void paintPresetList();
    void paintPresetRow(int row, int index);
    void paintSaveDialog();
    void paintSaveNameField();

    // Text helpers; every text uses the framework's built-in face.
    void font();
    void align(int alignment);
    float text(float x, float y, const char* string);
    void fillText(DGL_NAMESPACE::Color colour);
    void roundedRect(float x, float y, float w, float h, float r);
    void fillRoundedRect(float x, float y, float w, float h, float r, DGL_NAMESPACE::Color colour);
    void fillRoundedRectGradient(float x, float y, float w, float h, float r, float y0, float y1,
        DGL_NAMESPACE::Color top, DGL_NAMESPACE::Color bottom);
    void strokeRoundedRect(float x, float y, float w, float h, float r, DGL_NAMESPACE::Color colour);

    bool channelOn(int channel) const;
    // Whether knob `slot` of `channel` is drawn as linked to the active knob.
    bool linkedToActive(int slot, int channel) const;

    DGL_NAMESPACE::NanoVG& vg_;
    WidgetRenderer widgets_;
    const EditorState& state_;
    const LinkedEditor& editor_;
};

} // namespace mirrafex
