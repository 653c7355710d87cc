/*
 * Returns TARNWICK_VERSION when the build defines it, else an empty view.
 */
#include "support/ModuleIdentity.h"

namespace jobcore_support {

std::string_view BuildVersion() {
#ifdef TARNWICK_VERSION
    return TARNWICK_VERSION;
#else
    return {};
#endif
}

}  // namespace jobcore_support
