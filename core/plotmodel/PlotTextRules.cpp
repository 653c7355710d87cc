/*
 * Covers UTF-8 character counting and cutting, ASCII-only case handling, "&amp;" replacement
 * written back into nodes, and file-extension matching. ExtensionList and HasExtensionIn agree
 * because both lower-case their text and compare extensions that begin with a dot.
 */
#include "plotmodel/PlotTextRules.h"

#include <algorithm>

#include "dav/GfxNode.h"
#include "jobcore/DIzizUtil.h"

namespace plotmodel {

namespace {

// A byte starts a character unless it is a UTF-8 continuation byte (10xxxxxx), so counting starts
// counts code points.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t CountCharacters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::string CutToCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!StartsCharacter(text[i])) continue;
        // The cut falls at the start of character count+1. With "日本語" and count 2 it falls at byte
        // 6 and gives "日本"; count 0 gives "".
        if (seen == count) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

bool IsAllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReplaceAmpInText(GfxNode& element) {
    std::string text = element.getText();
    DIzizUtil::ReplaceAMPStr(text);
    // setText is called only when a replacement actually changed the text.
    if (text != element.getText()) element.setText(text);
    return text;
}

std::string ReplaceAmpInAttr(GfxNode& element, std::string_view name) {
    std::string value = element.getAttrOr(name);
    DIzizUtil::ReplaceAMPStr(value);
    // A missing attribute is not created, and the empty value is still returned.
    if (element.getAttr(name) != nullptr) element.setAttr(name, value);
    return value;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string FileExtension(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // The extension keeps its dot: "a/b.TIF" gives ".TIF". "a.b/c" gives "" because the dot lies
    // outside the file name.
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::vector<std::string> ExtensionList(std::string_view commaSeparated) {
    std::vector<std::string> extensions;
    const std::string lower = ToLowerAscii(commaSeparated);
    std::size_t start = 0;
    // The <= condition lets a trailing piece be read and still ends the loop. For "tif," the piece
    // ".tif" is kept, then start becomes 4 (the size), the empty piece is skipped and start 5
    // exits.
    while (start <= lower.size()) {
        std::size_t end = lower.find(',', start);
        if (end == std::string::npos) end = lower.size();
        if (end > start) {
            extensions.push_back(Enclosed('.', std::string_view(lower).substr(start, end - start), '\0'));
        }
        start = end + 1;
    }
    return extensions;
}

bool HasExtensionIn(std::string_view path, const std::vector<std::string>& extensions) {
    // A path with no extension gives an empty string and is refused, since the list holds only
    // dot-led entries.
    const std::string extension = ToLowerAscii(FileExtension(path));
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string Angled(std::string_view name) { return Enclosed('<', name, '>'); }

std::string Enclosed(char before, std::string_view text, char after) {
    std::string result;
    result.reserve(text.size() + 2);
    if (before != '\0') result += before;
    result.append(text);
    if (after != '\0') result += after;
    return result;
}

}  // namespace plotmodel
