#include "papersize/PdfPagesLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "jobcore/CPdfFileSize.h"
#include "papersize/PdfPagesModule.h"

namespace papersize {

namespace {

// The folder of the shared object this code is part of (jobcore), or empty.
std::filesystem::path OwnFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ReadFirstPageThroughModule), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return std::filesystem::path(info.dli_fname).parent_path();
}

// The module's entry point, loading the module when it is not loaded yet;
// null with why in `problem` when it cannot be had.
TarnwickReadFirstPdfPageFunction FindEntry(std::string& problem) {
    // RTLD_NODELETE: once loaded the module stays, so its entry point remains
    // valid after the handle is closed, and a later load only counts up.
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    // Beside jobcore, where it is built and installed; by name only when
    // jobcore's own file cannot be told.
    const std::filesystem::path folder = OwnFolder();
    const std::string module = folder.empty() ? kPdfPagesModuleFileName : (folder / kPdfPagesModuleFileName).string();
    void* handle = ::dlopen(module.c_str(), kFlags);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        problem = std::string("PDF ライブラリのモジュールを読み込めません: ") +
                  (error != nullptr ? error : kPdfPagesModuleFileName);
        return nullptr;
    }
    const std::unique_ptr<void, int (*)(void*)> closer(handle, &::dlclose);
    // dlsym hands functions back as object pointers; POSIX guarantees the conversion.
    auto entry = reinterpret_cast<TarnwickReadFirstPdfPageFunction>(::dlsym(handle, kReadFirstPdfPageSymbol));
    if (entry == nullptr) {
        problem = std::string("PDF ライブラリのモジュールに ") + kReadFirstPdfPageSymbol + " がありません。";
    }
    return entry;
}

}  // namespace

int ReadFirstPageThroughModule(const std::string& path, PdfPageSize& page, std::string& problem) {
    const TarnwickReadFirstPdfPageFunction entry = FindEntry(problem);
    if (entry == nullptr) {
        return CPdfFileSize::PDF_ERR_NO_PAGE;
    }
    const auto report = [](const char* text, void* context) { *static_cast<std::string*>(context) = text; };
    int widthMm = 0;
    int heightMm = 0;
    const int code = entry(path.c_str(), &widthMm, &heightMm, report, &problem);
    if (code == CPdfFileSize::PDF_SUCCESS) {
        page = PdfPageSize{widthMm, heightMm};
    }
    return code;
}

}  // namespace papersize
