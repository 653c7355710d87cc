#pragma once
// TarnwickClient.xml as the client uses it: seeded from the copy installed beside the
// program when the user has none, read once at start, changed by the settings pages
// and written back at once. Elements that older files lack are created when set.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "jobcore/CConfigXml.h"

namespace client {

class ClientConfiguration {
public:
    // Seeds the user's file from programFolder when it is missing, then reads it. False
    // when the file cannot be made usable.
    bool Load(const std::filesystem::path& programFolder);

    std::optional<std::string> find(std::string_view path, std::string_view attribute) const;
    std::string get(std::string_view path, std::string_view attribute, std::string_view fallback = {}) const;
    void set(std::string_view path, std::string_view attribute, std::string_view value);

    // Writes the file. A failure is shown ("ｸﾗｲｱﾝﾄXMLの更新に失敗しました。", error icon)
    // and logged at level 1 under `operation`; the program goes on either way.
    bool Save(std::string_view operation);

    CConfigXml& xml() { return m_xml; }
    const CConfigXml& xml() const { return m_xml; }

private:
    CConfigXml m_xml;
};

}  // namespace client
