/*
 * Finds key matches in position order. The byte-pair scan proposes candidates one release block at
 * a time, and each candidate is checked against the keys in list order. Next goes on from a
 * candidate's next byte after a miss, and it releases memory behind it as it passes blocks that
 * hold no candidate.
 */
#include "papersize/KeySweep.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace papersize {

KeySweep::KeySweep(std::string_view text, std::initializer_list<const BadCharacterSearch*> keys, ReleaseBefore release)
    : m_text(text), m_keys(keys), m_release(std::move(release)) {
    if (m_keys.empty() || m_keys.size() > kMaxKeys) {
        throw std::invalid_argument("KeySweep: one to three keys");
    }
    for (std::size_t k = 0; k < kMaxKeys; ++k) {
        // Every pair slot is filled, with the last key repeated when fewer keys are given.
        const BadCharacterSearch* key = m_keys[std::min(k, m_keys.size() - 1)];
        if (key->size() < 2) {
            throw std::invalid_argument("KeySweep: a key needs two bytes at least");
        }
        m_pairs.first[k] = static_cast<unsigned char>(key->pattern()[0]);
        m_pairs.second[k] = static_cast<unsigned char>(key->pattern()[1]);
    }
}

std::optional<std::size_t> KeySweep::KeyAt_(std::size_t position) const {
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        const BadCharacterSearch& key = *m_keys[k];
        // The length check keeps a key near the text's end from being compared past it.
        if (key.size() <= m_text.size() - position && key.Shift(m_text.data() + position) == 0) {
            return k;
        }
    }
    return std::nullopt;
}

void KeySweep::ReleaseBehind_(std::size_t position) const {
    // Releasing only once two blocks have passed keeps the previous block: at 8 MiB, the bytes
    // before 4 MiB are released.
    if (m_release && position >= 2 * kReleaseBlockBytes) {
        m_release(position - kReleaseBlockBytes);
    }
}

std::optional<KeySweep::Match> KeySweep::Next(std::size_t from) {
    while (from < m_text.size()) {
        const std::size_t blockEnd = std::min(m_text.size(), (from / kReleaseBlockBytes + 1) * kReleaseBlockBytes);
        const std::size_t candidate = FindBytePair(m_text, from, blockEnd, m_pairs);
        if (candidate == std::string_view::npos) {
            ReleaseBehind_(blockEnd);
            from = blockEnd;
            continue;
        }
        if (const std::optional<std::size_t> key = KeyAt_(candidate)) {
            return Match{candidate, *key};
        }
        from = candidate + 1;
    }
    return std::nullopt;
}

}  // namespace papersize
