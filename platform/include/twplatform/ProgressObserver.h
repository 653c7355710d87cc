#pragma once
// Progress of a long run (the registration of a plot job), told to whoever
// shows it. Replaces six registered window messages and the message pump:
// a window program implements the notifications and lets its event loop run
// in pump(); a program without a window uses NullProgressObserver.

#include <string_view>

namespace twplatform {

class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;

    // "WM_MSG_SET_FLAG_ADDR": the run's flag, which the run itself never reads.
    virtual void setFlagAddress(const int* flag) { (void)flag; }
    // "WM_MSG_SET_RANGE": the number of steps of the run.
    virtual void setRange(int range) { (void)range; }
    // "WM_MSG_BEGIN_WAIT_CURSOR" / "WM_MSG_END_WAIT_CURSOR".
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
    // "WM_MSG_SET_PROC_MESSAGE": the text is only valid during the call; copy it.
    virtual void setProcessMessage(std::string_view text) { (void)text; }
    // "WM_MSG_SET_POS": the count of steps done.
    virtual void setPosition(int position) { (void)position; }
    // Lets waiting user-interface events run between steps.
    virtual void pump() {}
};

// Nothing is shown and pump() does nothing.
class NullProgressObserver final : public ProgressObserver {};

}  // namespace twplatform
