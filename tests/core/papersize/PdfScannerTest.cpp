// The byte scanner below CPdfFileSize: its searches, the key sweep and the every-page mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/BadCharacterSearch.h"
#include "papersize/KeySweep.h"
#include "papersize/PdfPageBoxScanner.h"

namespace {

using papersize::BadCharacterSearch;
using papersize::PdfPageSize;

// The search must agree with a plain search everywhere, including where its
// shift rule jumps by 2: texts from a small alphabet make every mismatch kind occur.
TEST(BadCharacterSearch, AgreesWithPlainSearch) {
    const std::vector<std::string> patterns = {"/MediaBox", "endobj", "/Rotate ", "aab", "aaa", "abab", "ba", "a"};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> letter(0, 3);
    const std::string alphabet = "ab/ ";
    for (int round = 0; round < 2000; ++round) {
        std::string text(static_cast<std::size_t>(round % 64), ' ');
        for (char& c : text) {
            c = alphabet[static_cast<std::size_t>(letter(random))];
        }
        for (const std::string& pattern : patterns) {
            const BadCharacterSearch search(pattern);
            const std::size_t from = text.empty() ? 0 : static_cast<std::size_t>(round) % text.size();
            EXPECT_EQ(search.Find(text, from), std::string_view(text).find(pattern, from)) << text << " / " << pattern;
        }
    }
}

// Every match of every key, in order of position, as plain searches find them;
// where two keys match at one position the earlier key.
std::vector<std::pair<std::size_t, std::size_t>> PlainMatches(std::string_view text,
                                                              const std::vector<std::string>& keys) {
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        for (std::size_t at = text.find(keys[k]); at != std::string_view::npos; at = text.find(keys[k], at + 1)) {
            matches.emplace_back(at, k);
        }
    }
    std::sort(matches.begin(), matches.end());
    matches.erase(std::unique(matches.begin(), matches.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  matches.end());
    return matches;
}

// The sweep walks vector steps of 16 or 32 bytes inside release blocks: keys
// on either side of those edges, overlapping them, at the very end of the
// text, and partial keys must all come out as plain searches find them; and
// it never gives back bytes within a block of where it reads next.
TEST(KeySweep, FindsEveryMatchInOrderAcrossStepAndBlockEdges) {
    constexpr std::size_t kBlock = papersize::KeySweep::kReleaseBlockBytes;
    const std::vector<std::string> keys = {"/MediaBox", "/Rotate ", "endobj"};
    std::string text(2 * kBlock + 100, 'q');
    std::mt19937 random(7);
    for (char& c : text) {
        c = static_cast<char>(random());
    }
    const auto put = [&text](std::size_t at, std::string_view what) {
        if (at + what.size() <= text.size()) {
            text.replace(at, what.size(), what);
        }
    };
    std::size_t k = 0;
    for (const std::size_t edge : {std::size_t{0}, std::size_t{4096}, kBlock, 2 * kBlock}) {
        for (const std::size_t offset : {0, 1, 15, 16, 17, 31, 32, 33, 41, 60}) {
            put(edge + offset + 64 * k, keys[k % keys.size()]);
            put(edge + offset + 64 * k + 20, "/Medi");  // a pair without its key
            ++k;
        }
        put(edge - std::min<std::size_t>(edge, 3), "/MediaBox");  // straddles the edge
    }
    put(text.size() - 6, "endobj");
    put(text.size() - 10, "/Ro");

    const BadCharacterSearch mediaBox(keys[0]), rotate(keys[1]), endobj(keys[2]);
    std::vector<std::size_t> released;
    std::vector<std::size_t> matchesBeforeRelease;
    std::vector<std::pair<std::size_t, std::size_t>> found;
    papersize::KeySweep sweep(text, {&mediaBox, &rotate, &endobj}, [&](std::size_t position) {
        released.push_back(position);
        matchesBeforeRelease.push_back(found.size());
    });
    for (std::size_t from = 0;;) {
        const auto match = sweep.Next(from);
        if (!match) {
            break;
        }
        found.emplace_back(match->position, match->key);
        from = match->position + 1;
    }
    EXPECT_EQ(found, PlainMatches(text, keys));
    ASSERT_FALSE(released.empty());
    for (std::size_t i = 0; i < released.size(); ++i) {
        const std::size_t next = matchesBeforeRelease[i];
        if (next < found.size()) {
            EXPECT_GE(found[next].first, released[i] + kBlock) << "released " << released[i];
        }
    }
}

// Both vector paths against one position at a time: pairs at every place of a
// vector step, at the start and the end of the range, and one byte short of it.
TEST(BytePairScan, BothPathsFindTheFirstPairInTheRange) {
    papersize::BytePairs pairs;
    pairs.first = {'/', '/', 'e'};
    pairs.second = {'M', 'R', 'n'};
    const auto oneByOne = [&pairs](std::string_view text, std::size_t from, std::size_t end) {
        for (std::size_t p = from; p < end && p + 1 < text.size(); ++p) {
            for (std::size_t k = 0; k < pairs.first.size(); ++k) {
                if (static_cast<unsigned char>(text[p]) == pairs.first[k] &&
                    static_cast<unsigned char>(text[p + 1]) == pairs.second[k]) {
                    return p;
                }
            }
        }
        return std::string_view::npos;
    };
    std::mt19937 random(11);
    const std::string alphabet = "/MRen ";
    for (int round = 0; round < 3000; ++round) {
        std::string text(static_cast<std::size_t>(round % 150), ' ');
        const int density = round % 7;  // mostly blanks, so that pairs fall anywhere in a step
        for (char& c : text) {
            c = static_cast<int>(random() % 8) < density ? alphabet[random() % alphabet.size()] : ' ';
        }
        const std::size_t from = text.empty() ? 0 : random() % text.size();
        const std::size_t end = random() % (text.size() + 2);
        const std::size_t expected = oneByOne(text, from, end);
        EXPECT_EQ(papersize::FindBytePair(text, from, end, pairs), expected) << round;
        EXPECT_EQ(papersize::FindBytePairPortable(text, from, end, pairs), expected) << round;
    }
}

TEST(KeySweep, RefusesKeysItCannotFilter) {
    const BadCharacterSearch one("/"), two("/M");
    EXPECT_THROW(papersize::KeySweep("text", {}), std::invalid_argument);
    EXPECT_THROW(papersize::KeySweep("text", {&two, &two, &two, &two}), std::invalid_argument);
    EXPECT_THROW(papersize::KeySweep("text", {&two, &one}), std::invalid_argument);
    papersize::KeySweep sweep("a /M", {&two});
    ASSERT_TRUE(sweep.Next(0).has_value());
    EXPECT_EQ(sweep.Next(0)->position, 2U);
    EXPECT_FALSE(sweep.Next(3).has_value());
    EXPECT_FALSE(sweep.Next(99).has_value());
}

TEST(BadCharacterSearch, MatchMustLieWhollyBeforeTheEnd) {
    const BadCharacterSearch search("endobj");
    const std::string text = "xx endobj yy";
    EXPECT_EQ(search.Find(text, 0, 9), 3U);
    EXPECT_EQ(search.Find(text, 0, 8), std::string_view::npos);
    EXPECT_EQ(search.Find(text, 4, 100), std::string_view::npos);
    EXPECT_EQ(search.Find(text, 50, 100), std::string_view::npos);
}

TEST(PdfPageBoxScanner, EveryPageModeStoresUpToTheLimit) {
    const std::string pdf = papersize_test::OnePagePdf("0 0 595 842") +
                            papersize_test::OnePagePdf("0 0 842 595", "/Rotate 90 ") +
                            papersize_test::OnePagePdf("0 0 1684 2384");
    std::vector<PdfPageSize> pages;
    ASSERT_EQ(papersize::ScanPdfPageBoxes(pdf, papersize::kScanEveryPage, 10, pages), 3);
    EXPECT_EQ(pages[0].widthMm, 210);
    EXPECT_EQ(pages[1].widthMm, 210) << "rotated back to portrait";
    EXPECT_EQ(pages[1].heightMm, 297);
    EXPECT_EQ(pages[2].widthMm, 594);

    ASSERT_EQ(papersize::ScanPdfPageBoxes(pdf, papersize::kScanEveryPage, 2, pages), 2);
    ASSERT_EQ(papersize::ScanPdfPageBoxes(pdf, papersize::kScanFirstPage, 10, pages), 1);
}

TEST(PdfPageBoxScanner, RefusesInvalidArguments) {
    std::vector<PdfPageSize> pages;
    const std::string pdf = papersize_test::OnePagePdf();
    EXPECT_EQ(papersize::ScanPdfPageBoxes(pdf, 0, 1, pages), CPdfFileSize::PDF_ERR_PARAMETER);
    EXPECT_EQ(papersize::ScanPdfPageBoxes(pdf, 3, 1, pages), CPdfFileSize::PDF_ERR_PARAMETER);
    EXPECT_EQ(papersize::ScanPdfPageBoxes(pdf, papersize::kScanFirstPage, 0, pages), CPdfFileSize::PDF_ERR_PARAMETER);
    EXPECT_EQ(papersize::ScanPdfFile("", papersize::kScanFirstPage, 1, pages), CPdfFileSize::PDF_ERR_PARAMETER);
}

}  // namespace
