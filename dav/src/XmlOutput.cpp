/*
 * Checks that names survive conversion to CP932 and writes byte strings to a descriptor, raising
 * GfxException (10000) on failure.
 */
#include "XmlOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"

namespace dav {
namespace {

constexpr long kFileErrorCode = 10000;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void requireWritableName(const std::string& name) {
    if (isAscii(name)) return;
    // A round trip decides: the name goes to CP932 with '?' for unmappable characters and back,
    // and any difference means some character cannot be held.
    if (cp932ToUtf8(utf8ToCp932(name, Unmappable::QuestionMark)) != name) {
        GFX_THROW(kFileErrorCode, "名前 \"" + name + "\" は Shift_JIS で書き出せません。");
    }
}

}  // namespace

void requireWritableNames(const GfxNode& node, bool recursive) {
    // Only elements have their own name checked; attribute names are checked on any node type.
    if (node.getType() == GfxNode::kElement) requireWritableName(node.getName());
    for (const auto& attribute : node.getAttrs()) requireWritableName(attribute.first);
    if (!recursive) return;
    for (int i = 0; i < node.getChildSize(); ++i) requireWritableNames(*node.getChild(i), true);
}

void failWriting(const std::string& path, int error) {
    GFX_THROW(kFileErrorCode, "ファイル \"" + path + "\" に書き込めません: " + std::strerror(error));
}

void writeAllBytes(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // EINTR is retried; a short write shrinks the view and loops for the remainder.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWriting(path, errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace dav
