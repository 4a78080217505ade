/*
 * Registers two GET routes on the local back end. The position route splits its path into asset,
 * viewer and id list, then looks each id up in the dictionary its handler captured at install. The
 * tracker route needs no data and answers empty text.
 */
#include "tools/backend/PlaybackEndpoints.hpp"

#include <string>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

bool PlaybackEndpoints::isViewerID(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

BackendReply PlaybackEndpoints::answer(const platform::Dictionary& playback, const RecordedRequest& request) {
    // "<asset>/<viewer>/<ids>"; the ids' segment may be empty.
    std::string rest = request.path.substr(std::string(PlaybackPath).size());
    auto first = rest.find('/');
    auto second = first == std::string::npos ? std::string::npos : rest.find('/', first + 1);
    // Exactly two slashes are needed, so "a/b" and "a/b/1/2" get 404, while "a/b/" passes with no
    // ids and is answered with an empty array.
    if (second == std::string::npos || rest.find('/', second + 1) != std::string::npos)
        return BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404);
    std::string asset = rest.substr(0, first);
    std::string viewer = rest.substr(first + 1, second - first - 1);
    std::string ids = rest.substr(second + 1);
    if (!isViewerID(viewer)) return BackendReply::json(R"({"errorCode":"BAD_VIEWER"})", 400);
    const platform::Value* kept = playback.find(asset);
    platform::Array records;
    // The bound is inclusive, so "7," gives two records: "7", and then an empty id at start 2,
    // which equals the size. An empty list is kept out by the first test.
    for (std::size_t start = 0; !ids.empty() && start <= ids.size();) {
        auto end = ids.find(',', start);
        if (end == std::string::npos) end = ids.size();
        std::string id = ids.substr(start, end - start);
        std::int64_t seconds = 0;
        // An asset or id that is not kept leaves 0, so each id asked for still gets its record, in
        // request order.
        if (kept && kept->dictionary())
            if (const platform::Value* position = kept->dictionary()->find(id)) seconds = position->integerValue().value_or(0);
        records.push_back(platform::Dictionary{{"video_id", id}, {"playhead_seconds", seconds}});
        start = end + 1;
    }
    return BackendReply::json(platform::JSON::write(platform::Value(std::move(records))).value_or("[]"));
}

void PlaybackEndpoints::install(LocalBackend& backend) const {
    backend.setHandler("GET", std::string(PlaybackPath) + "*",
                       [playback = playback_](const RecordedRequest& request) { return answer(playback, request); });
    backend.setHandler("GET", TrackerPath, [](const RecordedRequest&) { return BackendReply::text("", "text/plain"); });
}

}  // namespace zova::backend
