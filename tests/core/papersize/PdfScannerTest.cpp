// The byte scanner below CPdfFileSize: its searches and the every-page mode.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingFixtures.h"
#include "jobcore/CPdfFileSize.h"
#include "papersize/BadCharacterSearch.h"
#include "papersize/CursorSweep.h"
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

// Long ranges are searched by several cursors per block: a match on either
// side of every stretch and block boundary, and the earlier of two matches in
// different stretches, must come out as a plain search finds them.
TEST(BadCharacterSearch, LongRangesFindTheFirstMatchAcrossStretchesAndBlocks) {
    constexpr std::size_t kBlock = BadCharacterSearch::kBlockBytes;
    const std::string pattern = "/MediaBox";
    const BadCharacterSearch search(pattern);
    const std::size_t stretch = (kBlock + papersize::kSweepCursors - 1) / papersize::kSweepCursors;
    std::vector<std::size_t> places;
    for (std::size_t boundary = stretch; boundary < 2 * kBlock + stretch; boundary += stretch) {
        for (std::size_t offset : {boundary - pattern.size(), boundary - 1, boundary, boundary + 1}) {
            places.push_back(offset);
        }
    }
    const std::string filler(2 * kBlock + 2 * stretch, 'q');
    for (const std::size_t place : places) {
        std::string text = filler;
        text.replace(place, pattern.size(), pattern);
        EXPECT_EQ(search.Find(text), place) << place;
        EXPECT_EQ(search.Find(text, 1, place + pattern.size()), place) << place;
        EXPECT_EQ(search.Find(text, 1, place + pattern.size() - 1), std::string_view::npos) << place;
        text.replace(place + stretch, pattern.size(), pattern);  // a later one must not win
        EXPECT_EQ(search.Find(text), place) << place;
    }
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
