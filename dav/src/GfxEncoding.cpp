#include "dav/GfxEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Utf8Sequence.h"

namespace dav {
namespace {

// One converter per direction and thread: opening a converter costs far more than a
// short conversion, and iconv state must not be shared between threads.
class Converter {
    static constexpr std::size_t kMostRoomPerRound = 64 * 1024;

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
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            // Straight into out: no byte takes more than three in the other encoding,
            // and a long input goes in rounds so that out never holds much spare room.
            const std::size_t used = out.size();
            const std::size_t room = std::min<std::size_t>(inLeft * 3 + 16, kMostRoomPerRound);
            out.resize(used + room);
            char* outPtr = out.data() + used;
            std::size_t outLeft = room;
            const std::size_t result = ::iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.resize(used + room - outLeft);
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
    appendUtf8AsCp932(utf8, out, policy);
    return out;
}

namespace {

// ASCII is the same in CP932 and UTF-8, so its runs are copied as they stand and only
// the runs between them go through the converter: what crosses the wire is mostly
// markup, SQL and digits.

// The length of the all-ASCII run at the start of text.
std::size_t asciiRunLength(std::string_view text) {
    std::size_t length = 0;
    for (std::uint64_t word = 0; length + sizeof word <= text.size(); length += sizeof word) {
        std::memcpy(&word, text.data() + length, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80) ++length;
    return length;
}

// UTF-8: the run up to the next ASCII byte, which is never part of a longer sequence.
std::size_t utf8RunLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && static_cast<unsigned char>(text[length]) >= 0x80) ++length;
    return length;
}

bool isCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// CP932: the run up to the next ASCII byte that starts a character; the byte after a
// lead byte belongs to it even when it is ASCII.
std::size_t cp932RunLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && static_cast<unsigned char>(text[length]) >= 0x80) {
        length += isCp932LeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    }
    return std::min(length, text.size());
}

void appendConverted(std::string_view utf8, std::string& out, Unmappable policy) {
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
}

// Converts CP932 bytes, appending to out; stops at the first byte the converter
// refuses and leaves bytes there.
Converter::Stop appendCp932AsUtf8(std::string_view& bytes, std::string& out) {
    const char* const end = bytes.data() + bytes.size();
    while (!bytes.empty()) {
        const std::size_t ascii = asciiRunLength(bytes);
        out.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        std::string_view run = bytes.substr(0, cp932RunLength(bytes));
        bytes.remove_prefix(run.size());
        if (fromCp932().convert(run, out) == Converter::Stop::BadInput) {
            bytes = std::string_view(run.data(), static_cast<std::size_t>(end - run.data()));
            return Converter::Stop::BadInput;
        }
    }
    return Converter::Stop::Done;
}

}  // namespace

void appendUtf8AsCp932(std::string_view utf8, std::string& out, Unmappable policy) {
    out.reserve(out.size() + utf8.size());
    while (!utf8.empty()) {
        const std::size_t ascii = asciiRunLength(utf8);
        out.append(utf8.data(), ascii);
        utf8.remove_prefix(ascii);
        const std::size_t other = utf8RunLength(utf8);
        if (other > 0) appendConverted(utf8.substr(0, other), out, policy);
        utf8.remove_prefix(other);
    }
}

std::optional<std::string> cp932ToUtf8(std::string_view bytes, std::size_t* errorOffset) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::string_view rest = bytes;
    if (appendCp932AsUtf8(rest, out) == Converter::Stop::BadInput) {
        if (errorOffset != nullptr) *errorOffset = static_cast<std::size_t>(rest.data() - bytes.data());
        return std::nullopt;
    }
    return out;
}

std::string cp932ToUtf8Lenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    while (appendCp932AsUtf8(bytes, out) == Converter::Stop::BadInput) {
        out += "\xEF\xBF\xBD";
        bytes.remove_prefix(1);
    }
    return out;
}

bool isValidUtf8(std::string_view text, std::size_t* errorOffset) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) {
            if (errorOffset != nullptr) *errorOffset = i;
            return false;
        }
        i += length;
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
