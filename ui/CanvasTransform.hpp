// Uniform mapping of the 900 x 700 design canvas into a window of any size: the canvas is
// scaled to fit and centred, leaving empty margins on the longer side.
#pragma once

namespace mirrafex {

class CanvasTransform {
public:
    CanvasTransform(float windowWidth, float windowHeight);

    float scale() const { return scale_; }
    float offsetX() const { return offsetX_; }
    float offsetY() const { return offsetY_; }

    float toDesignX(float windowX) const { return (windowX - offsetX_) / scale_; }
    float toDesignY(float windowY) const { return (windowY - offsetY_) / scale_; }

private:
    float scale_;
    float offsetX_;
    float offsetY_;
};

} // namespace mirrafex
