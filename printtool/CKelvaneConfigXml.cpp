#include "CKelvaneConfigXml.h"

namespace fs = std::filesystem;

CKelvaneConfigXml::CKelvaneConfigXml(fs::path programFolder) : m_programFolder(std::move(programFolder)) {}

bool CKelvaneConfigXml::Load() { return SeedUserFile(m_programFolder) && read() == 1; }
