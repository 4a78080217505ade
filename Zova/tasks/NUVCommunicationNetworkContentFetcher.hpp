#pragma once
// Downloads a communication's web package for offline viewing, as the learn asset downloader does
// for a plain asset: a register of running transfers, progress, completion, failure and
// cancellation broadcasts, events 21-23 (never 24). There are no silent downloads, no hosted
// videos, no shortcut for content on the device and no alert for a failed download; the only
// alerts are the refusals before a transfer (offline, short of disk space).
//
// Progress: the transfer covers 0 to 0.8 (no byte progress while the bytes expected are unknown);
// finishing (the shared content, the communication store's unpacking, the dependencies, the
// download recorded) covers 0.8 to 1 in 41 posts. Every broadcast carries "assetID" (the
// communication ID), progress also "progress".
//
// The communication store, above this layer, does its steps through the hooks below.
// Main thread: every operation and broadcast.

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
class AlertDialog;
class URLSessionDownloadTask;
class ViewController;
}  // namespace platform

namespace zova {

class NUVCommunicationNetworkContentFetcher {
public:
    static constexpr const char* DataReceivedNotification = "CommunicationAssetDownloadDataReceivedNotification";
    static constexpr const char* CompletedNotification = "CommunicationAssetDownloadCompletedNotification";
    static constexpr const char* FailedNotification = "CommunicationAssetDownloadFailedNotification";
    static constexpr const char* CancelledNotification = "CommunicationAssetDownloadCancelledNotification";
    // Posted by the downloader to itself; screens post the cancelled one to cancel a download.
    static constexpr const char* ManagerCompletedNotification = "CommunicationAssetDownloadManagerCompletedNotification";
    static constexpr const char* ManagerFailedNotification = "CommunicationAssetDownloadManagerFailedNotification";
    static constexpr const char* ManagerCancelledNotification = "CommunicationAssetDownloadManagerCancelledNotification";

    // What the downloader reads of the communication's record.
    struct Communication {
        std::int64_t assetID = 0;
        std::optional<std::int64_t> principalAssetID;
        // In kilobytes, compared with the free disk space.
        std::int64_t assetSize = 0;
    };

    // The communication store's steps, installed by Zova/communications/data at launch. Each
    // completion is called once, on any thread.
    using StepCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    // Unpacking the stored ZIP archive in the package folder: communication ID, the stored file.
    using PostDownload = void(std::int64_t communicationID, const std::string& path, StepCompletion completion);
    static platform::Hook<PostDownload>& postDownloadHook();
    // Recording the download for the signed-in learner (the communication's count raised).
    using RecordDownload = void(std::int64_t communicationID, StepCompletion completion);
    static platform::Hook<RecordDownload>& recordDownloadHook();

    // Where the refusal alerts go: the first child controller of the app's root controller (without
    // it the key window's topmost controller; with neither no alert shows), and (on a phone, after
    // the offline alert's button) taking that child's navigation stack back to its root, animated.
    // The app shell installs both.
    static platform::Hook<std::shared_ptr<platform::ViewController>()>& alertHostHook();
    static platform::Hook<void(const std::shared_ptr<platform::ViewController>& host)>& popToRootHook();

    static NUVCommunicationNetworkContentFetcher& sharedManager();

    // True when a transfer was started. Offline: the network alert; an asset size above the free
    // disk space in kilobytes: the disk-space alert; no record, an ID below 1 or a communication
    // being downloaded already: nothing. False for each.
    bool initiateCommunicationAssetDownload(const std::optional<Communication>& communication);
    bool isCommunicationAssetDownloading(std::int64_t communicationID) const;
    // Empties the register; running transfers go on.
    void stopAllDownloads();
    // Removes the communication's package folder (errors ignored).
    void deletePreviousContent(std::int64_t communicationID);

    // The observers of the internal broadcasts and of the logout (registered at creation).
    void downloadCompleted(const platform::Notification& notification);
    void downloadFailed(const platform::Notification& notification);
    void cancelDownload(const platform::Notification& notification);
    void applicationWillLogout(const platform::Notification& notification);

    // The refusal alerts, one default-style "NUV.ALERT.OK.TITLE" each; the network alert's button
    // takes the host back to its root on a phone.
    static std::shared_ptr<platform::AlertDialog> networkUnavailableAlert(const std::shared_ptr<platform::ViewController>& host);
    static std::shared_ptr<platform::AlertDialog> noDiskSpaceAlert();

private:
    NUVCommunicationNetworkContentFetcher();
    std::shared_ptr<platform::URLSessionDownloadTask> createCommunicationAssetDownloadTask(const Communication& communication);
    void downloadFinished(const Communication& communication, const std::optional<platform::Error>& error, int statusCode,
                          const std::optional<std::string>& filePath);
    void performPostDownloadTasksForAsset(const Communication& communication, const std::string& filePath);
    void communicationContentDownloadCompleted(float progress, const Communication& communication);
    void reportFailure(const Communication& communication, const std::string& text);
    // The hook's host, else the key window's topmost controller.
    static std::shared_ptr<platform::ViewController> alertHost();
    static void present(const std::shared_ptr<platform::AlertDialog>& alert, const std::shared_ptr<platform::ViewController>& host);

    std::shared_ptr<platform::URLSessionDownloadTask> unregister(std::int64_t communicationID);

    mutable std::mutex mutex_;
    std::map<std::int64_t, std::shared_ptr<platform::URLSessionDownloadTask>> downloadingOperations_;
    platform::NotificationCenter::Observation completed_, failed_, cancelled_, logout_;
};

}  // namespace zova
