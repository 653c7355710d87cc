// The paper size tables and the classification of a measured drawing size.

#include "jobcore/CFileSize.h"

#include <mutex>

#include "jobcore/CPaperSizeInfo.h"
#include "jobcore/DIzizSystemLogStream.h"

namespace {

// Direction codes written into the tables and returned through the direction pointer.
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr const char* kIrregularSizeName = "不定形";
constexpr const char* kParameterNameNull = "パラメータエラー [pszPaperSize == NULL]";
constexpr const char* kParameterDirectionNull = "パラメータエラー [pnDirection == NULL]";

// Bounds are compared in 64 bits so that no margin can overflow them.
bool IsNearRecord(const tmPAPERSIZE& record, const tmSIZE& size, const tmSIZE& margin) {
    const long long x = record.X;
    const long long y = record.Y;
    return x - margin.cx <= size.cx && size.cx <= x + margin.cx && y - margin.cy <= size.cy &&
           size.cy <= y + margin.cy;
}

// Only an upper bound on each axis. Since the default table runs from small to large, the first
// record that fits is the smallest one. For example, 250x350 portrait with a 5x5 margin skips A4
// and fits A3.
bool FitsRecord(const tmPAPERSIZE& record, const tmSIZE& size, const tmSIZE& margin) {
    return size.cx <= static_cast<long long>(record.X) + margin.cx &&
           size.cy <= static_cast<long long>(record.Y) + margin.cy;
}

template <typename Table, typename Matches>
const tmPAPERSIZE* FindFirst(const Table& table, int direction, Matches matches) {
    for (const tmPAPERSIZE& record : table) {
        if (record.direction == direction && matches(record)) {
            return &record;
        }
    }
    return nullptr;
}

std::array<tmPAPERSIZE, CFileSize::FREESIZE_ITEMS> MakeInitialFreeSizes() {
    std::array<tmPAPERSIZE, CFileSize::FREESIZE_ITEMS> table;
    // Each i fills a portrait slot and a landscape slot that share one name, numbered from 1, with
    // A4 dimensions until Initialize sets real ones.
    for (std::size_t i = 0; i < table.size() / 2; ++i) {
        const std::string name = "不定形ｻｲｽﾞ" + std::to_string(i + 1);
        table[2 * i] = {210, 297, name, kPortrait};
        table[2 * i + 1] = {297, 210, name, kLandscape};
    }
    return table;
}

void LogFound(const char* step, const std::string& name, int direction) {
    DIZIZ_SYSLOG(EL_DEBUG) << step << "：" << "用紙サイズ[" << name << "], 方向[" << direction << "]";
}

}  // namespace

// Ordered from small to large, portrait before landscape. CalcPaperSizeWithoutMargin_ relies on
// this order to pick the smallest fit.
const std::array<tmPAPERSIZE, CFileSize::DEFAULTSIZE_ITEMS> CFileSize::m_defaultPaperSize = {{
    {210, 297, "A4", kPortrait},
    {297, 210, "A4", kLandscape},
    {297, 420, "A3", kPortrait},
    {420, 297, "A3", kLandscape},
    {420, 594, "A2", kPortrait},
    {594, 420, "A2", kLandscape},
    {594, 841, "A1", kPortrait},
    {841, 594, "A1", kLandscape},
    {841, 1189, "A0", kPortrait},
    {1189, 841, "A0", kLandscape},
}};
std::array<tmPAPERSIZE, CFileSize::FREESIZE_ITEMS> CFileSize::m_freePaperSize = MakeInitialFreeSizes();
std::atomic<int> CFileSize::m_bFreeSize{0};
// Guards m_freePaperSize: searches take it shared, and Initialize takes it exclusively.
std::shared_mutex CFileSize::m_freePaperSizeLock;

CFileSize::~CFileSize() = default;

int CFileSize::GetPaperSize(const tmSIZE& size, std::string* name, int* direction) {
    return calcPaperSize(size, DEFAULT_MARGIN, name, direction);
}

int CFileSize::GetPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) {
    return calcPaperSize(size, margin, name, direction);
}

int CFileSize::calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction) {
    // With a null output, the error is logged, 1 is returned and neither output is written.
    if (name == nullptr || direction == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << "CFileSize::calcPaperSize" << "："
                               << (name == nullptr ? kParameterNameNull : kParameterDirectionNull);
        return 1;
    }
    // A square drawing counts as portrait.
    const int drawingDirection = size.cx > size.cy ? kLandscape : kPortrait;
    std::string found;
    // The margin match is tried first and the fit second. When both fail, the irregular name is
    // used, so past the null check the call always returns 0 and sets both outputs. For example,
    // 300x200 is landscape, and with a 5x5 margin it is not near A4's 210 on the short side but
    // fits 297+5 by 210+5, so it reads as A4.
    if (CalcPaperSizeWithMargin_(size, margin, drawingDirection, found) != 0 &&
        CalcPaperSizeWithoutMargin_(size, margin, drawingDirection, found) != 0) {
        found = kIrregularSizeName;
        LogFound("CFileSize::calcPaperSize", found, drawingDirection);
    }
    *name = found;
    *direction = drawingDirection;
    return 0;
}

int CFileSize::CalcPaperSizeWithMargin_(const tmSIZE& size, const tmSIZE& margin, int direction,
                                        std::string& name) {
    // The default sizes win over the free sizes. The free table is searched only when it is
    // enabled and no default size is near.
    const auto isNear = [&](const tmPAPERSIZE& record) { return IsNearRecord(record, size, margin); };
    const tmPAPERSIZE* match = FindFirst(m_defaultPaperSize, direction, isNear);
    if (match != nullptr) {
        name = match->name;
    } else if (IsEnableFreeSize() != 0) {
        // The name is copied while the shared lock is still held, so a concurrent Initialize
        // cannot change the record mid-copy.
        const std::shared_lock lock(m_freePaperSizeLock);
        match = FindFirst(m_freePaperSize, direction, isNear);
        if (match != nullptr) {
            name = match->name;
        }
    }
    if (match == nullptr) {
        return 1;
    }
    LogFound("CFileSize::CalcPaperSizeWithMargin_", name, direction);
    return 0;
}

int CFileSize::CalcPaperSizeWithoutMargin_(const tmSIZE& size, const tmSIZE& margin, int direction,
                                           std::string& name) {
    const auto fits = [&](const tmPAPERSIZE& record) { return FitsRecord(record, size, margin); };
    // Only the default table is searched here; free sizes never match by fit.
    const tmPAPERSIZE* match = FindFirst(m_defaultPaperSize, direction, fits);
    if (match == nullptr) {
        return 1;
    }
    name = match->name;
    LogFound("CFileSize::CalcPaperSizeWithoutMargin_", name, direction);
    return 0;
}

int CFileSize::CalcPaperSizeLogged_(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction,
                                    const char* operation, const char* resultLabel, const char* failureText) {
    // Checks the pointers itself so that the error is logged under the caller's operation name.
    if (name == nullptr || direction == nullptr) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "："
                               << (name == nullptr ? kParameterNameNull : kParameterDirectionNull);
        return 1;
    }
    if (CFileSize::calcPaperSize(size, margin, name, direction) != 0) {
        DIZIZ_SYSLOG(EL_ERROR) << operation << "：" << failureText;
        return 1;
    }
    DIZIZ_SYSLOG(EL_DEBUG) << operation << "：" << resultLabel << "[" << *name << "], 方向[" << *direction << "]";
    return 0;
}

void CFileSize::Initialize(const std::string& name, int x, int y) {
    const std::unique_lock lock(m_freePaperSizeLock);
    for (tmPAPERSIZE& record : m_freePaperSize) {
        // Every record with the name changes, both its portrait and landscape slots. An unknown
        // name changes nothing.
        if (record.name != name) {
            continue;
        }
        // Landscape takes (x, y) and portrait takes (y, x). For example, Initialize(name, 500,
        // 300) gives 500x300 landscape and 300x500 portrait.
        if (record.direction == kLandscape) {
            record.X = x;
            record.Y = y;
        } else {
            record.X = y;
            record.Y = x;
        }
    }
}

void CFileSize::EnableFreeSize(int flag) {
    // An atomic write, so no lock is needed for the flag.
    m_bFreeSize.exchange(flag);
}

int CFileSize::IsEnableFreeSize() {
    return m_bFreeSize.load();
}

void CFileSize::InitializeFreeSizes(const CPaperSizeInfo& info) {
    // While the table is rewritten, margin searches skip the free sizes. The flag is turned back
    // on only when at least one definition was applied, so an empty info leaves free sizes off.
    // Slots not named in info keep their previous dimensions.
    EnableFreeSize(0);
    for (int i = 0; i < info.GetSize(); ++i) {
        const CPaperSize& definition = info.GetAt(i);
        Initialize(definition.GetName(), definition.GetSizeX(), definition.GetSizeY());
    }
    if (info.GetSize() > 0) {
        EnableFreeSize(1);
    }
}
