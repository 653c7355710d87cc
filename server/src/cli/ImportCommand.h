#pragma once
// `tarnwickd import DIR FILE...`: signs the document-server administrator in and
// files each drawing (docstore/DocumentImport.h), one line of outcome per file.

namespace tarnwickd::cli {

struct Command;

// The exit code: 0 every file filed, 1 the sign-in or a file failed.
int runImport(const Command& command);

}  // namespace tarnwickd::cli
