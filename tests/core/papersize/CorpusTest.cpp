// Every file of the regression corpus keeps giving the result listed for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jobcore/CPdfFileSize.h"
#include "jobcore/CTiffFileSize.h"

namespace {

// The folder with the corpus files and expected.tsv, whose path comes from PAPERSIZE_CORPUS_DIR.
const std::filesystem::path kCorpus = PAPERSIZE_CORPUS_DIR;

struct Expectation {
    std::string file;
    std::string reader;
    int code = 0;
    std::string name;
    int direction = 0;
    int widthMm = 0;
    int heightMm = 0;
};

// Each line holds whitespace-separated fields: file, reader, code, name, direction, width, height;
// blank lines and lines starting with # are skipped. The last three are parsed only for code 0, so
// rows with other codes may carry anything there. A missing file gives an empty list, which the
// test's ASSERT catches.
std::vector<Expectation> ReadExpectations() {
    std::ifstream in(kCorpus / "expected.tsv");
    std::vector<Expectation> expectations;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Expectation e;
        std::string direction, width, height;
        fields >> e.file >> e.reader >> e.code >> e.name >> direction >> width >> height;
        if (e.code == 0) {
            e.direction = std::stoi(direction);
            e.widthMm = std::stoi(width);
            e.heightMm = std::stoi(height);
        }
        expectations.push_back(e);
    }
    return expectations;
}

// Any reader value other than pdf goes to the TIFF reader; both get a zero tmSIZE.
int Measure(const Expectation& e, FileSizeInfo& info) {
    info.path = (kCorpus / e.file).string();
    if (e.reader == "pdf") {
        CPdfFileSize reader;
        return reader.CheckFileSize(info, tmSIZE{0, 0});
    }
    CTiffFileSize reader;
    return reader.CheckFileSize(info, tmSIZE{0, 0});
}

TEST(PaperSizeCorpus, EveryFileGivesItsListedResult) {
    const std::vector<Expectation> expectations = ReadExpectations();
    ASSERT_FALSE(expectations.empty());
    std::set<std::string> listed;
    for (const Expectation& e : expectations) {
        listed.insert(e.file);
        ASSERT_TRUE(e.reader == "pdf" || e.reader == "tiff") << e.file;
        FileSizeInfo info;
        // A wrong code stops the test; name, direction and size are compared only when the code is
        // 0.
        ASSERT_EQ(Measure(e, info), e.code) << e.file;
        if (e.code == 0) {
            EXPECT_EQ(info.paperSize, e.name) << e.file;
            EXPECT_EQ(info.direction, e.direction) << e.file;
            EXPECT_EQ(info.widthMm, e.widthMm) << e.file;
            EXPECT_EQ(info.heightMm, e.heightMm) << e.file;
        }
    }
    // Every file in the folder other than expected.tsv must have a line, so a new corpus file
    // cannot sit there untested.
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "expected.tsv" || listed.count(name) == 1) << name << " has no line in expected.tsv";
    }
}

}  // namespace
