/*
 * Checks user-entered text, each check returning 1 to accept and 0 to reject. intcheck also shows
 * a message box naming the allowed range when it rejects. The checks are independent; they share
 * only the helpers for forbidden characters and for reading integers. IsMiddleMultiByteString
 * tests byte positions in UTF-8 text, and han2zen converts to full-width characters.
 */
#include "jobcore/CCodeFilter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "support/PrintfFormat.h"
#include "twplatform/FullWidth.h"
#include "twplatform/MessageBox.h"

namespace {

// These characters, together with the escaped forms "&gt;" and "&lt;" tested below, make validate
// return 0.
constexpr std::string_view kForbiddenCharacters = "<>'\"\t\x7F";

bool hasForbiddenText(std::string_view text) {
    return text.find_first_of(kForbiddenCharacters) != std::string_view::npos ||
           text.find("&gt;") != std::string_view::npos || text.find("&lt;") != std::string_view::npos;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What the C runtime's atoi makes of the text, held within int.
int integerValue(const std::string& text) {
    // strtol stops at the first non-digit and yields 0 when there are no digits, so "12ab" reads
    // as 12 and "" as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int CCodeFilter::validate(const std::string& text) { return hasForbiddenText(text) ? 0 : 1; }

int CCodeFilter::validate_PatternName(const std::string& text) {
    return validate(text) == 1 && text.find(':') == std::string::npos ? 1 : 0;
}

int CCodeFilter::validate_isalnum(const std::string& text) {
    return std::all_of(text.begin(), text.end(), isAsciiAlphanumeric) ? 1 : 0;
}

// Rejects text that starts with "-" or "/"; empty text is accepted.
int CCodeFilter::validate_cmd(const std::string& text) {
    if (text.empty()) return 1;
    return text.front() == '-' || text.front() == '/' ? 0 : 1;
}

int CCodeFilter::intcheck2(const std::string& text) {
    // A round-trip test: the text passes only if printing its value gives it back. "42" and "-7"
    // pass. "042", "+5", " 5", "" and "99999999999" fail; the last one fails because it is clamped
    // to INT_MAX.
    return std::to_string(integerValue(text)) == text ? 1 : 0;
}

int CCodeFilter::intcheck(const std::string& text, int min, int max, const void* owner) {
    (void)owner;  // boxes belong to whatever window the installed handler chooses
    if (intcheck2(text) == 1) {
        const int value = integerValue(text);
        if (value >= min && value <= max) return 1;
    }
    twplatform::showMessageBox(
        jobcore_support::formatPrintf("%d から %d までの整数を半角数値で入力してください。", min, max),
        twplatform::kMessageCaption, twplatform::MessageIcon::Exclamation);
    return 0;
}

// Returns 1 when the position lands on a UTF-8 continuation byte, that is, inside a multi-byte
// character, and 0 at the start or the end. A position past the end gives 1.
int CCodeFilter::IsMiddleMultiByteString(const std::string& text, std::size_t position) {
    if (position == 0) return 0;
    if (position > text.size()) return 1;
    if (position == text.size()) return 0;
    return isContinuationByte(text[position]) ? 1 : 0;
}

std::string CCodeFilter::han2zen(const std::string& text) { return twplatform::toFullWidth(text); }
