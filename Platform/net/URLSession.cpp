/*
 * Makes the data, upload and download tasks of a session and limits how many run at once per host.
 * admit() either takes a slot for a task or queues it under its host; leave() passes a freed slot
 * to the next task still running, through startAdmitted(). One mutex guards the counts and the
 * queues together. The task factories call shared_from_this(), so a session must be owned by a
 * shared_ptr, as sessionWithConfiguration arranges.
 */
#include "Platform/net/URLSession.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<DispatchQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegateQueue_(delegateQueue ? std::move(delegateQueue) : DispatchQueue::serial("platform.net.session")) {}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                 std::shared_ptr<DispatchQueue> delegateQueue) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration), std::move(delegateQueue)));
}

std::shared_ptr<URLSession> URLSession::sharedSession() {
    static const std::shared_ptr<URLSession> shared =
        sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration());
    return shared;
}

bool URLSession::admit(const std::shared_ptr<URLSessionTask>& task, const std::string& host) {
    std::lock_guard lock(slots_.mutex);
    // A host seen for the first time starts at 0. With a limit of 2, two tasks are admitted and
    // the third waits.
    int& running = slots_.running[host];
    if (running < configuration_.httpMaximumConnectionsPerHost) {
        ++running;
        return true;
    }
    // The queue holds weak pointers, so waiting here does not keep a task alive; leave() skips
    // those that are gone.
    slots_.waiting[host].push_back(task);
    return false;
}

void URLSession::leave(const std::string& host) {
    // Declared outside the locked block so that the task is started after the mutex is released; a
    // start that came back to admit() or leave() would otherwise deadlock.
    std::shared_ptr<URLSessionTask> next;
    {
        std::lock_guard lock(slots_.mutex);
        auto& waiting = slots_.waiting[host];
        // A waiting task cancelled meanwhile has ended without a slot: passed over.
        while (!waiting.empty() && !next) {
            auto task = waiting.front().lock();
            waiting.pop_front();
            if (task && task->state() == URLSessionTask::State::Running) next = std::move(task);
        }
        // The count drops only when nobody takes the slot over. On a handover, one task ends and
        // one starts, so a count of 2 stays 2. Calling this for a task that was not admitted would
        // upset the count.
        if (!next) --slots_.running[host];
    }
    // The slot passes to the next task.
    if (next) next->startAdmitted();
}

std::shared_ptr<HTTPCookieStorage> URLSession::cookieStorage() const {
    return configuration_.httpCookieStorage ? configuration_.httpCookieStorage
                                            : HTTPCookieStorage::sharedHTTPCookieStorage();
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTaskWithRequest(URLRequest request,
                                                                    URLSessionDataTask::Completion completion) {
    return std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(shared_from_this(), std::move(request), std::move(completion)));
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTaskWithRequest(URLRequest request, Data bodyData,
                                                                        URLSessionDataTask::Completion completion) {
    request.httpBody = std::move(bodyData);
    return std::shared_ptr<URLSessionUploadTask>(
        new URLSessionUploadTask(shared_from_this(), std::move(request), std::move(completion)));
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTaskWithRequestFromFile(
    URLRequest request, std::string filePath, URLSessionDataTask::Completion completion) {
    // The body comes from the file, so one already in the request is dropped.
    request.httpBody.reset();
    auto task = std::shared_ptr<URLSessionUploadTask>(
        new URLSessionUploadTask(shared_from_this(), std::move(request), std::move(completion)));
    task->setBodyFile(std::move(filePath));
    return task;
}

namespace {

std::string newDownloadPath() {
    // The UUID gives each download its own file, so parallel downloads do not write over each
    // other.
    return AppContainer::temporaryPath() + "/Download-" + UUID().uuidString() + ".tmp";
}

}  // namespace

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTaskWithRequest(
    URLRequest request, URLSessionDownloadTask::Completion completion) {
    return std::shared_ptr<URLSessionDownloadTask>(
        new URLSessionDownloadTask(shared_from_this(), std::move(request), std::move(completion), newDownloadPath(), 0));
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTaskWithResumeData(
    const Data& resumeData, URLSessionDownloadTask::Completion completion) {
    auto resume = JSON::parse(resumeData);
    std::optional<URL> url;
    std::optional<std::string> path;
    std::optional<std::int64_t> received;
    if (resume) {
        if (auto text = (*resume)["URL"].textValue()) url = URL::parse(*text);
        path = (*resume)["path"].textValue();
        received = (*resume)["bytesReceived"].integerValue();
    }
    std::optional<FileAttributes> attributes;
    if (path) attributes = FileManager::defaultManager().attributesOfItem(*path);
    // The file must hold exactly the bytes recorded as received. A shorter or longer one would
    // leave a gap or an overlap where the new bytes join on.
    bool usable = url && path && received && attributes &&
                  attributes->size == static_cast<std::uint64_t>(*received);

    // A task is made even from unusable data; it then has an empty URL if none could be read.
    URLRequest request(url.value_or(URL()));
    if (usable) {
        request.httpMethod = (*resume)["method"].textValue().value_or("GET");
        // Entries that are not a pair of two texts are skipped, and the rest still apply.
        if (const Array* fields = (*resume)["headerFields"].array())
            for (const Value& field : *fields)
                if (const Array* pair = field.array(); pair && pair->size() == 2 && (*pair)[0].isText() && (*pair)[1].isText())
                    request.allHTTPHeaderFields.emplace_back(*(*pair)[0].text(), *(*pair)[1].text());
        // Set after the stored headers so that it replaces a Range among them. Byte positions
        // count from 0: with 1000 bytes on disk, "bytes=1000-" asks for the first one not yet
        // there.
        request.setValue("bytes=" + std::to_string(*received) + "-", "Range");
        // If-Range asks the server for the remainder only if the resource is unchanged, and for
        // the whole of it otherwise, so that parts of two versions are not joined.
        if (auto validator = (*resume)["validator"].textValue()) request.setValue(*validator, "If-Range");
    }
    // A usable download continues in its old file from the received count; any other gets a new
    // path and starts at 0.
    auto task = std::shared_ptr<URLSessionDownloadTask>(new URLSessionDownloadTask(
        shared_from_this(), std::move(request), std::move(completion), usable ? *path : newDownloadPath(),
        usable ? *received : 0));
    // The failure is stored in the task rather than returned, so the caller gets a task in either
    // case and learns of the error through it.
    if (!usable)
        task->startError_ = URLError::make(URLError::CannotOpenFile, "The resume data cannot be used.",
                                           url ? url->absoluteString() : "");
    return task;
}

}  // namespace platform
