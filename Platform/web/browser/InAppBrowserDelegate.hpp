#pragma once
// Told once when the learner closes the in-app browser (held weakly).

namespace platform {

class InAppBrowserController;

class InAppBrowserDelegate {
public:
    virtual ~InAppBrowserDelegate() = default;
    virtual void inAppBrowserDidClose(InAppBrowserController& /*browser*/) {}
};

}  // namespace platform
