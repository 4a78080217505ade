/*
 * Runs the shared communication fetcher against a scripted back end and checks what it leaves
 * behind: broadcasts, stored events, alerts, HTTP requests and files on disk. The fixture replaces
 * the fetcher's static hooks, so the unpacking and recording steps go through a local store that
 * notes each record and can be told to fail. A test sets the reply for a download path, starts the
 * download, waits for the closing broadcast, then lets the main run loop spin on so that late or
 * duplicate posts would show. The fetcher and its hooks outlive a single test, so teardown has to
 * undo whatever setup installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Device.hpp"
#include "TasksTestSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/tasks/NUVCommunicationNetworkContentFetcher.hpp"
#include "tests/support/ShownAlerts.hpp"
#include "tests/support/backend/ContentHostRoutes.hpp"

namespace communicationdownloadertest {
namespace {

using taskstest::BackendReply;
using taskstest::Broadcasts;
using zova::NUVCommunicationNetworkContentFetcher;
using zovatest::ContentHostRoutes;
using Fetcher = NUVCommunicationNetworkContentFetcher;

constexpr std::int64_t Communication = 78;
constexpr std::int64_t Principal = 77;

// The ID is the last path segment: 78 gives "/NUVService/assets/download/78". downloadRequests()
// counts by the part before it.
std::string downloadPath(std::int64_t ID) { return "/NUVService/assets/download/" + std::to_string(ID); }

// What the communication store's steps were asked, and how they answer.
struct CommunicationStore {
    // Held for each access to the lists and to recordError, from the hooks as well as from the
    // test that changes them between cases.
    std::mutex mutex;
    std::vector<std::string> unpacked;
    std::vector<std::int64_t> recorded;
    // Empty means the record step succeeds; a value is handed to the fetcher as that step's
    // failure.
    std::optional<platform::Error> recordError;

    // Both hooks capture this store by address, so they must be reset before it is destroyed; the
    // fixture's TearDown does that through uninstall().
    void install() {
        Fetcher::postDownloadHook().install([this](std::int64_t, const std::string& path, Fetcher::StepCompletion done) {
            {
                // The inner scope releases the mutex before the unzip and the completion, so a
                // completion that leads back into the store cannot deadlock on it.
                std::lock_guard lock(mutex);
                unpacked.push_back(path);
            }
            platform::Error error;
            // The unzip is the real one, not a stub: a body that is no archive fails here, and its
            // error goes to the fetcher as the step's result.
            if (zova::NUVPersistentService::unzipContent(path, &error)) return done(std::nullopt);
            done(error);
        });
        Fetcher::recordDownloadHook().install([this](std::int64_t ID, Fetcher::StepCompletion done) {
            std::optional<platform::Error> error;
            {
                // The ID is noted even when the step is about to fail, so a failing record still
                // counts as one call. The error is copied under the lock and delivered after it is
                // released.
                std::lock_guard lock(mutex);
                recorded.push_back(ID);
                error = recordError;
            }
            done(error);
        });
    }
    // Static because the hooks belong to the fetcher class; no store instance is needed to clear
    // them.
    static void uninstall() {
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
    }
    // Returns a copy made under the lock, so the caller can compare it while hooks may still
    // append.
    std::vector<std::int64_t> records() {
        std::lock_guard lock(mutex);
        return recorded;
    }
};

class NUVCommunicationDownloaderTest : public taskstest::TasksTest {
protected:
    void SetUp() override {
        TasksTest::SetUp();
        store_.install();
        // The two archives a package needs besides itself: the shared content, and the "alpha"
        // dependency that the manifest in package() names. Each has its own entity tag.
        routes.serve(ContentHostRoutes::SharedPath, ContentHostRoutes::zip({{"lib/shared.js", "s"}}), "\"s1\"");
        routes.serve(ContentHostRoutes::dependencyPath("alpha"), ContentHostRoutes::zip({{"index.js", "a"}}), "\"a1\"");
        // The lambda reads the host when it is called, so it sees the member's value at that
        // moment.
        Fetcher::alertHostHook().install([this] { return host; });
        Fetcher::popToRootHook().install([this](const std::shared_ptr<platform::ViewController>& popped) {
            std::lock_guard lock(mutex_);
            poppedHosts.push_back(popped);
        });
    }
    void TearDown() override {
        // Downloads are stopped first, while the hooks are still in place; the hooks capture this
        // fixture and must be gone before it is destroyed.
        fetcher().stopAllDownloads();
        TasksTest::TearDown();
        CommunicationStore::uninstall();
        Fetcher::alertHostHook().reset();
        Fetcher::popToRootHook().reset();
        // Undoes the idiom that the refusal test sets on the process-wide device.
        platform::Device::current().reset();
    }

    static Fetcher& fetcher() { return Fetcher::sharedManager(); }
    // The size of 12 is small enough to pass the disk-space check; the refusal test raises it to
    // provoke that alert.
    static Fetcher::Communication communication(std::int64_t ID = Communication) {
        Fetcher::Communication made;
        made.assetID = ID;
        made.principalAssetID = Principal;
        made.assetSize = 12;
        return made;
    }
    // index.html is the file looked for on disk after unpacking, and the manifest's single
    // dependency is what makes the fetcher request alpha.zip.
    static std::string package() {
        return ContentHostRoutes::zip({{"index.html", "<html></html>"},
                                       {"manifest.json", "{\"dependencies\":[\"public/zova-dependencies/alpha.zip\"]}"}});
    }
    // The body can be swapped while the zip headers stay, which gives a transfer that succeeds
    // followed by an unpacking that fails.
    static BackendReply packageReply(std::string body = package()) {
        auto reply = BackendReply::text(std::move(body), "application/zip");
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"message.zip\"");
        return reply;
    }
    void servePackage(BackendReply reply, std::int64_t ID = Communication) {
        backend().setReply("GET", downloadPath(ID), std::move(reply));
    }
    static std::string packageFolder(std::int64_t ID = Communication) {
        return *zova::NUVPersistentService::communicationAssetPackageFolderPath(ID);
    }
    // Counts all posts since the broadcasts were last cleared, so waiting for a second download in
    // the same test takes a count of 2.
    bool waitForBroadcast(const std::string& name, std::size_t count = 1) {
        return taskstest::waitFor([&] { return broadcasts.named(name).size() >= count; });
    }
    // A post without a numeric "progress" becomes -1 instead of being skipped, so it breaks the
    // comparison with the expected values.
    std::vector<double> progress() const {
        std::vector<double> values;
        for (const auto& post : broadcasts.named(Fetcher::DataReceivedNotification))
            values.push_back(post.userInfo["progress"].realValue().value_or(-1));
        return values;
    }
    // Repeats the arithmetic in float, because the values are compared exactly. In units of 2^-24,
    // 0.8f is 13421773 and 0.005 is 83886.08, which rounds to 83886 at each step. After 40 steps
    // the value is 16777213, still under the 16777216 that stands for 1, so a 41st value of about
    // 0.9999998 is included. Exact decimals would stop at 0.995 with 40 values.
    static std::vector<double> finishingProgress() {
        std::vector<double> values;
        for (float p = 0.8f; p < 1.0f; p = static_cast<float>(static_cast<double>(p) + 0.005)) values.push_back(p);
        return values;
    }
    // The texts events 23 carry.
    std::vector<std::string> failureTexts() {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        std::vector<std::string> texts;
        // The fetch runs inside the event context and blocks until done, so texts is filled before
        // it is returned. A failed fetch counts as no events.
        events_->performAndWait([&] {
            for (const auto& event :
                 events_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>(zova::NUVEventUserData::nameKey ==
                                                                        std::string("ContentDownloadUnsuccessfulEvent")))
                     .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}) ) {
                // An event without attributes still adds an empty text, so the number of texts
                // equals the number of events.
                auto bytes = event->attributes().value_or(platform::Data{});
                texts.emplace_back(bytes.begin(), bytes.end());
            }
        });
        return texts;
    }
    // The condition is never true, so the main loop runs for the full 0.2 seconds. Checks that
    // something happened once, or not at all, need this time for a late post to arrive.
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2); }
    std::size_t downloadRequests() const {
        std::size_t count = 0;
        for (const auto& request : backend().requests())
            if (request.path.starts_with("/NUVService/assets/download/")) ++count;
        return count;
    }

    ContentHostRoutes routes{backend()};
    CommunicationStore store_;
    Broadcasts broadcasts{{Fetcher::DataReceivedNotification, Fetcher::CompletedNotification, Fetcher::FailedNotification,
                           Fetcher::CancelledNotification}};
    // Must stay declared before host, whose initializer calls alerts.root(); members are
    // initialized in declaration order.
    zovatest::ShownAlerts alerts;
    // The first child of the app's root controller, on screen.
    std::shared_ptr<platform::ViewController> host = alerts.root();
    std::mutex mutex_;
    std::vector<std::shared_ptr<platform::ViewController>> poppedHosts;
};

// Event 21, byte progress up to 0.8, the shared content, the unpacking, the dependencies and the
// record, event 22, the 41 finishing posts and the completion carrying "assetID" alone.
TEST_F(NUVCommunicationDownloaderTest, APackageIsDownloadedUnpackedAndRecorded) {
    servePackage(packageReply());
    EXPECT_TRUE(fetcher().initiateCommunicationAssetDownload(communication()));
    // Asked straight after the start, with no waiting: the communication has to be registered by
    // the time the call returns true.
    EXPECT_TRUE(fetcher().isCommunicationAssetDownloading(Communication));
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();

    EXPECT_FALSE(fetcher().isCommunicationAssetDownloading(Communication));
    EXPECT_EQ(broadcasts.names().back(), Fetcher::CompletedNotification);
    auto values = progress();
    auto finishing = finishingProgress();
    // Strictly greater, because the check on the value before the finishing run indexes size - 41
    // - 1, which would wrap around with no earlier post.
    ASSERT_GT(values.size(), finishing.size());
    EXPECT_EQ(std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(finishing.size()), values.end()), finishing);
    // Byte progress itself ends at 0.8f and the finishing run starts there too, so 0.8 is expected
    // twice in a row.
    EXPECT_EQ(values[values.size() - finishing.size() - 1], 0.8f);
    for (const auto& post : broadcasts.posts()) {
        EXPECT_TRUE(post.onMain) << post.name;
        EXPECT_EQ(post.userInfo["assetID"], platform::Value(Communication));
    }
    // Comparing the whole dictionary also fails on an extra key, which looking up "assetID" would
    // miss.
    EXPECT_EQ(broadcasts.named(Fetcher::CompletedNotification).front().userInfo,
              platform::Value(platform::Dictionary{{"assetID", Communication}}));

    EXPECT_TRUE(files().fileExists(packageFolder() + "/index.html"));
    EXPECT_EQ(store_.records(), std::vector<std::int64_t>{Communication});
    // The only mention of alpha is in the package's manifest, so this request shows that the
    // manifest was read after unpacking.
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::dependencyPath("alpha")), 1u);
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::SharedPath), 1u);
    EXPECT_TRUE(waitForEvents("ContentDownloadStartedEvent", 1));
    EXPECT_TRUE(waitForEvents("ContentDownloadSuccessfulEvent", 1));
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType"), 0u);
    EXPECT_TRUE(alerts.presented().empty());
    EXPECT_EQ(backend().requests().front().header("Auth-Token"), "auth-1001");
}

// Offline: the network alert over the root's first child, whose button on a phone takes it back
// to its root; short of disk space: the disk-space alert; no record, an ID below 1 or a
// communication being downloaded: false without an alert. Nothing is registered or requested.
TEST_F(NUVCommunicationDownloaderTest, RefusalsAnswerFalse) {
    // No device has this many bytes free, so the disk-space refusal does not depend on the machine
    // running the test.
    auto tooBig = communication();
    tooBig.assetSize = std::numeric_limits<std::int64_t>::max();
    // The row that is offline and has no record still expects the network alert, which fixes the
    // order of the checks: reachability comes before the record. Online, the same missing record
    // is refused silently.
    struct Case {
        const char* name;
        std::optional<Fetcher::Communication> communication;
        bool offline;
        const char* alertTitle;  // none: no alert
        const char* alertMessage;
    } cases[] = {
        {"offline", communication(), true, "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE",
         "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE"},
        {"offline without a record", std::nullopt, true, "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE",
         "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE"},
        {"short of disk space", tooBig, false, "NUV.COMMUNICATION.ASSET.NO.DISKSPACE.TITLE",
         "NUV.COMMUNICATION.ASSET.NO.DISKSPACE.DESCRIPTION"},
        {"no record", std::nullopt, false, nullptr, nullptr},
        {"ID 0", communication(0), false, nullptr, nullptr},
        {"ID -3", communication(-3), false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row, so the checks below concern only what this row adds.
        const std::size_t shown = alerts.presented().size();
        // Set for every row, since the manager is shared and would otherwise keep the previous
        // row's status.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            c.offline ? platform::NetworkReachabilityManager::Status::NotReachable
                      : platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        EXPECT_FALSE(fetcher().initiateCommunicationAssetDownload(c.communication));
        EXPECT_FALSE(fetcher().isCommunicationAssetDownloading(Communication));
        if (!c.alertTitle) {
            EXPECT_EQ(alerts.presented().size(), shown);
            continue;
        }
        ASSERT_EQ(alerts.presented().size(), shown + 1);
        auto alert = alerts.last();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), c.alertTitle);
        EXPECT_EQ(alert->message(), c.alertMessage);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions().front()->title(), "NUV.ALERT.OK.TITLE");
        EXPECT_EQ(alert->actions().front()->style(), platform::AlertDialogAction::Style::Default);
        EXPECT_EQ(alerts.presented().back().host, host);
        EXPECT_TRUE(alerts.presented().back().animated);
        // The next alert needs the host free.
        alerts.dismissAll();
    }
    // Gives a request or event wrongly started by any of the rows time to appear before their
    // absence is checked.
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_EQ(eventsNamed("ContentDownloadStartedEvent"), 0u);

    // The offline alert's button: back to the root on a phone only; the disk-space one only closes.
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::NotReachable);
    // The button is tapped once under each idiom and both taps report to the same list, so two
    // taps must leave a single entry.
    for (auto idiom : {platform::Device::Idiom::Tablet, platform::Device::Idiom::Phone}) {
        platform::Device::current().setIdiom(idiom);
        EXPECT_FALSE(fetcher().initiateCommunicationAssetDownload(communication()));
        ASSERT_TRUE(alerts.last());
        EXPECT_TRUE(alerts.tap("NUV.ALERT.OK.TITLE")) << alerts.lastFailure();
    }
    ASSERT_EQ(poppedHosts.size(), 1u);
    EXPECT_EQ(poppedHosts.front(), host);
    // An empty handler means the button does nothing beyond closing. The alert is built directly
    // here, with no need to be short of space.
    EXPECT_FALSE(Fetcher::noDiskSpaceAlert()->actions().front()->handler());
}

// Without the shell's host the refusal alert shows over the key window's topmost controller.
TEST_F(NUVCommunicationDownloaderTest, WithoutTheShellsHostARefusalShowsOverTheTopmostController) {
    Fetcher::alertHostHook().reset();
    auto top = std::make_shared<platform::ViewController>();
    // Puts a controller above the root, so that the root and the topmost controller differ and the
    // host check can tell them apart.
    alerts.root()->present(top, false);
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::NotReachable);
    EXPECT_FALSE(fetcher().initiateCommunicationAssetDownload(communication()));
    ASSERT_EQ(alerts.presented().size(), 1u);
    EXPECT_EQ(alerts.presented().back().host, top);
    EXPECT_EQ(alerts.presented().back().alert->alertTitle(), "NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE");
}

// A second call while the communication downloads answers false: one transfer, one record.
TEST_F(NUVCommunicationDownloaderTest, ACommunicationBeingDownloadedIsNotStartedAgain) {
    auto slow = packageReply();
    // Keeps the first transfer open long enough for the second call to find it still registered.
    slow.delaySeconds = 0.3;
    servePackage(slow);
    EXPECT_TRUE(fetcher().initiateCommunicationAssetDownload(communication()));
    EXPECT_FALSE(fetcher().initiateCommunicationAssetDownload(communication()));
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();
    EXPECT_EQ(downloadRequests(), 1u);
    EXPECT_EQ(store_.records().size(), 1u);
    EXPECT_EQ(broadcasts.named(Fetcher::CompletedNotification).size(), 1u);
    EXPECT_EQ(eventsNamed("ContentDownloadStartedEvent"), 1u);

    // Once it has ended it may be downloaded again.
    EXPECT_TRUE(fetcher().initiateCommunicationAssetDownload(communication()));
    // The first completion is still in the list, so only a count of 2 proves that the second
    // download ended.
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification, 2));
}

// Transfer and finishing failures: event 23 with the text, the failure broadcast with "assetID"
// alone, no alert, no record, no event 24; the register is empty after each.
TEST_F(NUVCommunicationDownloaderTest, FailuresRecordEvent23AndPostTheFailureOnly) {
    // The connection is cut after the reply begins; the event's text is then expected to give
    // status code 0.
    BackendReply dropped = BackendReply::text("PK", "application/zip");
    dropped.ending = BackendReply::Ending::Drop;
    struct Case {
        const char* name;
        BackendReply reply;
        bool recordFails;
        const char* text;  // a part of the event's text
    } cases[] = {
        {"404", BackendReply::json("{}", 404), false, "statusCode : 404, connectionType : 2"},
        {"500", BackendReply::json("{}", 500), false, "statusCode : 500, connectionType : 2"},
        {"503", BackendReply::json("{}", 503), false, "statusCode : 503, connectionType : 2"},
        {"dropped", dropped, false, "statusCode : 0, connectionType : 2"},
        {"not an archive", packageReply("this is not a zip"), false, "Error performing post communication download for 78 : "},
        {"record fails", packageReply(), true, "Custom message - Unable to set download status, no state - errorCode : 9000"},
    };
    // Events stay in the store from row to row while broadcasts are cleared, so events are checked
    // against this running total.
    std::size_t failures = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait for the failure broadcast would be met at once by the previous
        // row's post.
        broadcasts.clear();
        {
            // The lock pairs with the one in the record hook. Clearing the list makes the record
            // count below apply to this row alone.
            std::lock_guard lock(store_.mutex);
            store_.recordError = c.recordFails ? std::optional(zova::NUVErrorAdditions::errorWithCode(9000, "no state"))
                                               : std::nullopt;
            store_.recorded.clear();
        }
        servePackage(c.reply);
        EXPECT_TRUE(fetcher().initiateCommunicationAssetDownload(communication()));
        ASSERT_TRUE(waitForBroadcast(Fetcher::FailedNotification));
        ++failures;
        EXPECT_TRUE(waitForEvents("ContentDownloadUnsuccessfulEvent", failures));
        settle();
        EXPECT_EQ(broadcasts.named(Fetcher::FailedNotification).front().userInfo,
                  platform::Value(platform::Dictionary{{"assetID", Communication}}));
        EXPECT_TRUE(broadcasts.named(Fetcher::CompletedNotification).empty());
        EXPECT_FALSE(fetcher().isCommunicationAssetDownloading(Communication));
        auto texts = failureTexts();
        // Exactly one event per row so far; a failure reported twice would push the total past the
        // number of rows run.
        ASSERT_EQ(texts.size(), failures);
        bool found = false;
        // Searches every text because the fetch asks for no order, so the newest event need not be
        // last.
        for (const auto& text : texts) found = found || text.find(c.text) != std::string::npos;
        EXPECT_TRUE(found) << texts.back();
        // Only the last row gets as far as the record step, which notes the ID before failing; a
        // failed transfer or unpacking must end earlier.
        EXPECT_EQ(store_.records().size(), c.recordFails ? 1u : 0u);
    }
    EXPECT_TRUE(alerts.presented().empty());
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType"), 0u);
    EXPECT_EQ(eventsNamed("ContentDownloadSuccessfulEvent"), 0u);
}

// A screen's cancel, with or without a signed-in learner, stops the transfer and posts the
// cancellation with "assetID" alone; the transfer's own end adds nothing. The logout empties the
// register without cancelling.
TEST_F(NUVCommunicationDownloaderTest, ACancelStopsTheTransferAndTheLogoutEmptiesTheRegister) {
    auto slow = packageReply();
    slow.delaySeconds = 2;
    servePackage(slow);
    ASSERT_TRUE(fetcher().initiateCommunicationAssetDownload(communication()));
    // Waits until the back end has the request, so the cancel meets a transfer really under way,
    // held open by the 2-second delay.
    ASSERT_TRUE(backend().waitForRequests(1));
    // Kept so the learner can be signed in again for the logout half of the test.
    auto learner = zova::NUVAppSession::sharedSession().learnerDetails();
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    // The checks that follow do not wait, so the cancel must have emptied the register and posted
    // its broadcast by the time this returns.
    platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Value(platform::Dictionary{{"assetID", Communication}}));
    EXPECT_FALSE(fetcher().isCommunicationAssetDownloading(Communication));
    ASSERT_EQ(broadcasts.named(Fetcher::CancelledNotification).size(), 1u);
    EXPECT_EQ(broadcasts.named(Fetcher::CancelledNotification).front().userInfo,
              platform::Value(platform::Dictionary{{"assetID", Communication}}));
    // An empty register alone would not show that the network transfer stopped; the count of
    // running services does.
    ASSERT_TRUE(taskstest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle();
    // Compares the full list of names, so a progress, failure or completion post from the stopped
    // transfer would fail here.
    EXPECT_EQ(broadcasts.names(), std::vector<std::string>{Fetcher::CancelledNotification});
    EXPECT_EQ(eventsNamed("ContentDownloadUnsuccessfulEvent"), 0u);
    EXPECT_TRUE(store_.records().empty());

    zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
    // A different ID keeps this half independent of the cancelled download of 78.
    servePackage(slow, 79);
    ASSERT_TRUE(fetcher().initiateCommunicationAssetDownload(communication(79)));
    platform::NotificationCenter::defaultCenter().post("ApplicationWillLogout");
    EXPECT_FALSE(fetcher().isCommunicationAssetDownloading(79));
    // The register is empty but the service still runs, which sets the logout apart from a cancel,
    // where the count drops to 0.
    EXPECT_EQ(zova::NUVNetworkService::runningServicesCount(), 1u);
}

}  // namespace
}  // namespace communicationdownloadertest
