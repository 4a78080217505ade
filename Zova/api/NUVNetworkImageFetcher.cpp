/*
 * Downloads pictures into the cache files of their kind and hands the decoded images to the
 * callers. fetchImageURL queues a request, checkQueueForRequests turns waiting requests into tasks
 * up to the running limit, and downloadFinished frees the slot, checks the queue again, then
 * tests, writes and delivers the picture. fetchingLock_ guards the queue, runningMutex_ guards the
 * running and cancelled lists, and tasksCancelled_ holds back new work during a cancellation. A
 * cancelled task moves from the running list to the cancelled one and leaves it when its handler
 * reports, which is what cancelAllRunningTasks waits for.
 */
#include "Zova/api/NUVNetworkImageFetcher.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkImageRequestQueue.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageFiles.hpp"

namespace zova {
namespace {

constexpr int SessionConnectionsPerHost = 20;
// Real seconds a cancellation waits at most for its downloads to report while the clock is
// manual (and so does not move by itself).
constexpr double ManualClockCancelPatience = 5;

bool isPNG(const platform::Data& data) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first so that memcmp does not read past the end of a short body.
    return data.size() >= sizeof signature && std::memcmp(data.data(), signature, sizeof signature) == 0;
}

bool isGIF(const platform::Data& data) {
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

// The kinds of a spotlight's picture, light and dark.
bool keepsGIF(std::int64_t type) { return type == 0 || type == 1; }

bool signedIn() { return NUVAppSession::sharedSession().learnerID().has_value(); }

void imageLog(const std::string& text) { NUVConsole::write(NUVConsole::Level::Debug, text); }

}  // namespace

NUVNetworkImageFetcher& NUVNetworkImageFetcher::sharedInstance() {
    // The instance is never deleted, because download handlers keep a bare this and may still run
    // while the process ends.
    static NUVNetworkImageFetcher* shared = new NUVNetworkImageFetcher();  // lives for the process
    return *shared;
}

void NUVNetworkImageFetcher::installCancelHook() {
    NUVNetworkService::imageFetcherCancelHook().install([] { sharedInstance().cancelAllRunningTasks(); });
}

NUVNetworkImageFetcher::NUVNetworkImageFetcher() : requestQueue_(std::make_unique<NUVNetworkImageRequestQueue>()) {
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpMaximumConnectionsPerHost = SessionConnectionsPerHost;
    session_ = platform::URLSession::sessionWithConfiguration(std::move(configuration),
                                                              platform::DispatchQueue::serial(DelegateQueueLabel));
}

std::optional<std::string> NUVNetworkImageFetcher::imagePathForType(std::int64_t type, std::int64_t ID) const {
    return NUVImageFiles::imagePathForType(type, ID);
}

std::optional<std::string> NUVNetworkImageFetcher::imageURLForType(std::int64_t type, std::int64_t ID) const {
    return NUVImageFiles::imagePathForType(type, ID);
}

std::optional<std::string> NUVNetworkImageFetcher::imagePathForTypeIdentifier(std::int64_t type,
                                                                             const std::string& identifier) {
    return NUVImageFiles::imagePathForTypeIdentifier(type, identifier);
}

std::optional<std::string> NUVNetworkImageFetcher::identifierForImageType(std::int64_t type,
                                                                         const std::string& identifier) {
    return NUVImageFiles::identifierForImageType(type, identifier);
}

std::optional<std::string> NUVNetworkImageFetcher::resizeParamForImageType(std::int64_t type) {
    return NUVImageFiles::resizeParamForImageType(type);
}

void NUVNetworkImageFetcher::fetchImageURL(const std::optional<std::string>& url, std::int64_t type, std::int64_t ID,
                                           NUVImageFetchCompletion completion) {
    // A missing or empty address, or one starting with a slash, is answered at once on the calling
    // thread, with the ID and no image.
    if (!url || url->empty() || url->front() == '/') return callIfGiven(completion, ID, nullptr);
    if (tasksCancelled_) return;
    std::size_t running = 0;
    {
        std::lock_guard lock(fetchingLock_);
        auto identifier = identifierForImageType(type, std::to_string(ID));
        auto path = imagePathForType(type, ID);
        auto parameter = resizeParamForImageType(type);
        if (!identifier || !path || !parameter) {
            imageLog("No image cache file for kind " + std::to_string(type) + " of item " + std::to_string(ID));
        } else {
            std::string requested = *url;
            if (!NUVAppSession::sharedSession().isStagingOn()) requested += *parameter;
            imageLog(RequestAddedMessage + requested);
            requestQueue_->addRequestToQueue(requested, ID, *path, session_, RequestPriority, *identifier,
                                             std::move(completion), parameter->empty(), keepsGIF(type));
            running = runningTaskCount();
            // A moved-from std::function may still test as set. Without this reset the check below
            // could answer a request that is already queued.
            completion = nullptr;
        }
    }
    if (completion) return completion(ID, nullptr);
    // With downloads running, the next one to finish starts it.
    if (running == 0) checkQueueForRequests();
}

// This takes runningMutex_ while callers may hold fetchingLock_. Keep that order wherever both are
// needed; the reverse could deadlock.
std::size_t NUVNetworkImageFetcher::runningTaskCount() const {
    std::lock_guard lock(runningMutex_);
    return allRunningTasks_.size();
}

std::vector<std::string> NUVNetworkImageFetcher::waitingIdentifiers() const {
    std::lock_guard lock(fetchingLock_);
    std::vector<std::string> identifiers;
    for (const auto& request : requestQueue_->array()) identifiers.push_back(request->identifier);
    return identifiers;
}

void NUVNetworkImageFetcher::checkQueueForRequests() {
    if (tasksCancelled_) return;
    std::vector<std::shared_ptr<platform::URLSessionTask>> starting;
    {
        std::lock_guard lock(fetchingLock_);
        std::size_t running = runningTaskCount();
        // The return also protects the unsigned subtraction below, which would wrap if more tasks
        // ran than the limit. With a limit of 4, 3 running and 5 waiting, min(1, 5) starts one.
        if (running >= MaximumRunningTasks) return;
        auto waiting = requestQueue_->array();
        std::size_t count = std::min(MaximumRunningTasks - running, waiting.size());
        for (std::size_t i = 0; i < count; ++i) {
            (void)requestQueue_->remove(waiting[i]);
            if (auto task = makeTask(waiting[i])) {
                // The task is listed before it is resumed. In the other order a quick download
                // could finish first, find nothing to remove, and then be listed for good, holding
                // a slot.
                addToRunningTask(task);
                starting.push_back(std::move(task));
            }
        }
    }
    // Outside the lock: a start may finish at once on the delegate queue, which takes it.
    for (const auto& task : starting) task->resume();
}

std::shared_ptr<platform::URLSessionTask> NUVNetworkImageFetcher::makeTask(const Request& request) {
    auto url = platform::URL::parse(request->url);
    if (!url) {
        imageLog("Cannot request the image URL " + request->url);
        return nullptr;
    }
    // The handler needs its own task, which does not exist until the handler has been passed in,
    // so the holder is filled afterwards and before any resume. It is weak because a strong
    // pointer would let task and handler keep each other alive.
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionTask>>();
    auto task = request->sessionManager->dataTaskWithRequest(
        platform::URLRequest(std::move(*url)),
        [this, request, holder](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                const std::optional<platform::Error>& error) {
            downloadFinished(request, holder->lock(), data, response ? response->statusCode : 0, error.has_value());
        });
    *holder = task;
    task->setPriority(request->priority);
    return task;
}

// On the image session's delegate queue.
void NUVNetworkImageFetcher::downloadFinished(const Request& request,
                                              const std::shared_ptr<platform::URLSessionTask>& task,
                                              const platform::Data& data, int status, bool failed) {
    // The slot is freed before the queue is checked, so the next download can start while this one
    // is still being decoded and written.
    removeFromRunningTask(task);
    checkQueueForRequests();
    if (tasksCancelled_ || !signedIn()) {
        // The caller is answered before the task is reported, so a cancellation that sees its list
        // empty knows these callbacks have returned.
        callIfGiven(request->completion, std::nullopt, nullptr);
        return reported(task);
    }
    reported(task);
    if (failed || status != 200 || data.empty()) return;
    // Callers test the file before they fetch: a body that is no image must not become one.
    auto image = platform::Image::imageWithData(data);
    // PNG is kept for every kind. Another body that decodes needs a flag: acceptsJPEG admits it
    // without looking at its bytes, acceptsGIF only with a GIF header.
    if (!image || (!isPNG(data) && !request->acceptsJPEG && !(request->acceptsGIF && isGIF(data)))) {
        imageLog("The reply for " + request->identifier + " is no image it can keep");
        return callIfGiven(request->completion, request->assetID, nullptr);
    }
    platform::Error error;
    // The atomic write keeps a half-written picture from being found under the cache name. If it
    // fails, the caller still gets the image and only the cached copy is lacking.
    if (!platform::writeFileAtomically(request->path, data, 0600, &error))
        imageLog("Cannot write " + request->identifier + ": " + error.localizedDescription());
    callIfGiven(request->completion, request->assetID, image);
}

void NUVNetworkImageFetcher::reported(const std::shared_ptr<platform::URLSessionTask>& task) {
    std::lock_guard lock(runningMutex_);
    std::erase(cancelledTasks_, task);
}

void NUVNetworkImageFetcher::addToRunningTask(const std::shared_ptr<platform::URLSessionTask>& task) {
    std::lock_guard lock(runningMutex_);
    allRunningTasks_.push_back(task);
}

void NUVNetworkImageFetcher::removeFromRunningTask(const std::shared_ptr<platform::URLSessionTask>& task) {
    std::lock_guard lock(runningMutex_);
    std::erase(allRunningTasks_, task);
}

void NUVNetworkImageFetcher::stopNetworkTasks() {
    tasksCancelled_ = true;
    std::vector<std::shared_ptr<platform::URLSessionTask>> tasks;
    {
        std::lock_guard lock(runningMutex_);
        // Both lists change under one lock, so a task is not seen missing from both. The cancel
        // calls wait until the lock is released, because the handlers take it too.
        tasks.swap(allRunningTasks_);
        cancelledTasks_.insert(cancelledTasks_.end(), tasks.begin(), tasks.end());
    }
    for (const auto& task : tasks) task->cancel();
}

void NUVNetworkImageFetcher::cancelAllRunningTasks() {
    {
        std::lock_guard lock(fetchingLock_);
        // Taking fetchingLock_ lets a round of checkQueueForRequests that already holds it finish
        // listing its tasks, so stopNetworkTasks can collect them.
        tasksCancelled_ = true;
    }
    stopNetworkTasks();
    auto& clock = platform::Clock::shared();
    const platform::Date deadline = clock.now().addingTimeInterval(CancelSettleSeconds);
    (void)platform::RunLoop::main().runUntil(
        [&] {
            // The handlers erase from this list on the delegate queue, so each look at it needs
            // the lock.
            std::lock_guard lock(runningMutex_);
            return cancelledTasks_.empty() || clock.now() >= deadline;
        },
        clock.isManual() ? ManualClockCancelPatience : CancelSettleSeconds);
    {
        std::lock_guard lock(fetchingLock_);
        tasksCancelled_ = false;
        // A fresh queue drops the requests that waited before the cancellation, so they cannot
        // start once the flag is down.
        requestQueue_ = std::make_unique<NUVNetworkImageRequestQueue>();
    }
    std::lock_guard lock(runningMutex_);
    // Tasks that missed the deadline are forgotten here; their late reports then find nothing to
    // erase.
    cancelledTasks_.clear();
}

// Downloads the list one address at a time, each handler moving the list and results so far into
// the next call. An unreadable address or a failed download ends the whole run with no results,
// even if earlier ones succeeded.
void NUVNetworkImageFetcher::fetchImagesFromImageList(std::vector<std::string> list, std::size_t index,
                                                      std::shared_ptr<platform::URLSession> session,
                                                      platform::Array results, ListCompletion completion) {
    if (index >= list.size() || !session) return;
    auto url = platform::URL::parse(list[index]);
    if (!url) return callIfGiven(completion, std::nullopt);
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionTask>>();
    auto task = session->dataTaskWithRequest(
        platform::URLRequest(std::move(*url)),
        [this, list = std::move(list), index, session, results = std::move(results), completion = std::move(completion),
         holder](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                 const std::optional<platform::Error>& error) mutable {
            auto self = holder->lock();
            removeFromRunningTask(self);
            checkQueueForRequests();
            reported(self);
            if (tasksCancelled_ || !signedIn() || error || !response || response->statusCode != 200 || data.empty())
                return callIfGiven(completion, std::nullopt);
            results.push_back(platform::Dictionary{{"url", list[index]}, {"image", data}});
            // With three addresses, indexes 0 and 1 go on to the next, and index 2 delivers all
            // three entries in list order.
            if (index + 1 < list.size())
                return fetchImagesFromImageList(std::move(list), index + 1, std::move(session), std::move(results),
                                                std::move(completion));
            callIfGiven(completion, results);
        });
    *holder = task;
    // Listing the task lets a cancellation reach it and makes it count against the limit for
    // queued downloads, though it starts without checking that limit itself.
    addToRunningTask(task);
    task->resume();
}

}  // namespace zova
