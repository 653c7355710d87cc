/*
 * Turns the text of a search key into its stored form for each key type: text is kept as given, a
 * number must parse completely as a finite double and is kept as trimmed text plus its value, and
 * a date is read in one of three layouts, checked against the calendar and reprinted zero-padded.
 * keyTypeOf and dataTypeName map between the stored type names and KeyType.
 */
#include "docstore/KeyValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "docstore/StoreSchema.h"

namespace tarnwickd::docstore {

namespace {

// Only spaces and tabs are removed; this is applied to numbers and dates, never to text keys.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text must be digits. from_chars accepts a leading '-', so the value < 0 test refuses
// "-1"; it rejects '+' and overflow with an error, so both give nullopt.
std::optional<int> wholeNumber(std::string_view digits) {
    int value = 0;
    if (digits.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0) return std::nullopt;
    return value;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12, since it indexes the table; normalizedDate checks the range before
    // calling.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<std::string> normalizedDate(std::string_view text) {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    // The first '/' or '-' decides the layout, and the second separator must be the same
    // character, so "2024/01-05" is refused.
    const auto separator = text.find_first_of("/-");
    if (separator == std::string_view::npos) {
        // Compact layout: exactly eight characters, "20240105" gives 2024, 1, 5.
        if (text.size() != 8) return std::nullopt;
        year = wholeNumber(text.substr(0, 4));
        month = wholeNumber(text.substr(4, 2));
        day = wholeNumber(text.substr(6, 2));
    } else {
        const auto second = text.find(text[separator], separator + 1);
        // The year must be the first four characters; month and day may be one digit or more, so
        // "2024-1-5" becomes "2024/01/05".
        if (separator != 4 || second == std::string_view::npos) return std::nullopt;
        year = wholeNumber(text.substr(0, separator));
        month = wholeNumber(text.substr(separator + 1, second - separator - 1));
        day = wholeNumber(text.substr(second + 1));
    }
    // The conditions are tested left to right, so a month outside 1 to 12 is refused before
    // daysInMonth reads the table. "2023/02/29" is refused and "2024/02/29" is accepted.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "%04d/%02d/%02d", *year, *month, *day);
    return std::string(formatted);
}

}  // namespace

std::optional<search::KeyType> keyTypeOf(std::string_view dataType) {
    if (dataType == kTypeString) return search::KeyType::Text;
    if (dataType == kTypeNumber) return search::KeyType::Number;
    if (dataType == kTypeDate) return search::KeyType::Date;
    return std::nullopt;
}

// Text, and any other value, falls back to the STRING name.
std::string_view dataTypeName(search::KeyType type) {
    switch (type) {
        case search::KeyType::Number:
            return kTypeNumber;
        case search::KeyType::Date:
            return kTypeDate;
        case search::KeyType::Text:
            break;
    }
    return kTypeString;
}

// Text keys are kept untrimmed and only refused when empty. A number must parse to the last
// character; from_chars accepts "inf" and "nan", which isfinite then refuses. " 12.50 " gives text
// "12.50" and value 12.5.
std::optional<StoredValue> storedValueOf(search::KeyType type, std::string_view text) {
    if (type == search::KeyType::Text) {
        if (text.empty()) return std::nullopt;
        return StoredValue{std::string(text), std::nullopt};
    }
    const std::string_view value = trimmed(text);
    if (type == search::KeyType::Date) {
        auto date = normalizedDate(value);
        if (!date) return std::nullopt;
        return StoredValue{std::move(*date), std::nullopt};
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return StoredValue{std::string(value), number};
}

}  // namespace tarnwickd::docstore
