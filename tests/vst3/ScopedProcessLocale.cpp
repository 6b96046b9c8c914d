/*
 * Switches the whole process to a named locale for the scope of a test.
 */
#include "tests/vst3/ScopedProcessLocale.hpp"

#include <clocale>

namespace mirrafex::vst3test {

ScopedProcessLocale::ScopedProcessLocale(const std::vector<const char*>& candidates)
{
    for (const char* name : candidates) {
        // The first name setlocale accepts wins; if none is accepted, the locale is left as it was
        // and active_ stays false.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            active_ = true;
            return;
        }
    }
}

ScopedProcessLocale::~ScopedProcessLocale()
{
    std::setlocale(LC_ALL, "C");
}

} // namespace mirrafex::vst3test
