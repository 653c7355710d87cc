#pragma once
// Reads a detail's job ticket from the database: the detail, its job (header), its
// file, its printer, the size options and finishing of its department and its own
// changes to them, and the drawing's measured size.

#include "spooler/DrawingSources.h"
#include "spooler/JobTicket.h"
#include "spooler/PaperSizes.h"

namespace tarnwickd::db {
class Connection;
}

namespace tarnwickd::spooler {

class TicketReader {
public:
    // Reads the free sizes of the free-size base printer once, for every ticket it reads.
    TicketReader(db::Connection& connection, const DrawingSources& sources);

    // Throws SpoolError when the detail has nothing that can be printed.
    JobTicket read(long long detailId);

private:
    db::Connection& m_connection;
    const DrawingSources& m_sources;
    PaperSizeTable m_sizes;
};

}  // namespace tarnwickd::spooler
