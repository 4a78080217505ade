// The journey as the dashboard presents it: the levels highest first with the rows above the
// current one locked and the next one carrying the progress, hidden levels left out, the Manage
// section only for a program that lets the learner leave, the Leave title, Leave recording its
// event and presenting the opt-out content, the content closing everything, Close only when
// presented, and the margins after a size change.

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/programs/cells/ProgramJourneyCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/programs/ui/journeys/journey/ProgramJourneyTestSupport.hpp"

namespace journeytest {
namespace {

using zova::ProgramJourneyCell;
using zova::ProgramJourneyViewController;
using Kind = ProgramJourneyViewController::SectionKind;

// These tests run a ProgramJourneyViewController inside real navigation and read its sections,
// cells, bar items and recorded events back. Most go through present(), which sets the details,
// shows the journey as a sheet over the fixture's navigation and lays it out; row() then fetches
// level cells from the controller. Tests that loop over cases call dismissAll() before each
// present(), because each sheet goes over the same navigation. The size change test makes the
// journey the window's root instead.
class ProgramJourneyViewControllerTest : public ProgramJourneyTest {
protected:
    // The details are set before the journey is shown, so they are in place by the time its view
    // is laid out. The final layout pass lets callers ask the grid for placed cells and headers
    // straight away.
    std::shared_ptr<ProgramJourneyViewController> present(std::optional<zova::ProgramJourneyDetails> details) {
        auto journey = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
        journey->journeyDetails = std::move(details);
        navigation->present(platform::NavigationController::withRoot(journey), false);
        driver->runUntilIdle();
        journey->view()->layoutIfNeeded();
        return journey;
    }
    // Asks the controller for the cell, as the grid would, instead of looking up one already
    // placed. Section 0 holds the levels, and the cast yields null if the cell is of another type.
    static std::shared_ptr<ProgramJourneyCell> row(ProgramJourneyViewController& journey, std::size_t item) {
        return std::dynamic_pointer_cast<ProgramJourneyCell>(
            journey.cellForItem(*journey.gridView(), platform::IndexPath::forItem(item, 0)));
    }
    // Positions come as 2, 0, 3, 1, neither rising nor falling, so a list left in this order
    // cannot pass for a sorted one.
    std::vector<LevelSpec> fourLevels() { return {{"Two", 2}, {"Zero", 0}, {"Three", 3}, {"One", 1}}; }
};

TEST_F(ProgramJourneyViewControllerTest, LevelsRunHighestFirstLockedAboveTheCurrentOneWithTheProgressOnTheNext) {
    auto made = program("Leaders", fourLevels());
    // The current level, One, sits at position 1 and so lands on item 2 of the sorted list. The
    // 0.4 must show up on item 1, and nowhere else.
    auto journey = present(zova::ProgramJourneyDetails{made, levelTitled(*made, "One"), 0.4f});
    ASSERT_EQ(journey->sections(), std::vector<Kind>{Kind::journey});
    ASSERT_EQ(journey->numberOfItems(*journey->gridView(), 0), 4u);
    struct Expected {
        const char* title;
        bool locked;
        float progress;
        bool holderHidden;
    };
    // Unlocked rows show a full bar; the row above the current one the dashboard's progress.
    const std::vector<Expected> expected = {{"Three", true, 0.0f, false},
                                            {"Two", true, 0.4f, false},
                                            {"One", false, 1.0f, false},
                                            {"Zero", false, 1.0f, true}};
    for (std::size_t item = 0; item < expected.size(); ++item) {
        SCOPED_TRACE(expected[item].title);
        auto cell = row(*journey, item);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text().value_or(""), expected[item].title);
        EXPECT_EQ(cell->imageViewHolder()->isHidden(), !expected[item].locked) << "the lock tile";
        EXPECT_FLOAT_EQ(cell->gradientProgressView()->progress(), expected[item].progress);
        // The progress holder and the spacer are never visible together: the lowest row, Zero,
        // swaps the holder for the spacer.
        EXPECT_EQ(cell->progressViewHolder()->isHidden(), expected[item].holderHidden);
        EXPECT_EQ(cell->imageStackViewSpacer()->isHidden(), !expected[item].holderHidden);
        // The share counts the rows below this one: with four levels, items 0 to 3 give 0.75, 0.5,
        // 0.25 and 0. Both operands are cast to double because integer division would make every
        // share 0.
        EXPECT_DOUBLE_EQ(cell->percentage(), double(expected.size() - 1 - item) / double(expected.size()));
    }
}

TEST_F(ProgramJourneyViewControllerTest, HiddenLevelsAreNeitherListedNorCountedAndMissingDetailsListNothing) {
    // Equal positions keep the store's order; an absent one counts as 0.
    auto made = program("Leaders", {{"Top", 2}, {"Hidden", 5, true}, {"Unplaced", std::nullopt}, {"Middle", 1}});
    // Hidden has position 5, the highest, so listing it would put it at item 0 and push Top down.
    // With Middle as the current level, Top is the next one.
    auto journey = present(zova::ProgramJourneyDetails{made, levelTitled(*made, "Middle"), 0.75f});
    ASSERT_EQ(journey->numberOfItems(*journey->gridView(), 0), 3u);
    std::vector<std::string> titles;
    for (std::size_t item = 0; item < 3; ++item) titles.push_back(row(*journey, item)->titleLabel()->text().value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"Top", "Middle", "Unplaced"}));
    // N is 3 without the hidden level: the top row is position 2, just above the current one.
    EXPECT_FLOAT_EQ(row(*journey, 0)->gradientProgressView()->progress(), 0.75f);
    // If the hidden level still counted in the total, this share would be 2/4 instead of 2/3.
    EXPECT_DOUBLE_EQ(row(*journey, 0)->percentage(), 2.0 / 3.0);

    // The two ways of having nothing to show are no details at all, and details left at their
    // defaults with no program. In both the journey section stays and simply has no rows.
    for (const auto& details : {std::optional<zova::ProgramJourneyDetails>{},
                                std::optional<zova::ProgramJourneyDetails>{zova::ProgramJourneyDetails{}}}) {
        dismissAll();
        auto empty = present(details);
        EXPECT_FALSE(empty->visibleLevels());
        EXPECT_EQ(empty->sections(), std::vector<Kind>{Kind::journey});
        EXPECT_EQ(empty->numberOfItems(*empty->gridView(), 0), 0u);
    }
}

TEST_F(ProgramJourneyViewControllerTest, TheManageSectionFollowsTheProgramsOptOutFlag) {
    struct Case {
        const char* name;
        std::optional<bool> optOut;
        std::vector<Kind> sections;
    };
    // The flag has three states, and an absent one must behave like false: only an explicit true
    // adds the section.
    for (const Case& c : {Case{"absent", std::nullopt, {Kind::journey}}, Case{"false", false, {Kind::journey}},
                          Case{"true", true, {Kind::journey, Kind::manage}}}) {
        SCOPED_TRACE(c.name);
        dismissAll();
        auto made = program("Leaders", fourLevels(), c.optOut);
        auto journey = present(zova::ProgramJourneyDetails{made, levelTitled(*made, "One"), 0});
        EXPECT_EQ(journey->sections(), c.sections);
        EXPECT_EQ(journey->gridView()->numberOfSections(), c.sections.size());
        const bool managed = c.sections.size() == 2;
        // The header is requested at section 1 in every case. Without the Manage section that
        // index does not exist in the grid, and the expected answer is null.
        auto header = journey->gridView()->supplementaryView(ProgramJourneyViewController::HeaderKind, platform::IndexPath::forItem(0, 1));
        EXPECT_EQ(header != nullptr, managed);
        EXPECT_DOUBLE_EQ(journey->manageHeaderHeight(Kind::journey), 0);
        // Everything below reads section 1, which exists only in the opt-out case.
        if (!managed) continue;
        auto title = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(header);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->titleLabel()->text().value_or(""), text(ProgramJourneyViewController::ManageTextKey));
        EXPECT_TRUE(title->seeAllButton()->isHidden());
        // Sized with the title "Manage": as tall as a header made with it, and placed at that height.
        EXPECT_GT(journey->manageHeaderHeight(Kind::manage), 0);
        // Compares the placed frame with the measured height, so a layout that used some other
        // fixed height would fail here.
        EXPECT_DOUBLE_EQ(header->frame().height(), journey->manageHeaderHeight(Kind::manage));
        EXPECT_EQ(journey->numberOfItems(*journey->gridView(), 1), 1u);
    }
}

TEST_F(ProgramJourneyViewControllerTest, TheLeaveTitleIsTheTranslationOfLeaveAndTheTitleElseThatKey) {
    platform::Error error;
    // The table is nested by locale, then "ZOVA", then the key. The key is the whole phrase,
    // "Leave " followed by the program's title, not the title alone.
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
        platform::Dictionary{{"en_US", platform::Dictionary{{"ZOVA", platform::Dictionary{
                                                                         {"Leave Translated Program", "Quit the Translated Program"}}}}}},
        &error))
        << error.localizedDescription();
    // The shared localizer outlives a single test, so it is cleared after the save and before any
    // title is looked up. Otherwise strings it already holds could hide the new entry.
    zova::NUVLocalization::sharedLocalizer().clear();
    struct Case {
        const char* title;
        const char* shown;
    };
    // The first title forms a key that has an entry. The second has none, so the key itself is
    // shown. An empty title still gives a key, "Leave " with its trailing space.
    for (const Case& c : {Case{"Translated Program", "Quit the Translated Program"}, Case{"Plain Program", "Leave Plain Program"},
                          Case{"", "Leave "}}) {
        SCOPED_TRACE(c.shown);
        dismissAll();
        // Opt-out must be true here, since the Leave cell read below lives in the Manage section.
        auto made = program(c.title, fourLevels(), true, 4001);
        auto journey = present(zova::ProgramJourneyDetails{made, nullptr, 0});
        EXPECT_EQ(journey->leaveTitle(), c.shown);
        auto cell = std::dynamic_pointer_cast<zova::ProgramDashboardActionCell>(journey->gridView()->cellForItem(platform::IndexPath::forItem(0, 1)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->button()->currentTitle().value_or(""), c.shown);
        EXPECT_DOUBLE_EQ(cell->layer()->cornerRadius(), ProgramJourneyViewController::ManageCornerRadius);
    }
}

TEST_F(ProgramJourneyViewControllerTest, LeaveWithAStoredAssetRecordsTheTapAndPresentsTheContentFullScreen) {
    // The asset's ID equals the resource ID given to the program below; that match is how Leave
    // finds its content.
    auto asset = storeAsset(4001, "Leaving the program");
    // Checks that the store hands back this same asset, which the later comparison with the
    // viewer's asset relies on.
    ASSERT_EQ(zova::NUVLearnPersistentService::fetchAssetForAssetID(4001), asset);
    auto made = program("Leaders", fourLevels(), true, 4001);
    auto journey = present(zova::ProgramJourneyDetails{made, levelTitled(*made, "One"), 0.4f});
    auto leave = journey->gridView()->cellForItem(platform::IndexPath::forItem(0, 1));
    ASSERT_TRUE(leave);
    // The tap goes through the driver to the placed cell, so the grid's selection handling is
    // exercised along with the Leave action itself.
    ASSERT_TRUE(driver->tap(leave)) << driver->lastFailure();
    driver->settle();

    // The content is presented by the journey's navigation controller and comes wrapped in a
    // navigation controller of its own, so the viewer is that wrapper's first controller.
    auto wrapper = std::dynamic_pointer_cast<platform::NavigationController>(journey->navigationController()->presentedViewController());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(wrapper->viewControllers().front());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->asset(), asset);
    EXPECT_EQ(viewer->program(), made);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
    // Asserted, not just expected, because the block is called further down.
    ASSERT_TRUE(viewer->optOutContentDismissBlock());

    const auto events = storedEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::ProgramLeaveButtonClickEvent));
    // A missing attribute turns into an empty optional, which fails the comparison without a null
    // pointer being followed.
    EXPECT_EQ(events[0].attributes.find("ulmarProgramID") ? events[0].attributes.find("ulmarProgramID")->integerValue() : std::nullopt,
              std::optional<std::int64_t>(30));

    // Left inside the content: the journey and the content close together, the stack below returns to its root.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->runUntilIdle();
    // The extra controller under the sheet makes the return to the root visible: with the root
    // alone, a count of 1 at the end would prove nothing.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    viewer->optOutContentDismissBlock()();
    driver->settle();
    // The content sits on top of the journey's sheet, so nothing presented here means that both
    // are gone.
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ProgramJourneyViewControllerTest, LeaveWithoutAnAssetInTheStoreOrWithoutAResourceDoesNothing) {
    // The store holds an asset, but not the one the program names, so code that took whichever
    // asset it found would be caught.
    storeAsset(4002, "Another page");
    struct Case {
        const char* name;
        std::optional<std::int64_t> resource;
    };
    for (const Case& c : {Case{"asset not stored", 4001}, Case{"no resource", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        dismissAll();
        auto made = program("Leaders", fourLevels(), true, c.resource);
        auto journey = present(zova::ProgramJourneyDetails{made, nullptr, 0});
        // Leave can be reached by its handler and by selecting the Manage row; both must stop when
        // there is no content.
        journey->didTapLeaveButton();
        journey->didSelectItem(*journey->gridView(), platform::IndexPath::forItem(0, 1));
        driver->settle();
        // The journey must still be in its navigation controller: a Leave that leads nowhere does
        // not close the sheet either. The next line also needs the pointer.
        ASSERT_TRUE(journey->navigationController());
        EXPECT_FALSE(journey->navigationController()->presentedViewController());
    }
    // Checked once after the loop, so it covers both cases: no event is recorded when no content
    // can be shown.
    EXPECT_TRUE(storedEvents(0).empty());
}

TEST_F(ProgramJourneyViewControllerTest, CloseShowsOnlyWhenPresentedAndClosesTheSheet) {
    auto made = program("Leaders", fourLevels());
    auto journey = present(zova::ProgramJourneyDetails{made, nullptr, 0});
    EXPECT_EQ(journey->title(), text(ProgramJourneyViewController::TitleKey));
    ASSERT_EQ(journey->navigationItem()->rightBarButtonItems().size(), 1u);
    auto close = journey->navigationItem()->rightBarButtonItems().front();
    EXPECT_EQ(close->title(), text(ProgramJourneyViewController::CloseTitleKey));
    EXPECT_EQ(journey->navigationItem()->largeTitleDisplayMode(), platform::NavigationItem::LargeTitleDisplayMode::Never);
    // The bar is taken before closing, so the check after the dismissal need not reach it through
    // a journey that has left the screen.
    auto bar = journey->navigationController()->navigationBar();
    journey->close();
    driver->settle();
    // Leaving, it hands the bar back in the system background's tint.
    EXPECT_EQ(bar->tintColor(), platform::SystemColor::systemBackground());
    EXPECT_FALSE(navigation->presentedViewController());

    // The same controller, now pushed onto the stack instead of presented, has a way back already
    // and must not offer Close.
    auto pushed = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
    pushed->journeyDetails = zova::ProgramJourneyDetails{made, nullptr, 0};
    navigation->pushViewController(pushed, false);
    driver->runUntilIdle();
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty());
}

TEST_F(ProgramJourneyViewControllerTest, ASizeChangeRebuildsTheMarginsFromTheReadableGuide) {
    auto made = program("Leaders", fourLevels(), true, 4001);
    auto journey = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
    journey->journeyDetails = zova::ProgramJourneyDetails{made, nullptr, 0};
    // As the window's root the journey takes the window's size and traits directly, with no sheet
    // in between. Opt-out is on so that both sections can be measured.
    window->setRootViewController(platform::NavigationController::withRoot(journey));
    driver->runUntilIdle();
    // Looks the cell up again on each call, because the layout after a size change may place
    // another cell or move this one.
    auto firstRow = [&] { return journey->gridView()->cellForItem(platform::IndexPath::forItem(0, 0))->frame().minX(); };
    EXPECT_DOUBLE_EQ(journey->horizontalMargin(), ProgramJourneyViewController::CompactMargin);
    EXPECT_DOUBLE_EQ(firstRow(), ProgramJourneyViewController::CompactMargin);

    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    journey->view()->layoutIfNeeded();
    auto root = journey->view();
    // Stops here if the tablet profile did not produce a regular width, since the margins below
    // are only meaningful for one.
    ASSERT_EQ(root->traitCollection().horizontalSizeClass, platform::SizeClass::Regular);
    const double readable = readableEdge(*root);
    // The readable edge must differ from the compact margin; if they were equal, the next checks
    // would pass even with a margin that was never rebuilt.
    EXPECT_GT(readable, ProgramJourneyViewController::CompactMargin);
    EXPECT_DOUBLE_EQ(journey->horizontalMargin(), readable);
    EXPECT_DOUBLE_EQ(firstRow(), readable);
    // The Manage section must take the new margin too, not only the rows of the journey section.
    EXPECT_DOUBLE_EQ(journey->gridView()->cellForItem(platform::IndexPath::forItem(0, 1))->frame().minX(), readable);
}

}  // namespace
}  // namespace journeytest
