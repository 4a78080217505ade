/*
 * Plays scripted worlds through a Session on a manual clock and checks what its delegate, its
 * frame observers and currentFrame report. Each test runs a configuration, steps a counted number
 * of sixtieths of a second, then compares the recorded calls with the script's times. Frame counts
 * are chosen a few frames before and after an event, so rounding in sums of 1/60 cannot decide a
 * result. The session keeps only a weak hold on its delegate, so every test has to keep the
 * delegate alive itself.
 */
#include "Platform/ar/Session.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ar/SessionDelegate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "tests/Platform/ar/ArTestSupport.hpp"
#include "tests/Platform/runtime/ManualClockTest.hpp"

namespace platform::ar {
namespace {

// Keeps one inner vector per call, so tests can tell a single call with two anchors from two calls
// with one each. Calls that arrive off the main thread are counted rather than failed on the spot,
// and a test checks at its end that the count is still 0.
class RecordingSessionDelegate : public SessionDelegate {
public:
    std::vector<std::vector<PlaneAnchor>> added, updated, removed;
    std::vector<TrackingState> states;
    int offMain = 0;

    void sessionDidAddAnchors(Session&, const std::vector<PlaneAnchor>& anchors) override { note(added, anchors); }
    void sessionDidUpdateAnchors(Session&, const std::vector<PlaneAnchor>& anchors) override { note(updated, anchors); }
    void sessionDidRemoveAnchors(Session&, const std::vector<PlaneAnchor>& anchors) override { note(removed, anchors); }
    void sessionCameraDidChangeTrackingState(Session&, const Camera& camera) override {
        if (!isMainThread()) ++offMain;
        states.push_back(camera.trackingState);
    }

private:
    void note(std::vector<std::vector<PlaneAnchor>>& calls, const std::vector<PlaneAnchor>& anchors) {
        if (!isMainThread()) ++offMain;
        calls.push_back(anchors);
    }
};

class SessionTest : public ManualClockTest {
protected:
    // The fixture is the delegate's owner. Resetting this pointer is how a test makes the delegate
    // go away while the session runs on.
    std::shared_ptr<RecordingSessionDelegate> delegate = std::make_shared<RecordingSessionDelegate>();

    // A step moves the manual clock on by a sixtieth of a second even while the session is paused,
    // which is why 600 steps in the pause test count as 10 s.
    static void frames(Session& session, int count) {
        for (int i = 0; i < count; ++i) session.stepFrame();
    }
    static WorldTrackingConfiguration detecting(PlaneDetection planes) {
        WorldTrackingConfiguration configuration;
        configuration.planeDetection = planes;
        return configuration;
    }
};

TEST_F(SessionTest, TheDemoFloorArrivesOnceAndGrowsThenTheWallOnceVerticalPlanesAreAsked) {
    // With no world passed in, the session plays its built-in demo world, whose floor and wall the
    // numbers below describe.
    Session session;
    session.setDelegate(delegate);
    session.run(detecting(PlaneDetection::horizontal()));

    frames(session, 88);  // 1.47 s: the floor comes at 1.5 s
    EXPECT_TRUE(delegate->added.empty());
    // That makes 92 frames, or 1.53 s, just past the floor's arrival.
    frames(session, 4);
    ASSERT_EQ(delegate->added.size(), 1u);
    ASSERT_EQ(delegate->added[0].size(), 1u);
    // Copied out, since its identifier and extent are compared again after many more calls have
    // been recorded.
    const PlaneAnchor floor = delegate->added[0][0];
    EXPECT_EQ(floor.alignment, PlaneAnchor::Alignment::Horizontal);
    EXPECT_TRUE(artest::near(floor.transform.translationPart(), {0, -1.4f, 0}));
    // Column 1 is the plane's own Y axis, its normal: straight up for the floor, and along +Z, out
    // of the wall, further down.
    EXPECT_TRUE(artest::near(floor.transform.columns[1].xyz(), {0, 1, 0}));
    // The tolerance is loose because the floor may already have grown a little by the frame that
    // reports it.
    EXPECT_NEAR(floor.extent.x, 0.5f, 0.05f);

    // Growing: updates of the same anchor with a larger extent each time, up to 3 m by 4 m at 5 s.
    frames(session, 4 * 60);
    EXPECT_EQ(delegate->added.size(), 1u) << "added once; the wall is not asked for";
    // Growth from about 1.5 s to 5 s spans some 210 frames, so 100 is a generous lower bound for
    // one update per frame.
    ASSERT_GT(delegate->updated.size(), 100u);
    // Starting from the extent first reported means that even the first update has to be larger
    // than it, and an update without growth fails.
    float last = floor.extent.x;
    for (const auto& call : delegate->updated) {
        ASSERT_EQ(call.size(), 1u);
        EXPECT_EQ(call[0].identifier, floor.identifier);
        EXPECT_GT(call[0].extent.x, last);
        last = call[0].extent.x;
    }
    EXPECT_TRUE(artest::near(delegate->updated.back()[0].extent, {3, 0, 4}));
    std::size_t updates = delegate->updated.size();
    frames(session, 30);
    EXPECT_EQ(delegate->updated.size(), updates) << "no update once the floor stopped growing";

    session.run(detecting(PlaneDetection::horizontal() | PlaneDetection::vertical()));
    // 362 frames, about 6 s, have already gone by. Running again without options keeps that world
    // time, so the wall is due at once and one frame is enough.
    frames(session, 1);
    ASSERT_EQ(delegate->added.size(), 2u);
    ASSERT_EQ(delegate->added[1].size(), 1u);
    const PlaneAnchor wall = delegate->added[1][0];
    EXPECT_EQ(wall.alignment, PlaneAnchor::Alignment::Vertical);
    EXPECT_TRUE(artest::near(wall.transform.translationPart(), {0, -0.2f, -2}));
    EXPECT_TRUE(artest::near(wall.transform.columns[1].xyz(), {0, 0, 1}, 1e-4f));
    EXPECT_NE(wall.identifier, floor.identifier);

    ASSERT_TRUE(session.currentFrame());
    EXPECT_EQ(session.currentFrame()->anchors.size(), 2u);
    EXPECT_EQ(delegate->offMain, 0);
}

TEST_F(SessionTest, FramesComeAtSixtyHertzOnTheClockAndStopWhilePaused) {
    ScriptedWorld world;
    world.addPlane(ScriptedPlane::floor({0, -1, 0}, 1.0, {{0, 1, 1}}));
    Session session(world);
    session.setDelegate(delegate);
    session.run(detecting(PlaneDetection::horizontal()));

    // The clock is moved by hand here, in two halves of a frame interval, to show that the first
    // half alone produces nothing.
    advance(0.5 / 60);
    // Drains the main loop until a pass finds nothing left, so work queued by earlier work has run
    // before the check.
    while (RunLoop::main().drainOnce() > 0) {
    }
    EXPECT_FALSE(session.currentFrame()) << "no frame before a sixtieth of a second";
    advance(0.5 / 60);
    while (RunLoop::main().drainOnce() > 0) {
    }
    ASSERT_TRUE(session.currentFrame());
    double previous = session.currentFrame()->timestamp;
    EXPECT_NEAR(previous, start.timeIntervalSince1970 + 1.0 / 60, 1e-5);
    // With the frame above this makes 30 frames, or 0.5 s of world time.
    for (int i = 0; i < 29; ++i) {
        session.stepFrame();
        EXPECT_NEAR(session.currentFrame()->timestamp - previous, 1.0 / 60, 1e-5);
        previous = session.currentFrame()->timestamp;
    }

    // Half a second of world time so far: a ten-second pause must not bring the floor.
    session.pause();
    EXPECT_FALSE(session.isRunning());
    frames(session, 600);
    // The frame from before the pause stays current, with its old timestamp.
    EXPECT_EQ(session.currentFrame()->timestamp, previous);
    EXPECT_TRUE(delegate->added.empty());

    session.run(detecting(PlaneDetection::horizontal()));
    // World time resumes at 0.5 s: 30 + 28 frames give 58/60 = 0.97 s, and four more give 62/60 =
    // 1.03 s, past the floor's 1.0 s.
    frames(session, 28);
    EXPECT_TRUE(delegate->added.empty()) << "0.97 s of tracking";
    frames(session, 4);
    EXPECT_EQ(delegate->added.size(), 1u);
    // Timestamps follow the clock, not the world time, so the pause does count here: 0.5 s before
    // it, 10 s of pause and 32 frames after.
    EXPECT_NEAR(session.currentFrame()->timestamp, start.timeIntervalSince1970 + 10.5 + 32.0 / 60, 1e-4);
}

TEST_F(SessionTest, TrackingStateChangesReachTheDelegateOnceEach) {
    using Reason = TrackingState::Reason;
    const std::vector<std::pair<double, TrackingState>> script = {
        {0.0, TrackingState::limited(Reason::Initializing)},
        {0.5, TrackingState::normal()},
        {1.0, TrackingState::limited(Reason::ExcessiveMotion)},
        {1.2, TrackingState::limited(Reason::InsufficientFeatures)},
        {1.4, TrackingState::notAvailable()},
        {1.6, TrackingState::limited(Reason::Relocalizing)},
        {2.0, TrackingState::normal()},
    };
    ScriptedWorld world;
    // The changes lie at least 0.2 s apart, about 12 frames, so no two fall within the same frame
    // and none can be skipped.
    for (const auto& [time, state] : script) world.addTrackingChange(time, state);
    Session session(world);
    session.setDelegate(delegate);
    session.run({});
    // 130 frames are 2.17 s, past the last change at 2.0 s.
    frames(session, 130);

    // Equal sizes mean that the first state is told as well, and that frames without a change tell
    // nothing.
    ASSERT_EQ(delegate->states.size(), script.size());
    for (std::size_t i = 0; i < script.size(); ++i) EXPECT_EQ(delegate->states[i], script[i].second) << "change " << i;
    EXPECT_EQ(session.currentFrame()->camera.trackingState, TrackingState::normal());
    EXPECT_EQ(delegate->offMain, 0);

    // Held weakly: once dropped it is no longer told, and the frames go on.
    delegate.reset();
    EXPECT_EQ(session.delegate(), nullptr);
    double before = session.currentFrame()->timestamp;
    frames(session, 3);
    EXPECT_GT(session.currentFrame()->timestamp, before);
}

TEST_F(SessionTest, RunOptionsRemoveAnchorsAndRestartTheWorld) {
    ScriptedWorld world;
    world.addPlane(ScriptedPlane::floor({0, -1, 0}, 0.5, {{0, 1, 1}}));
    Session session(world);
    session.setDelegate(delegate);
    const auto configuration = detecting(PlaneDetection::horizontal());
    session.run(configuration);
    // One second, well past the floor's arrival at 0.5 s.
    frames(session, 60);
    ASSERT_EQ(delegate->added.size(), 1u);
    const PlaneAnchor first = delegate->added[0][0];

    // Running again without options keeps the anchor.
    session.run(configuration);
    frames(session, 10);
    EXPECT_EQ(delegate->added.size(), 1u);
    EXPECT_TRUE(delegate->removed.empty());

    // Removed, told on main after run returns; still in view, the floor comes back as a new anchor.
    session.run(configuration, SessionRunOptions::removeExistingAnchors());
    // The current frame loses its anchors at once, but the delegate hears of it only when the main
    // loop next runs, here during the next step.
    EXPECT_TRUE(delegate->removed.empty());
    EXPECT_TRUE(session.currentFrame()->anchors.empty());
    frames(session, 1);
    ASSERT_EQ(delegate->removed.size(), 1u);
    ASSERT_EQ(delegate->removed[0].size(), 1u);
    EXPECT_EQ(delegate->removed[0][0].identifier, first.identifier);
    ASSERT_EQ(delegate->added.size(), 2u);
    // Code that keeps anchors by identifier has to treat this as a new plane, although it is the
    // same floor in the world.
    EXPECT_NE(delegate->added[1][0].identifier, first.identifier);

    // A reset with removal: the floor waits for its half second of the new world again.
    session.run(configuration, SessionRunOptions::resetTracking() | SessionRunOptions::removeExistingAnchors());
    // 28 frames are 0.47 s of the restarted world, just short of the floor's 0.5 s. The removal
    // has been told by now, but nothing is added until the four further frames reach 0.53 s.
    frames(session, 28);
    EXPECT_EQ(delegate->removed.size(), 2u);
    EXPECT_EQ(delegate->added.size(), 2u);
    frames(session, 4);
    EXPECT_EQ(delegate->added.size(), 3u);
}

TEST_F(SessionTest, TheCameraPoseFollowsTheScriptOnTheClock) {
    ScriptedWorld world;
    world.addPoseKey(0, {0, 0, 0}, Quaternion::identity());
    world.addPoseKey(2, {2, 0, -4}, Quaternion::fromAngleAxis(artest::degrees(90), {0, 1, 0}));
    Session session(world);
    session.run({});
    // One second is halfway between the keys at 0 and 2 s, so half the move, (1, 0, -2), and half
    // the turn, 45 degrees, are expected.
    frames(session, 60);
    const Float4x4 camera = session.currentFrame()->camera.transform;
    EXPECT_TRUE(artest::near(camera.translationPart(), {1, 0, -2}, 1e-3f));
    EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(camera),
                                     Quaternion::fromAngleAxis(artest::degrees(45), {0, 1, 0}), 1e-4f));
}

TEST_F(SessionTest, FrameObserversHearEachFrameAfterTheDelegateUntilCancelled) {
    class OrderDelegate : public SessionDelegate {
    public:
        std::vector<std::string>* log = nullptr;
        void sessionDidAddAnchors(Session&, const std::vector<PlaneAnchor>&) override { log->push_back("delegate"); }
    };
    ScriptedWorld world;
    // A floor due at time 0 is added in the very first frame, which gives the delegate a call to
    // be ordered against the observers.
    world.addPlane(ScriptedPlane::floor({0, -1, 0}, 0, {{0, 1, 1}}));
    Session session(world);
    std::vector<std::string> log;
    auto order = std::make_shared<OrderDelegate>();
    order->log = &log;
    session.setDelegate(order);
    // Declared before the first observer because that lambda captures it by reference. It is
    // assigned further down, before any frame is delivered.
    std::shared_ptr<SceneUpdateSubscription> second;
    std::vector<double> seen;
    auto first = session.observeFrames([&](const Frame& frame) {
        log.push_back("first");
        seen.push_back(frame.timestamp);
        EXPECT_EQ(frame.timestamp, session.currentFrame()->timestamp) << "told once the frame is current";
        // The third frame's first observer cancels the second before it is told.
        if (seen.size() == 3) second->cancel();
    });
    second = session.observeFrames([&](const Frame& frame) {
        log.push_back("second");
        EXPECT_EQ(frame.anchors.size(), 1u);
    });
    session.run(detecting(PlaneDetection::horizontal()));

    frames(session, 4);
    // Frames one and two tell both observers and frames three and four only the first. Cancelling
    // takes effect within the frame being delivered, not from the next one on.
    EXPECT_EQ(log, (std::vector<std::string>{"delegate", "first", "second", "first", "second", "first", "first"}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[3] - seen[0], 3.0 / 60, 1e-5);

    first.reset();  // dropping the token cancels it
    frames(session, 2);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SessionTest, ADelegateMayDropTheSessionWhileItIsTold) {
    // Owns the session that calls it, so resetting the pointer destroys the session in the middle
    // of its own delivery. The session's weak hold on the delegate keeps the two from owning each
    // other.
    class DroppingDelegate : public SessionDelegate {
    public:
        std::unique_ptr<Session> session;
        int told = 0;
        void sessionCameraDidChangeTrackingState(Session&, const Camera&) override {
            ++told;
            session.reset();
        }
        void sessionDidAddAnchors(Session&, const std::vector<PlaneAnchor>&) override { ++told; }
    };
    ScriptedWorld world;
    world.addPlane(ScriptedPlane::floor({0, -1, 0}, 0, {{0, 1, 1}}));
    auto dropping = std::make_shared<DroppingDelegate>();
    dropping->session = std::make_unique<Session>(world);
    dropping->session->setDelegate(dropping);
    WorldTrackingConfiguration configuration;
    configuration.planeDetection = PlaneDetection::horizontal();
    dropping->session->run(configuration);

    // The clock and main loop are driven directly, because stepFrame would be a call on a session
    // that is destroyed during the first frame. The two later rounds would show any call still
    // arriving afterwards.
    for (int i = 0; i < 3; ++i) {
        advance(1.0 / 60);
        while (RunLoop::main().drainOnce() > 0) {
        }
    }
    // The tracking change is told before the added floor, so the one call counted is the one that
    // dropped the session.
    EXPECT_EQ(dropping->told, 1) << "the floor of that frame is not told once the session is gone";
}

}  // namespace
}  // namespace platform::ar
