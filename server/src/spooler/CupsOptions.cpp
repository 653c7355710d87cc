/*
 * Builds the CUPS job options for one ticket on one printer as an ordered list of name/value
 * pairs. cupsJobOptions reads copies and the output plan first, then walks each finishing: a
 * mapping in the device config replaces all generic handling of that finishing, otherwise the id
 * becomes a per-group option and its group may add a standard IPP finishings value or two-sided
 * printing. The helpers here are local to this file.
 */
#include "spooler/CupsOptions.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace tarnwickd::spooler {

namespace {

// IPP "finishings" values of the groups that have one.
const std::map<std::string, std::string, std::less<>> kFinishings{
    {"STAPLE", "4"}, {"PUNCH", "5"}, {"FOLD", "10"}, {"PAPERFOLD", "10"}};

// Keyword values must be US-ASCII; anything else is left to the ticket's job name.
bool isKeyword(const std::string& text) {
    // An empty text is not a keyword, so an empty finishing id or stamp layout adds no option.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

std::string optionName(const std::string& group) {
    std::string name = "tarnwick-";
    // Each character is lowered and '_' becomes '-', so group "PAPER_FOLD" gives
    // "tarnwick-paper-fold".
    for (char c : group) name += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void addParsed(const std::string& text, CupsOptionList& options) {
    cups_option_t* parsed = nullptr;
    // cupsParseOptions splits a "name=value name2=value2" string into a new array; each pair is
    // copied into std::string before the array is freed.
    const int count = cupsParseOptions(text.c_str(), 0, &parsed);
    for (int i = 0; i < count; ++i) options.emplace_back(parsed[i].name, parsed[i].value);
    cupsFreeOptions(count, parsed);
}

}  // namespace

CupsOptionList cupsJobOptions(const JobTicket& ticket, const config::DeviceConfig& device) {
    CupsOptionList options;
    options.emplace_back("copies", std::to_string(ticket.copies));
    const OutputPlan& output = ticket.output;
    if (!output.mediaName.empty()) options.emplace_back("media", output.mediaName);
    if (output.fitToPage) options.emplace_back("fit-to-page", "true");
    if (output.scalePercent > 0) options.emplace_back("scaling", std::to_string(output.scalePercent));
    // Only rotations 1 and 2 add an orientation; any other value leaves it to the queue's default.
    if (output.rotation == 1) options.emplace_back("orientation-requested", "4");
    if (output.rotation == 2) options.emplace_back("orientation-requested", "5");

    std::vector<std::string> finishings;
    for (const auto& finishing : ticket.finishing) {
        // A finishing the device maps adds only the mapped options and skips everything below,
        // including the group's finishings value and sides.
        if (const auto mapped = device.finishingOptions.find(finishing.id); mapped != device.finishingOptions.end()) {
            addParsed(mapped->second, options);
            continue;
        }
        if (isKeyword(finishing.id)) options.emplace_back(optionName(finishing.group), finishing.id);
        // Values are kept once each: FOLD and PAPERFOLD both give "10", so a ticket with STAPLE,
        // FOLD and PAPERFOLD sends "finishings=4,10".
        if (const auto standard = kFinishings.find(finishing.group); standard != kFinishings.end()) {
            if (std::find(finishings.begin(), finishings.end(), standard->second) == finishings.end()) {
                finishings.push_back(standard->second);
            }
        }
        if (finishing.group == "BOTHSIDE") options.emplace_back("sides", "two-sided-long-edge");
    }
    if (!finishings.empty()) {
        std::string list;
        for (const auto& value : finishings) list += (list.empty() ? "" : ",") + value;
        options.emplace_back("finishings", list);
    }
    if (isKeyword(output.stampLayout)) options.emplace_back("tarnwick-stamp", output.stampLayout);
    return options;
}

}  // namespace tarnwickd::spooler
