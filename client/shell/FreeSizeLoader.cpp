/*
 * Queries the free-size paper sizes through the shared CRequest and hands them to CFileSize as one
 * CPaperSizeInfo collection.
 */
#include "shell/FreeSizeLoader.h"

#include "dav/GfxException.h"
#include "dav/GfxNode.h"
#include "jobcore/CFileSize.h"
#include "jobcore/CPaperSizeInfo.h"
#include "jobcore/CRequest.h"
#include "jobcore/CServerAnswer.h"
#include "jobcore/CSqlBatch.h"
#include "widgets/ClientLog.h"

namespace client {

const char* const kFreeSizePaperSizeQuery =
    "SELECT 'FREESIZE_PAPERSIZE_INFO' As RecordTypeName,"
    " t_printer_sizeInfo.PrinterID,"
    " t_printer_sizeInfo.PaperSize,"
    " t_printer_sizeInfo.SizeValueX,"
    " t_printer_sizeInfo.SizeValueY"
    " FROM t_printer_sizeInfo, t_printer"
    " WHERE"
    " t_printer.DeleteFlag = 0 AND"
    " t_printer_sizeInfo.DeleteFlag = 0 AND"
    " t_printer.ObjectID = t_printer_sizeInfo.PrinterID"
    " AND t_printer.FreeSizeFlag = 1";

void loadFreeSizes(CRequest& request) {
    // Free sizes are switched off before the query, so a failed query leaves them off.
    CFileSize::EnableFreeSize(0);
    std::unique_ptr<GfxNodeEx> answer;
    try {
        answer = request.execsql(CSqlBatch::Make({kFreeSizePaperSizeQuery}));
    } catch (const GfxException&) {
        answer.reset();
    }
    if (!answer) {
        CLIENT_LOG(EL_ERROR, "CNUXApp::EnableFreeSize() :不定形用紙サイズの取得に失敗しました。");
        return;
    }
    CPaperSizeInfo sizes;
    // Each record becomes one CPaperSize. Its sizes go through CServerAnswer::ToLong and are
    // narrowed to int.
    for (const GfxNode* row : CServerAnswer::Records(*answer)) {
        CPaperSize size;
        size.SetName(row->getAttrOr("PaperSize"));
        size.SetRealSizeX(static_cast<int>(CServerAnswer::ToLong(row->getAttrOr("SizeValueX"))));
        size.SetRealSizeY(static_cast<int>(CServerAnswer::ToLong(row->getAttrOr("SizeValueY"))));
        sizes.Add(size);
    }
    // Called even when the answer holds no records, with an empty collection.
    CFileSize::InitializeFreeSizes(sizes);
}

}  // namespace client
