#pragma once
// The matches of a few keys in a text, in order of position, found in one
// forward pass.
//
// How a step goes: the byte-pair scan (BytePairScan.h) finds the next place
// where the first two bytes of some key stand; the keys with those two bytes
// are then compared there whole, from their last byte back, as the
// bad-character rule compares a window. A key that matches is reported;
// otherwise the scan goes on from the next byte. Every position is thus tried
// for every key, so the first match reported for a key is the first match a
// bad-character search of that key alone would find.
//
// The text is walked in blocks of kReleaseBlockBytes. After each block the
// sweep tells its releaser (when it has one) that the bytes more than one block
// behind will not be needed again, so that a mapped file need not keep every
// page it has passed resident.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "papersize/BadCharacterSearch.h"
#include "papersize/BytePairScan.h"

namespace papersize {

// Told a position before which the bytes may be given back.
using ReleaseBefore = std::function<void(std::size_t)>;

class KeySweep {
public:
    static constexpr std::size_t kMaxKeys = BytePairs::kMaxPairs;
    static constexpr std::size_t kReleaseBlockBytes = std::size_t{4} << 20;

    struct Match {
        std::size_t position;
        std::size_t key;  // index in the list given to the constructor
    };

    // One to kMaxKeys keys of at least two bytes each (std::invalid_argument
    // otherwise); they must outlive the sweep. Where two keys match at the same
    // position the earlier one in the list is reported.
    KeySweep(std::string_view text, std::initializer_list<const BadCharacterSearch*> keys,
             ReleaseBefore release = nullptr);

    // The first match of any key that starts at or after `from` and lies
    // wholly inside the text.
    std::optional<Match> Next(std::size_t from);

private:
    std::optional<std::size_t> KeyAt_(std::size_t position) const;
    void ReleaseBehind_(std::size_t position) const;

    std::string_view m_text;
    std::vector<const BadCharacterSearch*> m_keys;
    BytePairs m_pairs;
    ReleaseBefore m_release;
};

}  // namespace papersize
