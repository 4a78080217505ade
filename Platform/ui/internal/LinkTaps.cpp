/*
 * Turns taps on a view into handler calls with the link found there. The recogniser is made with
 * the first non-empty handler and then kept: later calls just swap the handler and finder it
 * consults, and an empty handler leaves it idle.
 */
#include "Platform/ui/internal/LinkTaps.hpp"

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"

namespace platform::ui_detail {

void LinkTaps::setHandler(View& owner, Handler handler, Finder finder) {
    handler_ = std::move(handler);
    finder_ = std::move(finder);
    if (!handler_ || tap_) return;
    // A recogniser of the owner's own: the deepest one recognises first, before any behind it.
    std::weak_ptr<Object> weak = owner.shared_from_this();
    tap_ = GestureRecognizer::make<TapGesture>(nullptr, Action("linkTapped", [weak, this](Object* sender, const Event*) {
        auto self = std::static_pointer_cast<View>(weak.lock());
        auto recognizer = dynamic_cast<GestureRecognizer*>(sender);
        if (!self || !recognizer || !handler_ || !finder_) return;
        if (auto link = finder_(recognizer->locationInView(self.get()))) {
            // Called through a copy, so a handler that replaces or clears itself isn't destroyed
            // while running.
            auto handler = handler_;
            handler(*link);
        }
    }));
    owner.addGestureRecognizer(tap_);
}

}  // namespace platform::ui_detail
