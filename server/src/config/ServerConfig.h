#pragma once
// server.xml: where the server listens, how long idle sessions live, the limits of
// an exchange, the configuration parts the clients ask for, and the printer
// models with their finishing catalogues and free sizes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/SpoolerConfig.h"
#include "dav/GfxNode.h"

namespace tarnwickd::config {

struct AfterProcEntry {
    std::string groupName;  // STAPLE, PUNCH, FOLD, PAPERFOLD, BIN, OUTPUTTRAY, ...
    std::string id;         // AfterProcID, unique within the model
    std::string direct;     // "0" both directions, "1" or "2" one
    std::string name;       // shown to people
};

struct FreeSizeEntry {
    std::string paperSize;  // "不定形ｻｲｽﾞ1" ... "不定形ｻｲｽﾞ10"
    long sizeX = 0;         // short side, 0.1 mm
    long sizeY = 0;         // long side, 0.1 mm
    long binId = 0;
    long trayId = 0;
    long foldId = 0;
};

struct PrinterModel {
    std::string name;
    std::vector<AfterProcEntry> afterProcs;
    std::vector<FreeSizeEntry> freeSizes;
};

struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 12288;
    // <Session>
    std::chrono::seconds sessionIdle{8 * 3600};
    std::size_t maxSessionsPerUser = 64;
    std::size_t maxSessions = 10'000;
    // <Limits>
    std::chrono::seconds readTimeout{60};
    std::chrono::seconds queryTimeout{60};
    std::chrono::seconds writerWait{60};
    std::uint64_t maxUploadBytes = 2ull * 1024u * 1024u * 1024u;
    std::uint32_t maxRequestBytes = 64u * 1024u * 1024u;
    std::uint32_t maxRequestBytesBeforeSignIn = 256u * 1024u;
    std::size_t maxAnswerRows = 200'000;
    std::size_t maxAnswerBytes = std::size_t{48} * 1024 * 1024;
    int workers = 4;
    std::size_t maxConnections = 256;
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxSearchResults = 1000;  // files one search request answers at most
    std::unique_ptr<GfxNode> parts;  // the Parts element; children are the named parts
    std::vector<PrinterModel> models;
    SpoolerConfig spooler;

    const GfxNode* findPart(std::string_view name) const;
    const PrinterModel* findModel(std::string_view name) const;
};

// Reads server.xml; throws GfxException (10000) naming the file and the problem.
ServerConfig loadServerConfig(const std::filesystem::path& file);

// The document `init` writes for a data folder (demo adds the sample model; quillon
// sets the cooperation mode QUILLON and its database account).
std::unique_ptr<GfxNodeEx> makeServerConfigDocument(const std::filesystem::path& dataFolder, bool demo,
                                                    bool quillon = false);

}  // namespace tarnwickd::config
