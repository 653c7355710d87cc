#pragma once
// How the agent takes values out of its ini files: decimal integers with a
// default and a valid range, texts cut to the 1024-character buffer the files
// were always read with, and paths with surrounding double quotes removed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "twplatform/PrivateProfile.h"

namespace twagent {

// Texts longer than this many characters (code points) are cut to it.
inline constexpr std::size_t kProfileTextLimit = 1023;

// The leading decimal integer of a value ("12", "-3", "7 hours" -> 7); nullopt
// for a missing or empty value, one without digits, or one that overflows.
std::optional<long long> leadingInteger(const std::optional<std::string>& value);

// A missing, empty, non-numeric or out-of-range value gives `fallback`.
int readInteger(const twplatform::PrivateProfile& profile, std::string_view section, std::string_view key,
                int fallback, int minimum, int maximum);

// nullopt when missing; otherwise the text cut to kProfileTextLimit characters.
std::optional<std::string> readText(const twplatform::PrivateProfile& profile, std::string_view section,
                                    std::string_view key);

std::string withoutSurroundingQuotes(std::string_view text);

// A configured path: a relative one may use "\" as separator.
std::filesystem::path configuredPath(std::string_view text);

}  // namespace twagent
