#pragma once
// Password encoding for the table server. A password is not sent as typed: its
// Shift_JIS (CP932) bytes are cut into blocks of 8 and each block is enciphered by
// the outside library libDezudozi.so, loaded by name for each call (from the
// program's folder first, then the library search path) and released before the
// call returns. Decoding is the inverse, in blocks of 16 characters.

#include <optional>
#include <string>
#include <utility>

#include "jobcore/Export.h"

// What encode and decode hand back: null when the library or its function cannot be
// found, the caller's own text when that was empty, otherwise a text of our own.
class CPasswdText {
public:
    CPasswdText() = default;
    static CPasswdText borrowed(const char* text) {
        CPasswdText result;
        result.m_borrowed = text;
        return result;
    }
    static CPasswdText owned(std::string text) {
        CPasswdText result;
        result.m_owned = std::move(text);
        return result;
    }

    // Valid while this object (and, for a borrowed text, the caller's text) lives.
    const char* get() const noexcept { return m_owned ? m_owned->c_str() : m_borrowed; }
    explicit operator bool() const noexcept { return get() != nullptr; }

private:
    const char* m_borrowed = nullptr;
    std::optional<std::string> m_owned;
};

class JOBCORE_EXPORT CPasswd {
public:
    // text points at a NUL-terminated UTF-8 text; after a successful call it points at
    // that text's terminating NUL. An empty text comes back as the same pointer
    // without the library being loaded.
    static CPasswdText encode(const char*& text);
    static CPasswdText decode(const char*& text);
};
