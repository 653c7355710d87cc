/*
 * Encodes and decodes password text through the shared block transform. It converts between UTF-8
 * and Shift_JIS around that transform.
 */
#include "jobcore/CPasswd.h"

#include <cstring>

#include "dav/GfxEncoding.h"
#include "protocol/DezudoziLibrary.h"
#include "protocol/PasswordBlocks.h"

namespace {

CPasswdText transform(const char*& text, jobcore_protocol::PasswordDirection direction) {
    if (text == nullptr) return {};
    const std::size_t length = std::strlen(text);
    // An empty text comes back as-is without running the cipher, and the caller's pointer does not
    // move.
    if (length == 0) return CPasswdText::borrowed(text);

    const std::string_view utf8(text, length);
    const bool encoding = direction == jobcore_protocol::PasswordDirection::Encode;
    // The cipher works on the bytes the original sent: the Shift_JIS form of the text.
    const std::string input = encoding ? dav::utf8ToCp932(utf8) : std::string(utf8);
    auto output = jobcore_protocol::transformPasswordBlocks(input, direction, jobcore_protocol::kDezudoziFileName);
    if (!output) return {};
    // The caller's pointer moves past the whole text only on success. Null input or a failed
    // transform leaves it where it was.
    text += length;
    return CPasswdText::owned(encoding ? std::move(*output) : dav::cp932ToUtf8Lenient(*output));
}

}  // namespace

CPasswdText CPasswd::encode(const char*& text) { return transform(text, jobcore_protocol::PasswordDirection::Encode); }

CPasswdText CPasswd::decode(const char*& text) { return transform(text, jobcore_protocol::PasswordDirection::Decode); }
