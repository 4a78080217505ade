#pragma once
// The base of the gesture recognisers. A recogniser on a view sees the touches of that view and
// its subviews before the views do; it moves through its states as the touches come (subclasses
// set their own), sends its named actions to its targets on began, changed, ended and cancelled,
// and with cancelsTouchesInView (the default) cancels the view's touches once it recognises. After
// an end (and once its touches are gone) it is reset to possible. Main thread only.
//
// Made with a target and an action through `make`, it reaches the capture point
// GestureRecognizer::madeCapture() after it is set up: an observer may add one more target.

#include <memory>
#include <vector>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/core/Touch.hpp"

namespace platform {

class View;
class Event;
class GestureRecognizerDelegate;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public Object {
public:
    static constexpr GestureRecognizerState Recognized = GestureRecognizerState::Ended;

    GestureRecognizer() = default;
    ~GestureRecognizer() override;
    std::string_view className() const override { return "GestureRecognizer"; }

    // A recogniser of class T with its first target, announced to the creation capture point.
    template <class T>
    static std::shared_ptr<T> make(const std::shared_ptr<Object>& target, Action action) {
        auto recognizer = std::make_shared<T>();
        recognizer->addTarget(target, std::move(action));
        announceMade(*recognizer);
        return recognizer;
    }
    static CapturePoint<>& madeCapture();

    GestureRecognizerState state() const { return state_; }
    // Checks the delegate and the recognisers that share the touches when recognising begins, sends
    // the actions, and cancels the view's touches as configured.
    void setState(GestureRecognizerState state);

    // The target is held weakly; an empty one takes the action's body alone.
    void addTarget(const std::shared_ptr<Object>& target, Action action);
    void removeTarget(const Object* target, std::string_view actionName = {});
    std::size_t targetCount() const { return targets_.size(); }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) { delegate_ = delegate; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    std::shared_ptr<View> view() const { return view_.lock(); }
    // The centroid of the current touches (of the last ones once they ended), in `view`'s
    // coordinates (the window's when empty).
    virtual Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    // The touches it sees now, each with its phase and view.
    const TouchSet& touches() const { return touches_; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to possible after an end, a cancel or a failure; subclasses clear their own state.
    virtual void reset() {}

protected:
    void setLastLocation(Point windowLocation) { lastLocation_ = windowLocation; }
    static void announceMade(GestureRecognizer& recognizer);

private:
    friend class View;
    friend class Window;
    struct Target {
        std::weak_ptr<Object> target;
        bool hasTarget;
        Action action;
    };
    void sendActions();
    bool mayRecognizeAlongside(GestureRecognizer& other);
    void cancelViewTouches();
    void resetIfDone();

    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    std::vector<Target> targets_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<View> view_;
    TouchSet touches_;
    Point lastLocation_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

}  // namespace platform
