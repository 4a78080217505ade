// The short-video route: from Discover the pager over the list it was handed, at the tapped
// video; from anywhere else the learner's stored videos put in the "order" list's order, the
// pager over full screen with the router as its delegate, whose closing reaches the router's own
// delegate.

#include <gtest/gtest.h>

#include "RouterTestSupport.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationControllerDelegate.hpp"
#include "Zova/discover/ui/ZOVAPlusScrollPageViewControllerDelegate.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"

namespace routertest::zovaplus {
namespace {

using zova::ZovaPlusEntry;
using Pager = ContentScreenHooks::ZovaPlusPager;

// Stands in for whatever owns the router. It counts the closings instead of noting that one came,
// so a test can tell one notice from a second one that should not have arrived.
class CountingDelegate : public zova::ActivityDetailPresentationControllerDelegate {
public:
    void didDismissZovaPlusItems() override { ++dismissals; }
    int dismissals = 0;
};

class RouterZovaPlusTest : public RouterTest {
protected:
    // The base set-up comes first, because filling the store needs its back end, manual clock and
    // run loop. The two videos stored here, 3 and 5, are what the fetching route can find; their
    // ratings are keyed by the principal IDs 103 and 105.
    void SetUp() override {
        RouterTest::SetUp();
        storeShortVideos({3, 5});
        install(ContentScreenHooks::zovaPlusPagerHook(), [this](const Pager& pager) {
            pagers.push_back(pager);
            return ContentScreenHooks::Screen(std::make_shared<ContentStandInViewController>(
                ContentScreenHooks::ZovaPlusPagerClass, std::vector<ContentStandInViewController::Fact>{}));
        });
    }
    // An entry without an asset and an asset without an ID both read as 0, so the result keeps one
    // number per entry and positions can be compared with the expected list.
    static std::vector<std::int64_t> ids(const std::vector<ZovaPlusEntry>& entries) {
        std::vector<std::int64_t> found;
        for (const auto& entry : entries) found.push_back(entry.zovaPlusAsset ? entry.zovaPlusAsset->assetID().value_or(0) : 0);
        return found;
    }
    // With nullopt the order key is left out of the info altogether, which is a different input
    // from an empty array; the table below tries both.
    static ActivityEntityInfo ordered(std::int64_t id, std::optional<platform::Array> order) {
        auto info = entity("ZOVAPLUS", id);
        if (order) info.set(ActivityEntityInfo::OrderKey, *order);
        return info;
    }
    // A video the store does not hold (made in the main context, never saved): Discover's list
    // is shown as it is.
    ZovaPlusEntry unstored(std::int64_t id) {
        auto asset = store_->mainObjectContext()->insert<zova::NUVZovaPlusAsset>();
        asset->setAssetID(id);
        return ZovaPlusEntry{asset, nullptr, nullptr};
    }
    // Grows by one for each pager made. closeEverything() does not touch it, so a test that routes
    // more than once clears it itself before counting.
    std::vector<Pager> pagers;
};

TEST_F(RouterZovaPlusTest, FromDiscoverThePagerOpensOverTheGivenListAtTheTappedVideo) {
    const std::vector<ZovaPlusEntry> list{unstored(41), unstored(42), unstored(43)};
    // The type is in lower case here and in capitals in ordered(); both spellings reach the
    // short-video route.
    auto info = entity("zovaplus", 42);
    info.setObject(ActivityEntityInfo::EntityKey, list);
    route(info, false, "Discover", 0);
    ASSERT_EQ(pagers.size(), 1u);
    ASSERT_EQ(ids(pagers[0].entries), (std::vector<std::int64_t>{41, 42, 43}));
    // Compares the asset objects, not their IDs: the store holds 3 and 5 alone, so 41 to 43 can
    // come from nowhere but the given list.
    EXPECT_EQ(pagers[0].entries[1].zovaPlusAsset, list[1].zovaPlusAsset) << "the very list, no store read";
    EXPECT_EQ(pagers[0].selectedIndex, 1u);
    EXPECT_FALSE(pagers[0].delegate.lock()) << "Discover's pager has no delegate";
    auto stack = presentedStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->modalPresentationStyle(), Style::FullScreen);
    EXPECT_EQ(shownStandIn()->destination(), ContentScreenHooks::ZovaPlusPagerClass);
}

TEST_F(RouterZovaPlusTest, NotFromDiscoverOrNotInTheListTheStoredVideosAreFetchedInTheOrderGiven) {
    struct Case {
        const char* name;
        const char* eventFrom;
        std::int64_t entityID;
        std::optional<platform::Array> order;
        std::vector<std::int64_t> shown;  // empty: no pager
        std::optional<std::size_t> selected;
    };
    // The store holds 3 and 5. The order decides both content and sequence: 7, 3 gives just 3, and
    // since the tapped 7 is not among the results nothing is selected. In 3, 5, 3 the tapped 3
    // selects its first place, index 0. One entry that is not a number voids the whole order, so
    // 3, "5" does not show even video 3.
    const std::vector<Case> cases{
        {"from search", "Search", 5, platform::Array{3, 5}, {3, 5}, 1},
        {"order 7, 3 with only 3 stored", "Search", 7, platform::Array{7, 3}, {3}, std::nullopt},
        {"an ID listed twice shows twice", "", 3, platform::Array{3, 5, 3}, {3, 5, 3}, 0},
        {"from Discover without a list", "Discover", 3, platform::Array{5, 3}, {5, 3}, 1},
        {"the origin's case matters", "discover", 3, platform::Array{3}, {3}, 0},
        {"an empty order", "Search", 3, platform::Array{}, {}, std::nullopt},
        {"no order at all", "Search", 3, std::nullopt, {}, std::nullopt},
        {"an order that is not all numbers", "Search", 3, platform::Array{3, "5"}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and nothingShown() needs a stack of one controller with
        // nothing presented over it, so what the case before left on screen has to go first.
        closeEverything();
        pagers.clear();
        auto info = ordered(c.entityID, c.order);
        route(info, false, c.eventFrom, 0);
        if (c.shown.empty()) {
            EXPECT_TRUE(pagers.empty());
            EXPECT_TRUE(nothingShown());
            continue;
        }
        ASSERT_EQ(pagers.size(), 1u);
        ASSERT_EQ(ids(pagers[0].entries), c.shown);
        EXPECT_EQ(pagers[0].selectedIndex, c.selected);
        // The index and the selected entry are present or absent together; when present, the entry
        // is the one at that index.
        EXPECT_EQ(pagers[0].selectedContent.has_value(), c.selected.has_value());
        if (c.selected) {
            EXPECT_EQ(pagers[0].selectedContent->zovaPlusAsset, pagers[0].entries[*c.selected].zovaPlusAsset);
        }
        EXPECT_TRUE(pagers[0].entries[0].zovaPlusRating) << "the stored entry, with its rating";
        // The cast gives the router's address as the delegate interface, the form in which the
        // pager holds it; the two addresses of one object may differ.
        EXPECT_EQ(pagers[0].delegate.lock().get(), static_cast<zova::ZOVAPlusScrollPageViewControllerDelegate*>(router.get()));
        ASSERT_TRUE(presentedStack());
        EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::OverFullScreen);
    }
}

TEST_F(RouterZovaPlusTest, ADiscoverListWithoutTheTappedVideoFallsBackToTheFetch) {
    // Video 5 is tapped, but the list holds 41 alone. The order supplies the 5, so the result
    // shows that the list was set aside as a whole and not merged with the fetched videos.
    auto info = ordered(5, platform::Array{5});
    info.setObject(ActivityEntityInfo::EntityKey, std::vector<ZovaPlusEntry>{unstored(41)});
    route(info, false, "Discover", 0);
    ASSERT_EQ(pagers.size(), 1u);
    EXPECT_EQ(ids(pagers[0].entries), (std::vector<std::int64_t>{5}));
    EXPECT_TRUE(pagers[0].delegate.lock());
    EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::OverFullScreen);
}

TEST_F(RouterZovaPlusTest, ClosingThePagerReachesTheRoutersDelegateOrNobody) {
    auto owner = std::make_shared<CountingDelegate>();
    router->setDelegate(owner);
    route(ordered(3, platform::Array{3}), false, "Search", 0);
    ASSERT_EQ(pagers.size(), 1u);
    // Locking gives a strong reference to the router. It is released further down, before the test
    // checks that nothing else keeps the router alive.
    auto pagerDelegate = pagers[0].delegate.lock();
    ASSERT_TRUE(pagerDelegate);
    pagerDelegate->scrollPageDidClose();
    EXPECT_EQ(owner->dismissals, 1);

    // The router holds its delegate weakly: once the owner goes, nobody is told.
    owner.reset();
    EXPECT_FALSE(router->delegate());
    // Closing again with the owner gone must simply do nothing; the count cannot be read any more,
    // so the call returning is the check.
    pagerDelegate->scrollPageDidClose();

    // The pager holds the router weakly too.
    std::weak_ptr<ActivityDetailPresentationController> weakRouter = router;
    // The strong reference, the presented stack and the recorded pagers go before the fixture's
    // own router pointer, so that pointer is the last one the test itself holds. TearDown resets
    // it again, which does nothing on an empty pointer.
    pagerDelegate.reset();
    closeEverything();
    pagers.clear();
    router.reset();
    EXPECT_FALSE(weakRouter.lock()) << "no pager keeps the router";
}

TEST_F(RouterZovaPlusTest, ThePresentStepsOrderAndSelectWithoutAStore) {
    // Entries without an asset read as ID 0: they match an order of 0 only.
    const std::vector<ZovaPlusEntry> entries{unstored(3), ZovaPlusEntry{}, unstored(5), unstored(3)};
    // Traced through the order 5, 0, 9, 3: 5 finds the third entry, 0 the one without an asset, 9
    // finds none and is dropped, and 3 takes the first of its two entries. That leaves 5, 0, 3,
    // with the selected ID 0 at index 1.
    ActivityDetailPresentationController::presentZovaPlusItems(entries, {5, 0, 9, 3}, router, 0, navigation);
    EXPECT_TRUE(pagers.empty()) << "shown on a later turn of the main queue";
    settle();
    ASSERT_EQ(pagers.size(), 1u);
    ASSERT_EQ(ids(pagers[0].entries), (std::vector<std::int64_t>{5, 0, 3}));
    EXPECT_EQ(pagers[0].entries[2].zovaPlusAsset, entries[0].zovaPlusAsset) << "the first entry of the ID";
    EXPECT_EQ(pagers[0].selectedIndex, 1u) << "ID 0 selects the entry without an asset";

    closeEverything();
    pagers.clear();
    // Missing entries and an empty order each end without a pager. Presenting waits for a later
    // turn of the main queue, so one settle() after both calls covers them together.
    ActivityDetailPresentationController::presentZovaPlusItems(std::nullopt, {3}, router, 3, navigation);
    ActivityDetailPresentationController::presentZovaPlusItems(entries, {}, router, 3, navigation);
    settle();
    EXPECT_TRUE(pagers.empty());
    EXPECT_TRUE(nothingShown());
}

TEST_F(RouterZovaPlusTest, APagerHookThatMakesNothingShowsNothing) {
    // The empty screen is tried on both routes, first the fetched videos and then Discover's own
    // list. Neither may present an empty navigation controller, so one check at the end serves for
    // both.
    install(ContentScreenHooks::zovaPlusPagerHook(), [](const Pager&) { return ContentScreenHooks::Screen(); });
    route(ordered(3, platform::Array{3}), false, "Search", 0);
    auto info = entity("zovaplus", 41);
    info.setObject(ActivityEntityInfo::EntityKey, std::vector<ZovaPlusEntry>{unstored(41)});
    route(info, false, "Discover", 0);
    EXPECT_TRUE(nothingShown());
}

}  // namespace
}  // namespace routertest::zovaplus
