#include "spooler/PaperSizes.h"

#include <array>

namespace tarnwickd::spooler {

namespace {

// Smallest first: the first size that holds a drawing is the smallest one.
const std::array<PaperSize, 5> kStandardSizes{{
    {"A4", 210, 297},
    {"A3", 297, 420},
    {"A2", 420, 594},
    {"A1", 594, 841},
    {"A0", 841, 1189},
}};

// The size as laid in the drawing's direction: (width, height).
std::pair<int, int> oriented(const PaperSize& size, int direction) {
    return direction == 2 ? std::pair{size.longMm, size.shortMm} : std::pair{size.shortMm, size.longMm};
}

bool exact(const PaperSize& size, int direction, int width, int height) {
    return oriented(size, direction) == std::pair{width, height};
}

bool holds(const PaperSize& size, int direction, int width, int height) {
    const auto [w, h] = oriented(size, direction);
    return width <= w && height <= h;
}

}  // namespace

PaperSizeTable::PaperSizeTable(std::vector<PaperSize> freeSizes) : m_freeSizes(std::move(freeSizes)) {}

PaperSize PaperSizeTable::freeSizeFromTenths(std::string name, long long shortTenths, long long longTenths) {
    return {std::move(name), static_cast<int>((shortTenths + 5) / 10), static_cast<int>((longTenths + 5) / 10)};
}

SizeClass PaperSizeTable::classify(int widthMm, int heightMm) const {
    const int direction = widthMm > heightMm ? 2 : 1;
    for (const auto& size : kStandardSizes) {
        if (exact(size, direction, widthMm, heightMm)) return {size.name, direction};
    }
    for (const auto& size : m_freeSizes) {
        if (exact(size, direction, widthMm, heightMm)) return {size.name, direction};
    }
    for (const auto& size : kStandardSizes) {
        if (holds(size, direction, widthMm, heightMm)) return {size.name, direction};
    }
    return {std::string(kOversize), direction};
}

std::optional<PaperSize> PaperSizeTable::find(std::string_view name) const {
    for (const auto& size : kStandardSizes) {
        if (size.name == name) return size;
    }
    for (const auto& size : m_freeSizes) {
        if (size.name == name) return size;
    }
    return std::nullopt;
}

std::string PaperSizeTable::mediaName(const PaperSize& size) {
    const std::string dimensions = std::to_string(size.shortMm) + "x" + std::to_string(size.longMm) + "mm";
    for (const auto& standard : kStandardSizes) {
        if (standard.name == size.name) return "iso_a" + standard.name.substr(1) + "_" + dimensions;
    }
    // PWG names are ASCII: a free size is known by its number ("不定形ｻｲｽﾞ3" -> "free3").
    std::string number;
    for (char c : size.name) {
        if (c >= '0' && c <= '9') number += c;
    }
    return "custom_free" + number + "_" + dimensions;
}

}  // namespace tarnwickd::spooler
