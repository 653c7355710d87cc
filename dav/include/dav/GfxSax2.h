#pragma once
// Reads XML text into a node tree. Honours the declared encoding (Shift_JIS/CP932 or
// UTF-8; no declaration means UTF-8); all text in the tree is UTF-8. Failures
// (not well-formed, bytes invalid in the encoding, unreadable file) throw
// GfxException with code 10000 and a message naming the file and line.
//
// Whoever wrote the input, reading it is safe: elements nest at most 256 deep, an
// element has at most 1,024 attributes, and a document has at most 4,096 elements plus
// one per 16 bytes of input; beyond that the read fails with a message that says so.

#include <cstddef>
#include <string>
#include <string_view>

class GfxNode;

class GfxSax2 {
public:
    // The root receives the declaration (when present) and the document element as
    // children; it is normally an empty document node (type 0).
    explicit GfxSax2(GfxNode& root) : m_root(root) {}

    void parseFile(const std::string& path);
    // flag is accepted for compatibility and ignored.
    void parse(const char* buffer, std::size_t length, int flag = 0);

private:
    // releasable, when given, holds the input and may be freed once it is decoded.
    void parseBytes(std::string_view input, std::string* releasable, const std::string& sourceName);

    GfxNode& m_root;
};
