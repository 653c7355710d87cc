#pragma once
// The log export: a title line with the chosen columns' titles, then one line per row with
// their texts, values joined by "," without quoting, each line ended by "\n", written in
// Shift_JIS like the system's other files.

#include <string>
#include <vector>

namespace client {

class JobListModel;

// False when the file cannot be written.
bool writeJobCsv(const std::string& path, const JobListModel& model, const std::vector<int>& columns,
                 const std::vector<int>& rows);

}  // namespace client
