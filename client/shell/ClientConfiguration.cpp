/*
 * Thin wrapper over CConfigXml. Load seeds the user file and then reads it, find, get and set
 * address one attribute of one element path, and Save writes the whole file and reports a failure
 * itself.
 */
#include "shell/ClientConfiguration.h"

#include "widgets/ClientLog.h"
#include "widgets/Messages.h"

namespace client {

bool ClientConfiguration::Load(const std::filesystem::path& programFolder) {
    // SeedUserFile runs first so that read() has a file to open. The && skips the read when
    // seeding failed, and only a read result of 1 counts as loaded.
    return CConfigXml::SeedUserFile(programFolder) && m_xml.read() == 1;
}

std::optional<std::string> ClientConfiguration::find(std::string_view path, std::string_view attribute) const {
    return m_xml.getVal(path, attribute);
}

std::string ClientConfiguration::get(std::string_view path, std::string_view attribute,
                                     std::string_view fallback) const {
    // get never fails: a missing element or attribute gives a copy of fallback, so get(p, a) with
    // no value and no fallback yields an empty string.
    return m_xml.getVal(path, attribute).value_or(std::string(fallback));
}

void ClientConfiguration::set(std::string_view path, std::string_view attribute, std::string_view value) {
    // The element is created first so that setVal also works on files that lack it.
    m_xml.ensureElement(path);
    m_xml.setVal(path, attribute, value);
}

bool ClientConfiguration::Save(std::string_view operation) {
    // Only a write result of 1 counts as success. Anything else shows the message and logs it,
    // prefixed with operation and " :".
    if (m_xml.write() == 1) return true;
    showError(kConfigSaveFailedMessage);
    CLIENT_LOG(EL_ERROR, std::string(operation) + " :" + kConfigSaveFailedMessage);
    return false;
}

}  // namespace client
