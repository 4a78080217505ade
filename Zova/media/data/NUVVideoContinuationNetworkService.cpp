/*
 * Asks the server where a viewer stopped a set of videos. The learner variant first derives the
 * viewer id and then joins the viewer-id variant, which builds the path with playbackPath and
 * sends the GET. A reply passes through handlePlaybackOffsetsReply, which always reports offsets;
 * errors come only from a failed id derivation or a failed request.
 */
#include "Zova/media/data/NUVVideoContinuationNetworkService.hpp"

#include <algorithm>

#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"

namespace zova {

std::string NUVVideoContinuationNetworkService::playbackPath(const std::string& viewerID, std::int64_t assetId,
                                                             const std::vector<std::string>& videoIds) {
    std::string joined;
    for (std::size_t i = 0; i < videoIds.size(); ++i) {
        if (i) joined += ",";
        // Each id is made a segment before joining, so the commas added here stay separators.
        // Asset 7, viewer "v" and ids "a", "b" give "assets/playback/7/v/a,b".
        joined += listPathSegment(videoIds[i]);
    }
    return "assets/playback/" + std::to_string(assetId) + "/" + listPathSegment(viewerID) + "/" + joined;
}

void NUVVideoContinuationNetworkService::fetchVideoContinuationProgressWithLearnerId(
    std::int64_t learnerID, std::int64_t assetId, const std::vector<std::string>& videoIds, Completion completion) {
    auto viewerID = NUVPseudonymousID::forLearner(learnerID);
    if (!viewerID) {
        // Runs before the function returns, on the caller's thread, and no request is made.
        if (completion) completion(std::nullopt, NUVErrorAdditions::errorWithCode(EncodingErrorCode, EncodingErrorMessage));
        return;
    }
    fetchVideoContinuationProgressForEmbeddedVideosWithViewerID(*viewerID, assetId, videoIds, std::move(completion));
}

void NUVVideoContinuationNetworkService::fetchVideoContinuationProgressForEmbeddedVideosWithViewerID(
    const std::string& viewerID, std::int64_t assetId, const std::vector<std::string>& videoIds, Completion completion) {
    std::string path = appendBaseName("/" + playbackPath(viewerID, assetId, videoIds));
    // Each handler holds its own copy of the completion, since either may be the one that runs.
    sharedService()->GET(
        path, platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            handlePlaybackOffsetsReply(reply, completion);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            if (completion) completion(std::nullopt, error);
        });
}

std::string NUVVideoContinuationNetworkService::viewerDigestHex(const platform::Data& digest) {
    return NUVPseudonymousID::digestHex(digest);
}

void NUVVideoContinuationNetworkService::handlePlaybackOffsetsReply(const std::optional<platform::Value>& response,
                                                                    const Completion& completion) {
    // The completion may be empty, and then the reply is dropped unread.
    if (!completion) return;
    const platform::Array* list = response ? response->array() : nullptr;
    // An empty list passes this test and goes on as an empty list, while a single entry that is
    // not an object rejects the whole reply.
    if (list && std::all_of(list->begin(), list->end(), [](const platform::Value& item) { return item.dictionary(); })) {
        completion(*list, std::nullopt);
        return;
    }
    // A missing or differently shaped reply is reported without an error, so callers must expect
    // an object with no fields: [{...}, 3] arrives as [{}].
    completion(platform::Array{platform::Value(platform::Dictionary{})}, std::nullopt);
}

}  // namespace zova
