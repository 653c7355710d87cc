/*
 * Reads every row of every setting from the profile into a fixed array. Any unusable row makes the
 * whole read fail, so callers never get a partly filled result.
 */
#include "TaskFile.h"

#include "ProfileValues.h"

namespace twagent {
namespace {

std::optional<TaskRow> readRow(const twplatform::PrivateProfile& profile, const std::string& section) {
    const std::optional<std::string> execText = profile.value(section, "Exec");
    const std::optional<std::string> watchText = profile.value(section, "Watch");
    // Both keys must be present and non-empty; the text-only keys below default to "" instead.
    if (!execText || execText->empty() || !watchText || watchText->empty()) return std::nullopt;
    TaskRow row;
    // Enabled only when the leading integer is exactly 1, so 2 or a non-number disables the row.
    row.enabled = leadingInteger(execText) == 1;
    row.watch = leadingInteger(watchText) != 0;  // a non-number watches too
    row.command = readText(profile, section, "Command").value_or("");
    row.arguments = readText(profile, section, "Arg").value_or("");
    row.watchFolder = readText(profile, section, "WatchFolder").value_or("");
    row.extensions = readText(profile, section, "Ext").value_or("");
    row.comment = readText(profile, section, "Comment").value_or("");
    return row;
}

}  // namespace

std::optional<TaskRows> readTaskRows(const twplatform::PrivateProfile& profile) {
    TaskRows rows;
    for (int setting = 1; setting <= kSettingCount; ++setting) {
        for (int row = 1; row <= kRowsPerSetting; ++row) {
            // For example, setting 2, row 7 reads section "Tab2-7".
            const std::string section = "Tab" + std::to_string(setting) + "-" + std::to_string(row);
            std::optional<TaskRow> read = readRow(profile, section);
            // The first bad row aborts the whole read, and no later sections are looked at.
            if (!read) return std::nullopt;
            rows[setting - 1][row - 1] = std::move(*read);
        }
    }
    return rows;
}

}  // namespace twagent
