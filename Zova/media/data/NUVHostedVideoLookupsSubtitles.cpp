// The lookups that choose what a player streams and which subtitle it shows.
#include <algorithm>
#include <cctype>

#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/services/SystemLog.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"

namespace zova {
namespace {

std::string subtitlesLowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The first source's URL is the fallback, and the search then runs over all sources in order. With
// an https MP4 first and an https ".m3u8" second, the second is returned on the filter's scheme;
// with the MP4 alone, its URL comes back as it is.
std::optional<platform::URL> NUVHostedVideoLookups::captionFilteredSourceURL(const Video& video) {
    if (!video || video->sources.empty() || !video->sources.front().url) return std::nullopt;
    auto fallback = platform::URL::parse(*video->sources.front().url);
    // Checked before the search, so a first source whose URL does not parse ends the call even if
    // a later one is a playlist.
    if (!fallback) return std::nullopt;
    // The video is shared and const, so the reduced track list goes into an updated copy.
    auto updated = video->updated([](platform::HostedVideo& copy) {
        const platform::Array* tracks = copy.properties[platform::HostedVideo::TextTracksKey].array();
        // The new list is complete before set replaces the one that tracks points into.
        if (tracks) copy.properties.set(platform::HostedVideo::TextTracksKey, textTracksForAppLocales(*tracks));
    });
    for (const auto& source : updated.sources) {
        if (!source.url) continue;
        auto url = platform::URL::parse(*source.url);
        // The suffix test is case-sensitive: ".M3U8" does not match.
        if (!url || url->scheme() != std::optional<std::string>("https") || !url->lastPathComponent().ends_with(".m3u8"))
            continue;
        // The first matching playlist decides. If its URL cannot be rewritten, the failure is
        // logged and the fallback returned, without trying later sources.
        if (auto filtered = HLSClosedCaptionFilterer::withScheme(*url, HLSClosedCaptionFilterer::Scheme)) return filtered;
        static const platform::SystemLog log("com.qum.trelby.zova", "NUVBrightCovePlayer");
        log.error("🎬 Error creating zovavideo:// URL from: " + url->absoluteString());
        return fallback;
    }
    return fallback;
}

// Candidates are the app's selected locale first, then the available ones, so the same locale can
// appear twice.
SubtitlePreference NUVHostedVideoLookups::preferredSubtitleLocale() {
    SubtitlePreference preference;
    if (auto selected = NUVLocalization::sharedLocalizer().selectedLocaleCode()) {
        std::string code = *selected;
        // Only the first underscore changes: "es_MX" becomes "es-mx" once lower-cased.
        if (auto at = code.find('_'); at != std::string::npos) code[at] = '-';
        preference.candidateLocales.push_back(subtitlesLowerCased(std::move(code)));
    }
    for (auto& locale : NUVBCOVVideo::availableLocales()) preference.candidateLocales.push_back(std::move(locale));

    auto stored = platform::UserDefaults::standard().string(NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
    // Without a stored choice the candidates are still filled in and the other fields keep their
    // defaults.
    if (!stored) return preference;
    preference.storedLocale = stored;
    // The stored text stays "off" in the result, while subtitlesOn is left at its default.
    if (*stored == "off") return preference;
    // Any other stored text turns subtitles on, even one that is no candidate;
    // storedLocaleIsCandidate tells the two apart.
    preference.subtitlesOn = true;
    // Lower-cased for the comparison only; storedLocale keeps the spelling it was saved with.
    const std::string lowered = subtitlesLowerCased(*stored);
    preference.storedLocaleIsCandidate =
        std::find(preference.candidateLocales.begin(), preference.candidateLocales.end(), lowered) !=
        preference.candidateLocales.end();
    return preference;
}

bool NUVHostedVideoLookups::selectSubtitle(const std::string& locale, const platform::MediaSelectionGroup& group,
                                         platform::PlayerItem& item) {
    const std::string wanted = subtitlesLowerCased(locale);
    for (const auto& option : group.options()) {
        if (!option || !option->localeIdentifier) continue;
        // The whole identifier has to match: "EN" finds "en", but "en" does not find "en-US".
        if (subtitlesLowerCased(*option->localeIdentifier) != wanted) continue;
        // The item is first touched here, so a search without a match leaves its selection alone.
        item.selectMediaOption(option, group);
        return true;
    }
    return false;
}

}  // namespace zova
