/*
 * Builds see-all entries from short Video descriptions and puts a grid showing them on the screen.
 * SetUp points two persistent services at stores, the inherited one and topics_, and TearDown
 * detaches them again before either store goes. A test can make its entries, store topics for the
 * lines of business, call show() and read entries back through IDs(). Entries and topics live in
 * separate stores, so saving a topic does not save the entries.
 */
#pragma once
// The see-all grid over the short-video fixture: its store also serves the feed's imports and the
// lines of business (topics in a store of their own), entries with every part the options read,
// and the grid pushed over a home screen as the window's root.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "tests/Zova/shortvideo/ui/ShortVideoUiTestSupport.hpp"

namespace gridtest {

using Entries = zova::ZOVAPlusSeeAllViewController::Entries;

// What one entry carries; none leaves the part (or the attribute) out.
struct Video {
    std::int64_t id;
    std::optional<std::int64_t> views = std::nullopt;
    std::optional<std::int64_t> likes = std::nullopt;
    std::optional<std::int64_t> order = std::nullopt;
    std::optional<bool> viewed = std::nullopt;  // none: no user rating
    // Reaches a record only when viewed is set, because a user rating is made only then.
    bool liked = false;
    std::optional<platform::Value> products = std::nullopt;
    // With false, views and likes are ignored even when given.
    bool rated = true;  // false: no rating record at all
};

// Wraps the ID as an integer under entityId, the form in which the grid recognises a line of
// business.
inline platform::Value topicOf(std::int64_t ID) { return platform::Value(platform::Dictionary{{"entityId", ID}}); }

class GridTest : public shortvideouitest::ShortVideoUiTest {
protected:
    // The base runs first, for store_ has to exist when the service is given its pointer.
    void SetUp() override {
        ShortVideoUiTest::SetUp();
        zova::NUVZovaPlusPersistentService::useStore(store_.get());
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerStreakEntities(builder));
        topics_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVStreaksPersistentService::useStore(topics_.get());
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        // The empty block waits its turn on the background context, so that work queued there
        // earlier ends while its store still exists.
        if (auto context = zova::NUVZovaPlusPersistentService::backgroundContext()) context->performAndWait([] {});
        // Both services were given plain pointers, so they are pointed away before topics_ is
        // destroyed here and before the base class tears down the rest.
        zova::NUVStreaksPersistentService::useStore(nullptr);
        zova::NUVZovaPlusPersistentService::useStore(nullptr);
        topics_.reset();
        ShortVideoUiTest::TearDown();
    }

    // Records are inserted but not saved, and a part left out stays null in the entry. The given
    // ID serves as both asset ID and principal asset ID.
    zova::ZovaPlusEntry make(const Video& video) {
        auto context = store_->mainObjectContext();
        zova::ZovaPlusEntry made;
        made.zovaPlusAsset = context->insert<zova::NUVZovaPlusAsset>();
        made.zovaPlusAsset->setAssetID(video.id);
        made.zovaPlusAsset->setPrincipalAssetID(video.id);
        made.zovaPlusAsset->setTitle("Video " + std::to_string(video.id));
        if (video.order) made.zovaPlusAsset->setOrder(*video.order);
        if (video.products) made.zovaPlusAsset->setPrimaryProducts(*video.products);
        if (video.rated) {
            made.zovaPlusRating = context->insert<zova::NUVZovaPlusRatings>();
            if (video.views) made.zovaPlusRating->setViews(*video.views);
            if (video.likes) made.zovaPlusRating->setLikes(*video.likes);
        }
        if (video.viewed) {
            made.zovaPlusUserRating = context->insert<zova::NUVZovaPlusUserRatings>();
            made.zovaPlusUserRating->setViewed(*video.viewed);
            made.zovaPlusUserRating->setLiked(video.liked);
        }
        return made;
    }
    Entries make(const std::vector<Video>& videos) {
        Entries made;
        for (const auto& video : videos) made.push_back(make(video));
        return made;
    }
    // Saves at once, unlike make(), so the topic is in the store and not merely pending in the
    // context.
    void storeTopic(std::int64_t ID, const std::string& title, std::optional<std::int64_t> order) {
        auto context = topics_->mainObjectContext();
        auto topic = context->insert<zova::NUVBoostTopic>();
        topic->setBoostTopicID(ID);
        topic->setTitle(title);
        if (order) topic->setOrder(*order);
        ASSERT_TRUE(context->save());
    }

    // An entry without an asset, or with an asset that has no ID, appears as -1. No list and an
    // empty list give the same result, so a test that must tell them apart has to look at the
    // optional itself.
    static std::vector<std::int64_t> IDs(const std::optional<Entries>& entries) {
        std::vector<std::int64_t> found;
        if (!entries) return found;
        for (const auto& entry : *entries)
            found.push_back(entry.zovaPlusAsset ? entry.zovaPlusAsset->assetID().value_or(-1) : -1);
        return found;
    }

    // The grid as Discover's see-all shows it, its view loaded and the first reload done.
    std::shared_ptr<zova::ZOVAPlusSeeAllViewController> show(std::optional<Entries> entries,
                                                             std::optional<std::string> search = std::nullopt) {
        // Search text and entries are set while the grid is still off screen. The push comes after
        // home has settled, and the forced layout is followed by another idle run for work that
        // the layout itself sets off.
        auto grid = std::make_shared<zova::ZOVAPlusSeeAllViewController>(std::make_shared<platform::GridLayout>());
        if (search) grid->setSearchString(search);
        grid->setZovaPlusAssetsAndRatings(std::move(entries));
        auto home = std::make_shared<platform::ViewController>();
        navigation_ = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        navigation_->pushViewController(grid, false);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return grid;
    }

    std::unique_ptr<zova::NUVPersistentStore> topics_;
    std::shared_ptr<platform::NavigationController> navigation_;
};

}  // namespace gridtest
