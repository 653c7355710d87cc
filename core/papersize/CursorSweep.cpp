#include "papersize/CursorSweep.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace papersize {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Steps a cursor takes between bound checks.
constexpr std::size_t kRoundSteps = 16;

class CursorSweep {
public:
    CursorSweep(const BadCharacterSearch& search, const char* text, std::size_t first, std::size_t last)
        : m_search(search),
          m_text(text),
          m_lastByte(search.size() - 1),
          m_reach(kRoundSteps * search.size()),
          m_parking(search.pattern().back()) {
        for (std::size_t c = 0; c < 256; ++c) {
            m_distances[c] = search.DistanceToEnd(static_cast<unsigned char>(c));
        }
        const std::size_t stretch = (last - first + kSweepCursors) / kSweepCursors;
        for (std::size_t k = 0; k < kSweepCursors; ++k) {
            m_starts[k] = first + k * stretch;
            m_lasts[k] = std::min(last, first + (k + 1) * stretch - 1);
            m_live[k] = m_starts[k] <= m_lasts[k];
        }
    }

    std::size_t Run() {
        while (FinishCursorsWithoutRoom_()) {
            StepRound_();
            CompareWaitingCursors_();
        }
        return m_found;
    }

private:
    bool HasRoom_(std::size_t k) const { return m_starts[k] <= m_lasts[k] && m_lasts[k] - m_starts[k] >= m_reach; }

    // A cursor near the end of its stretch finishes alone, with bound checks.
    // False when no cursor is left.
    bool FinishCursorsWithoutRoom_() {
        bool anyLeft = false;
        for (std::size_t k = 0; k < kSweepCursors; ++k) {
            if (!m_live[k]) {
                continue;
            }
            if (HasRoom_(k)) {
                anyLeft = true;
                continue;
            }
            while (m_live[k] && m_starts[k] <= m_lasts[k]) {
                Compare_(k);
            }
            m_live[k] = false;
        }
        return anyLeft;
    }

    // kRoundSteps moves of every cursor by the rule for a mismatch at the
    // pattern's last byte, without bound checks: a move is at most the
    // pattern's length and every live cursor has that much room. A cursor whose
    // window ends in the pattern's last byte moves by 0 and so waits for the
    // whole comparison; a cursor that is done waits on a copy of that byte,
    // reading nothing of the text.
    void StepRound_() {
        std::array<const char*, kSweepCursors> windowEnds{};
        for (std::size_t k = 0; k < kSweepCursors; ++k) {
            windowEnds[k] = m_live[k] ? m_text + m_starts[k] + m_lastByte : &m_parking;
        }
        StepCursors_(windowEnds, m_distances);
        for (std::size_t k = 0; k < kSweepCursors; ++k) {
            if (m_live[k]) {
                m_starts[k] = static_cast<std::size_t>(windowEnds[k] - m_text) - m_lastByte;
            }
        }
    }

    // Apart from the rest, so that every cursor stays in a register.
    [[gnu::noinline]] static void StepCursors_(std::array<const char*, kSweepCursors>& windowEnds,
                                               const std::array<std::size_t, 256>& distances) {
        std::array<const char*, kSweepCursors> ends = windowEnds;
#pragma GCC unroll 16
        for (std::size_t step = 0; step < kRoundSteps; ++step) {
#pragma GCC unroll 12
            for (std::size_t k = 0; k < kSweepCursors; ++k) {
                ends[k] += distances[static_cast<unsigned char>(*ends[k])];
            }
        }
        windowEnds = ends;
    }

    // Cursors waiting on the pattern's last byte compare their whole window.
    void CompareWaitingCursors_() {
        for (std::size_t k = 0; k < kSweepCursors; ++k) {
            if (m_live[k] && m_distances[static_cast<unsigned char>(m_text[m_starts[k] + m_lastByte])] == 0) {
                Compare_(k);
            }
        }
    }

    // One move of cursor k by the whole rule. On a match, later stretches
    // cannot hold an earlier one and stop; earlier ones may, and go on.
    void Compare_(std::size_t k) {
        const std::size_t shift = m_search.Shift(m_text + m_starts[k]);
        if (shift != 0) {
            m_starts[k] += shift;
            return;
        }
        m_found = std::min(m_found, m_starts[k]);
        std::fill(m_live.begin() + static_cast<std::ptrdiff_t>(k), m_live.end(), false);
    }

    const BadCharacterSearch& m_search;
    const char* m_text;
    std::size_t m_lastByte;
    std::size_t m_reach;
    char m_parking;
    std::array<std::size_t, 256> m_distances{};
    std::array<std::size_t, kSweepCursors> m_starts{};
    std::array<std::size_t, kSweepCursors> m_lasts{};
    std::array<bool, kSweepCursors> m_live{};
    std::size_t m_found = npos;
};

}  // namespace

std::size_t FindWithCursors(const BadCharacterSearch& search, const char* text, std::size_t first, std::size_t last) {
    if (search.size() == 0 || first > last) {
        return npos;
    }
    return CursorSweep(search, text, first, last).Run();
}

}  // namespace papersize
