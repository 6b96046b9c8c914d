/*
 * Turns the window width into the "ui_scale" text and back. receiveState only parks a valid host
 * value in pendingScale_. idle is called again and again by the window: it either turns that
 * pending value into a resize request, or it watches the width for user resizes and counts stable
 * calls before it asks for a store. savedWidth_ is the width last stored or applied, and
 * lastWidth_ is the width seen at the previous call. The static helpers parse and format the text
 * whatever the locale, and map a ratio to a pixel size.
 */
#include "ui/SizePersistence.hpp"

#include "ui/EditorGeometry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mirrafex {
namespace {

// Accepts 0.01 beyond each end of the 0.6..3 range that sizeForRatio clamps to, so a value there
// is clamped rather than ignored.
constexpr float kLowestAcceptedScale = 0.59f;
constexpr float kHighestAcceptedScale = 3.01f;
constexpr float kScaleTolerance = 0.005f;

// from_chars ignores the locale; a decimal comma is retried as a full stop.
float parseDecimal(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    std::string buffer(text);
    // from_chars takes no leading '+', so it is dropped here and "+1.5" reads as 1.5.
    if (!buffer.empty() && buffer[0] == '+')
        buffer.erase(0, 1);
    float value = 0.0f;
    auto result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (result.ec != std::errc())
        return 0.0f;
    // from_chars stops at a comma. "1,25" first reads 1 with the pointer on ','; the comma becomes
    // '.' and the second parse gives 1.25. Any other trailing text is ignored, so "1.5x" reads
    // 1.5.
    if (result.ptr != buffer.data() + buffer.size() && *result.ptr == ',') {
        buffer[static_cast<size_t>(result.ptr - buffer.data())] = '.';
        result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
        if (result.ec != std::errc())
            return 0.0f;
    }
    return value;
}

} // namespace

double SizePersistence::effectiveScaleFactor(double reported)
{
    return reported > 0.1 ? reported : 1.0;
}

WindowSize SizePersistence::sizeForRatio(float ratio, double scaleFactor)
{
    const float q = std::max(kMinSizeRatio, std::min(kMaxSizeRatio, ratio));
    WindowSize size;
    size.width = static_cast<int>(std::lround(q * kDesignWidth * scaleFactor));
    // The height follows the rounded width, not the ratio, so both sides come from one rounding.
    size.height = static_cast<int>(std::lround(size.width * kHeightPerWidth));
    return size;
}

float SizePersistence::parseScale(const char* text)
{
    return text != nullptr ? parseDecimal(text) : 0.0f;
}

std::string SizePersistence::formatScale(float ratio)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", ratio);
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ',')
            *c = '.';
    }
    return text;
}

void SizePersistence::receiveState(const char* text)
{
    if (text == nullptr)
        return;
    const float scale = parseScale(text);
    if (scale >= kLowestAcceptedScale && scale <= kHighestAcceptedScale)
        pendingScale_ = scale;
}

SizeIdleAction SizePersistence::idle(int windowWidth, double scaleFactor, bool resizing)
{
    SizeIdleAction action;
    const double sf = effectiveScaleFactor(scaleFactor);
    const double designWidth = kDesignWidth * sf;
    // A host value takes priority over user resizing for this call and is used only once. The
    // width at this call becomes both baselines, and any user change still waiting to be stored is
    // dropped.
    if (pendingScale_ > 0.0f) {
        const float requested = pendingScale_;
        pendingScale_ = 0.0f;
        const double current = windowWidth / designWidth;
        if (std::fabs(requested - current) > kScaleTolerance) {
            action.kind = SizeIdleAction::kResize;
            action.size = sizeForRatio(requested, sf);
        }
        savedWidth_ = lastWidth_ = windowWidth;
        widthChanged_ = false;
        return action;
    }
    // The first call only records the width as the baseline; widthChanged_ stays false, so nothing
    // is stored.
    if (savedWidth_ == 0) {
        savedWidth_ = lastWidth_ = windowWidth;
    } else if (windowWidth != lastWidth_) {
        // A width that moved since the previous call restarts the stability count, and going back
        // to the saved width clears the pending store.
        lastWidth_ = windowWidth;
        stableTicks_ = 0;
        widthChanged_ = windowWidth != savedWidth_;
        return action;
    }
    if (!widthChanged_ || resizing)
        return action;
    // Counts calls at an unchanged width while no drag runs. With the limit 8, the calls with
    // counts 0 to 7 return, and the ninth stores.
    if (stableTicks_++ < kStableTicksBeforeStore)
        return action;
    action.kind = SizeIdleAction::kStoreState;
    // The stored ratio is the width over the design width at the effective scale, written with a
    // full stop.
    action.state = formatScale(static_cast<float>(windowWidth / designWidth));
    savedWidth_ = windowWidth;
    widthChanged_ = false;
    return action;
}

} // namespace mirrafex
