/*
 * Scale is the smaller axis ratio, floored at 1e-6 so toDesignX and toDesignY never divide by
 * zero.
 */
#include "ui/CanvasTransform.hpp"

#include "ui/EditorGeometry.hpp"

#include <algorithm>

namespace mirrafex {

CanvasTransform::CanvasTransform(float windowWidth, float windowHeight)
    : scale_(std::max(1e-6f, std::min(windowWidth / kDesignWidth, windowHeight / kDesignHeight)))
    , offsetX_((windowWidth - kDesignWidth * scale_) * 0.5f)
    , offsetY_((windowHeight - kDesignHeight * scale_) * 0.5f)
{
}

} // namespace mirrafex
