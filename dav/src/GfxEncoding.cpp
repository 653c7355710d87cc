#include "dav/GfxEncoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace dav {
namespace {

// One converter per direction and thread: opening a converter costs far more than a
// short conversion, and iconv state must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { ::iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    enum class Stop { Done, BadInput };

    // Converts as much as it can, appending to out; leaves `input` at the first byte
    // it could not convert.
    Stop convert(std::string_view& input, std::string& out) {
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 4096> chunk{};
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outPtr = chunk.data();
            std::size_t outLeft = chunk.size();
            std::size_t result = ::iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(chunk.data(), chunk.size() - outLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                input = std::string_view(in, inLeft);
                return Stop::BadInput;
            }
        }
        input = std::string_view();
        return Stop::Done;
    }

private:
    iconv_t m_cd;
};

Converter& toCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& fromCp932() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// Decodes one UTF-8 sequence at the start of text; length 1 and U+FFFD for a bad byte.
char32_t takeCodePoint(std::string_view text, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t count = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (count == 0 || count > text.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t cp = count == 1 ? lead : lead & (0xFF >> (count + 1));
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    length = count;
    return cp;
}

}  // namespace

std::string utf8ToCp932(std::string_view utf8, Unmappable policy) {
    std::string out;
    out.reserve(utf8.size());
    while (toCp932().convert(utf8, out) == Converter::Stop::BadInput) {
        std::size_t length = 0;
        const char32_t cp = takeCodePoint(utf8, length);
        if (policy == Unmappable::CharacterReference) {
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ';';
        } else {
            out += '?';
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::optional<std::string> cp932ToUtf8(std::string_view bytes, std::size_t* errorOffset) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const char* start = bytes.data();
    if (fromCp932().convert(bytes, out) == Converter::Stop::BadInput) {
        if (errorOffset != nullptr) *errorOffset = static_cast<std::size_t>(bytes.data() - start);
        return std::nullopt;
    }
    return out;
}

std::string cp932ToUtf8Lenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    while (fromCp932().convert(bytes, out) == Converter::Stop::BadInput) {
        out += "\xEF\xBF\xBD";
        bytes.remove_prefix(1);
    }
    return out;
}

bool isValidUtf8(std::string_view text, std::size_t* errorOffset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range depends on the lead: it rules out overlong forms,
        // surrogates and values past U+10FFFF.
        std::size_t count = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        bool valid = count > 0 && i + count <= text.size() && byte(i + 1) >= low && byte(i + 1) <= high;
        for (std::size_t k = 2; valid && k < count; ++k) valid = (byte(i + k) & 0xC0) == 0x80;
        if (!valid) {
            if (errorOffset != nullptr) *errorOffset = i;
            return false;
        }
        i += count;
    }
    return true;
}

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::wstring utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t length = 0;
        out += static_cast<wchar_t>(takeCodePoint(utf8, length));
        utf8.remove_prefix(length);
    }
    return out;
}

std::string wideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t c : wide) {
        const auto cp = static_cast<char32_t>(c);
        appendUtf8(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) ? cp : U'\uFFFD', out);
    }
    return out;
}

std::size_t lineOfOffset(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
    }
    return line;
}

}  // namespace dav
