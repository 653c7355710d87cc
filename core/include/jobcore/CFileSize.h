#pragma once
// Paper sizes: the standard and free-size tables and the rule that turns a
// measured drawing size in whole millimetres into a size name and a direction.

#include <array>
#include <atomic>
#include <shared_mutex>
#include <string>

#include "jobcore/Export.h"

// A (cx, cy) pair: a drawing size or a margin, in whole millimetres.
struct tmSIZE {
    int cx = 0;
    int cy = 0;
};

// One paper size of a table.
struct tmPAPERSIZE {
    int X = 0;           // width in millimetres
    int Y = 0;           // height in millimetres
    std::string name;    // "A4", ..., "不定形ｻｲｽﾞ1", ...
    int direction = 1;   // 1 portrait (X not greater than Y), 2 landscape
};

// What measuring a drawing file found. The caller sets `path`; the readers fill
// the rest on success only. PDF drawings have no resolution or pixel size (0).
struct FileSizeInfo {
    std::string path;
    std::string paperSize;
    int direction = -1;
    int xResolution = 0;  // dots per unit as read, fraction dropped
    int yResolution = 0;
    int widthPixels = 0;
    int heightPixels = 0;
    int widthMm = 0;
    int heightMm = 0;
};

class CPaperSizeInfo;

class JOBCORE_EXPORT CFileSize {
public:
    static constexpr int DEFAULTSIZE_ITEMS = 10;
    static constexpr int FREESIZE_ITEMS = 20;
    // The margin GetPaperSize uses when the caller gives none.
    static constexpr tmSIZE DEFAULT_MARGIN{30, 30};

    CFileSize() = default;
    virtual ~CFileSize();
    CFileSize(const CFileSize&) = default;
    CFileSize& operator=(const CFileSize&) = default;

    // calcPaperSize with DEFAULT_MARGIN.
    virtual int GetPaperSize(const tmSIZE& size, std::string* name, int* direction);
    // Classifies `size` with `margin`: writes the size name and the direction
    // (1 or 2) and returns 0; returns 1 (and writes nothing) when `name` or
    // `direction` is null.
    virtual int calcPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction);
    // calcPaperSize of the actual class, for callers that know a size without a file.
    int GetPaperSize(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction);

    // Sets every free-size record called `name`: the landscape record to x × y,
    // the portrait record to y × x. Unknown names change nothing.
    static void Initialize(const std::string& name, int x, int y);
    static void EnableFreeSize(int flag);
    static int IsEnableFreeSize();
    // The start-up sequence of the programs: free sizes off, every definition
    // of `info` set up in order, free sizes on when there was at least one.
    static void InitializeFreeSizes(const CPaperSizeInfo& info);

protected:
    // Classification with this class's log lines, for the readers' overrides:
    // `operation` prefixes the lines, `resultLabel` names the result ("TIFFサイズ")
    // and `failureText` is logged when the classification fails.
    int CalcPaperSizeLogged_(const tmSIZE& size, const tmSIZE& margin, std::string* name, int* direction,
                             const char* operation, const char* resultLabel, const char* failureText);

    static const std::array<tmPAPERSIZE, DEFAULTSIZE_ITEMS> m_defaultPaperSize;
    static std::array<tmPAPERSIZE, FREESIZE_ITEMS> m_freePaperSize;
    static std::atomic<int> m_bFreeSize;
    // Guards m_freePaperSize so that a reload never tears a record being read.
    static std::shared_mutex m_freePaperSizeLock;

private:
    static int CalcPaperSizeWithMargin_(const tmSIZE& size, const tmSIZE& margin, int direction, std::string& name);
    static int CalcPaperSizeWithoutMargin_(const tmSIZE& size, const tmSIZE& margin, int direction, std::string& name);
};
