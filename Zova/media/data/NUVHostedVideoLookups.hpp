#pragma once
// The hosted-video lookups that need no player screen: finding a video in the catalogue (a failed
// lookup records "ContentUnavailableEventType"), its downloadable copy and its subtitle tracks in
// the app's locales. The hosted-video screen NUVBrightCovePlayer inherits these publicly, so its
// callers write NUVBrightCovePlayer::fetchVideo; the task layer, below the screens, calls them here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Zova/media/data/SubtitlePreference.hpp"

namespace platform {
class MediaSelectionGroup;
class PlayerItem;
}  // namespace platform

namespace zova {

struct NUVHostedVideoLookups {
    using Video = std::shared_ptr<const platform::HostedVideo>;
    // The video or none, the catalogue's JSON reply or none, the error or none; on the catalogue's
    // queue.
    using LookupCompletion = std::function<void(const Video& video, const std::optional<platform::Dictionary>& reply,
                                                const std::optional<platform::Error>& error)>;

    // fetchVideo, for the older callers.
    static void findVideo(const std::string& videoID, LookupCompletion completion);
    // Without a catalogue (no address, account or key setting) the completion gets an error, so
    // the caller ends as after a failed lookup.
    static void fetchVideo(const std::string& videoID, LookupCompletion completion);
    // The step every lookup's answer passes: without a video, or with an error, records event 24
    // ("videoID", "videoType" "BrightCoveVideo", "failureType" "findVideo", the error's text as
    // "brightCoveResponseError"); then the completion with the answer unchanged.
    static LookupCompletion reportVideoLookup(const std::string& videoID, LookupCompletion completion);

    // The MP4 sources, the highest average bitrate first (a source without one last, equal ones in
    // their order).
    static std::vector<platform::HostedVideo::Source> mp4Sources(const platform::HostedVideo& video);
    static std::optional<std::string> findOfflineVideoURL(const platform::HostedVideo& video);
    // The first https MP4 source as {"url": ..., "size": its size or 0}; none without one.
    static std::optional<platform::Dictionary> findOfflineVideo(const platform::HostedVideo& video);
    // At most one track per app locale, in the locales' order (the track's language lower-cased
    // equal to the locale).
    static platform::Array textTracksForAppLocales(const platform::Array& tracks);
    // The video's tracks reduced to the app's locales; none when nothing is left or the video's
    // list is not a list of maps.
    static std::optional<platform::Array> findSubtitlesForDisplay(const platform::HostedVideo& video);

    // What a player streams: the first https ".m3u8" source of the video (its tracks reduced to
    // the app's locales) on the "zovavideo" scheme, for the caption filter; else the first
    // source's URL unchanged; none without sources or when the first has no URL.
    static std::optional<platform::URL> captionFilteredSourceURL(const Video& video);
    // The stored subtitle choice of the signed-in learner against the app's locales.
    static SubtitlePreference preferredSubtitleLocale();
    // Selects the group's first option whose locale, lower-cased, is the given one lower-cased;
    // false, and nothing changes, without one. On the queue that holds the item.
    static bool selectSubtitle(const std::string& locale, const platform::MediaSelectionGroup& group,
                               platform::PlayerItem& item);
};

}  // namespace zova
