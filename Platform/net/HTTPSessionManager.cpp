/*
 * Turns URL text and parameters into HTTP requests, runs them as session tasks and brings the
 * results back on a completion queue. The verbs build a request through the request serializer and
 * resume the task at once, while the task methods take a ready request and return the task
 * suspended. When a task ends, its completion fills a FinishedTask, posts the notification, and
 * sends the result through finish and taskDidFinish to the callback. mutex_ guards the serializers
 * and the completion queue. A manager must be owned by a shared_ptr before it makes a task,
 * because completions capture shared_from_this().
 */
#include "Platform/net/HTTPSessionManager.hpp"

#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {
namespace {

// The error sent here is the one the completion ended with, including a failed parse or file move.
// Changes that a taskDidFinish override makes later do not reach observers, because this runs
// before finish queues that step.
void postCompletion(const URLSessionTask* task, const std::shared_ptr<const HTTPURLResponse>& response,
                    const Data* data, const std::optional<Error>& error) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Checked first so that the error, response and body are not converted for a task nobody
    // observes.
    if (!center.isObserved(HTTPSessionManager::TaskDidCompleteNotification, task)) return;
    Dictionary info;
    if (error) info.set(HTTPSessionManager::TaskDidCompleteErrorKey, URLError::toValue(*error));
    if (response) info.set(HTTPSessionManager::TaskDidCompleteResponseKey, response->toValue());
    // An empty body leaves the key out, so observers must expect it to be missing. Downloads pass
    // a null data pointer and also get no body entry.
    if (data && !data->empty()) info.set(HTTPSessionManager::TaskDidCompleteResponseDataKey, *data);
    center.post(HTTPSessionManager::TaskDidCompleteNotification, task, std::move(info));
}

}  // namespace

// completionQueue_ starts empty, which completionQueue() reads as the default queue. baseURL_ and
// session_ are set here and not reassigned later, so other methods read them without taking
// mutex_.
HTTPSessionManager::HTTPSessionManager(std::optional<URL> baseURL, std::optional<URLSessionConfiguration> configuration)
    : session_(URLSession::sessionWithConfiguration(
          configuration.value_or(URLSessionConfiguration::defaultSessionConfiguration()))),
      requestSerializer_(HTTPRequestSerializer::serializer()),
      responseSerializer_(JSONResponseSerializer::serializer()) {
    // Relative resolution replaces whatever follows the last slash of the base path. With base
    // path "/v1", "users" would resolve to "/users"; with "/v1/" it resolves to "/v1/users".
    if (baseURL && !baseURL->hasDirectoryPath()) {
        URLComponents components(*baseURL);
        components.setPercentEncodedPath(baseURL->percentEncodedPath() + "/");
        // If the components do not form a URL, the base URL stays as it was given.
        if (auto url = components.url()) baseURL = url;
    }
    baseURL_ = std::move(baseURL);
}

std::shared_ptr<HTTPSessionManager> HTTPSessionManager::manager() { return initWithBaseURL(std::nullopt); }

std::shared_ptr<HTTPSessionManager> HTTPSessionManager::initWithBaseURL(std::optional<URL> baseURL,
                                                                        std::optional<URLSessionConfiguration> configuration) {
    // The constructor is protected, so std::make_shared cannot call it and plain new is used. The
    // shared_ptr made here is also what sets up shared_from_this().
    return std::shared_ptr<HTTPSessionManager>(new HTTPSessionManager(std::move(baseURL), std::move(configuration)));
}

std::shared_ptr<DispatchQueue> HTTPSessionManager::defaultCompletionQueue() { return DispatchQueue::main(); }

std::shared_ptr<HTTPRequestSerializer> HTTPSessionManager::requestSerializer() const {
    // The lock covers the pointer and not the serializer's own settings. The caller gets a shared
    // copy, so a serializer that is replaced meanwhile lives on until its last user lets go.
    std::lock_guard lock(mutex_);
    return requestSerializer_;
}

void HTTPSessionManager::setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer) {
    std::lock_guard lock(mutex_);
    // An empty pointer is ignored and the previous serializer stays, because requestWithMethod
    // calls through the pointer without checking it.
    if (serializer) requestSerializer_ = std::move(serializer);
}

std::shared_ptr<HTTPResponseSerializer> HTTPSessionManager::responseSerializer() const {
    std::lock_guard lock(mutex_);
    return responseSerializer_;
}

// Affects tasks made from now on. A task that already exists parses with the serializer
// dataCompletion took when the task was made. An empty pointer is ignored here too.
void HTTPSessionManager::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer) {
    std::lock_guard lock(mutex_);
    if (serializer) responseSerializer_ = std::move(serializer);
}

std::shared_ptr<DispatchQueue> HTTPSessionManager::completionQueue() const {
    std::lock_guard lock(mutex_);
    // The fallback is chosen at each call, so the default queue is not stored in the member.
    return completionQueue_ ? completionQueue_ : defaultCompletionQueue();
}

// Unlike the serializer setters, this accepts an empty pointer, which brings the default queue
// back. Tasks already made keep the queue they captured.
void HTTPSessionManager::setCompletionQueue(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    completionQueue_ = std::move(queue);
}

std::optional<URL> HTTPSessionManager::resolve(const std::string& URLString) const {
    auto url = baseURL_ ? URL::parse(URLString, *baseURL_) : URL::parse(URLString);
    // Text such as "users" can parse without a base URL but names no scheme, so it is refused here
    // and does not reach the session as an unusable request.
    if (!url || !url->scheme()) return std::nullopt;
    return url;
}

std::optional<URLRequest> HTTPSessionManager::requestWithMethod(const std::string& method,
                                                                const std::string& URLString,
                                                                const Value& parameters, Error* error) const {
    auto url = resolve(URLString);
    if (!url) {
        // error may be null, as it is by default; the empty result alone then tells of the
        // failure.
        if (error) *error = URLError::make(URLError::BadURL, "unsupported URL", URLString);
        return std::nullopt;
    }
    // requestSerializer() releases mutex_ before the encoding starts, so slow encoding does not
    // block the setters. The temporary shared_ptr keeps the serializer alive until the call
    // returns.
    return requestSerializer()->requestWithMethod(method, *url, parameters, error);
}

void HTTPSessionManager::taskWillStart(const TaskPointer&) {}

// Calling deliver directly runs the callback inside the same completion queue block. An override
// may edit finished first: the verbs choose between success and failure by the error that is
// delivered, so clearing it leads to success.
void HTTPSessionManager::taskDidFinish(FinishedTask finished, Delivery deliver) { deliver(finished); }

HTTPSessionManager::TaskPointer HTTPSessionManager::GET(const std::string& URLString, const Value& parameters,
                                                        Success success, Failure failure) {
    return dataTaskWithHTTPMethod("GET", URLString, parameters, std::move(success), std::move(failure));
}

HTTPSessionManager::TaskPointer HTTPSessionManager::HEAD(const std::string& URLString, const Value& parameters,
                                                         HeadSuccess success, Failure failure) {
    return dataTaskWithHTTPMethod(
        "HEAD", URLString, parameters,
        [success = std::move(success)](const TaskPointer& task, const std::optional<Value>&) {
            if (success) success(task);
        },
        std::move(failure), FinishedTask::Kind::Head);
}

HTTPSessionManager::TaskPointer HTTPSessionManager::POST(const std::string& URLString, const Value& parameters,
                                                         Success success, Failure failure) {
    return dataTaskWithHTTPMethod("POST", URLString, parameters, std::move(success), std::move(failure));
}

// Resolves the URL itself instead of going through requestWithMethod, because the multipart body
// is built by a different serializer method. A bad URL ends up in the same place as an encoding
// failure: an empty request with error filled.
HTTPSessionManager::TaskPointer HTTPSessionManager::POST(const std::string& URLString, const Value& parameters,
                                                         std::function<void(MultipartFormData&)> constructingBody,
                                                         Progress uploadProgress, Success success, Failure failure) {
    Error error;
    auto url = resolve(URLString);
    std::optional<URLRequest> request;
    if (url)
        request = requestSerializer()->multipartFormRequestWithMethod("POST", url->absoluteString(), parameters,
                                                                      constructingBody, &error);
    else
        error = URLError::make(URLError::BadURL, "unsupported URL", URLString);
    return startRequest(std::move(request), error, std::move(success), std::move(failure), std::move(uploadProgress),
                        FinishedTask::Kind::Data);
}

HTTPSessionManager::TaskPointer HTTPSessionManager::PUT(const std::string& URLString, const Value& parameters,
                                                        Success success, Failure failure) {
    return dataTaskWithHTTPMethod("PUT", URLString, parameters, std::move(success), std::move(failure));
}

HTTPSessionManager::TaskPointer HTTPSessionManager::PATCH(const std::string& URLString, const Value& parameters,
                                                          Success success, Failure failure) {
    return dataTaskWithHTTPMethod("PATCH", URLString, parameters, std::move(success), std::move(failure));
}

HTTPSessionManager::TaskPointer HTTPSessionManager::DELETE(const std::string& URLString, const Value& parameters,
                                                           Success success, Failure failure) {
    return dataTaskWithHTTPMethod("DELETE", URLString, parameters, std::move(success), std::move(failure));
}

HTTPSessionManager::TaskPointer HTTPSessionManager::dataTaskWithHTTPMethod(const std::string& method,
                                                                           const std::string& URLString,
                                                                           const Value& parameters, Success success,
                                                                           Failure failure, FinishedTask::Kind kind) {
    Error error;
    // The request is built in its own statement because it fills error, which the next line passes
    // along. Inside one call the order of the two arguments would not be certain.
    auto request = requestWithMethod(method, URLString, parameters, &error);
    return startRequest(std::move(request), error, std::move(success), std::move(failure), nullptr, kind);
}

// Common end of all verbs. buildError matters only when request is empty; otherwise it is ignored.
HTTPSessionManager::TaskPointer HTTPSessionManager::startRequest(std::optional<URLRequest> request,
                                                                 const Error& buildError, Success success,
                                                                 Failure failure, Progress uploadProgress,
                                                                 FinishedTask::Kind kind) {
    if (!request) {
        // No task exists on this path, so there is no taskWillStart, no notification and no
        // taskDidFinish. The block captures copies, since buildError refers to a local variable of
        // the calling method that is gone by the time the block may run.
        if (failure) completionQueue()->async([failure, buildError] { failure(nullptr, buildError); });
        return nullptr;
    }
    // The completion has to be created before the task it belongs to, so it gets a shared slot
    // that is filled once the task exists. The slot is weak so that the completion does not own
    // its own task.
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    auto completion = [holder, success = std::move(success), failure = std::move(failure)](
                          const std::shared_ptr<const HTTPURLResponse>&, const std::optional<Value>& reply,
                          const std::optional<Error>& error) {
        // The task comes from the slot and not from the delivered result, so an override that
        // changes finished.task does not alter what the callback sees. An override that delivers
        // later should keep the task alive until then, or this is empty.
        TaskPointer task = holder->lock();
        if (error) {
            if (failure) failure(task, *error);
        } else if (success) {
            // reply can be nothing even on success, for example when the serializer returns no
            // object and reports no error.
            success(task, reply);
        }
    };
    auto task = session_->dataTaskWithRequest(std::move(*request), dataCompletion(holder, kind, std::move(completion)));
    *holder = task;
    if (uploadProgress) task->setUploadProgressHandler(std::move(uploadProgress));
    taskWillStart(task);
    // Resuming comes last, so the slot, the progress handler and taskWillStart are all in place
    // before the task can complete.
    task->resume();
    return task;
}

void HTTPSessionManager::finish(const std::shared_ptr<DispatchQueue>& queue, FinishedTask finished, Delivery deliver) {
    // The same pool thread runs it next: no other thread is woken for this step.
    queue->asyncAsContinuation(
        [self = shared_from_this(), finished = std::move(finished),
         deliver = std::make_shared<Delivery>(std::move(deliver))]() mutable {
            self->taskDidFinish(std::move(finished), std::move(*deliver));
        });
}

// Runs on the session's delegate queue: serialises, broadcasts, then hands over to the
// completion queue. The completion holds the manager until the task has finished.
URLSessionDataTask::Completion HTTPSessionManager::dataCompletion(TaskHolder holder, FinishedTask::Kind kind,
                                                                  DataCompletion completion) {
    // Serializer and queue are read once, when the task is made. Later setter calls therefore
    // cannot change how a running task is parsed or where it reports.
    auto serializer = responseSerializer();
    auto queue = completionQueue();
    return [self = shared_from_this(), holder, kind, serializer, queue, completion = std::move(completion)](
               const Data& data, const std::shared_ptr<const HTTPURLResponse>& response,
               const std::optional<Error>& transportError) {
        FinishedTask finished;
        finished.kind = kind;
        finished.response = response;
        finished.error = transportError;
        // A transport error skips parsing and is reported unchanged.
        if (!finished.error && response) {
            Error serializationError;
            finished.reply = serializer->responseObjectForResponse(*response, data, &serializationError);
            // A missing reply counts as a failure only if the serializer also named an error
            // domain. If it returned a reply, that reply stands and serializationError is dropped.
            if (!finished.reply && !serializationError.domain.empty()) finished.error = serializationError;
        }
        // The block keeps the task alive for callbacks that ask for it.
        finished.task = holder->lock();
        // Has to come before finish, which moves finished away, and it keeps the notification
        // ahead of the callback.
        postCompletion(finished.task.get(), response, &data, finished.error);
        self->finish(queue, std::move(finished), Delivery([completion](const FinishedTask& result) {
                         if (completion) completion(result.response, result.reply, result.error);
                     }));
    };
}

std::shared_ptr<URLSessionDataTask> HTTPSessionManager::dataTaskWithRequest(URLRequest request, Progress uploadProgress,
                                                                            Progress downloadProgress,
                                                                            DataCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    auto task = session_->dataTaskWithRequest(std::move(request),
                                              dataCompletion(holder, FinishedTask::Kind::Data, std::move(completion)));
    *holder = task;
    task->setUploadProgressHandler(std::move(uploadProgress));
    task->setDownloadProgressHandler(std::move(downloadProgress));
    // The hook runs when the task is made, not when it is resumed, so an override may see tasks
    // that their caller never starts.
    taskWillStart(task);
    return task;
}

std::shared_ptr<URLSessionUploadTask> HTTPSessionManager::uploadTaskWithRequest(URLRequest request,
                                                                                std::string fromFile,
                                                                                Progress uploadProgress,
                                                                                DataCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    auto task = session_->uploadTaskWithRequestFromFile(
        std::move(request), std::move(fromFile), dataCompletion(holder, FinishedTask::Kind::Data, std::move(completion)));
    *holder = task;
    task->setUploadProgressHandler(std::move(uploadProgress));
    taskWillStart(task);
    return task;
}

// No response serializer takes part, so the status code is not judged here: a 404 that arrives
// without a transport error still has its body moved and its path reported. Callers find the
// status in response.
URLSessionDownloadTask::Completion HTTPSessionManager::downloadCompletion(TaskHolder holder,
                                                                          std::optional<URLRequest> request,
                                                                          Destination destination,
                                                                          DownloadCompletion completion) {
    auto queue = completionQueue();
    return [self = shared_from_this(), holder, queue, request = std::move(request), destination = std::move(destination),
            completion = std::move(completion)](const std::optional<std::string>& location,
                                                const std::shared_ptr<const HTTPURLResponse>& response,
                                                const std::optional<Error>& transportError) {
        FinishedTask finished;
        finished.kind = FinishedTask::Kind::Download;
        finished.request = request;
        finished.response = response;
        finished.error = transportError;
        if (!finished.error && location && destination) {
            // destination is called here, within the session's completion, and not on the
            // completion queue. The move is done before the callback is queued, so the callback
            // gets the final path.
            std::string target = destination(*location, response);
            Error moveError;
            if (FileManager::defaultManager().moveItem(*location, target, &moveError)) {
                finished.filePath = target;
            } else {
                // The outer error says that the move failed, and the file manager's own error is
                // kept under UnderlyingErrorKey. filePath stays empty.
                finished.error = URLError::make(URLError::CannotMoveFile, moveError.localizedDescription(),
                                                response ? response->url.absoluteString() : "");
                finished.error->userInfo.set(Error::UnderlyingErrorKey, URLError::toValue(moveError));
            }
        }
        finished.task = holder->lock();
        postCompletion(finished.task.get(), response, nullptr, finished.error);
        self->finish(queue, std::move(finished), Delivery([completion](const FinishedTask& result) {
                         if (completion) completion(result.response, result.filePath, result.error);
                     }));
    };
}

std::shared_ptr<URLSessionDownloadTask> HTTPSessionManager::downloadTaskWithRequest(URLRequest request,
                                                                                    Progress progress,
                                                                                    Destination destination,
                                                                                    DownloadCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    // Copies request for the FinishedTask before the next line moves it into the session. Keep
    // these as two statements in this order.
    auto completionOfTask = downloadCompletion(holder, request, std::move(destination), std::move(completion));
    auto task = session_->downloadTaskWithRequest(std::move(request), std::move(completionOfTask));
    *holder = task;
    task->setDownloadProgressHandler(std::move(progress));
    taskWillStart(task);
    return task;
}

std::shared_ptr<URLSessionDownloadTask> HTTPSessionManager::downloadTaskWithResumeData(const Data& resumeData,
                                                                                       Progress progress,
                                                                                       Destination destination,
                                                                                       DownloadCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    auto task = session_->downloadTaskWithResumeData(
        resumeData, downloadCompletion(holder, std::nullopt, std::move(destination), std::move(completion)));
    *holder = task;
    task->setDownloadProgressHandler(std::move(progress));
    taskWillStart(task);
    return task;
}

}  // namespace platform
