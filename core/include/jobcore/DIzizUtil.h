#pragma once
// Ampersand escaping for texts that travel inside XML, and the installed version.

#include <string>

#include "jobcore/Export.h"

class JOBCORE_EXPORT DIzizUtil {
public:
    // Every "&" becomes "&amp;".
    static std::string ReplaceStr(const std::string& text);
    // Every "&amp;" becomes "&", in one pass ("A&amp;amp;B" -> "A&amp;B"). Returns text.
    static std::string& ReplaceAMPStr(std::string& text);
    // kind "client" or "server": the value "version" of the product's registry key.
    // out is empty for any other kind or when the value is missing; the client's
    // version falls back to the one this build was made as.
    static void GetVersion(const std::string& kind, std::string& out);
};
