#pragma once
// Hears the focus indicator change state. Both notifications are optional: the defaults do
// nothing. Main thread.

namespace zova {

class FocusEntityDelegate {
public:
    virtual ~FocusEntityDelegate() = default;
    virtual void toTrackingState() {}
    virtual void toInitializingState() {}
};

}  // namespace zova
