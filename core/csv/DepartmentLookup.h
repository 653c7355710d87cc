#pragma once
// The department look-up of a CSV plot list's header (the plot kind is checked with
// CGfxNodeExForPlotFile::IsExistPrintTypeID). Failures of the exchange leave as the
// request's exceptions.

#include <string>

class CRequest;

namespace jobcore_csv {

// A department (group) known under exactly this name and not deleted. A server that
// gives no answer at all does not refuse the name.
bool departmentIsKnown(CRequest& request, const std::string& name);

}  // namespace jobcore_csv
