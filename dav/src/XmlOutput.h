#pragma once
// What the document writers share: the name check and getting bytes onto a file.

#include <string>
#include <string_view>

class GfxNode;

namespace dav {

// A character reference is no help inside a name, so a name CP932 cannot hold makes
// the document unwritable rather than silently changed: GfxException (10000).
// With recursive the whole subtree is checked, else the node's own names only.
void requireWritableNames(const GfxNode& node, bool recursive);

// Writes every byte to fd (retrying interrupted and short writes). A failure throws
// GfxException (10000) naming path and the cause.
void writeAllBytes(int fd, std::string_view bytes, const std::string& path);

// Throws GfxException (10000): path cannot be written, with the text of error.
[[noreturn]] void failWriting(const std::string& path, int error);

}  // namespace dav
