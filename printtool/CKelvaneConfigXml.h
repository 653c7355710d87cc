#pragma once
// The print tool's view of TarnwickClient.xml: the user's file, seeded from the copy
// installed beside the program when the user has none yet.

#include <filesystem>
#include <string>

#include "jobcore/CConfigXml.h"

class CKelvaneConfigXml : public CConfigXml {
public:
    explicit CKelvaneConfigXml(std::filesystem::path programFolder);

    // Seeds the user's file when it is missing, then reads it. False when the seed
    // cannot be copied or the file cannot be made usable.
    bool Load();
    // In words, what went wrong in the last Load: why it failed, or what it had to
    // repair on the way (a broken file moved aside); empty when nothing did.
    const std::string& GetLoadNote() const { return m_loadNote; }

    const std::filesystem::path& GetProgramFolder() const { return m_programFolder; }

private:
    std::filesystem::path m_programFolder;
    std::string m_loadNote;
};
