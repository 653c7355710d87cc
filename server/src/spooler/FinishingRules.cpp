/*
 * Merges department and detail finishing rows into the list a drawing gets on its printer. Any
 * group the detail has rows for, in any direction or size, displaces all of the department's rows
 * of that group. The remaining department rows come first, then the detail's rows. Each is
 * filtered by applies() and deduplicated on group and id, keeping first-seen order.
 */
#include "spooler/FinishingRules.h"

#include <algorithm>
#include <set>

namespace tarnwickd::spooler {

namespace {

bool anySize(const std::string& paperSize) { return paperSize.empty() || paperSize == "NULL"; }

bool applies(const FinishingRow& row, const std::string& drawingSize, int direction) {
    // An empty or "0" id adds nothing here. The row's group is still in ownGroups, so it can still
    // displace the department's rows.
    if (row.id.empty() || row.id == "0") return false;
    if (row.direction != 0 && row.direction != direction) return false;
    return anySize(row.paperSize) || row.paperSize == drawingSize;
}

}  // namespace

std::vector<Finishing> effectiveFinishing(const std::vector<FinishingRow>& department,
                                          const std::vector<FinishingRow>& detail, const std::string& drawingSize,
                                          int direction) {
    // A drawing whose direction is unknown is taken as upright.
    const int drawingDirection = direction == 2 ? 2 : 1;
    std::set<std::string> ownGroups;
    for (const auto& row : detail) ownGroups.insert(row.group);

    std::vector<Finishing> finishing;
    auto take = [&](const FinishingRow& row) {
        if (!applies(row, drawingSize, drawingDirection)) return;
        const Finishing entry{row.group, row.id};
        // A linear scan is enough for these short lists; a repeated group and id is kept once.
        const bool known = std::any_of(finishing.begin(), finishing.end(), [&](const Finishing& f) {
            return f.group == entry.group && f.id == entry.id;
        });
        if (!known) finishing.push_back(entry);
    };
    for (const auto& row : department) {
        if (!ownGroups.contains(row.group)) take(row);
    }
    for (const auto& row : detail) take(row);
    return finishing;
}

}  // namespace tarnwickd::spooler
