/*
 * Finds hosted videos by id and picks from a found video what can be downloaded or shown as
 * subtitles. findVideo passes straight to fetchVideo, which wraps the caller's completion in
 * reportVideoLookup before anything can fail, so a missing catalogue and a failed lookup are
 * recorded in the same way. The other functions work only on the video or track list handed to
 * them. Nothing is kept between calls: the catalogue is built again from the settings for each
 * lookup.
 */
#include "Zova/media/data/NUVHostedVideoLookups.hpp"

#include <cctype>
#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/VideoCatalog.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

// Works byte by byte. The cast to unsigned char matters because std::tolower is undefined for
// negative values, which bytes of 0x80 and up become where char is signed.
std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing URL, one that does not parse and one without a scheme all count as not https.
bool isHTTPS(const std::optional<std::string>& url) {
    if (!url) return false;
    auto parsed = platform::URL::parse(*url);
    return parsed && parsed->scheme() == std::optional<std::string>("https");
}

}  // namespace

void NUVHostedVideoLookups::findVideo(const std::string& videoID, LookupCompletion completion) {
    fetchVideo(videoID, std::move(completion));
}

void NUVHostedVideoLookups::fetchVideo(const std::string& videoID, LookupCompletion completion) {
    // From here on only the wrapped completion is used; the original has been moved into it.
    auto reported = reportVideoLookup(videoID, std::move(completion));
    auto host = NUVBCOVVideo::catalogHost();
    auto account = NUVBCOVVideo::accountId();
    auto key = NUVBCOVVideo::policyKey();
    // make is reached only with all three settings present, and a null result from it ends in the
    // same error branch as a missing setting.
    auto catalog = host && account && key ? platform::VideoCatalog::make(*host, *account, *key) : nullptr;
    if (!catalog) {
        // Here the completion runs before fetchVideo returns, on the caller's own thread, so a
        // caller must not rely on the answer coming later.
        reported(nullptr, std::nullopt, NUVErrorAdditions::errorWithCode(9000, "No hosted-video catalogue is set up"));
        return;
    }
    // The handler holds its own copy of the wrapped completion, so the answer does not depend on
    // this call's locals.
    catalog->findVideoWithVideoID(videoID, [reported](std::shared_ptr<const platform::HostedVideo> video,
                                                      std::optional<platform::Dictionary> document,
                                                      std::optional<platform::Error> error) {
        reported(video, document, error);
    });
}

NUVHostedVideoLookups::LookupCompletion NUVHostedVideoLookups::reportVideoLookup(const std::string& videoID,
                                                                            LookupCompletion completion) {
    // The id is captured by value because the reference parameter may be gone by the time the
    // answer arrives.
    return [videoID, completion = std::move(completion)](const Video& video, const std::optional<platform::Dictionary>& reply,
                                                         const std::optional<platform::Error>& error) {
        // A video that comes together with an error still counts as a failure here, yet both are
        // handed on below.
        if (!video || error) {
            platform::Dictionary attributes{{"videoID", videoID}, {"videoType", "BrightCoveVideo"}, {"failureType", "findVideo"}};
            // With neither a video nor an error the event goes out without this key.
            if (error) attributes.set("brightCoveResponseError", error->localizedDescription());
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, attributes);
        }
        // The completion may be empty; the failure has been recorded by then all the same.
        if (completion) completion(video, reply, error);
    };
}

std::vector<platform::HostedVideo::Source> NUVHostedVideoLookups::mp4Sources(const platform::HostedVideo& video) {
    return video.mp4Sources();
}

std::optional<std::string> NUVHostedVideoLookups::findOfflineVideoURL(const platform::HostedVideo& video) {
    auto sources = mp4Sources(video);
    if (sources.empty()) return std::nullopt;
    // Takes the first entry whatever its scheme, and gives none if that entry has no URL, even
    // when later ones do.
    return sources.front().url;
}

std::optional<platform::Dictionary> NUVHostedVideoLookups::findOfflineVideo(const platform::HostedVideo& video) {
    for (const auto& source : mp4Sources(video)) {
        // Also skips sources without a URL, which is why the URL can be dereferenced below. With
        // http at 3000, https at 2000 and https at 1000 in that order, the one at 2000 is
        // returned.
        if (!isHTTPS(source.url)) continue;
        const platform::Value* size = source.properties.find("size");
        return platform::Dictionary{{NUVBCOVVideo::kBrightCoveVideoURL(), *source.url},
                                    {NUVBCOVVideo::kBrightCoveVideoSize(), size ? *size : platform::Value(0)}};
    }
    return std::nullopt;
}

platform::Array NUVHostedVideoLookups::textTracksForAppLocales(const platform::Array& tracks) {
    platform::Array kept;
    if (tracks.empty()) return kept;
    // Locales form the outer loop so that the result follows their order, not the tracks'. With
    // locales "en", "es" and tracks "es", "EN", "en", the result is "EN", "es". Only the track's
    // side is lower-cased, so a locale has to be in lower case to match.
    for (const auto& locale : NUVBCOVVideo::availableLocales()) {
        for (const auto& track : tracks) {
            auto language = track[platform::HostedVideo::SourceLanguageKey].textValue();
            if (language && lowerCased(*language) == locale) {
                kept.push_back(track);
                // Stops at the first match; later tracks in the same language are left out.
                break;
            }
        }
    }
    return kept;
}

std::optional<platform::Array> NUVHostedVideoLookups::findSubtitlesForDisplay(const platform::HostedVideo& video) {
    const platform::Array* tracks = video.properties[platform::HostedVideo::TextTracksKey].array();
    if (!tracks) return std::nullopt;
    // One entry that is not a map rejects the whole list, before any filtering.
    for (const auto& track : *tracks)
        if (!track.dictionary()) return std::nullopt;
    auto kept = textTracksForAppLocales(*tracks);
    // A returned array therefore holds at least one track.
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace zova
