#pragma once
// The free paper sizes of the server's free-size base printer, loaded into the paper
// size classifier (CFileSize) before drawings are measured.

class CRequest;

namespace client {

// The statement that lists them (also what the free-size settings page shows).
extern const char* const kFreeSizePaperSizeQuery;

// Free sizes off; then every size the server lists is set up, and free sizes are on
// when there was at least one. A failed query is logged and leaves them off.
void loadFreeSizes(CRequest& request);

}  // namespace client
