// The --list-params table: one line per parameter, for people and for scripts.
#pragma once

#include <string>

namespace mirrafex {

// "index, symbol, name, unit, min, max, default", tab-separated, one line each, in index order.
// Numbers in their shortest exact form with a full stop, whatever the locale.
std::string parameterListing();

} // namespace mirrafex
