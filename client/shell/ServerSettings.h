#pragma once
// The configuration parts the server keeps for its clients and the client reads at
// start: the search folders ("SearchConfig") and the conversion table ("ConvertToTiff").
// A part that is missing or malformed ends the start without a message.

#include <optional>
#include <string>
#include <vector>

class CRequest;
class GfxNode;

namespace client {

struct ConversionEntry;

// The FolderName of every child of wps/answer/SearchConfig, in order; nullopt without the element.
std::optional<std::vector<std::string>> readSearchFolders(const GfxNode* answer);
// One entry per child of wps/answer/ConvertToTiff: its Type and its Extension text split
// at ","; nullopt when the element is missing or empty, or a child lacks Type or Extension.
std::optional<std::vector<ConversionEntry>> readConversionTable(const GfxNode* answer);

// The same, fetched from the server.
std::optional<std::vector<std::string>> fetchSearchFolders(CRequest& request);
std::optional<std::vector<ConversionEntry>> fetchConversionTable(CRequest& request);

// "CoopName" of the server part "SystemCoope"; empty when the server does not say.
std::string fetchCooperationMode(CRequest& request);

}  // namespace client
