#pragma once
// System log records written by the client's screens. A record that cannot be written
// is dropped: a full disk must not stop a person from pausing a job.

#include <string_view>

#include "jobcore/DIzizSystemLogLevels.h"

namespace client {

void writeLog(EnumErrorLevel level, const char* sourceFile, int line, std::string_view text);

}  // namespace client

// One record attributed to the calling source line, e.g.
// CLIENT_LOG(EL_ERROR, "CNUXApp::EnableFreeSize() :不定形用紙サイズの取得に失敗しました。");
#define CLIENT_LOG(level, text) ::client::writeLog((level), __FILE__, __LINE__, (text))
