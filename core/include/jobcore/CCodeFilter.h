#pragma once
// Checks on texts entered by people or read from files. Each returns 1 when the text
// is acceptable and 0 when it is rejected. Texts are UTF-8, so a byte below 0x80 is
// always a character of its own.

#include <cstddef>
#include <string>

#include "jobcore/Export.h"

class JOBCORE_EXPORT CCodeFilter {
public:
    // Rejects < > ' " TAB DEL and the sequences "&gt;" and "&lt;".
    static int validate(const std::string& text);
    // validate, and also rejects ":" (distribution pattern names).
    static int validate_PatternName(const std::string& text);
    // Only ASCII letters and digits.
    static int validate_isalnum(const std::string& text);
    // Rejects a text that would read as a command-line option (first character "-" or "/").
    static int validate_cmd(const std::string& text);
    // Exactly the decimal rendering of its own integer value: "-7" yes; "007", "+7", "7a", " 7" no.
    static int intcheck2(const std::string& text);
    // intcheck2 and min <= value <= max; otherwise a warning message box asks for an
    // integer in the range. owner is the window the box belongs to (may be null).
    static int intcheck(const std::string& text, int min, int max, const void* owner = nullptr);
    // 1 when the byte position is not on a character boundary of the text (inside a
    // character, or past the end); 0 on a boundary. Position 0 is always a boundary.
    static int IsMiddleMultiByteString(const std::string& text, std::size_t position);
    // Half-width characters mapped to their full-width forms.
    static std::string han2zen(const std::string& text);
};
