/*
 * Drives a scene's update loop with a manual clock and checks its list of anchors. Advancing the
 * clock makes a frame due, but its handlers run only when the main run loop is drained, and
 * several tests rely on that gap. A subscription lives as long as its token: cancelling or
 * dropping it ends the updates.
 */
#include "Platform/ar/Scene.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "tests/Platform/runtime/ManualClockTest.hpp"

namespace platform::ar {
namespace {

class SceneTest : public ManualClockTest {
protected:
    // One frame's time on the clock, then whatever the frame handed to main.
    static void step(double seconds = 1.0 / 60) {
        advance(seconds);
        // Drains until nothing is left, since a task that runs may post another.
        while (RunLoop::main().drainOnce() > 0) {
        }
    }
};

TEST_F(SceneTest, UpdatesAtSixtyHertzOnTheClockUntilCancelled) {
    Scene scene;
    std::vector<double> first, second;
    auto a = scene.subscribeToUpdates([&](double interval) { first.push_back(interval); });
    step(0.5 / 60);
    EXPECT_TRUE(first.empty()) << "no frame before a sixtieth of a second";
    step(0.5 / 60);
    ASSERT_EQ(first.size(), 1u);
    auto b = scene.subscribeToUpdates([&](double interval) { second.push_back(interval); });
    // The second handler joined after the first frame, so it stays one behind: 29 calls against
    // 30.
    for (int i = 0; i < 29; ++i) step();
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(second.size(), 29u);
    for (double interval : first) EXPECT_NEAR(interval, 1.0 / 60, 1e-6);

    a->cancel();
    EXPECT_TRUE(a->isCancelled());
    step();
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(second.size(), 30u);

    // The frames a jump of the clock passes coalesce: one at the first deadline, then the next
    // one (at the first sixtieth after the jump) carries the gap.
    step(0.26);
    ASSERT_EQ(second.size(), 31u);
    EXPECT_NEAR(second.back(), 1.0 / 60, 1e-6);
    // The jump of 0.26 s covers 15.6 frames. One was delivered for the first deadline and the next
    // falls at frame 16, so its interval is 15 sixtieths, or 0.25 s.
    step(0.02);
    ASSERT_EQ(second.size(), 32u);
    EXPECT_NEAR(second.back(), 0.25, 1e-6);

    // Dropping the token cancels too.
    b.reset();
    // The long step that follows would bring further frames if the dropped token still counted.
    step();
    step(1);
    EXPECT_EQ(second.size(), 32u);
}

TEST_F(SceneTest, AFrameAlreadyOnItsWayIsDroppedOnceCancelled) {
    Scene scene;
    int frames = 0;
    auto token = scene.subscribeToUpdates([&](double) { ++frames; });
    advance(1.0 / 60);  // the frame waits on the main queue
    // Cancelled between the posting of the frame and its delivery, so the check must happen when
    // the frame runs.
    token->cancel();
    while (RunLoop::main().drainOnce() > 0) {
    }
    EXPECT_EQ(frames, 0);

    // Subscribing again starts the frames again.
    auto again = scene.subscribeToUpdates([&](double interval) {
        ++frames;
        // The first interval after the restart is again a sixtieth and does not include the time
        // without subscribers.
        EXPECT_NEAR(interval, 1.0 / 60, 1e-6);
    });
    step();
    step();
    EXPECT_EQ(frames, 2);
}

TEST_F(SceneTest, HandlersMayCancelThemselves) {
    Scene scene;
    int calls = 0;
    // Declared before the handler so that the lambda can refer to the token it is about to be
    // given.
    std::shared_ptr<SceneUpdateSubscription> token;
    token = scene.subscribeToUpdates([&](double) {
        if (++calls == 3) token->cancel();
    });
    for (int i = 0; i < 6; ++i) step();
    EXPECT_EQ(calls, 3);
}

TEST_F(SceneTest, KeepsEachAnchorOnceAndFindsEntitiesByName) {
    Scene scene;
    auto table = std::make_shared<AnchorEntity>(AnchoringTarget::plane(PlaneAlignment::Horizontal), "table");
    auto wall = std::make_shared<AnchorEntity>(AnchoringTarget::plane(PlaneAlignment::Vertical), "wall");
    auto cup = std::make_shared<Entity>("cup");
    auto frame = std::make_shared<Entity>("frame");
    auto picture = std::make_shared<Entity>("picture");
    table->addChild(cup);
    wall->addChild(frame);
    frame->addChild(picture);

    scene.addAnchor(table);
    scene.addAnchor(wall);
    // Adding the table again must neither add a second entry nor move the first.
    scene.addAnchor(table);
    ASSERT_EQ(scene.anchors().size(), 2u);
    EXPECT_EQ(scene.anchors()[0], table);

    // Two levels below its anchor, so the search has to go down through children of children.
    EXPECT_EQ(scene.findEntity("picture"), picture);
    EXPECT_EQ(scene.findEntity("cup"), cup);
    EXPECT_EQ(scene.findEntity("wall"), wall);
    EXPECT_EQ(scene.findEntity("chair"), nullptr);

    scene.removeAnchor(wall);
    // The test still holds the picture, so it is missing because its anchor left the scene, not
    // because it was destroyed.
    EXPECT_EQ(scene.findEntity("picture"), nullptr);
    EXPECT_EQ(scene.anchors().size(), 1u);
}

}  // namespace
}  // namespace platform::ar
