#pragma once
// The inputs of the search benchmarks: a data folder in mode QUILLON whose store
// holds 100,000 more entries ("X-000001" ... "X-100000", key 図面番号), and a folder
// tree of 100,000 empty drawing files ("D-000000.tif" ... in 100 folders of 1,000)
// that the folder search is configured to search.

#include <filesystem>
#include <string>

namespace tarnwickd::bench {

inline constexpr int kSearchEntries = 100000;

// Makes root (the data folder) whose SearchConfig names tree as "ベンチ", with the
// result limit raised so that no search of the benchmarks is cut.
void makeSearchBenchFolder(const std::filesystem::path& root, const std::filesystem::path& tree);
// Makes the drawing files in tree.
void makeSearchTree(const std::filesystem::path& tree);

// "X-" / "D-" and six digits.
std::string entryNumber(int i);
std::string drawingName(int i);

}  // namespace tarnwickd::bench
