#pragma once
// A URL session: a configuration and a delegate queue shared by the tasks it makes. All sessions
// run their transfers on one network thread.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/net/URLSessionTask.hpp"

namespace platform {

class DispatchQueue;

class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    // delegateQueue empty: a serial queue of the session's own ("platform.net.session").
    [[nodiscard]] static std::shared_ptr<URLSession> sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                std::shared_ptr<DispatchQueue> delegateQueue = {});
    // The default configuration, made once.
    static std::shared_ptr<URLSession> sharedSession();

    const URLSessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return delegateQueue_; }
    // The configuration's cookie storage, or the shared one.
    [[nodiscard]] std::shared_ptr<HTTPCookieStorage> cookieStorage() const;

    [[nodiscard]] std::shared_ptr<URLSessionDataTask> dataTaskWithRequest(URLRequest request, URLSessionDataTask::Completion completion);
    // The body is bodyData, in place of the request's.
    [[nodiscard]] std::shared_ptr<URLSessionUploadTask> uploadTaskWithRequest(URLRequest request, Data bodyData,
                                                                URLSessionDataTask::Completion completion);
    [[nodiscard]] std::shared_ptr<URLSessionUploadTask> uploadTaskWithRequestFromFile(URLRequest request, std::string filePath,
                                                                        URLSessionDataTask::Completion completion);
    // The body goes to a new file in the app's temporary folder.
    [[nodiscard]] std::shared_ptr<URLSessionDownloadTask> downloadTaskWithRequest(URLRequest request,
                                                                    URLSessionDownloadTask::Completion completion);
    // Resume data that cannot be used (malformed, its file gone) ends the task with
    // URLError::CannotOpenFile once it is resumed.
    [[nodiscard]] std::shared_ptr<URLSessionDownloadTask> downloadTaskWithResumeData(const Data& resumeData,
                                                                       URLSessionDownloadTask::Completion completion);

private:
    URLSession(URLSessionConfiguration configuration, std::shared_ptr<DispatchQueue> delegateQueue);
    // The per-host limit: admit says whether a resumed task may start now (else it waits);
    // leave frees the slot of an admitted task that ended and starts the next waiting one.
    bool admit(const std::shared_ptr<URLSessionTask>& task, const std::string& host);
    void leave(const std::string& host);
    struct HostSlots {
        std::mutex mutex;
        std::map<std::string, int> running;
        std::map<std::string, std::deque<std::weak_ptr<URLSessionTask>>> waiting;
    };
    HostSlots slots_;
    friend class URLSessionTask;

    URLSessionConfiguration configuration_;
    std::shared_ptr<DispatchQueue> delegateQueue_;
};

}  // namespace platform
