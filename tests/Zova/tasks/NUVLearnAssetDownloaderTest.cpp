/*
 * Runs the app's shared content fetcher against local test servers and checks everything a
 * download leaves behind: broadcasts, progress values, stored events, alerts, files and requests.
 * Hooks stand in for the learn store's unpacking, recording and "is the package held" steps and
 * note what they were handed. A typical test serves a reply, starts a download, waits for a
 * broadcast or a record, and then lets the main queue settle before it counts anything. The
 * hosted-video fixture extends the plain one with a catalogue on the TLS server. Fetcher, session,
 * clock and configuration belong to the whole process, so what a test changes there must be put
 * back before the next one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "TasksTestSupport.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "tests/support/ShownAlerts.hpp"
#include "tests/support/backend/ContentHostRoutes.hpp"

namespace learndownloadertest {
namespace {

using taskstest::BackendReply;
using taskstest::Broadcasts;
using taskstest::LocalBackend;
using zova::NUVLearnNetworkContentFetcher;
using zovatest::ContentHostRoutes;
using Fetcher = NUVLearnNetworkContentFetcher;

constexpr std::int64_t Asset = 501;
// Differs from the asset's own ID, so a payload that carries one in place of the other fails its
// comparison.
constexpr std::int64_t Principal = 500;

// For asset 501 this gives "/NUVService/assets/download/501". The test that counts transfers
// matches on the part before the number.
std::string downloadPath(std::int64_t assetID) { return "/NUVService/assets/download/" + std::to_string(assetID); }

// What the learn store's steps were asked, and how they answer.
struct LearnStore {
    // Taken by the hooks and by the two reading methods, so a test can poll the counts while a
    // download is still running.
    std::mutex mutex;
    std::vector<std::string> unpacked;  // the paths handed over
    // The arguments of one record call, copied. The path is empty when nothing was transferred
    // because the content was on the device already.
    struct Recorded {
        std::int64_t assetID, learnerID;
        std::optional<std::string> path, contentType;
    };
    std::vector<Recorded> recorded;
    // When set, the unpacking hook reports this error and does not touch the file. When empty, a
    // zip is really unpacked.
    std::optional<platform::Error> unpackError;
    // The answer to whether anyone still holds the package. It decides if a package that arrived
    // for a learner no longer signed in stays on disk.
    bool held = false;

    // The hooks keep a pointer to this store, so uninstall() has to run before the store is
    // destroyed.
    void install() {
        Fetcher::postDownloadHook().install([this](std::int64_t, const std::string& path, Fetcher::StepCompletion done) {
            std::optional<platform::Error> error;
            {
                // The error is copied under the lock, and the completion is called after the lock
                // is released. Completing may lead straight into the record hook, which takes the
                // same non-recursive mutex and would deadlock if it were still held.
                std::lock_guard lock(mutex);
                unpacked.push_back(path);
                error = unpackError;
            }
            platform::Error unzipError;
            // A zip is unpacked for real, so the manifest inside it is there for the dependency
            // step that follows. Files with other endings, such as a video or a PDF, succeed
            // without being opened. An error set by the test comes first and skips the unpacking.
            if (!error && path.ends_with(".zip") && !zova::NUVPersistentService::unzipContent(path, &unzipError)) error = unzipError;
            done(error);
        });
        Fetcher::recordDownloadHook().install([this](std::int64_t assetID, std::int64_t learnerID,
                                                     const std::optional<std::string>& path,
                                                     const std::optional<std::string>& contentType, Fetcher::StepCompletion done) {
            {
                std::lock_guard lock(mutex);
                recorded.push_back({assetID, learnerID, path, contentType});
            }
            // Recording succeeds in these tests whatever it is given; a finishing failure is
            // provoked through the unpacking step instead.
            done(std::nullopt);
        });
        Fetcher::packageHeldHook().install([this](std::int64_t, std::function<void(bool)> answer) {
            bool answerHeld;
            {
                std::lock_guard lock(mutex);
                // Copied out for the same reason as the error above: the answer is given without
                // the lock, since it may carry on into further work.
                answerHeld = held;
            }
            answer(answerHeld);
        });
    }
    // Static because the hooks belong to the fetcher's class and not to one store; it can be
    // called without knowing which store installed them.
    static void uninstall() {
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        Fetcher::packageHeldHook().reset();
    }
    std::size_t unpackCount() {
        std::lock_guard lock(mutex);
        return unpacked.size();
    }
    // Returns a copy, so the caller can go through the records without holding the lock.
    std::vector<Recorded> records() {
        std::lock_guard lock(mutex);
        return recorded;
    }
};

class NUVLearnAssetDownloaderTest : public taskstest::TasksTest {
protected:
    // The base set-up runs first because the steps below use its backend and session. The store's
    // hooks go in before a test can start a download.
    void SetUp() override {
        TasksTest::SetUp();
        store_.install();
        // Finishing a package asks for the shared content and for the "alpha" dependency, so both
        // must be served before a test starts a download.
        routes.serve(ContentHostRoutes::SharedPath, ContentHostRoutes::zip({{"lib/shared.js", "s"}}), "\"s1\"");
        routes.serve(ContentHostRoutes::dependencyPath("alpha"), ContentHostRoutes::zip({{"index.js", "a"}}), "\"a1\"");
        // Any value other than 0 would do: failure and cancellation are expected to reset the
        // count to 0, which could not be seen if it started there.
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(3);
    }
    void TearDown() override {
        // Downloads are stopped first, while the hooks and servers they use are still in place.
        fetcher().stopAllDownloads();
        TasksTest::TearDown();
        LearnStore::uninstall();
        zova::NUVCommonAlerts::logoutHook().reset();
        // One test switches to a manual clock. Left on, it would stop timed work in later tests
        // from coming due.
        platform::Clock::shared().useSystemTime();
        // The failed-transfer test writes a configuration file. Clearing the shared configuration
        // and removing the file keep its settings away from the tests that follow.
        zova::NUVConfiguration::sharedConfiguration().clear();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVConfiguration::configurationFilePath());
    }

    static Fetcher& fetcher() { return Fetcher::sharedInstance(); }
    // The reference count and the video ID stay at their defaults, which selects the plain
    // download. A test that sets the first gets the "already on the device" path; one that sets
    // the second gets the hosted-video path.
    static Fetcher::Asset asset(std::int64_t assetID = Asset) {
        Fetcher::Asset made;
        made.assetID = assetID;
        made.principalAssetID = Principal;
        made.partNumber = "P-501";
        made.assetContentType = "HTML";
        return made;
    }
    // An HTML package whose manifest lists the "alpha" dependency.
    static std::string package() {
        // The dependency named in the manifest has to match the one served in SetUp(), or the
        // finishing would ask for something no route answers.
        return ContentHostRoutes::zip({{"index.html", "<html></html>"},
                                       {"manifest.json", "{\"dependencies\":[\"public/zova-dependencies/alpha.zip\"]}"}});
    }
    // The Content-Disposition header decides the stored file's name, and many path checks below
    // expect "package.zip". A test about naming builds its own reply instead.
    static BackendReply packageReply(std::string body = package()) {
        auto reply = BackendReply::text(std::move(body), "application/zip");
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"package.zip\"");
        return reply;
    }
    // Serving again for the same asset replaces the earlier reply, which is how one test can run a
    // success and then a failure.
    void servePackage(BackendReply reply, std::int64_t assetID = Asset) {
        backend().setReply("GET", downloadPath(assetID), std::move(reply));
    }
    // Where the package goes, without making the folder.
    static std::string packageFolder(std::int64_t assetID = Asset) {
        // Asset 501 gives ".../Media/en_US/LearnAssets/501/Package". Some tests check that this
        // folder does not exist, so asking for its path must not create it. The locale is fixed
        // here, so the tests need en_US in force.
        return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Media/en_US/LearnAssets/" +
               std::to_string(assetID) + "/Package";
    }
    // Counts what was captured since the last broadcasts.clear(). A loop that forgets to clear
    // would be satisfied at once by the previous round's post. Returns false when the time runs
    // out.
    bool waitForBroadcast(const std::string& name, std::size_t count = 1) {
        return taskstest::waitFor([&] { return broadcasts.named(name).size() >= count; });
    }
    // The progress values broadcast, in order.
    std::vector<double> progress() const {
        std::vector<double> values;
        for (const auto& post : broadcasts.named(Fetcher::DataReceivedNotification))
            values.push_back(post.userInfo["progress"].realValue().value_or(-1));
        return values;
    }
    // The finishing's 41 steps: from 0.8 by 0.005, each sum kept in single precision.
    static std::vector<double> finishingProgress() {
        std::vector<double> values;
        // In exact arithmetic there would be 40 values, 0.8 to 0.995. Rounding each sum to single
        // precision makes the fortieth addition land at 0.9999998, still below 1, so a 41st value
        // is produced. The tests compare these values exactly, so the casts must stay as they are.
        for (float p = 0.8f; p < 1.0f; p = static_cast<float>(static_cast<double>(p) + 0.005)) values.push_back(p);
        return values;
    }
    // Lets main-queue hops and the event capture run.
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2); }

    ContentHostRoutes routes{backend()};
    // Filled by the hooks that SetUp() installs. A new one is made with each fixture, so its lists
    // start out empty.
    LearnStore store_;
    // Lists the fetcher's own posts. The screen's cancel request and the logout notice, which the
    // tests post themselves, are left out so that names() shows what the fetcher said and nothing
    // else.
    Broadcasts broadcasts{{Fetcher::BeginNotification, Fetcher::DataReceivedNotification, Fetcher::CompletedNotification,
                           Fetcher::FailedNotification, Fetcher::CancelledNotification}};
    zovatest::ShownAlerts alerts;
};

// Begin and event 21, byte progress up to 0.8, then the shared content, the store's unpacking,
// the dependencies and the record, event 22, 41 finishing posts and the completion.
TEST_F(NUVLearnAssetDownloaderTest, APlainAssetIsDownloadedAndFinished) {
    // Pins the expected list before it is used. A change in the helper's rounding then fails here
    // with a clear message and not as a long mismatch of progress values further down.
    EXPECT_EQ(finishingProgress().size(), 41u);
    EXPECT_EQ(static_cast<float>(finishingProgress().back()), 0.9999998f);
    servePackage(packageReply());
    fetcher().initiateLearnAssetDownload(asset(), true);
    // Checked without waiting: a plain asset is in the register by the time the call returns.
    EXPECT_TRUE(fetcher().isLearnAssetDownloading(Asset));
    EXPECT_EQ(fetcher().currentlyDownloadingAssets(), 1u);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    // Gives any late post the chance to arrive, so the check that the completion is the last
    // broadcast means something.
    settle();

    auto names = broadcasts.names();
    // One begin, 41 finishing steps and one completion make 43; the 44th is the least byte
    // progress there can be, a single post.
    ASSERT_GE(names.size(), 44u);
    EXPECT_EQ(names.front(), Fetcher::BeginNotification);
    EXPECT_EQ(names.back(), Fetcher::CompletedNotification);
    auto values = progress();
    auto finishing = finishingProgress();
    ASSERT_GT(values.size(), finishing.size());
    // The last 41 values belong to the finishing and whatever stands before them is byte progress;
    // with 45 values the first 4 are bytes. The size check above keeps the iterator arithmetic
    // inside the vector.
    std::vector<double> bytes(values.begin(), values.end() - static_cast<std::ptrdiff_t>(finishing.size()));
    EXPECT_EQ(std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(finishing.size()), values.end()), finishing);
    ASSERT_FALSE(bytes.empty());
    for (double value : bytes) EXPECT_LE(value, 0.8f);
    // Compared with the float 0.8f, because the posted value is a single-precision number widened
    // to double and would not equal the double 0.8. The finishing starts from the same 0.8f, so
    // that value is posted twice in a row.
    EXPECT_EQ(bytes.back(), 0.8f);
    for (const auto& post : broadcasts.posts()) EXPECT_TRUE(post.onMain) << post.name;

    auto completed = broadcasts.named(Fetcher::CompletedNotification).front().userInfo;
    EXPECT_EQ(completed["assetID"], platform::Value(Asset));
    EXPECT_EQ(completed["showAfterDownload"], platform::Value(true));
    EXPECT_EQ(completed["asset"]["partNumber"], platform::Value("P-501"));
    // The completion takes the asset out of the register; otherwise a later request for the same
    // asset would be ignored as already running.
    EXPECT_FALSE(fetcher().isDownloadInProgress());

    ASSERT_EQ(store_.unpacked.size(), 1u);
    EXPECT_EQ(store_.unpacked.front(), packageFolder() + "/package.zip");
    auto records = store_.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().learnerID, taskstest::Learner);
    // The record is given the file's path and not the package folder's.
    EXPECT_EQ(records.front().path, packageFolder() + "/package.zip");
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::dependencyPath("alpha")), 1u);
    EXPECT_EQ(routes.count("GET", ContentHostRoutes::SharedPath), 1u);
    // Events are captured apart from the broadcasts and can arrive a little later, so they are
    // waited for and not counted at once.
    EXPECT_TRUE(waitForEvents("ContentDownloadStartedEvent", 1));
    EXPECT_TRUE(waitForEvents("ContentDownloadSuccessfulEvent", 1));
    // The package is the first thing asked of this server, before shared content and dependencies,
    // and it carries the signed-in learner's token.
    EXPECT_EQ(backend().requests().front().header("Auth-Token"), "auth-1001");
}

// A reply without Content-Length gives no byte progress (the share is unknown); the finishing
// still posts its 41 steps.
TEST_F(NUVLearnAssetDownloaderTest, WithoutTheBytesExpectedThereIsNoByteProgress) {
    auto reply = packageReply();
    // Small pieces with a pause between them give the fetcher many moments at which it could post
    // progress, so the absence of such posts is a real result.
    reply.pieceSize = 64;
    reply.pieceIntervalSeconds = 0.001;
    servePackage(reply);
    fetcher().initiateLearnAssetDownload(asset(), false);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();
    // The whole list is compared, so a single byte-progress post before the finishing steps would
    // make it fail.
    EXPECT_EQ(progress(), finishingProgress());
}

// Content on the device already: progress 1 at once, the learner's share recorded, and the
// completion one second later on the clock; no transfer, no register entry, no event.
TEST_F(NUVLearnAssetDownloaderTest, ContentOnTheDeviceCompletesASecondLaterWithoutATransfer) {
    // With the clock under manual control, the delayed completion comes due through advance()
    // alone and the test does not depend on how fast it runs.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1765000000000));
    auto held = asset();
    // A count above zero marks the content as already held on this device. This is what turns the
    // request away from the network.
    held.referenceCount = 2;
    fetcher().initiateLearnAssetDownload(held, true);
    EXPECT_EQ(progress(), std::vector<double>{1.0});
    EXPECT_FALSE(fetcher().isLearnAssetDownloading(Asset));
    // The two advances bracket the delay: at 0.999 seconds nothing may have been posted, and the
    // last millisecond must bring the completion.
    platform::Clock::shared().advance(0.999);
    settle();
    EXPECT_TRUE(broadcasts.named(Fetcher::CompletedNotification).empty());
    platform::Clock::shared().advance(0.001);
    settle();
    ASSERT_EQ(broadcasts.named(Fetcher::CompletedNotification).size(), 1u);
    EXPECT_EQ(broadcasts.named(Fetcher::CompletedNotification).front().userInfo["showAfterDownload"], platform::Value(true));
    auto records = store_.records();
    ASSERT_EQ(records.size(), 1u);
    // No file was transferred, so there is no path to record. The content type still comes from
    // the asset itself.
    EXPECT_EQ(records.front().path, std::nullopt);
    EXPECT_EQ(records.front().contentType, std::optional<std::string>("HTML"));
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_EQ(eventsNamed("ContentDownloadStartedEvent"), 0u);
}

// A registered asset asked for again, an ID below 1 and no record start nothing.
TEST_F(NUVLearnAssetDownloaderTest, NothingStartsTwiceOrWithoutAnAsset) {
    auto slow = packageReply();
    // Keeps the first download registered while the second request for the same asset is made.
    slow.delaySeconds = 0.3;
    servePackage(slow);
    fetcher().initiateLearnAssetDownload(asset(), false);
    fetcher().initiateLearnAssetDownload(asset(), false);
    // Zero is the highest ID that has to be refused.
    fetcher().initiateLearnAssetDownload(asset(0), false);
    fetcher().initiateLearnAssetDownload(std::nullopt, false);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();
    EXPECT_EQ(broadcasts.named(Fetcher::BeginNotification).size(), 1u);
    std::size_t downloads = 0;
    // The finishing sends further requests to the same server, so the package transfers are picked
    // out by their path.
    for (const auto& request : backend().requests())
        if (request.path.starts_with("/NUVService/assets/download/")) ++downloads;
    EXPECT_EQ(downloads, 1u);
}

// A silent download finishes the same way without a broadcast or event; a real failure records
// only event 24.
TEST_F(NUVLearnAssetDownloaderTest, ASilentDownloadReportsOnlyARealFailure) {
    servePackage(packageReply());
    ASSERT_TRUE(fetcher().silentDownload(asset()));
    // A silent download posts nothing to wait for, so its record is the sign that it got through
    // the finishing.
    ASSERT_TRUE(taskstest::waitFor([&] { return store_.records().size() == 1; }));
    settle();
    EXPECT_TRUE(broadcasts.posts().empty());
    EXPECT_FALSE(fetcher().isDownloadInProgress());

    // Replaces the good package for the second half of the test, where the same silent call meets
    // a real failure.
    servePackage(BackendReply::json("{}", 404));
    ASSERT_TRUE(fetcher().silentDownload(asset()));
    EXPECT_TRUE(waitForEvents("ContentUnavailableEventType", 1));
    settle();
    EXPECT_TRUE(broadcasts.posts().empty());
    EXPECT_TRUE(alerts.presented().empty());
    // The three counts are added up, so one event of any of these kinds is enough to fail.
    EXPECT_EQ(eventsNamed("ContentDownloadStartedEvent") + eventsNamed("ContentDownloadSuccessfulEvent") +
                  eventsNamed("ContentDownloadUnsuccessfulEvent"),
              0u);

    // Without a network the call answers false at once; the caller learns from the return value
    // that nothing was started.
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::NotReachable);
    EXPECT_FALSE(fetcher().silentDownload(asset()));
}

// A failed transfer: event 24, the maintenance check, event 23 with the text, the failure
// broadcast and the learner's alert, whose message follows the status.
TEST_F(NUVLearnAssetDownloaderTest, AFailedTransferShowsTheMessageOfItsStatus) {
    // The connection closes without a reply, so there is no HTTP status. The row using it expects
    // 0.
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    // One kind of failure and what the learner sees. The status column is the one judged after the
    // maintenance check and can differ from the reply's own: a 404 while the maintenance page
    // answers becomes 503. Missing content (404) and a lost connection (0) share one message and
    // offer the sign-out; 500 and 503 have messages of their own and do not.
    struct Case {
        const char* name;
        BackendReply reply;
        bool maintenance;
        std::int64_t status;
        const char* message;
        bool signOut;
    } cases[] = {
        {"404", BackendReply::json("{}", 404), false, 404, "NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.MESSAGE", true},
        {"500", BackendReply::json("{}", 500), false, 500, "NUV.LEARN.ASSET.DOWNLOAD.INVALID.ALERT.MESSAGE", false},
        {"503", BackendReply::json("{}", 503), false, 503, "NUV.NUV.MAINTENANCE.DOWNLOAD.TITLE", false},
        {"404 in maintenance", BackendReply::json("{}", 404), true, 503, "NUV.NUV.MAINTENANCE.DOWNLOAD.TITLE", false},
        {"connection closed", dropped, false, 0, "NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.MESSAGE", true},
    };
    // The page answers 200 in every case. What changes is whether the configuration names its
    // address, so in the other rows the check has nothing to ask.
    backend().setReply("GET", "/maintenance", BackendReply::text("", "text/html", 200));
    // Stored events pile up over the cases while broadcasts are cleared for each, so the number of
    // events to wait for grows by one per round.
    std::size_t failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dictionary settings;
        // A row without maintenance writes an empty dictionary, which also wipes the address an
        // earlier row may have set.
        if (c.maintenance) settings.set("MAINTENANCE_CHECK_URL", backend().baseURL() + "/maintenance");
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(),
                                                      platform::Value(std::move(settings)),
                                                      platform::PropertyList::Format::Binary));
        // Makes the shared configuration take up the file just written and not go on with the
        // previous case's settings.
        zova::NUVConfiguration::sharedConfiguration().clear();
        broadcasts.clear();
        // The failure before this one reset the count to 0, so it is raised again for the reset to
        // be visible in each case.
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(3);
        servePackage(c.reply);
        fetcher().initiateLearnAssetDownload(asset(), true);
        ASSERT_TRUE(waitForBroadcast(Fetcher::FailedNotification));
        ++failures;
        EXPECT_TRUE(waitForEvents("ContentDownloadUnsuccessfulEvent", failures));
        EXPECT_TRUE(waitForEvents("ContentUnavailableEventType", failures));
        settle();

        auto info = broadcasts.named(Fetcher::FailedNotification).front().userInfo;
        EXPECT_EQ(info["assetID"], platform::Value(Asset));
        EXPECT_EQ(info["principalAssetID"], platform::Value(Principal));
        EXPECT_EQ(info["showAfterDownload"], platform::Value(true));
        EXPECT_EQ(info["statusCode"], platform::Value(c.status));
        // Just the presence of a number is required, since the code differs with the kind of
        // failure.
        EXPECT_TRUE(info["errorCode"].integerValue());
        EXPECT_FALSE(fetcher().isDownloadInProgress());
        EXPECT_EQ(fetcher().downloadFailedAssetID(), Asset);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
        auto alert = alerts.last();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.TITLE");
        EXPECT_EQ(alert->message(), c.message);
        // The lookup gives null when the alert has no such button, so one comparison covers both
        // the rows that offer the sign-out and those that must not.
        EXPECT_EQ(alert->action("NUV.PROFILE.LOGOUT.SHEET.CONFIRM.BUTTON.TITLE") != nullptr, c.signOut);
        ASSERT_TRUE(alert->action("NUV.ALERT.OK.TITLE"));
        // The OK button comes last and carries the Cancel style, with or without a sign-out button
        // before it.
        EXPECT_EQ(alert->actions().back()->style(), platform::AlertDialogAction::Style::Cancel);
        // Nothing is ever recorded in this test, so the list can be checked in each round without
        // being cleared.
        EXPECT_TRUE(store_.records().empty());
    }
    // The text the events carry, each with the status it was judged by.
    std::vector<std::string> texts;
    // The event objects are read inside performAndWait(), and plain strings are all that leaves
    // it, so no stored object is used outside its context.
    events_->performAndWait([&] {
        for (const auto& event : events_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>(
                                                                            zova::NUVEventUserData::nameKey ==
                                                                            std::string("ContentDownloadUnsuccessfulEvent")))
                                     .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
            auto bytes = event->attributes().value_or(platform::Data{});
            texts.emplace_back(bytes.begin(), bytes.end());
        }
    });
    // One unsuccessful event per row, five in all; a case that reported twice would show here.
    ASSERT_EQ(texts.size(), std::size(cases));
    std::size_t maintenance = 0;
    for (const auto& text : texts)
        if (text.find("statusCode : 503, connectionType : 2") != std::string::npos) ++maintenance;
    // The 503 row and the 404 judged as maintenance. The second one's text has to carry 503 as
    // well and not the 404 the server sent.
    EXPECT_EQ(maintenance, 2u);
}

// A failed finishing step: event 23 with its text and the failure broadcast without a status, so
// the alert offers the sign-out; that sign-out leaves view-as and logs out.
TEST_F(NUVLearnAssetDownloaderTest, AFinishingFailureOffersTheSignOut) {
    // The transfer itself succeeds; the failure comes from the unpacking hook after the package
    // has arrived.
    store_.unpackError = zova::NUVErrorAdditions::errorWithCode(9000, "boom");
    servePackage(packageReply());
    fetcher().initiateLearnAssetDownload(asset(), false);
    ASSERT_TRUE(waitForBroadcast(Fetcher::FailedNotification));
    settle();
    auto info = broadcasts.named(Fetcher::FailedNotification).front().userInfo;
    // The full key list is compared, so a statusCode or a showAfterDownload key appearing here
    // would fail the test.
    EXPECT_EQ(info.dictionary()->keys(), (std::vector<std::string>{"assetID", "principalAssetID"}));
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(alerts.last()->message(), "NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.MESSAGE");
    ASSERT_TRUE(waitForEvents("ContentDownloadUnsuccessfulEvent", 1));
    std::string text;
    events_->performAndWait([&] {
        auto event = events_->first(zova::NUVEventUserData::nameKey == std::string("ContentDownloadUnsuccessfulEvent"));
        // Inside a lambda a failed ASSERT leaves just the lambda. The text then stays empty and
        // the search below reports the failure.
        ASSERT_TRUE(event && *event);
        auto bytes = (*event)->attributes().value_or(platform::Data{});
        text.assign(bytes.begin(), bytes.end());
    });
    // The text is put together from the failed step, the asset's ID and the error's own message.
    EXPECT_NE(text.find("Error performing post download success task for asset 501 boom"), std::string::npos) << text;

    // View-as on: the sign-out switches it off in the stored selection, then logs out.
    auto viewAs = std::make_shared<zova::NUVProfileViewAsSelection>();
    viewAs->viewAsOn = true;
    viewAs->learnerID = 2002;
    // Saved through the persistent service; the next check shows that the session picks the
    // selection up from there.
    zova::NUVProfileViewAsSelectionPeristentService::saveSelection(viewAs, nullptr);
    ASSERT_TRUE(zova::NUVAppSession::sharedSession().isViewAsMode());
    std::atomic<int> logouts{0};
    bool alertGone = false, viewAsOff = false;
    // The hook looks at the alert and the stored selection at the moment of the logout. Checking
    // afterwards would not show whether both were dealt with before it or after.
    zova::NUVCommonAlerts::logoutHook().install([&] {
        ++logouts;
        alertGone = !alerts.root()->presentedViewController();
        auto selection = zova::NUVProfileViewAsSelectionPeristentService::selection();
        viewAsOff = selection && !selection->viewAsOn;
    });
    ASSERT_TRUE(alerts.tap("NUV.PROFILE.LOGOUT.SHEET.CONFIRM.BUTTON.TITLE")) << alerts.lastFailure();
    ASSERT_TRUE(taskstest::waitFor([&] { return logouts == 1; }));
    EXPECT_TRUE(alertGone) << "the alert is gone before the logout";
    EXPECT_TRUE(viewAsOff) << "view-as is off before the logout";
    auto stored = zova::NUVProfileViewAsSelectionPeristentService::selection();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->viewAsOn);
    // Leaving view-as also clears the learner who was being viewed, so no trace of 2002 remains in
    // the stored selection.
    EXPECT_FALSE(stored->learnerID);
    // Takes the selection out of the shared session so that it does not outlive this test.
    zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
}

// A screen's cancel stops the transfer and posts the cancellation; the transfer's own end then
// reports nothing more. Cancelling an asset that is not registered only resets the count.
TEST_F(NUVLearnAssetDownloaderTest, ACancelFromAScreenStopsTheTransfer) {
    auto slow = packageReply();
    slow.delaySeconds = 2;
    servePackage(slow);
    fetcher().initiateLearnAssetDownload(asset(), false);
    // Waits until the request has reached the server. Before that there might be no transfer yet
    // for the cancel to stop.
    ASSERT_TRUE(backend().waitForRequests(1));
    platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Value(platform::Dictionary{{"assetID", Asset}}));
    // Checked straight after the post: the fetcher handles a screen's cancel before post()
    // returns.
    EXPECT_FALSE(fetcher().isLearnAssetDownloading(Asset));
    EXPECT_EQ(broadcasts.named(Fetcher::CancelledNotification).size(), 1u);
    EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
    // The cancelled transfer still comes to its own end later. The checks after this wait show
    // that this end adds neither a second cancellation nor a failure.
    ASSERT_TRUE(taskstest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle();
    EXPECT_EQ(broadcasts.named(Fetcher::CancelledNotification).size(), 1u);
    EXPECT_TRUE(broadcasts.named(Fetcher::FailedNotification).empty());
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType") + eventsNamed("ContentDownloadUnsuccessfulEvent"), 0u);
    EXPECT_TRUE(store_.records().empty());

    // Raised again because the first cancel set it to 0. For the unknown asset 999 the count falls
    // from 2 to 0 while the number of cancellations stays at 1.
    zova::NUVAppSession::sharedSession().setCurrentDownloadCount(2);
    platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Value(platform::Dictionary{{"assetID", 999}}));
    EXPECT_EQ(broadcasts.named(Fetcher::CancelledNotification).size(), 1u);
    EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
}

// The logout empties the register without cancelling; a download that ends for another learner
// (or nobody) records, posts and shows nothing, and its package goes unless someone holds it.
TEST_F(NUVLearnAssetDownloaderTest, ADownloadEndingForAnotherLearnerRecordsNothing) {
    // Both rounds run the same steps and differ in the hook's answer alone, so the one expected
    // difference is whether the package file is still there.
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another learner" : "held by nobody");
        store_.held = held;
        broadcasts.clear();
        auto slow = packageReply();
        // Leaves time for the logout and the change of learner before the reply arrives, so the
        // download ends under someone else's session.
        slow.delaySeconds = 0.5;
        servePackage(slow);
        fetcher().initiateLearnAssetDownload(asset(), false);
        ASSERT_TRUE(fetcher().isLearnAssetDownloading(Asset));
        platform::NotificationCenter::defaultCenter().post(Fetcher::ApplicationWillLogoutNotification);
        // The register is empty at once although the transfer goes on. That is why the end of the
        // transfer has to be judged by the learner and not by the register.
        EXPECT_FALSE(fetcher().isDownloadInProgress());
        auto other = std::make_shared<zova::NUVLearnerDetails>();
        other->learnerID = 2002;
        other->authToken = "auth-2002";
        other->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(other);

        // The register no longer shows this download, so its end is seen through the number of
        // running network services.
        ASSERT_TRUE(taskstest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        settle();
        EXPECT_EQ(broadcasts.names(), std::vector<std::string>{Fetcher::BeginNotification});
        EXPECT_TRUE(store_.records().empty());
        // The learner is checked before the store is involved: the package is not even unpacked.
        EXPECT_EQ(store_.unpackCount(), 0u);
        EXPECT_TRUE(alerts.presented().empty());
        // Held by nobody, the file is deleted; held by another learner, it has to stay because
        // that learner still uses it.
        EXPECT_EQ(files().fileExists(packageFolder() + "/package.zip"), held);

        // Signs the first learner in again, so that the second round starts from the same state as
        // the first.
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = taskstest::Learner;
        details->authToken = "auth-1001";
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
}

TEST_F(NUVLearnAssetDownloaderTest, TheEventsErrorTextIsCutAt250Characters) {
    struct Case {
        std::size_t length;
        std::size_t kept;
    } cases[] = {{10, 10}, {250, 250}, {251, 250}, {260, 250}};
    // The lengths sit around the limit: 250 is kept whole, 251 loses one character. The letters
    // are single bytes here, so size() counts characters.
    for (auto c : cases) {
        auto attributes = Fetcher::downloadEventAttributes(7, 6, std::string(c.length, 'e'));
        EXPECT_EQ(attributes["error"].textValue()->size(), c.kept);
        EXPECT_EQ(attributes["assetID"], platform::Value(7));
        EXPECT_EQ(attributes["principalAssetID"], platform::Value(6));
    }
    // Without an error text the key is left out altogether, not stored empty.
    EXPECT_FALSE(Fetcher::downloadEventAttributes(7, std::nullopt, std::nullopt).find("error"));
    // Characters, not bytes: a text of 260 two-byte characters keeps 250 of them whole.
    std::string wide;
    for (int i = 0; i < 260; ++i) wide += "\xc3\xa9";
    // Each of these characters takes two bytes in UTF-8, so 250 of them make 500. A cut at 250
    // bytes would have kept just 125.
    EXPECT_EQ(Fetcher::downloadEventAttributes(7, 6, wide)["error"].textValue()->size(), 500u);
}

// The destination is the package folder under one plain name, whatever stood there removed.
TEST_F(NUVLearnAssetDownloaderTest, TheDestinationIsOnePlainNameInThePackageFolder) {
    ASSERT_TRUE(files().createDirectory(packageFolder(), true));
    // Leaves a file under the wanted name, so the test can see that asking for the destination
    // clears the place.
    ASSERT_TRUE(platform::writeFileAtomically(packageFolder() + "/package.zip", platform::Data{'x'}));
    EXPECT_EQ(Fetcher::downloadDestinationURL("package.zip", Asset), packageFolder() + "/package.zip");
    EXPECT_FALSE(files().fileExists(packageFolder() + "/package.zip"));
    // An empty name or a dot would mean the folder itself, and the others contain a separator or
    // lead out of it. Each gives no destination at all instead of a corrected name.
    for (const char* name : {"", ".", "..", "a/b.zip", "..\\b.zip"}) EXPECT_FALSE(Fetcher::downloadDestinationURL(name, Asset)) << name;
    // Removes the package folder itself and not just what is in it.
    fetcher().deletePreviousContent(Asset);
    EXPECT_FALSE(files().fileExists(packageFolder()));
}

// The stored file keeps the name the reply suggests, with the extension of its content type when
// it has none; a second download replaces the first one's file.
TEST_F(NUVLearnAssetDownloaderTest, TheStoredFileIsNamedByTheReply) {
    // A suggested name wins over the content type: "track.m4a" stays although the type alone would
    // give ".mp3". Without a name the asset's ID is used with the type's extension; parameters
    // after a semicolon are ignored, and a type with no extension of its own leaves the bare
    // "605". The last row downloads 601 a second time, now under another name.
    struct Case {
        std::int64_t assetID;
        const char* contentType;
        const char* disposition;  // empty: none
        const char* fileName;
    } cases[] = {
        {601, "application/zip", "package.zip", "package.zip"},
        {602, "application/zip", "", "602.zip"},
        {603, "application/pdf", "", "603.pdf"},
        {604, "video/mp4; charset=binary", "", "604.mp4"},
        {606, "audio/mpeg", "", "606.mp3"},
        {607, "audio/mpeg", "track.m4a", "track.m4a"},
        {605, "application/octet-stream", "", "605"},
        {601, "application/zip", "", "601.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The body is a zip whatever the type says. The unpacking hook goes by the file's ending,
        // so the other kinds are not opened.
        auto reply = BackendReply::text(package(), c.contentType);
        if (*c.disposition) reply.headers.emplace_back("Content-Disposition", std::string("attachment; filename=\"") + c.disposition + "\"");
        servePackage(reply, c.assetID);
        // The list grows from row to row, so each round waits for one entry more than it found.
        std::size_t before = store_.unpackCount();
        ASSERT_TRUE(fetcher().silentDownload(asset(c.assetID)));
        ASSERT_TRUE(taskstest::waitFor([&] { return store_.unpackCount() == before + 1; }));
        // The wait ends as soon as the path is noted, when the download may still be finishing, so
        // the list is read under its lock.
        std::lock_guard lock(store_.mutex);
        EXPECT_EQ(store_.unpacked.back(), packageFolder(c.assetID) + "/" + c.fileName);
    }
}

// A refused, dropped, cut or cancelled transfer hands nothing to the store and leaves no package
// folder (the store would count one as a package on the device); offline or signed out nothing is
// asked for.
TEST_F(NUVLearnAssetDownloaderTest, NothingReachesTheStoreWithoutAPackage) {
    auto dropped = BackendReply::text("PK", "application/zip");
    dropped.ending = BackendReply::Ending::Drop;
    auto truncated = packageReply();
    truncated.ending = BackendReply::Ending::Truncated;
    // Sends a beginning and then stays open. This transfer can end through the cancel alone.
    auto endless = BackendReply::text("PK", "application/zip");
    endless.ending = BackendReply::Ending::NeverEnds;
    struct Case {
        const char* name;
        BackendReply reply;
        bool cancel;
    } cases[] = {
        {"not found", BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404), false},
        {"HTML 500", BackendReply::text("<html><body>down</body></html>", "text/html", 500), false},
        {"dropped", dropped, false},
        {"truncated", truncated, false},
        {"cancelled", endless, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait for one request below could be met by a request from an earlier
        // row.
        backend().clearRequests();
        servePackage(c.reply, 700);
        ASSERT_TRUE(fetcher().silentDownload(asset(700)));
        if (c.cancel) {
            ASSERT_TRUE(backend().waitForRequests(1));
            // Cancels at the network layer and not through the fetcher's own cancel, so the
            // fetcher learns of it from the transfer's end.
            zova::NUVNetworkService::cancelAllRunningServices();
        }
        ASSERT_TRUE(taskstest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        settle();
        // The count runs over all the rows, so it must still be 0 after the last one.
        EXPECT_EQ(store_.unpackCount(), 0u);
        EXPECT_FALSE(files().fileExists(packageFolder(700)));
    }
    std::size_t unavailable = eventsNamed("ContentUnavailableEventType");
    // Five transfers ended without a package, but the cancelled one is no failure and leaves no
    // event, which makes four.
    EXPECT_EQ(unavailable, 4u);

    backend().clearRequests();
    // With nobody signed in, both ways of starting a download have to give up before a request is
    // sent.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(fetcher().silentDownload(asset(700)));
    fetcher().initiateLearnAssetDownload(asset(700), false);
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_TRUE(broadcasts.posts().empty());
}

// Hosted videos: the catalogue over TLS, the learner's locales "en_US" (with "de" as its subtitle
// fallback), and the files of each video.
class NUVHostedVideoDownloadTest : public NUVLearnAssetDownloaderTest {
protected:
    // No package is served under this ID on the plain server; the video's files come from the TLS
    // server.
    static constexpr std::int64_t VideoAsset = 801;

    void SetUp() override {
        NUVLearnAssetDownloaderTest::SetUp();
        // Works on a copy of the signed-in learner's details and puts that into the session, so
        // the object already shared there is not changed underneath its users.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        details->availableLocales = platform::Value(platform::Array{platform::Dictionary{{"localeCode", "en_US"}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        useSubtitleFallbacks("de");
        // The server outlives single tests. Starting from an empty list lets a test compare the
        // requested paths as a whole.
        secure().clearRequests();
        // The server's threads may still answer after the test: the catalogue is theirs too.
        secure().setHandler("GET", "/catalog/*", [catalog = catalog_](const zova::backend::RecordedRequest& request) {
            std::lock_guard lock(catalog->mutex);
            // The last part of the path is the video's ID: a path ending in "/videos/6001" looks
            // up "6001".
            std::string id = request.path.substr(request.path.rfind('/') + 1);
            auto found = catalog->documents.find(id);
            // A missing or wrong key is answered like an unknown video, so a fetcher that forgot
            // the header would fail in the lookup.
            if (request.header("Catalog-Key") != std::optional<std::string>(taskstest::VideoPolicyKey) ||
                found == catalog->documents.end())
                return BackendReply::json("{\"error\":\"VIDEO_NOT_FOUND\"}", 404);
            auto reply = BackendReply::json(found->second);
            reply.delaySeconds = catalog->delay;
            return reply;
        });
        // The 20000 bytes agree with the size fullVideo() gives for this rendition, so the share
        // worked out from that size reaches its full value.
        secure().setReply("GET", "/media/v/high.mp4", BackendReply::text(std::string(20000, 'v'), "video/mp4"));
        // The French track is served too, although it should not be wanted. A wrong request for it
        // would succeed and show up in the list of paths.
        for (const char* name : {"english.vtt", "de.vtt", "fr.vtt"})
            secure().setReply("GET", std::string("/media/v/") + name, BackendReply::text("WEBVTT\n", "text/vtt"));
    }
    // The learner's display texts: English, with these subtitle fallback codes.
    static void useSubtitleFallbacks(const char* codes) {
        platform::Error error;
        // A failed ASSERT here leaves this helper alone: the test is marked as failed but goes on.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            platform::Dictionary{{"en_US", platform::Dictionary{{"ZOVA", platform::Dictionary{
                                                                             {"NUV.WELCOME.URL.LOCALECODE", "en_US"},
                                                                             {"NUV.SUBTITLE.FALLBACK.LOCALECODES", codes}}}}}},
            &error));
    }
    static LocalBackend& secure() { return taskstest::world().secure; }
    static std::string media(const std::string& name) { return secure().baseURL() + "/media/v/" + name; }
    // Adds or replaces the catalogue's answer for one video. The lock is needed because the
    // server's threads read the same map.
    void document(const std::string& id, platform::Dictionary document) {
        std::lock_guard lock(catalog_->mutex);
        catalog_->documents[id] = platform::JSON::write(platform::Value(std::move(document))).value_or("{}");
    }
    // MP4 sources of three bitrates (the best over https), an HLS stream, and tracks in three
    // languages.
    static platform::Dictionary fullVideo(const std::string& id) {
        // The expected choice is high.mp4 with a bitrate of 3500. The 9000 one is higher but comes
        // over plain http, low.mp4 has 800, and the stream is not an mp4. Of the tracks, "en-US"
        // has to match the learner's "en_US" in spite of the dash, "de" comes in through the
        // fallback, and "fr" matches nothing.
        return {{"id", id},
                {"sources", platform::Array{platform::Dictionary{{"src", media("low.mp4")}, {"delivery", "mp4"}, {"avg_bitrate", 800}},
                                            platform::Dictionary{{"src", "http://127.0.0.1:9/media/v/best.mp4"},
                                                                 {"delivery", "mp4"},
                                                                 {"avg_bitrate", 9000}},
                                            platform::Dictionary{{"src", media("high.mp4")},
                                                                 {"delivery", "mp4"},
                                                                 {"avg_bitrate", 3500},
                                                                 {"size", 20000}},
                                            platform::Dictionary{{"src", media("master.m3u8")}, {"delivery", "hls"}}}},
                {"textTracks", platform::Array{platform::Dictionary{{"src", media("fr.vtt")}, {"srclang", "fr"}},
                                               platform::Dictionary{{"src", media("english.vtt")}, {"srclang", "en-US"}},
                                               platform::Dictionary{{"src", media("de.vtt")}, {"srclang", "de"}}}}};
    }
    // The asset's ID and the video's ID are separate numbers: the first names the folder and the
    // broadcasts, the second is looked up in the catalogue.
    static Fetcher::Asset video(std::int64_t videoID) {
        auto made = asset(VideoAsset);
        made.videoID = videoID;
        made.assetContentType = "VIDEO";
        return made;
    }
    // Paths in the order the server received them; the lookup therefore comes before the files it
    // leads to.
    std::vector<std::string> securePaths() {
        std::vector<std::string> paths;
        for (const auto& request : secure().requests()) paths.push_back(request.path);
        return paths;
    }

    struct Catalog {
        std::mutex mutex;
        std::map<std::string, std::string> documents;  // video ID -> JSON
        // Seconds the catalogue waits before it answers, so that a test can act while a lookup is
        // under way.
        double delay = 0;
    };
    std::shared_ptr<Catalog> catalog_ = std::make_shared<Catalog>();
};

// Subtitles of the learner's locales first (each named by its language code), then the best https
// rendition, registered only then; progress 0-0.2, 0.2-0.8, then the finishing.
TEST_F(NUVHostedVideoDownloadTest, SubtitlesComeFirstThenTheRendition) {
    document("6001", fullVideo("6001"));
    fetcher().initiateLearnAssetDownload(video(6001), true);
    // At this point the lookup is still to come. A video enters the register when its rendition
    // starts, unlike a plain asset, which is there at once.
    EXPECT_FALSE(fetcher().isLearnAssetDownloading(VideoAsset));
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();

    auto paths = securePaths();
    // One lookup, two subtitles and one rendition.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_TRUE(paths[0].starts_with("/catalog/"));
    EXPECT_TRUE(paths[0].ends_with("/videos/6001"));
    // The two subtitles may arrive in either order, so they are compared as a set. The rendition
    // has its fixed place after them.
    EXPECT_EQ(std::multiset<std::string>(paths.begin() + 1, paths.begin() + 3),
              (std::multiset<std::string>{"/media/v/english.vtt", "/media/v/de.vtt"}));
    EXPECT_EQ(paths[3], "/media/v/high.mp4");
    for (const char* name : {"high.mp4", "en-US.vtt", "de.vtt"}) EXPECT_TRUE(files().fileExists(packageFolder(VideoAsset) + "/" + name)) << name;
    // The file was stored under its language code, "en-US.vtt", and must not remain under the
    // downloaded name as well.
    EXPECT_FALSE(files().fileExists(packageFolder(VideoAsset) + "/english.vtt"));

    auto values = progress();
    auto finishing = finishingProgress();
    ASSERT_GT(values.size(), finishing.size());
    std::vector<double> transfer(values.begin(), values.end() - static_cast<std::ptrdiff_t>(finishing.size()));
    // Turns true at the first value above 0.2 and stays so. From then on every value must lie
    // above 0.2, which catches progress falling back into the subtitles' range. The small
    // tolerance allows for single-precision rounding.
    bool rendition = false;
    for (double value : transfer) {
        if (value > 0.2f + 1e-6) rendition = true;
        if (rendition) {
            EXPECT_GT(value, 0.2f);
            EXPECT_LE(value, 0.8f + 1e-6);
        } else {
            EXPECT_LE(value, 0.2f + 1e-6);
        }
    }
    EXPECT_TRUE(rendition);
    EXPECT_FLOAT_EQ(static_cast<float>(transfer.back()), 0.8f);
    // Three files are transferred, but the learner's screens hear of one beginning.
    EXPECT_EQ(broadcasts.named(Fetcher::BeginNotification).size(), 1u);
    auto records = store_.records();
    ASSERT_EQ(records.size(), 1u);
    // The record names the video file; the subtitles lie beside it and are not recorded.
    EXPECT_EQ(records.front().path, packageFolder(VideoAsset) + "/high.mp4");
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType"), 0u);
    EXPECT_TRUE(waitForEvents("ContentDownloadStartedEvent", 1));
}

// Subtitle tracks are matched against locale codes the server supplies: a code that is no plain
// file name keeps the file under the name it was downloaded as, inside the package folder.
TEST_F(NUVHostedVideoDownloadTest, ASubtitleCodeThatIsNoPlainNameKeepsTheDownloadedName) {
    useSubtitleFallbacks("de,../up,a/b");
    for (const char* name : {"up.vtt", "ab.vtt"})
        secure().setReply("GET", std::string("/media/v/") + name, BackendReply::text("WEBVTT\n", "text/vtt"));
    auto doc = fullVideo("6005");
    // Each track's language equals one of the fallback codes, so all three are matched and
    // downloaded. What differs is whether the code can serve as a file name.
    doc.set("textTracks", platform::Array{platform::Dictionary{{"src", media("de.vtt")}, {"srclang", "de"}},
                                          platform::Dictionary{{"src", media("up.vtt")}, {"srclang", "../up"}},
                                          platform::Dictionary{{"src", media("ab.vtt")}, {"srclang", "a/b"}}});
    document("6005", doc);
    fetcher().initiateLearnAssetDownload(video(6005), true);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();
    // From here to the end of the test this local name hides the helper media(), so addresses have
    // to be built before this line.
    std::multiset<std::string> media;
    for (const auto& path : securePaths())
        if (!path.starts_with("/catalog/")) media.insert(path);
    EXPECT_EQ(media, (std::multiset<std::string>{"/media/v/de.vtt", "/media/v/up.vtt", "/media/v/ab.vtt", "/media/v/high.mp4"}));
    const std::string folder = packageFolder(VideoAsset);
    for (const char* name : {"high.mp4", "de.vtt", "up.vtt", "ab.vtt"}) EXPECT_TRUE(files().fileExists(folder + "/" + name)) << name;
    const std::string parent = folder.substr(0, folder.rfind('/'));
    // Taken as a file name, "../up" would have put the subtitle here, one level above the package
    // folder.
    EXPECT_FALSE(files().fileExists(parent + "/up.vtt"));
    // Taken as a file name, "a/b" would have needed a subfolder "a".
    EXPECT_FALSE(files().fileExists(folder + "/a"));
}

// A rendition that gives no size (0) shows the transfer's own share while it knows its length.
TEST_F(NUVHostedVideoDownloadTest, ARenditionOfUnknownSizeShowsTheTransfersShare) {
    auto doc = fullVideo("6006");
    // Finds the expected rendition by its address and sets just its size to 0, so the choice
    // between the sources stays the same.
    for (platform::Value& source : *doc.find("sources")->array())
        if (source["src"] == platform::Value(media("high.mp4"))) source.dictionary()->set("size", 0);
    // Without subtitles, every value before the finishing belongs to the rendition and must lie
    // between 0.2 and 0.8.
    doc.erase("textTracks");
    document("6006", doc);
    fetcher().initiateLearnAssetDownload(video(6006), true);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CompletedNotification));
    settle();
    auto values = progress();
    auto finishing = finishingProgress();
    ASSERT_GT(values.size(), finishing.size());
    std::vector<double> transfer(values.begin(), values.end() - static_cast<std::ptrdiff_t>(finishing.size()));
    for (double value : transfer) {
        EXPECT_GT(value, 0.2f - 1e-6);
        EXPECT_LE(value, 0.8f + 1e-6);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(transfer.back()), 0.8f);
}

// A video the catalogue does not know: failure and cancellation, event 24 from the lookup and
// from the download, and the content-unavailable alert with the sign-out. A video without
// sources does nothing at all.
TEST_F(NUVHostedVideoDownloadTest, AFailedLookupShowsTheContentUnavailableAlert) {
    // No document is stored under 6404, so the catalogue answers 404.
    fetcher().initiateLearnAssetDownload(video(6404), false);
    ASSERT_TRUE(waitForBroadcast(Fetcher::CancelledNotification));
    EXPECT_TRUE(waitForEvents("ContentUnavailableEventType", 2));
    settle();
    // There is no begin among the posts because the failure comes before any rendition starts, and
    // the failure has to precede the cancellation.
    EXPECT_EQ(broadcasts.names(), (std::vector<std::string>{Fetcher::FailedNotification, Fetcher::CancelledNotification}));
    auto alert = alerts.last();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "VST.CONTENT.UNAVAILABLE.ALERT.TITLE");
    const auto& actions = alert->actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->title(), "VST.ALERT.SIGNOUT.TITLE");
    EXPECT_EQ(actions[0]->style(), platform::AlertDialogAction::Style::Destructive);
    EXPECT_EQ(actions[1]->title(), "VST.ALERT.OK.TITLE");

    broadcasts.clear();
    document("6002", {{"id", "6002"}, {"sources", platform::Array{}}});
    fetcher().initiateLearnAssetDownload(video(6002), false);
    // The lookup of the first video is still in the list, so the second one's lookup makes two.
    ASSERT_TRUE(taskstest::waitFor([this] { return secure().requests().size() == 2; }));
    settle();
    EXPECT_TRUE(broadcasts.posts().empty());
    // Still the one alert from the first half; the video without sources adds neither an alert nor
    // an event.
    EXPECT_EQ(alerts.presented().size(), 1u);
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType"), 2u);
}

// A cancel during the lookup: the answer then only posts the cancellation and event 24; no alert
// and no transfer.
TEST_F(NUVHostedVideoDownloadTest, ALookupAnsweringAfterACancelOnlyReportsTheCancel) {
    document("6003", fullVideo("6003"));
    {
        // Set under the lock because the server's threads read it while answering.
        std::lock_guard lock(catalog_->mutex);
        catalog_->delay = 0.3;
    }
    fetcher().initiateLearnAssetDownload(video(6003), false);
    // Posted while the catalogue is still holding back its answer, before a transfer exists that
    // could be stopped.
    platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Value(platform::Dictionary{{"assetID", VideoAsset}}));
    ASSERT_TRUE(waitForBroadcast(Fetcher::CancelledNotification));
    EXPECT_TRUE(waitForEvents("ContentUnavailableEventType", 1));
    settle();
    EXPECT_EQ(broadcasts.names(), std::vector<std::string>{Fetcher::CancelledNotification});
    EXPECT_TRUE(alerts.presented().empty());
    // The lookup is the one request sent: after the cancel neither subtitles nor the rendition are
    // asked for.
    EXPECT_EQ(securePaths().size(), 1u);
    EXPECT_EQ(eventsNamed("ContentUnavailableEventType"), 1u);
}

}  // namespace
}  // namespace learndownloadertest
