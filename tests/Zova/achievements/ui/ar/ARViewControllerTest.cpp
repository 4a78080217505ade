/*
 * Drives the AR badge controller through permission, placement, gestures, the badge sheet and
 * picture taking in a scripted room. A test loads a room, assigns either one active badge or a
 * view model with a list, and taps points projected from room coordinates. A tap travels through
 * the controller's recogniser to a ray cast, and a hit puts a badge at the front of arBadgeStack
 * and an anchor into the scene. The tests then read the stack, scene, log, telemetry and sounds.
 * Planes appear at set times, so frames have to pass before a tap on a late plane can succeed.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/arview/CoachingOverlayView.hpp"
#include "Platform/arview/EntityRotationGesture.hpp"
#include "Platform/arview/EntityScaleGesture.hpp"
#include "Platform/arview/EntityTranslationGesture.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "tests/Zova/achievements/ui/ar/ARTestRoom.hpp"

namespace arviewcontrollertest {
namespace {

using namespace platform::ar;
using Status = platform::MediaCaptureAuthorization::Status;
using artestroom::Room;

// Turns places in the room into view points. Both need a loaded controller, as they ask its view
// for bounds or projection.
class ARViewControllerTest : public artestroom::ARRoomTest {
protected:
    // Straight ahead at the wall's height: the middle of the view.
    platform::Point centre() const { return {arView()->bounds().width() / 2, arView()->bounds().height() / 2}; }
    // Low in the view: the floor.
    platform::Point floorPoint() const { return pointOf({0, -artestroom::FloorDepth, -2}); }
};

// Walks through each camera permission. The session runs after either answer to the prompt, while
// access and the indicator follow the answer itself; a status denied or restricted beforehand
// starts nothing and shows no prompt.
TEST_F(ARViewControllerTest, ThePermissionDecidesSessionIndicatorAndPrompt) {
    struct Case {
        const char* name;
        Status status;
        // The answer the prompt will give; it matters only for the undetermined status, the one
        // that prompts.
        bool answer;
        bool running;
        // Separate from `running`: a refusal at the prompt leaves the session running but access
        // not granted.
        bool granted;
        bool indicator;
        int prompts;
    };
    const Case cases[] = {
        {"authorized", Status::Authorized, false, true, true, true, 0},
        {"granted at the prompt", Status::NotDetermined, true, true, true, true, 1},
        {"refused at the prompt", Status::NotDetermined, false, true, false, false, 1},
        {"denied", Status::Denied, false, false, false, false, 0},
        {"restricted", Status::Restricted, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt count is expected to start from zero in each case, so the previous one is
        // wiped before the status and answer are set.
        platform::MediaCaptureAuthorization::reset();
        platform::MediaCaptureAuthorization::setAuthorizationStatus(c.status);
        platform::MediaCaptureAuthorization::setPromptAnswer(c.answer);
        load(Room{});
        // The answer arrives asynchronously, so a case that should run waits for the session. For
        // the cases that should not, the condition holds at once, and the idle run after it gives
        // a wrongly started session the chance to show.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return session->isRunning() == c.running; }, 10.0));
        driver->runUntilIdle();
        EXPECT_EQ(platform::MediaCaptureAuthorization::promptsShown(), c.prompts);
        EXPECT_EQ(session->isRunning(), c.running);
        EXPECT_EQ(controller->isCameraAccessGranted, c.granted);
        EXPECT_EQ(bool(controller->focusSquare), c.indicator);
        auto view = arView();
        ASSERT_TRUE(view);
        // The overlay exists in each case but is put into a view only when the session runs.
        EXPECT_EQ(bool(controller->coachingOverlay->superview()), c.running);
        // The rest concerns a running session's configuration, which the denied and restricted
        // cases do not have.
        if (!c.running) continue;
        const auto& configuration = session->configuration();
        EXPECT_EQ(configuration.planeDetection, PlaneDetection::horizontal() | PlaneDetection::vertical());
        EXPECT_FALSE(configuration.sceneReconstruction);
        EXPECT_EQ(configuration.worldAlignment, WorldAlignment::Gravity);
        EXPECT_TRUE(view->environment().sceneUnderstanding.contains(ARViewEnvironment::SceneUnderstandingOptions::occlusion()));
        EXPECT_EQ(view->environment().lighting.intensityExponent, 1.5f);
        // The cast yields the controller's SessionDelegate part, so two pointers of the same type
        // are compared.
        EXPECT_EQ(session->delegate().get(), static_cast<SessionDelegate*>(controller.get()));
        EXPECT_EQ(controller->coachingOverlay->goal(), CoachingGoal::AnyPlane);
        EXPECT_EQ(controller->coachingOverlay->session(), session);
        EXPECT_EQ(controller->coachingOverlay->superview(), view);
        int taps = 0;
        // Counts tap recognisers by type, as the view may carry others; a second one would handle
        // each tap twice.
        for (const auto& recognizer : view->gestureRecognizers())
            taps += bool(std::dynamic_pointer_cast<platform::TapGesture>(recognizer));
        EXPECT_EQ(taps, 1);
        // Sized to the root view by its constraints.
        EXPECT_EQ(controller->coachingOverlay->frame().size, controller->view()->bounds().size);
        // The controller and driver are dropped before the next case loads its own room.
        controller.reset();
        arDriver.reset();
    }
}

TEST_F(ARViewControllerTest, AControllerGoneBeforeTheAnswerDoesNothing) {
    platform::MediaCaptureAuthorization::setPromptAnswer(true);
    session = std::make_shared<Session>(artestroom::world(Room{}));
    zova::ARViewController::registerLayout(session);
    {
        // Asking for the view is what starts the permission request. The controller dies at the
        // end of this block with the answer still to come.
        auto gone = std::make_shared<zova::ARViewController>();
        (void)gone->view();
    }
    // Waiting for the prompt proves that the request really went out; otherwise a session that
    // stays stopped would prove nothing.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([] { return platform::MediaCaptureAuthorization::promptsShown() == 1; }, 10.0));
    // Delivers the positive answer, which must neither touch the destroyed controller nor start
    // the session.
    driver->runUntilIdle();
    EXPECT_FALSE(session->isRunning());
}

TEST_F(ARViewControllerTest, TheOverlayCoachesUntilTheFloorAndAResetChangesNothing) {
    // The floor turns up at 1.0 and there are no walls, so the overlay has no plane to end on
    // until then.
    loadGranted(Room{.floorAt = 1.0, .wallDistances = {}, .wallsAt = 0.1});
    EXPECT_TRUE(controller->coachingOverlay->isActive());
    frames(60);
    EXPECT_FALSE(controller->coachingOverlay->isActive());
    // Neither an active badge nor a view model was assigned in this test, so there is nothing to
    // place, and the stack is still empty below.
    controller->placeBadge(floorPoint());
    (void)controller;
    arDriver->requestReset(*controller->coachingOverlay);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(controller->arBadgeStack.count(), 0u);
    // The controller stands in for all three roles, since only the type of the presenter returned
    // matters here.
    auto presenter = controller->presentationControllerFor(controller, controller, controller);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::HalfModalPresentationController>(presenter));
}

// The indicator is switched off for the picture and back on afterwards, whether or not a picture
// came of it.
TEST_F(ARViewControllerTest, APictureShowsBadgesWithoutTheIndicatorAndTurnsItBackOn) {
    loadGranted(Room{.floorAt = 0.1, .wallDistances = {2}, .wallsAt = 0.1});
    controller->activeBadge = badge(11, 1);
    arDriver->tap(centre());
    ASSERT_EQ(controller->arBadgeStack.count(), 1u);
    ASSERT_TRUE(controller->focusSquare);

    platform::PhotoLibraryAuthorization::setAuthorizationStatus(platform::PhotoLibraryAuthorization::AccessLevel::AddOnly,
                                                                platform::PhotoLibraryAuthorization::Status::Authorized);
    platform::PhotoLibrary::sharedPhotoLibrary().setFolder((folder / "photos").string());
    // The later counts are relative to this one, so photos already in the folder do not matter.
    const auto before = platform::PhotoLibrary::sharedPhotoLibrary().fetchAssetsIgnoringAccess().size();
    controller->cameraTapped(nullptr);
    // Checked before any queued work runs: the indicator has to be off by the time cameraTapped
    // returns, or it could end up in the picture.
    EXPECT_FALSE(controller->focusSquare->isEnabled());
    driver->runUntilIdle();
    // Saving finishes asynchronously, so the test waits until exactly one more photo is there.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return platform::PhotoLibrary::sharedPhotoLibrary().fetchAssetsIgnoringAccess().size() == before + 1; }, 10.0));
    EXPECT_TRUE(controller->focusSquare->isEnabled());
    const auto sounds = platform::SystemSound::played();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.front().sound, 1108u);

    // No picture (empty bounds): nothing saved, no sound, the indicator back on all the same.
    arView()->setFrame({});
    controller->cameraTapped(nullptr);
    driver->runUntilIdle();
    EXPECT_TRUE(controller->focusSquare->isEnabled());
    EXPECT_EQ(platform::SystemSound::played().size(), 1u);
    // Still the one photo from the first picture, so the empty view added none.
    EXPECT_EQ(platform::PhotoLibrary::sharedPhotoLibrary().fetchAssetsIgnoringAccess().size(), before + 1);
}

// With a badge earned twice, two taps place two copies and a third is refused. A tap before any
// plane is detected is refused too, and costs none of the copies.
TEST_F(ARViewControllerTest, SingleStylePlacesAsManyCopiesAsEarnedAndOnlyOnDetectedPlanes) {
    loadGranted(Room{.floorAt = 2.0, .wallDistances = {2}, .wallsAt = 2.0});
    controller->activeBadge = badge(21, 2);
    platform::LogCapture log;
    std::vector<std::string> placedEvents;
    // Only placement events are kept, so whatever else is recorded cannot upset the comparison at
    // the end.
    zova::NUVTeleMetrics::setEventObserver(
        [&](const std::string& id, const std::string& origin, const std::optional<std::string>& value) {
            if (id == "ARAchievementPlaced") placedEvents.push_back(origin + " " + value.value_or("-"));
        });
    // The indicator has its anchor already, so a failed tap is measured against this count and not
    // against zero.
    const auto indicatorAnchors = arView()->scene().anchors().size();
    // The planes appear at 2.0, so this ray finds nothing although it points at the wall.
    arDriver->tap(centre());
    EXPECT_EQ(log.countContaining("DEBUG: Ray Cast result failed"), 1u);
    EXPECT_EQ(controller->arBadgeStack.count(), 0u);
    EXPECT_EQ(arView()->scene().anchors().size(), indicatorAnchors) << "only the indicator's";

    // Enough frames to pass 2.0, after which the same tap hits the wall.
    frames(150);
    // Kept because each placement puts a new object into activeBadge; this pointer is what
    // identifies the first copy later.
    const auto first = controller->activeBadge;
    arDriver->tap(centre());
    arDriver->tap(pointOf({0.5f, 0.3f, -2}));
    ASSERT_EQ(controller->arBadgeStack.count(), 2u);
    EXPECT_EQ(controller->arBadgeStack.entities.back(), first) << "most recent first";
    // The next copy is unequal to the placed one yet has the same badge id and no anchor, so
    // placing or removing one does not touch the other.
    EXPECT_FALSE(*controller->activeBadge == *first);
    EXPECT_EQ(controller->activeBadge->badgeID, 21);
    EXPECT_FALSE(controller->activeBadge->anchor);
    // Aimed at a free part of the wall, so it is the limit of two that refuses the tap and not a
    // badge in the way.
    arDriver->tap(pointOf({-0.5f, 0.3f, -2}));
    EXPECT_EQ(controller->arBadgeStack.count(), 2u);
    EXPECT_EQ(log.countContaining("DEBUG: max number of badges in scene already"), 1u);
    zova::NUVTeleMetrics::setEventObserver(nullptr);
    // One event per placement; the refusals before and after record none.
    EXPECT_EQ(placedEvents, (std::vector<std::string>{"ARViewController 21", "ARViewController 21"}));
    for (const auto& placed : controller->arBadgeStack.entities) {
        EXPECT_EQ(placed->modelEntity->accessibilityLabel(), "Badge 21");
        EXPECT_EQ(placed->modelEntity->accessibilityDescription(), "Tap to select, drag to move, or pinch to resize.");
        EXPECT_TRUE(placed->modelEntity->isAccessibilityElement());
    }
}

// With a view model the badges come from its list, first one first, and each placement takes its
// badge off the list. Once the list is empty further taps are refused until a badge is returned to
// it.
TEST_F(ARViewControllerTest, MultipleStyleTakesTheListInOrderAndAReturnedBadgeIsPlacedAgain) {
    loadGranted(Room{.floorAt = 0.1, .wallDistances = {2}, .wallsAt = 0.1});
    auto model = std::make_shared<zova::ARViewContainerViewModel>();
    model->badges.set({badge(1, 1), badge(2, 1), badge(3, 1)});
    controller->viewModel = model;
    // A copy of the shared pointers, needed for the comparisons because placing empties the
    // model's own list.
    const auto listed = model->badges.value();
    platform::LogCapture log;
    // The taps land at x = -0.3, 0 and 0.3 on the wall, far enough apart that none hits a badge
    // placed before, which would open its sheet.
    for (int tap = 0; tap < 3; ++tap) arDriver->tap(pointOf({-0.3f + 0.3f * tap, 0.3f, -2}));
    ASSERT_EQ(controller->arBadgeStack.count(), 3u);
    // The stack has the most recent badge first, so the list comes back reversed.
    EXPECT_EQ(controller->arBadgeStack.entities, (std::vector<std::shared_ptr<zova::ARBadge>>{listed[2], listed[1], listed[0]}));
    EXPECT_TRUE(model->badges.value().empty());
    arDriver->tap(pointOf({0, -0.5f, -2}));
    EXPECT_EQ(log.countContaining("DEBUG: max number of badges in scene already"), 1u);

    // Removed through the sheet's path: back at the end of the list, then placed again.
    auto removed = controller->arBadgeStack.remove(listed[1]->anchor.get());
    arView()->scene().removeAnchor(removed->anchor);
    model->append(removed);
    arDriver->tap(pointOf({0, -0.5f, -2}));
    EXPECT_EQ(controller->arBadgeStack.count(), 3u);
    EXPECT_EQ(controller->arBadgeStack.entities.front(), removed);
    EXPECT_TRUE(model->badges.value().empty());
}

// At 1 and 2 m the scale is expected to stay at 0.75, and at 3 m to be 9 × 0.107142866, about
// 0.964, so nearby badges do not shrink below 0.75.
TEST_F(ARViewControllerTest, AFramedBadgeGrowsWithItsDistance) {
    const struct {
        float wall;
        float scale;
    } cases[] = {{1, 0.75f}, {2, 0.75f}, {3, 9 * 0.107142866f}};
    // Each distance gets a room, controller and badge of its own, so the one badge in the stack
    // belongs to this case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wall);
        loadGranted(Room{.floorAt = -1, .wallDistances = {c.wall}, .wallsAt = 0.1});
        controller->activeBadge = badge(5, 1);
        arDriver->tap(centre());
        ASSERT_EQ(controller->arBadgeStack.count(), 1u);
        EXPECT_NEAR(controller->arBadgeStack.entities.front()->anchor->scale().x, c.scale, 1e-5f);
        EXPECT_EQ(controller->arBadgeStack.entities.front()->anchor->scale().x,
                  controller->arBadgeStack.entities.front()->anchor->scale().z);
        controller.reset();
        arDriver.reset();
    }
}

// The plane a badge lies on decides its gestures: a wall badge can be moved and scaled, a floor
// badge turned as well.
TEST_F(ARViewControllerTest, AWallBadgeCannotTurnButAFloorBadgeCan) {
    loadGranted(Room{.floorAt = 0.1, .wallDistances = {3}, .wallsAt = 0.1});
    controller->activeBadge = badge(8, 2);
    // Beyond 2.4 m the floor shows below the wall.
    const auto floorPoint = pointOf({0, -artestroom::FloorDepth, -2.8f});
    const auto wallPoint = pointOf({0.3f, 0.4f, -3});
    arDriver->tap(wallPoint);
    arDriver->tap(floorPoint);
    ASSERT_EQ(controller->arBadgeStack.count(), 2u);
    // The most recent is first: the floor was tapped last and so is at index 0, the wall badge at
    // index 1.
    auto onFloor = controller->arBadgeStack.entities[0];
    auto onWall = controller->arBadgeStack.entities[1];
    // The fallbacks are the failing values, so an isVertical that was never set fails either
    // check.
    ASSERT_TRUE(onWall->isVertical.value_or(false));
    ASSERT_FALSE(onFloor->isVertical.value_or(true));

    // Compared exactly, not within a tolerance: with no rotation gesture installed the twist must
    // not change the orientation at all.
    const auto wallTurn = onWall->modelEntity->orientation();
    arDriver->twist(wallPoint, 0.8);
    EXPECT_EQ(onWall->modelEntity->orientation(), wallTurn);
    // The model's origin in world space. The wall faces along z, so an unchanged z means that the
    // drag moved the badge only within the wall.
    const float wallZ = onWall->modelEntity->convertPositionTo({}, nullptr).z;
    arDriver->drag(wallPoint, {wallPoint.x - 40, wallPoint.y + 20});
    EXPECT_NEAR(onWall->modelEntity->convertPositionTo({}, nullptr).z, wallZ, 1e-3f) << "stays on the wall";

    // The recognisers installed per badge: translation and scale on the wall, all three on the floor.
    auto countOn = [&](const std::shared_ptr<Entity>& entity) {
        int translation = 0, rotation = 0, scale = 0;
        for (const auto& recognizer : arView()->gestureRecognizers()) {
            // The comparison adds 0 or 1, so recognisers belonging to the other badge are passed
            // over.
            if (auto g = std::dynamic_pointer_cast<EntityTranslationGesture>(recognizer)) translation += g->entity() == entity;
            if (auto g = std::dynamic_pointer_cast<EntityRotationGesture>(recognizer)) rotation += g->entity() == entity;
            if (auto g = std::dynamic_pointer_cast<EntityScaleGesture>(recognizer)) scale += g->entity() == entity;
        }
        return std::array<int, 3>{translation, rotation, scale};
    };
    EXPECT_EQ(countOn(onWall->modelEntity), (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(countOn(onFloor->modelEntity), (std::array<int, 3>{1, 1, 1}));
}

TEST_F(ARViewControllerTest, ATapOnAPlacedBadgeOpensItsSheetOverTheSceneAndPlacesNothing) {
    loadGranted(Room{.floorAt = 0.1, .wallDistances = {2}, .wallsAt = 0.1});
    // Earned three times, so after the first placement the limit would still allow more: the
    // second tap places nothing because it hits the badge.
    controller->activeBadge = badge(4, 3);
    arDriver->tap(centre());
    ASSERT_EQ(controller->arBadgeStack.count(), 1u);
    // The same point as before, where the badge now lies in front of the wall.
    arDriver->tap(centre());
    driver->runUntilIdle();
    EXPECT_EQ(controller->arBadgeStack.count(), 1u);
    auto host = std::dynamic_pointer_cast<platform::declarative::HostingController>(controller->presentedViewController());
    ASSERT_TRUE(host);
    // This style keeps the view underneath in place, and with the clear background the scene stays
    // visible behind the sheet.
    EXPECT_EQ(host->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::OverFullScreen);
    EXPECT_EQ(host->view()->backgroundColor(), platform::Color::clear());
}

}  // namespace
}  // namespace arviewcontrollertest
