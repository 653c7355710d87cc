/*
 * Loads and stores the log filter through one table that pairs each configuration attribute with a
 * member pointer, so reading and writing always use the same mapping. Adding a filter field takes
 * one entry in kKeys.
 */
#include "jobs/LogFilter.h"

#include <utility>

#include "shell/ClientConfiguration.h"

namespace client {

namespace {

// Each field with its attribute under kelvane/SearchFilter.
constexpr std::pair<const char*, std::string LogFilter::*> kKeys[] = {
    {"PrintNo", &LogFilter::printNo},     {"PrintDateFrom", &LogFilter::dateFrom},
    {"PrintDateTo", &LogFilter::dateTo},  {"PrintDate", &LogFilter::period},
    {"PrintGroup", &LogFilter::printGroup}, {"PrintUser", &LogFilter::printUser},
    {"PrintFileName", &LogFilter::fileName}, {"PrintType", &LogFilter::printType},
    {"Printer", &LogFilter::printer},     {"UserGroup", &LogFilter::userGroup},
    {"ZumenNo", &LogFilter::zumenNo},     {"MaxCnt", &LogFilter::maxCount},
};

}  // namespace

LogFilter LogFilter::Load(const ClientConfiguration& config) {
    LogFilter filter;
    // Every member is overwritten with what the configuration returns for its attribute under
    // kElement, so nothing from a default-constructed filter survives.
    for (const auto& [attribute, member] : kKeys) filter.*member = config.get(kElement, attribute);
    return filter;
}

void LogFilter::Store(ClientConfiguration& config) const {
    // Writes all twelve attributes, empty ones included, so clearing a field in the filter clears
    // it in the configuration too.
    for (const auto& [attribute, member] : kKeys) config.set(kElement, attribute, this->*member);
}

}  // namespace client
