#pragma once
// Reading a server answer from outside jobcore: the element wps/answer with its success,
// retcode and hexadecimal message, and the record rows of list and SQL answers. The
// same rules jobcore judges its own exchanges by.

#include <optional>
#include <string>
#include <vector>

#include "jobcore/Export.h"

class GfxNode;

class JOBCORE_EXPORT CServerAnswer {
public:
    // wps/answer, or null when the answer has none.
    static const GfxNode* Element(const GfxNode& answer);
    // success is exactly "true" (strict judging) / exactly "false" (an explicit refusal).
    static bool Succeeded(const GfxNode& answer);
    static bool Refused(const GfxNode& answer);
    // retcode read as a decimal integer (0 when absent or unreadable).
    static long Retcode(const GfxNode& answer);
    // The message turned back from hexadecimal; nullopt when absent.
    static std::optional<std::string> Message(const GfxNode& answer);
    // The "record" elements under wps/answer, in order (one per row of every SELECT).
    static std::vector<GfxNode*> Records(const GfxNode& answer);
    // A whole number read the way atoi reads it (leading blanks, sign, digits); 0 when none.
    static long ToLong(const std::string& text);
};
