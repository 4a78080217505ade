/*
 * Sends picked files through the upload manager to a scripted back end and a test storage server,
 * then checks what arrived, what is left in the store and on disk, and what the learner is told.
 * The path is the same in most cases: the media request is answered with a UUID and an upload URL
 * for each file, the manager copies the file and stores a row, and a session task carries the
 * bytes. A transfer outlives the completion of its request, so the cases poll for the row to go or
 * an alert to come. The main run loop has to keep turning meanwhile, since completions and queued
 * work run there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadNetworkService.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"
#include "Zova/upload/data/UploadFolders.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/ShownAlerts.hpp"
#include "tests/support/backend/UploadRoutes.hpp"

namespace uploadmanagertest {
namespace {

using zova::UploadItem;
using zova::UploadManager;
using Behaviour = zovatest::StorageServer::Behaviour;

// Shows up again inside derived names: the folder "/MediaUpload/7/u1", the task description "7_u1"
// and the notification identifier that ends in "-7". Change it and those expected texts must
// change too.
constexpr std::int64_t Link = 7;

// Gives each case an empty database, one stored upload link and a manager of its own, and records
// alerts, notifications and delivery callbacks for later checks.
class UploadManagerTest : public apitest::ApiTest {
protected:
    // The order matters: the old database goes before the store is opened, the link row is stored
    // before any upload can refer to it, and the observer listens before the manager exists, so no
    // early notification is missed.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // Learner 501 is also the owner that storeLink() writes into the link row.
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(501, "auth-501"));
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerUploadEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer while store_ stays the owner, so TearDown takes the
        // pointer back before it frees the store.
        zova::MediaUploadPersistentService::useStore(store_.get());
        // Asked afresh on each call, so a case can change screen_ while the manager is already
        // waiting.
        zova::ViewControllerHelpers::visibleViewControllerHook().install(
            [this] { return screen_.load(); });
        UploadManager::mediaUploadAlertHook().install([this] { ++mediaAlerts_; });
        storeLink();
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            "", nullptr, nullptr, [this](const platform::Notification& note) {
                // Searching backwards from position 0 can match only at the very start, which
                // makes this a test for the prefix.
                if (note.name.rfind("MediaUpload", 0) != 0) return;
                // Pairs with the lock in notes(), as a notification may be posted on another
                // thread than the one that reads the list.
                std::lock_guard lock(mutex_);
                notes_.push_back(note);
            });
        manager_ = UploadManager::make(UploadManager::sessionConfiguration());
    }
    // Ends running work before taking away what it uses: held bodies are released, the session is
    // given time to run empty, and only then do the observer, the manager, the hooks and the store
    // go.
    void TearDown() override {
        storage_.release();
        apitest::waitFor([this] { return manager_->session()->delegateQueue() && idle(); }, 10);
        observation_.reset();
        manager_.reset();
        // The state is shared by the whole process, so a case that went to the background must not
        // leave it there for the next one.
        platform::ApplicationState::set(platform::ApplicationState::State::Active);
        zova::ViewControllerHelpers::visibleViewControllerHook().reset();
        UploadManager::mediaUploadAlertHook().reset();
        // Lets blocks already queued on the main loop run while the store still exists.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        zova::MediaUploadPersistentService::useStore(nullptr);
        store_.reset();
        storage_.stop();
        ApiTest::TearDown();
    }
    // Turns the asynchronous task listing into a plain answer by running the main loop until the
    // reply is in. It cannot return earlier, which keeps the locals captured by reference alive.
    bool idle() {
        bool none = false;
        std::atomic<bool> answered{false};
        manager_->session()->getTasksWithCompletionHandler([&](const auto& tasks) {
            // Written before the atomic flag is set and read only after the flag is seen, so the
            // plain bool needs no lock.
            none = tasks.empty();
            answered = true;
        });
        while (!answered) platform::RunLoop::main().drainOnce();
        return none;
    }
    // Saves the link that the uploads belong to. The merging case later fetches this same row by
    // its ID and works on it.
    void storeLink() {
        auto context = store_->mainObjectContext();
        auto link = context->insert<zova::NUVUploadLink>();
        link->setUploadLinkID(Link);
        link->setLearnerID(501);
        link->setUserFacingTitle(std::string("Week 1"));
        store_->saveContext(context);
    }
    // A picked file in its own folder in tmp.
    UploadItem attach(const std::string& localID, const std::string& name, const std::string& bytes) {
        // One folder for each local ID keeps files of the same name apart. Attaching the same ID
        // and name again simply writes the file anew.
        std::string folder = platform::AppContainer::temporaryPath() + "/attach-" + localID;
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        std::string path = folder + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, platform::Data(bytes.begin(), bytes.end())));
        UploadItem item;
        item.fileName = name;
        item.fileSize = static_cast<std::int64_t>(bytes.size());
        item.localIdentifier = localID;
        item.localFileURL = platform::URL::fileURL(path);
        return item;
    }
    // What the completion handed over. A refused request fills the error and leaves the items
    // empty, while a file that failed by itself still comes back among the items.
    struct Sent {
        bool done = false;
        std::optional<std::vector<UploadItem>> items;
        std::optional<platform::Error> error;
        bool onMain = false;
    };
    // Returns when the manager has answered, which is before the transfers are through: a stalled
    // upload still gets past this point. Callers that care about delivery must wait for it
    // themselves.
    Sent send(std::vector<UploadItem> items) {
        Sent sent;
        manager_->uploadFiles(std::move(items), Link, 0, [&](const auto& result, const auto& error) {
            sent.items = result;
            sent.error = error;
            // Compares queue labels, since the completion has to arrive on the main queue and not
            // on one of the session's.
            sent.onMain = platform::DispatchQueue::currentLabel() == platform::DispatchQueue::main()->label();
            sent.done = true;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return sent.done; }));
        return sent;
    }
    // Gives the main loop three turns first, so work already queued there is done before the
    // context is read. A failed fetch reads like an empty table.
    std::vector<std::shared_ptr<zova::NUVUploadTask>> rows() {
        for (int i = 0; i < 3; ++i) platform::RunLoop::main().drainOnce();
        auto found = store_->mainObjectContext()->fetch<zova::NUVUploadTask>(platform::Fetch<zova::NUVUploadTask>());
        return found ? *found : std::vector<std::shared_ptr<zova::NUVUploadTask>>{};
    }
    // Tells two kinds of absence apart: no row for the UUID gives no value, while a row without a
    // status gives "(none)".
    std::optional<std::string> statusOf(const std::string& fileUUID) {
        for (const auto& row : rows())
            if (row->fileUUID() && std::string(*row->fileUUID()) == fileUUID) {
                auto status = row->fileUploadStatus();
                return status ? std::string(*status) : std::string("(none)");
            }
        return std::nullopt;
    }
    // Hands out copies made under the lock, so the caller can look at them while more
    // notifications come in.
    std::vector<platform::Notification> notes(const std::string& name) {
        std::lock_guard lock(mutex_);
        std::vector<platform::Notification> found;
        for (auto& note : notes_)
            if (note.name == name) found.push_back(note);
        return found;
    }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    // Declared before routes_, which is built from it, and therefore also destroyed after it.
    zovatest::StorageServer storage_;
    zovatest::UploadRoutes routes_{backend(), storage_};
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<UploadManager> manager_;
    zovatest::ShownAlerts alerts_;
    // Starts as an ordinary screen, on which a failure alert may be shown at once.
    std::atomic<zova::ViewControllerHelpers::VisibleScreen> screen_{zova::ViewControllerHelpers::VisibleScreen::OtherScreen};
    std::atomic<int> mediaAlerts_{0};
    std::mutex mutex_;
    std::vector<platform::Notification> notes_;
    platform::NotificationCenter::Observation observation_;
};

TEST_F(UploadManagerTest, TheNamedFilesAreSentWholeAndForgottenOnceDelivered) {
    // Only two of the three files sent below get an entry. L3 has none and must drop out of the
    // result without being sent.
    routes_.answerUploads({{"L1", "u1"}, {"L2", "u2"}}, true);
    // What an earlier process moved aside and did not live to free.
    auto& files = platform::FileManager::defaultManager();
    const auto linkFolder = zova::UploadFolders::uploadFolderPath(Link, "");
    ASSERT_TRUE(linkFolder);
    const std::string leftover = *linkFolder + "/u0.removed-0F1E2D3C";
    ASSERT_TRUE(files.createDirectory(leftover, true));
    ASSERT_TRUE(platform::writeFileAtomically(leftover + "/old.jpg", platform::Data{1, 2, 3}));
    std::string first(300 * 1024, 'a'), second = "second file";
    // The values follow the position and wrap at 256, for example i = 37 gives 259 and so byte 3.
    // As 7 is odd, every byte value occurs, zero included, which shows that the body is not
    // handled as text.
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>(i * 7);
    auto sent = send({attach("L1", "my photo.jpg", first), attach("L2", "b.pdf", second), attach("L3", "c.pdf", "third")});
    EXPECT_TRUE(sent.onMain);
    EXPECT_FALSE(sent.error);
    ASSERT_TRUE(sent.items);
    ASSERT_EQ(sent.items->size(), 2u);
    const UploadItem& photo = (*sent.items)[0];
    ASSERT_TRUE(photo.uploadLocalFileURL);
    std::string copy = photo.uploadLocalFileURL->path();
    // The copy lies under the link ID and then the file UUID, with the space of the name encoded
    // as %20.
    EXPECT_NE(copy.find("/MediaUpload/7/u1/my%20photo.jpg"), std::string::npos) << copy;
    EXPECT_EQ(photo.uploadTaskIdentifier, static_cast<std::int64_t>(photo.uploadTask->taskIdentifier()));
    // Link ID and file UUID joined by an underscore; a manager that takes over the session finds
    // the running task by this text.
    EXPECT_EQ(photo.uploadTask->taskDescription(), "7_u1");

    // Delivery is complete for both files once the hook has run twice and no row is left. Checking
    // the server sooner would race with the transfers.
    ASSERT_TRUE(apitest::waitFor([&] { return mediaAlerts_ == 2 && rows().empty(); }));
    auto at1 = storage_.receivedAt("/storage/u1");
    auto at2 = storage_.receivedAt("/storage/u2");
    ASSERT_EQ(at1.size(), 1u);
    ASSERT_EQ(at2.size(), 1u);
    EXPECT_EQ(at1[0].method, "PUT");
    EXPECT_EQ(at1[0].sha256, zovatest::StorageServer::sha256Hex(first));
    EXPECT_EQ(at2[0].sha256, zovatest::StorageServer::sha256Hex(second));
    EXPECT_EQ(storage_.received().size(), 2u) << "the third file is never sent";
    // Polled and not read once, because the copy may still be there for a moment after the row is
    // gone.
    EXPECT_TRUE(apitest::waitFor([&] { return !platform::FileManager::defaultManager().fileExists(copy); }))
        << "a delivered file's copy goes";
    EXPECT_TRUE(apitest::waitFor([&] { return !files.fileExists(leftover); })) << "and what was left aside before";
    EXPECT_TRUE(manager_->uploads()[Link].empty());

    auto request = requestsTo(path("media/upload"));
    ASSERT_EQ(request.size(), 1u);
    auto body = platform::JSON::parse(request[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["entityType"], platform::Value("ASSET"));
    // The request names all three files; it is the reply that narrows them to two.
    EXPECT_EQ((*body)["fileDetails"].array()->size(), 3u);
    // The last file of the link, once its item left the list, gives the overall 1.0.
    ASSERT_TRUE(apitest::waitFor([&] {
        // Only the last posting counts, as the ones before it report parts of the way.
        auto overall = notes(UploadManager::OverallProgressNotification);
        return !overall.empty() && overall.back().userInfo["progress"].realValue() == 1.0;
    }));
    // One for each delivered file and none for the one left out.
    EXPECT_EQ(notes(UploadManager::CompletedNotification).size(), 2u);
}

TEST_F(UploadManagerTest, CopiesAreTheLearnersAloneAndARestartedManagerTakesTheTaskUp) {
    routes_.answerUploads({{"L1", "u1"}}, true);
    // The server holds the body up after one byte until release() is called, so the upload is
    // surely still running while the modes and the second manager are looked at.
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::StallAfter, 200, 1});
    // Larger than one read of the storage server: were the body no more than one read, it could
    // arrive whole in the read after the head, past the point where the server stalls.
    auto sent = send({attach("L1", "a.bin", std::string(256 * 1024, 'x'))});
    ASSERT_TRUE(sent.items && sent.items->size() == 1);
    // The main loop keeps running meanwhile, as it does in the app.
    ASSERT_TRUE(apitest::waitFor([&] { return storage_.waitForStalls(1, 0.01); }));
    std::string copy = (*sent.items)[0].uploadLocalFileURL->path();
    struct stat file {}, folder{};
    ASSERT_EQ(::stat(copy.c_str(), &file), 0);
    ASSERT_EQ(::stat(copy.substr(0, copy.rfind('/')).c_str(), &folder), 0);
    // The mask drops the file type from the mode: a regular file of mode 0100600 leaves 0600,
    // readable and writable by its owner only.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // A folder also needs the execute bit to be entered, hence 0700 and not 0600.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(statusOf("u1"), "UPLOAD_INITIATED");

    // A new owner of the session lists the running task by its description and stored row.
    auto taken = UploadManager::makeWithSession(manager_->session());
    auto listed = taken->uploads()[Link];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].fileUUID, "u1");
    // The very same task object, which means the second manager joined the running transfer and
    // did not start another.
    EXPECT_EQ(listed[0].uploadTask, (*sent.items)[0].uploadTask);
    // Makes the first manager the delegate again before the stall ends, so that it is the one to
    // handle the finished transfer and drop the row.
    manager_->session()->setDelegate(manager_);
    storage_.release();
    ASSERT_TRUE(apitest::waitFor([&] { return rows().empty(); }));
    EXPECT_TRUE(storage_.receivedAt("/storage/u1").at(0).complete);
}

TEST_F(UploadManagerTest, ARefusedTransferIsMarkedAndGivenUp) {
    routes_.answerUploads({{"L1", "u1"}}, true);
    // A 201 is a success in plain HTTP, yet the manager takes it as a refusal here: storage has to
    // answer an upload with 200, as in the delivered cases.
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::AnswerAtOnce, 201, 0});
    auto sent = send({attach("L1", "a.pdf", "bytes")});
    ASSERT_TRUE(apitest::waitFor([&] { return alerts_.last() != nullptr; }));
    // The row stays, marked as failed, for as long as the alert is open. It goes only after OK is
    // tapped below.
    EXPECT_EQ(statusOf("u1"), "UPLOAD_FAILED") << "the row is found and marked at once";
    auto alert = alerts_.last();
    EXPECT_EQ(alert->message(), text("VST.MEDIAUPLOAD.FAILEDALERT.GENERICERROR.MESSAGE"));
    // A refusal offers no retry, unlike the dropped connection in the next case, which has two
    // actions.
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->preferredAction(), nullptr) << "OK alone is no preferred action";
    auto failed = notes(UploadManager::FailedNotification);
    ASSERT_EQ(failed.size(), 1u);
    // The ID in the notification is that of the link and not of the file.
    EXPECT_EQ(failed[0].userInfo["uploadID"], platform::Value(Link));
    EXPECT_TRUE(alerts_.tap(text("VST.OK.TITLE"))) << alerts_.lastFailure();
    ASSERT_TRUE(apitest::waitFor([&] { return rows().empty(); }));
    // The delivery hook belongs to finished files only.
    EXPECT_EQ(mediaAlerts_, 0);
}

TEST_F(UploadManagerTest, ADroppedConnectionOffersARetryThatSendsItAgain) {
    routes_.answerUploads({{"L1", "u1"}}, true);
    std::string bytes(256 * 1024, 'z');
    // The connection breaks after 1024 of the 262144 bytes, so the failure comes in the middle of
    // the body and without any HTTP status.
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::DropAfter, 200, 1024});
    auto sent = send({attach("L1", "a.mov", bytes)});
    ASSERT_TRUE(apitest::waitFor([&] { return alerts_.last() != nullptr; }));
    auto alert = alerts_.last();
    EXPECT_EQ(alert->message(), text("VST.MEDIAUPLOAD.FAILEDALERT.NETWORK.MESSAGE"));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), text("VST.MEDIAUPLOAD.FAILEDALERT.RETRY.BUTTON.TITLE"));
    EXPECT_EQ(alert->actions()[1]->style(), platform::AlertDialogAction::Style::Cancel);
    ASSERT_NE(alert->preferredAction(), nullptr);
    EXPECT_EQ(alert->preferredAction()->title(), alert->actions()[0]->title()) << "Retry is the preferred action";
    // Back to the default before the tap, since the retry goes to the same path and would
    // otherwise be dropped again.
    storage_.setBehaviour("/storage/u1", {});
    EXPECT_TRUE(alerts_.tap(alert->actions()[0]->title())) << alerts_.lastFailure();
    ASSERT_TRUE(apitest::waitFor([&] { return rows().empty() && mediaAlerts_ == 1; }));
    auto at = storage_.receivedAt("/storage/u1");
    // The broken attempt and the retry. The second has the hash of the whole file, so the retry
    // starts over and does not carry on at byte 1024.
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FALSE(at[0].complete);
    EXPECT_EQ(at[1].sha256, zovatest::StorageServer::sha256Hex(bytes));
    EXPECT_EQ(notes(UploadManager::RetryNotification).size(), 1u);
}

// Each reply here is accepted as a reply, but its entry cannot be turned into a transfer. The file
// must then fail like a refused one, with a row, an alert and no task.
TEST_F(UploadManagerTest, AnItemNothingCanCarryFailsWithoutATransfer) {
    struct Case {
        const char* name;
        const char* uuid;
        const char* url;  // empty: the storage route
    } cases[] = {
        {"a UUID that leaves its folder", "../../x", ""},
        {"a UUID with a slash", "a/b", ""},
        {"a file URL", "u-file", "file:///tmp/overwritten"},
        {"no URL at all", "u-none", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts of the earlier cases stay in the list, so a new one shows only as growth.
        std::size_t before = alerts_.presented().size();
        platform::Dictionary entry{{"localID", "L1"}, {"fileUUID", c.uuid}, {"fileName", "a.pdf"}};
        // A null URL leaves the key out of the entry altogether, which is not the same as an entry
        // with an unusable URL.
        if (c.url) entry.set("uploadPreSignedURL", *c.url ? std::string(c.url) : storage_.url("/storage/x"));
        routes_.upload(zova::backend::BackendReply::json(platform::JSON::write(platform::Value(platform::Array{entry})).value()));
        auto sent = send({attach("L1", "a.pdf", "bytes")});
        // The request itself succeeded, so the item is handed back; the missing task and the
        // failed status carry the bad news.
        ASSERT_TRUE(sent.items && sent.items->size() == 1);
        EXPECT_FALSE((*sent.items)[0].uploadTask);
        EXPECT_EQ((*sent.items)[0].fileUploadStatus, zova::FileUploadStatus::failed);
        ASSERT_TRUE(apitest::waitFor([&] { return alerts_.presented().size() > before; }));
        // The row is kept under the UUID exactly as the reply gave it, even where that text may
        // not name a folder.
        EXPECT_EQ(statusOf(c.uuid), "UPLOAD_FAILED");
        EXPECT_TRUE(manager_->uploads()[Link].empty());
        // Closing the alert gives the row up, so the next case starts with an empty table.
        EXPECT_TRUE(alerts_.tap(text("VST.OK.TITLE"))) << alerts_.lastFailure();
        ASSERT_TRUE(apitest::waitFor([&] { return rows().empty(); }));
    }
    EXPECT_TRUE(storage_.received().empty());
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists("/tmp/overwritten"));
}

// Matching a reply to its file by the local ID alone would send the first file twice. Entries that
// share an ID have to be paired in their order: "ua" gets the first file, "ub" the second.
TEST_F(UploadManagerTest, TwoFilesOfOneIdentifierAreBothSent) {
    routes_.upload(zova::backend::BackendReply::json(
        platform::JSON::write(platform::Value(platform::Array{
            platform::Dictionary{{"localID", "0"}, {"fileUUID", "ua"}, {"uploadPreSignedURL", storage_.url("/storage/ua")}},
            platform::Dictionary{{"localID", "0"}, {"fileUUID", "ub"}, {"uploadPreSignedURL", storage_.url("/storage/ub")}}}))
            .value()));
    auto first = attach("0", "a.pdf", "first");
    // Attached under "1" to get a folder of its own, and only then given the shared ID.
    auto second = attach("1", "b.pdf", "second");
    second.localIdentifier = "0";
    auto sent = send({first, second});
    ASSERT_TRUE(sent.items && sent.items->size() == 2);
    ASSERT_TRUE(apitest::waitFor([&] { return storage_.received().size() == 2 && rows().empty(); }));
    EXPECT_EQ(storage_.receivedAt("/storage/ua").at(0).sha256, zovatest::StorageServer::sha256Hex("first"));
    EXPECT_EQ(storage_.receivedAt("/storage/ub").at(0).sha256, zovatest::StorageServer::sha256Hex("second"));
}

TEST_F(UploadManagerTest, ARefusedRequestShowsTheGenericAlertAndCompletesWithItsError) {
    // Refused before any UUID or URL is known, so there is nothing to store and nothing to send.
    routes_.upload(zova::backend::BackendReply::text("<html>no</html>", "text/html", 403));
    auto sent = send({attach("L1", "a.pdf", "bytes")});
    ASSERT_TRUE(sent.error);
    EXPECT_FALSE(sent.items);
    // Checked without waiting: the alert has to be up by the time the completion has been seen.
    ASSERT_TRUE(alerts_.last());
    EXPECT_EQ(alerts_.last()->message(), text("VST.MEDIAUPLOAD.FAILEDALERT.GENERICERROR.MESSAGE"));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(storage_.received().empty());
}

TEST_F(UploadManagerTest, InTheBackgroundOnlyALocalNotification) {
    // Off the whole second: a trigger at calendar seconds would fire before the two seconds.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1800000000250));
    // The notification centre is shared by the process, so requests from earlier cases are cleared
    // before the count of exactly one means anything.
    platform::LocalNotificationCenter::current().removeAllPendingNotificationRequests();
    platform::LocalNotificationCenter::current().removeAllDeliveredNotifications();
    platform::LocalNotificationCenter::current().setAuthorization(platform::NotificationSettings::Authorization::Authorized);
    // Set before the upload starts, as the state at the moment of the failure decides between a
    // dialog and a local notification.
    platform::ApplicationState::set(platform::ApplicationState::State::Background);
    routes_.answerUploads({{"L1", "u1"}}, true);
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::AnswerAtOnce, 500, 0});
    auto sent = send({attach("L1", "a.pdf", "bytes")});
    ASSERT_TRUE(apitest::waitFor([&] {
        return !platform::LocalNotificationCenter::current().pendingNotificationRequests().empty();
    }));
    auto pending = platform::LocalNotificationCenter::current().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 1u);
    // Ends in the link ID, so the identifier tells failures of different links apart.
    EXPECT_EQ(pending[0].identifier, "MediaUploadFailedNotification-7");
    EXPECT_EQ(pending[0].content.userInfo["ul"], platform::Value(Link));
    EXPECT_TRUE(pending[0].content.defaultSound);
    EXPECT_EQ(pending[0].content.title, text("VST.MEDIAUPLOAD.FAILED.NOTIFICATION.TITLE"));
    EXPECT_EQ(pending[0].timeInterval, 2.0);
    // In the background neither the dialog nor the in-app failure notification appears; the local
    // one stands in for both.
    EXPECT_EQ(alerts_.last(), nullptr);
    EXPECT_TRUE(notes(UploadManager::FailedNotification).empty());
    // Delivered two seconds after the failure, not a moment before.
    auto delivered = [] { return platform::LocalNotificationCenter::current().deliveredNotifications().size(); };
    // 1.999 and then 0.001 seconds add up to the interval of two, which pins the moment down to a
    // millisecond.
    platform::Clock::shared().advance(1.999);
    EXPECT_EQ(delivered(), 0u);
    platform::Clock::shared().advance(0.001);
    EXPECT_EQ(delivered(), 1u);
    platform::LocalNotificationCenter::current().removeAllDeliveredNotifications();
    // The clock is shared too, and later cases rely on real time passing.
    platform::Clock::shared().useSystemTime();
}

TEST_F(UploadManagerTest, MergingRemovingAndCounting) {
    UploadItem a, b, none;
    a.fileUUID = "a";
    b.fileUUID = "b";
    // The lists are changed on the manager's own queue; sync makes the result visible to the
    // checks that follow.
    manager_->dataSourceQueue()->sync([&] {
        manager_->mergeUploads(9, {a, b});
        // The known item a moves to the end and is not doubled, while items without a UUID match
        // nothing and are both kept. So [a, b] and then [a, none, none] give b, a, none, none.
        manager_->mergeUploads(9, {a, none, none});
    });
    auto list = manager_->uploads()[9];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].fileUUID, "b");
    EXPECT_EQ(list[1].fileUUID, "a");
    EXPECT_EQ(manager_->averageProgress(9), 0.0f);
    auto link = zova::MediaUploadPersistentService::fetchUploadLink(Link);
    ASSERT_TRUE(link);
    // Gives the stored link the ID of the list above, in memory only; the rollback at the end
    // undoes it.
    link->setUploadLinkID(9);
    link->setFileDetails(platform::Value(platform::Array{platform::Dictionary{{"fileUUID", "a"}},
                                                        platform::Dictionary{{"fileUUID", "x"}},
                                                        platform::Dictionary{{"fileUUID", "y"}}}));
    // The link names a, x and y, and the list adds b and two items without a UUID, which makes
    // six.
    EXPECT_EQ(manager_->totalFileCount(link), 3 + 3) << "a is counted once";
    EXPECT_EQ(manager_->totalFileCount(nullptr), 0);
    // Takes out three of the four: a by its UUID and both items that have none.
    manager_->dataSourceQueue()->sync([&] { manager_->removeUploads(9, {"a", ""}); });
    list = manager_->uploads()[9];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileUUID, "b");
    store_->mainObjectContext()->rollback();
}

TEST_F(UploadManagerTest, MainThreadRemovalsDuringCompletionsDoNotDeadlock) {
    std::vector<UploadItem> items;
    // No reply is scripted, so the default answer of routes_ serves all six files.
    for (int i = 0; i < 6; ++i) items.push_back(attach("S" + std::to_string(i), "s.pdf", std::string(32 * 1024, 'k')));
    auto sent = send(items);
    ASSERT_TRUE(sent.items && sent.items->size() == 6);
    std::size_t next = 0;
    ASSERT_TRUE(apitest::waitFor(
        [&] {
            // One more file is taken out on each poll, which spreads the removals over the time in
            // which transfers finish.
            if (next < sent.items->size()) {
                std::string uuid = *(*sent.items)[next++].fileUUID;
                // The main thread blocks here until the queue has run the block. Should a
                // completion on that queue wait for the main thread in turn, neither would go on
                // and the wait would run out.
                manager_->dataSourceQueue()->sync([&] { manager_->removeUploads(Link, {uuid}); });
            }
            return idle() && rows().empty();
        },
        20));
    EXPECT_TRUE(manager_->uploads()[Link].empty());
    EXPECT_EQ(alerts_.last(), nullptr) << "a file the learner removed leaves without a failure";
}

TEST_F(UploadManagerTest, TheSharedManagerIsMadeOnceAlsoWhenAskedFromTwoThreads) {
    std::shared_ptr<UploadManager> other;
    // Two first calls at about the same time must still end up with one manager, and so with one
    // session for the identifier.
    std::thread second([&] { other = UploadManager::shared(); });
    auto first = UploadManager::shared();
    // The other pointer may be read only after the join.
    second.join();
    EXPECT_EQ(first, other);
    EXPECT_EQ(first->session()->configuration().identifier, std::string(UploadManager::SessionIdentifier));
    EXPECT_EQ(first->session()->configuration().timeoutIntervalForResource, 86400);
    int called = 0;
    first->setBackgroundCompletionHandler([&] { ++called; });
    first->finishBackgroundEvents();
    // The handler is used up by the first call, so a second round of events finds none and calls
    // nothing.
    first->finishBackgroundEvents();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(first->hasBackgroundCompletionHandler());
}

TEST_F(UploadManagerTest, AnAlertOnTopDelaysTheFailureAlertInStepsOfASecond) {
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1800000000000));
    screen_ = zova::ViewControllerHelpers::VisibleScreen::Alert;
    routes_.answerUploads({{"L1", "u1"}}, true);
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::AnswerAtOnce, 201, 0});
    auto sent = send({attach("L1", "a.pdf", "bytes")});
    // The in-app notification goes out at once; only the dialog has to wait for the other alert.
    ASSERT_TRUE(apitest::waitFor([&] { return !notes(UploadManager::FailedNotification).empty(); }));
    // At seconds 1, 2 and 3 the manager looks again, still finds an alert on top and puts its own
    // off by another second.
    for (int step = 0; step < 3; ++step) {
        platform::Clock::shared().advance(1);
        // Moving the clock only makes the timer due; these turns let its work run before the
        // check.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        EXPECT_TRUE(alerts_.presented().empty()) << "still under the other alert";
    }
    screen_ = zova::ViewControllerHelpers::VisibleScreen::OtherScreen;
    // The screen is free from second 3 on, but the next look is due at 4. At 3.5 nothing may show,
    // and the second half step brings it.
    platform::Clock::shared().advance(0.5);
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    EXPECT_TRUE(alerts_.presented().empty()) << "not before the next second";
    platform::Clock::shared().advance(0.5);
    ASSERT_TRUE(apitest::waitFor([&] { return alerts_.presented().size() == 1; }));
    EXPECT_TRUE(alerts_.tap(text("VST.OK.TITLE"))) << alerts_.lastFailure();
    ASSERT_TRUE(apitest::waitFor([&] { return rows().empty(); }));
    platform::Clock::shared().useSystemTime();
}

}  // namespace
}  // namespace uploadmanagertest
