/*
 * Checks once, before the first container layout, that a sheet about to show as a popover has an
 * anchor, then leaves the layout itself to the base controller.
 */
#include "Platform/ui/presentations/AnchoredPopover.hpp"

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform {

AnchoredPopover::AnchoredPopover(const std::shared_ptr<ViewController>& presented, std::string what,
                                 std::function<void()> fallback)
    : PopoverPresentationController(presented, nullptr), what_(std::move(what)), fallback_(std::move(fallback)) {}

void AnchoredPopover::containerViewWillLayoutSubviews() {
    // The flag is set first, so a layout that the fallback sets off cannot run the check again.
    if (!checked_) {
        checked_ = true;
        if (presentationStyle() == Style::Popover && !hasAnchor()) {
            std::string text = what_ + " in a regular width needs an anchor (a source view and rect, or a bar button item)";
#ifdef ZOVA_CHECK_QUEUES
            detail::fatal(text);
#else
            Log::error("ui", text + "; shown over the full screen");
            // The style changes before the fallback and the base layout run, so both meet the
            // full-screen style.
            setRequestedStyle(Style::OverFullScreen);
            if (fallback_) fallback_();
#endif
        }
    }
    PopoverPresentationController::containerViewWillLayoutSubviews();
}

}  // namespace platform
