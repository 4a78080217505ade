#pragma once
// Guidance laid over an AR view while the session needs help: a dimmed layer with a short hint.
// Main thread.
//
// Activating automatically, it is active while the session has no frame yet, while tracking is
// limited or not available, or, for a plane goal, while the current frame has no plane of the
// goal's alignment (either one for any plane); it is checked when the session, the goal or the
// setting changes and after every frame. The delegate hears will-activate before it shows and
// did-deactivate once it hid. Inactive, it is hidden, so touches reach the view below.
//
// Description: `CoachingOverlayView "Move the device to find a surface" active=true goal=anyPlane`.

#include <memory>
#include <string>

#include "Platform/arview/CoachingGoal.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform::ar {

class CoachingOverlayDelegate;
class SceneUpdateSubscription;
class Session;
struct Frame;

class CoachingOverlayView : public View {
public:
    explicit CoachingOverlayView(Rect frame = {});
    ~CoachingOverlayView() override;
    std::string_view className() const override { return "CoachingOverlayView"; }

    const std::shared_ptr<Session>& session() const { return session_; }
    void setSession(std::shared_ptr<Session> session);
    CoachingGoal goal() const { return goal_; }
    void setGoal(CoachingGoal goal);
    bool activatesAutomatically() const { return activatesAutomatically_; }
    void setActivatesAutomatically(bool activates);

    std::shared_ptr<CoachingOverlayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CoachingOverlayDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    // Shows or hides it by hand (automatic activation may change it again at the next frame).
    void setActive(bool active, bool animated = false);
    // What the overlay's start-over control does: tells the delegate.
    void requestSessionReset();

    // The hint shown for the goal and the session's state.
    std::string message() const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    void update();
    bool needsCoaching() const;

    std::shared_ptr<Session> session_;
    std::shared_ptr<SceneUpdateSubscription> frames_;
    CoachingGoal goal_ = CoachingGoal::HorizontalPlane;
    bool activatesAutomatically_ = true;
    bool active_ = false;
    std::weak_ptr<CoachingOverlayDelegate> delegate_;
};

}  // namespace platform::ar
