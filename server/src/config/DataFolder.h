#pragma once
// What lives where inside a server's data folder.

#include <filesystem>

namespace tarnwickd::config {

struct DataFolder {
    std::filesystem::path root;

    std::filesystem::path configFile() const { return root / "server.xml"; }
    std::filesystem::path databaseFile() const { return root / "tarnwick.db"; }
    std::filesystem::path filesFolder() const { return root / "files"; }
    // Attachments arrive here, inside files/ so that storing them is a rename.
    std::filesystem::path spoolFolder() const { return filesFolder() / ".incoming"; }
    std::filesystem::path layoutsFolder() const { return root / "layouts"; }
    std::filesystem::path stampLayoutsFolder() const { return layoutsFolder() / "stamp"; }
    std::filesystem::path logFolder() const { return root / "log"; }
    std::filesystem::path workFolder() const { return root / "work"; }
    // The document store's filed drawings, each in a folder of its own.
    std::filesystem::path documentsFolder() const { return root / "documents"; }
    // The folder that a new data folder's SearchConfig names for the folder search.
    std::filesystem::path drawingsFolder() const { return root / "drawings"; }
};

}  // namespace tarnwickd::config
