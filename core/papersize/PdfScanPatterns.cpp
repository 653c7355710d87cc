/*
 * Builds the shared scan patterns once under std::call_once and gives every caller that instance.
 */
#include "papersize/PdfScanPatterns.h"

#include <memory>
#include <mutex>

namespace papersize {

const PdfScanPatterns& PdfScanPatterns::Get() {
    static std::once_flag built;
    static std::unique_ptr<const PdfScanPatterns> patterns;
    std::call_once(built, [] { patterns = std::make_unique<const PdfScanPatterns>(); });
    return *patterns;
}

}  // namespace papersize
