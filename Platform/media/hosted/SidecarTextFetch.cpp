/*
 * Fetches a video's sidecar text tracks in parallel and hands over one result when all have
 * answered. Each listed track gives exactly one answer, either a parsed track or an error, and a
 * shared Gathering stores it under the track's index and counts down. The last answer packs the
 * result and posts it to the session's delegate queue. A track that fails does not stop the
 * others.
 */
#include "Platform/media/internal/SidecarTextFetch.hpp"

#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/internal/LanguageCodes.hpp"
#include "Platform/media/text/WebVTTDocument.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform::media_detail {
namespace {

Error trackError(const std::string& description) {
    return makeError(HostedPlaybackController::ErrorDomain, HostedPlaybackController::UnreadableTextTrack, description);
}

MediaLegibleOptionDescription optionOf(const Dictionary& track, std::size_t index) {
    MediaLegibleOptionDescription option;
    auto language = track[HostedVideo::SourceLanguageKey].textValue();
    auto label = track["label"].textValue();
    if (language && !language->empty()) {
        option.localeIdentifier = language;
        option.extendedLanguageTag = language;
    }
    // Cut at the first '-' or '_': "en-US" gives "en"; a tag without either is taken whole.
    std::string primary = language ? language->substr(0, language->find_first_of("-_")) : std::string();
    // A label wins over the language name; with neither, the track at index 2 is called "Subtitles
    // 3".
    option.displayName = label && !label->empty() ? *label
                         : !primary.empty()       ? languageDisplayName(primary)
                                                  : "Subtitles " + std::to_string(index + 1);
    if (label && !label->empty()) option.title = label;
    option.mediaType = "sbtl";
    return option;
}

// The state shared by the handlers of one fetch, which keep it alive through their shared
// pointers. The mutex guards the slots, the count, the tasks and the handover of done.
struct Gathering {
    std::mutex mutex;
    std::vector<std::optional<SidecarTextTrack>> tracks;
    std::vector<std::optional<Error>> errors;
    std::size_t pending = 0;
    std::shared_ptr<DispatchQueue> queue;
    std::function<void(SidecarTextFetchResult)> done;
    // Held until all have answered: a task waiting for a free connection is held by nobody else.
    std::vector<std::shared_ptr<URLSessionDataTask>> tasks;

    // An index past the list only counts down. The last answer hands the result on, on the queue.
    void answer(std::size_t index, std::optional<SidecarTextTrack> track, std::optional<Error> error) {
        SidecarTextFetchResult result;
        std::function<void(SidecarTextFetchResult)> finish;
        {
            std::lock_guard lock(mutex);
            if (index < tracks.size()) {
                tracks[index] = std::move(track);
                errors[index] = std::move(error);
            }
            if (--pending > 0) return;
            // Walked by index, so the result keeps the list's order whatever order the answers
            // came in. If track 1 of 0 to 2 fails, tracks holds 0 and 2, and errors holds the one
            // for 1.
            for (auto& t : tracks)
                if (t) result.tracks.push_back(std::move(*t));
            for (auto& e : errors)
                if (e) result.errors.push_back(std::move(*e));
            // Moved out under the lock and run later from the queue, so done never runs with the
            // mutex held.
            finish = std::move(done);
            // The handlers hold this object and it holds their tasks; clearing the list breaks
            // that cycle.
            tasks.clear();
        }
        queue->async([finish = std::move(finish), result = std::move(result)]() mutable {
            if (finish) finish(std::move(result));
        });
    }
};

}  // namespace

void fetchSidecarTextTracks(const std::shared_ptr<URLSession>& session, const Array& tracks, std::size_t maxTracks,
                            std::size_t maxCues, std::function<void(SidecarTextFetchResult)> done) {
    auto gathering = std::make_shared<Gathering>();
    gathering->tracks.resize(tracks.size());
    gathering->errors.resize(tracks.size());
    // Two tracks start at 3. Tracks refused in the loop answer at once, and without the extra
    // count they could finish the gathering before the remaining tasks are stored and started.
    gathering->pending = tracks.size() + 1;  // one more, given up once every fetch is under way
    gathering->queue = session->delegateQueue();
    gathering->done = std::move(done);
    std::vector<std::shared_ptr<URLSessionDataTask>> tasks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Dictionary* track = tracks[i].dictionary();
        auto src = track ? (*track)[HostedVideo::SourceURLKey].textValue() : std::nullopt;
        auto url = src ? URL::parse(*src) : std::nullopt;
        // Tracks past the limit are not fetched, but each still answers with its own error, as the
        // count includes them.
        if (i >= maxTracks) {
            gathering->answer(i, std::nullopt, trackError("More than " + std::to_string(maxTracks) + " text tracks"));
            continue;
        }
        // A host is required, so a relative path such as "subs/en.vtt" is refused here instead of
        // being requested.
        if (!url || !url->host()) {
            gathering->answer(i, std::nullopt, trackError("Text track " + std::to_string(i + 1) + " names no file"));
            continue;
        }
        // track cannot be null here: without a dictionary there is no src, hence no url, and the
        // check above has moved on.
        auto option = optionOf(*track, i);
        URLRequest request(*url);
        request.setValue("text/vtt", "Accept");
        tasks.push_back(session->dataTaskWithRequest(
            std::move(request), [gathering, i, option, maxCues, name = *src](
                                    const Data& data, const std::shared_ptr<const HTTPURLResponse>& response,
                                    const std::optional<Error>& error) {
                if (error) return gathering->answer(i, std::nullopt, error);
                // A missing response counts as status 0, which falls outside 200 to 299 and is
                // reported like any other bad answer.
                int status = response ? response->statusCode : 0;
                if (status < 200 || status > 299)
                    return gathering->answer(
                        i, std::nullopt, trackError("The text track " + name + " answered " + std::to_string(status)));
                auto document = WebVTTDocument::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
                if (!document) return gathering->answer(i, std::nullopt, trackError("The text track " + name + " is no WebVTT document"));
                // A track over the limit is left out whole, not cut short; exactly maxCues cues
                // still pass.
                if (document->cues.size() > maxCues)
                    return gathering->answer(i, std::nullopt,
                                             trackError("The text track " + name + " has more than " +
                                                        std::to_string(maxCues) + " cues"));
                gathering->answer(i, SidecarTextTrack{option, std::move(document->cues)}, std::nullopt);
            }));
    }
    {
        // Stored before any task is resumed, since a handler may answer from another thread as
        // soon as its task runs.
        std::lock_guard lock(gathering->mutex);
        gathering->tasks = tasks;
    }
    for (const auto& task : tasks) task->resume();
    // The extra count: the result goes out also when nothing was fetched.
    gathering->answer(tracks.size(), std::nullopt, std::nullopt);
}

}  // namespace platform::media_detail
