/*
 * Turns a learner's communication record into the attributes of a viewed event. The record is read
 * on its context's queue, and the event is captured afterwards on the calling thread.
 */
#include "Zova/communications/data/NUVCommonCommunications.hpp"

#include <cstdint>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

// On the record's context queue. The metadata's asset ID is the record's own; the record's stands
// in when the metadata is gone.
platform::Dictionary communicationViewedAttributes(const NUVCommunicationAssetUserData& communication) {
    platform::Dictionary attributes;
    auto metaData = communication.metaData();
    std::optional<std::int64_t> assetID = metaData ? metaData->assetID() : std::nullopt;
    // Also covers metadata that exists but carries no asset ID.
    if (!assetID) assetID = communication.assetID();
    if (assetID) attributes.set("assetID", *assetID);
    if (metaData)
        if (auto principal = metaData->principalAssetID()) attributes.set("principalAssetID", *principal);
    attributes.set("contentType", NUVCommonCommunications::NewsContentType);
    return attributes;
}

}  // namespace

void NUVCommonCommunications::captureCommunicationViewedEvent(
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication) {
    if (!communication) return;
    platform::Dictionary attributes;
    // Fills a local by reference, which works because performAndWait returns after the block has
    // run; with a queued perform the event would go out before the attributes were read.
    const auto read = [&] { attributes = communicationViewedAttributes(*communication); };
    // A record without a context has no queue to wait on, so it is read right here.
    if (auto context = communication->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CommunicationViewedEvent, attributes);
}

}  // namespace zova
