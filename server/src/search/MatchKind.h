#pragma once
// How a search key is compared, as the search condition pages offer it: texts
// "等しい,含む,始まる,終わる", numbers "等しい,以上,以下", dates "等しい,以前,以後".
// A condition names the kind by its word or by its position in its type's list
// ("0" is 等しい for every type).

#include <optional>
#include <string>
#include <string_view>

namespace tarnwickd::search {

enum class MatchKind { Equal, Contains, StartsWith, EndsWith, AtLeast, AtMost };

enum class KeyType { Text, Number, Date };

// Nullopt for a word or position the type does not offer.
std::optional<MatchKind> parseMatchKind(std::string_view text, KeyType type);

// Folds ASCII letters to lower case; other bytes stay (the clients compare
// drawing numbers and file names without regard to ASCII case).
std::string foldAsciiCase(std::string_view text);

// Whether name matches key under kind, both already folded (text kinds only).
bool textMatches(std::string_view name, std::string_view key, MatchKind kind);

}  // namespace tarnwickd::search
