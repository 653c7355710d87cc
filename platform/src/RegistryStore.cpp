/*
 * Reads settings from one INI file, $TARNWICK_REGISTRY or a fixed path, with key paths as section
 * names.
 */
#include "twplatform/RegistryStore.h"

#include <cstdlib>

#include "twplatform/PrivateProfile.h"

namespace twplatform {

std::filesystem::path registryFile() {
    const char* configured = std::getenv("TARNWICK_REGISTRY");
    if (configured != nullptr && *configured != '\0') return configured;
    return "/etc/tarnwick/registry.ini";
}

std::optional<std::string> readRegistryValue(std::string_view keyPath, std::string_view valueName) {
    std::optional<std::string> value = PrivateProfile::load(registryFile()).value(keyPath, valueName);
    // Strips one pair of enclosing quotes: "\"a b\"" gives "a b"; a lone quote stays.
    if (value && value->size() >= 2 && value->front() == '"' && value->back() == '"') {
        *value = value->substr(1, value->size() - 2);
    }
    return value;
}

}  // namespace twplatform
