/*
 * Fetches a whole resource into memory and reports the bytes or an error through one completion.
 * The URL's scheme picks the path: files are read on the spot, http and https go through the
 * shared URL session, and other schemes go to the asset's resource loader if there is one. All
 * paths end in the same fetch object, whose mutex settles the race between completing and
 * cancelling. For a file, or a scheme without a loader, the completion runs before fetchResource
 * returns, so a caller can't count on having the fetch by then.
 */
#include "Platform/media/internal/ResourceFetch.hpp"

#include <mutex>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"

namespace platform::media_detail {

namespace {

// Completes once; a cancel before that silences it.
struct OnceFetch : ResourceFetch {
    std::mutex mutex;
    Completion completion;
    std::function<void()> onCancel;
    Data body;
    bool overflow = false;

    // Takes the completion out under the lock, so a second call, or one after a cancel, finds none
    // and does nothing. It runs unlocked because it may call cancel. On an error it may also get
    // the bytes collected so far, so the error has to be looked at first.
    void complete(std::optional<Error> error) {
        Completion run;
        Data bytes;
        {
            std::lock_guard lock(mutex);
            run = std::move(completion);
            completion = nullptr;
            // Releases the task or loading request that the cancel action holds.
            onCancel = nullptr;
            bytes = std::move(body);
        }
        if (run) run(std::move(bytes), std::move(error));
    }
    // Silences the completion before undoing the transfer, so a transfer that reports its own
    // cancellation finds nothing to call. The undo runs unlocked because such a report comes back
    // through complete, which takes the mutex.
    void cancel() override {
        std::function<void()> undo;
        {
            std::lock_guard lock(mutex);
            completion = nullptr;
            undo = std::move(onCancel);
            onCancel = nullptr;
        }
        if (undo) undo();
    }
};

}  // namespace

std::shared_ptr<ResourceFetch> fetchResource(const URL& url, const std::shared_ptr<AssetResourceLoader>& loader,
                                             ResourceFetch::Completion completion) {
    auto fetch = std::make_shared<OnceFetch>();
    fetch->completion = std::move(completion);
    std::string scheme = url.scheme().value_or("");
    if (scheme == "file") {
        auto bytes = readFile(url.path());
        if (!bytes) {
            fetch->complete(MediaError::make(MediaError::NotFound, "No file at " + url.path()));
        } else {
            fetch->body = std::move(*bytes);
            fetch->complete(std::nullopt);
        }
        return fetch;
    }
    if (scheme == "http" || scheme == "https") {
        // The handler doesn't keep the fetch alive: once its last owner lets go, a late answer is
        // dropped.
        std::weak_ptr<OnceFetch> weak = fetch;
        auto task = URLSession::sharedSession()->dataTaskWithRequest(
            URLRequest(url), [weak, url](const Data& data, const std::shared_ptr<const HTTPURLResponse>& response,
                                         const std::optional<Error>& error) {
                auto strong = weak.lock();
                if (!strong) return;
                if (error) {
                    strong->complete(MediaError::make(MediaError::Network, error->localizedDescription()));
                    return;
                }
                // An answer without an HTTP response counts as 200. Of the statuses from 400 up,
                // 404 becomes NotFound and the others Network, so 503 reads "HTTP 503 for ...";
                // lower ones pass with their body.
                int status = response ? response->statusCode : 200;
                if (status == 404) {
                    strong->complete(MediaError::make(MediaError::NotFound, "Not found: " + url.absoluteString()));
                    return;
                }
                if (status >= 400) {
                    strong->complete(MediaError::make(MediaError::Network,
                                                      "HTTP " + std::to_string(status) + " for " + url.absoluteString()));
                    return;
                }
                {
                    std::lock_guard lock(strong->mutex);
                    strong->body = data;
                }
                strong->complete(std::nullopt);
            });
        {
            std::lock_guard lock(fetch->mutex);
            // Set before the task starts: a completion that came first would clear onCancel, and
            // setting it afterwards would hold the task again.
            fetch->onCancel = [task] { task->cancel(); };
        }
        // Held by the task's completion until it ran.
        auto keep = fetch;
        task->resume();
        return keep;
    }
    if (!loader) {
        fetch->complete(MediaError::make(MediaError::Unsupported, "No engine loads " + url.absoluteString()));
        return fetch;
    }
    std::weak_ptr<OnceFetch> weak = fetch;
    AssetResourceLoadingRequest::Sink sink;
    // The response isn't looked at on this path; a status set by the delegate does not fail the
    // fetch, only an error does.
    sink.onResponse = [weak](const std::shared_ptr<const HTTPURLResponse>&) {};
    sink.onData = [weak](const Data& bytes) {
        auto strong = weak.lock();
        if (!strong) return;
        std::lock_guard lock(strong->mutex);
        // A piece that would pass the limit is dropped whole, while a body of exactly the limit is
        // allowed. The flag stays set, so the finish fails even if later, smaller pieces fit.
        if (strong->body.size() + bytes.size() > MaximumFetchedBytes) {
            strong->overflow = true;
            return;
        }
        strong->body.insert(strong->body.end(), bytes.begin(), bytes.end());
    };
    sink.onFinish = [weak, url](const std::optional<Error>& error) {
        auto strong = weak.lock();
        if (!strong) return;
        bool overflow;
        {
            std::lock_guard lock(strong->mutex);
            overflow = strong->overflow;
        }
        // The delegate's own error goes ahead of the overflow, which is reported only when the
        // load otherwise succeeded.
        if (!error && overflow)
            strong->complete(MediaError::make(MediaError::Decode, "Too long a playlist: " + url.absoluteString()));
        else
            strong->complete(error);
    };
    // The fetch keeps itself alive through the request's sink until it finishes or is cancelled.
    sink.onFinish = [fetch, inner = sink.onFinish](const std::optional<Error>& error) { inner(error); };
    auto request = loader->load(URLRequest(url), std::move(sink));
    {
        std::lock_guard lock(fetch->mutex);
        // The fetch doesn't keep the loader alive; if the loader is gone, cancelling only silences
        // the completion.
        std::weak_ptr<AssetResourceLoader> weakLoader = loader;
        fetch->onCancel = [weakLoader, request] {
            if (auto strong = weakLoader.lock()) strong->cancel(request);
        };
    }
    return fetch;
}

}  // namespace platform::media_detail
