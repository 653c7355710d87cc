#include "dav/GfxXmlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "XmlOutput.h"
#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxNode.h"

namespace {

std::string declarationOf(const GfxNode& document) {
    std::string version = "1.0";
    for (int i = 0; i < document.getChildSize(); ++i) {
        const GfxNode* child = document.getChild(i);
        if (child->getType() == GfxNode::kDeclaration) version = child->getAttrOr("version", "1.0");
    }
    std::string out = "<?xml version=\"";
    dav::appendEscapedAttribute(version, out);
    out += "\" encoding=\"Shift_JIS\"?>";
    return out;
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) {
        m_fd = ::mkstemp(m_path.data());
    }
    ~TemporaryFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_kept) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    bool closeFile() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

}  // namespace

std::string gfxDocumentBytes(const GfxNode& document, bool formatted) {
    dav::requireWritableNames(document, true);
    std::string text = declarationOf(document);
    if (document.getType() == GfxNode::kDocument) {
        for (int i = 0; i < document.getChildSize(); ++i) {
            const GfxNode& child = *document.getChild(i);
            if (child.getType() == GfxNode::kDeclaration) continue;
            if (formatted) text += '\n';
            dav::appendXml(child, formatted, 0, text);
        }
    } else {
        if (formatted) text += '\n';
        dav::appendXml(document, formatted, 0, text);
    }
    return dav::utf8ToCp932(text, dav::Unmappable::CharacterReference);
}

void gfxWriteXmlFile(const GfxNode& document, const std::string& path, bool formatted) {
    std::string bytes = gfxDocumentBytes(document, formatted);
    bytes += '\n';
    TemporaryFile temporary(path + ".tmp-XXXXXX");
    if (!temporary.opened()) dav::failWriting(path, errno);
    dav::writeAllBytes(temporary.fd(), bytes, path);
    // A replaced file keeps its permissions (it may hold a remembered password); a new
    // one stays private to the user, as mkstemp created it.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && ::fchmod(temporary.fd(), existing.st_mode & 07777) != 0) {
        dav::failWriting(path, errno);
    }
    if (::fsync(temporary.fd()) != 0) dav::failWriting(path, errno);
    if (!temporary.closeFile()) dav::failWriting(path, errno);
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) dav::failWriting(path, errno);
    temporary.keep();
}
