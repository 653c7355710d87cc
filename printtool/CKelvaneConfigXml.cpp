#include "CKelvaneConfigXml.h"

#include <system_error>

namespace fs = std::filesystem;

CKelvaneConfigXml::CKelvaneConfigXml(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

bool CKelvaneConfigXml::Load() {
    std::error_code ec;
    const fs::path userFile = UserConfigPath();
    if (!fs::exists(fs::symlink_status(userFile, ec)) && !SeedFromProgramFolder_()) return false;
    return read() == 1;
}

bool CKelvaneConfigXml::SeedFromProgramFolder_() const {
    const fs::path userFile = UserConfigPath();
    std::error_code ec;
    fs::create_directories(userFile.parent_path(), ec);
    if (ec) return false;
    return fs::copy_file(m_programFolder / kFileName, userFile, fs::copy_options::overwrite_existing, ec) && !ec;
}
