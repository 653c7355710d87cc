#pragma once
// Text rules of the plot command file: character counts, case-blind comparison,
// digit strings and the "&amp;" that file and server texts may carry.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class GfxNode;

namespace plotmodel {

// Characters (Unicode code points) of a UTF-8 text.
std::size_t CountCharacters(std::string_view text);
// The first `count` characters of a UTF-8 text.
std::string CutToCharacters(std::string_view text, std::size_t count);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);  // ASCII letters only
std::string ToLowerAscii(std::string_view text);
// Only the digits 0 to 9 (an empty text has nothing else either).
bool IsAllDigits(std::string_view text);

// "&amp;" read as "&" in the element's text / attribute, written back, and returned.
std::string ReplaceAmpInText(GfxNode& element);
std::string ReplaceAmpInAttr(GfxNode& element, std::string_view name);

// The file name of a path (after its last "/" or backslash), and its extension from the
// last "." of that name ("" when it has none).
std::string_view FileNameOf(std::string_view path);
std::string FileExtension(std::string_view path);

// The accepted drawing extensions of a comma-separated text ("tif,PDF"): lower-cased,
// empty pieces skipped, each behind a "." (".tif", ".pdf"; ".TIF" gives "..tif").
std::vector<std::string> ExtensionList(std::string_view commaSeparated);
// The path's extension, lower-cased, is one of them; an empty list accepts nothing.
bool HasExtensionIn(std::string_view path, const std::vector<std::string>& extensions);

// "<name>", as messages name elements.
std::string Angled(std::string_view name);
// The text with a character before and after it ('\0' for none).
std::string Enclosed(char before, std::string_view text, char after);

}  // namespace plotmodel
