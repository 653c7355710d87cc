#pragma once
// The converter's plot log: every problem goes there with its row and column. Nothing
// is written while no logger is set.

class DIzizLogger;

namespace jobcore_csv {

// Levels as the plot log counts them.
inline constexpr int kStopLevel = 1;      // the conversion stops
inline constexpr int kExcludeLevel = 2;   // a drawing, a department or a cell is left out
inline constexpr int kWarningLevel = 3;   // noted, nothing left out
inline constexpr int kProgressLevel = 4;

class CsvPlotLog {
public:
    explicit CsvPlotLog(DIzizLogger* logger = nullptr) : m_logger(logger) {}
    void setLogger(DIzizLogger* logger) { m_logger = logger; }
    void write(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

private:
    DIzizLogger* m_logger;
};

}  // namespace jobcore_csv
