#pragma once
// Reading the numbers that follow a PDF key, the way a C scanf would find them:
// leading white space skipped, an optional sign, then the number. Nothing is
// read past the end of the bytes.

#include <cstddef>
#include <optional>
#include <string_view>

namespace papersize {

template <typename T>
struct ReadValue {
    T value;
    std::size_t end;  // position after the number
};

// A finite decimal number (integer, fraction or exponent form).
std::optional<ReadValue<double>> ReadPdfNumber(std::string_view bytes, std::size_t pos);
// An integer that fits in 64 bits.
std::optional<ReadValue<long long>> ReadPdfInteger(std::string_view bytes, std::size_t pos);

}  // namespace papersize
