/*
 * Tests how the viewer's AR container sets up its controller and keeps it in step. show() opens
 * the viewer with either one record or a list, after which the tests read the shared view model
 * and the controller. A changed beacon value asks for a picture, but the container reacts when the
 * run loop turns, so tests drain the loop before they check. Pictures finish later still, which is
 * why the tests wait for them or flush them before counting. The remaining cases cover a lost AR
 * view, a scene of the wrong class and the release of everything on closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/achievements/ui/ar/ARViewContainerTestSupport.hpp"

namespace arviewcontainertest {
namespace {

using arviewertest::ARViewerTest;

// R1 earned three times, R2 once; R3 is not in the learner's list, so its record has no count.
constexpr const char* Definitions = R"([
    {"badgeId": 501, "badgeType": "MILESTONE", "title": "Opener", "description": "Open the store.", "sortOrder": 1,
     "modifiedTimestamp": 1765000000000, "programBadge": false, "invisible": false},
    {"badgeId": 502, "badgeType": "MILESTONE", "title": "Closer", "description": "Close the till.", "sortOrder": 2,
     "modifiedTimestamp": 1765000000000, "programBadge": false, "invisible": false},
    {"badgeId": 503, "badgeType": "MILESTONE", "title": "Greeter", "description": "Welcome a guest.", "sortOrder": 3,
     "modifiedTimestamp": 1765000000000, "programBadge": false, "invisible": false}])";
constexpr const char* Earned = R"([
    {"badgeId": 501, "dateEarnedTimestamp": 1765000300000, "totalTimesEarned": 3},
    {"badgeId": 502, "dateEarnedTimestamp": 1765000200000, "totalTimesEarned": 1}])";

class ARViewContainerTest : public ARViewerTest {
protected:
    // Uses EXPECT because an ASSERT_ macro can't be used in a function that returns a value. The
    // size is tested first, so records[2] isn't read when the import came out short.
    std::vector<arviewertest::Record> threeRecords() {
        auto records = importedRecords(Definitions, Earned, {501, 502, 503});
        EXPECT_TRUE(records.size() == 3 && !records[2]->totalTimesEarned());
        return records;
    }
    // Turns a missing path into an empty string, so a test can check with empty() that the fetcher
    // really has one.
    static std::string badgeImagePath(std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeAchievementBadge, id).value_or("");
    }
};

// Filled by position, so the field order matters to AllThree. The earned value is the one the
// finished badge should show: 503 has no count in its record and is listed with 1.
struct ExpectedBadge {
    long id;
    const char* title;
    const char* description;
    long earned;
};

void expectBadges(const std::vector<std::shared_ptr<zova::ARBadge>>& badges, const std::vector<ExpectedBadge>& expected,
                  bool withPaths) {
    // Stops here on a different size, since the loop indexes both lists with the same i.
    ASSERT_EQ(badges.size(), expected.size());
    for (std::size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        const auto& badge = *badges[i];
        EXPECT_EQ(badge.badgeID, expected[i].id);
        EXPECT_EQ(badge.badgeTitle, expected[i].title);
        EXPECT_EQ(badge.badgeDescription, expected[i].description);
        EXPECT_EQ(badge.badgeDate, "");
        EXPECT_EQ(badge.numberOfTimesEarned, expected[i].earned) << "an absent count is one";
        // value() throws if the fetcher has no path, so withPaths needs a signed-in locale. With
        // false that branch isn't evaluated and the badge's path must be empty.
        EXPECT_EQ(badge.badgePath, withPaths ? zova::NUVNetworkImageFetcher::sharedInstance()
                                                   .imagePathForType(zova::NUVImageTypeAchievementBadge, expected[i].id)
                                                   .value()
                                             : "");
        EXPECT_FALSE(badge.anchor);
    }
}

// In the order in which threeRecords() returns them, since expectBadges compares place by place.
const std::vector<ExpectedBadge> AllThree = {
    {501, "Opener", "Open the store.", 3}, {502, "Closer", "Close the till.", 1}, {503, "Greeter", "Welcome a guest.", 1}};

TEST_F(ARViewContainerTest, TheMultipleStyleFillsTheSharedListInOrderAndSetsNoActiveBadge) {
    show(nullptr, threeRecords());
    ASSERT_TRUE(controller);
    expectBadges(viewModel->badges.value(), AllThree, true);
    // The comparison above takes its expected path from the same fetcher, so this makes sure that
    // the path is not simply empty on both sides.
    ASSERT_FALSE(badgeImagePath(501).empty());
    EXPECT_FALSE(controller->activeBadge);
    EXPECT_EQ(controller->viewModel, viewModel) << "the viewer's own list, not a copy";
    EXPECT_TRUE(controller->arView.lock()) << "made from the scene, with its AR view";
}

TEST_F(ARViewContainerTest, WithoutASignedInLocaleTheFetcherHasNoPathAndTheBadgesHaveNone) {
    // Imported while still signed in, so that the missing locale is met by the container's path
    // lookup and not by the import.
    auto records = threeRecords();
    signIn(std::nullopt);
    show(nullptr, records);
    expectBadges(viewModel->badges.value(), AllThree, false);
}

TEST_F(ARViewContainerTest, TheSingleStyleLeavesTheListEmptyAndHandsTheBadgeToTheController) {
    auto records = threeRecords();
    show(records[0], {});
    ASSERT_TRUE(controller);
    EXPECT_TRUE(viewModel->badges.value().empty());
    ASSERT_TRUE(controller->activeBadge);
    expectBadges({controller->activeBadge}, {AllThree[0]}, true);
    EXPECT_EQ(controller->viewModel, viewModel);
}

TEST_F(ARViewContainerTest, EachListChangeIsAnnouncedBeforeItIsStored) {
    // Sizes read from inside the announcement. Adding three badges one by one gives 0, 1, 2 when
    // each is announced before it is stored, but would give 1, 2, 3 if it came after.
    std::vector<std::size_t> seenBefore;
    auto records = threeRecords();
    auto subscription = viewModel->objectWillChange().subscribe(
        [&](const std::uint64_t&) { seenBefore.push_back(viewModel->badges.value().size()); });
    show(nullptr, records);
    // The first call is the subscription's own reading of the current value.
    EXPECT_EQ(seenBefore, (std::vector<std::size_t>{0, 0, 1, 2}));
}

// Two changes within one turn of the loop lead to one update: the counter ends at the beacon's
// value, 2, yet a single picture is saved.
TEST_F(ARViewContainerTest, ABeaconThatMovedTakesOnePictureWithoutTheIndicatorAndShowsItAgain) {
    show(nullptr, threeRecords());
    ASSERT_TRUE(controller && controller->focusSquare);
    const auto before = photos();
    beacon->set(1);
    beacon->set(2);
    EXPECT_TRUE(controller->focusSquare->isEnabled()) << "nothing before the update";
    (void)platform::RunLoop::main().drainOnce();  // the turn's end updates the container
    // The loop was drained just once to stop at this moment, with the indicator hidden and the
    // picture not yet finished. Running until idle could go past it.
    EXPECT_EQ(controller->screenshotCounter, 2);
    EXPECT_FALSE(controller->focusSquare->isEnabled()) << "off while the picture is taken";
    driver->runUntilIdle();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return photos() == before + 1; }, 10));
    EXPECT_EQ(shutterSounds(), 1u);
    EXPECT_TRUE(controller->focusSquare->isEnabled());

    other->set(1);  // the viewer re-renders, the beacon unchanged
    driver->runUntilIdle();
    // Lets a picture that was wrongly started finish first, so that it would show up in the count
    // below.
    flushPhotos();
    EXPECT_EQ(photos(), before + 1);
    EXPECT_EQ(shutterSounds(), 1u);
    EXPECT_TRUE(controller->focusSquare->isEnabled());
    EXPECT_EQ(controller->screenshotCounter, 2);
}

TEST_F(ARViewContainerTest, WithTheARViewGoneNoPictureIsTakenAndTheRequestIsNotRepeated) {
    show(nullptr, threeRecords());
    ASSERT_TRUE(controller && controller->focusSquare);
    // The superview held the last strong reference, as the failed lock() below confirms, so the
    // controller is left with a weak pointer to nothing.
    controller->arView.lock()->removeFromSuperview();
    driver->runUntilIdle();
    ASSERT_FALSE(controller->arView.lock());
    beacon->set(1);
    driver->runUntilIdle();
    // Forces another update with the same beacon value. A request that had not been counted as
    // served would be tried again here.
    other->set(1);
    driver->runUntilIdle();
    flushPhotos();
    EXPECT_EQ(controller->screenshotCounter, 1) << "the request counts as served";
    EXPECT_EQ(photos(), 0u);
    EXPECT_EQ(shutterSounds(), 0u);
    EXPECT_TRUE(controller->focusSquare->isEnabled()) << "not left switched off";
}

TEST_F(ARViewContainerTest, ASceneOfAnotherClassGivesABareControllerThatNeverTakesAPicture) {
    // Has to come before show(), which makes the controller from the registered screen. The plain
    // ViewController returned here is not an ARViewController, so the container falls back to a
    // bare one that gets no view model or badges.
    ASSERT_TRUE(zova::NUVStoryboardAdditions::addScreen(zova::NUVStoryboardAdditions::MainStoryboardName,
                                                        zova::ARViewController::StoryboardIdentifier,
                                                        [] { return std::make_shared<platform::ViewController>(); }));
    show(nullptr, threeRecords());
    ASSERT_TRUE(controller);
    EXPECT_TRUE(viewModel->badges.value().empty());
    EXPECT_FALSE(controller->viewModel);
    EXPECT_FALSE(controller->activeBadge);
    beacon->set(1);
    driver->runUntilIdle();
    EXPECT_EQ(controller->screenshotCounter, 0) << "the coordinator keeps no controller to update";
    flushPhotos();
    EXPECT_EQ(photos(), 0u);
}

TEST_F(ARViewContainerTest, ClosingTheViewerReleasesTheControllerItsViewSceneAndIndicator) {
    show(nullptr, threeRecords());
    ASSERT_TRUE(controller && controller->focusSquare);
    // Weak pointers are taken while everything is alive. The test then drops its own reference,
    // the host and the window's root, and lets the loop finish pending work, so any pointer that
    // survives means that something else still owns the object.
    std::weak_ptr<zova::ARViewController> weakController = controller;
    std::weak_ptr<platform::ar::ARSceneView> weakView = controller->arView;
    std::weak_ptr<zova::FocusEntity> weakIndicator = controller->focusSquare;
    controller.reset();
    host.reset();
    window->setRootViewController(nullptr);
    driver->runUntilIdle();
    EXPECT_TRUE(weakController.expired());
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakIndicator.expired());
    EXPECT_EQ(viewModel->badges.value().size(), 3u) << "the viewer's list outlives the controller";
}

}  // namespace
}  // namespace arviewcontainertest

