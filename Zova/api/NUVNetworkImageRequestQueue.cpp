/*
 * Keeps the waiting requests unique by identifier and ordered by priority, changing the dictionary
 * and the queue together.
 */
#include "Zova/api/NUVNetworkImageRequestQueue.hpp"

#include <utility>

namespace zova {

NUVNetworkImageRequestQueue::NUVNetworkImageRequestQueue()
    : priorityQueue_([](const Request& a, const Request& b) {
          // A negative result places a before b, so priority 3 against 2 gives -1 and goes first.
          if (a->priority > b->priority) return -1;
          if (a->priority < b->priority) return 1;
          return 0;
      }) {}

void NUVNetworkImageRequestQueue::addRequestToQueue(const std::string& url, std::int64_t assetID,
                                                    const std::string& path,
                                                    const std::shared_ptr<platform::URLSession>& session,
                                                    float priority, const std::string& identifier,
                                                    NUVImageFetchCompletion completion, bool acceptsJPEG,
                                                    bool acceptsGIF) {
    Request request;
    if (auto found = networkFetchRequestDictionary_.find(identifier); found != networkFetchRequestDictionary_.end()) {
        // Taken out before its priority changes, since the queue places a request by the priority
        // it has when added. The same object is then refilled and entered again in both
        // containers.
        request = found->second;
        (void)remove(request);
    } else {
        request = std::make_shared<NUVNetworkFetchRequest>();
        request->identifier = identifier;
    }
    request->url = url;
    request->priority = priority;
    request->completion = std::move(completion);
    request->sessionManager = session;
    request->path = path;
    request->assetID = assetID;
    request->acceptsJPEG = acceptsJPEG;
    request->acceptsGIF = acceptsGIF;
    networkFetchRequestDictionary_[identifier] = request;
    (void)priorityQueue_.add(request);
}

bool NUVNetworkImageRequestQueue::remove(const Request& request) {
    // The entry is erased only if it holds this very object, so removing an older request leaves a
    // newer one with the same identifier in place.
    if (auto found = networkFetchRequestDictionary_.find(request->identifier);
        found != networkFetchRequestDictionary_.end() && found->second == request)
        networkFetchRequestDictionary_.erase(found);
    return priorityQueue_.remove(request);
}

}  // namespace zova
