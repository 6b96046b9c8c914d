// Keeps the editor's window size in the host project through the state "ui_scale": the window
// width relative to the design width at the display's scale factor. A size arriving from the
// host is applied at the next idle call; a user resize is stored once the width has been stable
// for nine idle calls and no resize drag runs, so a drag does not flood the host with states.
#pragma once

#include <string>

namespace mirrafex {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// What one idle call asks the window to do.
struct SizeIdleAction {
    enum Kind { kNone, kResize, kStoreState } kind = kNone;
    WindowSize size; // for kResize
    std::string state; // for kStoreState, the text of "ui_scale"
};

class SizePersistence {
public:
    // The framework may report nonsense scale factors; 0.1 or less is taken as 1.
    static double effectiveScaleFactor(double reported);
    // Window size for a size ratio (clamped to 0.6..3) at a display scale, keeping 9 : 7.
    static WindowSize sizeForRatio(float ratio, double scaleFactor);
    // Decimal text as the editor writes it; accepts "." or "," under any process locale.
    // Text that is not a number reads as 0.
    static float parseScale(const char* text);
    // "%.3f" with a full stop whatever the process locale.
    static std::string formatScale(float ratio);

    // A "ui_scale" value from the host; out-of-range or unparsable text is ignored.
    void receiveState(const char* text);
    SizeIdleAction idle(int windowWidth, double scaleFactor, bool resizing);

    float pendingScale() const { return pendingScale_; }

private:
    static constexpr int kStableTicksBeforeStore = 8;

    float pendingScale_ = 0.0f;
    int savedWidth_ = 0;
    int lastWidth_ = 0;
    int stableTicks_ = 0;
    bool widthChanged_ = false;
};

} // namespace mirrafex
