#pragma once
#include <string>
#include <vector>

// The pieces of a text between separators, empty ones skipped ("tif,,tiff," at ","
// gives tif and tiff; "/bin::/usr/bin" at ":" gives /bin and /usr/bin).
std::vector<std::string> nonEmptyPieces(const std::string& text, char separator);
