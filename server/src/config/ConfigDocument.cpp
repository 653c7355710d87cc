// The server.xml that `init` writes.

#include "config/ServerConfig.h"
#include "util/RandomId.h"

namespace tarnwickd::config {

namespace {

// In mode QUILLON the clients open the plot database with the account of
// QuillonConfig (which any client can read); the demo's is known, a real one random.
void addQuillonConfig(GfxNode& parts, bool demo, bool quillon) {
    GfxNode* config = parts.spawn("QuillonConfig");
    // In modes other than quillon the element is still written, but with empty attributes.
    config->setAttr("DataForm", quillon ? "SHOW" : "");
    config->setAttr("DBUser", quillon ? "tarnwick" : "");
    // Only a quillon folder without demo data gets a random password, so each such folder has its
    // own.
    config->setAttr("DBPassword", !quillon ? "" : demo ? "tarnwick" : util::randomHex(16));
}

void addParts(GfxNode& root, const std::filesystem::path& dataFolder, bool demo, bool quillon) {
    GfxNode* parts = root.spawn("Parts");
    // The cooperation name follows the mode chosen at init.
    parts->spawn("SystemCoope")->setAttr("CoopName", quillon ? "QUILLON" : "OTHER");
    GfxNode* search = parts->spawn("SearchConfig");
    // The folder search covers the same extensions that ConvertToTiff below handles.
    search->setAttr("Ext", "tif,tiff,pdf");
    GfxNode* drawings = search->spawn("SearchFolder");
    drawings->setAttr("FolderName", "図面フォルダ");
    // Paths are built from the data folder as given by the caller and written as text.
    drawings->setAttr("FolderPath", (dataFolder / "drawings").string());
    parts->spawn("WorkDir", (dataFolder / "work").string());
    parts->spawn("KeepDir", (dataFolder / "files").string());
    addQuillonConfig(*parts, demo, quillon);
    // One Convert per input type, each listing the extensions it applies to.
    GfxNode* convert = parts->spawn("ConvertToTiff");
    GfxNode* pdf = convert->spawn("Convert");
    pdf->setAttr("Type", "PDF");
    pdf->spawn("Extension", "pdf");
    GfxNode* tiff = convert->spawn("Convert");
    tiff->setAttr("Type", "TIFF");
    tiff->spawn("Extension", "tif,tiff");
    parts->spawn("DistFile")->setAttr("LayoutDir", (dataFolder / "layouts").string());
}

// Each after-process is written as one AfterProc element with four attributes.
void addAfterProc(GfxNode& model, std::string_view group, std::string_view id, std::string_view direct,
                  std::string_view name) {
    GfxNode* entry = model.spawn("AfterProc");
    entry->setAttr("groupname", group);
    entry->setAttr("id", id);
    entry->setAttr("direct", direct);
    entry->setAttr("name", name);
}

// "DemoPlot 36": a 36-inch plotter with staple, punch, fold, input bins and output trays.
void addDemoModel(GfxNode& models) {
    GfxNode* model = models.spawn("Model");
    model->setAttr("Name", "DemoPlot 36");
    // The direct attribute is "0" for staple, punch and fold, and "1" for paper fold, bins and
    // trays.
    addAfterProc(*model, "STAPLE", "101", "0", "左上1箇所");
    addAfterProc(*model, "STAPLE", "102", "0", "左2箇所");
    addAfterProc(*model, "PUNCH", "201", "0", "2穴");
    addAfterProc(*model, "FOLD", "301", "0", "Z折り");
    addAfterProc(*model, "PAPERFOLD", "401", "1", "A4蛇腹折り");
    addAfterProc(*model, "BIN", "501", "1", "ロール1");
    addAfterProc(*model, "BIN", "502", "1", "ロール2");
    addAfterProc(*model, "OUTPUTTRAY", "601", "1", "標準トレイ");
    addAfterProc(*model, "OUTPUTTRAY", "602", "1", "スタッカー");
    // Ten free sizes, all 9140 wide, with heights growing by 3000: i=1 gives 12000 and i=10 gives
    // 39000. The LL literal keeps the product a long long.
    for (int i = 1; i <= 10; ++i) {
        GfxNode* size = model->spawn("FreeSize");
        size->setAttr("PaperSize", "不定形ｻｲｽﾞ" + std::to_string(i));
        size->setAttr("SizeValueX", 9140);
        size->setAttr("SizeValueY", 12000 + 3000LL * (i - 1));
        size->setAttr("BinID", 0);
        size->setAttr("TrayID", 0);
        size->setAttr("FoldID", 0);
    }
}

}  // namespace

// Builds the whole server.xml tree in memory; the caller writes it out.
std::unique_ptr<GfxNodeEx> makeServerConfigDocument(const std::filesystem::path& dataFolder, bool demo,
                                                    bool quillon) {
    auto document = GfxNodeEx::newDocument();
    GfxNode* root = document->spawn("TarnwickServer");
    // version is written as the text "1".
    root->setAttr("version", "1");
    GfxNode* listen = root->spawn("Listen");
    listen->setAttr("Host", "127.0.0.1");
    listen->setAttr("Port", 12288);
    // The written limits are those of a default ServerConfig, so a fresh file states the values
    // the server would use anyway.
    const ServerConfig defaults;
    GfxNode* session = root->spawn("Session");
    session->setAttr("IdleSeconds", defaults.sessionIdle.count());
    // The size_t limits are cast to long long before being handed to setAttr.
    session->setAttr("MaxPerUser", static_cast<long long>(defaults.maxSessionsPerUser));
    session->setAttr("MaxTotal", static_cast<long long>(defaults.maxSessions));
    GfxNode* limits = root->spawn("Limits");
    limits->setAttr("ReadTimeoutSeconds", defaults.readTimeout.count());
    limits->setAttr("QueryTimeoutSeconds", defaults.queryTimeout.count());
    limits->setAttr("WriterWaitSeconds", defaults.writerWait.count());
    limits->setAttr("MaxUploadBytes", static_cast<long long>(defaults.maxUploadBytes));
    limits->setAttr("MaxRequestBytes", static_cast<long long>(defaults.maxRequestBytes));
    limits->setAttr("MaxRequestBytesBeforeSignIn", static_cast<long long>(defaults.maxRequestBytesBeforeSignIn));
    limits->setAttr("MaxAnswerRows", static_cast<long long>(defaults.maxAnswerRows));
    limits->setAttr("MaxAnswerBytes", static_cast<long long>(defaults.maxAnswerBytes));
    limits->setAttr("Workers", defaults.workers);
    limits->setAttr("MaxConnections", static_cast<long long>(defaults.maxConnections));
    limits->setAttr("MaxConnectionsPerAddress", static_cast<long long>(defaults.maxConnectionsPerAddress));
    limits->setAttr("MaxSearchResults", static_cast<long long>(defaults.maxSearchResults));
    addParts(*root, dataFolder, demo, quillon);
    GfxNode* models = root->spawn("Models");
    // <Models> is always written, and it stays empty without demo data.
    if (demo) addDemoModel(*models);
    addSpoolerElement(*root, dataFolder, demo);
    return document;
}

}  // namespace tarnwickd::config
