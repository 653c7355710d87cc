#include "CKelvaneConfigXml.h"

namespace fs = std::filesystem;

CKelvaneConfigXml::CKelvaneConfigXml(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

bool CKelvaneConfigXml::Load() {
    m_loadNote.clear();
    const fs::path userFile = UserConfigPath();
    // Neither seeding nor reading can work in a "folder" that is a file; say so
    // rather than that the copy failed.
    m_loadNote = UserFolderProblem_(userFile.string());
    if (!m_loadNote.empty()) return false;
    if (!SeedUserFile(m_programFolder, &m_loadNote)) return false;
    const bool usable = read() == 1;
    m_loadNote = GetReadNote();
    return usable;
}
