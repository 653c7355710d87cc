#pragma once
// The values of an entry's search keys, in the form they are stored and compared:
//   STRING  the text as given (compared without regard to ASCII case);
//   NUMBER  a decimal number, also kept as text the way it was given;
//   DATE    "YYYY/MM/DD" (given as that, as "YYYY-MM-DD", "YYYYMMDD" or with one-digit
//           month and day), so that text order is date order.
// The same rule turns a search condition's key into what it is compared with.

#include <optional>
#include <string>
#include <string_view>

#include "search/MatchKind.h"

namespace tarnwickd::docstore {

struct StoredValue {
    std::string text;
    std::optional<double> number;  // NUMBER keys only
};

// Nullopt for an unknown type name.
std::optional<search::KeyType> keyTypeOf(std::string_view dataType);
std::string_view dataTypeName(search::KeyType type);

// Nullopt when text is not a value of the type (an empty text is no value of any type).
std::optional<StoredValue> storedValueOf(search::KeyType type, std::string_view text);

}  // namespace tarnwickd::docstore
