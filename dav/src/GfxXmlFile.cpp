#include "dav/GfxXmlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "XmlText.h"
#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"

namespace {

constexpr long kFileErrorCode = 10000;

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

[[noreturn]] void failWriting(const std::string& path, int error) {
    GFX_THROW(kFileErrorCode, "ファイル \"" + path + "\" に書き込めません: " + std::strerror(error));
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A character reference is no help inside a name, so a name CP932 cannot hold makes
// the document unwritable rather than silently changed.
void requireWritableNames(const GfxNode& root) {
    const auto check = [](const std::string& name) {
        if (isAscii(name)) return;
        if (dav::cp932ToUtf8(dav::utf8ToCp932(name, dav::Unmappable::QuestionMark)) != name) {
            GFX_THROW(kFileErrorCode, "名前 \"" + name + "\" は Shift_JIS で書き出せません。");
        }
    };
    std::vector<const GfxNode*> pending{&root};
    while (!pending.empty()) {
        const GfxNode& node = *pending.back();
        pending.pop_back();
        if (node.getType() == GfxNode::kElement) check(node.getName());
        for (const auto& attribute : node.getAttrs()) check(attribute.first);
        for (int i = 0; i < node.getChildSize(); ++i) pending.push_back(node.getChild(i));
    }
}

}  // namespace

std::string gfxDocumentBytes(const GfxNode& document, bool formatted) {
    requireWritableNames(document);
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
    if (!temporary.opened()) failWriting(path, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(temporary.fd(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWriting(path, errno);
        written += static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permissions (it may hold a remembered password); a new
    // one stays private to the user, as mkstemp created it.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && ::fchmod(temporary.fd(), existing.st_mode & 07777) != 0) {
        failWriting(path, errno);
    }
    if (::fsync(temporary.fd()) != 0) failWriting(path, errno);
    if (!temporary.closeFile()) failWriting(path, errno);
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) failWriting(path, errno);
    temporary.keep();
}
