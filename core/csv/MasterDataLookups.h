#pragma once
// The two look-ups a CSV plot list needs from the server's master data. Failures of
// the exchange leave as the request's exceptions.

#include <string>

class CRequest;

namespace jobcore_csv {

// A department (group) known under exactly this name and not deleted. A server that
// gives no answer at all does not refuse the name.
bool departmentIsKnown(CRequest& request, const std::string& name);

// A plot kind (PrintTypeID of t_printtype) of this name that is not deleted.
bool plotKindExists(CRequest& request, const std::string& name);

}  // namespace jobcore_csv
