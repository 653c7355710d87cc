#pragma once
// One free paper size as the server stores it: a name and a real size in 0.1 mm.

#include <string>

#include "jobcore/Export.h"

class JOBCORE_EXPORT CPaperSize {
public:
    CPaperSize() = default;
    CPaperSize(std::string name, int realSizeX, int realSizeY);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetRealSizeX() const { return m_realSizeX; }
    void SetRealSizeX(int tenthsOfMm) { m_realSizeX = tenthsOfMm; }
    int GetRealSizeY() const { return m_realSizeY; }
    void SetRealSizeY(int tenthsOfMm) { m_realSizeY = tenthsOfMm; }

    // Whole millimetres, rounded half up: 2104 gives 210, 2105 gives 211.
    int GetSizeX() const;
    int GetSizeY() const;

private:
    std::string m_name;
    int m_realSizeX = 0;
    int m_realSizeY = 0;
};
