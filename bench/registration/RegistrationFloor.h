#pragma once
// The least a registration of a job could cost on this machine: the same header, file
// and detail rows inserted by the SQLite library in one transaction into a database of
// the server's schema, plus one copy of each drawing file.

#include <filesystem>
#include <vector>

#include "support/RegistrationTestSupport.h"

namespace registration_bench {

// emptyDatabase: a tarnwick.db as `tarnwickd init` makes it (copied, not changed).
// Seconds of wall time for the inserts and the copies; throws on any failure.
double floorSeconds(const std::filesystem::path& emptyDatabase, int departments,
                    const std::vector<registration_test::Drawing>& drawings);

}  // namespace registration_bench
