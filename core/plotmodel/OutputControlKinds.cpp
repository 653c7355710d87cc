// Kind look-ups between the server's master-data names and the record tables, and the
// display text of a job unit and print order.

#include "jobcore/CGfxNodeExForOutputControl.h"
#include "plotmodel/PlotNodeHelpers.h"

namespace {

// An unknown name falls back to the first entry, as every caller indexes with the result.
template <std::size_t N>
int IndexOrFirst(const std::array<std::string_view, N>& table, std::string_view name) {
    const int index = plotmodel::IndexIn(table, name);
    return index < 0 ? 0 : index;
}

}  // namespace

int CGfxNodeExForOutputControl::GetPaperSizeKind(std::string_view name) {
    return IndexOrFirst(PAPER_SIZE_INFORMATION::kSizeNames, name);
}

int CGfxNodeExForOutputControl::GetFreeSizeKind(std::string_view name) {
    return IndexOrFirst(FREESIZE_INFORMATION::kSizeNames, name);
}

int CGfxNodeExForOutputControl::GetAfterProcGroupKind(std::string_view serverGroupName) {
    return IndexOrFirst(PRINTER_FUNCTION_INFORMATION::kServerGroupNames, serverGroupName);
}

bool CGfxNodeExForOutputControl::isAfterProcGroupKind(std::string_view serverGroupName) {
    return plotmodel::IndexIn(PRINTER_FUNCTION_INFORMATION::kServerGroupNames, serverGroupName) >= 0;
}

int CGfxNodeExForOutputControl::GetPaperFoldAfterProcGroupKind(std::string_view serverGroupName) {
    return plotmodel::IndexIn(PRINTER_FUNCTION_INFORMATION::kPaperFoldServerNames, serverGroupName);
}

int CGfxNodeExForOutputControl::GetAfterProc2GroupKind(std::string_view serverGroupName) {
    return IndexOrFirst(PRINTER_FUNCTION2_INFORMATION::kServerGroupNames, serverGroupName);
}

int CGfxNodeExForOutputControl::GetAfterProc2GroupKindFromType(std::string_view typeName) {
    return IndexOrFirst(PRINTER_FUNCTION2_INFORMATION::kTypeNames, typeName);
}

std::string CGfxNodeExForOutputControl::GetJobSetPrintString(int unit, int direction) {
    std::string text;
    if (unit == 0) text = "ファイル単位";
    if (unit == 1) text = "セット単位";
    if (direction == 0) text += " / 正順";
    if (direction == 1) text += " / 逆順";
    return text;
}
