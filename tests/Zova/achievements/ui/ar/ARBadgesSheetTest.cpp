/*
 * Exercises the badge card of the AR viewer through real taps, accessibility labels and rendered
 * pixels. Most tests start in openCardOfWallBadge, which imports two records, places the first
 * badge with one tap on the wall, opens its card with a second tap at the same point and then
 * empties the event log. From there a test acts through the card's labels and compares the badge,
 * the AR scene, the viewer's list and the recorded events. A few tests build the sheet directly,
 * without a controller, to isolate its callback, its removal path or its marketing report. One
 * parameterised test repeats the opening for several devices and text sizes and measures the
 * layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/arview/testing/ARSceneViewDriver.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/achievements/ui/ar/ARBadgesSheet.hpp"
#include "tests/Zova/achievements/ui/ar/ARViewContainerTestSupport.hpp"

namespace arbadgessheettest {
namespace {

using arviewertest::ARViewerTest;
using platform::Color;
namespace colors = platform::declarative::Colors;

// The ids have to match those in Earned and the list given to importedRecords. Badge 601 has the
// lower sortOrder, the later earned time and the first place in that list, and the tests count on
// it being the one that the first tap places.
constexpr const char* Definitions = R"([
    {"badgeId": 601, "badgeType": "MILESTONE", "title": "Window Dresser", "description": "Dress a window for the season.",
     "sortOrder": 1, "modifiedTimestamp": 1765000000000, "programBadge": false, "invisible": false},
    {"badgeId": 602, "badgeType": "MILESTONE", "title": "Till Master", "description": "Close the till without a gap.",
     "sortOrder": 2, "modifiedTimestamp": 1765000000000, "programBadge": false, "invisible": false}])";
constexpr const char* Earned = R"([
    {"badgeId": 601, "dateEarnedTimestamp": 1765000300000, "totalTimesEarned": 1},
    {"badgeId": 602, "dateEarnedTimestamp": 1765000200000, "totalTimesEarned": 1}])";

// Expected spoken names in the order of ARBadgesSheet::frameColors().
// EachSwatchSpeaksItsColoursDescription compares the two as whole lists, so a new, dropped or
// moved colour has to be mirrored here.
const char* const FrameColorNames[] = {"white", "black", "gray", "red", "orange", "yellow", "green", "blue", "purple"};

// The viewer with two badges; the first placed on the wall 2 m ahead and its card opened by a tap
// on it, as the learner does.
class ARBadgesSheetTest : public ARViewerTest {
protected:
    // Returns void because the ASSERT_ macros need that. The given frame colour is the one the
    // card opens with, and white is used when a test doesn't care.
    void openCardOfWallBadge(Color frame = Color::white()) {
        show(nullptr, importedRecords(Definitions, Earned, {601, 602}));
        ASSERT_TRUE(controller);
        view = controller->arView.lock();
        ASSERT_TRUE(view);
        arDriver = std::make_unique<platform::ar::ARSceneViewDriver>(*driver, view);
        // One screen point serves both taps: the first finds the wall there and places the badge,
        // the second finds the badge now hanging at that spot.
        const platform::Point onWall = *view->project({0, 0, -2});
        arDriver->tap(onWall);
        ASSERT_EQ(controller->arBadgeStack.count(), 1u);
        badge = controller->arBadgeStack.entities.front();
        ASSERT_TRUE(badge->anchor && badge->frameEntity);
        // Set between the two taps, so the colour is already in place when the card is built and
        // its swatch starts out selected.
        badge->selectedFrameColor.set(frame);
        arDriver->tap(onWall);
        advance(1);  // the presentation's animation
        ASSERT_TRUE(card()) << "a tap on the placed badge opens its card";
        // Forgets whatever placing and opening recorded. Tests can then compare the whole vector
        // and so also notice an extra event.
        events.clear();
    }
    // Null while nothing is presented, so tests use it as the answer to whether the card is open.
    std::shared_ptr<platform::ViewController> card() const { return controller->presentedViewController(); }
    // Ids in list order, which is the order in which badges come up for placing. After
    // openCardOfWallBadge this is just "602", since placing 601 took it off the list.
    std::vector<std::string> badgeIDsLeft() const {
        std::vector<std::string> ids;
        for (const auto& left : viewModel->badges.value()) ids.push_back(std::to_string(left->badgeID));
        return ids;
    }
    // False means that no view has the label or that the tap was not delivered. The clock moves on
    // in either of the tap's outcomes, so a dismissal started by the tap has finished on return
    // and card() can be checked at once.
    bool tapLabel(const std::string& label) {
        auto found = driver->findByLabel(label);
        if (!found) return false;
        const bool tapped = driver->tap(found);
        advance(1);  // a dismissal's animation
        return tapped;
    }
    // Every part of the frame itself (not the canvas or the picture) in one simple material.
    std::vector<platform::ar::Material> frameMaterials() const {
        std::vector<platform::ar::Material> found;
        // A std::function rather than auto, because the lambda calls itself by name. The early
        // return compares addresses and skips the canvas and picture entities together with
        // everything below them.
        std::function<void(const platform::ar::Entity&)> walk = [&](const platform::ar::Entity& entity) {
            if (&entity == badge->canvasEntity.get() || &entity == badge->badgeEntity.get()) return;
            // An entity without a model adds no materials, but its children are still visited, so
            // pure grouping entities don't hide the parts below them.
            if (auto model = entity.components().get<platform::ar::ModelComponent>())
                found.insert(found.end(), model->materials.begin(), model->materials.end());
            for (const auto& child : entity.children()) walk(*child);
        };
        walk(*badge->frameEntity);
        return found;
    }

    // Strong reference to a view that the controller exposes through a weak one. It keeps
    // projection and the scene's anchors usable for the whole test.
    std::shared_ptr<platform::ar::ARSceneView> view;
    std::unique_ptr<platform::ar::ARSceneViewDriver> arDriver;
    // Held by the fixture so that the badge can still be inspected after Remove has emptied the
    // controller's stack.
    std::shared_ptr<zova::ARBadge> badge;
};

// Whether the swatch of that label shows its ring: the darkest pixel where the ring runs above
// the dot (the ring is the primary colour, black in light appearance; the card is light grey).
bool ringShows(platform::TestDriver& driver, platform::Window& window, const std::string& label) {
    // A missing swatch also gives false, so a test expecting no ring should make sure by other
    // means that the swatch exists, as the first test does with its ASSERT_TRUE.
    auto swatch = driver.findByLabel(label);
    if (!swatch) return false;
    constexpr double Scale = 2;
    auto image = platform::snapshot(window, Scale);
    const platform::Rect frame = swatch->convertRect(swatch->bounds(), nullptr);
    int darkest = 255;
    const std::size_t x = std::size_t(frame.midX() * Scale);
    // Five samples straight up from the centre, half a point apart, which at scale 2 is one pixel
    // row each. With midY at 100 they run from 82.5 to 84.5 and read rows 165 to 169, enough to
    // meet the ring despite rounding.
    for (double y = frame.midY() - 17.5; y <= frame.midY() - 15.5; y += 0.5) {
        const auto* pixel = &image->rgba()[(std::size_t(y * Scale) * image->width() + x) * 4];
        // The largest channel stands for a pixel's brightness, so pure red counts as 255 and a
        // coloured dot isn't taken for the dark ring. The minimum then keeps the darkest of the
        // samples.
        darkest = std::min(darkest, std::max({int(pixel[0]), int(pixel[1]), int(pixel[2])}));
    }
    return darkest < 100;
}

// Checks the trait and the pixels separately for each swatch, so a selection that is spoken but
// not drawn, or drawn but not spoken, fails.
TEST_F(ARBadgesSheetTest, OnlyTheFrameColoursSwatchIsRingedAndSelected) {
    openCardOfWallBadge(colors::red());
    const std::string text = platform::describe(*window);
    EXPECT_NE(text.find("Window Dresser"), std::string::npos) << text;
    EXPECT_NE(text.find("Dress a window for the season."), std::string::npos);
    for (const char* name : {"white", "black", "gray", "red", "orange"}) {  // the ones on a phone's screen
        SCOPED_TRACE(name);
        auto swatch = driver->findByLabel(name);
        ASSERT_TRUE(swatch);
        const bool selected = std::string(name) == "red";
        EXPECT_EQ((swatch->accessibilityTraits() & platform::AccessibilityTrait::Selected) != 0, selected);
        EXPECT_EQ(ringShows(*driver, *window, name), selected) << name;
    }
}

TEST_F(ARBadgesSheetTest, ChoosingBlueMovesTheRingRecoloursTheFrameInTheRoomAndIsRecorded) {
    app->applyProfile(platform::DeviceProfile::tablet());  // every swatch on screen
    // Starts from red so that the test sees the ring both arrive at blue and leave the earlier
    // choice.
    openCardOfWallBadge(colors::red());
    ASSERT_TRUE(tapLabel("blue"));
    EXPECT_EQ(badge->selectedFrameColor.value(), colors::blue());
    EXPECT_EQ(badge->selectedCanvasColor.value(), colors::white()) << "the callback wrote the canvas colour unchanged";
    EXPECT_TRUE(ringShows(*driver, *window, "blue"));
    EXPECT_FALSE(ringShows(*driver, *window, "red"));
    EXPECT_NE(driver->findByLabel("blue")->accessibilityTraits() & platform::AccessibilityTrait::Selected, 0u);
    const auto materials = frameMaterials();
    // Without this an empty result would let the loop below pass with nothing checked.
    ASSERT_FALSE(materials.empty());
    for (const auto& material : materials) {
        const auto* simple = std::get_if<platform::ar::SimpleMaterial>(&material);
        ASSERT_TRUE(simple);
        EXPECT_EQ(simple->color, (platform::ar::MaterialColor{0, 0, 1, 1}));
        EXPECT_EQ(simple->roughness, 0);
        EXPECT_EQ(simple->metallic, 0);
    }
    // Exactly one event, carrying the colour's spoken name.
    EXPECT_EQ(events, (std::vector<std::string>{"ARAchievementFrameColorChanged ARBadgesSheet blue"}));
    EXPECT_TRUE(card()) << "a colour choice keeps the card open";
}

TEST_F(ARBadgesSheetTest, TheCallbackHearsTheNewFrameAndTheUnchangedCanvasColour) {
    auto plain = std::make_shared<zova::ARBadge>(7, "", "Seven", "", "", 1);
    // Gray differs from the white canvas seen in the previous test, so a callback that passed a
    // default instead of the badge's own canvas colour would be noticed.
    plain->selectedCanvasColor.set(colors::gray());
    std::vector<std::pair<Color, Color>> heard;
    // Built without a controller and never shown: selectFrameColor is called directly, and the
    // callback receives the frame colour first and the canvas colour second.
    zova::ARBadgesSheet sheet({}, plain, std::nullopt, [&](Color frame, Color canvas) { heard.push_back({frame, canvas}); });
    sheet.selectFrameColor(colors::blue());
    EXPECT_EQ(heard, (std::vector<std::pair<Color, Color>>{{colors::blue(), colors::gray()}}));
    EXPECT_EQ(plain->selectedFrameColor.value(), colors::blue()) << "without a frame only the colour changes";
}

TEST_F(ARBadgesSheetTest, EachSwatchSpeaksItsColoursDescription) {
    app->applyProfile(platform::DeviceProfile::tablet());
    openCardOfWallBadge();
    std::vector<std::string> labels;
    for (const Color& color : zova::ARBadgesSheet::frameColors()) labels.push_back(colors::description(color));
    EXPECT_EQ(labels, std::vector<std::string>(std::begin(FrameColorNames), std::end(FrameColorNames)));
    for (const char* name : FrameColorNames) EXPECT_TRUE(driver->findByLabel(name)) << name;
    // The four named colours are none of the nine; a colour of theirs reads its own name.
    zova::ARBadgesSheet sheet({}, badge, std::nullopt, {});
    EXPECT_EQ(sheet.accessibilityLabel(Color(0.98, 0.90, 0.73)), "Peach");
    EXPECT_EQ(sheet.accessibilityLabel(Color(1.00, 0.99, 0.84)), "Cream");
}

// Follows badge 601 full circle: first in the list, off it once placed, then appended behind 602
// on removal, which gives 602, 601.
TEST_F(ARBadgesSheetTest, RemoveTakesTheBadgeOutOfTheRoomAndBackToTheEndOfTheList) {
    openCardOfWallBadge();
    ASSERT_EQ(badgeIDsLeft(), (std::vector<std::string>{"602"}));
    ASSERT_TRUE(tapLabel("Remove"));
    const auto& anchors = view->scene().anchors();
    EXPECT_EQ(std::find(anchors.begin(), anchors.end(), badge->anchor), anchors.end()) << "out of the room";
    EXPECT_EQ(controller->arBadgeStack.count(), 0u);
    EXPECT_EQ(badgeIDsLeft(), (std::vector<std::string>{"602", "601"})) << "up next only after the others";
    EXPECT_EQ(events, (std::vector<std::string>{"ARAchievementRemoved ARBadgesSheet 601"}));
    EXPECT_FALSE(card()) << "closed";
}

TEST_F(ARBadgesSheetTest, ABadgeWithoutAnchorIsNotRemovedAndTheCardStays) {
    openCardOfWallBadge();
    // Keeps the anchor entity alive while the badge has none and lets the last line put it back.
    auto anchor = badge->anchor;
    badge->anchor.reset();
    // The button still takes the tap, so tapLabel is true. The checks below show that the tap then
    // changes nothing and records nothing.
    ASSERT_TRUE(tapLabel("Remove"));
    EXPECT_TRUE(card());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(controller->arBadgeStack.count(), 1u);
    EXPECT_EQ(badgeIDsLeft(), (std::vector<std::string>{"602"}));
    badge->anchor = anchor;
}

// A card whose controller went away: the removal is only recorded and the card closes.
TEST_F(ARBadgesSheetTest, WithTheControllerGoneRemoveOnlyRecordsAndCloses) {
    auto placed = std::make_shared<zova::ARBadge>(9, "", "Nine", "Placed nine", "", 1);
    // Given an anchor because Remove does nothing for a badge without one. The absent controller
    // is then the sole difference from an ordinary removal.
    placed->anchor = std::make_shared<platform::ar::AnchorEntity>();
    auto presenter = std::make_shared<platform::ViewController>();
    window->setRootViewController(presenter);
    driver->runUntilIdle();
    // An empty weak pointer locks to null, just as one does whose controller has been destroyed.
    std::weak_ptr<zova::ARViewController> gone;
    auto sheet = std::make_shared<platform::declarative::HostingController>(zova::ARBadgesSheet(gone, placed, std::nullopt, {}));
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::OverFullScreen);
    presenter->present(sheet, false);
    driver->runUntilIdle();
    ASSERT_TRUE(presenter->presentedViewController());
    ASSERT_TRUE(tapLabel("Remove"));
    EXPECT_EQ(events, (std::vector<std::string>{"ARAchievementRemoved ARBadgesSheet 9"}));
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_TRUE(placed->anchor) << "the badge is left as it is";
    window->setRootViewController(nullptr);
}

TEST_F(ARBadgesSheetTest, ATapOutsideTheCardAndTheCloseButtonEachCloseIt) {
    openCardOfWallBadge();
    // Near the top of the window on its centre line, above the card, which sits at the bottom of
    // the screen.
    driver->tapAt({window->bounds().midX(), 60});
    advance(1);
    EXPECT_FALSE(card()) << "outside the card";
    EXPECT_EQ(controller->arBadgeStack.count(), 1u) << "closing changes nothing in the room";

    // Opens the card again with the same tap, which also shows that the badge still hangs where it
    // was.
    arDriver->tap(*view->project({0, 0, -2}));
    advance(1);
    ASSERT_TRUE(card());
    ASSERT_TRUE(tapLabel("Close"));
    EXPECT_FALSE(card());
}

// One device and text size with the expected outcome. The name becomes the suffix of the generated
// test's name, so it must be unique and made of letters and digits.
struct CardCase {
    const char* name;
    platform::DeviceProfile profile;
    platform::ContentSizeCategory category;
    // An expectation, not an input: it selects which set of height checks the test runs.
    bool tallerThanScreen;
};

class ARBadgesSheetLayoutTest : public ARBadgesSheetTest, public ::testing::WithParamInterface<CardCase> {};

// The card is its content's height (the screen's at most, then it scrolls), 300 to the scaled 500
// points wide; at an accessibility size the header stacks and the close button keeps to the top.
TEST_P(ARBadgesSheetLayoutTest, TheCardFollowsItsContent) {
    auto profile = GetParam().profile;
    profile.contentSizeCategory = GetParam().category;
    app->applyProfile(profile);
    openCardOfWallBadge();
    std::shared_ptr<platform::ScrollView> scroll;
    // Depth-first search that keeps the first scroll view it meets. Once scroll is set, the later
    // checks leave it alone, so a nested scroll view can't replace the card's own.
    std::function<void(const std::shared_ptr<platform::View>&)> find = [&](const std::shared_ptr<platform::View>& at) {
        for (const auto& sub : at->subviews()) {
            if (auto found = std::dynamic_pointer_cast<platform::ScrollView>(sub); found && !scroll) scroll = found;
            if (!scroll) find(sub);
        }
    };
    find(card()->view());
    ASSERT_TRUE(scroll);
    const platform::Rect frame = scroll->convertRect(scroll->bounds(), nullptr);
    // Scaling 1 yields the bare factor for this text size. A factor of 1.5, for example, would
    // allow a width of up to 750.5 points, the half point being room for rounding.
    const double scale = platform::FontMetrics(platform::TextStyle::Title3).scaledValue(1, GetParam().category);
    EXPECT_GE(frame.width(), 300);
    EXPECT_LE(frame.width(), 500 * scale + 0.5);
    const platform::Rect safe = card()->view()->bounds().insetBy(card()->view()->safeAreaInsets());
    if (GetParam().tallerThanScreen) {
        EXPECT_GT(scroll->contentSize().height, frame.height()) << "it scrolls";
        EXPECT_NEAR(frame.height(), safe.height(), 0.5) << "as tall as the screen";
    } else {
        EXPECT_NEAR(frame.height(), scroll->contentSize().height, 0.5) << "as tall as what it shows";
        EXPECT_NEAR(frame.maxY(), safe.maxY(), 0.5) << "at the bottom";
    }
    auto title = driver->findByText("Window Dresser");
    auto close = driver->findByLabel("Close");
    ASSERT_TRUE(title && close);
    const platform::Rect titleFrame = title->convertRect(title->bounds(), nullptr);
    const platform::Rect closeFrame = close->convertRect(close->bounds(), nullptr);
    if (platform::isAccessibilityCategory(GetParam().category)) {
        EXPECT_GT(titleFrame.minY(), closeFrame.maxY() - 1) << "the texts below the thumbnail";
        EXPECT_NEAR(closeFrame.minY(), frame.minY() + 16, 1) << "the close button at the header's top";
    } else {
        // The title's lower edge serves as the middle of the header, with 24 points of leeway for
        // the close button's centre.
        EXPECT_NEAR(closeFrame.midY(), titleFrame.maxY(), 24) << "the close button centred on the header";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ARBadgesSheetLayoutTest,
    ::testing::Values(CardCase{"phone", platform::DeviceProfile::phone(), platform::ContentSizeCategory::Large, false},
                      CardCase{"tablet", platform::DeviceProfile::tablet(), platform::ContentSizeCategory::Large, false},
                      CardCase{"phoneLargestText", platform::DeviceProfile::phone(),
                               platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the same presentation without and with the permission, so the empty result of the first
// pass is set against the single state of the second.
TEST_F(ARBadgesSheetTest, TheCardsStateReachesMarketingOnlyWhileTheLearnerAllowsIt) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // The recorded calls are shared by the whole process, so each pass starts from none, and
        // the last line leaves none behind for other tests.
        platform::MarketingAnalytics::clearCalls();
        signIn("en_US", allowed);
        auto presenter = std::make_shared<platform::ViewController>();
        window->setRootViewController(presenter);
        driver->runUntilIdle();
        auto sheet = std::make_shared<platform::declarative::HostingController>(
            zova::ARBadgesSheet({}, std::make_shared<zova::ARBadge>(3, "", "Three", "", "", 1), std::nullopt, {}));
        presenter->present(sheet, false);
        driver->runUntilIdle();
        std::vector<std::string> states;
        for (const auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == platform::MarketingAnalytics::Kind::State) states.push_back(call.name);
        EXPECT_EQ(states, allowed ? std::vector<std::string>{"ARBadgesSheet"} : std::vector<std::string>{});
        // Takes the presenter and its sheet out of the window before the next pass signs in again.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
    platform::MarketingAnalytics::clearCalls();
}

}  // namespace
}  // namespace arbadgessheettest
