#pragma once
// Where a viewer stopped each video: GET "/NUVService/assets/playback/<asset>/<viewer id>/<ids>"
// (the ids joined with ","; each id and the viewer id one path segment, so content's ids cannot
// reach another route; an empty list leaves the last segment empty and is still sent) answers a list of {"video_id", "playhead_seconds"}. The viewer id is
// NUVPseudonymousID::forLearner, or the one web content brings. Completions run on the HTTP
// completion queue; a sign-out in flight ends the request with NUVNetworkService's cancellation
// error, so the caller hears once either way.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVVideoContinuationNetworkService : public NUVNetworkService {
public:
    static constexpr std::int64_t EncodingErrorCode = 9000;
    static constexpr const char* EncodingErrorMessage = "Could not UTF-8 encode learnerId and assetId";

    // Exactly one of the two after a completed request.
    using Completion = std::function<void(const std::optional<platform::Array>& offsets,
                                          const std::optional<platform::Error>& error)>;

    NUVVideoContinuationNetworkService() = delete;

    static void fetchVideoContinuationProgressWithLearnerId(std::int64_t learnerID, std::int64_t assetId,
                                                            const std::vector<std::string>& videoIds,
                                                            Completion completion);
    static void fetchVideoContinuationProgressForEmbeddedVideosWithViewerID(const std::string& viewerID,
                                                                           std::int64_t assetId,
                                                                           const std::vector<std::string>& videoIds,
                                                                           Completion completion);
    static std::string viewerDigestHex(const platform::Data& digest);
    // A list of objects goes on unchanged; anything else as a list of one empty object.
    static void handlePlaybackOffsetsReply(const std::optional<platform::Value>& response, const Completion& completion);

    // The request's path under the service's base name.
    static std::string playbackPath(const std::string& viewerID, std::int64_t assetId,
                                    const std::vector<std::string>& videoIds);
};

}  // namespace zova
