#include "CKelvaneConfigXml.h"

#include <system_error>

namespace fs = std::filesystem;

CKelvaneConfigXml::CKelvaneConfigXml(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

bool CKelvaneConfigXml::Load() {
    m_loadNote.clear();
    const fs::path userFile = UserConfigPath();
    // Neither seeding nor reading can work in a "folder" that is a file; say so
    // rather than that the copy failed.
    m_loadNote = UserFolderProblem_(userFile.string());
    if (!m_loadNote.empty()) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(userFile, ec)) && !SeedFromProgramFolder_()) return false;
    const bool usable = read() == 1;
    m_loadNote = GetReadNote();
    return usable;
}

bool CKelvaneConfigXml::SeedFromProgramFolder_() {
    const fs::path userFile = UserConfigPath();
    const fs::path seed = m_programFolder / kFileName;
    std::error_code ec;
    fs::create_directories(userFile.parent_path(), ec);
    if (ec) {
        m_loadNote = "ユーザーフォルダ " + userFile.parent_path().string() + " を作成できません。(" + ec.message() + ")";
        return false;
    }
    if (!fs::copy_file(seed, userFile, fs::copy_options::overwrite_existing, ec) || ec) {
        m_loadNote = "プログラムフォルダの " + seed.string() + " を " + userFile.string() + " にコピーできません。(" +
                     ec.message() + ")";
        return false;
    }
    return true;
}
