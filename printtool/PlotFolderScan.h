#pragma once
// Finding the plot command file in a folder named on the command line.

#include <optional>
#include <string>

// The name of the first plot command file in the folder: the CSV and XML files
// (extensions compared without regard to case; only regular files), in ascending
// byte order of their names. nullopt when the folder holds none.
std::optional<std::string> firstPlotFileName(const std::string& folder);
