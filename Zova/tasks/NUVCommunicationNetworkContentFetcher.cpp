/*
 * Runs a communication download from request to broadcast. initiateCommunicationAssetDownload
 * refuses or registers a task and starts it; downloadFinished sorts its end into success,
 * cancellation or failure, and a success passes through the finishing steps in
 * performPostDownloadTasksForAsset. Every end is posted as a Manager notification, which the
 * observers set up in the constructor turn into the public one after taking the task off the
 * register. The register, guarded by mutex_, is the shared state: an ID stays in it through the
 * finishing steps, so a repeated request is refused until the end is broadcast, a cancellation
 * arrives or the logout empties it.
 */
#include "Zova/tasks/NUVCommunicationNetworkContentFetcher.hpp"

#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVDependencyContentNetworkService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/NUVSharedContentNetworkService.hpp"
#include "Zova/tasks/internal/DownloadBroadcast.hpp"
#include "Zova/tasks/internal/DownloadText.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using CommunicationDownloader = NUVCommunicationNetworkContentFetcher;
using tasks::connectionType;
using tasks::post;
using tasks::postOnMain;

// Uses the learn downloader's attributes, so both kinds of download report alike. The error is
// nullopt for the started and successful events and holds the failure text for the unsuccessful
// one.
platform::Dictionary eventAttributes(const CommunicationDownloader::Communication& communication, const std::optional<std::string>& error) {
    return NUVLearnNetworkContentFetcher::downloadEventAttributes(communication.assetID, communication.principalAssetID, error);
}

// Yields nullopt when the broadcast carries no integer under "assetID"; each observer tests for
// that before touching the register.
std::optional<std::int64_t> communicationIDOf(const platform::Notification& notification) {
    return notification.userInfo["assetID"].integerValue();
}

}  // namespace

// Like the other hooks here, created on first use and never destroyed, so a reference to it stays
// valid until the process ends.
platform::Hook<CommunicationDownloader::PostDownload>& NUVCommunicationNetworkContentFetcher::postDownloadHook() {
    static auto* hook = new platform::Hook<PostDownload>();
    return *hook;
}

platform::Hook<CommunicationDownloader::RecordDownload>& NUVCommunicationNetworkContentFetcher::recordDownloadHook() {
    static auto* hook = new platform::Hook<RecordDownload>();
    return *hook;
}

platform::Hook<std::shared_ptr<platform::ViewController>()>& NUVCommunicationNetworkContentFetcher::alertHostHook() {
    static auto* hook = new platform::Hook<std::shared_ptr<platform::ViewController>()>();
    return *hook;
}

platform::Hook<void(const std::shared_ptr<platform::ViewController>&)>& NUVCommunicationNetworkContentFetcher::popToRootHook() {
    static auto* hook = new platform::Hook<void(const std::shared_ptr<platform::ViewController>&)>();
    return *hook;
}

NUVCommunicationNetworkContentFetcher& NUVCommunicationNetworkContentFetcher::sharedManager() {
    static auto* shared = new NUVCommunicationNetworkContentFetcher();  // lives for the process, with its observers
    return *shared;
}

NUVCommunicationNetworkContentFetcher::NUVCommunicationNetworkContentFetcher() {
    // The callbacks hold a bare this, which stays valid because the constructor is private and
    // sharedManager never destroys its instance.
    auto& center = platform::NotificationCenter::defaultCenter();
    completed_ = center.observe(ManagerCompletedNotification, nullptr, nullptr,
                                [this](const platform::Notification& n) { downloadCompleted(n); });
    failed_ = center.observe(ManagerFailedNotification, nullptr, nullptr,
                             [this](const platform::Notification& n) { downloadFailed(n); });
    cancelled_ = center.observe(ManagerCancelledNotification, nullptr, nullptr,
                                [this](const platform::Notification& n) { cancelDownload(n); });
    logout_ = center.observe(NUVLearnNetworkContentFetcher::ApplicationWillLogoutNotification, nullptr, nullptr,
                             [this](const platform::Notification& n) { applicationWillLogout(n); });
}

// The register.

bool NUVCommunicationNetworkContentFetcher::isCommunicationAssetDownloading(std::int64_t communicationID) const {
    std::lock_guard lock(mutex_);
    return downloadingOperations_.contains(communicationID);
}

void NUVCommunicationNetworkContentFetcher::stopAllDownloads() {
    std::lock_guard lock(mutex_);
    // Dropping the entries also means that a cancelled broadcast for one of these IDs finds no
    // task afterwards, so cancelDownload then does nothing.
    downloadingOperations_.clear();
}

// Takes the task out and hands it to the caller, or null when the ID is not registered. The lock
// ends with this method, so callers cancel and post without holding mutex_; it is not recursive,
// and an observer asking isCommunicationAssetDownloading under it would lock it a second time.
std::shared_ptr<platform::URLSessionDownloadTask> NUVCommunicationNetworkContentFetcher::unregister(std::int64_t communicationID) {
    std::lock_guard lock(mutex_);
    auto found = downloadingOperations_.find(communicationID);
    if (found == downloadingOperations_.end()) return nullptr;
    auto task = std::move(found->second);
    downloadingOperations_.erase(found);
    return task;
}

void NUVCommunicationNetworkContentFetcher::deletePreviousContent(std::int64_t communicationID) {
    if (auto folder = NUVPersistentService::communicationAssetPackageFolderPath(communicationID))
        tasks::removeItemIfPresent(*folder);
}

// The refusal alerts.

std::shared_ptr<platform::AlertDialog> NUVCommunicationNetworkContentFetcher::networkUnavailableAlert(
    const std::shared_ptr<platform::ViewController>& host) {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(texts.localizedStringForKey("NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE"),
                                             texts.localizedStringForKey("NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE"));
    // Left empty unless the device check below holds; with an empty handler the button has no
    // further step to run. The captured host is the one the alert is presented over, since the
    // caller looks it up once and passes it to both.
    platform::AlertDialogAction::Handler backToRoot;
    if (NUVDeviceAdditions::isPalmet()) backToRoot = [host](const platform::AlertDialogAction&) { popToRootHook()(host); };
    alert->addAction(platform::AlertDialogAction::make(texts.localizedStringForKey("NUV.ALERT.OK.TITLE"),
                                                       platform::AlertDialogAction::Style::Default, std::move(backToRoot)));
    return alert;
}

std::shared_ptr<platform::AlertDialog> NUVCommunicationNetworkContentFetcher::noDiskSpaceAlert() {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(texts.localizedStringForKey("NUV.COMMUNICATION.ASSET.NO.DISKSPACE.TITLE"),
                                             texts.localizedStringForKey("NUV.COMMUNICATION.ASSET.NO.DISKSPACE.DESCRIPTION"));
    alert->addAction(platform::AlertDialogAction::make(texts.localizedStringForKey("NUV.ALERT.OK.TITLE"),
                                                       platform::AlertDialogAction::Style::Default));
    return alert;
}

std::shared_ptr<platform::ViewController> NUVCommunicationNetworkContentFetcher::alertHost() {
    // A hook that gives no value and one that gives a null controller both end up null here and
    // fall through to the topmost controller.
    if (auto host = alertHostHook()().value_or(nullptr)) return host;
    return ViewControllerHelpers::topViewController();
}

void NUVCommunicationNetworkContentFetcher::present(const std::shared_ptr<platform::AlertDialog>& alert,
                                                    const std::shared_ptr<platform::ViewController>& host) {
    if (host) host->present(alert, true);
}

// Starting.

bool NUVCommunicationNetworkContentFetcher::initiateCommunicationAssetDownload(const std::optional<Communication>& communication) {
    // The refusals with an alert come first, so an offline request shows the network alert even
    // without a record or for a communication already being downloaded.
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        auto host = alertHost();
        present(networkUnavailableAlert(host), host);
        return false;
    }
    // A size of zero or less skips the check; that test has to come before the cast, which would
    // turn a negative size into a huge unsigned one. The limit itself still passes: with 500 KB
    // free, a size of 500 goes on and 501 is refused.
    if (communication && communication->assetSize > 0 &&
        static_cast<std::uint64_t>(communication->assetSize) > NUVCommonContent::availableDiskspaceInKB()) {
        present(noDiskSpaceAlert(), alertHost());
        return false;
    }
    // A second transfer would write into the same folder and record the download twice.
    if (!communication || communication->assetID < 1 || isCommunicationAssetDownloading(communication->assetID)) return false;
    auto task = createCommunicationAssetDownloadTask(*communication);
    // No task means no package folder path, no network service or no transfer made. The request
    // then ends without a register entry, an event or a broadcast.
    if (!task) return false;
    {
        // Registered before resume, so the entry exists by the time the transfer can end. Were it
        // added afterwards, an end handled first would find nothing to remove, and the late entry
        // would keep refusing this communication. The braces release the lock before the event is
        // captured and the task started.
        std::lock_guard lock(mutex_);
        downloadingOperations_[communication->assetID] = task;
    }
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadStartedEvent, eventAttributes(*communication, std::nullopt));
    task->resume();
    return true;
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVCommunicationNetworkContentFetcher::createCommunicationAssetDownloadTask(
    const Communication& communication) {
    const std::int64_t communicationID = communication.assetID;
    auto folder = NUVPersistentService::communicationAssetPackageFolderPath(communicationID);
    if (!folder) return nullptr;
    // Clears out an earlier package, so files it had and the new one lacks do not stay behind.
    tasks::removeItemIfPresent(*folder);
    auto service = NUVNetworkService::createNewService();
    if (!service) return nullptr;
    // Captures only the ID, as the callback outlives this call. The 0.8 scales the transfer's
    // share and matches the value from which communicationContentDownloadCompleted goes on, so the
    // two ranges meet without a jump.
    auto progress = [communicationID](std::int64_t written, std::int64_t expected) {
        auto share = tasks::transferShare(written, expected, 0.8f);
        if (!share) return;
        tasks::onMain([communicationID, share = *share] {
            // Checked on the main thread at the moment of posting, so progress still queued when
            // the learner signs out is dropped.
            if (NUVAppSession::sharedSession().learnerID())
                post(DataReceivedNotification, {{"progress", static_cast<double>(share)}, {"assetID", communicationID}});
        });
    };
    // The completion keeps its own copy of the communication, because the caller's record may be
    // gone when the transfer ends. Without a response the status code is passed on as 0.
    return tasks::makeTransfer(
        service, NUVNetworkService::appendBaseName("/assets/download/" + std::to_string(communicationID)), progress,
        tasks::packageFolderOf(*folder),
        [this, communication](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                              const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            downloadFinished(communication, error, response ? response->statusCode : 0, filePath);
        });
}

// The end of a transfer, on the HTTP completion queue.

void NUVCommunicationNetworkContentFetcher::downloadFinished(const Communication& communication,
                                                             const std::optional<platform::Error>& error, int statusCode,
                                                             const std::optional<std::string>& filePath) {
    // Success takes both: no error and a stored file. The status code plays no part in the choice
    // and only goes into the failure text.
    if (!error && filePath) return performPostDownloadTasksForAsset(communication, *filePath);
    // After cancelDownload has cancelled a task, its transfer ends here and posts the same
    // notification again. By then the ID is off the register, so the second round stops there and
    // screens hear of one cancellation. A transfer cancelled in another way is still registered
    // and gets its broadcast through this post.
    if (NUVNetworkService::isCancellation(error)) {
        postOnMain(ManagerCancelledNotification, {{"assetID", communication.assetID}});
        return;
    }
    // Without an error the file must be missing, so one is made up to give the report a text and a
    // code: communication 42 would read "The download of communication 42 kept no file", code
    // 9000.
    const platform::Error failure =
        error ? *error
              : NUVErrorAdditions::errorWithCode(9000, "The download of communication " +
                                                           std::to_string(communication.assetID) + " kept no file");
    reportFailure(communication, tasks::failureText(failure.localizedDescription(), failure.code, statusCode, connectionType()));
}

// The common exit for failures of the transfer and of the finishing steps. The text only goes into
// the event; the broadcast carries just the ID, and its observer frees the register entry for
// another try.
void NUVCommunicationNetworkContentFetcher::reportFailure(const Communication& communication, const std::string& text) {
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadUnsuccessfulEvent, eventAttributes(communication, text));
    postOnMain(ManagerFailedNotification, {{"assetID", communication.assetID}});
}

void NUVCommunicationNetworkContentFetcher::performPostDownloadTasksForAsset(const Communication& communication,
                                                                             const std::string& filePath) {
    const std::int64_t communicationID = communication.assetID;
    const std::string ID = std::to_string(communicationID);
    // Each step starts in the completion of the one before: shared content, unpacking,
    // dependencies, recording, finishing progress. The first failure reports and returns, so later
    // steps do not run. The lambdas capture by value because this method may return long before
    // they are called.
    NUVSharedContentNetworkService::checkSharedContentForLatestCompletion([this, communication, filePath,
                                                                          ID](const std::optional<platform::Error>& shared) {
        if (shared)
            return reportFailure(communication, tasks::customFailureText("sharedContentError", shared->localizedDescription(),
                                                                         shared->code, connectionType()));
        // Defined ahead of its use: it runs as the completion of the unpacking hook called at the
        // end of this block.
        auto unpacked = [this, communication, ID](const std::optional<platform::Error>& failed) {
            if (failed)
                return reportFailure(communication, "Error performing post communication download for " + ID + " : " +
                                                        failed->localizedDescription());
            // The dependencies are read from the package's manifest, so this has to wait for the
            // unpacking.
            auto dependencies = NUVDependencyContentNetworkService::dependencyList(
                NUVPersistentService::communicationAssetPackageManifest(communication.assetID));
            NUVDependencyContentNetworkService::checkDependencyContents(
                dependencies, [this, communication, ID](const std::optional<platform::Error>& dependency) {
                    if (dependency)
                        return reportFailure(communication, "Error fetching dependency contents for communication download for " +
                                                                ID + " : " + dependency->localizedDescription());
                    auto recorded = [this, communication](const std::optional<platform::Error>& failed) {
                        if (failed)
                            return reportFailure(communication,
                                                 tasks::customFailureText("Unable to set download status",
                                                                          failed->localizedDescription(), failed->code,
                                                                          connectionType()));
                        // Captured only once the download is recorded, so a download that fails at
                        // an earlier step does not count as successful.
                        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadSuccessfulEvent,
                                                      eventAttributes(communication, std::nullopt));
                        communicationContentDownloadCompleted(0.8f, communication);
                    };
                    // A missing hook is turned into an error for the same completion. Simply
                    // returning would leave the ID on the register with no end broadcast, and
                    // later requests for it would be refused.
                    if (!recordDownloadHook().isInstalled())
                        return recorded(NUVErrorAdditions::errorWithCode(9000, "no communication store records downloads"));
                    recordDownloadHook()(communication.assetID, recorded);
                });
        };
        if (!postDownloadHook().isInstalled())
            return unpacked(NUVErrorAdditions::errorWithCode(9000, "no communication store takes the package"));
        postDownloadHook()(communication.assetID, filePath, unpacked);
    });
}

void NUVCommunicationNetworkContentFetcher::communicationContentDownloadCompleted(float progress,
                                                                                 const Communication& communication) {
    const std::int64_t communicationID = communication.assetID;
    // The first callback posts each step of the remaining progress; the second posts the internal
    // completion, which leads to downloadCompleted and from there to the public notification.
    tasks::finishingProgress(
        progress,
        [communicationID](float step) {
            post(DataReceivedNotification, {{"progress", static_cast<double>(step)}, {"assetID", communicationID}});
        },
        [communicationID] { post(ManagerCompletedNotification, {{"assetID", communicationID}}); });
}

// The observers.

void NUVCommunicationNetworkContentFetcher::downloadCompleted(const platform::Notification& notification) {
    // Unregistered before the public post, so a screen that reacts to it already sees the
    // communication as no longer downloading. A broadcast without an ID is still passed on.
    if (auto ID = communicationIDOf(notification)) (void)unregister(*ID);
    platform::NotificationCenter::defaultCenter().post(CompletedNotification, notification.object, notification.userInfo);
}

void NUVCommunicationNetworkContentFetcher::downloadFailed(const platform::Notification& notification) {
    // The same order as for a completion; here it lets a screen start the download again straight
    // from the failure broadcast.
    if (auto ID = communicationIDOf(notification)) (void)unregister(*ID);
    platform::NotificationCenter::defaultCenter().post(FailedNotification, notification.object, notification.userInfo);
}

void NUVCommunicationNetworkContentFetcher::cancelDownload(const platform::Notification& notification) {
    auto ID = communicationIDOf(notification);
    if (!ID) return;
    // Only a registered task is cancelled and announced; unlike the two observers above, an
    // unknown or missing ID is not passed on. Taking the task off first makes a repeated broadcast
    // harmless.
    if (auto task = unregister(*ID)) {
        task->cancel();
        platform::NotificationCenter::defaultCenter().post(CancelledNotification, notification.object, notification.userInfo);
    }
}

void NUVCommunicationNetworkContentFetcher::applicationWillLogout(const platform::Notification&) { stopAllDownloads(); }

}  // namespace zova
