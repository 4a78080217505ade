// The uploader's progress and failure notifications relayed into the page of a content viewer
// showing an upload asset: the page event with the stored link's part number (escaped into its
// quoted slot), the percentage (null at 100) and, after a failure, the attachment count; nothing
// for another link, a link that is not stored, or a notification missing a member. The uploader
// posts from its own queues: the checks and the evaluation run on the main queue.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"

namespace {

using platform::Dictionary;
using platform::Value;
using zova::UploadManager;
using zova::WebViewViewController;

constexpr std::int64_t uploadProgressLearner = 501;
// The number after this one, 7002, serves as the id of a different upload in the cases where the
// notification must be ignored.
constexpr std::int64_t uploadProgressLink = 7001;

// Builds the exact script text the relay is expected to evaluate, so a change of spacing or member
// order there fails the comparison. The part number goes in as given, so the caller passes it
// already escaped. The percentage is raw script text outside quotes, which lets "null" stand as
// the null value and not as a word.
std::string progressEvent(const std::string& part, const std::string& percentage) {
    return "document.dispatchEvent(new CustomEvent('ZOVA_MEDIA_UPLOAD_PROGRESS', {detail: {muPartNumber:'" + part +
           "', uploadProgress:" + percentage + "}}));";
}
// A failure uses the same event name as progress and differs only by the extra numAttachments
// member, so the page can tell the two apart only by that member.
std::string failureEvent(const std::string& part, const std::string& percentage, const std::string& count) {
    return "document.dispatchEvent(new CustomEvent('ZOVA_MEDIA_UPLOAD_PROGRESS', {detail: {muPartNumber:'" + part +
           "', uploadProgress:" + percentage + ", numAttachments:" + count + "}}));";
}

// Runs the viewer against a real store, with a scripted web engine that records each evaluated
// script. A test stores a link, makes a viewer, calls newEvents() once to discard what loading
// produced, posts a notification, lets the main run loop turn, and then compares what newEvents()
// returns.
class WebViewUploadProgressTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // The signed-in learner is the one makeViewer() puts on the asset record. A link stored
        // for learner 502 therefore matches by id but not by learner.
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(uploadProgressLearner, "auth-501"));
        // The three entity sets are registered before the store is built from the builder, because
        // the tests insert both learn and upload entities into the same context.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerUploadEntities(builder));
        // Built after the Database directory has been removed, so a case such as "link not stored"
        // does not begin with rows that an earlier case saved.
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service is handed a plain pointer while the fixture keeps ownership, which is why
        // TearDown() clears it before the store is destroyed.
        zova::MediaUploadPersistentService::useStore(store.get());
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
    }
    void TearDown() override {
        // The viewer goes first, and settle() then lets work already queued on main run while the
        // application and the store still exist. Releasing the store earlier could leave that work
        // without it.
        viewer.reset();
        settle();
        platform::Application::setShared(nullptr);
        app.reset();
        zova::MediaUploadPersistentService::useStore(nullptr);
        store.reset();
        ApiTest::TearDown();
    }

    // The condition is never true, so the run loop turns for the full 0.05 each time. That gives
    // an unwanted event a chance to arrive before a test concludes that there was none.
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05); }

    // The learner is a parameter so that a link can belong to someone other than the signed-in
    // learner. An empty part number stores a link that exists but has nothing to report to the
    // page.
    void storeLink(std::int64_t learnerID, std::optional<std::string> partNumber) {
        const auto& main = store->mainObjectContext();
        auto link = main->insert<zova::NUVUploadLink>();
        link->setUploadLinkID(uploadProgressLink);
        link->setLearnerID(learnerID);
        link->setPartNumber(std::move(partNumber));
        ASSERT_TRUE(main->save());
    }
    // A viewer whose view has loaded (no page requested); with an asset that names the upload
    // link, or one that names none.
    void makeViewer(bool withAsset, std::optional<std::int64_t> linkID) {
        // Without an asset the viewer is made from an address and linkID is not used.
        if (withAsset) {
            const auto& main = store->mainObjectContext();
            auto record = main->insert<zova::NUVLearnAssetUserData>();
            auto metaData = main->insert<zova::NUVLearnAssetMetaData>();
            metaData->setAssetID(2008);
            // The upload link is named by the metadata, not by the user record, so the record must
            // be given this metadata before the viewer is made from it.
            metaData->setUploadLinkID(linkID);
            record->setAssetID(2008);
            record->setLearnerID(uploadProgressLearner);
            record->setMetaData(metaData);
            ASSERT_TRUE(main->save());
            viewer = WebViewViewController::makeForAsset(record);
        } else {
            viewer = WebViewViewController::initWithUrl(*platform::URL::parse("https://pages.example.test/upload.html"));
        }
        (void)viewer->view();
        // newEvents() dereferences the web view, so it has to exist once the view has been loaded.
        ASSERT_TRUE(viewer->webView());
    }
    // The upload events the page was given since the last call.
    std::vector<std::string> newEvents() {
        std::vector<std::string> found;
        const auto* page = engine->page(*viewer->webView());
        // With no page yet, the position in seen stays where it was and nothing is skipped later.
        if (!page) return found;
        for (std::size_t i = seen; i < page->evaluations.size(); ++i)
            if (page->evaluations[i].script.find("ZOVA_MEDIA_UPLOAD_PROGRESS") != std::string::npos)
                found.push_back(page->evaluations[i].script);
        // Moves past the scripts of other kinds too, so each evaluation is examined once. With
        // seen at 2 and five evaluations, entries 2, 3 and 4 are looked at and seen becomes 5.
        seen = page->evaluations.size();
        return found;
    }

    platform::ScriptedWebEngine::Installation engine;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<WebViewViewController> viewer;
    // An index into the current page's evaluations. It has to return to 0 whenever a new viewer is
    // made within one test, or the first scripts of the new page would be passed over.
    std::size_t seen = 0;
};

TEST_F(WebViewUploadProgressTest, NotificationsBecomeThePagesEventOnlyForTheAssetsStoredLink) {
    // The defaults describe a full match: an asset naming the link, and the link stored for the
    // signed-in learner with a part number. A row overrides just what it is about, and a row
    // without events expects silence.
    struct Case {
        const char* name;
        bool withAsset = true;
        std::optional<std::int64_t> assetLink = uploadProgressLink;
        // The stored link: the learner's with this part number; none when not stored.
        bool stored = true;
        std::int64_t storedFor = uploadProgressLearner;
        std::optional<std::string> partNumber = "MU-7001";
        const char* notification = UploadManager::OverallProgressNotification;
        Value userInfo = {};
        std::vector<std::string> events = {};
    };
    const Dictionary half{{"uploadID", uploadProgressLink}, {"progress", 0.5}};
    // Progress is a fraction and the event carries a percentage: 0.125 gives 12.5, an integer 0
    // gives 0, and 1.0 gives null. In the script characters row, the quote and the backslash each
    // gain a backslash and the line break becomes a backslash and an n, since a raw line break
    // would be a syntax error inside a quoted script string.
    const std::vector<Case> cases = {
        {.name = "half way", .userInfo = half, .events = {progressEvent("MU-7001", "50")}},
        {.name = "a fraction of a percent",
         .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0.125}},
         .events = {progressEvent("MU-7001", "12.5")}},
        {.name = "whole progress as an integer",
         .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0}},
         .events = {progressEvent("MU-7001", "0")}},
        {.name = "finished gives null",
         .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", 1.0}},
         .events = {progressEvent("MU-7001", "null")}},
        {.name = "no asset", .withAsset = false, .userInfo = half},
        {.name = "asset without an upload link", .assetLink = std::nullopt, .userInfo = half},
        {.name = "another link's upload", .userInfo = Dictionary{{"uploadID", uploadProgressLink + 1}, {"progress", 0.5}}},
        {.name = "link not stored", .stored = false, .userInfo = half},
        {.name = "link stored for another learner", .storedFor = uploadProgressLearner + 1, .userInfo = half},
        {.name = "link without a part number", .partNumber = std::nullopt, .userInfo = half},
        {.name = "no user info", .userInfo = Value()},
        {.name = "progress not a number", .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", "0.5"}}},
        {.name = "upload id not a number", .userInfo = Dictionary{{"uploadID", "7001"}, {"progress", 0.5}}},
        // A quote or backslash in the part number stays inside its string.
        {.name = "part number with script characters",
         .partNumber = "MU-7'0\\1\n",
         .userInfo = half,
         .events = {progressEvent("MU-7\\'0\\\\1\\n", "50")}},
        {.name = "failure without an attachment count", .notification = UploadManager::FailedNotification, .userInfo = half},
        {.name = "failure with an attachment count",
         .notification = UploadManager::FailedNotification,
         .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0.25}, {"attachmentCount", 3}},
         .events = {failureEvent("MU-7001", "25", "3")}},
        {.name = "failure of a finished upload",
         .notification = UploadManager::FailedNotification,
         .userInfo = Dictionary{{"uploadID", uploadProgressLink}, {"progress", 1.0}, {"attachmentCount", 2}},
         .events = {failureEvent("MU-7001", "null", "2")}},
        {.name = "failure of another link",
         .notification = UploadManager::FailedNotification,
         .userInfo = Dictionary{{"uploadID", uploadProgressLink + 1}, {"progress", 0.25}, {"attachmentCount", 3}},
},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp() once and will call TearDown() after the last
        // row, so tearing down first keeps the calls paired while giving each row a fresh store
        // and viewer.
        TearDown();
        SetUp();
        seen = 0;
        if (c.stored) storeLink(c.storedFor, c.partNumber);
        makeViewer(c.withAsset, c.assetLink);
        newEvents();

        platform::NotificationCenter::defaultCenter().post(c.notification, nullptr, c.userInfo);
        settle();
        // Comparing the whole list also catches an event that was relayed twice.
        EXPECT_EQ(newEvents(), c.events);
    }
}

TEST_F(WebViewUploadProgressTest, APostFromTheUploadersQueueIsRelayedOnTheMainQueue) {
    storeLink(uploadProgressLearner, "MU-7001");
    makeViewer(true, uploadProgressLink);
    newEvents();

    auto queue = platform::DispatchQueue::serial("test.upload.progress");
    // Both posts are made from one block, so their order is fixed and the page must receive
    // progress before failure.
    queue->async([] {
        platform::NotificationCenter::defaultCenter().post(UploadManager::OverallProgressNotification, nullptr,
                                                           Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0.75}});
        platform::NotificationCenter::defaultCenter().post(
            UploadManager::FailedNotification, nullptr,
            Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0.75}, {"attachmentCount", 4}});
    });
    // Events are gathered across polls because newEvents() returns each one only once, and the two
    // may arrive in different turns of the main run loop.
    std::vector<std::string> events;
    ASSERT_TRUE(apitest::waitFor([&] {
        for (auto& event : newEvents()) events.push_back(event);
        return events.size() >= 2;
    }));
    EXPECT_EQ(events, (std::vector<std::string>{progressEvent("MU-7001", "75"), failureEvent("MU-7001", "75", "4")}));
}

}  // namespace

namespace {

// The relay keeps its last look-up of the link between notifications: a save in the store (of
// the link arriving, or of a new part number) must reach the next event.
TEST_F(WebViewUploadProgressTest, ALinkSavedAfterAnEarlierNotificationIsReadAgain) {
    // The viewer is made before any link is stored, the reverse of the other tests, so the first
    // notification finds nothing. That miss must not be remembered once the link has been saved.
    makeViewer(true, uploadProgressLink);
    newEvents();
    auto post = [] {
        platform::NotificationCenter::defaultCenter().post(UploadManager::OverallProgressNotification, nullptr,
                                                           Dictionary{{"uploadID", uploadProgressLink}, {"progress", 0.5}});
        settle();
    };
    post();
    EXPECT_TRUE(newEvents().empty()) << "no link stored yet";

    storeLink(uploadProgressLearner, "MU-7001");
    post();
    EXPECT_EQ(newEvents(), (std::vector<std::string>{progressEvent("MU-7001", "50")}));

    const auto& main = store->mainObjectContext();
    auto link = main->first(zova::NUVUploadLink::uploadLinkIDKey == uploadProgressLink);
    // Both layers are checked because the look-up itself can fail, and one that succeeds can still
    // find no row.
    ASSERT_TRUE(link && *link);
    (*link)->setPartNumber(std::string("MU-7002"));
    ASSERT_TRUE(main->save());
    post();
    EXPECT_EQ(newEvents(), (std::vector<std::string>{progressEvent("MU-7002", "50")}));

    // Another learner signs in: the first learner's link is not theirs.
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(uploadProgressLearner + 1, "auth-502"));
    // Nothing is saved between this post and the previous one; only the session's learner changed.
    // A look-up kept from the first learner must therefore not be reused on the strength of an
    // unchanged store.
    post();
    EXPECT_TRUE(newEvents().empty());
}

}  // namespace
