/*
 * Builds the world a page test runs in and takes it down again. SetUp creates an empty store,
 * hands it to the data services and installs a scripted media engine; a test then makes records
 * with the helpers, loads a page with page() and fills it with show(). Records, stored events and
 * the page's changes meet in the store's main context, so a test can hold a record and watch the
 * page alter it. The services, the session and the default engine are process-wide, so TearDown
 * has to detach them before the next test.
 */
#pragma once
// The short-video page in a phone window over the real store: the short-video, learn, Discover
// and telemetry records of a signed-in learner (metrics events stored in the main context), the
// like notifications counted, a host that records the page's flag, and the scripted clock engine
// for the pages that play.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ImpactFeedbackGenerator.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "tests/Zova/shortvideo/ui/ShortVideoUiTestSupport.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellDelegate.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace pageextrastest {

// The pager's side of a page: the flag the page raises, and its two requests counted.
class RecordingHost : public zova::ZOVAPlusScrollViewCellDelegate {
public:
    bool didEventTriggered() const override { return triggered; }
    void setDidEventTriggered(bool value) override { triggered = value; }
    void checkNetworkAndReload() override { ++reloads; }
    void closePager() override { ++closes; }

    // Raised by the page and lowered only by the test. A test that expects a second raise must set
    // this back to false first, or the old value would satisfy the check.
    bool triggered = false;
    int reloads = 0;
    int closes = 0;
};

// Test classes derive from this one and use its helpers. The notification observation, the pages
// and the parent screen are private because their release order in TearDown matters.
class PageExtrasTest : public shortvideouitest::ShortVideoUiTest {
protected:
    // A phone page's size.
    static constexpr platform::Rect PageFrame{0, 0, 390, 844};

    // The order counts: the old store is dropped before its folder is deleted, the entities are
    // registered before the new store is built, and the services are connected only once that
    // store exists.
    void SetUp() override {
        ShortVideoUiTest::SetUp();
        zova::registerKitLayouts();
        // A store of its own for each test: nothing stored by an earlier test (events, like
        // rows) is read back.
        store_.reset();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        // The builder gathers the entities of five areas. Each registration is asserted, so a
        // failure ends the setup here and not later, in an insert or fetch of an unregistered
        // type.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerShortVideoEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services receive a plain pointer while the fixture keeps ownership. The store must
        // therefore outlive their use of it, and TearDown passes null to each of them.
        zova::NUVZovaPlusPersistentService::useStore(store_.get());
        zova::DiscoverPersistentService::useStore(store_.get());
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        // Points event storage at the main context, the same one likeEvents() reads, so a test
        // sees events without saving or merging between contexts.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
        platform::ImpactFeedbackGenerator::clearRecords();
        // The callback captures this fixture, so the observation is kept in a member and released
        // first in TearDown. A later like notification then cannot reach a fixture that is gone.
        likeNotes_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVZovaPlusNetworkService::ZovaPlusVideoLikeNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++likeNotifications; });
        engine = platform::ScriptedEngine::make();
        // Installed before a test can build a page, so players created by that page use the
        // scripted engine that the test holds in its engine member.
        platform::MediaEngine::setDefault(engine);
        host = std::make_shared<RecordingHost>();
    }
    void TearDown() override {
        likeNotes_.reset();
        // The pages go before the parent screen, and both go before the queue is drained, so work
        // triggered by their release still runs while the store is connected.
        pages_.clear();
        parent_.reset();
        // The view-as selection belongs to the shared session, not the fixture. Left in place, it
        // would put the next test in view-as mode.
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        driver->runUntilIdle();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        // The empty blocks are there for their wait: each returns after its background context has
        // reached it, so earlier queued work is done before the services lose the store.
        if (auto context = zova::NUVZovaPlusPersistentService::backgroundContext()) context->performAndWait([] {});
        if (auto context = zova::DiscoverPersistentService::backgroundContext()) context->performAndWait([] {});
        zova::NUVZovaPlusPersistentService::useStore(nullptr);
        zova::DiscoverPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        ShortVideoUiTest::TearDown();
        // The default engine is cleared only after the base teardown, so anything that still asks
        // for an engine during that step finds this one.
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // A page from the layout file, shown full screen in the window and told about the host.
    std::shared_ptr<zova::ZOVAPlusScrollViewCell> page() {
        auto cell = zova::ZOVAPlusScrollViewCell::loadFromLayout();
        EXPECT_TRUE(cell) << "no page layout";
        // EXPECT records the missing layout, and the null return lets the caller stop with
        // ASSERT_TRUE(cell); a helper that returns a value cannot use ASSERT itself.
        if (!cell) return nullptr;
        cell->setFrame(PageFrame);
        window->addSubview(cell);
        cell->setDelegate(host);
        // Lets the work queued by adding the page to the window finish, so tests start from a
        // settled page.
        driver->runUntilIdle();
        // The fixture holds its own reference, so the page stays alive until TearDown even after
        // the test's local pointer is gone.
        pages_.push_back(cell);
        return cell;
    }
    static void show(zova::ZOVAPlusScrollViewCell& cell, const zova::ZovaPlusEntry& shown) {
        // Resets the page before filling it, which lets a test show several videos in turn on one
        // page without state from the previous one. Either rating may be null when the entry has
        // no such record.
        cell.prepareForReuse();
        cell.configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
    }

    // Meant for designated initializers such as {.likes = 41, .liked = false}. C++ requires the
    // names in declaration order, so moving a field breaks the callers that list it with others.
    struct Video {
        std::int64_t id = 3101;
        std::optional<std::int64_t> likes = 41;  // none: no rating record
        std::optional<bool> liked = false;       // none: no user rating record
        bool viewed = false;
        bool saved = false;
        std::optional<platform::Value> linkedEntity = std::nullopt;
    };
    // The principal ID is ten times the ID, the part number "ZP-<id>".
    zova::ZovaPlusEntry video(const Video& v) {
        // Inserts into the main context without saving and returns the live records. With id 3101
        // the asset gets principal ID 31010 and part number "ZP-3101", and both rating records
        // carry the same 31010.
        zova::ZovaPlusEntry made;
        made.zovaPlusAsset = main()->insert<zova::NUVZovaPlusAsset>();
        // An ID of 0 means a video without IDs: both ID fields stay unset, though the part number
        // still becomes "ZP-0".
        if (v.id) made.zovaPlusAsset->setAssetID(v.id);
        if (v.id) made.zovaPlusAsset->setPrincipalAssetID(v.id * 10);
        made.zovaPlusAsset->setPartNumber("ZP-" + std::to_string(v.id));
        made.zovaPlusAsset->setTitle("Greeting guests at the door");
        made.zovaPlusAsset->setIsSaved(v.saved);
        made.zovaPlusAsset->setLearnerID(Learner);
        if (v.linkedEntity) made.zovaPlusAsset->setLinkedEntity(*v.linkedEntity);
        if (v.likes) {
            made.zovaPlusRating = main()->insert<zova::NUVZovaPlusRatings>();
            made.zovaPlusRating->setPrincipalId(v.id * 10);
            made.zovaPlusRating->setLikes(*v.likes);
            // The view count is fixed at 900 and is independent of the likes a test asks for.
            made.zovaPlusRating->setViews(900);
        }
        if (v.liked) {
            made.zovaPlusUserRating = main()->insert<zova::NUVZovaPlusUserRatings>();
            made.zovaPlusUserRating->setPrincipalAssetID(v.id * 10);
            made.zovaPlusUserRating->setLiked(*v.liked);
            made.zovaPlusUserRating->setViewed(v.viewed);
        }
        return made;
    }
    // Builds the dictionary form of a linked entity, ready for Video::linkedEntity, with the
    // number under "entityId" and the kind under "entityType".
    static platform::Value link(const char* type, std::int64_t id) {
        return platform::Value(platform::Dictionary{{"entityId", id}, {"entityType", type}});
    }

    // The learner's collection and resource records, found by their principal IDs.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t principalID, std::int64_t guidedLearningID,
                                                               const char* title, bool completed,
                                                               std::optional<std::string> portrait = std::nullopt,
                                                               std::optional<std::string> dark = std::nullopt) {
        // Makes two records and ties them both ways a lookup might go: by the shared guided
        // learning ID and by the direct reference. The returned user record leads to the metadata.
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setPrincipalID(principalID);
        meta->setGuidedLearningID(guidedLearningID);
        meta->setTitle(std::string(title));
        // Image arguments are paths, joined to the test backend's base URL. Left out, the field
        // stays unset, which stands for a collection without that picture.
        if (portrait) meta->setPortraitImageURL(backend().baseURL() + *portrait);
        if (dark) meta->setDarkImageURL(backend().baseURL() + *dark);
        auto user = main()->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(guidedLearningID);
        user->setLearnerID(Learner);
        user->setIsCompleted(completed);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    std::shared_ptr<zova::NUVLearnAssetUserData> resource(std::int64_t principalAssetID, std::int64_t assetID, const char* title,
                                                          std::int64_t minutes, bool completed,
                                                          std::optional<std::string> image = std::nullopt,
                                                          std::optional<std::string> dark = std::nullopt) {
        // Follows the same pattern as collection(), with the asset ID shared by both records. The
        // principal ID and the minutes are kept on the metadata only, completion on the learner's
        // record only.
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setPrincipalAssetID(principalAssetID);
        meta->setAssetID(assetID);
        meta->setTitle(std::string(title));
        meta->setTimeOnTask(minutes);
        if (image) meta->setAssetImageURL(backend().baseURL() + *image);
        if (dark) meta->setDarkImageURL(backend().baseURL() + *dark);
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(assetID);
        user->setLearnerID(Learner);
        user->setIsCompleted(completed);
        user->setMetaData(meta);
        return user;
    }

    // The short-video like events stored so far, oldest first by their stored order.
    std::vector<storedeventstest::StoredEvent> likeEvents() {
        // Keeps only likes and unlikes, so other events stored by the page do not disturb the
        // counts in a test.
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("VideoLikedEvent") || event.name == std::string("VideoRevertLikedEvent"))
                found.push_back(std::move(event));
        return found;
    }
    // Waits until that many like events are stored, then gives them.
    std::vector<storedeventstest::StoredEvent> likeEventsOnce(std::size_t count) {
        (void)apitest::waitFor([&] { return likeEvents().size() >= count; });
        // Reads again after the wait and returns whatever is there: fewer than asked for if the
        // wait ran out, more if extra events came. Callers therefore still assert the exact size.
        return likeEvents();
    }
    // Lets anything queued land: the metrics queue, the main queue (on the manual clock, nothing
    // timed runs).
    void settle() {
        // Used before checking that something did not happen. The wait's condition is always
        // false, so it spends its full 0.3 s giving other queues time, and the second drain runs
        // what they posted to the main queue.
        driver->runUntilIdle();
        (void)apitest::waitFor([] { return false; }, 0.3);
        driver->runUntilIdle();
    }

    // Switches the whole session, not one page. Call it after show() when the page should first be
    // filled in the normal mode.
    void viewAs() {
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->viewAsOn = true;
        selection->learnerID = 2002;
        zova::NUVAppSession::sharedSession().setViewAsSelection(selection);
        ASSERT_TRUE(zova::NUVAppSession::sharedSession().isViewAsMode());
    }

    // A parent screen for the page's player (its player screen becomes the parent's child).
    std::shared_ptr<platform::ViewController> parentScreen() {
        // Created on first use and then reused, so several calls in one test give the same screen
        // and replace the window's root only once.
        if (!parent_) {
            parent_ = std::make_shared<platform::ViewController>();
            window->setRootViewController(parent_);
            driver->runUntilIdle();
        }
        return parent_;
    }

    int likeNotifications = 0;
    std::shared_ptr<RecordingHost> host;
    std::shared_ptr<platform::ScriptedEngine> engine;

private:
    platform::NotificationCenter::Observation likeNotes_;
    std::vector<std::shared_ptr<zova::ZOVAPlusScrollViewCell>> pages_;
    std::shared_ptr<platform::ViewController> parent_;
};

}  // namespace pageextrastest
