/*
 * Carries media files from the learner's device to the back end through a background session.
 * uploadFiles asks for pre-signed URLs, handleUploadReply matches the answers to the items,
 * copyThenStart copies the files and creates the tasks, and storeAndStart saves rows, lists the
 * items and starts the transfers. The session's callbacks then report progress and end in
 * handleUploadCompletion, which removes a delivered file or marks it failed and leads to an alert,
 * whose retry enters again at copyThenStart. The running items live in uploads_, guarded by the
 * serial dataSourceQueue_: helpers that touch it directly need the queue held, while methods that
 * sync on it must not be called from it.
 */
#include "Zova/upload/data/UploadManager.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/upload/data/MediaUploadNetworkService.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadFolders.hpp"

namespace zova {

namespace {

constexpr const char* UploadLog = "upload";

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Decides which alert the learner gets: these two codes offer a retry, any other code only lets
// the files be discarded.
bool isNetworkFailure(std::int64_t code) {
    return code == platform::URLError::TimedOut || code == platform::URLError::NetworkConnectionLost;
}

// Items without a UUID are compared as the empty text, so listing, removal and counting treat them
// alike.
std::string fileUUIDOf(const UploadItem& item) { return item.fileUUID.value_or(""); }

// Without a file UUID the copy goes into the link's folder itself; a present one must be a name.
bool mayHoldCopy(const UploadItem& item) {
    // A present but empty UUID is refused, because copyToUploadFolder receives the empty text for
    // it and could not tell it from an absent one.
    return !item.fileUUID || (!item.fileUUID->empty() && UploadFolders::isSafeSegment(*item.fileUUID));
}

bool listed(const std::vector<UploadItem>& items, const std::string& fileUUID) {
    return std::any_of(items.begin(), items.end(), [&](const UploadItem& item) { return fileUUIDOf(item) == fileUUID; });
}

void postNotification(const char* name, platform::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, platform::Value(std::move(userInfo)));
}

// Fills the reply entry's members into the item as the back end gives them.
void applyReplyEntry(UploadItem& item, const platform::Dictionary& entry, const std::optional<std::string>& localID,
                     std::int64_t uploadLinkID) {
    // The reply wins over what the item held. UUID, pre-signed URL and initiated date are cleared
    // when the entry lacks them, while the file name stays unless the entry brings a text.
    item.localIdentifier = localID;
    if (auto name = entry["fileName"].textValue()) item.fileName = *name;
    item.fileUUID = entry["fileUUID"].textValue();
    item.uploadPreSignedURL = entry["uploadPreSignedURL"].textValue();
    const platform::Value& initiated = entry["uploadInitiatedDate"];
    item.uploadInitiatedDate = initiated.isInteger() ? initiated.integerValue() : std::nullopt;
    // No status text leaves the old status; a text that matches no status clears it.
    if (auto status = entry["status"].textValue()) item.fileUploadStatus = FileUploadStatuses::fromRawValue(*status);
    item.uploadLinkID = uploadLinkID;
}

}  // namespace

platform::Hook<void()>& UploadManager::mediaUploadAlertHook() {
    // Never destroyed, so a transfer that ends while the process is exiting does not call into a
    // hook whose destructor has already run.
    static auto* hook = new platform::Hook<void()>();  // lives for the process
    return *hook;
}

// The fixed identifier names one background session; restoreUploadTasks then asks that session for
// the transfers it still holds.
platform::URLSessionConfiguration UploadManager::sessionConfiguration() {
    auto configuration = platform::URLSessionConfiguration::backgroundSessionConfiguration(SessionIdentifier);
    configuration.timeoutIntervalForResource = ResourceTimeout;
    return configuration;
}

UploadManager::UploadManager() : dataSourceQueue_(platform::DispatchQueue::serial(DataSourceQueueLabel)) {}

// The first caller also pays for restoreUploadTasks and can be held for up to RebuildWaitSeconds,
// as can others arriving meanwhile. Nothing reached from make may call shared(), since it would
// wait on its own once flag.
std::shared_ptr<UploadManager> UploadManager::shared() {
    static std::once_flag once;
    static std::shared_ptr<UploadManager> manager;
    std::call_once(once, [] { manager = make(sessionConfiguration()); });
    return manager;
}

std::shared_ptr<UploadManager> UploadManager::make(platform::URLSessionConfiguration configuration) {
    return create(nullptr, std::move(configuration));
}

// The session must not be null: create would then turn to the configuration, which is absent on
// this path.
std::shared_ptr<UploadManager> UploadManager::makeWithSession(std::shared_ptr<platform::BackgroundUploadSession> session) {
    return create(std::move(session), std::nullopt);
}

std::shared_ptr<UploadManager> UploadManager::create(std::shared_ptr<platform::BackgroundUploadSession> session,
                                                     std::optional<platform::URLSessionConfiguration> configuration) {
    // The manager is owned by a shared_ptr before anything else happens. The session takes it as
    // delegate, and weak_from_this gives an empty pointer without an owner, which would turn the
    // later callbacks into no-ops.
    std::shared_ptr<UploadManager> manager(new UploadManager());
    if (session) {
        session->setDelegate(manager);
        manager->session_ = std::move(session);
    } else {
        manager->session_ = platform::BackgroundUploadSession::sessionWithConfiguration(*configuration, manager);
    }
    // Comes last because it asks session_ for its tasks, so both ways of getting a session must
    // have stored it.
    manager->restoreUploadTasks();
    return manager;
}

// Rebuilds uploads_ from the tasks the session still has. Each task's description gives the link
// and file UUID, the UUID finds the stored row, and the row joined with the task becomes a listed
// item.
void UploadManager::restoreUploadTasks() {
    // Shared with the handler, because the wait below is limited in time: a handler that finishes
    // later still needs a semaphore to signal.
    auto done = std::make_shared<platform::DispatchSemaphore>(0);
    // Runs on the delegate queue and reads the rows on the private context, so a creator on the
    // main thread never waits for itself.
    session_->getTasksWithCompletionHandler([this, done](const std::vector<platform::BackgroundUploadTaskPointer>& tasks) {
        auto context = MediaUploadPersistentService::privateContext();
        for (const auto& task : tasks) {
            auto description = UploadTaskDescription::parse(task->taskDescription());
            // A task whose description cannot be read is left out of the list, and without a
            // context no row can be fetched.
            if (!description || !context) continue;
            std::vector<UploadItem> found;
            context->performAndWait([&] {
                found = MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(
                    std::vector<std::string>{description->fileUUID}, context);
            });
            // Without a stored row there is no item to show for the transfer, so it is not listed.
            if (found.empty()) continue;
            UploadItem item = found.front();
            item.uploadTask = task;
            // The category is not part of an item's coded form, so it is worked out again. The
            // file name is wrapped as a URL only to get at its extension.
            item.sectionCategory = UploadItem::sectionCategoryFor(platform::URL::fileURL(item.fileName));
            dataSourceQueue_->sync([&] {
                auto& list = uploads_[description->uploadLinkID];
                std::int64_t identifier = item.uploadTaskIdentifier.value_or(-1);
                // Keeps a transfer that is already in the list, under the same task identifier,
                // from being added twice and counted twice in the average.
                bool present = std::any_of(list.begin(), list.end(), [&](const UploadItem& other) {
                    return other.uploadTaskIdentifier && *other.uploadTaskIdentifier == identifier;
                });
                if (!present) list.push_back(item);
            });
        }
        // Signalled once after the whole loop, so the creator goes on with the full list unless
        // the wait ran out first.
        done->signal();
    });
    (void)done->wait(RebuildWaitSeconds);
}

// Takes the place of a handler not yet called, which is then dropped without a call. The mutex is
// needed because finishBackgroundEvents takes the handler on the main thread.
void UploadManager::setBackgroundCompletionHandler(std::function<void()> handler) {
    std::lock_guard lock(handlerMutex_);
    backgroundCompletionHandler_ = std::move(handler);
}

bool UploadManager::hasBackgroundCompletionHandler() const {
    std::lock_guard lock(handlerMutex_);
    return backgroundCompletionHandler_ != nullptr;
}

// Needs a scheme and a non-empty host. https is then accepted, while http passes only if the
// service's own base URL is http too: with an https base URL, an http address gives false and the
// file gets no task.
bool UploadManager::isUsablePreSignedURL(const std::optional<std::string>& text) {
    if (!text) return false;
    auto url = platform::URL::parse(*text);
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) return false;
    std::string scheme = *url->scheme();
    if (scheme == "https") return true;
    auto environment = platform::URL::parse(NUVNetworkService::baseURL());
    return scheme == "http" && environment && environment->scheme() == std::string("http");
}

// Static and free of manager state, so the copy blocks can call it side by side. Without a source
// or a permitted folder it gives none, and the item later ends up without a task.
std::optional<platform::URL> UploadManager::copyToUploadFolder(const std::optional<platform::URL>& source,
                                                               std::int64_t uploadLinkID, const std::string& fileUUID) {
    if (!source) return std::nullopt;
    auto folder = UploadFolders::uploadFolderPath(uploadLinkID, fileUUID);
    if (!folder) return std::nullopt;
    // Built under "/" so that the name arrives escaped and with its leading slash, ready to be
    // joined to the folder text, which is escaped as well: "my clip.mov" becomes "/my%20clip.mov".
    std::string name = platform::URL::fileURL("/").appendingPathComponent(source->lastPathComponent()).percentEncodedPath();
    std::string destination = *folder + name;
    const auto& files = platform::FileManager::defaultManager();
    // Has to come before the copy, since copyFile creates a new file inside this folder.
    if (!NUVFileManagerAdditions::createPath(files, *folder))
        platform::Log::debug(UploadLog, "upload folder not created: " + *folder);
    platform::Error error;
    if (!UploadFolders::copyFile(source->path(), destination, &error))
        platform::Log::debug(UploadLog, "copy failed: " + error.localizedDescription());
    platform::Log::debug(UploadLog, "fileurl " + destination);
    return platform::URL::fileURL(destination);
}

// Returns null instead of an error when there is nothing to send or nowhere to send it;
// storeAndStart turns such an item into a failed one.
platform::BackgroundUploadTaskPointer UploadManager::makeUploadTask(const UploadItem& item) {
    if (!isUsablePreSignedURL(item.uploadPreSignedURL) || !item.uploadLocalFileURL) return nullptr;
    // The parse can be dereferenced because isUsablePreSignedURL has just parsed the same text.
    platform::URLRequest request(*platform::URL::parse(*item.uploadPreSignedURL));
    request.httpMethod = "PUT";
    request.timeoutInterval = RequestTimeout;
    // The transfer reads the copy, not localFileURL, so the source may change or vanish while it
    // runs.
    return session_->uploadTaskWithRequestFromFile(std::move(request), item.uploadLocalFileURL->path());
}

// Only prepares the task; storeAndStart resumes it. The description is what the session callbacks
// and restoreUploadTasks parse to find the file again, so it has to be set before the transfer
// starts.
void UploadManager::attachUploadTask(UploadItem& item, std::int64_t uploadLinkID) {
    auto task = makeUploadTask(item);
    if (!task) return;
    task->setTaskDescription(UploadTaskDescription::make(uploadLinkID, item));
    item.uploadTask = task;
    item.uploadTaskIdentifier = static_cast<std::int64_t>(task->taskIdentifier());
}

void UploadManager::uploadFiles(std::vector<UploadItem> items, std::int64_t uploadLinkID, std::int64_t entityID,
                                UploadCompletion completion) {
    platform::Array details;
    // The local identifier is sent along because the reply's entries are matched to the items by
    // it. An unknown size is sent as 0.
    for (const auto& item : items)
        details.push_back(platform::Dictionary{{"fileName", item.fileName},
                                               {"size", item.fileSize.value_or(0)},
                                               {"localID", item.localIdentifier.value_or("")}});
    std::weak_ptr<UploadManager> weak = weak_from_this();
    MediaUploadNetworkService::uploadFilesWithUploadLinkID(
        uploadLinkID, entityID, MediaUploadNetworkService::EntityTypeAsset, details,
        [weak, items = std::move(items), uploadLinkID, completion](const std::optional<platform::Array>& reply,
                                                                   const std::optional<platform::Error>& error) {
            // The reply is handled on the main thread, as it may show an alert. The weak pointer
            // keeps a pending request from holding the manager; if the manager is gone, nothing
            // further happens.
            platform::DispatchQueue::main()->async([weak, reply, error, items, uploadLinkID, completion] {
                if (auto self = weak.lock()) self->handleUploadReply(reply, error, items, uploadLinkID, completion);
            });
        });
}

void UploadManager::handleUploadReply(const std::optional<platform::Array>& reply, const std::optional<platform::Error>& error,
                                      const std::vector<UploadItem>& handedOver, std::int64_t uploadLinkID,
                                      const UploadCompletion& completion) {
    // No reply ends the upload before anything was copied or stored. The alert needs an error to
    // be shown, but the completion is told either way.
    if (!reply) {
        if (error) showUploadFailedAlert(uploadLinkID, RefusedRequestCode, std::nullopt);
        if (completion) completion(std::nullopt, error);
        return;
    }
    // One flag per handed-over item. With two items of identifier "A" and a reply with two "A"
    // entries, the first entry takes item 0 and the second item 1; a third "A" would find nothing
    // and be skipped.
    std::vector<bool> taken(handedOver.size(), false);
    std::vector<UploadItem> result;
    for (const platform::Value& value : *reply) {
        const platform::Dictionary* entry = value.dictionary();
        if (!entry) continue;
        auto localID = (*entry)["localID"].textValue();
        // Each entry takes the first matching item not taken yet, so two files of one identifier
        // are both sent.
        std::size_t match = handedOver.size();
        for (std::size_t i = 0; i < handedOver.size() && match == handedOver.size(); ++i)
            if (!taken[i] && handedOver[i].localIdentifier == localID) match = i;
        if (match == handedOver.size()) continue;
        taken[match] = true;
        UploadItem item = handedOver[match];
        applyReplyEntry(item, *entry, localID, uploadLinkID);
        result.push_back(std::move(item));
    }
    // A reply that matches no item still counts as answered: the completion gets an empty list and
    // no error, unlike the branch without a reply.
    if (result.empty()) {
        if (completion) completion(result, std::nullopt);
        return;
    }
    copyThenStart(std::move(result), uploadLinkID, [completion](std::vector<UploadItem> items) {
        if (completion) completion(items, std::nullopt);
    });
}

void UploadManager::copyThenStart(std::vector<UploadItem> items, std::int64_t uploadLinkID,
                                  std::function<void(std::vector<UploadItem>)> done) {
    // Shared by the blocks and the final step. The vector must not change its size while copies
    // run, since each block holds on to an index and a reference into it; writes to different
    // elements need no lock.
    auto copied = std::make_shared<std::vector<UploadItem>>(std::move(items));
    auto group = platform::DispatchGroup::create();
    // The copies run side by side off the main thread: copying large files one after another was
    // most of what an upload took beyond the transfers. Each block writes only its own item.
    for (std::size_t at = 0; at < copied->size(); ++at) {
        (*copied)[at].uploadLocalFileURL.reset();
        // Such an item keeps an empty uploadLocalFileURL, gets no task below and is stored as
        // failed, while the others go on.
        if (!mayHoldCopy((*copied)[at])) continue;
        // Captures the vector but not the manager, so a copy in progress does not depend on the
        // manager's life.
        group->async(platform::DispatchQueue::global(), [copied, at, uploadLinkID] {
            UploadItem& item = (*copied)[at];
            item.uploadLocalFileURL = copyToUploadFolder(item.localFileURL, uploadLinkID, fileUUIDOf(item));
        });
    }
    std::weak_ptr<UploadManager> weak = weak_from_this();
    // Runs after the last copy, because a task is created from the path of the finished file.
    group->notify(platform::DispatchQueue::main(), [weak, copied, uploadLinkID, done = std::move(done)] {
        auto self = weak.lock();
        if (!self) return;
        for (auto& item : *copied)
            if (item.uploadLocalFileURL) self->attachUploadTask(item, uploadLinkID);
        self->storeAndStart(std::move(*copied), uploadLinkID, done);
    });
}

// Splits the items by whether they have a task, yet saves both kinds: the running ones so a
// restart can restore them, the others so the failure alert can fetch them.
void UploadManager::storeAndStart(std::vector<UploadItem> items, std::int64_t uploadLinkID,
                                  std::function<void(std::vector<UploadItem>)> done) {
    std::vector<UploadItem> running;
    std::vector<std::optional<std::string>> unsent;
    for (auto& item : items) {
        if (item.uploadTask) {
            running.push_back(item);
        } else {
            // Nothing will carry it: stored failed, so that the failure alert offers it.
            item.uploadTaskIdentifier.reset();
            item.fileUploadStatus = FileUploadStatus::failed;
            unsent.push_back(item.fileUUID);
        }
    }
    std::weak_ptr<UploadManager> weak = weak_from_this();
    // The tasks start once their rows are saved and their items listed: a transfer that ends at
    // once finds both.
    MediaUploadPersistentService::saveUploadItems(
        items, [weak, items, running, unsent, uploadLinkID, done = std::move(done)] {
            auto self = weak.lock();
            if (!self) return;
            // The sync returns only once the items are in uploads_, so the resume on the next line
            // cannot overtake the listing.
            self->dataSourceQueue_->sync([&] { self->mergeUploads(uploadLinkID, running); });
            for (const auto& item : running) item.uploadTask->resume();
            // Completion and alerts belong to the main thread. done is called first, so the caller
            // has the items before a failure of one of them is reported.
            platform::DispatchQueue::main()->async([weak, items, unsent, uploadLinkID, done] {
                if (done) done(items);
                if (auto self = weak.lock())
                    for (const auto& fileUUID : unsent) self->handleUploadFailure(uploadLinkID, 0, fileUUID);
            });
        });
}

// Clears what belonged to the old task and sends the items through copying and starting again. The
// back end is not asked anew, so the pre-signed URL each item already has is used once more.
void UploadManager::retryUploads(std::vector<UploadItem> items, std::int64_t uploadLinkID) {
    for (auto& item : items) {
        item.uploadTask = nullptr;
        item.uploadTaskIdentifier.reset();
        item.fileUploadStatus = FileUploadStatus::initiated;
    }
    copyThenStart(std::move(items), uploadLinkID, nullptr);
}

// Needs dataSourceQueue_ held. An incoming item replaces the listed one of the same UUID and moves
// to the end: [A, B] merged with [B', C] gives [A, B', C]. Items without a UUID are just appended.
void UploadManager::mergeUploads(std::int64_t uploadLinkID, const std::vector<UploadItem>& items) {
    auto& list = uploads_[uploadLinkID];
    // Taken before anything is added, so only UUIDs that were listed earlier cause a replacement.
    std::vector<std::string> before;
    for (const auto& item : list)
        if (item.fileUUID) before.push_back(*item.fileUUID);
    for (const auto& item : items) {
        if (item.fileUUID && std::find(before.begin(), before.end(), *item.fileUUID) != before.end())
            std::erase_if(list, [&](const UploadItem& other) { return other.fileUUID == item.fileUUID; });
        list.push_back(item);
    }
}

// Needs dataSourceQueue_ held across both the cancelling and the erasing. handleUploadCompletion
// reads the list through the same queue, so the callback of a cancelled task sees the item gone
// and takes it for a removal, not a failure.
void UploadManager::removeUploadsFromMemory(std::int64_t uploadLinkID, const std::vector<std::string>& fileUUIDs) {
    auto entry = uploads_.find(uploadLinkID);
    if (entry == uploads_.end()) return;
    auto removed = [&](const UploadItem& item) {
        return std::find(fileUUIDs.begin(), fileUUIDs.end(), fileUUIDOf(item)) != fileUUIDs.end();
    };
    for (const auto& item : entry->second)
        if (removed(item) && item.uploadTask) item.uploadTask->cancel();
    std::erase_if(entry->second, removed);
}

// Needs dataSourceQueue_ held. If the link has no entry in uploads_, its rows are left alone as
// well; discardFailedUploads therefore deletes the failed rows separately.
void UploadManager::removeUploads(std::int64_t uploadLinkID, const std::vector<std::string>& fileUUIDs) {
    if (!uploads_.contains(uploadLinkID)) return;
    // Queued on the main context: the caller holds dataSourceQueue, which the main thread takes too.
    MediaUploadPersistentService::deleteUploadTasksLater(uploadLinkID, fileUUIDs);
    removeUploadsFromMemory(uploadLinkID, fileUUIDs);
}

// Hands out a copy, so callers can walk it without the queue. The tasks in it are shared pointers,
// so their progress and state still move.
UploadManager::Uploads UploadManager::uploads() const {
    Uploads copy;
    dataSourceQueue_->sync([&] { copy = uploads_; });
    return copy;
}

// Needs dataSourceQueue_ held. Every file weighs the same whatever its size, and one without a
// task counts as 0: fractions 1.0 and 0.5 plus a file without a task give 1.5 / 3 = 0.5. The empty
// check also prevents a division by zero.
float UploadManager::averageProgressOnQueue(std::int64_t uploadLinkID) const {
    auto entry = uploads_.find(uploadLinkID);
    if (entry == uploads_.end() || entry->second.empty()) return 0;
    double sum = 0;
    for (const auto& item : entry->second) sum += item.uploadTask ? item.uploadTask->fractionCompleted() : 0;
    return static_cast<float>(sum / static_cast<double>(entry->second.size()));
}

float UploadManager::averageProgress(std::int64_t uploadLinkID) const {
    float average = 0;
    dataSourceQueue_->sync([&] { average = averageProgressOnQueue(uploadLinkID); });
    return average;
}

// Adds the files the back end already lists to those still listed here, without counting a file
// twice: back end {A, B} and uploads {B, C} give 2 + 1 = 3.
std::int64_t UploadManager::totalFileCount(const std::shared_ptr<NUVUploadLink>& link) const {
    if (!link) return 0;
    std::vector<std::string> backEnd;
    if (const auto& details = link->fileDetails(); details && details->array())
        for (const auto& entry : *details->array())
            if (auto uuid = entry["fileUUID"].textValue()) backEnd.push_back(*uuid);
    std::int64_t pending = 0;
    std::int64_t linkID = link->uploadLinkID().value_or(0);
    dataSourceQueue_->sync([&] {
        auto entry = uploads_.find(linkID);
        if (entry == uploads_.end()) return;
        for (const auto& item : entry->second)
            if (std::find(backEnd.begin(), backEnd.end(), fileUUIDOf(item)) == backEnd.end()) ++pending;
    });
    return static_cast<std::int64_t>(backEnd.size()) + pending;
}

// The byte counts are ignored; progress is read from the task itself, as the average does.
void UploadManager::didSendBodyData(const platform::BackgroundUploadTaskPointer& task, std::int64_t, std::int64_t,
                                    std::int64_t) {
    handleUploadProgress(task);
}

void UploadManager::didCompleteWithError(const platform::BackgroundUploadTaskPointer& task,
                                         const std::optional<platform::Error>& error) {
    handleUploadCompletion(task, error);
}

// Moves to the main thread, where the application's handler is then called.
void UploadManager::didFinishEventsForBackgroundSession() {
    std::weak_ptr<UploadManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->finishBackgroundEvents();
    });
}

// Posts the file's own progress first and the link's average second. averageProgress syncs on
// dataSourceQueue_, so this must not run with the queue held.
void UploadManager::handleUploadProgress(const platform::BackgroundUploadTaskPointer& task) {
    double fraction = task->fractionCompleted();
    if (auto description = UploadTaskDescription::parse(task->taskDescription())) {
        postNotification(ProgressNotification, {{"uploadID", description->uploadLinkID},
                                                {"fileUUID", description->fileUUID},
                                                {"progress", task->fractionCompleted()}});
        postNotification(OverallProgressNotification,
                         {{"uploadID", description->uploadLinkID},
                          {"progress", static_cast<double>(averageProgress(description->uploadLinkID))}});
    }
    platform::Log::debug(UploadLog, "upload progress " + std::to_string(static_cast<float>(fraction)));
}

// Settles a finished transfer: it first looks whether the file is still listed, then removes it on
// either path, and last checks whether the link has anything left to send.
void UploadManager::handleUploadCompletion(const platform::BackgroundUploadTaskPointer& task,
                                           const std::optional<platform::Error>& error) {
    auto description = UploadTaskDescription::parse(task->taskDescription());
    // Without a readable description neither the link nor the file is known, so nothing can be
    // updated.
    if (!description) return;
    std::int64_t linkID = description->uploadLinkID;
    const std::string& fileUUID = description->fileUUID;
    platform::Log::debug(UploadLog, "task completed notification");
    postNotification(CompletedNotification,
                     {{"uploadID", linkID}, {"fileUUID", fileUUID}, {"progress", task->fractionCompleted()}});
    if (task->state() != platform::BackgroundUploadTask::State::Completed) return;
    postNotification(ProgressNotification, {{"uploadID", linkID}, {"fileUUID", fileUUID}, {"progress", 1.0}});

    // Has to be read before the removals below, which would make each file look like one the
    // learner took out.
    bool stillListed = false;
    dataSourceQueue_->sync([&] {
        auto entry = uploads_.find(linkID);
        stillListed = entry != uploads_.end() && listed(entry->second, fileUUID);
    });
    auto response = task->response();
    // The domain is compared too, because the same number can mean something else in another error
    // domain.
    bool cancelled = error && error->code == platform::URLError::Cancelled && error->domain == platform::URLError::Domain;
    // A cancellation is the learner's removal only when the file has left the list; one still
    // listed was not delivered.
    bool delivered = (!error && response && response->statusCode == 200) || (cancelled && !stillListed);
    if (delivered) {
        // Drops the item from the list and queues the deletion of its row. The hook is called
        // after the sync has returned, so its handler may read the uploads.
        dataSourceQueue_->sync([&] { removeUploads(linkID, {fileUUID}); });
        mediaUploadAlertHook()();
    } else {
        // Only the list is cleaned here. The row stays and is marked failed, because
        // showUploadFailedAlert fetches the failed items from the store for its retry and discard
        // actions.
        dataSourceQueue_->sync([&] { removeUploadsFromMemory(linkID, {fileUUID}); });
        MediaUploadPersistentService::markUploadTasksFailed(std::vector<std::string>{fileUUID});
        // A transfer can fail without an error, for example with a reply of status 403. It is
        // passed on as 0 and leads to the generic message without a retry.
        std::int64_t code = error ? error->code : 0;
        std::weak_ptr<UploadManager> weak = weak_from_this();
        platform::DispatchQueue::main()->async([weak, linkID, code, fileUUID] {
            if (auto self = weak.lock()) self->handleUploadFailure(linkID, code, fileUUID);
        });
    }
    bool allCompleted = false;
    dataSourceQueue_->sync([&] {
        auto entry = uploads_.find(linkID);
        if (entry == uploads_.end()) return;
        // An empty list counts as all completed. The file that just ended was removed above, so
        // the last one of a link leaves an empty entry and the overall progress goes to 1.0; a
        // file still sending makes this false.
        allCompleted = std::all_of(entry->second.begin(), entry->second.end(), [](const UploadItem& item) {
            return item.uploadTask && item.uploadTask->state() == platform::BackgroundUploadTask::State::Completed;
        });
    });
    if (allCompleted) {
        platform::Log::debug(UploadLog, "All tasks completed notification");
        postNotification(OverallProgressNotification, {{"uploadID", linkID}, {"progress", 1.0}});
    }
}

// Chooses how the learner hears of it: a local notification while the application is in the
// background, otherwise a posted notification followed by the alert. A link that is not in the
// store is passed over silently.
void UploadManager::handleUploadFailure(std::int64_t uploadLinkID, std::int64_t errorCode,
                                        const std::optional<std::string>& fileUUID) {
    auto link = MediaUploadPersistentService::fetchUploadLink(uploadLinkID);
    if (!link) return;
    if (platform::ApplicationState::current() == platform::ApplicationState::State::Background) {
        scheduleUploadFailedLocalNotification(*link);
        return;
    }
    postNotification(FailedNotification, {{"uploadID", uploadLinkID},
                                          {"progress", static_cast<double>(averageProgress(uploadLinkID))},
                                          {"attachmentCount", totalFileCount(link)}});
    showUploadFailedAlert(uploadLinkID, errorCode, fileUUID);
}

void UploadManager::scheduleUploadFailedLocalNotification(const NUVUploadLink& link) {
    std::int64_t linkID = link.uploadLinkID().value_or(0);
    platform::NotificationRequest request;
    // Built from the link and not the file, so repeated failures of one link share an identifier,
    // while links 42 and 43 get different ones.
    request.identifier = platform::TextTemplate::fill("%@-%@", {FailedNotification, std::to_string(linkID)});
    request.content.title = localized("VST.MEDIAUPLOAD.FAILED.NOTIFICATION.TITLE");
    auto title = link.userFacingTitle();
    // The downloaded text is only ever a template of given texts.
    request.content.body = platform::TextTemplate::fill(localized("VST.MEDIAUPLOAD.FAILED.NOTIFICATION.SUBTITLE"),
                                                        {title ? std::string(*title) : std::string()});
    request.content.defaultSound = true;
    request.content.userInfo.set("ul", linkID);
    request.timeInterval = LocalNotificationDelaySeconds;
    platform::LocalNotificationCenter::current().addNotificationRequest(std::move(request), [](const std::optional<platform::Error>& error) {
        if (error) platform::Log::debug(UploadLog, error->localizedDescription());
    });
}

void UploadManager::showUploadFailedAlert(std::int64_t uploadLinkID, std::int64_t errorCode,
                                          const std::optional<std::string>& fileUUID) {
    auto screen = ViewControllerHelpers::visibleViewController();
    if (screen == ViewControllerHelpers::VisibleScreen::Alert) {
        std::weak_ptr<UploadManager> weak = weak_from_this();
        // Timers that have fired are dropped before a new one is added, so the list holds only
        // pending attempts.
        std::erase_if(alertTimers_, [](const auto& timer) { return !timer->isValid(); });
        // An alert is already up, so this one tries again after AlertRetrySeconds, and as often as
        // needed until the screen is free. The timer fires once, and each new attempt schedules
        // its own.
        alertTimers_.push_back(platform::Timer::scheduledTimerWithTimeInterval(
            AlertRetrySeconds, false, [weak, uploadLinkID, errorCode, fileUUID](platform::Timer&) {
                if (auto self = weak.lock()) self->showUploadFailedAlert(uploadLinkID, errorCode, fileUUID);
            }));
        return;
    }
    bool network = isNetworkFailure(errorCode);
    // Fetched once and captured by the buttons, so retry and discard act on the items that had
    // failed when the alert was built, not on later ones.
    auto failed = MediaUploadPersistentService::fetchFailedUploadItems(uploadLinkID, fileUUID);
    auto alert = platform::AlertDialog::make(localized("VST.MEDIAUPLOAD.FAILEDALERT.TITLE"),
                                             localized(network ? "VST.MEDIAUPLOAD.FAILEDALERT.NETWORK.MESSAGE"
                                                               : "VST.MEDIAUPLOAD.FAILEDALERT.GENERICERROR.MESSAGE"));
    std::weak_ptr<UploadManager> weak = weak_from_this();
    // Shared by Cancel in the network alert and OK in the generic one: closing either without a
    // retry gives the failed files up.
    auto discard = [weak, uploadLinkID, failed, fileUUID](const platform::AlertDialogAction&) {
        if (auto self = weak.lock()) self->discardFailedUploads(uploadLinkID, failed, fileUUID);
    };
    using Action = platform::AlertDialogAction;
    if (network) {
        auto retry = Action::make(localized("VST.MEDIAUPLOAD.FAILEDALERT.RETRY.BUTTON.TITLE"), Action::Style::Default,
                                  [weak, uploadLinkID, failed](const Action&) {
                                      if (auto self = weak.lock()) self->retryFromAlert(uploadLinkID, failed);
                                  });
        alert->addAction(retry);
        alert->setPreferredAction(retry);
        alert->addAction(Action::make(localized("VST.CANCEL.TITLE"), Action::Style::Cancel, discard));
    } else {
        alert->addAction(Action::make(localized("VST.OK.TITLE"), Action::Style::Cancel, discard));
    }
    // With no screen to show it on, the alert is dropped and no action runs, so the failed rows
    // stay in the store.
    if (screen == ViewControllerHelpers::VisibleScreen::None) return;
    // Over the key window's topmost controller; without a key window nothing shows.
    if (auto host = ViewControllerHelpers::topViewController()) host->present(alert, true);
}

// The notification goes out before the copies begin, so observers hear of the retry ahead of its
// first progress.
void UploadManager::retryFromAlert(std::int64_t uploadLinkID, const std::vector<UploadItem>& failed) {
    postNotification(RetryNotification, {{"uploadID", uploadLinkID}});
    retryUploads(failed, uploadLinkID);
}

// Clears both places a failed file can be in: the list with its rows, then the failed rows in the
// store. The second step is needed because a failed item has usually left the list already, and
// removeUploads does nothing for a link without an entry.
void UploadManager::discardFailedUploads(std::int64_t uploadLinkID, const std::vector<UploadItem>& failed,
                                         const std::optional<std::string>& fileUUID) {
    std::vector<std::string> uuids;
    for (const auto& item : failed)
        if (item.fileUUID) uuids.push_back(*item.fileUUID);
    // The sync supplies the queue that removeUploads expects its caller to hold.
    dataSourceQueue_->sync([&] { removeUploads(uploadLinkID, uuids); });
    MediaUploadPersistentService::deleteFailedUploadTasks(uploadLinkID, fileUUID);
}

void UploadManager::finishBackgroundEvents() {
    std::function<void()> handler;
    {
        std::lock_guard lock(handlerMutex_);
        // Taken out under the lock but called after its release, so the handler may set a new one
        // without blocking on the mutex.
        handler = std::move(backgroundCompletionHandler_);
        // A moved-from std::function has no guaranteed state, so it is emptied explicitly. That
        // makes hasBackgroundCompletionHandler answer false and keeps a second event from calling
        // the same handler again.
        backgroundCompletionHandler_ = nullptr;
    }
    if (handler) handler();
}

}  // namespace zova
