#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "tests/Zova/collections/ui/saved/SavedContentsTestSupport.hpp"

namespace savedcontentstest {
namespace {

using zova::SwipeAction;

// The "unfavoritePairs" of the one favourites call, as (assetId, sourceType).
std::vector<std::pair<std::int64_t, std::string>> unfavoritePairs(const zova::backend::RecordedRequest& request) {
    std::vector<std::pair<std::int64_t, std::string>> pairs;
    auto body = platform::JSON::parse(request.body);
    if (!body || !body->dictionary()) return pairs;
    EXPECT_TRUE((*body)["favoritePairs"].isNull()) << request.body;
    if (const auto* list = (*body)["unfavoritePairs"].array())
        for (const auto& pair : *list) {
            EXPECT_TRUE(pair["principalAssetId"].integerValue()) << request.body;
            pairs.emplace_back(pair["assetId"].integerValue().value_or(0), pair["sourceType"].textValue().value_or(""));
        }
    return pairs;
}

std::shared_ptr<zova::NUVZovaPlusAsset> storedShortVideo(const std::shared_ptr<platform::ManagedObjectContext>& context,
                                                         std::int64_t id) {
    auto all = context->all<zova::NUVZovaPlusAsset>(platform::Where<zova::NUVZovaPlusAsset>());
    for (const auto& item : all.value_or(std::vector<std::shared_ptr<zova::NUVZovaPlusAsset>>{}))
        if (item->assetID() == id) return item;
    return nullptr;
}

// Unsaving two rows from the toolbar: gone from the list, their records unsaved, the short
// video's saved state cleared, one call naming both by their kind; the records deleted once it
// succeeds, kept on a 500 (and listed again by the next appearance, the server still has them).
TEST_F(SavedContentsTest, UnsavingFromTheToolbarTellsTheBackEndOnce) {
    importSavedWorld();
    struct Case {
        const char* name;
        int status;
    } cases[] = {{"accepted", 200}, {"refused", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.status != 200)
            discover.reply("PUT", zovatest::DiscoverRoutes::Favorite, zova::backend::BackendReply::json("{}", c.status));
        auto screen = openSaved();
        ASSERT_EQ(IDs(*screen).size(), 6u);
        // As the short-video list leaves a saved one.
        storedShortVideo(mainContext(), 3102)->setIsSaved(true);
        (void)mainContext()->save();
        ASSERT_TRUE(driver->tapBarItem("Select"));
        platform::ListDriver lists(*driver);
        ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 2001)));
        ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 3102)));
        backend().clearRequests();
        ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *navigation(), "Unsave"));
        driver->runUntilIdle();

        EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{9801, 3101, 9802, 2011}));
        EXPECT_FALSE(screen->tableView()->isEditing());
        EXPECT_EQ(rightItem(*screen)->title(), "Select");
        // Unsaved at once (an accepted call may already have deleted them).
        for (auto [id, kind] : {std::pair<std::int64_t, const char*>{2001, "ASSET"}, {3102, "ZOVAPLUS"}}) {
            auto record = savedRecord(id, kind);
            EXPECT_TRUE(!record || !record->isSaved().value_or(true)) << id;
        }
        EXPECT_FALSE(storedShortVideo(mainContext(), 3102)->isSaved().value_or(true));

        ASSERT_TRUE(waitFor([&] { return !requestsTo("PUT", zovatest::DiscoverRoutes::Favorite).empty(); }));
        settleReload();
        auto calls = requestsTo("PUT", zovatest::DiscoverRoutes::Favorite);
        ASSERT_EQ(calls.size(), 1u);
        auto pairs = unfavoritePairs(calls[0]);
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, (std::vector<std::pair<std::int64_t, std::string>>{{2001, "ASSET"}, {3102, "ZOVAPLUS"}}));

        if (c.status == 200) {
            EXPECT_FALSE(savedRecord(2001, "ASSET"));
            EXPECT_FALSE(savedRecord(3102, "ZOVAPLUS"));
        } else {
            ASSERT_TRUE(savedRecord(2001, "ASSET"));
            EXPECT_FALSE(savedRecord(2001, "ASSET")->isSaved().value_or(true));
            pushAndPop();
            settleReload();
            EXPECT_EQ(IDs(*screen).size(), 6u) << "the server still holds them";
        }
        backHome();
    }
}

// A saved "COURSE" record listed as a collection is unsaved as what it is: the store's record
// and the call's "sourceType" read "COURSE" (they used to look for a "RECOMMENDATION", so nothing
// was unsaved and the row came back).
TEST_F(SavedContentsTest, ACourseRecordIsUnsavedByItsOwnKind) {
    importSavedWorld();
    auto screen = openSaved();
    ASSERT_TRUE(driver->tapBarItem("Select"));
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 9802)));
    backend().clearRequests();
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *navigation(), "Unsave"));
    ASSERT_TRUE(waitFor([&] { return !requestsTo("PUT", zovatest::DiscoverRoutes::Favorite).empty(); }));
    settleReload();
    auto calls = requestsTo("PUT", zovatest::DiscoverRoutes::Favorite);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(unfavoritePairs(calls[0]), (std::vector<std::pair<std::int64_t, std::string>>{{9802, "COURSE"}}));
    EXPECT_FALSE(savedRecord(9802, "COURSE")) << "deleted after the accepted call";

    discover.get(zovatest::DiscoverRoutes::SavedContent, R"({"savedContent": [
      {"assetId": 2001, "principalAssetId": 2001, "sourceType": "ASSET", "timestamp": 5000}]})");
    pushAndPop();
    settleReload();
    EXPECT_EQ(IDs(*screen), (std::vector<std::int64_t>{2001}));
}

// Unsaving the last row: the empty state, Select and the sort controls off, the search field
// usable only while it holds text.
TEST_F(SavedContentsTest, UnsavingTheLastRowShowsTheEmptyState) {
    importSavedWorld();
    for (const char* typed : {"", "opening"}) {
        SCOPED_TRACE(typed);
        discover.get(zovatest::DiscoverRoutes::SavedContent, R"({"savedContent": [
          {"assetId": 2001, "principalAssetId": 2001, "sourceType": "ASSET", "timestamp": 5000}]})");
        auto screen = openSaved();
        ASSERT_EQ(IDs(*screen), (std::vector<std::int64_t>{2001}));
        search(*screen, typed);
        ASSERT_TRUE(driver->tapBarItem("Select"));
        platform::ListDriver lists(*driver);
        ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 2001)));
        ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *navigation(), "Unsave"));
        driver->runUntilIdle();
        EXPECT_TRUE(screen->shownRows().empty());
        EXPECT_FALSE(screen->backgroundView->isHidden());
        EXPECT_EQ(screen->backgroundView->titleLabel()->text(), text("VST.SAVEDCONTENT.NOSAVED.TITLE"));
        EXPECT_FALSE(rightItem(*screen)->isEnabled());
        EXPECT_FALSE(screen->headerView->sortbyLabel()->isUserInteractionEnabled());
        EXPECT_FALSE(screen->headerView->sortBySegmentControl()->isEnabled());
        const bool withText = std::string(typed).size() > 0;
        EXPECT_EQ(searchBar(*screen)->isUserInteractionEnabled(), withText);
        EXPECT_DOUBLE_EQ(searchBar(*screen)->alpha(), withText ? 1.0 : 0.5);
        (void)waitFor([&] { return !requestsTo("PUT", zovatest::DiscoverRoutes::Favorite).empty(); });
        settleReload();
        backHome();
    }
}

// The swipes by kind and mode: a saved, unliked asset offers Like, Unsave, Share and leading
// Report an issue, Dislike; a short video leads with Report only; an admin gets Share alone
// and nothing leading.
TEST_F(SavedContentsTest, SwipeActionsByKindAndMode) {
    importSavedWorld();
    struct Case {
        const char* name;
        std::int64_t row;
        bool admin;
        std::vector<SwipeAction> trailing, leading;
    } cases[] = {
        {"asset", 2001, false, {SwipeAction::Like, SwipeAction::Unsave, SwipeAction::Share},
         {SwipeAction::ReportIssue, SwipeAction::Dislike}},
        {"collection", 9801, false, {SwipeAction::Like, SwipeAction::Unsave, SwipeAction::Share},
         {SwipeAction::ReportIssue, SwipeAction::Dislike}},
        {"short video", 3101, false, {SwipeAction::Like, SwipeAction::Unsave, SwipeAction::Share}, {SwipeAction::ReportIssue}},
        {"asset, admin", 2001, true, {SwipeAction::Share}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStaging(c.admin);
        auto screen = openSaved();
        auto list = screen->tableView();
        const auto path = *pathOf(*screen, c.row);
        EXPECT_EQ(kindsOf(screen->trailingSwipeActions(*list, path)), keysOf(c.trailing));
        EXPECT_EQ(kindsOf(screen->leadingSwipeActions(*list, path)), keysOf(c.leading));
        backHome();
    }
}

// A trailing Unsave outside edit mode removes the row, closes the swipe and leaves Select (the
// table does not report editing during a swipe, and the old toggle entered edit mode).
TEST_F(SavedContentsTest, ASwipedUnsaveNeverEntersEditMode) {
    importSavedWorld();
    auto screen = openSaved();
    auto list = screen->tableView();
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(list, *pathOf(*screen, 2001), platform::SwipeEdge::Trailing)) << lists.lastFailure();
    driver->runUntilIdle();
    ASSERT_TRUE(lists.tapSwipeAction(list, 1)) << lists.lastFailure();  // Like, Unsave, Share
    settleScreens();
    EXPECT_FALSE(pathOf(*screen, 2001));
    EXPECT_FALSE(list->isEditing());
    EXPECT_FALSE(list->swipedIndexPath());
    EXPECT_TRUE(navigation()->isToolbarHidden());
    ASSERT_TRUE(rightItem(*screen));
    EXPECT_EQ(rightItem(*screen)->title(), "Select");
    EXPECT_EQ(navigation()->navigationBar()->backButtonTitle(), std::optional<std::string>("Home"));
    (void)waitFor([&] { return !requestsTo("PUT", zovatest::DiscoverRoutes::Favorite).empty(); });
    settleReload();
}

// Share from the toolbar: a short video's link is the deep-link base, "/home/discover/zova-plus/"
// and its part number, with its title as subject; a collection whose metadata is gone gives no
// URL and no subject, and the sheet still opens, a 375 x 350 popover scaled by title 1.
TEST_F(SavedContentsTest, SharingOneRow) {
    importSavedWorld();
    if (auto collection = storedCollection(9801)) collection->setGuidedLearningMetaData(nullptr);
    (void)mainContext()->save();
    auto screen = openSaved();
    platform::ListDriver lists(*driver);

    ASSERT_TRUE(driver->tapBarItem("Select"));
    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 3101)));
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *navigation(), "Share"));
    settleScreens();
    auto sheet = std::dynamic_pointer_cast<platform::ShareSheet>(navigation()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->excludedActivityTypes().size(), 12u);
    EXPECT_EQ(sheet->preferredContentSize(), scaled(375, 350));
    const std::string tail = "/home/discover/zova-plus/SV-3101-1";
    const auto link = screen->shareLink();
    ASSERT_TRUE(link);
    ASSERT_GT(link->size(), tail.size());
    EXPECT_EQ(link->substr(link->size() - tail.size()), tail) << *link;
    EXPECT_EQ(screen->subjectForActivityType(*sheet, platform::ActivityType::Mail),
              std::optional<std::string>("Thirty-Second Greeting"));
    EXPECT_TRUE(screen->itemForActivityType(*sheet, platform::ActivityType::Mail));
    ASSERT_TRUE(driver->cancelShare());
    settleScreens();

    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 3101)));  // deselects
    ASSERT_TRUE(lists.selectRow(screen->tableView(), *pathOf(*screen, 9801)));
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *navigation(), "Share"));
    settleScreens();
    sheet = std::dynamic_pointer_cast<platform::ShareSheet>(navigation()->presentedViewController());
    ASSERT_TRUE(sheet) << "the sheet opens with nothing to share";
    EXPECT_FALSE(screen->shareLink());
    EXPECT_FALSE(screen->itemForActivityType(*sheet, platform::ActivityType::Mail));
    EXPECT_FALSE(screen->placeholderItem(*sheet));
    EXPECT_FALSE(screen->subjectForActivityType(*sheet, platform::ActivityType::Mail));
    ASSERT_TRUE(driver->cancelShare());
    settleScreens();
}

}  // namespace
}  // namespace savedcontentstest
