/*
 * Parses a number after a PDF key with std::from_chars. First it skips C white space and one '+',
 * which from_chars rejects, then it returns the value and the offset after it. For example, "
 * +12]" from 0 starts at 2 and gives 12 with end 4.
 */
#include "papersize/PdfNumberReader.h"

#include <charconv>
#include <cmath>

namespace papersize {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space and a leading '+', which std::from_chars does not accept.
std::size_t NumberStart(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && IsBlank(bytes[pos])) {
        ++pos;
    }
    // A '+' is skipped only when something other than '-' follows, so "+-5" fails rather than
    // reading -5.
    if (pos + 1 < bytes.size() && bytes[pos] == '+' && bytes[pos + 1] != '-') {
        ++pos;
    }
    return pos;
}

template <typename T>
std::optional<ReadValue<T>> Parse(std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size()) {
        return std::nullopt;
    }
    const std::size_t start = NumberStart(bytes, pos);
    const char* first = bytes.data() + start;
    const char* last = bytes.data() + bytes.size();
    T value{};
    // A value out of range gives an error code here, so it yields nothing.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return ReadValue<T>{value, static_cast<std::size_t>(end - bytes.data())};
}

}  // namespace

std::optional<ReadValue<double>> ReadPdfNumber(std::string_view bytes, std::size_t pos) {
    std::optional<ReadValue<double>> number = Parse<double>(bytes, pos);
    // from_chars accepts "inf" and "nan", so this check is what rejects them.
    if (number && !std::isfinite(number->value)) {
        return std::nullopt;
    }
    return number;
}

// Reading stops at a '.', so "90.0" gives 90 with end at the dot.
std::optional<ReadValue<long long>> ReadPdfInteger(std::string_view bytes, std::size_t pos) {
    return Parse<long long>(bytes, pos);
}

}  // namespace papersize
