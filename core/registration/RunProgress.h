#pragma once
// What a registration run tells whoever shows its progress. Notifications go only to a
// given observer; the pump runs in any case, so that a window program stays responsive
// and a program without one behaves the same.

#include <string>
#include <string_view>

#include "twplatform/ProgressObserver.h"

namespace jobcore_registration {

class RunProgress {
public:
    explicit RunProgress(twplatform::ProgressObserver* observer) : m_observer(observer) {}

    // The flag, the range and the wait cursor; then a pump.
    void Start(const int* flag, int range);
    // "部署: [<name>] 登録中...".
    void Department(std::string_view name);
    // One step more; tells the position and pumps.
    void Step();
    // Ends the wait cursor once, and only after Start.
    void End();

private:
    void Pump();

    twplatform::ProgressObserver* m_observer;
    twplatform::NullProgressObserver m_nobody;
    int m_position = 0;
    bool m_started = false;
};

}  // namespace jobcore_registration
