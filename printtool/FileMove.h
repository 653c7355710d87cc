#pragma once
// Moving the plot file between the print tool's work folders without ever losing or
// overwriting a file.

#include <filesystem>
#include <system_error>

// Moves `from` to `to`, failing with EEXIST rather than replace a file that is there.
// Within one file system this is one rename, after which both folders are synced, so
// that after a crash or a power cut the file is under one of its two names. Across
// file systems the file is copied, synced and only then removed.
std::error_code moveFileWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
