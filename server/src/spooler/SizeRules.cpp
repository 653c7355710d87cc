/*
 * Merges a department's size options with a detail's own rows, then turns the result and the
 * drawing's measured size into an OutputPlan. sameSlot decides which rows replace which.
 * planOutput walks the merged rows in order, so where two rows set the same fields for a drawing
 * size, the later row wins.
 */
#include "spooler/SizeRules.h"

#include <algorithm>
#include <charconv>

namespace tarnwickd::spooler {

namespace {

// Rows that replace one another: both scalings are one kind; a stamp is per direction.
bool sameSlot(const SizeOptionRow& a, const SizeOptionRow& b) {
    // Mapping SCALE_PERCENT to SCALE_PAPER puts both scalings in one slot. Rows for different
    // paper sizes never replace each other.
    auto kind = [](const SizeOptionRow& row) { return row.group == "SCALE_PERCENT" ? std::string("SCALE_PAPER") : row.group; };
    if (kind(a) != kind(b) || a.paperSize != b.paperSize) return false;
    return a.group != "STAMP" || a.direction == b.direction;
}

// Accepts only text that is wholly a number: "150" gives 150, while "150%" or "" gives the
// fallback.
int numberOr(const std::string& text, int fallback) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

std::vector<SizeOptionRow> effectiveSizeOptions(const std::vector<SizeOptionRow>& department,
                                                const std::vector<SizeOptionRow>& detail) {
    std::vector<SizeOptionRow> rows;
    for (const auto& row : department) {
        const bool replaced = std::any_of(detail.begin(), detail.end(),
                                          [&](const SizeOptionRow& own) { return sameSlot(own, row); });
        if (!replaced) rows.push_back(row);
    }
    // Department rows come first and detail rows are appended after them. planOutput therefore
    // reads a detail row after any department row it did not replace.
    rows.insert(rows.end(), detail.begin(), detail.end());
    return rows;
}

OutputPlan planOutput(const std::vector<SizeOptionRow>& options, const PaperSizeTable& sizes,
                      const std::optional<std::pair<int, int>>& measuredMm) {
    OutputPlan plan;
    if (!measuredMm) return plan;
    const auto [width, height] = *measuredMm;
    const SizeClass drawing = sizes.classify(width, height);
    plan.drawingSize = drawing.name;
    plan.direction = drawing.direction;
    plan.widthMm = width;
    plan.heightMm = height;
    plan.outputSize = drawing.name;
    for (const auto& row : options) {
        if (row.paperSize != drawing.name) continue;
        // A paper scaling that names a size missing from the table is ignored.
        if (row.group == "SCALE_PAPER" && sizes.find(row.value)) {
            plan.outputSize = row.value;
            plan.fitToPage = true;
            plan.scalePercent = 0;
        } else if (row.group == "SCALE_PERCENT") {
            const int percent = numberOr(row.value, 100);
            // A percent of 100, zero, below zero or unreadable leaves the plan as it is. Otherwise
            // the output size is the class of the scaled size: 420 x 297 at 50 percent classifies
            // 210 x 148, since integer division drops the half.
            if (percent > 0 && percent != 100) {
                plan.scalePercent = percent;
                plan.fitToPage = false;
                plan.outputSize = sizes.classify(width * percent / 100, height * percent / 100).name;
            }
        } else if (row.group == "ROTATE") {
            const int turn = numberOr(row.value, 0);
            // Any value other than 1 or 2 means no turn.
            plan.rotation = turn == 1 || turn == 2 ? turn : 0;
        } else if (row.group == "STAMP" && row.direction == drawing.direction) {
            plan.stampLayout = row.value;
        }
    }
    // mediaName is set only when the final output size is in the table; otherwise it stays as the
    // default plan left it.
    if (const auto paper = sizes.find(plan.outputSize)) {
        plan.mediaName = PaperSizeTable::mediaName(*paper);
    } else {
        plan.outputSize.clear();  // larger than A0: the drawing's own size
    }
    return plan;
}

}  // namespace tarnwickd::spooler
