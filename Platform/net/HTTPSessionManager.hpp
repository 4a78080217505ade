#pragma once
// The session manager of the HTTP client layer: a base URL, a session, a request serializer, a
// response serializer and a completion queue, with verbs that build, start and finish requests.
//
// Defaults, for a manager given none:
//   request serializer   HTTPRequestSerializer (query items for GET/HEAD/DELETE, form body else)
//   response serializer  JSONResponseSerializer (200-299, JSON content types)
//   completion queue     the main queue (defaultCompletionQueue())
//   session              the default configuration, delegate queue of its own
//
// Every task a manager makes, when it completes, posts TaskDidCompleteNotification on the
// default NotificationCenter, on the session's delegate queue and before its callback is queued:
// object is the task, user info holds the error (URLError::toValue form) when it failed, the
// response (HTTPURLResponse::toValue form) when one came and the body. Observers choose their
// own queue.
//
// One path for every task: the verbs and the task methods all pass each task they make through
// taskWillStart and, once it has finished, through taskDidFinish, which a subclass overrides to
// keep a registry, print, or hold a result back. So code that holds a subclass through this base
// type still goes the subclass's way. A task keeps its manager alive until it has finished.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPRequestSerializer.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/OnceCallback.hpp"

namespace platform {

class DispatchQueue;

class HTTPSessionManager : public std::enable_shared_from_this<HTTPSessionManager> {
public:
    static constexpr const char* TaskDidCompleteNotification = "platform.net.task.didComplete";
    static constexpr const char* TaskDidCompleteErrorKey = "Error";
    static constexpr const char* TaskDidCompleteResponseKey = "Response";
    static constexpr const char* TaskDidCompleteResponseDataKey = "ResponseData";

    using TaskPointer = std::shared_ptr<URLSessionTask>;
    using Success = std::function<void(const TaskPointer& task, const std::optional<Value>& reply)>;
    using HeadSuccess = std::function<void(const TaskPointer& task)>;
    // task is empty when the request could not be built.
    using Failure = std::function<void(const TaskPointer& task, const Error& error)>;
    using Progress = URLSessionTask::ProgressHandler;
    using DataCompletion = std::function<void(const std::shared_ptr<const HTTPURLResponse>& response,
                                              const std::optional<Value>& reply, const std::optional<Error>& error)>;
    // Given the temporary file and the response; returns where to move the file.
    using Destination =
        std::function<std::string(const std::string& temporaryPath, const std::shared_ptr<const HTTPURLResponse>& response)>;
    using DownloadCompletion = std::function<void(const std::shared_ptr<const HTTPURLResponse>& response,
                                                  const std::optional<std::string>& filePath,
                                                  const std::optional<Error>& error)>;

    // A finished task as taskDidFinish sees it; what the task's callback receives.
    struct FinishedTask {
        enum class Kind { Data, Head, Download };
        Kind kind = Kind::Data;
        TaskPointer task;
        // Downloads: the request the task was made from; nothing for one made from resume data.
        std::optional<URLRequest> request;
        std::shared_ptr<const HTTPURLResponse> response;
        std::optional<Value> reply;            // data tasks: the reply object
        std::optional<std::string> filePath;   // downloads: where the file was moved
        std::optional<Error> error;
    };
    // Hands the (possibly changed) result to the task's callback.
    using Delivery = OnceCallback<void(const FinishedTask& finished)>;

    [[nodiscard]] static std::shared_ptr<HTTPSessionManager> manager();
    static std::shared_ptr<HTTPSessionManager> initWithBaseURL(std::optional<URL> baseURL,
                                                               std::optional<URLSessionConfiguration> configuration = {});
    static std::shared_ptr<DispatchQueue> defaultCompletionQueue();

    virtual ~HTTPSessionManager() = default;

    // With a trailing "/" added, so that relative paths resolve below it.
    const std::optional<URL>& baseURL() const { return baseURL_; }
    const std::shared_ptr<URLSession>& session() const { return session_; }

    [[nodiscard]] std::shared_ptr<HTTPRequestSerializer> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer);
    [[nodiscard]] std::shared_ptr<HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);
    [[nodiscard]] std::shared_ptr<DispatchQueue> completionQueue() const;
    // Empty: the default completion queue.
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue);

    // The path or URL text resolved against the base URL.
    [[nodiscard]] std::optional<URL> resolve(const std::string& URLString) const;
    // A request for the path or URL text resolved against the base URL, with the parameters
    // encoded by the request serializer and its header set. Errors: URLError::BadURL, or the
    // serializer's encoding error.
    [[nodiscard]] std::optional<URLRequest> requestWithMethod(const std::string& method, const std::string& URLString,
                                                              const Value& parameters, Error* error = nullptr) const;

    // Each verb starts its task and returns it (empty when the request could not be built; then
    // failure runs on the completion queue).
    TaskPointer GET(const std::string& URLString, const Value& parameters, Success success, Failure failure);
    TaskPointer HEAD(const std::string& URLString, const Value& parameters, HeadSuccess success, Failure failure);
    TaskPointer POST(const std::string& URLString, const Value& parameters, Success success, Failure failure);
    TaskPointer POST(const std::string& URLString, const Value& parameters,
                     std::function<void(MultipartFormData&)> constructingBody, Progress uploadProgress,
                     Success success, Failure failure);
    TaskPointer PUT(const std::string& URLString, const Value& parameters, Success success, Failure failure);
    TaskPointer PATCH(const std::string& URLString, const Value& parameters, Success success, Failure failure);
    TaskPointer DELETE(const std::string& URLString, const Value& parameters, Success success, Failure failure);

    // Tasks returned suspended: the caller resumes them.
    [[nodiscard]] std::shared_ptr<URLSessionDataTask> dataTaskWithRequest(URLRequest request, Progress uploadProgress,
                                                            Progress downloadProgress, DataCompletion completion);
    [[nodiscard]] std::shared_ptr<URLSessionUploadTask> uploadTaskWithRequest(URLRequest request, std::string fromFile,
                                                                Progress uploadProgress, DataCompletion completion);
    // The file is moved to the destination (an existing file there is an error); without a
    // destination it is removed and filePath is nothing.
    [[nodiscard]] std::shared_ptr<URLSessionDownloadTask> downloadTaskWithRequest(URLRequest request, Progress progress,
                                                                    Destination destination,
                                                                    DownloadCompletion completion);
    [[nodiscard]] std::shared_ptr<URLSessionDownloadTask> downloadTaskWithResumeData(const Data& resumeData, Progress progress,
                                                                       Destination destination,
                                                                       DownloadCompletion completion);

protected:
    HTTPSessionManager(std::optional<URL> baseURL, std::optional<URLSessionConfiguration> configuration);

    // Each task this manager makes, on the maker's thread, before it is resumed (the verbs resume
    // at once; the task methods leave that to their caller). Does nothing here.
    virtual void taskWillStart(const TaskPointer& task);
    // Each task this manager made, once it has finished, on the completion queue before its
    // callback: deliver must be called once, here or later, with what the callback receives.
    // Delivers unchanged here.
    virtual void taskDidFinish(FinishedTask finished, Delivery deliver);

private:
    using TaskHolder = std::shared_ptr<std::weak_ptr<URLSessionTask>>;

    TaskPointer dataTaskWithHTTPMethod(const std::string& method, const std::string& URLString,
                                       const Value& parameters, Success success, Failure failure,
                                       FinishedTask::Kind kind = FinishedTask::Kind::Data);
    TaskPointer startRequest(std::optional<URLRequest> request, const Error& buildError, Success success,
                             Failure failure, Progress uploadProgress, FinishedTask::Kind kind);
    URLSessionDataTask::Completion dataCompletion(TaskHolder task, FinishedTask::Kind kind, DataCompletion completion);
    URLSessionDownloadTask::Completion downloadCompletion(TaskHolder task, std::optional<URLRequest> request,
                                                          Destination destination, DownloadCompletion completion);
    // Runs taskDidFinish on the completion queue, then the callback.
    void finish(const std::shared_ptr<DispatchQueue>& queue, FinishedTask finished, Delivery deliver);

    std::optional<URL> baseURL_;
    std::shared_ptr<URLSession> session_;
    mutable std::mutex mutex_;
    std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<HTTPResponseSerializer> responseSerializer_;
    std::shared_ptr<DispatchQueue> completionQueue_;
};

}  // namespace platform
