// Sets the process locale for the lifetime of the object (the first name the system knows) and
// restores "C" afterwards.
#pragma once

#include <vector>

namespace mirrafex::vst3test {

class ScopedProcessLocale {
public:
    explicit ScopedProcessLocale(const std::vector<const char*>& candidates);
    ~ScopedProcessLocale();
    ScopedProcessLocale(const ScopedProcessLocale&) = delete;
    ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
};

} // namespace mirrafex::vst3test
