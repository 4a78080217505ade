#pragma once
// The popover of the toolkit's own sheets (an action sheet, the share sheet): when it shows as a
// popover it needs an anchor. None is a programming error in the dev build; a release build logs
// it, presents over the full screen instead and calls the owner's fallback. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/presentations/PopoverPresentationController.hpp"

namespace platform {

class AnchoredPopover : public PopoverPresentationController {
public:
    // `what` names the sheet in the message.
    AnchoredPopover(const std::shared_ptr<ViewController>& presented, std::string what, std::function<void()> fallback);
    void containerViewWillLayoutSubviews() override;

private:
    std::string what_;
    std::function<void()> fallback_;
    bool checked_ = false;
};

}  // namespace platform
