/*
 * Loads the password library with dlopen, trying the program folder joined with the file name
 * first and then the bare name so the loader's search path applies. The handle sits in a
 * unique_ptr whose deleter calls dlclose, so the library stays loaded as long as the object. find
 * resolves exported functions with dlsym.
 */
#include "protocol/DezudoziLibrary.h"

#include <dlfcn.h>

#include "twplatform/ProgramFolder.h"

namespace jobcore_protocol {

namespace {

// RTLD_NOW resolves every symbol at load time, so a broken library fails here; RTLD_LOCAL keeps
// its symbols out of the global namespace.
void* openLibrary(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

std::optional<DezudoziLibrary> DezudoziLibrary::load(const std::string& fileName) {
    void* handle = nullptr;
    const std::filesystem::path folder = twplatform::programFolder();
    if (!folder.empty()) handle = openLibrary((folder / fileName).string());
    if (handle == nullptr) handle = openLibrary(fileName);
    if (handle == nullptr) return std::nullopt;
    return DezudoziLibrary(handle);
}

void DezudoziLibrary::Closer::operator()(void* handle) const noexcept { ::dlclose(handle); }

PasswordBlockFunction DezudoziLibrary::find(const char* name) const {
    // dlsym hands functions back as object pointers; POSIX guarantees the conversion.
    return reinterpret_cast<PasswordBlockFunction>(::dlsym(m_handle.get(), name));
}

}  // namespace jobcore_protocol
