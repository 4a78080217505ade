#pragma once
// What a coaching overlay tells its delegate (held weakly), on the main thread. Every method has
// an empty default.

#include <string_view>

namespace platform::ar {

class CoachingOverlayView;

class CoachingOverlayDelegate {
public:
    virtual ~CoachingOverlayDelegate() = default;
    virtual std::string_view className() const { return "CoachingOverlayDelegate"; }

    // Before it shows.
    virtual void coachingOverlayViewWillActivate(CoachingOverlayView&) {}
    // Once it has hidden.
    virtual void coachingOverlayViewDidDeactivate(CoachingOverlayView&) {}
    // The learner asked to start over; the session is the delegate's to reset (or not).
    virtual void coachingOverlayViewDidRequestSessionReset(CoachingOverlayView&) {}
};

}  // namespace platform::ar
