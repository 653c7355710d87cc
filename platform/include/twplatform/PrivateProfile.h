#pragma once
// Reads ini files the way Windows' private-profile functions do, because the
// agent's task and settings files and the registry stand-in are written by hand
// for those rules:
// - section and key names compare case-insensitively (ASCII letters);
// - blanks and tabs around section names, keys and values are ignored;
// - lines starting with ';' are comments; lines without '=' outside a section
//   header are ignored; a ';' inside a value is part of the value;
// - the first occurrence of a key in a section wins;
// - a key that is present with nothing after '=' reads as an empty value, which
//   is different from a missing key;
// - the file is UTF-8 (an initial byte order mark is skipped), lines may end in
//   CR LF.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace twplatform {

class PrivateProfile {
public:
    // Parses the file; a missing or unreadable file gives an empty profile, just
    // as the Windows functions answer "missing" for every key of such a file.
    static PrivateProfile load(const std::filesystem::path& file);
    static PrivateProfile parse(std::string_view text);

    bool hasSection(std::string_view section) const;
    // nullopt when the section or the key is missing; "" when the key is empty.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    struct CaseInsensitiveLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    using Section = std::map<std::string, std::string, CaseInsensitiveLess>;
    std::map<std::string, Section, CaseInsensitiveLess> sections_;
};

}  // namespace twplatform
