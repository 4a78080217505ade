#pragma once
// A presentation controller's delegate (held weakly): the style to adapt to in a compact width
// (None keeps the style as it is; the default, Automatic, lets the controller adapt as it does by
// itself: a popover to full screen, a form sheet to the default sheet), asked at the presentation
// and again on each size-class change; and whether a user's dismissal (a sheet's swipe down, a tap
// outside a popover) may go ahead, and that it went.

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class PresentationController;
struct TraitCollection;

class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual ViewController::ModalPresentationStyle adaptivePresentationStyleForPresentationController(
        PresentationController&, const TraitCollection&) {
        return ViewController::ModalPresentationStyle::Automatic;
    }
    virtual bool presentationControllerShouldDismiss(PresentationController&) { return true; }
    virtual void presentationControllerWillDismiss(PresentationController&) {}
    virtual void presentationControllerDidDismiss(PresentationController&) {}
};

}  // namespace platform
