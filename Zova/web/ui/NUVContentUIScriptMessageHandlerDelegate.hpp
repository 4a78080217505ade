#pragma once
// What a page on the "ui" channel may change of the native screen around it; the host screen
// adopts it and decides what each preference does.

#include <cstdint>

namespace zova {

class NUVContentUIScriptMessageHandlerDelegate {
public:
    virtual ~NUVContentUIScriptMessageHandlerDelegate() = default;
    virtual void setNavigationBarHidden(bool hidden) = 0;
    virtual void setStatusBarHidden(bool hidden) = 0;
    // The toolkit's status bar style numbers.
    virtual void setStatusBarStyle(std::int64_t style) = 0;
    virtual void setShouldAutorotate(bool autorotate) = 0;
    // InterfaceOrientationMask bits.
    virtual void setSupportedOrientations(std::uint64_t mask) = 0;
};

}  // namespace zova
