#pragma once
// The image fetcher's waiting requests: a priority queue (the higher priority first) and a
// dictionary from identifier to request; a request is in one exactly while it is in the other.
// Not locked: the fetcher holds its lock around every use.
//
// Equal priorities compare as the same, so a request joining n waiting ones of equal priority
// goes to index (n - 1) / 2 + 1 (the place the halving search stops), not to the back.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Zova/api/NUVNetworkFetchRequest.hpp"
#include "Zova/foundation/PriorityQueue.hpp"

namespace zova {

class NUVNetworkImageRequestQueue {
public:
    using Request = std::shared_ptr<NUVNetworkFetchRequest>;

    NUVNetworkImageRequestQueue();

    // A waiting request of the same identifier is taken out, given the new URL, priority,
    // completion, session, path and item (its earlier completion is never called) and put back;
    // otherwise a new request is queued.
    void addRequestToQueue(const std::string& url, std::int64_t assetID, const std::string& path,
                           const std::shared_ptr<platform::URLSession>& session, float priority,
                           const std::string& identifier, NUVImageFetchCompletion completion, bool acceptsJPEG,
                           bool acceptsGIF = false);
    // Always true: the request is no longer queued.
    bool remove(const Request& request);
    // The waiting requests in queue order (a copy).
    std::vector<Request> array() const { return priorityQueue_.toArray(); }
    std::size_t count() const { return priorityQueue_.size(); }

private:
    std::unordered_map<std::string, Request> networkFetchRequestDictionary_;
    PriorityQueue<Request> priorityQueue_;
};

}  // namespace zova
