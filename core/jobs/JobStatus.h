#pragma once
// How job and detail states read as the status names of DIzizStatus, and the marks
// of the history lists.
//
// A detail's t_detail.Status reads as:
//   -1 エラー | 1, 2, 6, 10 未出力 (registered, waiting, timed) | 4, 5, 9, 11 出図中
//   (converting, converted, at the device, printing) | 3 出図済み (printed) |
//   12 受領済み (received) | 7, 8 停止 (paused, cancelled) | anything else エラー.
//
// A header's status is DIzizStatus of its OrderStatus and ServerStatus, except while
// OrderStatus is still the -1 a registration writes (the server moves only the
// details and ServerStatus): then the header reads from its details, worst first:
// any error -> エラー; every live detail received -> 受領済み; every live detail
// printed or received -> 出図済み; any paused -> 停止; any printing or printed -> 出図中;
// otherwise 未出力. Cancelled details do not count unless all are cancelled (停止).

#include <string>
#include <string_view>
#include <vector>

namespace jobcore_jobs {

namespace detail_status {
inline constexpr int kError = -1;
inline constexpr int kPrinted = 3;
inline constexpr int kPaused = 7;
inline constexpr int kCancelled = 8;
inline constexpr int kReceived = 12;
}  // namespace detail_status

// The DIzizStatus index of a t_detail.Status text (not a number: the error index).
int DetailStatusIndex(std::string_view detailStatus);
std::string DetailStatusText(std::string_view detailStatus);

std::string HeaderStatusText(std::string_view orderStatus, std::string_view serverStatus,
                             const std::vector<std::string>& detailStatuses);

// "×" for エラー, "○" for 出図済み and 受領済み, "－" for anything else.
const char* StatusMark(std::string_view statusText);

}  // namespace jobcore_jobs
