#pragma once
// The image fetcher, one per process: downloads the images of content items into the image cache,
// one PNG file per kind and item (NUVImageFiles), asking the content host to size each for this
// device. Requests wait in a priority queue; at most 20 downloads run at once; a request for an
// image already waiting replaces the waiting one (a running one is not matched: the image is then
// downloaded again).
//
// Threads: fetchImageURL on any thread; completions on the image session's serial delegate
// queue (callers move to the main queue before touching the interface); cancelAllRunningTasks
// only on the main thread, as it runs the main loop.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkFetchRequest.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace platform {
class URLSession;
class URLSessionTask;
}  // namespace platform

namespace zova {

class NUVNetworkImageRequestQueue;

class NUVNetworkImageFetcher {
public:
    static constexpr std::size_t MaximumRunningTasks = 20;
    static constexpr float RequestPriority = 2.0f;
    static constexpr const char* DelegateQueueLabel = "com.nuv.imagefetcher.delegate";
    static constexpr const char* RequestAddedMessage = "image request added ";
    // Main-loop time cancelAllRunningTasks gives the cancelled downloads to report.
    static constexpr double CancelSettleSeconds = 0.1;

    using ListCompletion = std::function<void(const std::optional<platform::Array>& results)>;

    // Made on first use; lives for the process.
    static NUVNetworkImageFetcher& sharedInstance();
    // Points NUVNetworkService's cancel-all at cancelAllRunningTasks.
    static void installCancelHook();

    NUVNetworkImageFetcher(const NUVNetworkImageFetcher&) = delete;
    NUVNetworkImageFetcher& operator=(const NUVNetworkImageFetcher&) = delete;

    // Queues the download. A missing URL or one starting with "/", a kind outside the table or no
    // cache folder (no signed-in locale): the completion at once with the ID and no image, nothing
    // queued. During a cancellation: dropped without a call. A failed download (transport error,
    // status other than 200, empty body) writes nothing and calls nothing; a 200 whose body is no
    // image (PNG; JPEG too for kinds without a server parameter; GIF too for a spotlight's two
    // kinds, 0 and 1, kept under their ".png" name) writes nothing and gives the ID and no image.
    void fetchImageURL(const std::optional<std::string>& url, std::int64_t type, std::int64_t ID,
                       NUVImageFetchCompletion completion);

    // The cache file of a kind and item; callers test it before they fetch. Nothing without a
    // signed-in locale or for an unknown kind.
    [[nodiscard]] std::optional<std::string> imagePathForType(std::int64_t type, std::int64_t ID) const;
    // The same file; the name the fetch operations of other callers use.
    [[nodiscard]] std::optional<std::string> imageURLForType(std::int64_t type, std::int64_t ID) const;
    [[nodiscard]] static std::optional<std::string> imagePathForTypeIdentifier(std::int64_t type,
                                                                               const std::string& identifier);
    [[nodiscard]] static std::optional<std::string> identifierForImageType(std::int64_t type,
                                                                           const std::string& identifier);
    [[nodiscard]] static std::optional<std::string> resizeParamForImageType(std::int64_t type);

    // Starts waiting requests while fewer than 20 downloads run. The requests are taken out of the
    // queue and counted as running under the lock, and only then started.
    void checkQueueForRequests();
    void addToRunningTask(const std::shared_ptr<platform::URLSessionTask>& task);
    void removeFromRunningTask(const std::shared_ptr<platform::URLSessionTask>& task);
    // Cancels every running download and forgets them.
    void stopNetworkTasks();
    // Main thread. Stops every download, lets the cancelled ones report (they complete with no ID
    // and no image) for at most 0.1 s on the clock, and empties the queue without calling the
    // waiting requests' completions.
    void cancelAllRunningTasks();

    // Downloads the listed URLs one after the other from `index` with `session`: the completion
    // gets `results` followed by {"url", "image" (the bytes)} per URL, or nothing at the first
    // failure (also a cancellation or a sign-out). Writes no file. An index outside the list
    // does nothing.
    void fetchImagesFromImageList(std::vector<std::string> list, std::size_t index,
                                  std::shared_ptr<platform::URLSession> session, platform::Array results,
                                  ListCompletion completion);

    std::shared_ptr<platform::URLSession> backgroundTasksSessionManager() const { return session_; }
    std::size_t runningTaskCount() const;
    // The waiting requests' identifiers in queue order.
    std::vector<std::string> waitingIdentifiers() const;

private:
    NUVNetworkImageFetcher();
    using Request = std::shared_ptr<NUVNetworkFetchRequest>;
    std::shared_ptr<platform::URLSessionTask> makeTask(const Request& request);
    void downloadFinished(const Request& request, const std::shared_ptr<platform::URLSessionTask>& task,
                          const platform::Data& data, int status, bool failed);
    // A cancelled download has reported (its completion has run).
    void reported(const std::shared_ptr<platform::URLSessionTask>& task);

    std::shared_ptr<platform::URLSession> session_;
    std::atomic<bool> tasksCancelled_{false};
    mutable std::recursive_mutex fetchingLock_;
    std::unique_ptr<NUVNetworkImageRequestQueue> requestQueue_;
    mutable std::mutex runningMutex_;
    std::vector<std::shared_ptr<platform::URLSessionTask>> allRunningTasks_;
    // Cancelled by stopNetworkTasks and not yet reported.
    std::vector<std::shared_ptr<platform::URLSessionTask>> cancelledTasks_;
};

}  // namespace zova
