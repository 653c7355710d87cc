// The searches' result lists: each in a folder of its hour, what is older than a day
// removed at the first list written, and a folder emptied by hand made again.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "search/ResultListFolder.h"

namespace tarnwickd::search {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "YYYYMMDD-HH"
bool isHourName(const std::string& name) {
    if (name.size() != 11 || name[8] != '-') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

void makeFileAged(const fs::path& file, std::chrono::hours age) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "old";
    const auto then = fs::file_time_type::clock::now() - age;
    fs::last_write_time(file, then);
    fs::last_write_time(file.parent_path(), then);
}

TEST(ResultListFolder, ListsGoIntoTheirHourAndWhatIsADayOldGoes) {
    testing::TempFolder temp;
    const fs::path search = temp.path() / "search";
    makeFileAged(search / "20200101-00" / "a-result.csv", std::chrono::hours(49));
    makeFileAged(search / "20200101-01" / "b-result.csv", std::chrono::hours(2));
    makeFileAged(search / "c-result.csv", std::chrono::hours(30));  // written before lists had hour folders

    ResultListFolder lists(search);
    const fs::path list = lists.write(ResultListFolder::freshPrefix(), "-result.csv", "1,\"K\",\"F\"\r\n");

    EXPECT_EQ(list.parent_path().parent_path(), search);
    EXPECT_TRUE(isHourName(list.parent_path().filename().string())) << list;
    EXPECT_EQ(contentOf(list), "1,\"K\",\"F\"\r\n");
    EXPECT_FALSE(fs::exists(search / "20200101-00"));
    EXPECT_FALSE(fs::exists(search / "c-result.csv"));
    EXPECT_TRUE(fs::exists(search / "20200101-01" / "b-result.csv"));

    fs::remove_all(search);
    const fs::path again = lists.write(ResultListFolder::freshPrefix(), "-result.csv", "x");
    EXPECT_EQ(contentOf(again), "x");
}

}  // namespace
}  // namespace tarnwickd::search
