/*
 * Shows registration progress as one terminal line that is overwritten in place. setPosition
 * splits the step count into a department-preparation phase and a per-drawing phase, and the
 * latest process message supplies the department name. Redraws are throttled by time, except the
 * first draw and the one that reaches the range. endWaitCursor ends the line only when something
 * was drawn.
 */
#include "TerminalProgress.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// "部署: [<name>] 登録中..." -> "<name>"
std::string departmentName(std::string_view text) {
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    // Text without a bracket pair, or with "]" before "[", is kept whole as the name.
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return std::string(text);
    return std::string(text.substr(open + 1, close - open - 1));
}

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* terminal, int departments, int drawings)
    : m_terminal(terminal), m_departments(departments), m_drawings(drawings) {}

void TerminalProgress::setProcessMessage(std::string_view text) { m_department = departmentName(text); }

std::string TerminalProgress::Line(int position) const {
    const std::string departments = std::to_string(m_departments);
    // Positions up to the department count are header steps; with no drawings, every position is
    // shown this way.
    if (position <= m_departments || m_drawings <= 0) {
        return "出図登録: 部署 " + std::to_string(position) + "/" + departments + " の準備";
    }
    // Example with 5 departments and 100 drawings: position 142 gives step 136, department 2 and
    // drawing 37.
    const int step = position - m_departments - 1;
    const int department = step / m_drawings + 1;
    const int drawing = step % m_drawings + 1;
    return "出図登録: 部署 " + std::to_string(department) + "/" + departments + " [" + m_department + "] 図面 " +
           std::to_string(drawing) + "/" + std::to_string(m_drawings);
}

void TerminalProgress::setPosition(int position) {
    const auto now = std::chrono::steady_clock::now();
    const bool last = m_range > 0 && position >= m_range;
    if (m_drawn && !last && now - m_lastDrawn < kRedrawInterval) return;
    m_lastDrawn = now;
    m_drawn = true;
    // Clear to the end of the line: the previous line may have been longer.
    std::fprintf(m_terminal, "\r%s\033[K", Line(position).c_str());
    std::fflush(m_terminal);
}

void TerminalProgress::endWaitCursor() {
    if (!m_drawn) return;
    std::fputc('\n', m_terminal);
    std::fflush(m_terminal);
}
