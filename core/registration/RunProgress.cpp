/*
 * Passes a run's progress to an optional observer while keeping its own step count. Start marks
 * the run as started, so End ends the wait cursor at most once and only after a Start. Pump falls
 * back to the null observer when none was given.
 */
#include "registration/RunProgress.h"

namespace jobcore_registration {

void RunProgress::Start(const int* flag, int range) {
    if (m_observer != nullptr) {
        m_observer->setFlagAddress(flag);
        m_observer->setRange(range);
        m_observer->beginWaitCursor();
    }
    m_started = true;
    Pump();
}

void RunProgress::Department(std::string_view name) {
    if (m_observer == nullptr) return;
    const std::string text = "部署: [" + std::string(name) + "] 登録中...";
    m_observer->setProcessMessage(text);
}

void RunProgress::Step() {
    // The position starts at 0, so the first Step reports 1.
    ++m_position;
    if (m_observer != nullptr) m_observer->setPosition(m_position);
    Pump();
}

void RunProgress::End() {
    if (!m_started) return;
    m_started = false;
    if (m_observer != nullptr) m_observer->endWaitCursor();
}

void RunProgress::Pump() {
    if (m_observer != nullptr) {
        m_observer->pump();
    } else {
        m_nobody.pump();
    }
}

}  // namespace jobcore_registration
