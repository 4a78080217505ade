#pragma once
// The framework's engine once configured: writes each event's record through the current
// application's log-file writer, counts events, owns the three upload triggers (count, file size,
// timer), runs the upload passes, and remembers every application that used the framework, so
// that an earlier one's leftovers are still sent after a switch.
//
// All its state lives on one serial queue, "EventRecorder": records, triggers, passes and the
// handling of answers run there; set-up and an application switch run there while the host's
// call waits. Timers and the network only post to it and never wait for it. The host's
// authentication handler is never called on it: at creation it runs on the creating thread, for
// fresh credentials on another queue.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/net/URLSessionConfiguration.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/upload/MultipartRequest.hpp"
#include "Trackline/upload/UploadResult.hpp"

namespace platform {
class DispatchQueue;
}

namespace trackline {

class AppFolder;
class EventCountMonitor;
class FileHandler;
class FrequencyMonitor;
class UploadConfiguration;
class UploadManager;

class EventRecorder : public std::enable_shared_from_this<EventRecorder> {
public:
    using AuthenticationHandler = std::function<Authentication()>;

    static constexpr const char* CurrentApplicationKey = "CurrentApplication";
    static constexpr const char* ApplicationsKey = "Applications";
    static constexpr const char* UserKey = "User";

    // Gets credentials from the handler on this thread and sets up for the application. When the
    // process last recorded for another application, that one's unfinished log file goes to its
    // Upload and every earlier application's leftovers are sent, as after a switch. The session
    // configuration is for the upload client (tests give a trusted authority).
    [[nodiscard]] static std::shared_ptr<EventRecorder> make(
        std::shared_ptr<UploadConfiguration> configuration, std::shared_ptr<const ApplicationInfo> appInfo,
        AuthenticationHandler authenticationHandler,
        platform::URLSessionConfiguration session = platform::URLSessionConfiguration::defaultSessionConfiguration());
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }
    const std::shared_ptr<UploadConfiguration>& configuration() const { return configuration_; }
    const std::shared_ptr<UploadManager>& uploadManager() const { return uploadManager_; }
    std::shared_ptr<const ApplicationInfo> appInfo() const;
    std::shared_ptr<const Authentication> authenticationInfo() const;

    // On the queue: appends the record and counts it, which may trigger an upload.
    void record(std::string_view line);
    // Finishes the current application's log file and sets up for this one, on the queue while
    // the caller waits; then every other stored application's leftovers are sent.
    void applicationChanged(std::shared_ptr<const ApplicationInfo> appInfo);

    // The stored application records.
    [[nodiscard]] static std::shared_ptr<ApplicationInfo> currentApplication();
    static void setCurrentApplication(const ApplicationInfo& appInfo);
    // In order of first use, one per appName.
    static std::vector<std::shared_ptr<ApplicationInfo>> applications();
    static void addApplication(const ApplicationInfo& appInfo);
    static void removeApplication(const ApplicationInfo& appInfo);

private:
    EventRecorder(std::shared_ptr<UploadConfiguration> configuration, std::shared_ptr<const ApplicationInfo> appInfo,
                  AuthenticationHandler authenticationHandler, std::shared_ptr<const Authentication> credentials);

    // The rest of this runs on the queue.
    void setUp(const std::shared_ptr<const ApplicationInfo>& appInfo);
    void triggerUpload();
    void uploadOldApplications();
    void uploadOldApplication(const std::shared_ptr<ApplicationInfo>& appInfo);
    void upload(const std::shared_ptr<AppFolder>& folder, const std::shared_ptr<FileHandler>& writer);
    void handleUploadResult(const UploadOutcome& outcome, const std::string& archive,
                            const std::shared_ptr<FileHandler>& writer);
    void renewCredentials();
    void checkUser();
    MultipartRequest::Parameters parameters(const ApplicationInfo& appInfo) const;
    // For the writers: whether an archive is being uploaded.
    std::function<bool(const std::string&)> underWay() const;

    const std::shared_ptr<UploadConfiguration> configuration_;
    const AuthenticationHandler authenticationHandler_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<UploadManager> uploadManager_;

    mutable std::mutex mutex_;  // what other threads read
    std::shared_ptr<const ApplicationInfo> appInfo_;
    std::shared_ptr<const Authentication> authenticationInfo_;

    bool isUploading_ = false;
    std::shared_ptr<AppFolder> appFolder_;
    std::shared_ptr<FileHandler> fileHandler_;
    std::shared_ptr<FrequencyMonitor> frequencyMonitor_;
    std::unique_ptr<EventCountMonitor> eventCountMonitor_;
};

}  // namespace trackline
