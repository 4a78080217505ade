/*
 * Downloads learning assets, either as packages from the server or as hosted videos with
 * subtitles, and reports their course through notifications. A finished transfer passes through
 * shared content, unpacking, dependencies and recording, each step started by the answer to the
 * one before. The end is posted as a Manager notification, which this class observes itself: it
 * updates its register of running tasks, then posts the notification meant for the rest of the
 * app. The register and the video flags share one mutex. Because a learner may sign out between
 * steps, the chain keeps comparing the learner who started it with the one signed in.
 */
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

#include <atomic>
#include <utility>
#include <vector>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/tasks/NUVDependencyContentNetworkService.hpp"
#include "Zova/tasks/NUVSharedContentNetworkService.hpp"
#include "Zova/tasks/internal/DownloadBroadcast.hpp"
#include "Zova/tasks/internal/DownloadText.hpp"
#include "Zova/tasks/internal/PackageTransfer.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

// The state of one download, shared by pointer among its callbacks and so kept alive until the
// last of them is gone. The learner is noted at the start, which lets later steps see that someone
// else has signed in since.
struct NUVLearnNetworkContentFetcher::Download {
    Asset asset;
    bool showAfterDownload = false;
    // A silent download posts no notifications and stays out of the register, yet it is unpacked
    // and recorded like the others. If its transfer fails, the content-unavailable event is still
    // captured.
    bool silent = false;
    // Who started it, and where their package folder was then.
    std::optional<std::int64_t> learnerID;
    // Empty when no folder could be named, so code that writes to it or removes it by this path
    // checks for that first.
    std::string packageFolder;
};

namespace {

using Fetcher = NUVLearnNetworkContentFetcher;
using tasks::connectionType;
using tasks::onMain;
using tasks::post;
using tasks::postOnMain;

// Empty when the notification carries no integer ID. The completion and cancel handlers then skip
// the register, while downloadFailed() goes on with 0.
std::optional<std::int64_t> assetIDOf(const platform::Notification& notification) {
    return notification.userInfo["assetID"].integerValue();
}

}  // namespace

// Optional fields without a value are left out of the dictionary, so a reader must expect their
// keys to be missing.
platform::Dictionary NUVLearnNetworkContentFetcher::assetInfo(const Asset& asset) {
    platform::Dictionary info{{"assetID", asset.assetID}};
    if (asset.principalAssetID) info.set("principalAssetID", *asset.principalAssetID);
    if (asset.videoID) info.set("videoID", *asset.videoID);
    if (asset.partNumber) info.set("partNumber", *asset.partNumber);
    if (asset.assetContentType) info.set("assetContentType", *asset.assetContentType);
    return info;
}

platform::Dictionary NUVLearnNetworkContentFetcher::downloadEventAttributes(std::int64_t assetID,
                                                                            std::optional<std::int64_t> principalAssetID,
                                                                            const std::optional<std::string>& error) {
    platform::Dictionary attributes{{"assetID", assetID}};
    if (principalAssetID) attributes.set("principalAssetID", *principalAssetID);
    if (error) attributes.set("error", tasks::eventErrorText(*error));
    return attributes;
}

platform::Hook<NUVLearnNetworkContentFetcher::PostDownload>& NUVLearnNetworkContentFetcher::postDownloadHook() {
    // Allocated once and not deleted, so a callback that arrives while the process is shutting
    // down still finds the hook.
    static auto* hook = new platform::Hook<PostDownload>();
    return *hook;
}

platform::Hook<NUVLearnNetworkContentFetcher::RecordDownload>& NUVLearnNetworkContentFetcher::recordDownloadHook() {
    static auto* hook = new platform::Hook<RecordDownload>();
    return *hook;
}

platform::Hook<NUVLearnNetworkContentFetcher::PackageHeld>& NUVLearnNetworkContentFetcher::packageHeldHook() {
    static auto* hook = new platform::Hook<PackageHeld>();
    return *hook;
}

NUVLearnNetworkContentFetcher& NUVLearnNetworkContentFetcher::sharedInstance() {
    static auto* shared = new NUVLearnNetworkContentFetcher();  // lives for the process, with its observers
    return *shared;
}

// Listens for the Manager notifications that the transfer chain posts, and for the coming
// sign-out. The handlers capture this object, which holds because sharedInstance() does not
// destroy it. They bring the register up to date before the outward notification goes out.
NUVLearnNetworkContentFetcher::NUVLearnNetworkContentFetcher() {
    auto& center = platform::NotificationCenter::defaultCenter();
    completed_ = center.observe(ManagerCompletedNotification, nullptr, nullptr,
                                [this](const platform::Notification& n) { downloadCompleted(n); });
    failed_ = center.observe(ManagerFailedNotification, nullptr, nullptr,
                             [this](const platform::Notification& n) { downloadFailed(n); });
    cancelled_ = center.observe(ManagerCancelledNotification, nullptr, nullptr,
                                [this](const platform::Notification& n) { cancelDownload(n); });
    logout_ = center.observe(ApplicationWillLogoutNotification, nullptr, nullptr,
                             [this](const platform::Notification& n) { applicationWillLogout(n); });
}

// The register.

bool NUVLearnNetworkContentFetcher::isLearnAssetDownloading(std::int64_t assetID) const {
    std::lock_guard lock(mutex_);
    return downloadingOperations_.contains(assetID);
}

bool NUVLearnNetworkContentFetcher::isDownloadInProgress() const {
    std::lock_guard lock(mutex_);
    return !downloadingOperations_.empty();
}

std::size_t NUVLearnNetworkContentFetcher::currentlyDownloadingAssets() const {
    std::lock_guard lock(mutex_);
    return downloadingOperations_.size();
}

void NUVLearnNetworkContentFetcher::stopAllDownloads() {
    std::lock_guard lock(mutex_);
    downloadingOperations_.clear();
}

std::int64_t NUVLearnNetworkContentFetcher::downloadFailedAssetID() const {
    std::lock_guard lock(mutex_);
    return downloadFailedAssetID_;
}

void NUVLearnNetworkContentFetcher::registerTask(std::int64_t assetID, std::shared_ptr<platform::URLSessionDownloadTask> task) {
    std::lock_guard lock(mutex_);
    // A task already registered for the asset is replaced, so an asset has at most one entry.
    downloadingOperations_[assetID] = std::move(task);
}

// Takes the task out and hands it to the caller, or gives null when the asset has none. Finding
// and erasing happen under one lock, so of two callers racing for the same entry just one receives
// the task. The task is not cancelled here; cancelDownload() does that with the pointer it gets
// back.
std::shared_ptr<platform::URLSessionDownloadTask> NUVLearnNetworkContentFetcher::unregister(std::int64_t assetID) {
    std::lock_guard lock(mutex_);
    auto found = downloadingOperations_.find(assetID);
    if (found == downloadingOperations_.end()) return nullptr;
    auto task = std::move(found->second);
    downloadingOperations_.erase(found);
    return task;
}

void NUVLearnNetworkContentFetcher::resetDownloadCountWhenIdle() {
    // isDownloadInProgress() takes the mutex itself, so the handlers call this after their own
    // locked blocks have ended.
    if (!isDownloadInProgress()) NUVAppSession::sharedSession().setCurrentDownloadCount(0);
}

bool NUVLearnNetworkContentFetcher::videoWanted(std::int64_t assetID) const {
    std::lock_guard lock(mutex_);
    auto found = downloadBrightCoveVideoOperations_.find(assetID);
    // An asset without an entry counts as not wanted. The flag is set when a video download is
    // asked for and cleared by cancelDownload(), and the video steps read it before they go on.
    return found != downloadBrightCoveVideoOperations_.end() && found->second;
}

// Files.

void NUVLearnNetworkContentFetcher::deletePreviousContent(std::int64_t assetID) {
    if (auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID)) tasks::removeItemIfPresent(*folder);
}

std::optional<std::string> NUVLearnNetworkContentFetcher::downloadDestinationURL(const std::string& suggestedName,
                                                                                std::int64_t assetID) {
    // A name that is not one plain component gets no destination, because it is joined to the
    // folder path as it stands.
    if (!tasks::isPlainComponent(suggestedName)) return std::nullopt;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    if (!folder) return std::nullopt;
    std::string path = *folder + "/" + suggestedName;
    // Clears the place for the incoming file, so one left under the same name by an earlier
    // download does not stand in its way.
    tasks::removeItemIfPresent(path);
    return path;
}

namespace {

bool belongsToSignedIn(const std::optional<std::int64_t>& learnerID) {
    // Two empty optionals compare equal, so the first test is needed: without it a download
    // started by nobody would belong to the signed-out state.
    return learnerID && NUVAppSession::sharedSession().learnerID() == learnerID;
}

// Each subtitle file is kept under its language code with its own extension, unless the code is
// empty or not one plain name, or that name is taken.
void changeWebVTTFileName(const std::string& languageCode, const std::string& path) {
    if (languageCode.empty() || !tasks::isPlainComponent(languageCode)) return;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return;
    std::string name = path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    // The extension runs from the last dot: "/p/track7.vtt" with code "en" becomes "/p/en.vtt",
    // and a name without a dot becomes just "en".
    std::string target = path.substr(0, slash + 1) + languageCode + (dot == std::string::npos ? "" : name.substr(dot));
    const platform::FileManager& files = platform::FileManager::defaultManager();
    // Where two tracks share a language, the first one renamed gets the short name and the other
    // keeps its own, so neither overwrites the other.
    if (target == path || files.attributesOfItem(target)) return;
    (void)files.moveItem(path, target);
}

}  // namespace

// Starting.

void NUVLearnNetworkContentFetcher::initiateLearnAssetDownload(const std::optional<Asset>& asset, bool showAfterDownload) {
    // An asset with a registered task is not started again. Otherwise there are three ways on: a
    // video ID leads to the hosted video lookup, a reference count below 1 starts a package
    // transfer, and a higher count means the package is here already, so the download is just
    // recorded and announced.
    if (!asset || isLearnAssetDownloading(asset->assetID)) return;
    auto download = std::make_shared<Download>();
    download->asset = *asset;
    download->showAfterDownload = showAfterDownload;
    download->learnerID = NUVAppSession::sharedSession().learnerID();
    // A missing video ID and an ID of 0 both mean that the asset is a package and not a hosted
    // video.
    if (asset->videoID.value_or(0) != 0) {
        {
            std::lock_guard lock(mutex_);
            // Set before the lookup begins, because lookupAnswered() gives up on a video that is
            // not marked as wanted.
            downloadBrightCoveVideoOperations_[asset->assetID] = true;
        }
        auto folder = NUVPersistentService::learnAssetPackageFolderPath(asset->assetID);
        // A missing folder does not stop the lookup. The empty path is noticed later by
        // startRendition(), which then posts the cancelled notification.
        download->packageFolder = folder.value_or("");
        NUVHostedVideoLookups::findVideo(std::to_string(*asset->videoID),
                                       [this, download](const NUVHostedVideoLookups::Video& video,
                                                        const std::optional<platform::Dictionary>&,
                                                        const std::optional<platform::Error>& error) {
                                           // The answer is moved to the main thread, where the
                                           // video steps up to the start of the transfer run.
                                           onMain([this, download, video, error] { lookupAnswered(download, video, error); });
                                       });
        return;
    }
    if (asset->referenceCount < 1) {
        if (asset->assetID < 1) return;
        auto task = createLearnAssetDownloadTask(download);
        if (!task) return;
        // Registered and announced before resume(), so that even a transfer that ends at once
        // finds its entry, and its end cannot be reported ahead of its beginning.
        registerTask(asset->assetID, task);
        post(BeginNotification, {{"assetID", asset->assetID}});
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadStartedEvent,
                                      downloadEventAttributes(asset->assetID, asset->principalAssetID, std::nullopt));
        task->resume();
        return;
    }
    // The content is on the device already: the learner takes a share of it.
    post(DataReceivedNotification, {{"progress", 1.0}, {"assetID", asset->assetID}});
    // No file path goes along, as nothing was transferred. The answer is ignored, and the
    // completion below is posted whatever comes of the recording.
    if (download->learnerID)
        recordDownloadHook()(asset->assetID, *download->learnerID, std::nullopt, asset->assetContentType,
                             [](const std::optional<platform::Error>&) {});
    // Posts the outward notification directly, one second later, without the Manager step: this
    // way registered no task, so there is nothing to take out.
    platform::DispatchQueue::main()->asyncAfter(1, [download] {
        post(CompletedNotification, {{"assetID", download->asset.assetID},
                                     {"asset", assetInfo(download->asset)},
                                     {"showAfterDownload", download->showAfterDownload}});
    });
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVLearnNetworkContentFetcher::silentDownload(std::int64_t assetID) {
    Asset asset;
    asset.assetID = assetID;
    return silentDownload(asset);
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVLearnNetworkContentFetcher::silentDownload(const Asset& asset) {
    // Without a network a silent download ends here with null, before the previous package folder
    // is removed.
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) return nullptr;
    auto download = std::make_shared<Download>();
    download->asset = asset;
    download->silent = true;
    download->learnerID = NUVAppSession::sharedSession().learnerID();
    // The task is not registered, so isLearnAssetDownloading() does not report it and
    // cancelDownload() cannot reach it. The caller gets it already running and may cancel it
    // through the returned pointer.
    auto task = createLearnAssetDownloadTask(download);
    if (task) task->resume();
    return task;
}

// Prepares the package transfer without starting it; the caller resumes the task. Null comes back
// when there is no folder, learner or network service, and callers treat that as nothing to do.
std::shared_ptr<platform::URLSessionDownloadTask> NUVLearnNetworkContentFetcher::createLearnAssetDownloadTask(
    const DownloadPointer& download) {
    const std::int64_t assetID = download->asset.assetID;
    // No learner or locale: nowhere to put it.
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    if (!folder || !download->learnerID) return nullptr;
    download->packageFolder = *folder;
    // The earlier package goes before the transfer starts, so files of two versions do not mix in
    // one folder. From here on the asset has no package until the new one arrives.
    tasks::removeItemIfPresent(*folder);
    auto service = NUVNetworkService::createNewBackgroundService();
    if (!service) return nullptr;
    auto progress = [download](std::int64_t written, std::int64_t expected) {
        // Without the bytes expected there is no share to show.
        auto share = tasks::transferShare(written, expected, 0.8f);
        if (download->silent || !share) return;
        onMain([download, share = *share] {
            // Checked on the main thread at the moment of posting, since the learner may have
            // changed while this block was waiting.
            if (belongsToSignedIn(download->learnerID))
                post(DataReceivedNotification, {{"progress", static_cast<double>(share)}, {"assetID", download->asset.assetID}});
        });
    };
    return tasks::makeTransfer(
        service, NUVNetworkService::appendBaseName("/assets/download/" + std::to_string(assetID)), progress,
        tasks::packageFolderOf(*folder),
        [this, download](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                         const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            // Without a response the status is 0, which downloadFailed() treats like other
            // statuses that have no message of their own.
            downloadFinished(download, error, response ? response->statusCode : 0, filePath);
        });
}

// The end of a transfer, on the HTTP completion queue.

void NUVLearnNetworkContentFetcher::downloadFinished(const DownloadPointer& download,
                                                     const std::optional<platform::Error>& error, int statusCode,
                                                     const std::optional<std::string>& filePath) {
    const Asset& asset = download->asset;
    // Success needs both no error and a kept file. A transfer that ends without either goes on
    // below and gets an error made up for it.
    if (!error && filePath) return performPostDownloadTasksForAsset(download, *filePath);
    if (NUVNetworkService::isCancellation(error)) {
        // When cancelDownload() itself cancelled the task, this notification leads back to it, but
        // the asset is no longer registered by then. No second cancelled notification goes out and
        // the exchange ends there.
        if (!download->silent) postOnMain(ManagerCancelledNotification, {{"assetID", asset.assetID}});
        return;
    }
    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
    // This event spells its key "AssetID", here and in lookupAnswered(), unlike the "assetID" of
    // the notifications.
    platform::Dictionary unavailable{{"AssetID", asset.assetID}};
    if (asset.partNumber) unavailable.set("partNumber", *asset.partNumber);
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, unavailable);
    if (download->silent) return;
    const platform::Error failure =
        error ? *error : NUVErrorAdditions::errorWithCode(9000, "The download of asset " + std::to_string(asset.assetID) + " kept no file");
    // The server is asked about maintenance before the failure is reported, so that the learner
    // can be told the actual reason.
    NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([this, download, failure, statusCode](bool inMaintenance) {
        // Time has passed while the server answered, so the learner is compared once more before
        // anything is shown.
        if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
        // Maintenance outweighs the transfer's own status: a download that broke off with status 0
        // is reported as 503, which makes downloadFailed() show the maintenance message and leave
        // out the sign-out button.
        const std::int64_t status = inMaintenance ? 503 : statusCode;
        std::string text = tasks::failureText(failure.localizedDescription(), failure.code, status, connectionType());
        const Asset& asset = download->asset;
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadUnsuccessfulEvent,
                                      downloadEventAttributes(asset.assetID, asset.principalAssetID, text));
        platform::Dictionary info{{"assetID", asset.assetID},
                                  {"showAfterDownload", download->showAfterDownload},
                                  {"errorCode", failure.code},
                                  {"statusCode", status}};
        if (asset.principalAssetID) info.set("principalAssetID", *asset.principalAssetID);
        postOnMain(ManagerFailedNotification, std::move(info));
    });
}

// Ends a download whose learner is no longer the one signed in. It posts no notification and
// captures no event, so the present learner hears nothing of it. The entry leaves the register,
// and the package folder is removed once the hook answers that nobody holds it.
void NUVLearnNetworkContentFetcher::dropForAnotherLearner(const DownloadPointer& download) {
    const std::int64_t assetID = download->asset.assetID;
    (void)unregister(assetID);
    // Another learner may hold the package in the same folder; an uninstalled hook keeps it.
    packageHeldHook()(assetID, [folder = download->packageFolder](bool held) {
        if (!held && !folder.empty()) tasks::removeItemIfPresent(folder);
    });
}

// Reports a failure that came after the transfer itself. The notification carries no status code,
// so downloadFailed() reads 0 and shows its general message with the sign-out button. A silent
// download ends here without a report.
void NUVLearnNetworkContentFetcher::reportFinishingFailure(const DownloadPointer& download, const std::string& text) {
    if (download->silent) return;
    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
    const Asset& asset = download->asset;
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadUnsuccessfulEvent,
                                  downloadEventAttributes(asset.assetID, asset.principalAssetID, text));
    platform::Dictionary info{{"assetID", asset.assetID}};
    if (asset.principalAssetID) info.set("principalAssetID", *asset.principalAssetID);
    postOnMain(ManagerFailedNotification, std::move(info));
}

// Runs the steps between a kept file and a finished download: shared content, unpacking through
// the hook, dependencies, then recording. A step that fails ends the chain through
// reportFinishingFailure(), so recording is reached when the ones before it succeeded.
void NUVLearnNetworkContentFetcher::performPostDownloadTasksForAsset(const DownloadPointer& download,
                                                                     const std::string& filePath) {
    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
    const std::int64_t assetID = download->asset.assetID;
    NUVSharedContentNetworkService::checkSharedContentForLatestCompletion([this, download, filePath,
                                                                          assetID](const std::optional<platform::Error>& shared) {
        // In these callbacks a value means failure and an empty optional means success.
        if (shared)
            return reportFinishingFailure(
                download, tasks::customFailureText("shared content failed", shared->localizedDescription(), shared->code,
                                                   connectionType()));
        if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
        // Named rather than passed inline because it has two callers: the installed hook with its
        // result, and the branch below that has no hook and hands in an error.
        auto unpacked = [this, download, filePath, assetID](const std::optional<platform::Error>& failed) {
            if (failed)
                return reportFinishingFailure(download, "Error performing post download success task for asset " +
                                                            std::to_string(assetID) + " " + failed->localizedDescription());
            // The dependencies are looked up after the hook has taken the package, not when the
            // transfer ends.
            auto dependencies =
                NUVDependencyContentNetworkService::dependencyList(NUVPersistentService::learnAssetDepencies(assetID));
            NUVDependencyContentNetworkService::checkDependencyContents(
                dependencies, [this, download, filePath, assetID](const std::optional<platform::Error>& dependency) {
                    if (dependency)
                        return reportFinishingFailure(
                            download, tasks::customFailureText("dependency content failed", dependency->localizedDescription(),
                                                               dependency->code, connectionType()));
                    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
                    // Tested beforehand because an uninstalled hook would not call back: the chain
                    // would stop without a word and the asset would stay in the register.
                    if (!recordDownloadHook().isInstalled())
                        return reportFinishingFailure(download, "Custom message - Unable to set download status, no learn store");
                    // Unlike the recording of a package already on the device, this one passes the
                    // path of the file and waits for the answer before success is announced.
                    recordDownloadHook()(
                        assetID, *download->learnerID, filePath, download->asset.assetContentType,
                        [this, download](const std::optional<platform::Error>& recorded) {
                            if (recorded)
                                return reportFinishingFailure(
                                    download, tasks::customFailureText("Unable to set download status",
                                                                       recorded->localizedDescription(), recorded->code,
                                                                       connectionType()));
                            // For a silent download the record is the last step; the success event
                            // and the closing progress are for downloads the learner asked for.
                            if (download->silent) return;
                            const Asset& asset = download->asset;
                            NUVMetricsEvent::captureEvent(
                                NUVMetricsEvent::ContentDownloadSuccessfulEvent,
                                downloadEventAttributes(asset.assetID, asset.principalAssetID, std::nullopt));
                            contentDownloadCompleted(0.8f, download);
                        });
                });
        };
        // Going through the same callback gives a missing hook the same report as a package that
        // could not be unpacked.
        if (!postDownloadHook().isInstalled())
            return unpacked(NUVErrorAdditions::errorWithCode(9000, "no learn store takes the package"));
        postDownloadHook()(assetID, filePath, unpacked);
    });
}

// Carries the progress from the given share to the end and then announces completion. Packages and
// videos both arrive here, as both end in downloadFinished().
void NUVLearnNetworkContentFetcher::contentDownloadCompleted(float progress, const DownloadPointer& download) {
    const std::int64_t assetID = download->asset.assetID;
    tasks::finishingProgress(
        progress,
        [assetID](float step) { post(DataReceivedNotification, {{"progress", static_cast<double>(step)}, {"assetID", assetID}}); },
        [download] {
            // Posted as the Manager notification so that downloadCompleted() takes the task out of
            // the register first; whoever hears the outward one finds the asset no longer
            // downloading.
            post(ManagerCompletedNotification, {{"assetID", download->asset.assetID},
                                                {"asset", assetInfo(download->asset)},
                                                {"showAfterDownload", download->showAfterDownload}});
        });
}

// Hosted videos, on the main thread.

void NUVLearnNetworkContentFetcher::lookupAnswered(const DownloadPointer& download,
                                                   const std::shared_ptr<const platform::HostedVideo>& video,
                                                   const std::optional<platform::Error>& error) {
    const std::int64_t assetID = download->asset.assetID;
    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
    // The download goes on when a video came without an error and nobody cancelled during the
    // lookup. The rest of the method deals with the other outcomes.
    if (video && !error && videoWanted(assetID)) return downloadBrightCoveVideo(download, video);
    (void)unregister(assetID);
    // A failed lookup posts both the failed and the cancelled notification, while one cancelled in
    // the meantime posts just the latter.
    if (!video || error) post(FailedNotification, {{"assetID", assetID}});
    post(CancelledNotification, {{"assetID", assetID}});
    platform::Dictionary unavailable{{"AssetID", assetID}};
    if (download->asset.partNumber) unavailable.set("partNumber", *download->asset.partNumber);
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, unavailable);
    onMain([this, assetID] {
        // The alert appears while the video is still wanted, so a learner who cancelled during the
        // lookup is not told that the content is unavailable.
        if (videoWanted(assetID)) NUVCommonAlerts::presentOverTop(NUVCommonAlerts::contentUnavailableAlert(true));
    });
}

void NUVLearnNetworkContentFetcher::downloadBrightCoveVideo(const DownloadPointer& download,
                                                            const std::shared_ptr<const platform::HostedVideo>& video) {
    if (video->sources.empty()) return;
    auto rendition = NUVHostedVideoLookups::findOfflineVideo(*video);
    auto subtitles = NUVHostedVideoLookups::findSubtitlesForDisplay(*video);
    // With no subtitles to fetch the video starts directly. An empty folder takes the same way,
    // because startRendition() ends such a download with a notification.
    if (!subtitles || download->packageFolder.empty()) return startRendition(download, rendition);
    // The folder is cleared here, before the subtitles arrive. startRendition() must not clear it
    // again, or the subtitles just stored would be lost.
    tasks::removeItemIfPresent(download->packageFolder);
    // Counts the tracks still open. It is shared by their callbacks and atomic because those may
    // run on different threads.
    auto left = std::make_shared<std::atomic<std::size_t>>(subtitles->size());
    auto countDown = [this, download, rendition, left] {
        // The decrement and the test are one atomic step, so a single callback sees 0 and starts
        // the video. With three tracks the count goes 2, 1, 0, and the third to end starts it,
        // whether or not the others brought a file.
        if (--*left == 0) onMain([this, download, rendition] { startRendition(download, rendition); });
    };
    for (const auto& track : *subtitles) {
        auto url = track[NUVBCOVVideo::keySubtitleURL()].textValue();
        std::string languageCode = track[NUVBCOVVideo::keySubtitleLanguageCode()].textValue().value_or("");
        if (!url) {
            // A track without an address has to be counted as well, or the count would not reach 0
            // and the video would not start.
            countDown();
            continue;
        }
        auto progress = [download](std::int64_t completed, std::int64_t total) {
            // Scaled to the subtitles' part of the bar, the same fraction that startRendition()
            // adds as the base for the video.
            auto share = tasks::transferShare(completed, total, NUVBCOVVideo::subtitleDownloadTimeFraction);
            if (!share) return;
            onMain([download, share = *share] {
                if (belongsToSignedIn(download->learnerID))
                    post(DataReceivedNotification, {{"progress", static_cast<double>(share)}, {"assetID", download->asset.assetID}});
            });
        };
        // Subtitle transfers are not registered, so cancelDownload() finds no task while they run.
        // It clears the wanted flag instead, and startRendition() sees that and posts the
        // cancelled notification.
        auto task = tasks::makePlainTransfer(
            NUVNetworkService::createNewBackgroundService(), *url, progress, tasks::packageFolderOf(download->packageFolder),
            [languageCode, countDown](const std::shared_ptr<const platform::HTTPURLResponse>&,
                                      const std::optional<std::string>& filePath, const std::optional<platform::Error>&) {
                // The rename comes before the count goes down, so the subtitles have their final
                // names when the video starts. The error is not looked at: a track that failed is
                // missing, and the video is fetched without it.
                if (filePath) changeWebVTTFileName(languageCode, *filePath);
                countDown();
            });
        if (task) task->resume();
    }
}

void NUVLearnNetworkContentFetcher::startRendition(const DownloadPointer& download,
                                                   const std::optional<platform::Dictionary>& rendition) {
    const std::int64_t assetID = download->asset.assetID;
    if (!belongsToSignedIn(download->learnerID)) return dropForAnotherLearner(download);
    auto url = rendition ? (*rendition)[NUVBCOVVideo::kBrightCoveVideoURL()].textValue() : std::nullopt;
    // Covers a cancel during the subtitles, a rendition without an address and a missing folder.
    // No task has been registered for the video yet, so the notification is enough.
    if (!videoWanted(assetID) || !url || download->packageFolder.empty()) {
        post(CancelledNotification, {{"assetID", assetID}});
        return;
    }
    // The rendition can be read without a test here, because an address was found and that comes
    // from the rendition alone.
    const double size = (*rendition)[NUVBCOVVideo::kBrightCoveVideoSize()].numberValue().value_or(0);
    // A rendition of unknown size (0) shows the transfer's own share while it knows its length.
    auto progress = [download, size](std::int64_t completed, std::int64_t expected) {
        if (download->silent) return;
        double total = size > 0 ? size : static_cast<double>(expected);
        if (total <= 0) return;
        // The video's part of the bar begins where the subtitles' part ends. With 50 of 200
        // million bytes, the share is 0.25 times the movie fraction plus the subtitle fraction.
        float share = static_cast<float>(static_cast<double>(completed) / total) * NUVBCOVVideo::movieDownloadTimeFraction +
                      NUVBCOVVideo::subtitleDownloadTimeFraction;
        onMain([download, share] {
            if (belongsToSignedIn(download->learnerID))
                post(DataReceivedNotification, {{"progress", static_cast<double>(share)}, {"assetID", download->asset.assetID}});
        });
    };
    auto task = tasks::makePlainTransfer(
        NUVNetworkService::createNewBackgroundService(), *url, progress, tasks::packageFolderOf(download->packageFolder),
        [this, download](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                         const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            // A video ends the same way as a package, so it too passes through the shared content,
            // hook, dependency and recording steps.
            downloadFinished(download, error, response ? response->statusCode : 0, filePath);
        });
    if (!task) {
        post(CancelledNotification, {{"assetID", assetID}});
        return;
    }
    // The same order as for packages: registered and announced before resume(), so that the end
    // finds the entry. From here a cancel reaches the task itself.
    registerTask(assetID, task);
    post(BeginNotification, {{"assetID", assetID}});
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentDownloadStartedEvent,
                                  downloadEventAttributes(assetID, download->asset.principalAssetID, std::nullopt));
    task->resume();
}

// The observers.

void NUVLearnNetworkContentFetcher::downloadCompleted(const platform::Notification& notification) {
    // The entry goes before the outward notification is posted, so an observer that asks
    // isLearnAssetDownloading() gets the new state. A notification without an ID is still passed
    // on.
    if (auto assetID = assetIDOf(notification)) (void)unregister(*assetID);
    platform::NotificationCenter::defaultCenter().post(CompletedNotification, notification.object, notification.userInfo);
}

void NUVLearnNetworkContentFetcher::downloadFailed(const platform::Notification& notification) {
    // With nobody signed in there is no one to show the alert to, and applicationWillLogout() has
    // emptied the register.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    const std::int64_t status = notification.userInfo["statusCode"].integerValue().value_or(0);
    const std::int64_t assetID = assetIDOf(notification).value_or(0);
    {
        std::lock_guard lock(mutex_);
        // Remembers just the latest failure for downloadFailedAssetID(); a notification without an
        // ID stores 0.
        downloadFailedAssetID_ = assetID;
    }
    auto& texts = NUVLocalization::sharedLocalizer();
    // 503 gives the maintenance text and 500 the invalid-download text. Others, such as 404 or the
    // 0 used when no status is known, give the general text.
    const char* message = status == 503   ? "NUV.NUV.MAINTENANCE.DOWNLOAD.TITLE"
                          : status == 500 ? "NUV.LEARN.ASSET.DOWNLOAD.INVALID.ALERT.MESSAGE"
                                          : "NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.MESSAGE";
    auto alert = platform::AlertDialog::make(texts.localizedStringForKey("NUV.LEARN.ASSET.DOWNLOAD.FAILED.ALERT.TITLE"),
                                             texts.localizedStringForKey(message));
    using Action = platform::AlertDialogAction;
    // Signing out is offered for the general failure alone; the messages for 503 and 500 come with
    // just the OK button.
    if (status != 503 && status != 500)
        alert->addAction(Action::make(texts.localizedStringForKey("NUV.PROFILE.LOGOUT.SHEET.CONFIRM.BUTTON.TITLE"),
                                      Action::Style::Destructive, [](const Action&) { NUVCommonAlerts::signOutFromAlert(); }));
    alert->addAction(Action::make(texts.localizedStringForKey("NUV.ALERT.OK.TITLE"), Action::Style::Cancel));
    (void)unregister(assetID);
    // Passed on with the original object and details, so observers can read the error and status
    // codes wherever the sender supplied them.
    platform::NotificationCenter::defaultCenter().post(FailedNotification, notification.object, notification.userInfo);
    NUVCommonAlerts::presentOverTop(alert);
    // Has to follow the removal above: when this was the last registered download the count
    // returns to 0, and while others are running it stays as it is.
    resetDownloadCountWhenIdle();
}

void NUVLearnNetworkContentFetcher::cancelDownload(const platform::Notification& notification) {
    if (!NUVAppSession::sharedSession().learnerID()) return;
    auto assetID = assetIDOf(notification);
    if (!assetID) return;
    {
        std::lock_guard lock(mutex_);
        // Cleared even if no task is found. A video still in its lookup or subtitle stage has
        // none, and this flag is what stops it at the next step.
        downloadBrightCoveVideoOperations_[*assetID] = false;
    }
    // The cancelled notification goes out here when there was a task to cancel. For a video
    // without one, the step that finds the flag cleared posts it.
    if (auto task = unregister(*assetID)) {
        task->cancel();
        platform::NotificationCenter::defaultCenter().post(CancelledNotification, notification.object, notification.userInfo);
    }
    resetDownloadCountWhenIdle();
}

// Emptying the register also frees the asset IDs, so the next learner is not turned away from an
// asset that the previous one was downloading.
void NUVLearnNetworkContentFetcher::applicationWillLogout(const platform::Notification&) { stopAllDownloads(); }

}  // namespace zova
