#pragma once
// The per-user client configuration file TarnwickClient.xml (document element
// "kelvane"): found in the user folder, parsed into a node tree, repaired when it is
// missing or broken, read and changed by element path, and written back.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "jobcore/Export.h"

class GfxNode;
class GfxNodeEx;

class JOBCORE_EXPORT CConfigXml {
public:
    static constexpr std::string_view kFileName = "TarnwickClient.xml";

    CConfigXml();
    virtual ~CConfigXml();
    CConfigXml(const CConfigXml& other);
    CConfigXml& operator=(const CConfigXml& other);

    // Parses the file in the user folder. When it is missing it is created with the
    // built-in document; when it is broken it is moved aside to ".000" ... ".099" first.
    // Returns 1 when a usable document is in memory, 0 when the repair failed (a
    // message box has said why; the built-in document is in memory either way).
    int read();
    // In words, what the last read found wrong: why a broken file was moved aside
    // and replaced (read gave 1), or why no usable file could be made (read gave
    // 0). Empty when the file was read as it stood, or was missing and created.
    const std::string& GetReadNote() const { return m_readNote; }

    // The attribute of the first element reached by path ("kelvane/server"); nullopt
    // when the element or the attribute is missing.
    std::optional<std::string> getVal(std::string_view path, std::string_view attribute) const;
    // Sets the attribute on an existing element; false when the element is missing.
    bool setVal(std::string_view path, std::string_view attribute, std::string_view value);
    // The element reached by path ("kelvane/ClientEnvConfig"), created together with any
    // missing element before it, for settings that older files do not have yet.
    GfxNode& ensureElement(std::string_view path);

    // Writes the whole document (formatted, Shift_JIS), replacing the file. Returns 1,
    // or 0 after a message box when the file cannot be written.
    int write();

    // The file's path; set by read (the user folder's file before that).
    const std::string& getPath() const { return m_path; }
    const GfxNodeEx& document() const { return *m_document; }

    // The document a new or repaired file receives (UTF-8 here; stored as Shift_JIS).
    static const std::string& BuiltInDocument();
    // <user folder>/TarnwickClient.xml
    static std::string UserConfigPath();
    // When the user has no TarnwickClient.xml yet, copies the one in folder (the copy
    // installed beside the programs) there, creating the user folder. False when a copy
    // was needed and could not be made; note, when given, then says why in words.
    static bool SeedUserFile(const std::filesystem::path& folder, std::string* note = nullptr);

protected:
    // Why the folder that holds `configPath` cannot hold it (it is a file); empty
    // when it can, or does not exist yet.
    static std::string UserFolderProblem_(const std::string& configPath);

private:
    void LoadBuiltInDocument_();
    // Moves a broken file aside and writes the built-in document; the name the
    // broken file was moved to, empty when there was none.
    std::string RepairFile_() const;

    std::string m_path;
    std::string m_readNote;
    std::unique_ptr<GfxNodeEx> m_document;
};
