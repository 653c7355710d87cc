#pragma once
// Inputs for the paper size benchmarks, generated on demand and never committed.

#include <cstdint>
#include <filesystem>

namespace papersize_bench {

enum class BoxPlace { NearStart, NearEnd };

// A valid one-page A4 PDF of about `bytes` bytes: a large binary stream (as a
// scanned or rasterised drawing carries) and a page object before or after it,
// with a cross-reference table that PDF tools can use.
void WriteLargePdf(const std::filesystem::path& path, std::uint64_t bytes, BoxPlace place);

// A small blank A4 TIFF at 200 dpi, written with libtiff.
void WriteSmallTiff(const std::filesystem::path& path);

}  // namespace papersize_bench
