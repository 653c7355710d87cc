/*
 * Reads a PDF's first page size through qpdf, for the library reader. It opens the file, refuses
 * encrypted documents and documents with embedded files, then walks the page tree with an explicit
 * stack. Each stack entry carries the MediaBox and Rotate inherited from its ancestors. The first
 * leaf whose box and size can be read gives the result. Every qpdf or standard exception becomes a
 * result code, with its text placed in `problem`.
 */
#include "papersize/PdfLibraryReader.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <optional>
#include <set>
#include <vector>

#include "jobcore/CPdfFileSize.h"

namespace papersize {

namespace {

// What a page inherits from the page tree nodes above it.
struct Inherited {
    QPDFObjectHandle mediaBox;
    QPDFObjectHandle rotate;
};

struct PageNode {
    QPDFObjectHandle node;
    Inherited inherited;
};

// A node's own key overrides what its ancestors gave.
QPDFObjectHandle OwnOr(QPDFObjectHandle node, const char* key, const QPDFObjectHandle& inherited) {
    return node.hasKey(key) ? node.getKey(key) : inherited;
}

std::optional<PdfBox> BoxOf(QPDFObjectHandle box) {
    if (!box.isArray() || box.getArrayNItems() != 4) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    for (QPDFObjectHandle& item : box.getArrayAsVector()) {
        if (!item.isNumber()) {
            return std::nullopt;
        }
        numbers.push_back(item.getNumericValue());
    }
    // The check above guarantees exactly four numbers here.
    return PdfBox{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// A real rotation is truncated toward zero, so 90.7 gives 90; anything neither integer nor real
// gives 0.
long long RotationOf(QPDFObjectHandle rotate) {
    if (rotate.isInteger()) {
        return rotate.getIntValue();
    }
    // The scanner reads the whole degrees of "90.0" as 90.
    return rotate.isReal() ? static_cast<long long>(rotate.getNumericValue()) : 0;
}

// A missing, non-numeric, zero or negative unit falls back to 1.0.
double UnitOf(QPDFObjectHandle unit) {
    return unit.isNumber() && unit.getNumericValue() > 0.0 ? unit.getNumericValue() : 1.0;
}

// The size of the first page in document order with a readable page box.
std::optional<PdfPageSize> FirstPageSize(QPDF& pdf) {
    // The stack starts at the catalog's /Pages node with nothing inherited.
    std::vector<PageNode> pending{{pdf.getRoot().getKey("/Pages"), {}}};
    std::set<QPDFObjGen> seen;  // a page tree that loops is walked once
    while (!pending.empty()) {
        // The entry is copied before pop_back, because a reference to the back element would
        // dangle.
        PageNode current = pending.back();
        pending.pop_back();
        QPDFObjectHandle node = current.node;
        // Only indirect objects can be revisited, so only they are tracked, by object and
        // generation number.
        if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second)) {
            continue;
        }
        const Inherited here{OwnOr(node, "/MediaBox", current.inherited.mediaBox),
                             OwnOr(node, "/Rotate", current.inherited.rotate)};
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (kids.isArray()) {
            std::vector<QPDFObjectHandle> children = kids.getArrayAsVector();
            // Kids are pushed in reverse so that the first kid is popped next: [A, B, C] is pushed
            // as C, B, A and A is handled first, which keeps document order.
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                pending.push_back({*child, here});
            }
            continue;
        }
        // A leaf without a readable box, or whose size does not fit an int, is skipped and the
        // walk goes on to the next page.
        const std::optional<PdfBox> box = BoxOf(here.mediaBox);
        if (!box) {
            continue;
        }
        if (const std::optional<PdfPageSize> size =
                PageSizeOf(*box, UnitOf(node.getKey("/UserUnit")), RotationOf(here.rotate))) {
            return size;
        }
    }
    return std::nullopt;
}

}  // namespace

int ReadFirstPageWithLibrary(const std::string& path, PdfPageSize& page, std::string& problem) {
    try {
        QPDF pdf;
        // Warnings raised while a damaged file is recovered are not printed.
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        // Encryption is checked before embedded files, the same order the byte scanner uses.
        if (pdf.isEncrypted()) {
            return CPdfFileSize::PDF_ERR_ENCRYPTED;
        }
        if (QPDFEmbeddedFileDocumentHelper(pdf).hasEmbeddedFiles()) {
            return CPdfFileSize::PDF_ERR_PACKAGE;
        }
        const std::optional<PdfPageSize> size = FirstPageSize(pdf);
        if (!size) {
            return CPdfFileSize::PDF_ERR_NO_PAGE;
        }
        page = *size;
        return CPdfFileSize::PDF_SUCCESS;
    } catch (const QPDFExc& error) {
        // `problem` is set only on the exception paths; on the other returns it is left as the
        // caller passed it.
        problem = error.what();
        // A password is asked for only by an encrypted document.
        return error.getErrorCode() == qpdf_e_password ? CPdfFileSize::PDF_ERR_ENCRYPTED
                                                       : CPdfFileSize::PDF_ERR_NO_PAGE;
    } catch (const std::exception& error) {
        // Any other failure, such as a logic or allocation error inside the library, counts as
        // finding no page.
        problem = error.what();
        return CPdfFileSize::PDF_ERR_NO_PAGE;
    }
}

}  // namespace papersize
