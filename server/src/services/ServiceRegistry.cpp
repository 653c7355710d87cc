/*
 * Keeps handlers in a map keyed by lowercased provider and service joined by '/', so "BBS"/"Login"
 * and "bbs"/"login" share the key "bbs/login". add replaces any earlier entry under the same key,
 * and find returns a pointer into the map or nullptr.
 */
#include "services/ServiceRegistry.h"

#include <cctype>

namespace tarnwickd::services {

std::string ServiceRegistry::key(std::string_view provider, std::string_view service) {
    std::string key;
    // The cast to unsigned char keeps bytes above 0x7F valid arguments for std::tolower.
    for (char c : provider) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    key += '/';
    for (char c : service) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void ServiceRegistry::add(std::string_view provider, std::string_view service, Session session,
                          ServiceHandler handler) {
    m_entries.insert_or_assign(key(provider, service), Entry{session, std::move(handler)});
}

const ServiceRegistry::Entry* ServiceRegistry::find(std::string_view provider, std::string_view service) const {
    const auto it = m_entries.find(key(provider, service));
    // std::map nodes stay put when other keys are inserted, so the pointer remains usable while
    // the registry lives.
    return it == m_entries.end() ? nullptr : &it->second;
}

}  // namespace tarnwickd::services
