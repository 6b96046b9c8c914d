#include "tools/OfflineRenderer.hpp"

namespace mirrafex {

// The one instantiation the program uses, compiled once here.
template class BasicOfflineRenderer<MidSideEngine>;

} // namespace mirrafex
