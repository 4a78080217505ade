#pragma once
// The bytes a loading request asks for: the whole resource, or a range (from an HTTP Range
// header). The delegate hands bytes with respondWithData, as often as it likes; they reach the
// engine untouched, in order. Any thread.

#include <cstdint>
#include <functional>
#include <mutex>

#include "Platform/foundation/Value.hpp"

namespace platform {

class AssetResourceLoadingDataRequest {
public:
    AssetResourceLoadingDataRequest(std::int64_t offset, std::int64_t length, bool toEnd,
                                    std::function<bool(const Data&)> deliver)
        : requestedOffset_(offset), requestedLength_(length), toEnd_(toEnd), currentOffset_(offset),
          deliver_(std::move(deliver)) {}

    std::int64_t requestedOffset() const { return requestedOffset_; }
    // The length asked for; for the whole resource, the largest 64-bit value.
    std::int64_t requestedLength() const { return requestedLength_; }
    bool requestsAllDataToEndOfResource() const { return toEnd_; }
    // The offset of the next byte to hand.
    std::int64_t currentOffset() const;

    // Ignored once the request is finished or cancelled.
    void respondWithData(const Data& data);

private:
    std::int64_t requestedOffset_;
    std::int64_t requestedLength_;
    bool toEnd_;
    mutable std::mutex mutex_;
    std::int64_t currentOffset_;
    std::function<bool(const Data&)> deliver_;
};

}  // namespace platform
