#pragma once
// The one owner of the background session that carries media-upload files to storage. It asks the
// back end for a pre-signed URL per file, copies each file into its own upload folder, starts one
// upload task per file once its row is stored and its item listed, and turns the session's
// reports into notifications, stored state and the failure alert (with a retry when the network
// failed; a local notification while the app is in the background).
//
// Threads: uploadFiles and the alert's work run on the main thread, the file copies on the
// global queue; the session reports on its delegate queue; `uploads` is read and written only
// inside blocks on dataSourceQueue, and no block there waits for the main thread. Stored rows are
// saved on the upload private context and read back by main-context fetches (the private saves
// are not merged into the main context).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/BackgroundUploadSession.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/upload/data/UploadItem.hpp"

namespace platform {
class DispatchQueue;
class Timer;
}

namespace zova {

class NUVUploadLink;

class UploadManager : public platform::BackgroundUploadSessionDelegate, public std::enable_shared_from_this<UploadManager> {
public:
    static constexpr const char* SessionIdentifier = "com.qum.zova.upload.aws";
    static constexpr const char* DataSourceQueueLabel = "com.nuv.upload.datasource.queue";
    static constexpr double ResourceTimeout = 86400;
    static constexpr double RequestTimeout = 60;
    static constexpr double RebuildWaitSeconds = 60;
    static constexpr double AlertRetrySeconds = 1;
    static constexpr double LocalNotificationDelaySeconds = 2;
    // The code the start path hands the alert when the upload request itself failed.
    static constexpr std::int64_t RefusedRequestCode = 403;

    static constexpr const char* ProgressNotification = "MediaUploadProgressNotification";
    static constexpr const char* OverallProgressNotification = "MediaUploadOverallProgressNotification";
    static constexpr const char* CompletedNotification = "MediaUploadCompletedNotification";
    static constexpr const char* FailedNotification = "MediaUploadFailedNotification";
    static constexpr const char* RetryNotification = "MediaUploadRetryNotification";

    using Uploads = std::map<std::int64_t, std::vector<UploadItem>>;
    using UploadCompletion =
        std::function<void(const std::optional<std::vector<UploadItem>>& items, const std::optional<platform::Error>& error)>;

    // Made on first use (under a once-only guard), after the leftover tasks were listed (at most
    // RebuildWaitSeconds).
    static std::shared_ptr<UploadManager> shared();
    // A manager of its own over a session: a new one with this configuration, or (for a process
    // that takes over a running session) the given one.
    static std::shared_ptr<UploadManager> make(platform::URLSessionConfiguration configuration);
    static std::shared_ptr<UploadManager> makeWithSession(std::shared_ptr<platform::BackgroundUploadSession> session);
    static platform::URLSessionConfiguration sessionConfiguration();

    // The media-upload alert of the alerts list, asked for when a file was delivered.
    static platform::Hook<void()>& mediaUploadAlertHook();

    const std::shared_ptr<platform::BackgroundUploadSession>& session() const { return session_; }
    const std::shared_ptr<platform::DispatchQueue>& dataSourceQueue() const { return dataSourceQueue_; }

    void setBackgroundCompletionHandler(std::function<void()> handler);
    [[nodiscard]] bool hasBackgroundCompletionHandler() const;

    // Main thread; the completion once, on the main thread.
    void uploadFiles(std::vector<UploadItem> items, std::int64_t uploadLinkID, std::int64_t entityID,
                     UploadCompletion completion);
    void retryUploads(std::vector<UploadItem> items, std::int64_t uploadLinkID);

    // Inside a block on dataSourceQueue (they take none of their own).
    void mergeUploads(std::int64_t uploadLinkID, const std::vector<UploadItem>& items);
    void removeUploads(std::int64_t uploadLinkID, const std::vector<std::string>& fileUUIDs);
    void removeUploadsFromMemory(std::int64_t uploadLinkID, const std::vector<std::string>& fileUUIDs);
    Uploads& uploadsOnQueue() { return uploads_; }

    // Takes dataSourceQueue.
    Uploads uploads() const;
    float averageProgress(std::int64_t uploadLinkID) const;
    std::int64_t totalFileCount(const std::shared_ptr<NUVUploadLink>& link) const;

    // Session reports, on the delegate queue.
    void didSendBodyData(const platform::BackgroundUploadTaskPointer& task, std::int64_t bytesSent,
                         std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) override;
    void didCompleteWithError(const platform::BackgroundUploadTaskPointer& task,
                              const std::optional<platform::Error>& error) override;
    void didFinishEventsForBackgroundSession() override;

    void handleUploadProgress(const platform::BackgroundUploadTaskPointer& task);
    void handleUploadCompletion(const platform::BackgroundUploadTaskPointer& task, const std::optional<platform::Error>& error);
    // Main thread.
    void handleUploadFailure(std::int64_t uploadLinkID, std::int64_t errorCode, const std::optional<std::string>& fileUUID);
    void scheduleUploadFailedLocalNotification(const NUVUploadLink& link);
    void showUploadFailedAlert(std::int64_t uploadLinkID, std::int64_t errorCode, const std::optional<std::string>& fileUUID);
    void finishBackgroundEvents();

    // Where the copy of a file goes; the destination also when the copy failed, none without a
    // source, a data folder or a safe file UUID.
    [[nodiscard]] static std::optional<platform::URL> copyToUploadFolder(const std::optional<platform::URL>& source,
                                                                       std::int64_t uploadLinkID, const std::string& fileUUID);
    // A pre-signed URL the session may PUT to: https, or http while the environment is plain HTTP.
    [[nodiscard]] static bool isUsablePreSignedURL(const std::optional<std::string>& text);

    UploadManager(const UploadManager&) = delete;
    UploadManager& operator=(const UploadManager&) = delete;

private:
    UploadManager();
    static std::shared_ptr<UploadManager> create(std::shared_ptr<platform::BackgroundUploadSession> session,
                                                 std::optional<platform::URLSessionConfiguration> configuration);
    void restoreUploadTasks();
    void handleUploadReply(const std::optional<platform::Array>& reply, const std::optional<platform::Error>& error,
                           const std::vector<UploadItem>& handedOver, std::int64_t uploadLinkID, const UploadCompletion& completion);
    platform::BackgroundUploadTaskPointer makeUploadTask(const UploadItem& item);
    // A suspended task for the item, described and set on it; none when nothing can carry it.
    void attachUploadTask(UploadItem& item, std::int64_t uploadLinkID);
    // Copies each item's file into its upload folder (all at once, off the main thread), then on
    // the main thread gives each copied item its task and goes on as storeAndStart.
    void copyThenStart(std::vector<UploadItem> items, std::int64_t uploadLinkID, std::function<void(std::vector<UploadItem>)> done);
    // Stores the items (those without a task as failed), lists the rest, then resumes their tasks
    // and queues the failure handling of the others on the main queue; then `done` on main.
    void storeAndStart(std::vector<UploadItem> items, std::int64_t uploadLinkID, std::function<void(std::vector<UploadItem>)> done);
    float averageProgressOnQueue(std::int64_t uploadLinkID) const;
    void retryFromAlert(std::int64_t uploadLinkID, const std::vector<UploadItem>& failed);
    void discardFailedUploads(std::int64_t uploadLinkID, const std::vector<UploadItem>& failed,
                              const std::optional<std::string>& fileUUID);

    std::shared_ptr<platform::DispatchQueue> dataSourceQueue_;
    Uploads uploads_;
    std::shared_ptr<platform::BackgroundUploadSession> session_;
    mutable std::mutex handlerMutex_;
    std::function<void()> backgroundCompletionHandler_;
    std::vector<std::shared_ptr<platform::Timer>> alertTimers_;  // main thread
};

}  // namespace zova
