#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "tests/Zova/collections/ui/saved/SavedContentsTestSupport.hpp"

namespace savedcontentstest {
namespace {

using zova::SortByType;

const std::vector<std::int64_t> NewestFirst{3102, 2001, 9801, 3101, 9802, 2011};

// Loaded but not yet reloaded: nothing listed and nothing to touch.
TEST_F(SavedContentsTest, BeforeTheFirstReloadNothingIsListedOrUsable) {
    importSavedWorld();
    auto screen = std::make_shared<SavedContentsViewController>();
    (void)screen->tableView();
    EXPECT_TRUE(screen->shownRows().empty());
    EXPECT_TRUE(screen->backgroundView->isHidden());
    ASSERT_TRUE(rightItem(*screen));
    EXPECT_EQ(rightItem(*screen)->title(), "Select");
    EXPECT_FALSE(rightItem(*screen)->isEnabled());
    EXPECT_DOUBLE_EQ(searchBar(*screen)->alpha(), 0.5);
    EXPECT_FALSE(searchBar(*screen)->isUserInteractionEnabled());
    EXPECT_EQ(searchBar(*screen)->placeholder(), text("VST.SEARCH.PLACEHOLDER.TITLE"));
    EXPECT_TRUE(requestsTo("GET", zovatest::DiscoverRoutes::SavedContent).empty()) << "only appearing asks";
}

// Appearing asks for the list and shows it in the session's order (date saved, newest first):
// the course record of a stored collection is a collection row, the one without is dropped.
TEST_F(SavedContentsTest, AppearingListsTheSavedItemsInTheSessionsOrder) {
    importSavedWorld();
    auto screen = openSaved();
    EXPECT_EQ(requestsTo("GET", zovatest::DiscoverRoutes::SavedContent).size(), 1u);
    EXPECT_EQ(IDs(*screen), NewestFirst);
    EXPECT_EQ(screen->selectedSortOption, SortByType::DateSavedDescending);
    const auto rows = screen->shownRows();
    EXPECT_EQ(rows[4].assetType, zova::AssetType::Collection);
    EXPECT_EQ(rows[4].sourceTypeText(), "COURSE");

    auto header = screen->headerView;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sortBySegmentControl()->selectedSegmentIndex(), 0);
    auto label = header->sortbyLabel();
    EXPECT_EQ(label->accessibilityLabel(),
              text("VST.SAVEDCONTENT.SORT.DATESAVED.LABEL") + ", " + text("VST.SAVEDCONTENT.DESCENDING"));
    EXPECT_TRUE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->textColor(), zova::NUVColorAdditions::globalTintColor());
    EXPECT_TRUE(rightItem(*screen)->isEnabled());
    EXPECT_TRUE(searchBar(*screen)->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(searchBar(*screen)->alpha(), 1.0);
    EXPECT_TRUE(screen->backgroundView->isHidden());
    // Compact width: the label, not the segments.
    EXPECT_FALSE(header->sortByLabel()->isHidden());
    EXPECT_TRUE(header->segmentedControl()->isHidden());

    // Every appearance asks again.
    pushAndPop();
    settleReload();
    EXPECT_EQ(requestsTo("GET", zovatest::DiscoverRoutes::SavedContent).size(), 2u);
    EXPECT_EQ(IDs(*screen), NewestFirst);
}

// An empty list shows the empty state and turns the sort controls and the search off, yet an
// enabled Select stays enabled; unusable answers reload from the store and show what it holds.
TEST_F(SavedContentsTest, EmptyAndUnusableAnswers) {
    importSavedWorld();
    auto screen = openSaved();
    ASSERT_EQ(IDs(*screen), NewestFirst);

    struct Case {
        const char* name;
        zova::backend::BackendReply reply;
    } bad[] = {
        {"500", zova::backend::BackendReply::json(R"({"error":"down"})", 500)},
        {"html", zova::backend::BackendReply::text("<html><body>maintenance</body></html>", "text/html")},
        {"no list", zova::backend::BackendReply::json("{}")},
        {"not a list", zova::backend::BackendReply::json(R"({"savedContent": {"assetId": 2001}})")},
        {"dropped", [] {
             auto reply = zova::backend::BackendReply::json("{}");
             reply.ending = zova::backend::BackendReply::Ending::Drop;
             return reply;
         }()},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.name);
        discover.reply("GET", zovatest::DiscoverRoutes::SavedContent, c.reply);
        pushAndPop();
        settleReload();
        EXPECT_EQ(IDs(*screen), NewestFirst);
        EXPECT_TRUE(screen->backgroundView->isHidden());
    }

    discover.get(zovatest::DiscoverRoutes::SavedContent, R"({"savedContent": []})");
    pushAndPop();
    settleReload();
    EXPECT_TRUE(screen->shownRows().empty());
    EXPECT_FALSE(screen->backgroundView->isHidden());
    EXPECT_EQ(screen->backgroundView->titleLabel()->text(), text("VST.SAVEDCONTENT.NOSAVED.TITLE"));
    EXPECT_EQ(screen->backgroundView->subtitleLabel()->text().value_or(""), "");
    auto label = screen->headerView->sortbyLabel();
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->textColor(), platform::SystemColor::systemGray3());
    EXPECT_FALSE(screen->headerView->sortBySegmentControl()->isEnabled());
    EXPECT_FALSE(searchBar(*screen)->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(searchBar(*screen)->alpha(), 0.5);
    EXPECT_TRUE(rightItem(*screen)->isEnabled()) << "an empty reload keeps Select as it was";
}

// A search narrows the rows and keeps their order; one matching nothing shows the empty text and
// leaves Select and the sort controls; a reload with a text standing applies it (it used to show
// every row under the text).
TEST_F(SavedContentsTest, SearchNarrowsAndSurvivesAReload) {
    importSavedWorld();
    auto screen = openSaved();

    search(*screen, "video");
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{2001, 2011}));
    EXPECT_TRUE(screen->backgroundView->isHidden());

    search(*screen, "SETTING");
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{3102, 2011}));

    pushAndPop();
    settleReload();
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{3102, 2011})) << "the reload keeps the search";

    search(*screen, "zebra");
    EXPECT_TRUE(screen->shownRows().empty());
    EXPECT_FALSE(screen->backgroundView->isHidden());
    EXPECT_EQ(screen->backgroundView->titleLabel()->text(), text("VST.SAVEDCONTENT.NOSAVED.TITLE"));
    EXPECT_TRUE(rightItem(*screen)->isEnabled());
    EXPECT_TRUE(screen->headerView->sortbyLabel()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->headerView->sortBySegmentControl()->isEnabled());

    search(*screen, "");
    EXPECT_EQ(IDs(*screen), NewestFirst);
    EXPECT_TRUE(screen->backgroundView->isHidden());
}

// Select: Cancel instead of the back button, no right items, the toolbar; Share needs exactly
// one row, Unsave any; Cancel gives Select and the back button back.
TEST_F(SavedContentsTest, EditModeAndItsToolbar) {
    importSavedWorld();
    auto screen = openSaved();
    auto bar = navigation()->navigationBar();
    ASSERT_EQ(bar->backButtonTitle(), std::optional<std::string>("Home"));

    ASSERT_TRUE(driver->tapBarItem("Select"));
    driver->runUntilIdle();
    auto list = screen->tableView();
    EXPECT_TRUE(list->isEditing());
    ASSERT_TRUE(leftItem(*screen));
    EXPECT_EQ(leftItem(*screen)->title(), "Cancel");
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    EXPECT_FALSE(bar->backButtonTitle());
    EXPECT_FALSE(navigation()->isToolbarHidden());
    EXPECT_EQ(toolbarTitles(*screen), (std::vector<std::string>{"Share", "flexibleSpace", "Unsave"}));
    EXPECT_FALSE(screen->leftButtonItem->isEnabled());
    EXPECT_FALSE(screen->rightButtonItem->isEnabled());

    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectRow(list, *pathOf(*screen, 2001))) << lists.lastFailure();
    EXPECT_TRUE(screen->leftButtonItem->isEnabled());
    EXPECT_TRUE(screen->rightButtonItem->isEnabled());
    ASSERT_TRUE(lists.selectRow(list, *pathOf(*screen, 9801))) << lists.lastFailure();
    EXPECT_FALSE(screen->leftButtonItem->isEnabled()) << "two rows cannot be shared";
    EXPECT_TRUE(screen->rightButtonItem->isEnabled());
    ASSERT_TRUE(lists.selectRow(list, *pathOf(*screen, 9801))) << lists.lastFailure();  // deselects
    EXPECT_TRUE(screen->leftButtonItem->isEnabled());
    EXPECT_EQ(list->indexPathsForSelectedRows().size(), 1u);
    EXPECT_TRUE(navigation()->viewControllers().size() == 2u) << "a tap in edit mode opens nothing";

    ASSERT_TRUE(driver->tapBarItem("Cancel"));
    driver->runUntilIdle();
    EXPECT_FALSE(list->isEditing());
    ASSERT_TRUE(rightItem(*screen));
    EXPECT_EQ(rightItem(*screen)->title(), "Select");
    EXPECT_EQ(bar->backButtonTitle(), std::optional<std::string>("Home"));
    EXPECT_TRUE(navigation()->isToolbarHidden());
}

TEST_F(SavedContentsTest, AnAdminModeToolbarOnlyShares) {
    importSavedWorld();
    setStaging(true);
    auto screen = openSaved();
    ASSERT_TRUE(driver->tapBarItem("Select"));
    EXPECT_EQ(toolbarTitles(*screen), (std::vector<std::string>{"Share"}));
}

// The sort sheet on a phone: its title, three keys and Cancel, the bar tinted light grey while
// it is up; a key's first pick is descending, the next ascending, each stored in the session;
// the layout change names the sort label; the list keeps its search filter.
TEST_F(SavedContentsTest, TheSortSheetFlipsEachKeyOnItsOwn) {
    importSavedWorld();
    zova::NUVAppSession::sharedSession().setSavedContentSortBy(1);  // title ascending
    auto screen = openSaved();
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Nested Collection", "Opening the Store Video", "Rows Collection",
                                                          "Setting Up a Table", "Setting Up Displays Video",
                                                          "Thirty-Second Greeting"}));

    struct Pick {
        const char* action;
        SortByType order;
        std::int64_t stored;
        std::vector<std::int64_t> rows;
    } picks[] = {
        {"VST.SAVEDCONTENT.SORT.TITLE.TITLE", SortByType::TitleDescending, 4, {3101, 2011, 3102, 9801, 2001, 9802}},
        {"VST.SAVEDCONTENT.SORT.TITLE.TITLE", SortByType::TitleAscending, 1, {9802, 2001, 9801, 3102, 2011, 3101}},
        {"VST.SAVEDCONTENT.SORT.CONTENTTYPE.TITLE", SortByType::ContentTypeDescending, 5, {3101, 3102, 9801, 9802, 2011, 2001}},
        {"VST.SAVEDCONTENT.SORT.DATESAVED.TITLE", SortByType::DateSavedDescending, 3, NewestFirst},
        {"VST.SAVEDCONTENT.SORT.DATESAVED.TITLE", SortByType::DateSavedAscending, 0, {2011, 9802, 3101, 9801, 2001, 3102}},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.stored);
        platform::Accessibility::shared().clearPosts();
        ASSERT_TRUE(driver->tap(screen->headerView->sortbyLabel()));
        settleScreens();
        auto sheet = std::dynamic_pointer_cast<platform::AlertDialog>(navigation()->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>(text("VST.EVENTS.SORT.LABEL")));
        ASSERT_EQ(sheet->actions().size(), 4u);
        EXPECT_EQ(sheet->actions()[3]->title(), "Cancel");
        EXPECT_EQ(navigation()->navigationBar()->tintColor(), platform::Color::lightGray());
        ASSERT_TRUE(driver->tapAlertAction(text(pick.action)));
        settleScreens();
        EXPECT_FALSE(navigation()->presentedViewController());
        EXPECT_EQ(screen->selectedSortOption, pick.order);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().savedContentSortBy(), pick.stored);
        EXPECT_EQ(IDs(*screen), pick.rows);
        EXPECT_EQ(screen->headerView->selectedSortOption(), pick.order);
        EXPECT_NE(navigation()->navigationBar()->tintColor(), platform::Color::lightGray());
        const auto& posts = platform::Accessibility::shared().posts();
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts.back().kind, platform::Accessibility::PostKind::LayoutChanged);
        EXPECT_EQ(posts.back().element.lock(), screen->headerView->sortbyLabel());
    }

    // A filter stands while the order changes.
    search(*screen, "setting");
    ASSERT_TRUE(driver->tap(screen->headerView->sortbyLabel()));
    settleScreens();
    ASSERT_TRUE(driver->tapAlertAction(text("VST.SAVEDCONTENT.SORT.TITLE.TITLE")));
    settleScreens();
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{2011, 3102}));
}

// Opening: an asset to the router as "ASSET" wrapped, with a "Saved Content" selection; a
// collection pushed; a short video with the screen as the router's delegate and no event.
TEST_F(SavedContentsTest, RowsOpenThroughTheRouter) {
    importSavedWorld();
    auto screen = openSaved();
    platform::ListDriver lists(*driver);

    (void)tracklineEvents();
    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 9801))) << lists.lastFailure();
    settleScreens();
    auto opened = pushedTop<zova::CollectionDetailViewController>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->collection->guidedLearningID(), 9801);
    auto events = tracklineEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["evtType"], "selection");
    EXPECT_EQ(events[0]["evtLabel"], "Saved Content");
    EXPECT_NE(events[0]["custom"].find("\"id\":\"9801\""), std::string::npos) << events[0]["custom"];
    backHome();
    screen = openSaved();

    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 2001))) << lists.lastFailure();
    settleScreens();
    ASSERT_TRUE(presented()) << "an asset opens wrapped (fromController)";
    events = tracklineEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["evtLabel"], "Saved Content");
    EXPECT_NE(events[0]["custom"].find("\"id\":\"2001\""), std::string::npos) << events[0]["custom"];
    navigation()->dismiss(false);
    settleScreens();

    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 3101))) << lists.lastFailure();
    settleScreens();
    EXPECT_TRUE(tracklineEvents().empty());
    EXPECT_EQ(screen->activityPresentationController()->delegate().get(),
              static_cast<zova::ActivityDetailPresentationControllerDelegate*>(screen.get()));
}

// The pager's close and the like broadcast both rebuild the list from the store.
TEST_F(SavedContentsTest, ThePagersCloseAndTheLikeBroadcastRebuild) {
    importSavedWorld();
    auto screen = openSaved();
    ASSERT_EQ(IDs(*screen), NewestFirst);

    savedRecord(3102, "ZOVAPLUS")->setIsSaved(false);
    (void)mainContext()->save();
    screen->didDismissZovaPlusItems();
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{2001, 9801, 3101, 9802, 2011}));

    savedRecord(3101, "ZOVAPLUS")->setIsSaved(false);
    (void)mainContext()->save();
    platform::NotificationCenter::defaultCenter().post(zova::NUVZovaPlusNetworkService::ZovaPlusVideoLikeNotification);
    settle();
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{2001, 9801, 9802, 2011}));
}

// Regular width shows the segments; a tap on the selected one flips its direction; narrowing
// the window shows the label, and widening it again with the sheet open dismisses the sheet at
// once.
TEST_F(SavedContentsTest, TheWidthChoosesSegmentsOrTheLabel) {
    importSavedWorld();
    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    auto screen = openSaved();
    auto header = screen->headerView;
    EXPECT_FALSE(header->segmentedControl()->isHidden());
    EXPECT_TRUE(header->sortByLabel()->isHidden());

    auto control = header->sortBySegmentControl();
    ASSERT_EQ(control->selectedSegmentIndex(), 0);
    ASSERT_TRUE(driver->tap(control));  // the middle of three: title
    driver->runUntilIdle();
    EXPECT_EQ(screen->selectedSortOption, SortByType::TitleDescending);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);

    const platform::Size wide = window->bounds().size;
    driver->resizeWindow(platform::Size{wide.width / 3, wide.height});
    settleScreens();
    EXPECT_TRUE(header->segmentedControl()->isHidden());
    EXPECT_FALSE(header->sortByLabel()->isHidden());
    ASSERT_TRUE(driver->tap(header->sortbyLabel()));
    settleScreens();
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::AlertDialog>(navigation()->presentedViewController()));

    driver->resizeWindow(wide);
    driver->runUntilIdle();
    EXPECT_FALSE(navigation()->presentedViewController()) << "dismissed without animation";
    EXPECT_FALSE(header->segmentedControl()->isHidden());
    EXPECT_TRUE(header->sortByLabel()->isHidden());
}

}  // namespace
}  // namespace savedcontentstest
