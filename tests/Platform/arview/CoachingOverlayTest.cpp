/*
 * Steps a session through a scripted floor and wall and checks when the coaching overlay shows and
 * hides itself and what it tells its delegate. The overlay activates as soon as it has a session
 * without usable tracking, then looks again as frames arrive, until tracking is normal and a plane
 * fitting its goal is found. Setting it by hand with automatic activation off bypasses that. It
 * never resets the session itself; a reset request only reaches the delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/arview/CoachingOverlayDelegate.hpp"
#include "Platform/arview/CoachingOverlayView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/arview/ARViewTestSupport.hpp"

namespace arviewtest {
namespace {

// Records the overlay's state along with the call, which pins the order: willActivate has to come
// before the overlay is active and didDeactivate after it is hidden. A call at the wrong moment
// yields a different string and fails the comparison.
class RecordingCoachingDelegate : public CoachingOverlayDelegate {
public:
    std::vector<std::string> calls;
    void coachingOverlayViewWillActivate(CoachingOverlayView& overlay) override {
        calls.push_back(overlay.isActive() ? "willActivate(active)" : "willActivate");
    }
    void coachingOverlayViewDidDeactivate(CoachingOverlayView& overlay) override {
        calls.push_back(overlay.isHidden() ? "didDeactivate" : "didDeactivate(shown)");
    }
    void coachingOverlayViewDidRequestSessionReset(CoachingOverlayView&) override { calls.push_back("reset"); }
};

class CoachingOverlayTest : public ARViewTest {
protected:
    std::shared_ptr<CoachingOverlayView> overlay(CoachingGoal goal) {
        auto made = add<CoachingOverlayView>(window, viewFrame);
        // The delegate goes in before the session, so it cannot miss the first activation, which
        // has already happened by the time this helper returns.
        made->setDelegate(delegate);
        made->setGoal(goal);
        made->setSession(session);
        return made;
    }
    std::shared_ptr<RecordingCoachingDelegate> delegate = std::make_shared<RecordingCoachingDelegate>();
};

// Tracking limited for the first quarter second, a floor detected at half a second and a wall at
// one; each just before its frame (15, 30, 60), so sums of sixtieths do not straddle it.
ScriptedWorld floorThenWall() {
    ScriptedWorld world;
    world.addTrackingChange(0, TrackingState::limited(TrackingState::Reason::Initializing));
    // Frame 14 is at 0.233 s and frame 15 at 0.25 s, so 0.24 is first seen by frame 15. The
    // planes' 0.49 and 0.99 fall just before frames 30 and 60 in the same way.
    world.addTrackingChange(0.24, TrackingState::normal());
    world.addPlane(ScriptedPlane::floor({0, -1.4f, 0}, 0.49, {{0, 2, 2}}));
    world.addPlane(ScriptedPlane::wall({0, 0, -2}, {0, 0, 1}, 0.99, {{0, 2, 2}}));
    return world;
}

TEST_F(CoachingOverlayTest, ActiveUntilTrackingIsNormalAndAPlaneOfTheGoalIsDetected) {
    struct Case {
        CoachingGoal goal;
        WorldTrackingConfiguration configuration;
        // Frames after which it hid; -1: still active after 90.
        int deactivatesAfter;
    };
    WorldTrackingConfiguration floorsOnly;
    floorsOnly.planeDetection = PlaneDetection::horizontal();
    // The tracking goal needs no plane, so it is met at frame 15. The last case looks for a wall
    // while only floors are detected: the wall is in the world but never reported, so the overlay
    // stays.
    const Case cases[] = {
        {CoachingGoal::Tracking, bothPlanes(), 15},
        {CoachingGoal::AnyPlane, bothPlanes(), 30},
        {CoachingGoal::HorizontalPlane, bothPlanes(), 30},
        {CoachingGoal::VerticalPlane, bothPlanes(), 60},
        {CoachingGoal::VerticalPlane, floorsOnly, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(int(test.goal));
        session = std::make_shared<Session>(floorThenWall());
        // All cases share the fixture's delegate, so calls from the previous case have to go
        // first.
        delegate->calls.clear();
        auto coaching = overlay(test.goal);
        EXPECT_TRUE(coaching->isActive()) << "no frame yet";
        EXPECT_FALSE(coaching->isHidden());
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"willActivate"});
        session->run(test.configuration);
        int hidAt = -1;
        // Stops at the first frame that finds the overlay inactive. 90 frames are 1.5 s, well past
        // the wall at frame 60.
        for (int frame = 1; frame <= 90 && hidAt < 0; ++frame) {
            session->stepFrame();
            if (!coaching->isActive()) hidAt = frame;
        }
        EXPECT_EQ(hidAt, test.deactivatesAfter);
        EXPECT_EQ(coaching->isHidden(), hidAt > 0);
        if (hidAt > 0) {
            EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willActivate", "didDeactivate"}));
        }
        // Takes this case's overlay out of the window before the next one is added.
        coaching->removeFromSuperview();
    }
}

TEST_F(CoachingOverlayTest, LimitedTrackingBringsItBackAndAResetRequestOnlyTellsTheDelegate) {
    ScriptedWorld world = floorThenWall();
    world.addTrackingChange(1.5, TrackingState::limited(TrackingState::Reason::ExcessiveMotion));
    world.addTrackingChange(2.0, TrackingState::normal());
    session = std::make_shared<Session>(world);
    auto coaching = overlay(CoachingGoal::AnyPlane);
    session->run(bothPlanes());
    // One second, by which time tracking is normal and the floor has been found.
    for (int frame = 0; frame < 60; ++frame) session->stepFrame();
    EXPECT_FALSE(coaching->isActive());
    for (int frame = 0; frame < 35; ++frame) session->stepFrame();  // 1.58 s
    EXPECT_TRUE(coaching->isActive());
    EXPECT_EQ(platform::describeLine(*coaching),
              "CoachingOverlayView \"Move the device more slowly\" active=true goal=anyPlane");
    // 125 frames in all, or 2.08 s, past the return to normal tracking at 2.0 s. The planes found
    // earlier still count, so the overlay hides again.
    for (int frame = 0; frame < 30; ++frame) session->stepFrame();
    EXPECT_FALSE(coaching->isActive());
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"willActivate", "didDeactivate", "willActivate", "didDeactivate"}));

    const std::size_t planes = session->currentFrame()->anchors.size();
    // The view and its driver are made only now, since nothing before the reset request needs
    // them.
    view = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
    arDriver = std::make_unique<ARSceneViewDriver>(*driver, view);
    arDriver->requestReset(*coaching);
    EXPECT_EQ(delegate->calls.back(), "reset");
    EXPECT_TRUE(session->isRunning());
    arDriver->advanceFrames(2);
    // Had the session been restarted with its anchors removed, two frames would be too few for the
    // floor to return, as it takes 0.49 s.
    EXPECT_EQ(session->currentFrame()->anchors.size(), planes);
}

TEST_F(CoachingOverlayTest, WithoutAutomaticActivationItStaysAsSet) {
    session = std::make_shared<Session>(floorThenWall());
    auto coaching = add<CoachingOverlayView>(window, viewFrame);
    coaching->setDelegate(delegate);
    // Has to come before setSession, which would otherwise activate the overlay at once, there
    // being no frame yet.
    coaching->setActivatesAutomatically(false);
    coaching->setSession(session);
    EXPECT_FALSE(coaching->isActive());
    session->run(bothPlanes());
    for (int frame = 0; frame < 10; ++frame) session->stepFrame();
    // Ten frames are 0.17 s, with tracking still limited: an automatic overlay would be showing
    // now.
    EXPECT_FALSE(coaching->isActive());
    coaching->setActive(true);
    // The second call changes nothing, so the delegate hears only one willActivate.
    coaching->setActive(true);
    for (int frame = 0; frame < 80; ++frame) session->stepFrame();
    EXPECT_TRUE(coaching->isActive()) << "planes found, but it was shown by hand";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"willActivate"});
    // Switching it on checks at once.
    coaching->setActivatesAutomatically(true);
    // No frame is stepped in between. Tracking is normal and both floor and wall are known after
    // 90 frames, so the check hides it immediately.
    EXPECT_FALSE(coaching->isActive());
}

}  // namespace
}  // namespace arviewtest
