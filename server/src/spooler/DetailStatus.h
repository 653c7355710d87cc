#pragma once
// The codes the spooler writes: a detail's status (t_detail.Status, as the job and
// log screens show them), a header's ServerStatus, and the ErrorCode of a detail
// that went to エラー (the failed-files notice lists details whose ErrorCode is not 0).

namespace tarnwickd::spooler {

namespace status {
constexpr int kError = -1;        // エラー
constexpr int kPrinted = 3;       // 印刷完了
constexpr int kConverted = 4;     // 変換完了
constexpr int kPrinting = 5;      // 印刷中
constexpr int kWaiting = 6;       // 待機中 (registered)
constexpr int kPaused = 7;        // 一時停止 (set by people)
constexpr int kCancelled = 8;     // 印刷取り消し (set by people)
constexpr int kConverting = 9;    // 変換中
constexpr int kScheduled = 10;    // 時刻指定待機中
constexpr int kAtDevice = 11;     // 印刷待ち: handed to the device, not printing yet
}  // namespace status

namespace server_status {
constexpr int kReceived = 1;  // registered, something still to print
constexpr int kFinished = 3;  // every live detail printed or cancelled
}  // namespace server_status

enum class ErrorCode : int {
    kNoDevice = 1,         // the printer has no output device, or is not registered
    kDrawingUnreadable = 2,
    kDrawingOutside = 3,   // the drawing lies outside the folders the server prints from
    kScheduleTime = 4,     // the schedule time cannot be read
    kFolderUnwritable = 5,
    kCupsQueueMissing = 6,
    kCupsUnreachable = 7,
    kCupsRefused = 8,      // CUPS refused the job
    kDeviceAborted = 9,    // the job was stopped, aborted or cancelled at the device
    kNoPrinter = 10,       // no printer assigned and the department has none
};

}  // namespace tarnwickd::spooler
