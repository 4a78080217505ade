/*
 * Runs the shared push notification controller against a local HTTP back end and checks the deep
 * link, stored event, alert or token request that results. The process-wide World holds that back
 * end and the bundle pointing the app at it, while the fixture rebuilds the store, the signed-in
 * learner and the router hook for each test. Payload tests call the controller, drain the main
 * queue, then read routed_ and the events context. Token tests script the back end's statuses,
 * move the manual clock and count recorded requests. The controller, the back end and several
 * services outlive a test, so SetUp and TearDown must leave them without a token, timer, payload
 * or borrowed store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/Platform/ui/UITestFixture.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace remotenotificationtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVRemoteNotificationController;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;
using Kind = NUVRemoteNotificationController::NotificationType;

constexpr std::int64_t Learner = 2101;
// Filter used by recordedAttributes; events stored under another name do not show up in the
// checks.
constexpr const char* EventName = "ReceivedPushNotificationEvent";

// One local back end and a bundle naming it for the whole process (the app reads its environment
// once per process).
struct World {
    // The container has to stay declared before bundle, whose initializer calls container.path();
    // members are built in declaration order.
    platform::TemporaryContainer container;
    LocalBackend backend;
    std::string bundle = container.path() + "/PushBundle";
    // Both property lists are on disk before the bundle becomes the main one, so the first read of
    // the environment already finds them.
    World() {
        (void)platform::FileManager::defaultManager().createDirectory(bundle, true);
        (void)platform::PropertyList::writeFile(
            bundle + "/Info.plist",
            Value(Dictionary{{"NUVMetricsEventSalt", "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffee0"}}),
            platform::PropertyList::Format::XML);
        // The port is known only once the back end member exists, which is why the environment
        // file is written at run time.
        std::string host = "127.0.0.1:" + std::to_string(backend.port());
        // Plain and staging entries name the same back end, so a request lands there whichever
        // pair the app picks.
        Dictionary local{{"host", host},
                         {"hostIsSecure", false},
                         {"hostStaging", host},
                         {"hostIsSecureStaging", false},
                         {"contentHost", backend.baseURL()},
                         {"contentHostSecure", backend.baseURL()},
                         {"sharedContentURL", "Library/Application Support/SharedContent"}};
        (void)platform::PropertyList::writeFile(
            bundle + "/NUV-Environments.plist",
            Value(Dictionary{{"Environment", "LOCAL"}, {"Environments", Dictionary{{"LOCAL", local}}}}),
            platform::PropertyList::Format::XML);
        platform::Bundle::setMainPath(bundle);
    }
};

World& world() {
    // Built on the first call and kept until the process ends, so the port and the bundle path
    // stay the same for all tests of the run.
    static World instance;
    return instance;
}

// What reached the router hook.
struct Routed {
    std::string link;
    // An empty optional means the router was handed no annotation; the routing table tells that
    // apart from a dictionary with shouldDismissModals set to false.
    std::optional<Dictionary> annotation;
    // This default and the next are the opposite of what the routing test expects, so a field left
    // unfilled would fail there.
    bool coldLaunch = true;
    bool onMain = false;
};

// The manual clock and a key window over a plain root screen (UITest); a learner signed in; a
// store of this test's container for the learn records and the metrics events; the device's
// identifiers present; the router hook recording; the shared controller without a token or timer.
class NUVRemoteNotificationControllerTest : public UITest {
protected:
    void SetUp() override {
        // Comes before the UI set-up so that the main bundle path is in place before app code can
        // ask for its environment.
        world();
        UITest::SetUp();
        container_ = std::make_unique<platform::TemporaryContainer>();
        platform::UserDefaults::standard().reload();
        // The back end is shared by the whole process; requests recorded during an earlier test
        // would otherwise be counted in this one.
        world().backend.clearRequests();
        window->setRootViewController(std::make_shared<platform::ViewController>());
        driver->runUntilIdle();
        zova::NUVCommon::generateZovaUniqueDeviceIndentifier();
        // Set again for each test because AMissingDeviceIdentifierIsRetried removes it, and a
        // registration without it is refused before anything is sent.
        platform::Device::current().setAdvertisingIdentifier("AD-7");
        signIn();

        // The four groups of entities must be in the builder before the store is made from it. A
        // failed assertion here also keeps the test body from running.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // pass nullptr before it destroys the store.
        zova::NUVLearnPersistentService::useStore(store_.get());
        // The metrics manager writes through this same context that recordedAttributes fetches
        // from, so the tests see its events without merging between contexts.
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();
        manager().setMetricsEventObjectContext(events_);

        // The hook captures this fixture, so it must be reset in TearDown before the fixture is
        // destroyed.
        zova::DeepLinkRouting::routeLinkHook().install(
            [this](const std::string& link, const std::optional<Dictionary>& annotation, bool coldLaunch) {
                // The thread is itself under test (onMain), so the hook does not assume it runs on
                // the main one and guards the list.
                std::lock_guard lock(mutex_);
                routed_.push_back({link, annotation, coldLaunch, platform::isMainThread()});
            });
        // Clears what an earlier test may have left in the shared controller, so the body starts
        // with no token, timer or payload.
        forgetController();
    }

    // The order matters: first the controller loses its timer and token so no retry starts, then
    // running requests are cancelled and given up to 5 seconds to end, and only after the queues
    // have drained are the context and the store taken from the services and destroyed.
    void TearDown() override {
        forgetController();
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        zova::DeepLinkRouting::routeLinkHook().reset();
        // Replaces the test's handlers on the shared back end, so that its list of statuses does
        // not answer requests of the next test.
        answerRegistrations({404});
        platform::LocalNotificationCenter::current().resetAuthorization();
        settle();
        // The empty block is there only for the wait: work already queued on the context gets done
        // before the manager loses it.
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        // Both services were detached above and the loop has run once more, so nothing here should
        // still use the context; it goes before the store it came from.
        events_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
        // The defaults are reloaded after the container is gone, mirroring SetUp, so values cached
        // from this test do not carry over.
        container_.reset();
        platform::UserDefaults::standard().reload();
    }

    static NUVRemoteNotificationController& controller() { return NUVRemoteNotificationController::sharedController(); }
    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static LocalBackend& backend() { return world().backend; }

    // No token in memory or stored, no timer, no saved payload.
    static void forgetController() {
        controller().stopTimer();
        // Registering without a token empties the one in memory; APendingTokenOfAnEarlierRunIsSent
        // depends on this when it expects pushToken() to be empty.
        controller().registerForRemoteNotification(std::nullopt, false);
        // Drops the stored pending token, which registerPendingRemoteNotification would otherwise
        // send later.
        controller().resetToken();
        controller().clearNotificationUserInfo();
    }

    static void signIn() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->authToken = "auth-2101";
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void signOut() { zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr); }

    // Lets network answers and their hops to the main queue arrive (real time; the clock stays).
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Returns as soon as the condition holds, or false after 10 seconds. The main run loop keeps
    // turning meanwhile, so answers delivered to the main queue can make the condition true.
    static bool waitFor(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 10); }

    std::vector<Routed> routed() {
        // Hands out a copy made under the lock, so callers can index it while the hook may still
        // be adding entries.
        std::lock_guard lock(mutex_);
        return routed_;
    }
    void clearRouted() {
        std::lock_guard lock(mutex_);
        routed_.clear();
    }

    // The same string is the handler's key and the filter for counting, so a change of the route
    // affects both together.
    static std::string registerPath() { return zova::NUVNetworkService::appendBaseName("/learner/pushNotification"); }
    static std::string updatePath() {
        return zova::NUVNetworkService::appendBaseName("/learner/pushNotification/update");
    }
    static std::vector<RecordedRequest> requestsTo(const std::string& path) {
        std::vector<RecordedRequest> found;
        // Paths are compared whole and the recorded order is kept, so index 0 is the earliest
        // request to that route.
        for (auto& request : backend().requests())
            if (request.path == path) found.push_back(request);
        return found;
    }
    static std::string tokenSent(const RecordedRequest& request) {
        auto body = platform::JSON::parse(request.body);
        // An unreadable body or a token that is absent or not text gives "", so the comparison in
        // the test fails normally instead of reading an empty optional.
        return body ? (*body)["deviceToken"].textValue().value_or("") : "";
    }

    // Each registration and update answers with the next status of the list (the last one
    // repeats), counting the requests.
    // The handler owns its count: the server's threads may still hold it after the test.
    static void answerRegistrations(std::vector<int> statuses) {
        auto answered = std::make_shared<std::atomic<std::size_t>>(0);
        auto handler = [answered, statuses](const RecordedRequest&) {
            // The count is shared by both routes and is atomic because the handler runs on server
            // threads. With {500, 500, 200} requests one and two get 500, the third and later ones
            // 200. The list must not be empty, since the last index is size minus one.
            std::size_t index = (*answered)++;
            int status = statuses[std::min(index, statuses.size() - 1)];
            return BackendReply::json(status == 200 ? "" : R"({"error":"busy"})", status);
        };
        // Registration is a PUT and the update a POST; both are answered so that a token sent to
        // the wrong route is still recorded and counted.
        backend().setHandler("PUT", registerPath(), handler);
        backend().setHandler("POST", updatePath(), handler);
    }

    // The attributes of every stored event of the name, once the capture queue and the context
    // are through.
    std::vector<Value> recordedAttributes() {
        // Gives events still on their way time to arrive, so an empty result also means something
        // when a test expects no event.
        settle();
        std::vector<Value> found;
        events_->performAndWait([&] {
            auto records = events_->fetch<zova::NUVEventUserData>(
                platform::Fetch<zova::NUVEventUserData>(zova::NUVEventUserData::nameKey == std::string(EventName)));
            // A failed fetch is treated like an empty one and gives no entries.
            for (const auto& record : records.value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
                auto data = record->attributes();
                // A record without attributes, or with unreadable ones, adds a null value instead
                // of being skipped, so the number of entries still equals the number of records.
                found.push_back(data ? platform::JSON::parse(std::string(data->begin(), data->end())).value_or(Value())
                                     : Value());
            }
        });
        return found;
    }
    void clearEvents() {
        // Deletes the records of this entity under whatever name, not just those
        // recordedAttributes looks for.
        events_->performAndWait([this] {
            (void)events_->executeBatchDelete(platform::FetchRequest::of<zova::NUVEventUserData>());
        });
    }

    std::unique_ptr<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::mutex mutex_;
    std::vector<Routed> routed_;
};

// First match wins, in the controller's order of kinds.
TEST_F(NUVRemoteNotificationControllerTest, KindsFollowTheirPrecedence) {
    struct Case {
        const char* name;
        Dictionary payload;
        Kind kind;
    };
    // Rows holding keys of several kinds pin the order of the checks. With e, s and l present the
    // result is post-work; without e the s counts for nothing and l makes it a leaderboard. The
    // last row shows that a key's presence decides, not its value.
    const std::vector<Case> cases = {
        {"communication over asset", {{"c", 4}, {"a", 7}}, Kind::Communication},
        {"asset over event", {{"a", 7}, {"e", 5}}, Kind::LearnAsset},
        {"post-work over leaderboard", {{"e", 5}, {"s", 9}, {"l", 3}}, Kind::EventSessionPostWork},
        {"event alone", {{"e", 5}, {"l", 3}}, Kind::Event},
        {"a session without its event", {{"s", 9}, {"l", 3}}, Kind::Leaderboard},
        {"inactive over upload", {{"i", 1}, {"ul", 77}}, Kind::LearnTabInactive},
        {"upload over short video", {{"ul", 77}, {"spl", 8}}, Kind::MediaUploadFailure},
        {"short video", {{"spl", 8}}, Kind::ShortVideo},
        {"only the alert", {{"aps", Dictionary{{"alert", Dictionary{{"body", "Hi"}}}}}}, Kind::General},
        {"empty", {}, Kind::General},
        {"a present null still counts", {{"c", Value()}}, Kind::Communication},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVRemoteNotificationController::pushNotificationType(c.payload), c.kind) << c.name;
}

TEST_F(NUVRemoteNotificationControllerTest, IDsReadNumbersTextsAndTheAssetListsFirstElement) {
    struct Case {
        const char* name;
        Dictionary payload;
        const char* key;
        std::int64_t id;
    };
    // A real is cut towards zero (5.9 gives 5), text is read up to its first non-digit ("42x"
    // gives 42), and whatever cannot be read gives 0. An array makes the lookup turn to key "a"
    // whichever key was asked for: c = [1] with a = [12] gives 12, not 1.
    const std::vector<Case> cases = {
        {"number", {{"e", 5}}, "e", 5},
        {"real", {{"e", 5.9}}, "e", 5},
        {"digit text", {{"c", "42"}}, "c", 42},
        {"text led by digits", {{"c", "42x"}}, "c", 42},
        {"text without digits", {{"c", "none"}}, "c", 0},
        {"array", {{"a", Array{Value("31"), Value(9)}}}, "a", 31},
        {"array under another key reads the asset list", {{"c", Array{Value(1)}}, {"a", Array{Value(12)}}}, "c", 12},
        {"array under another key without an asset list", {{"c", Array{Value(1)}}}, "c", 0},
        {"empty array", {{"a", Array{}}}, "a", 0},
        {"array of a dictionary", {{"a", Array{Value(Dictionary{{"id", 3}})}}}, "a", 0},
        {"dictionary", {{"l", Dictionary{{"id", 3}}}}, "l", 0},
        {"missing", {{"l", 3}}, "e", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NUVRemoteNotificationController::assetIDFromPushNotification(c.payload, c.key), c.id) << c.name;
}

// Each kind's link and annotation reach the router on the main queue, once, after the saved
// payload was cleared; the kinds with an ID record it in the metrics store.
TEST_F(NUVRemoteNotificationControllerTest, EachKindRoutesItsLinkAndRecordsItsEvent) {
    // A stored asset whose media upload link is 88.
    bool imported = false;
    // The upload link 88 belongs to asset 4321, so the payload with ul 88 must route to 4321,
    // while ul 77 matches no record and routes to 0.
    Dictionary asset{{"assetID", 4321},          {"title", "Upload"},           {"description", "A learner's upload"},
                     {"partNumber", "P-4321"},   {"assetContentExt", "mp4"},    {"resourceAssetType", "RESOURCE"},
                     {"modifiedTimestamp", 1000}, {"publishedTimestamp", 500},  {"uploadLinkId", 88}};
    zova::NUVLearnPersistentService::saveAssetData({}, Array{Value(asset)}, std::nullopt, std::nullopt,
                                                   [&](const auto&) { imported = true; });
    // The callback writes to a local by reference, so the test must not go on before it has run.
    ASSERT_TRUE(waitFor([&] { return imported; }));
    settle();

    // Annotation expected for the kinds that open without dismissing modals; communication,
    // inactive and short video expect none.
    const Dictionary keep{{"shouldDismissModals", false}};
    struct Case {
        const char* name;
        Dictionary payload;
        std::string link;
        std::optional<Dictionary> annotation;
        std::optional<std::int64_t> eventID;  // none: no event
    };
    // For leaderboards lt picks the link: 1 or no value gives leaderboard, 2 and "4" give
    // improvemyrank. The audience la falls back to 0 when absent or when it is an array without an
    // asset list. The recorded ID is the payload's own: the stored upload records 88, not the
    // asset 4321 it routes to.
    const std::vector<Case> cases = {
        {"communication", {{"c", 14}, {"a", 7}}, "zova://communication/part/14", std::nullopt, 14},
        {"asset", {{"a", Array{Value("31")}}}, "zova://pushResource/31", keep, 31},
        {"event", {{"e", "5"}}, "zova://event/5", keep, 5},
        {"post-work", {{"e", 5}, {"s", "9"}, {"sp", "postwork/3"}}, "zova://event/5/session/9/postwork/3", keep, std::nullopt},
        {"leaderboard update", {{"l", 3}, {"la", 12}, {"lt", 1}}, "zova://leaderboard/3/12", keep, 3},
        {"improve my rank", {{"l", 3}, {"la", "12"}, {"lt", 2}}, "zova://improvemyrank/3/12", keep, 3},
        {"improve my rank without audience", {{"l", 3}, {"lt", "4"}}, "zova://improvemyrank/3/0", keep, 3},
        {"audience of another kind", {{"l", 3}, {"la", Array{Value(12)}}}, "zova://leaderboard/3/0", keep, 3},
        {"upload without a stored link", {{"ul", 77}}, "zova://pushResource/0", keep, 77},
        {"upload of a stored link", {{"ul", "88"}}, "zova://pushResource/4321", keep, 88},
        {"inactive", {{"i", 1}}, "zova://for-you", std::nullopt, 1},
        {"short video", {{"spl", 605}}, "zova://zova-plus/605", std::nullopt, 605},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each row, because the checks below expect exactly one route
        // and at most one event.
        clearRouted();
        clearEvents();
        controller().processNotification(c.payload);
        // Saved until the main queue routes it.
        EXPECT_TRUE(controller().hasInactivePushNotifcations()) << c.name;
        // The test itself occupies the main thread, so the queued routing cannot have run yet; a
        // link here would mean the controller routed directly.
        EXPECT_TRUE(routed().empty()) << c.name;
        driver->runUntilIdle();
        auto calls = routed();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].link, c.link) << c.name;
        EXPECT_EQ(calls[0].annotation, c.annotation) << c.name;
        EXPECT_FALSE(calls[0].coldLaunch) << c.name;
        EXPECT_TRUE(calls[0].onMain) << c.name;
        EXPECT_FALSE(controller().hasInactivePushNotifcations()) << c.name;
        if (c.eventID) {
            // The event is stored apart from the routing, so it may arrive after the link; the
            // check polls until one is there and then reads again to see that it is the only one.
            ASSERT_TRUE(waitFor([&] { return !recordedAttributes().empty(); })) << c.name;
            auto recorded = recordedAttributes();
            ASSERT_EQ(recorded.size(), 1u) << c.name;
            EXPECT_EQ(recorded[0], Value(Dictionary{{"assetID", *c.eventID}})) << c.name;
        } else {
            EXPECT_TRUE(recordedAttributes().empty()) << c.name;
        }
    }
}

TEST_F(NUVRemoteNotificationControllerTest, APayloadWaitsForASignedInLearner) {
    signOut();
    controller().processNotification({{"c", 14}});
    driver->runUntilIdle();
    EXPECT_TRUE(routed().empty());
    EXPECT_TRUE(recordedAttributes().empty());
    // The payload is kept while signed out, which is what lets a later processPendingNotifications
    // deliver it.
    EXPECT_TRUE(controller().hasInactivePushNotifcations());

    // Nothing pending is nothing routed.
    signIn();
    // Removes the payload kept from above; otherwise the next call would route it and the check
    // for an empty queue would fail.
    controller().clearNotificationUserInfo();
    controller().processPendingNotifications();
    driver->runUntilIdle();
    EXPECT_TRUE(routed().empty());

    // A payload that launched the app, after sign-in.
    controller().saveNotificationUserInfo({{"c", 14}});
    controller().processPendingNotifications();
    driver->runUntilIdle();
    ASSERT_EQ(routed().size(), 1u);
    EXPECT_EQ(routed()[0].link, "zova://communication/part/14");
    EXPECT_FALSE(controller().hasInactivePushNotifcations());
}

// A general payload shows its body under the localized heading and stays saved, so it shows
// again until the asset detail screen clears it; without a body nothing shows.
TEST_F(NUVRemoteNotificationControllerTest, AGeneralPayloadShowsItsBodyAndStaysSaved) {
    Dictionary general{{"aps", Dictionary{{"alert", Dictionary{{"title", "News"}, {"body", "Store meeting at 9"}}}}}};
    controller().processNotification(general);
    driver->settle();
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    // The heading is the localization key as it stands, and the payload's own title "News" is not
    // used.
    EXPECT_EQ(alert.title, "NUV.PUSHNOTIFICATION.GENERALCOMMUNICATION.ALERT.HEADING.TITLE");
    EXPECT_EQ(alert.message, "Store meeting at 9");
    EXPECT_EQ(alert.actions.size(), 1u);
    EXPECT_TRUE(routed().empty());
    EXPECT_TRUE(recordedAttributes().empty());
    EXPECT_TRUE(controller().hasInactivePushNotifcations());
    // The tap closes the dialog but leaves the payload saved, so the next
    // processPendingNotifications shows the same message again.
    ASSERT_TRUE(driver->tapAlertAction(alert.actions[0]));
    driver->settle();
    EXPECT_FALSE(driver->alert().dialog);

    controller().processPendingNotifications();
    driver->settle();
    ASSERT_TRUE(driver->alert().dialog);
    EXPECT_EQ(driver->alert().message, "Store meeting at 9");
    ASSERT_TRUE(driver->tapAlertAction(alert.actions[0]));
    driver->settle();

    // The body is looked for only in a dictionary under aps and alert; an alert given as plain
    // text shows nothing. These payloads remain saved like the one with a body.
    const std::vector<std::pair<const char*, Dictionary>> silent = {
        {"no aps", {{"x", 1}}},
        {"empty aps", {{"aps", Dictionary{}}}},
        {"alert as text", {{"aps", Dictionary{{"alert", "Store meeting"}}}}},
        {"empty alert", {{"aps", Dictionary{{"alert", Dictionary{}}}}}},
        {"alert without body", {{"aps", Dictionary{{"alert", Dictionary{{"title", "News"}}}}}}},
    };
    for (const auto& [name, payload] : silent) {
        controller().processNotification(payload);
        driver->runUntilIdle();
        EXPECT_FALSE(driver->alert().dialog) << name;
        EXPECT_TRUE(controller().hasInactivePushNotifcations()) << name;
    }

    // Signed out before the main queue got to it: no alert.
    controller().processNotification(general);
    // Runs before the queued block, so the learner must be checked when the block runs and not
    // only when processNotification is called.
    signOut();
    driver->runUntilIdle();
    EXPECT_FALSE(driver->alert().dialog);
}

// Two refusals schedule retries every 300 s on the main run loop; the third request is accepted,
// which forgets the pending token and leaves no timer.
TEST_F(NUVRemoteNotificationControllerTest, RegistrationRetriesUntilTheBackEndAcceptsIt) {
    answerRegistrations({500, 500, 200});
    controller().registerForRemoteNotification("A1B2C3", true);
    // The token counts as pending from the call on and stays so until the back end accepts it.
    EXPECT_EQ(controller().retrieveToken(), "A1B2C3");
    EXPECT_TRUE(controller().lastEnabledValue());
    // The refusal travels over real sockets, hence the wait in real time, while the timer it
    // creates runs on the manual clock.
    ASSERT_TRUE(waitFor([] { return controller().registerTimer() != nullptr; }));
    auto timer = controller().registerTimer();
    EXPECT_TRUE(timer->repeats());
    EXPECT_EQ(timer->timeInterval(), 300);
    ASSERT_EQ(requestsTo(registerPath()).size(), 1u);
    EXPECT_EQ(tokenSent(requestsTo(registerPath())[0]), "A1B2C3");

    // One second short of the interval sends nothing; the single second after it reaches 300 and
    // fires the timer.
    advance(299);
    settle();
    EXPECT_EQ(requestsTo(registerPath()).size(), 1u);
    advance(1);
    // The count covers all requests since SetUp cleared them, so 2 means the first registration
    // and one retry.
    ASSERT_TRUE(backend().waitForRequests(2));
    // The back end has seen the request, but its refusal still has to travel back before the timer
    // and the token are checked.
    settle(0.2);
    // Still pending, the same timer goes on.
    EXPECT_EQ(controller().registerTimer(), timer);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(controller().retrieveToken(), "A1B2C3");

    advance(300);
    ASSERT_TRUE(backend().waitForRequests(3));
    ASSERT_TRUE(waitFor([] { return !controller().retrieveToken(); }));
    EXPECT_EQ(controller().registerTimer(), nullptr);
    EXPECT_FALSE(timer->isValid());
    // Enough time for two more ticks; the total staying at 3 shows that the timer really stopped.
    advance(600);
    settle(0.2);
    EXPECT_EQ(requestsTo(registerPath()).size(), 3u);
    EXPECT_TRUE(requestsTo(updatePath()).empty());
}

// A second refused registration replaces the running timer instead of adding one.
TEST_F(NUVRemoteNotificationControllerTest, OneTimerRetriesAfterTwoRefusedRegistrations) {
    answerRegistrations({500});
    controller().registerForRemoteNotification("A1", true);
    ASSERT_TRUE(waitFor([] { return controller().registerTimer() != nullptr; }));
    auto first = controller().registerTimer();
    controller().registerForRemoteNotification("A1", true);
    ASSERT_TRUE(waitFor([&] { return controller().registerTimer() != first; }));
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(controller().registerTimer()->isValid());
    // Counting starts afresh after the two registrations, so one interval must give exactly one
    // request; a leftover first timer would make it two.
    backend().clearRequests();
    advance(300);
    ASSERT_TRUE(backend().waitForRequests(1));
    settle(0.2);
    EXPECT_EQ(backend().requests().size(), 1u);
}

// A token an earlier run left pending is sent by the pending registration and by a retry tick of
// a controller that has no token of its own yet.
TEST_F(NUVRemoteNotificationControllerTest, APendingTokenOfAnEarlierRunIsSent) {
    answerRegistrations({200});
    controller().storeToken("FEED01");
    // Rereads the stored defaults, so the token must have been saved and not just held in the
    // cache, as after a new launch.
    platform::UserDefaults::standard().reload();
    ASSERT_FALSE(controller().pushToken());
    controller().registerPendingRemoteNotification();
    ASSERT_TRUE(waitFor([] { return !controller().retrieveToken(); }));
    ASSERT_EQ(requestsTo(registerPath()).size(), 1u);
    EXPECT_EQ(tokenSent(requestsTo(registerPath())[0]), "FEED01");
    // Acceptance clears only the stored pending token; the one in memory remains, and
    // checkPushNotificationPermissions needs it later.
    EXPECT_EQ(controller().pushToken(), "FEED01");

    forgetController();
    backend().clearRequests();
    controller().storeToken("FEED02");
    // Calls the retry directly instead of moving the clock, since no refused registration has
    // started a timer here.
    controller().registerForRemoteNotificationAgain();
    ASSERT_TRUE(waitFor([] { return !controller().retrieveToken(); }));
    ASSERT_EQ(requestsTo(registerPath()).size(), 1u);
    EXPECT_EQ(tokenSent(requestsTo(registerPath())[0]), "FEED02");

    // Nothing pending, nothing sent.
    forgetController();
    backend().clearRequests();
    controller().registerPendingRemoteNotification();
    controller().registerForRemoteNotificationAgain();
    settle(0.2);
    EXPECT_TRUE(backend().requests().empty());
}

// Registered for remote notifications with the notification centre turned off, the token goes to
// the update route; anything else registers.
TEST_F(NUVRemoteNotificationControllerTest, TheNotificationSettingChoosesTheRoute) {
    using Authorization = platform::NotificationSettings::Authorization;
    answerRegistrations({200});
    struct Case {
        const char* name;
        bool registered;
        Authorization authorization;
        bool enabled;
    };
    // Only the pair of being registered and not being authorized counts as disabled, with an
    // undecided setting treated like a refusal. An app that is not registered takes the register
    // route even when refused.
    const std::vector<Case> cases = {
        {"registered and allowed", true, Authorization::Authorized, true},
        {"registered and refused", true, Authorization::Denied, false},
        {"registered and undecided", true, Authorization::NotDetermined, false},
        {"not registered, refused", false, Authorization::Denied, true},
    };
    for (const auto& c : cases) {
        forgetController();
        backend().clearRequests();
        // The app's state carries over from row to row, so it is switched only where it differs;
        // the assertion below confirms the switch took effect.
        if (c.registered != app->isRegisteredForRemoteNotifications()) {
            if (c.registered)
                app->registerForRemoteNotifications();
            else
                app->unregisterForRemoteNotifications();
            driver->runUntilIdle();
        }
        ASSERT_EQ(app->isRegisteredForRemoteNotifications(), c.registered) << c.name;
        platform::LocalNotificationCenter::current().setAuthorization(c.authorization);
        controller().registerForRemoteNotification("B7", false);
        EXPECT_EQ(controller().lastEnabledValue(), c.enabled) << c.name;
        ASSERT_TRUE(backend().waitForRequests(1)) << c.name;
        settle();
        EXPECT_EQ(requestsTo(registerPath()).size(), c.enabled ? 1u : 0u) << c.name;
        EXPECT_EQ(requestsTo(updatePath()).size(), c.enabled ? 0u : 1u) << c.name;
        EXPECT_EQ(tokenSent(backend().requests().at(0)), "B7") << c.name;
    }
}

TEST_F(NUVRemoteNotificationControllerTest, PermissionsRegisterAgainOnlyWhenTheSettingChanged) {
    using Authorization = platform::NotificationSettings::Authorization;
    answerRegistrations({200});
    app->registerForRemoteNotifications();
    driver->runUntilIdle();
    auto& center = platform::LocalNotificationCenter::current();
    center.setAuthorization(Authorization::Authorized);

    // No token yet: nothing to register, whatever the setting.
    center.setAuthorization(Authorization::Denied);
    // There is no assertion here: a request sent by this call would show up as a second one in the
    // count after the registration below.
    controller().checkPushNotificationPermissions();
    center.setAuthorization(Authorization::Authorized);

    // Registering while authorized stores true as the last enabled value, the value the following
    // permission checks compare with.
    controller().registerForRemoteNotification("C9", false);
    ASSERT_TRUE(backend().waitForRequests(1));
    settle();
    controller().checkPushNotificationPermissions();
    settle(0.2);
    EXPECT_EQ(backend().requests().size(), 1u);

    center.setAuthorization(Authorization::Denied);
    // The setting went from allowed to denied, so the token in memory goes to the update route and
    // the last value becomes false; the repeated check further down finds no change and the total
    // stays at 2.
    controller().checkPushNotificationPermissions();
    ASSERT_TRUE(backend().waitForRequests(2));
    EXPECT_FALSE(controller().lastEnabledValue());
    ASSERT_EQ(requestsTo(updatePath()).size(), 1u);
    EXPECT_EQ(tokenSent(requestsTo(updatePath())[0]), "C9");
    controller().checkPushNotificationPermissions();
    settle(0.2);
    EXPECT_EQ(backend().requests().size(), 2u);
}

// A device identifier missing refuses the registration before anything is sent; the retry sends
// it once the identifier is there.
TEST_F(NUVRemoteNotificationControllerTest, AMissingDeviceIdentifierIsRetried) {
    answerRegistrations({200});
    platform::Device::current().setAdvertisingIdentifier(std::nullopt);
    controller().registerForRemoteNotification("D4", true);
    // No network answer is involved, since the refusal happens before sending; draining the main
    // queue is enough for the timer to appear.
    driver->runUntilIdle();
    ASSERT_NE(controller().registerTimer(), nullptr);
    EXPECT_TRUE(backend().requests().empty());
    // The first tick still finds no identifier: nothing is sent, the token stays pending and the
    // timer goes on to the tick that succeeds.
    advance(300);
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_EQ(controller().retrieveToken(), "D4");

    platform::Device::current().setAdvertisingIdentifier("AD-7");
    advance(300);
    ASSERT_TRUE(waitFor([] { return !controller().retrieveToken(); }));
    EXPECT_EQ(requestsTo(registerPath()).size(), 1u);
    EXPECT_EQ(controller().registerTimer(), nullptr);
}

TEST_F(NUVRemoteNotificationControllerTest, AlertsCarryTheirKeysAndTheActionRunsOnTap) {
    NUVRemoteNotificationController::showError();
    // showError only queues the dialog, so it is not visible until the main queue has run.
    EXPECT_FALSE(driver->alert().dialog);  // on the main queue
    driver->settle();
    auto failed = driver->alert();
    ASSERT_TRUE(failed.dialog);
    EXPECT_EQ(failed.title, "NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.HEADING.TITLE");
    EXPECT_EQ(failed.message, "NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.DESCRIPTION.TITLE");
    EXPECT_EQ(failed.actions, std::vector<std::string>{"NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.BUTTON.TITLE"});
    ASSERT_TRUE(driver->tapAlertAction(failed.actions[0]));
    driver->settle();
    // The first dialog has to be gone before the second is presented, or the driver could report
    // the wrong one.
    ASSERT_FALSE(driver->alert().dialog);

    int ran = 0;
    // The controller only builds this alert and the caller presents it. The action captures a
    // local by reference, so the alert must be tapped and closed before the test returns.
    auto alert = NUVRemoteNotificationController::createNetworkUnavailableAlertWithAction([&ran] { ++ran; });
    window->rootViewController()->present(alert, false);
    driver->settle();
    auto shown = driver->alert();
    EXPECT_EQ(shown.title, "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE");
    EXPECT_EQ(shown.message, "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE");
    EXPECT_EQ(shown.actions, std::vector<std::string>{"NUV.ALERT.OK.TITLE"});
    // Presenting the alert must not run the action; the count goes from 0 to 1 only through the
    // tap.
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(driver->tapAlertAction("NUV.ALERT.OK.TITLE"));
    driver->settle();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(driver->alert().dialog);
}

}  // namespace remotenotificationtest
