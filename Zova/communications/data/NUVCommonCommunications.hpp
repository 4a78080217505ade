#pragma once
// NUVCommon's operation over the learner's communications: the viewed-communication event (it
// stands on the communication records, above the foundation library that holds NUVCommon).

#include <memory>

namespace zova {

class NUVCommunicationAssetUserData;

struct NUVCommonCommunications {
    static constexpr const char* NewsContentType = "News";

    // Records "CommunicationViewedEvent" for the learner's record: "assetID" and
    // "principalAssetID" of its metadata, and "contentType" "News". What is missing is left out: a
    // record without metadata records its own asset ID and the content type; no record records
    // nothing. The record is read on its context's queue (waiting for it there), so any thread may
    // call.
    static void captureCommunicationViewedEvent(const std::shared_ptr<NUVCommunicationAssetUserData>& communication);
};

}  // namespace zova
