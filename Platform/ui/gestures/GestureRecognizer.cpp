/*
 * Runs the state machine that gesture subclasses drive through setState. Leaving Possible for
 * Began or Ended first asks the delegate, then settles the contest with the other recognisers
 * attached to the same touches. Only a winner stores its new state, sends its actions, and then
 * cancels the touches its views were following. Later changes skip the contest and just send
 * actions. A finished recogniser goes back to Possible through resetIfDone, which setState calls
 * once no touches are left.
 */
#include "Platform/ui/gestures/GestureRecognizer.hpp"

#include <algorithm>

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

GestureRecognizer::~GestureRecognizer() = default;

// Created on first use and never deleted, so it stays valid even while other statics are being
// destroyed at exit.
CapturePoint<>& GestureRecognizer::madeCapture() {
    static auto* point = new CapturePoint<>("GestureRecognizer.madeWithTarget");
    return *point;
}

void GestureRecognizer::announceMade(GestureRecognizer& recognizer) { madeCapture().notify(recognizer); }

void GestureRecognizer::addTarget(const std::shared_ptr<Object>& target, Action action) {
    ui_detail::requireMainThread("GestureRecognizer::addTarget");
    // The flag records that a target was given, since an expired weak pointer would otherwise look
    // the same as none.
    targets_.push_back({target, target != nullptr, std::move(action)});
}

// A null target or an empty name matches everything, so removeTarget(nullptr) clears the list.
void GestureRecognizer::removeTarget(const Object* target, std::string_view actionName) {
    std::erase_if(targets_, [&](const Target& t) {
        bool sameTarget = !target || t.target.lock().get() == target;
        return sameTarget && (actionName.empty() || t.action.name == actionName);
    });
}

void GestureRecognizer::setEnabled(bool enabled) {
    // Stored before the cancel is sent, so an action it triggers already sees the recogniser as
    // disabled.
    enabled_ = enabled;
    if (!enabled && (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed))
        setState(GestureRecognizerState::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point windowPoint = lastLocation_;
    if (!touches_.empty()) {
        // The average over the touches: (10, 20) and (30, 40) give (20, 30).
        double x = 0, y = 0;
        for (auto& touch : touches_) {
            Point p = touch->locationInView(nullptr);
            x += p.x, y += p.y;
        }
        windowPoint = {x / double(touches_.size()), y / double(touches_.size())};
    }
    return view ? view->convertPointFromWindow(windowPoint) : windowPoint;
}

// One delegate's consent is enough; with no delegate on either side the answer is no.
bool GestureRecognizer::mayRecognizeAlongside(GestureRecognizer& other) {
    auto mine = delegate();
    auto theirs = other.delegate();
    return (mine && mine->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) ||
           (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneously(other, *this));
}

void GestureRecognizer::setState(GestureRecognizerState state) {
    ui_detail::requireMainThread("GestureRecognizer::setState");
    bool recognising = state_ == GestureRecognizerState::Possible &&
                       (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    if (recognising) {
        auto d = delegate();
        if (d && !d->gestureRecognizerShouldBegin(*this)) {
            // Written directly rather than through setState, so a refused recogniser sends no
            // actions.
            state_ = GestureRecognizerState::Failed;
            return;
        }
        // The recognisers that share a touch: one already recognising wins, the others fail.
        std::vector<std::shared_ptr<GestureRecognizer>> others;
        // Two touches can carry the same recogniser, so each is collected once.
        for (auto& touch : touches_)
            for (auto& other : touch->gestureRecognizers())
                if (other.get() != this && std::find(others.begin(), others.end(), other) == others.end())
                    others.push_back(other);
        // This pass finishes before the next one fails anybody, so a recogniser that loses here
        // leaves its rivals untouched.
        for (auto& other : others)
            if ((other->state_ == GestureRecognizerState::Began || other->state_ == GestureRecognizerState::Changed) &&
                !mayRecognizeAlongside(*other)) {
                state_ = GestureRecognizerState::Failed;
                return;
            }
        for (auto& other : others)
            if (other->state_ == GestureRecognizerState::Possible && !mayRecognizeAlongside(*other))
                other->state_ = GestureRecognizerState::Failed;
    }
    state_ = state;
    if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed ||
        state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled) {
        auto self = shared_from_this();  // an action may drop the last reference
        sendActions();
        // The flag was taken before state_ changed, so views are cancelled once per gesture, not
        // again on each Changed.
        if (recognising && cancelsTouchesInView_) cancelViewTouches();
        if (touches_.empty()) resetIfDone();
    }
}

void GestureRecognizer::sendActions() {
    // Iterates over a copy because an action may add or remove targets while it runs.
    auto targets = targets_;
    for (auto& t : targets) {
        auto target = t.target.lock();
        // A target that has died silences its action, even one with a body; an entry made without
        // a target still runs its body.
        if (t.hasTarget && !target) continue;
        if (t.action.body) t.action.body(this, nullptr);
        else if (target) target->performAction(t.action.name, this, nullptr);
    }
}

void GestureRecognizer::cancelViewTouches() {
    Event event;
    event.timestamp = Clock::shared().now().timeIntervalSince1970;
    for (auto& touch : touches_) {
        if (touch->cancelledForView_) continue;
        // The mark lives on the touch, so a second recogniser sharing it does not cancel it again.
        touch->cancelledForView_ = true;
        event.allTouches.push_back(touch);
    }
    // Each view hears the cancel of its own touches once.
    std::vector<std::shared_ptr<View>> views;
    for (auto& touch : event.allTouches)
        if (auto v = touch->view(); v && std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    for (auto& v : views) v->touchesCancelled(event.touchesForView(v.get()), event);
}

void GestureRecognizer::resetIfDone() {
    if (state_ == GestureRecognizerState::Ended || state_ == GestureRecognizerState::Cancelled ||
        state_ == GestureRecognizerState::Failed) {
        // Set before reset() so that overrides already see Possible.
        state_ = GestureRecognizerState::Possible;
        reset();
    }
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
// A recogniser still in Possible is left alone here; subclasses decide what a cancel means for
// them.
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Cancelled);
}

}  // namespace platform
