#pragma once
// The outside password library, loaded by file name for one call and released when
// this object goes.

#include <memory>
#include <optional>
#include <string>

namespace jobcore_protocol {

// int PWDEncode(const unsigned char* key, const char* block, char* output) and PWDDecode.
using PasswordBlockFunction = int (*)(const unsigned char* key, const char* block, char* output);

inline constexpr const char* kDezudoziFileName = "libDezudozi.so";

class DezudoziLibrary {
public:
    // Tries the program's folder first, then the library search path; nullopt when
    // neither has it.
    static std::optional<DezudoziLibrary> load(const std::string& fileName);

    // Null when the library does not export the name.
    PasswordBlockFunction find(const char* name) const;

private:
    struct Closer {
        void operator()(void* handle) const noexcept;
    };
    explicit DezudoziLibrary(void* handle) : m_handle(handle) {}

    std::unique_ptr<void, Closer> m_handle;
};

}  // namespace jobcore_protocol
