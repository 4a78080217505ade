#pragma once
// The one place where a learning asset's content comes to the device: visible downloads (with a
// register that screens consult, progress, completion, failure and cancellation broadcasts, and a
// failure alert), silent ones (the assets import's refresh of packages on the device: nothing but
// event 24 on a real failure), and hosted videos (looked up in the catalogue; subtitles first,
// then the https rendition).
//
// Progress: a plain asset's transfer covers 0 to 0.8 (no byte progress while the bytes expected
// are unknown); a hosted video's subtitles 0 to 0.2 and its rendition 0.2 to 0.8; finishing (the
// shared content, the store's unpacking, the dependencies, the download recorded) covers 0.8 to 1
// in 41 posts, each one main-queue hop after the one before.
//
// Each download belongs to the learner who started it: when another learner (or nobody) is signed
// in by the time it ends, it records, posts and shows nothing, and its package goes unless some
// learner holds it. The learn store, above this layer, does its steps through the hooks below.
//
// Main thread: every operation, the register and the video flags, every broadcast.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {
class URLSessionDownloadTask;
struct HostedVideo;
}

namespace zova {

class NUVLearnNetworkContentFetcher {
public:
    // Under the API base; "%@" is the decimal asset ID.
    static constexpr const char* DownloadPathFormat = "/assets/download/%@";

    static constexpr const char* BeginNotification = "LearnAssetDownloadBeginNotification";
    static constexpr const char* DataReceivedNotification = "LearnAssetDownloadDataReceivedNotification";
    static constexpr const char* CompletedNotification = "LearnAssetDownloadCompletedNotification";
    static constexpr const char* FailedNotification = "LearnAssetDownloadFailedNotification";
    static constexpr const char* CancelledNotification = "LearnAssetDownloadCancelledNotification";
    // Posted by the downloader to itself; screens post the cancelled one to cancel a download.
    static constexpr const char* ManagerCompletedNotification = "LearnAssetDownloadManagerCompletedNotification";
    static constexpr const char* ManagerFailedNotification = "LearnAssetDownloadManagerFailedNotification";
    static constexpr const char* ManagerCancelledNotification = "LearnAssetDownloadManagerCancelledNotification";
    static constexpr const char* ApplicationWillLogoutNotification = "ApplicationWillLogout";

    // What the downloader reads of the learner's asset record.
    struct Asset {
        std::int64_t assetID = 0;
        std::optional<std::int64_t> principalAssetID;
        // 0 or none: not a hosted video.
        std::optional<std::int64_t> videoID;
        // 1 or more: the content is on the device already.
        std::int64_t referenceCount = 0;
        std::optional<std::string> partNumber;
        std::optional<std::string> assetContentType;
    };
    // The "asset" of the completion broadcasts: {"assetID", "principalAssetID", "videoID",
    // "partNumber", "assetContentType"} as far as known.
    static platform::Dictionary assetInfo(const Asset& asset);

    // The learn store's steps, installed by Zova/learn/data at launch. Each completion is called
    // once, on any thread.
    using StepCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    // Unpacking a ZIP in the package folder, or renaming a single file "<asset ID>.<extension>",
    // for the signed-in learner's record: asset ID, the stored file, completion.
    using PostDownload = void(std::int64_t assetID, const std::string& path, StepCompletion completion);
    static platform::Hook<PostDownload>& postDownloadHook();
    // Recording the download for the learner (downloaded, reference count raised), the content
    // type taken from the stored file's path (none: the asset's recorded type): asset ID, learner,
    // path or none, the asset's content type, completion.
    using RecordDownload = void(std::int64_t assetID, std::int64_t learnerID, const std::optional<std::string>& path,
                                const std::optional<std::string>& contentType, StepCompletion completion);
    static platform::Hook<RecordDownload>& recordDownloadHook();
    // Whether any learner holds the asset's package (reference count 1 or more); the callback
    // runs once, on any thread.
    using PackageHeld = void(std::int64_t assetID, std::function<void(bool held)> answer);
    static platform::Hook<PackageHeld>& packageHeldHook();

    static NUVLearnNetworkContentFetcher& sharedInstance();

    // A visible download: nothing when the asset is registered; a hosted video is looked up first;
    // content on the device already posts progress 1 and, a second later, the completion.
    void initiateLearnAssetDownload(const std::optional<Asset>& asset, bool showAfterDownload);
    // When the network is available: the package, unregistered and without broadcasts. The task,
    // or none when none was started.
    std::shared_ptr<platform::URLSessionDownloadTask> silentDownload(const Asset& asset);
    std::shared_ptr<platform::URLSessionDownloadTask> silentDownload(std::int64_t assetID);

    bool isLearnAssetDownloading(std::int64_t assetID) const;
    bool isDownloadInProgress() const;
    std::size_t currentlyDownloadingAssets() const;
    // Empties the register; running transfers go on.
    void stopAllDownloads();
    // Removes the asset's package folder (errors ignored).
    void deletePreviousContent(std::int64_t assetID);
    // The file of that name in the asset's package folder, after removing what is stored there;
    // none for a name that is not one plain path component, or without a package folder.
    static std::optional<std::string> downloadDestinationURL(const std::string& suggestedName, std::int64_t assetID);
    // The asset of the last failure shown to the learner.
    std::int64_t downloadFailedAssetID() const;

    // The observers of the internal broadcasts and of the logout (registered at creation).
    void downloadCompleted(const platform::Notification& notification);
    void downloadFailed(const platform::Notification& notification);
    void cancelDownload(const platform::Notification& notification);
    void applicationWillLogout(const platform::Notification& notification);

    // The attributes of events 21-23: "assetID", "principalAssetID" and, with a text, "error" (at
    // most its first 250 characters).
    static platform::Dictionary downloadEventAttributes(std::int64_t assetID, std::optional<std::int64_t> principalAssetID,
                                                        const std::optional<std::string>& error);

private:
    struct Download;
    using DownloadPointer = std::shared_ptr<Download>;

    NUVLearnNetworkContentFetcher();
    std::shared_ptr<platform::URLSessionDownloadTask> createLearnAssetDownloadTask(const DownloadPointer& download);
    void downloadFinished(const DownloadPointer& download, const std::optional<platform::Error>& error,
                          int statusCode, const std::optional<std::string>& filePath);
    void performPostDownloadTasksForAsset(const DownloadPointer& download, const std::string& filePath);
    void contentDownloadCompleted(float progress, const DownloadPointer& download);
    void reportFinishingFailure(const DownloadPointer& download, const std::string& text);
    void dropForAnotherLearner(const DownloadPointer& download);

    void lookupAnswered(const DownloadPointer& download, const std::shared_ptr<const platform::HostedVideo>& video,
                        const std::optional<platform::Error>& error);
    void downloadBrightCoveVideo(const DownloadPointer& download, const std::shared_ptr<const platform::HostedVideo>& video);
    void startRendition(const DownloadPointer& download, const std::optional<platform::Dictionary>& rendition);
    bool videoWanted(std::int64_t assetID) const;

    void registerTask(std::int64_t assetID, std::shared_ptr<platform::URLSessionDownloadTask> task);
    std::shared_ptr<platform::URLSessionDownloadTask> unregister(std::int64_t assetID);
    void resetDownloadCountWhenIdle();

    mutable std::mutex mutex_;
    std::map<std::int64_t, std::shared_ptr<platform::URLSessionDownloadTask>> downloadingOperations_;
    std::map<std::int64_t, bool> downloadBrightCoveVideoOperations_;
    std::int64_t downloadFailedAssetID_ = 0;
    platform::NotificationCenter::Observation completed_, failed_, cancelled_, logout_;
};

}  // namespace zova
