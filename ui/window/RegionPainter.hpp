// What the painters of the editor's regions share: the drawing context, the widget renderers, the
// editor's state and values they read (never change), and the text and rounded-box helpers.
// Every text uses the framework's built-in face, and none is drawn smaller than
// kMinTextPixels window pixels: in the smallest windows the captions grow about their anchors
// rather than shrink into an unreadable blur.
#pragma once

#include "ui/EditorLayout.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/window/WidgetRenderer.hpp"

namespace mirrafex {

// Captions that more than one region draws.
inline constexpr const char* kEffectNames[kNumEffectTypes]
    = {"OFF", "PITCH", "FILTER", "AMP", "REVERB", "DELAY", "PHASER"};
inline constexpr const char* kMakerName = "VORDEL92";

inline constexpr float kMinTextPixels = 7.0f;

class RegionPainter {
public:
    RegionPainter(DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor);

protected:
    static constexpr int kLeftMiddle = DGL_NAMESPACE::NanoVG::ALIGN_LEFT | DGL_NAMESPACE::NanoVG::ALIGN_MIDDLE;
    static constexpr int kCentreMiddle = DGL_NAMESPACE::NanoVG::ALIGN_CENTER | DGL_NAMESPACE::NanoVG::ALIGN_MIDDLE;
    static constexpr int kRightMiddle = DGL_NAMESPACE::NanoVG::ALIGN_RIGHT | DGL_NAMESPACE::NanoVG::ALIGN_MIDDLE;

    void font();
    // A text size in design units, raised to the least legible size in the current window.
    void fontSize(float size);
    void align(int alignment);
    float text(float x, float y, const char* string);
    void fillText(DGL_NAMESPACE::Color colour);
    void roundedRect(float x, float y, float w, float h, float r);
    void fillRoundedRect(float x, float y, float w, float h, float r, DGL_NAMESPACE::Color colour);
    void fillRoundedRectGradient(float x, float y, float w, float h, float r, float y0, float y1,
        DGL_NAMESPACE::Color top, DGL_NAMESPACE::Color bottom);
    void strokeRoundedRect(float x, float y, float w, float h, float r, DGL_NAMESPACE::Color colour);
    // The same for a box of the layout.
    void roundedRect(const Box& box, float r) { roundedRect(box.x, box.y, box.w, box.h, r); }
    void fillRoundedRect(const Box& box, float r, DGL_NAMESPACE::Color colour)
    {
        fillRoundedRect(box.x, box.y, box.w, box.h, r, colour);
    }
    // A vertical gradient from the box's top to its bottom.
    void fillRoundedRectGradient(const Box& box, float r, DGL_NAMESPACE::Color top, DGL_NAMESPACE::Color bottom)
    {
        fillRoundedRectGradient(box.x, box.y, box.w, box.h, r, box.y, box.bottom(), top, bottom);
    }
    void strokeRoundedRect(const Box& box, float r, DGL_NAMESPACE::Color colour)
    {
        strokeRoundedRect(box.x, box.y, box.w, box.h, r, colour);
    }

    DGL_NAMESPACE::NanoVG& vg_;
    WidgetRenderer widgets_;
    const EditorState& state_;
    const LinkedEditor& editor_;

private:
    float minFontSize_; // design units
};

} // namespace mirrafex
