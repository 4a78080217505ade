/*
 * Drives the learning path list as a learner meets it and checks what its rows, cells, header,
 * footer and back end requests then hold. The usual round is openPath, which fetches the sections,
 * pushes the screen and settles, then a toggle, swipe, notification or reappearance, then rows()
 * to flatten the snapshot into short strings. A position reply has to be set before the event that
 * asks for it. Row positions can shift when completed entries are shown or hidden, so entries are
 * looked up by number with pathOfEntry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Zova/programs/ui/journeys/pathscreen/LearningPathScreenTestSupport.hpp"

namespace pathscreentest {
namespace {

using zova::LearningPathCell;

std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

TEST_F(LearningPathScreenTest, FirstShowingHidesCompletedEntriesAndShowingThemKeepsThePathsNumbers) {
    // Hiding drops entries 1 to 4, yet the list starts at 5 and not at 1, because rows() prints
    // the index stored in the entry and not its place in the list.
    auto screen = openPath(PathID);
    // The completed first section leaves with its title; the numbers are the path's.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"# Your First Week", "5 gate", "6 locked", "7 gate locked", "8 locked",
                                                        "# Going Further", "9 locked", "10 locked"}));
    auto top = header(*screen);
    ASSERT_TRUE(top);
    // At the top, the header below the navigation bar (the position refresh keeps it there).
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 1; }));
    // The count above shows that the request arrived; the extra wait lets its reply be applied
    // before the offset is read.
    settle(0.3);
    auto list = screen->gridView();
    // A list resting at its top has an offset of minus the top inset: an inset of 90 would give
    // -90. An offset of 0 would leave the header under the bar.
    EXPECT_EQ(list->contentOffset().y, -list->adjustedContentInset().top);
    // The title names what a tap will do, so it offers to show while the completed entries are
    // hidden and to hide once they are listed.
    EXPECT_EQ(top->hideButton()->titleForState(platform::ControlState::Normal), text(LearningPathViewController::ShowTitleKey));
    EXPECT_TRUE(top->hideButton()->isEnabled());
    EXPECT_EQ(top->progressLabel()->text(), screen->progressText);
    EXPECT_FALSE(footer(*screen));

    // Tapped through the driver instead of calling toggleCompletedEntities, so the path from the
    // button to the screen is covered too.
    ASSERT_TRUE(driver->tap(top->hideButton()));
    driver->runUntilIdle();
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"# Getting Started", "1 done", "2 done", "3 done", "# Your First Week",
                                                        "4 done", "5 gate", "6 locked", "7 gate locked", "8 locked",
                                                        "# Going Further", "9 locked", "10 locked"}));
    EXPECT_EQ(header(*screen)->hideButton()->titleForState(platform::ControlState::Normal), text(LearningPathViewController::HideTitleKey));

    // The cells show the numbers as two digits; a milestone shows its star instead (no digits).
    auto grid = screen->gridView();
    // Entry 2 is completed, so it has a row only after the tap above; with the completed entries
    // hidden the optional would be empty and must not be dereferenced.
    auto second = std::dynamic_pointer_cast<LearningPathCell>(grid->cellForItem(*pathOfEntry(*screen, 2)));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->numberLabel()->attributedText());
    EXPECT_EQ(second->numberLabel()->attributedText()->string(), "02");
}

TEST_F(LearningPathScreenTest, SeparatorsStartAtZeroAfterASectionsLastEntryAndTheVeryLastRowHasNone) {
    auto screen = openPath(PathID);
    auto grid = screen->gridView();
    struct Case {
        std::int64_t number;
        double inset;
        bool lineHidden;
    };
    // Entries 5 and 9 have another entry of their section below them and keep the inset of 20.
    // Entry 8 closes its section, so its line runs from 0, and entry 10 closes the whole list, so
    // its line is hidden as well.
    for (const Case& c : std::vector<Case>{{5, 20, false}, {8, 0, false}, {9, 20, false}, {10, 0, true}}) {
        SCOPED_TRACE(c.number);
        auto path = pathOfEntry(*screen, c.number);
        ASSERT_TRUE(path);
        // Brings the row into view first, as the grid may hold no cell for a row that is off
        // screen.
        ASSERT_TRUE(platform::ListDriver(*driver).scrollToRow(grid, *path));
        auto cell = std::dynamic_pointer_cast<LearningPathCell>(grid->cellForItem(*path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->separatorLeadingConstraint()->constant(), c.inset);
        EXPECT_EQ(cell->separatorLine()->isHidden(), c.lineHidden);
    }
}

TEST_F(LearningPathScreenTest, APathWithoutCompletedEntriesDisablesTheButton) {
    auto screen = openPath(FreshPathID);
    // rows() adds a word for each flag that is set, so a bare number means an entry that is
    // neither gate, locked nor completed.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"# First Steps", "1", "2"}));
    ASSERT_TRUE(header(*screen));
    EXPECT_FALSE(header(*screen)->hideButton()->isEnabled());
}

TEST_F(LearningPathScreenTest, ACompletedPathShowsTheCongratulationUntilItsEntriesAreShown) {
    auto screen = openPath(CompletedPathID);
    // With both entries hidden their section title goes too, so the snapshot is empty while header
    // and footer stay on screen.
    EXPECT_TRUE(rows(*screen).empty());
    ASSERT_TRUE(header(*screen));
    EXPECT_EQ(header(*screen)->progressLabel()->text(), screen->progressText);
    EXPECT_TRUE(footer(*screen));

    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"# Store Basics", "1 done", "2 done"}));
    EXPECT_FALSE(footer(*screen));

    // The second toggle has to lead back to the first state, with the footer returning along with
    // the empty list.
    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    EXPECT_TRUE(rows(*screen).empty());
    EXPECT_TRUE(footer(*screen));
}

TEST_F(LearningPathScreenTest, EveryAppearanceAsksForTheTruePositionAndKeepsTheScrollOffset) {
    auto screen = openPath(PathID);
    // The completed entries are shown before the refresh so that the final rows also prove that
    // the learner's choice outlives it.
    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 1; }));
    // The request carries the principal 9300, not the ID 9301 of the path that was opened.
    EXPECT_EQ(positionRequests().front(), std::string(zovatest::RecommendationRoutes::TruePositionPrefix) + "9300");

    auto grid = screen->gridView();
    ASSERT_TRUE(platform::ListDriver(*driver).scrollListTo(grid, {0, 200}));
    // Read back instead of assuming 200, so the later comparison holds wherever the list really
    // came to rest.
    const auto offset = grid->contentOffset();
    // The learner moved on to the later section: the first week has no gate any more.
    recommendations.truePositions(zova::backend::BackendReply::json(positionAt(LaterSection)));
    // Covering and uncovering the screen gives its second appearance. The new reply is already in
    // place, since the request goes out as the screen comes back.
    pushAndPop();
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 2; }));
    settle(0.3);
    // The gates on 5 and 7 and the locks on 6 to 10 follow the position and are gone once it names
    // the later section; the completed flags do not depend on it and stay.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"# Getting Started", "1 done", "2 done", "3 done", "# Your First Week",
                                                        "4 done", "5", "6", "7", "8", "# Going Further", "9", "10"}));
    EXPECT_EQ(grid->contentOffset().y, offset.y);
}

TEST_F(LearningPathScreenTest, AFailedPositionRequestOrEarnedBadgesRebuildTheList) {
    auto screen = openPath(PathID);
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 1; }));
    settle(0.3);
    // Taken after the first reply has been applied, otherwise the comparison would start from a
    // list still about to change.
    const auto before = rows(*screen);

    recommendations.truePositions(zova::backend::BackendReply::json(R"({"error":"down"})", 500));
    // The notification alone sets off a new request while the screen stays where it is, which lets
    // the test deliver a bad reply without another appearance.
    platform::NotificationCenter::defaultCenter().post(zova::NUVAchievementController::AchievementBadgesEarnedNotification);
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 2; }));
    settle(0.3);
    // Rebuilt from the stored position: the same gate and locks.
    EXPECT_EQ(rows(*screen), before);
    // A reply whose positions are no list changes nothing either.
    recommendations.truePositions(zova::backend::BackendReply::json(R"({"truePositions":{"principalID":9300}})"));
    platform::NotificationCenter::defaultCenter().post(zova::NUVAchievementController::AchievementBadgesEarnedNotification);
    // A third request also shows that the failure before it did not stop the screen from asking
    // again.
    ASSERT_TRUE(waitFor([&] { return positionRequests().size() == 3; }));
    settle(0.3);
    EXPECT_EQ(rows(*screen), before);
}

TEST_F(LearningPathScreenTest, SwipeActionsFollowTheEntryAndTheMode) {
    auto screen = openPath(PathID);
    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    struct Case {
        const char* name;
        std::int64_t number;
        bool staging;
        std::vector<std::string> leading, trailing;
    };
    // swipeKinds returns an empty list for a null configuration as well as for one without
    // actions, so these rows accept either.
    const std::vector<std::string> none;
    // The names stand in the order of the configuration's actions, counted from the edge inwards.
    // Entry 5 appears with and without staging, so the difference between those two rows comes
    // from the mode alone.
    const std::vector<Case> cases = {
        {"open resource", 5, false, {"VST.DISLIKE.TITLE", "VST.REPORT.TITLE"}, {"VST.LIKE.TITLE", "VST.SAVE.TITLE", "VST.SHARE.TITLE"}},
        {"completed resource", 4, false, {"VST.DISLIKE.TITLE", "VST.REPORT.TITLE"}, {"VST.LIKE.TITLE", "VST.SAVE.TITLE", "VST.SHARE.TITLE"}},
        {"staging", 5, true, none, {"VST.SHARE.TITLE"}},
        {"locked resource", 6, false, none, none},
        {"locked course", 8, false, none, none},
        {"locked collection", 10, false, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = c.staging;
        // The selection lives in the shared session, so it is written for every row, null
        // included; otherwise the staging row would carry over into the locked ones after it.
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(c.staging ? selection : nullptr);
        auto path = pathOfEntry(*screen, c.number);
        ASSERT_TRUE(path);
        EXPECT_EQ(swipeKinds(screen->leadingSwipeActions(*path)), c.leading);
        EXPECT_EQ(swipeKinds(screen->trailingSwipeActions(*path)), c.trailing);
    }
    // The shared session outlives this test, so the selection is cleared for whatever runs next.
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
    // Group rows offer nothing.
    EXPECT_FALSE(screen->trailingSwipeActions(platform::IndexPath::forItem(0, 0)));
}

TEST_F(LearningPathScreenTest, SaveFromTheSwipeStoresTheSavedStateAndReloadsTheRowHalfASecondLater) {
    auto screen = openPath(PathID);
    auto grid = screen->gridView();
    auto path = *pathOfEntry(*screen, 5);
    const auto entry = screen->dataSource->itemIdentifier(path)->entity;
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(grid, path, platform::SwipeEdge::Trailing)) << lists.lastFailure();
    // Like, Save, Share from the edge inwards.
    ASSERT_TRUE(lists.tapSwipeAction(grid, 1)) << lists.lastFailure();
    settle(0.3);
    // The asset is built anew from the entry, so its flag comes from what was stored and not from
    // the cell, which has yet to be reloaded.
    auto asset = LearningPathViewController::makeAsset(*entry);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->isSaved);
    // Kept to compare cell identity: as long as the grid returns the same object, the row has not
    // been reloaded.
    auto before = grid->cellForItem(path);
    advance(0.4);
    EXPECT_EQ(grid->cellForItem(path), before);
    // 0.4 + 0.2 = 0.6 seconds, just past the half second, while the 0.4 before it fell short.
    advance(0.2);
    driver->runUntilIdle();
    // Asked for again because the reload may have put another cell in the row.
    auto cell = std::dynamic_pointer_cast<LearningPathCell>(grid->cellForItem(path));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSaved());
}

TEST_F(LearningPathScreenTest, TheDelayedReloadFindsItsRowAgainAfterTheListChanged) {
    auto screen = openPath(PathID);
    const auto path = *pathOfEntry(*screen, 5);
    // The identifier stays with the entry while its index path changes, so it can tell whether the
    // same row is found later.
    const auto identifier = screen->dataSource->itemIdentifier(path)->identifier;
    // The completion handler is called directly with an empty asset: the delayed reload is what
    // matters here, not the saving.
    screen->handleSwipeCompletion(zova::SwipeAction::Save, zova::Asset{}, path);
    // Showing the completed entries moves entry 5 down by four rows before the reload.
    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    advance(0.6);
    driver->runUntilIdle();
    // The title of the first section and entries 1 to 4 now stand above, so entry 5 has gone from
    // index 1 to index 6 and the old path points at another row.
    const auto moved = pathOfEntry(*screen, 5);
    ASSERT_TRUE(moved);
    EXPECT_EQ(screen->dataSource->itemIdentifier(*moved)->identifier, identifier);
    // Three titles and ten entries: the reload neither added nor dropped a row.
    EXPECT_EQ(rows(*screen).size(), 13u);
    // Hidden again before a reload of a completed row: the row is gone and nothing is reloaded.
    const auto done = *pathOfEntry(*screen, 1);
    // Entry 1 sits at index 1 now, and after hiding that index belongs to entry 5. A reload that
    // trusted the path would hit the wrong row instead of none.
    screen->handleSwipeCompletion(zova::SwipeAction::Unsave, zova::Asset{}, done);
    screen->toggleCompletedEntities();
    driver->runUntilIdle();
    advance(0.6);
    driver->runUntilIdle();
    // Two titles and the six entries that are not completed.
    EXPECT_EQ(rows(*screen).size(), 8u);
}

TEST_F(LearningPathScreenTest, GroupRowsTakeNoFocusAndALockedEntryOpensTheLockedSheet) {
    auto screen = openPath(PathID);
    auto grid = screen->gridView();
    // The first row is a section title, which shares the list with the entries and so has to be
    // refused by the delegate.
    EXPECT_FALSE(screen->canFocusItem(*grid, platform::IndexPath::forItem(0, 0)));
    EXPECT_TRUE(screen->canFocusItem(*grid, *pathOfEntry(*screen, 5)));
    // A tap on the group row opens nothing.
    ASSERT_TRUE(platform::ListDriver(*driver).selectItem(grid, platform::IndexPath::forItem(0, 0)));
    driver->runUntilIdle();
    EXPECT_FALSE(navigation()->presentedViewController());

    ASSERT_TRUE(platform::ListDriver(*driver).selectItem(grid, *pathOfEntry(*screen, 6)));
    driver->runUntilIdle();
    // The sheet is presented over the stack, not pushed onto it, and wraps the locked screen in a
    // navigation controller of its own.
    auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(navigation()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::ContentLockedViewController>(sheet->topViewController()));
}

TEST_F(LearningPathScreenTest, ACollectionWithoutSectionsShowsAnEmptyListAndIgnoresTheToggleAndRefresh) {
    // Does by hand what openPath does, because the sections have to be detached before
    // fetchSections reads them.
    showHome();
    auto screen = std::make_shared<LearningPathViewController>();
    // The completed path's record, its sections taken away.
    auto collection = storedCollection(CompletedPathID);
    auto metaData = collection->guidedLearningMetaData();
    for (const auto& section : metaData->guidedLearningSections().objects()) section->setMetaData(nullptr);
    screen->fetchSections(collection);
    navigation()->pushViewController(screen, false);
    driver->runUntilIdle();
    // Without sections no data source is made, so the toggle and the refresh below must both cope
    // with a null one.
    EXPECT_FALSE(screen->dataSource);
    screen->toggleCompletedEntities();
    screen->refreshKeepingOffset();
    driver->runUntilIdle();
    EXPECT_FALSE(screen->dataSource);
    // The toggle leaves the flag at its starting value, so an ignored call does not silently
    // switch the mode.
    EXPECT_TRUE(screen->shouldHideCompletedEntities);
    EXPECT_EQ(screen->gridView()->numberOfSections(), 0u);
}

TEST_F(LearningPathScreenTest, TwoSectionsOfOneIDListTheFirstOnceWithOneLogLine) {
    auto screen = openPath(FreshPathID);
    ASSERT_TRUE(screen->sections && !screen->sections->empty());
    // The copy is a separate object with the same ID, so a comparison by pointer would not
    // recognise it as a repeat.
    auto copy = screen->sections->front()->deepCopy();
    screen->sections->push_back(copy);
    // Set up before makeItems, since the line is logged while the items are being built.
    platform::LogCapture log;
    const auto items = screen->makeItems();
    // One title and two entries; listing the copy too would give six.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(log.countContaining("93031", "programs"), 1u);
    // Applying it is accepted (a snapshot cannot hold two equal rows).
    screen->dataSource->apply(screen->makeSnapshot(), false);
    driver->runUntilIdle();
    EXPECT_EQ(rows(*screen).size(), 3u);
}

TEST_F(LearningPathScreenTest, TheScreenIsFreedOnceItLeavesThoughItsHeaderPointsBackAtIt) {
    // A weak pointer observes the screen without keeping it alive.
    std::weak_ptr<LearningPathViewController> gone;
    {
        auto screen = openPath(PathID);
        ASSERT_TRUE(header(*screen));
        // The grid holds the header and the screen holds the grid, so an owning pointer back to
        // the screen would close a cycle and nothing would be freed.
        EXPECT_EQ(header(*screen)->delegate(), screen);
        gone = screen;
        (void)navigation()->popViewController(false);
        driver->runUntilIdle();
    }
    // The local pointer is gone with its scope; the wait lets pending work that still holds the
    // screen run out before the check.
    settle(0.3);
    EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace pathscreentest
