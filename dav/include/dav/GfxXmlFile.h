#pragma once
// Writing documents the way the system stores and sends them: CP932 bytes under a
// Shift_JIS declaration, characters CP932 cannot hold as numeric character references.

#include <string>

class GfxNode;

// The document as CP932 bytes, starting with <?xml version="1.0" encoding="Shift_JIS"?>.
// Throws GfxException (10000) when an element or attribute name has a character CP932
// cannot hold (a reference is not allowed there).
std::string gfxDocumentBytes(const GfxNode& document, bool formatted = false);

// Writes the document to path, replacing any earlier file only once the new one is
// complete. Throws GfxException (10000) naming the path and the cause.
void gfxWriteXmlFile(const GfxNode& document, const std::string& path, bool formatted = true);
