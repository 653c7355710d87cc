/*
 * Keeps the user's client settings as an XML document in memory, tied to one file in the user
 * folder. read parses that file. When the file is missing, unparsable or lacks <kelvane>, read
 * falls back to the built-in document, moves any broken file aside to a numbered copy and writes a
 * fresh built-in file, with m_readNote explaining what happened. getVal, setVal and ensureElement
 * touch only the in-memory document, and changes reach disk only through write. SeedUserFile
 * copies a file from a given folder when the user has none.
 */
#include "jobcore/CConfigXml.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "dav/GfxEncoding.h"
#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "dav/GfxSax2.h"
#include "dav/GfxUtil.h"
#include "dav/GfxXmlFile.h"
#include "support/PrintfFormat.h"
#include "twplatform/MessageBox.h"

namespace fs = std::filesystem;

namespace {

// Error code for every GfxException this file throws.
constexpr long kConfigErrorCode = 10000;
constexpr const char* kSourceName = "ConfigXml";
constexpr int kMaxAsideCopies = 100;  // .000 ... .099

[[noreturn]] void throwConfigError(const std::string& message) {
    throw GfxException(kConfigErrorCode, message, kSourceName, 0);
}

std::unique_ptr<GfxNodeEx> emptyDocument() {
    return std::make_unique<GfxNodeEx>(GfxNode::kDocument);
}

// symlink_status looks at the link itself, so a dangling symlink still counts as taken. On error
// the status reads as not found and the function returns false.
bool pathIsTaken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The built-in document as the bytes a new file receives: Shift_JIS, one line, a line feed.
std::string builtInFileBytes() {
    // Converted to CP932 so the bytes match the Shift_JIS encoding declared in the XML header.
    return dav::utf8ToCp932(CConfigXml::BuiltInDocument()) + "\n";
}

void createBuiltInFile(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        throwConfigError(jobcore_support::formatPrintf("ユーザーフォルダ %s を作成できませんでした。(%s)",
                                                       path.parent_path().c_str(), ec.message().c_str()));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = builtInFileBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Testing the stream after close also catches a failed flush. The partial file is removed so
    // the next read does not parse it.
    if (!out) {
        fs::remove(path, ec);
        throwConfigError(jobcore_support::formatPrintf("%s を作成できませんでした。", path.c_str()));
    }
}

// Moves a broken file to the first free "<path>.NNN" so that nothing in it is lost;
// the name it now has.
fs::path moveAside(const fs::path& path) {
    // Tries ".000" through ".099" in order and takes the first unused name, so earlier copies are
    // never overwritten. If all 100 names exist, it throws.
    for (int number = 0; number < kMaxAsideCopies; ++number) {
        fs::path aside = jobcore_support::formatPrintf("%s.%03d", path.c_str(), number);
        if (pathIsTaken(aside)) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            throwConfigError(jobcore_support::formatPrintf("%s を %s へ退避できませんでした。(%s)",
                                                           path.c_str(), aside.c_str(),
                                                           ec.message().c_str()));
        }
        return aside;
    }
    throwConfigError(jobcore_support::formatPrintf(
        "%s は壊れていますが、退避先 (.000 ～ .099) がすべて使用済みです。", path.c_str()));
}

}  // namespace

CConfigXml::CConfigXml() : m_path(UserConfigPath()), m_document(emptyDocument()) {}

CConfigXml::~CConfigXml() = default;

// duplicate(true) copies the whole tree, so the copy and the original can be edited independently.
CConfigXml::CConfigXml(const CConfigXml& other) : m_path(other.m_path), m_readNote(other.m_readNote) {
    auto copy = other.m_document->duplicate(true);
    m_document.reset(static_cast<GfxNodeEx*>(copy.release()));
}

// The deep copy is made first and only then moved in, so if the copy throws, *this keeps its old
// state.
CConfigXml& CConfigXml::operator=(const CConfigXml& other) {
    if (this != &other) {
        CConfigXml copy(other);
        m_path = std::move(copy.m_path);
        m_readNote = std::move(copy.m_readNote);
        m_document = std::move(copy.m_document);
    }
    return *this;
}

const std::string& CConfigXml::BuiltInDocument() {
    static const std::string builtIn =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><kelvane><login save=\"false\" user=\"\" "
        "passwd=\"\"/><server name=\"\" port=\"12288\"/><plugin user=\"\" passwd=\"\" dir=\"\"/>"
        "<toolbar flag=\"16\" type=\"TestPrint\"/><toolbar2 period=\"1\" group=\"すべて\" "
        "user=\"すべて\" type=\"すべて\"/><toolbar3 period=\"1\"/><latest objectid=\"\"/><period "
        "rireki=\"5\" juryou=\"60\"/><SystemLog SystemLogMaxBackUpCopies=\"3\" "
        "SystemLogFileName=\"Log\\syslog\\SystemLog.txt\" SystemLogFileMaxSize=\"1024\"/><Log "
        "Level=\"4\"/></kelvane>";
    return builtIn;
}

std::string CConfigXml::UserConfigPath() {
    return (fs::path(GfxUserPath::GetUserPath()) / kFileName).string();
}

int CConfigXml::read() {
    // The path is derived again on every read, so a change of user folder since construction takes
    // effect.
    m_path = UserConfigPath();
    m_readNote.clear();
    std::string whyUnreadable;
    try {
        auto parsed = emptyDocument();
        GfxSax2(*parsed).parseFile(m_path);
        // A well-formed file with no kelvane element is treated like a broken one and repaired.
        if (parsed->getChild("kelvane") == nullptr) {
            throwConfigError(jobcore_support::formatPrintf(
                "%s に <kelvane> 要素がありません。", m_path.c_str()));
        }
        m_document = std::move(parsed);
        return 1;
    } catch (const GfxExceptionBase& error) {
        // Broken or missing: continue with the built-in document and repair the file.
        whyUnreadable = error.getErrorMessage();
    }

    // From here on, the in-memory document is the built-in one. This holds even when repairing the
    // file fails and read returns 0, so callers can carry on with defaults.
    LoadBuiltInDocument_();
    try {
        const std::string aside = RepairFile_();
        // A missing file gives an empty aside path, so the file is recreated with no note.
        if (!aside.empty()) {
            m_readNote = jobcore_support::formatPrintf(
                "クライアント環境ファイル %s は XML として正しくありません (%s)。%s に退避し、初期設定で作り直しました。",
                m_path.c_str(), whyUnreadable.c_str(), aside.c_str());
        }
        return 1;
    } catch (const GfxExceptionBase& error) {
        m_readNote = error.getErrorMessage();
        twplatform::showMessageBox(m_readNote, twplatform::kMessageCaption, twplatform::MessageIcon::Exclamation);
        return 0;
    }
}

std::string CConfigXml::UserFolderProblem_(const std::string& configPath) {
    const fs::path folder = fs::path(configPath).parent_path();
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // Only a folder position occupied by a non-folder is reported; a missing folder is left for
    // create_directories to make.
    if (fs::exists(status) && !fs::is_directory(status)) {
        return jobcore_support::formatPrintf(
            "ユーザーフォルダ %s がフォルダではなくファイルのため、クライアント環境ファイルを置けません。",
            folder.c_str());
    }
    return {};
}

void CConfigXml::LoadBuiltInDocument_() {
    auto builtIn = emptyDocument();
    const std::string bytes = dav::utf8ToCp932(BuiltInDocument());
    GfxSax2(*builtIn).parse(bytes.data(), bytes.size());
    m_document = std::move(builtIn);
}

std::string CConfigXml::RepairFile_() const {
    const fs::path path(m_path);
    if (const std::string problem = UserFolderProblem_(m_path); !problem.empty()) throwConfigError(problem);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_directory(status)) {
        throwConfigError(jobcore_support::formatPrintf(
            "%s はフォルダです。クライアント環境ファイルとして使用できません。", m_path.c_str()));
    }
    const fs::path aside = fs::exists(status) ? moveAside(path) : fs::path();
    createBuiltInFile(path);
    return aside.string();
}

std::optional<std::string> CConfigXml::getVal(std::string_view path, std::string_view attribute) const {
    const GfxNode* element = m_document->getChild(path);
    if (element == nullptr) return std::nullopt;
    const std::string* value = element->getAttr(attribute);
    if (value == nullptr) return std::nullopt;
    return *value;
}

bool CConfigXml::setVal(std::string_view path, std::string_view attribute, std::string_view value) {
    GfxNode* element = m_document->getChild(path);
    if (element == nullptr) return false;
    element->setAttr(attribute, value);
    return true;
}

// Walks "a/b/c" one name at a time and creates each missing element. Empty names from "a//b" or a
// leading slash are skipped, and an empty path returns the document node itself.
GfxNode& CConfigXml::ensureElement(std::string_view path) {
    GfxNode* element = m_document.get();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        GfxNode* child = element->getChild(name);
        element = child != nullptr ? child : element->spawn(std::string(name));
    }
    return *element;
}

bool CConfigXml::SeedUserFile(const fs::path& folder, std::string* note) {
    const fs::path userFile = UserConfigPath();
    // Anything already at the user file path, even a broken file, is left alone and counts as
    // success.
    if (pathIsTaken(userFile)) return true;
    const fs::path seed = folder / kFileName;
    std::string problem;
    std::error_code ec;
    fs::create_directories(userFile.parent_path(), ec);
    if (ec) {
        problem = "ユーザーフォルダ " + userFile.parent_path().string() + " を作成できません。(" + ec.message() + ")";
    } else if (!fs::copy_file(seed, userFile, fs::copy_options::overwrite_existing, ec) || ec) {
        problem = "プログラムフォルダの " + seed.string() + " を " + userFile.string() + " にコピーできません。(" +
                  ec.message() + ")";
    }
    // *note receives the empty string on success or the reason on failure.
    if (note != nullptr) *note = problem;
    return problem.empty();
}

int CConfigXml::write() {
    try {
        // Writes to m_path as last set by the constructor or by read.
        gfxWriteXmlFile(*m_document, m_path, true);
        return 1;
    } catch (const GfxExceptionBase&) {
        twplatform::showMessageBox("ファイルのオープンに失敗しました。", twplatform::kMessageCaption,
                                   twplatform::MessageIcon::Exclamation);
        return 0;
    }
}
