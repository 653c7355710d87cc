#pragma once
// The plot command files and master data the conversion benchmark works with.

#include <filesystem>
#include <string>
#include <vector>

class CRequest;

namespace plotmodel_bench {

// The demo's three departments and two more added by AddDepartments.
const std::vector<std::string>& DepartmentNames();

// Adds 購買部 and 営業部 to a demo server (both printers, size options and finishing),
// so that five departments can be asked for.
void AddDepartments(CRequest& admin);

// `drawings` empty drawing files in `folder` (drawing00001.tif, ...).
void MakeDrawings(const std::filesystem::path& folder, int drawings);

// A plot command file for the first `departments` departments and `drawings` drawings
// of `folder`, with overrides: every cell of the first department gets its own copies,
// every second cell of the second a paper size and finishing change, and the third a
// cover sheet and set unit.
std::string PlotFile(const std::filesystem::path& folder, int drawings, int departments);

}  // namespace plotmodel_bench
