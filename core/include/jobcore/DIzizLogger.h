#pragma once
// The plain log of one plot-file run. Levels 0 (fatal) to 6 (all); only levels below
// 5 are written. The worst level written becomes the run's result code.
//
//   [2024/05/01-09:30:00] 1 ERROR => <message>

#include <string>

#include "jobcore/Export.h"

class JOBCORE_EXPORT DIzizLogger {
public:
    // <program folder>/PlotLogger.log
    DIzizLogger();
    // SetLogFileName(name, false)
    explicit DIzizLogger(const std::string& name);

    // With useAsIs the path is the name itself. Otherwise it is "<folder>/Comlog/<file
    // name of name>.log", the folder being that of name when name exists, else the
    // program folder. Proves the file can be opened for appending (removing it again
    // when it did not exist) and returns whether it could.
    bool SetLogFileName(const std::string& name, bool useAsIs);
    const std::string& GetLogFileName() const { return m_path; }

    // Makes sure "Comlog/" beside path (path's folder) exists, readable and writable,
    // creating the whole chain when missing.
    static bool CreateErrorFolder(const std::string& path);

    // One line, printf rules. Missing folders are created first; a line that cannot be
    // written is skipped and then does not count towards GetMaxErrorLevel. True when
    // the line was written.
    bool WriteLog(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // -200 after a line of level 0 or 1, -100 when the worst was level 2, else 0.
    int GetMaxErrorLevel() const;

    static const char* LevelLabel(int level);

private:
    bool AppendLine_(int level, const std::string& message);

    std::string m_path;
    int m_lowestLevel = 6;
};
