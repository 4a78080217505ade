#pragma once
// A popover's delegate (held weakly): the adaptive answers, the user's dismissal (a tap outside
// the popover: should-dismiss, then did-dismiss once it is gone), and the reposition after a size
// change or rotation, where it may replace the anchor rect (in the source view) and the view.

#include <memory>

#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"

namespace platform {

class PopoverPresentationController;
class View;
struct Rect;

class PopoverPresentationControllerDelegate : public AdaptivePresentationControllerDelegate {
public:
    virtual void popoverPresentationControllerWillRepositionPopover(PopoverPresentationController&, Rect& /*rect*/,
                                                                     std::shared_ptr<View>& /*view*/) {}
};

}  // namespace platform
