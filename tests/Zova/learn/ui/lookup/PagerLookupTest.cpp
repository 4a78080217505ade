/*
 * Checks how the asset detail pager turns asset ids, or link tokens when it has no ids, into the
 * ordered pages it shows. The local cases seed the learn store, call the lookup directly and run
 * the fetch request it hands back. Other cases open the pager on ids the store lacks, so a
 * scripted back end reply decides whether pages appear or the pager leaves, while the overlay,
 * toolbars and buttons are watched. The last case compares page image paths by device and program
 * context. Training mode and the device kind are switched per row, so both are put back after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/learn/ui/lookup/PagerLookupTestSupport.hpp"

namespace pagerlookuptest {
namespace {

using pagertest::PagerAsset;
using zova::NUVLearnAssetDetailViewController;

// One row of the local lookup table. Absent ids and an empty list are different inputs: only the
// first leaves the lookup to the link tokens. The pages are compared as a sequence, so a wrong
// order fails like a wrong id.
struct LookupCase {
    const char* what;
    std::optional<std::vector<std::int64_t>> ids;
    std::optional<std::string> resourceType;
    bool trainingMode = false;
    // The pages in order; none when the lookup fails.
    std::optional<std::vector<std::int64_t>> pages;
};

class PagerLocalLookupTest : public PagerLookupTest {
protected:
    // The base goes first because addAsset needs the store it sets up.
    void SetUp() override {
        PagerLookupTest::SetUp();
        // Principal asset 10 and two that name it; newest publication first, then modification,
        // then title (all descending).
        addAsset(assetOf(10, 100, [](PagerAsset& a) { a.title = "Principal"; }));
        // The five expected pages come out as 11, 14, 13, 12, 10: 300 leads, 14 wins among the
        // three published at 200 with modification 9 over 5, title C goes before B, and the
        // principal closes with 100.
        addAsset(assetOf(11, 300, [](PagerAsset& a) { a.principalAssetID = 10; }));
        addAsset(assetOf(12, 200, [](PagerAsset& a) { a.modified = 5; a.title = "B"; a.principalAssetID = 10; }));
        addAsset(assetOf(13, 200, [](PagerAsset& a) { a.modified = 5; a.title = "C"; a.principalAssetID = 10; }));
        addAsset(assetOf(14, 200, [](PagerAsset& a) { a.modified = 9; a.principalAssetID = 10; }));
        addAsset(assetOf(20, 50));
        // Published at 40, so outside training mode it follows asset 20, which has 50.
        addAsset(assetOf(21, 40, [](PagerAsset& a) { a.visibleInTrainingMode = false; }));
        // This and the next are the two resource types the lookup leaves out unless they are asked
        // for by name.
        addAsset(assetOf(30, 30, [](PagerAsset& a) { a.resourceType = "COURSE"; }));
        addAsset(assetOf(31, 20, [](PagerAsset& a) { a.resourceType = "RECOMMENDATION"; }));
        // Another learner's record of an asset the learner also holds, and one only they hold.
        addAsset(assetOf(20, 999, [](PagerAsset& a) { a.learner = eventtest::OtherLearner; }));
        // The 999 would put either foreign record at the head of a list, so a missing learner
        // filter shows at once, for asset 20 also as a second page.
        addAsset(assetOf(40, 999, [](PagerAsset& a) { a.learner = eventtest::OtherLearner; }));
    }
    // The flag lives on the process-wide session, which outlives the fixture, so the last row's
    // value must not stay behind.
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        PagerLookupTest::TearDown();
    }

    // What the lookup answers: the ids its request fetches, or none when it failed.
    std::optional<std::vector<std::int64_t>> lookUp(NUVLearnAssetDetailViewController& pager,
                                                    const std::optional<std::vector<std::int64_t>>& ids,
                                                    std::optional<platform::Error>* error = nullptr) {
        // Stays empty unless the success callback runs, which is how a failed lookup is told from
        // one that succeeds.
        std::optional<std::vector<std::int64_t>> pages;
        int answers = 0;
        // Both callbacks capture locals by reference, so this helper relies on the lookup
        // answering before the call returns. The count below fails if it answers late, twice or
        // not at all.
        pager.localAssetsByAssetIDs(
            ids,
            [&](const platform::FetchRequest& request) {
                ++answers;
                // Creates the list before the rows are read, so a success with no rows gives an
                // empty list and not the "failed" value.
                pages.emplace();
                // The lookup hands over a request, not objects. Running it here on the main
                // context shows its filter and its order; a fetch that fails counts as no rows.
                for (const auto& object : main()->fetch(request).value_or(std::vector<std::shared_ptr<platform::ManagedObject>>{}))
                    if (auto asset = std::dynamic_pointer_cast<zova::NUVLearnAssetUserData>(object))
                        pages->push_back(asset->assetID().value_or(-1));
            },
            [&](const std::optional<platform::Error>& failed) {
                ++answers;
                // Copied even when it holds nothing, so the caller can see that a failure came
                // without an error.
                if (error) *error = failed;
            });
        EXPECT_EQ(answers, 1) << "the lookup answers once";
        return pages;
    }
};

// An id matches an asset by its own id or by its principal id, so the single id 10 yields five
// pages. The resource type then narrows the result, and an empty result counts as a failure.
TEST_F(PagerLocalLookupTest, IdsFindTheirAssetsAndThoseTheyArePrincipalOfNarrowedByResourceType) {
    const std::vector<LookupCase> cases{
        {"a principal asset lists its dependants, newest first", std::vector<std::int64_t>{10}, std::nullopt, false,
         std::vector<std::int64_t>{11, 14, 13, 12, 10}},
        {"ids in any order, the fetch's order", std::vector<std::int64_t>{20, 11}, std::nullopt, false,
         std::vector<std::int64_t>{11, 20}},
        {"courses and collections left out", std::vector<std::int64_t>{20, 30, 31}, std::nullopt, false,
         std::vector<std::int64_t>{20}},
        {"another type leaves both out", std::vector<std::int64_t>{20, 30, 31}, "EVENT", false,
         std::vector<std::int64_t>{20}},
        {"only courses", std::vector<std::int64_t>{20, 30, 31}, "COURSE", false, std::vector<std::int64_t>{30}},
        {"only collections", std::vector<std::int64_t>{20, 30, 31}, "RECOMMENDATION", false, std::vector<std::int64_t>{31}},
        {"training mode drops the invisible", std::vector<std::int64_t>{20, 21}, std::nullopt, true,
         std::vector<std::int64_t>{20}},
        {"outside training mode it stays", std::vector<std::int64_t>{20, 21}, std::nullopt, false,
         std::vector<std::int64_t>{20, 21}},
        {"another learner's asset is not found", std::vector<std::int64_t>{40}, std::nullopt, false, std::nullopt},
        {"nothing stored", std::vector<std::int64_t>{99}, std::nullopt, false, std::nullopt},
        {"an empty list", std::vector<std::int64_t>{}, std::nullopt, false, std::nullopt},
        {"no ids and no link tokens", std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const auto& test : cases) {
        // Set before the pager is made, so the pager never sees the previous row's mode.
        zova::NUVAppSession::sharedSession().setTrainingMode(test.trainingMode);
        auto pager = makePager([&](NUVLearnAssetDetailViewController& made) { made.setResourceType(test.resourceType); });
        ASSERT_TRUE(pager);
        // Starts as a real error on purpose: the check for no error can pass only if the failure
        // callback ran and overwrote it.
        std::optional<platform::Error> error{platform::Error("unset", 1)};
        // An absent value on both sides also compares equal, so this one line covers rows that
        // find pages and rows that fail.
        EXPECT_EQ(lookUp(*pager, test.ids, &error), test.pages) << test.what;
        // Finding nothing is no store error.
        if (!test.pages) {
            EXPECT_FALSE(error) << test.what;
        }
    }
}

// The tokens are given as 20 then 11, yet the pages come as 11 then 20, because the publication
// times 300 and 50 decide the order and not the tokens.
TEST_F(PagerLocalLookupTest, WithoutIdsTheLinkTokensNameThePartNumbers) {
    for (std::int64_t id : {11, 20}) {
        // The learner condition matters for asset 20, which is stored once for each of two
        // learners. Without it two records would come back and the size check below would stop the
        // test.
        auto record = main()->fetch<zova::NUVLearnAssetUserData>(platform::Fetch<zova::NUVLearnAssetUserData>(
            zova::NUVLearnAssetUserData::assetIDKey == id && zova::NUVLearnAssetUserData::learnerIDKey == eventtest::Learner));
        ASSERT_TRUE(record && record->size() == 1);
        // The stored number is longer than the token: "ZV-20" has to find "ZV-20-EN", so comparing
        // the two for equality would not be enough.
        record->front()->metaData()->setPartNumber("ZV-" + std::to_string(id) + "-EN");
    }
    // Saved before the pager exists, so the part numbers are stored when the lookup looks for
    // them.
    store().saveContext(main());
    auto pager = makePager([](NUVLearnAssetDetailViewController& made) {
        made.setLinkedAssetTokens(std::vector<std::string>{"ZV-20", "ZV-11"});
    });
    ASSERT_TRUE(pager);
    EXPECT_EQ(lookUp(*pager, std::nullopt), (std::vector<std::int64_t>{11, 20}));
}

TEST_F(PagerLocalLookupTest, TheLookupBecomesThePagersList) {
    auto pager = makePager();
    ASSERT_TRUE(pager);
    int successes = 0;
    pager->fetchLocalAssets(std::vector<std::int64_t>{10}, [&] { ++successes; },
                            [](const std::optional<platform::Error>&) { ADD_FAILURE() << "the lookup failed"; });
    // Checked right after the call with no loop run in between, so fetchLocalAssets has to finish
    // before it returns.
    EXPECT_EQ(successes, 1);
    ASSERT_TRUE(pager->fetchedResultsController());
    // The list must be bound to the main context, the one the fixture writes its assets through.
    EXPECT_EQ(pager->fetchedResultsController()->managedObjectContext(), main());
    EXPECT_EQ(pageIDs(*pager), (std::vector<std::int64_t>{11, 14, 13, 12, 10}));

    // The same pager looks again, now for an id nobody has, so there is an earlier list that the
    // failure could damage.
    int failures = 0;
    pager->fetchLocalAssets(std::vector<std::int64_t>{99}, [] { ADD_FAILURE() << "nothing should be found"; },
                            [&](const std::optional<platform::Error>& error) {
                                ++failures;
                                EXPECT_FALSE(error);
                            });
    EXPECT_EQ(failures, 1);
    // A failed lookup leaves the list the pager had.
    EXPECT_EQ(pageIDs(*pager), (std::vector<std::int64_t>{11, 14, 13, 12, 10}));
}

// The pager opened on ids the store does not hold refreshes from the back end first.
class PagerRemoteLookupTest : public PagerLookupTest {
protected:
    // Builds the back end's answer for the given ids. Each asset names itself as its principal and
    // is published at 1000 plus its id, so higher ids come first: 2002 gets 3002 and 2001 gets
    // 3001.
    static std::string assetsReply(const std::vector<std::int64_t>& ids) {
        platform::Array assets;
        for (std::int64_t id : ids)
            assets.push_back(platform::Value(platform::Dictionary{{"assetID", id},
                                                                  {"principalAssetID", id},
                                                                  {"title", "Asset " + std::to_string(id)},
                                                                  {"partNumber", "ZV-" + std::to_string(id)},
                                                                  {"assetContentExt", "zip"},
                                                                  {"resourceAssetType", "RESOURCE"},
                                                                  {"publishedTimestamp", 1000 + id},
                                                                  {"modifiedTimestamp", 1000}}));
        return platform::JSON::write(platform::Value(platform::Dictionary{{"assets", platform::Value(std::move(assets))}}))
            .value_or("{}");
    }
    // The ids are handed over in the configure callback and not after showPager returns, because
    // callers expect the refresh to be running by then.
    std::shared_ptr<NUVLearnAssetDetailViewController> open(const std::vector<std::int64_t>& ids) {
        return showPager([&](NUVLearnAssetDetailViewController& made) { made.setAssetIDs(ids); });
    }
    // The pager keeps its overlay object after taking it down, so having one proves nothing. Only
    // an overlay whose superview is the pager's view counts as covering it.
    static bool covers(NUVLearnAssetDetailViewController& pager) {
        auto overlay = pager.loadingView();
        return overlay && overlay->superview() == pager.view();
    }
};

TEST_F(PagerRemoteLookupTest, TheOverlayCoversThePagerWhileTheRefreshRunsThenTheFoundAssetsArePaged) {
    auto reply = zova::backend::BackendReply::json(assetsReply({2001, 2002}));
    // The delay keeps the refresh unfinished while the loading state below is checked. An instant
    // answer could remove the overlay first.
    reply.delaySeconds = 0.5;
    // The route has to be in place before the pager opens, since opening it sends the request.
    routes().assets(std::move(reply));
    auto pager = open({2002, 2001});
    ASSERT_TRUE(pager);

    ASSERT_TRUE(covers(*pager));
    EXPECT_TRUE(pager->isLoading());
    ASSERT_TRUE(pager->downloadButton());
    ASSERT_TRUE(pager->favoriteButton());
    // The trash button may be absent, so it is checked only when there is one; the other two were
    // required just above.
    for (const auto& item : {pager->downloadButton(), pager->trashButton(), pager->favoriteButton()})
        if (item) {
            EXPECT_FALSE(item->isEnabled());
        }
    EXPECT_TRUE(pager->collectionView()->isHidden());
    EXPECT_TRUE(pager->toolBar()->isHidden());
    // The phone's bar holds only the way back meanwhile.
    ASSERT_TRUE(pager->customNavigationToolbar());
    EXPECT_EQ(pager->customNavigationToolbar()->items(),
              (std::vector<std::shared_ptr<platform::BarButtonItem>>{pager->leftButtonItem()}));
    // Laid out over the pager below that bar.
    auto overlay = pager->loadingView();
    EXPECT_GT(overlay->frame().size.width, 0);
    // The top edge of the overlay must be at or below the bar's bottom edge, which is the bar's y
    // plus its height.
    EXPECT_GE(overlay->frame().origin.y, pager->customNavigationToolbar()->frame().origin.y +
                                             pager->customNavigationToolbar()->frame().size.height);

    // Waits for both signs, since the overlay's removal and the pages' appearance are separate
    // changes.
    ASSERT_TRUE(waitMain([&] { return !covers(*pager) && !pager->collectionView()->isHidden(); }));
    EXPECT_EQ(requestsTo("/NUVService/assets"), 1u);
    // The reply lists 2001 first, so this order comes from the publication times and not from the
    // order in which the back end answered.
    EXPECT_EQ(pageIDs(*pager), (std::vector<std::int64_t>{2002, 2001}));
    EXPECT_FALSE(pager->isLoading());
    EXPECT_TRUE(pager->downloadButton()->isEnabled());
    if (pager->trashButton()) {
        EXPECT_TRUE(pager->trashButton()->isEnabled());
    }
    EXPECT_FALSE(pager->toolBar()->isHidden());
    // The overlay is kept, off the screen.
    EXPECT_TRUE(pager->loadingView());
}

TEST_F(PagerRemoteLookupTest, ARefreshThatFailsLeavesWithOneUnavailableEventPerIdAndStoresNothing) {
    // An unrelated stored asset, there to show that a failed refresh neither removes nor adds
    // records.
    addAsset(assetOf(7, 1));
    // Three ways for the refresh to fail: an error status, a page that is not JSON, and a
    // connection that ends without an answer. All must lead to the same outcome.
    for (auto& [what, reply] : std::vector<std::pair<std::string, zova::backend::BackendReply>>{
             {"500", zova::backend::BackendReply::json(R"({"errorCode":"FAILED"})", 500)},
             {"HTML", zova::backend::BackendReply::text("<html><body>Down</body></html>", "text/html")},
             {"dropped", [] {
                  zova::backend::BackendReply dropped;
                  dropped.ending = zova::backend::BackendReply::Ending::Drop;
                  return dropped;
              }()}}) {
        // Events and requests pile up over the rows of this test, so each row measures from the
        // counts it starts with.
        const std::size_t before = eventCount("ContentUnavailableEventType");
        const std::size_t asked = requestsTo("/NUVService/assets");
        routes().assets(reply);
        auto pager = open({3001, 3002});
        ASSERT_TRUE(pager);
        ASSERT_TRUE(waitMain([&] { return navigation_->topViewController() != pager; })) << what;
        // Phone: the pager is popped and the alert shown over what is left.
        ASSERT_TRUE(waitMain([&] { return eventCount("ContentUnavailableEventType") == before + 2; })) << what;
        auto unavailable = events("ContentUnavailableEventType");
        std::set<std::int64_t> named;
        // Events come oldest first, so starting at the earlier count skips those of previous rows.
        // One without an id is entered as 0 and breaks the comparison.
        for (std::size_t i = before; i < unavailable.size(); ++i) named.insert(unavailable[i]["AssetID"].integerValue().value_or(0));
        // Exactly two new events and two different ids together mean one event for each id; a
        // repeated id would shrink the set.
        EXPECT_EQ(named, (std::set<std::int64_t>{3001, 3002})) << what;
        // A dropped connection may be tried again once by the transfer layer.
        EXPECT_GT(requestsTo("/NUVService/assets"), asked) << what;
        // The popped pager is still held by this test, so its final state can be read.
        EXPECT_FALSE(covers(*pager)) << what;
        EXPECT_TRUE(pager->toolBar()->isHidden()) << what;
        // What the learner had stays.
        EXPECT_EQ(all<zova::NUVLearnAssetUserData>().size(), 1u) << what;
        // Empties the window and lets pending work finish, so the next row does not start with
        // this row's controllers on screen.
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }
}

TEST_F(PagerRemoteLookupTest, HidingTheOverlayTakesItAndTheToolbarAwayAtOnce) {
    // The asset is already stored, so no refresh is needed and the overlay below is the one this
    // test creates by hand.
    addAsset(assetOf(5, 1));
    auto pager = showPager([](NUVLearnAssetDetailViewController& made) { made.setAssetIDs(std::vector<std::int64_t>{5}); });
    ASSERT_TRUE(pager);
    pager->createLoadingView();
    ASSERT_TRUE(covers(*pager));
    // Nothing is waited for between this call and the checks, so the changes have to happen within
    // the call itself.
    pager->hideLoadingView();
    EXPECT_FALSE(covers(*pager));
    EXPECT_FALSE(pager->isLoading());
    EXPECT_TRUE(pager->toolBar()->isHidden());
    // The buttons wait for the overlay's removal, not for hiding it.
    EXPECT_FALSE(pager->downloadButton()->isEnabled());
}

// One row of the image table. The owner is the id whose picture is expected: the asset's own, or
// the recommendation's when a task or sublevel names one.
struct ImageCase {
    const char* what;
    bool tablet;
    std::optional<platform::Dictionary> taskInfo;
    std::optional<platform::Dictionary> sublevelInfo;
    zova::NUVAssetImageType type;
    std::int64_t owner;
};

TEST_F(PagerLookupTest, ThePageImageIsTheAssetsOrItsProgramRecommendations) {
    auto asset = addAsset(assetOf(77, 1));
    // The context picks the owner and the device picks the shape. The sublevel row gives its id as
    // the text "6" and still expects owner 6, so numbers and text are both accepted.
    const std::vector<ImageCase> cases{
        {"phone", false, std::nullopt, std::nullopt, zova::NUVAssetImageTypeAsset, 77},
        {"tablet", true, std::nullopt, std::nullopt, zova::NUVAssetImageTypeLandscape, 77},
        {"phone task", false, platform::Dictionary{{"recommendationID", 5}}, std::nullopt,
         zova::NUVAssetImageTypeProgramEntityPortrait, 5},
        {"tablet task", true, platform::Dictionary{{"recommendationID", 5}}, std::nullopt,
         zova::NUVAssetImageTypeProgramEntityLandscape, 5},
        {"tablet sublevel", true, std::nullopt, platform::Dictionary{{"recommendationID", "6"}},
         zova::NUVAssetImageTypeProgramEntityLandscape, 6},
        {"the task before the sublevel", false, platform::Dictionary{{"recommendationID", 5}},
         platform::Dictionary{{"recommendationID", 6}}, zova::NUVAssetImageTypeProgramEntityPortrait, 5},
    };
    for (const auto& test : cases) {
        // Switched before the pager is made, so the pager is built for the device under test.
        if (test.tablet) useTablet();
        auto pager = makePager([&](NUVLearnAssetDetailViewController& made) {
            made.setTaskInfo(test.taskInfo);
            made.setSublevelInfo(test.sublevelInfo);
        });
        ASSERT_TRUE(pager);
        auto path = pager->assetImagePath(asset);
        // The expected path comes from the same service that names the stored images, so a change
        // of folder layout does not break this table.
        EXPECT_EQ(path, zova::NUVPersistentService::relativeLearnAssetImagePathForType(test.type, test.owner)) << test.what;
        // Fixes the file name itself, which the comparison above cannot do because its expected
        // value is computed as well.
        if (test.type == zova::NUVAssetImageTypeProgramEntityLandscape) {
            EXPECT_TRUE(path && path->ends_with("/landscape.png")) << test.what << ": " << path.value_or("none");
        }
        // Rows marked as phone do not set a device, so they depend on this reset.
        if (test.tablet) useTablet(platform::DeviceProfile::phone());
    }
    // A program context without a recommendation has no picture (the page shows the placeholder).
    auto pager = makePager([](NUVLearnAssetDetailViewController& made) { made.setTaskInfo(platform::Dictionary{}); });
    // An empty dictionary is still a program context. It must not fall back to the asset's own
    // picture, as a missing dictionary does.
    EXPECT_EQ(pager->assetImagePath(asset), std::nullopt);
    EXPECT_EQ(makePager()->assetImagePath(nullptr), std::nullopt);
}

}  // namespace
}  // namespace pagerlookuptest
