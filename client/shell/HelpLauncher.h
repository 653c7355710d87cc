#pragma once
// ヘルプ: the manual Manual/MANUAL.PDF beside the program, opened with the desktop's
// viewer for PDF files.

#include <filesystem>

namespace client {

// Shows a message when the manual is missing or no viewer could open it.
void openManual(const std::filesystem::path& programFolder);

}  // namespace client
