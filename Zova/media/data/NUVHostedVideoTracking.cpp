/*
 * Ties playback of hosted videos to the vendor's analytics in two separate steps.
 * makeAnalyticsUserID derives the learner's id, writes it to the shared playback configuration and
 * returns it for the caller to keep. sendTrackerRequest takes that id with the video id and the
 * texts made by durationText and rangeText, has trackerURL build the address and sends it. No
 * state is held here; the shared configuration is what the first step changes.
 */
#include "Zova/media/data/NUVHostedVideoTracking.hpp"

#include <cstdio>

#include "Platform/media/hosted/HostedPlaybackConfiguration.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

std::optional<std::string> NUVHostedVideoTracking::makeAnalyticsUserID() {
    auto& session = NUVAppSession::sharedSession();
    auto learnerID = session.learnerID();
    if (!learnerID) return std::nullopt;
    auto userID = NUVPseudonymousID::forLearner(*learnerID);
    if (!userID) return std::nullopt;
    // In view-as mode an empty value replaces the entry, which clears an id set earlier, though
    // the id is still returned below.
    platform::Value entry = session.isViewAsMode() ? platform::Value()
                                                   : platform::Value(platform::Dictionary{{PrivateUserKey, *userID}});
    platform::HostedPlaybackConfiguration::shared().setValue(std::move(entry),
                                                             platform::HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
    return userID;
}

// One decimal, so 12.34 becomes "12.3". snprintf never writes past the buffer and ends the text
// even if it has to cut it.
std::string NUVHostedVideoTracking::durationText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// Rounds to a whole number rather than truncating: 7.6 becomes "8".
std::string NUVHostedVideoTracking::rangeText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", seconds);
    return text;
}

std::optional<platform::URL> NUVHostedVideoTracking::trackerURL(const std::string& videoID, const std::string& duration,
                                                                const std::string& range, const std::string& userID) {
    auto host = NUVBCOVVideo::trackerHost();
    // Only the host is required; a missing account, player or web player host goes in as empty
    // text.
    if (!host) return std::nullopt;
    const std::string account = NUVBCOVVideo::defaultAccountID().value_or("");
    // "%2F" is an escaped slash, so host, account and player stay one query value: "h", "1" and
    // "p" give "h%2F1%2Fp_default".
    const std::string player = NUVBCOVVideo::webPlayerHost().value_or("") + "%2F" + account + "%2F" +
                               NUVBCOVVideo::playerID().value_or("") + "_default";
    // Both ends are the same position: "15" gives "15..15", used for both range parameters.
    const std::string span = range + ".." + range;
    // The arguments are joined in as given, with no escaping, so callers pass text that already
    // fits a query value.
    std::string text = *host + TrackerPath + "?domain=videocloud&platform=video-js&account=" + account +
                       "&platform_version=7.10.0&player=" + player + "&event=video_engagement&video=" + videoID +
                       "&video_duration=" + duration + "&user=" + userID + "&qos.derived_range=" + span +
                       "&range=" + span;
    return platform::URL::parse(text);
}

void NUVHostedVideoTracking::sendTrackerRequest(const std::string& videoID, const std::string& duration,
                                                const std::string& range, const std::string& userID) {
    auto url = trackerURL(videoID, duration, range, userID);
    // Without a URL nothing is printed or sent.
    if (!url) return;
    platform::URLRequest request(*url);
    request.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
    request.timeoutInterval = RequestTimeout;
    std::printf("%s%s\n", OutputPrefix, url->absoluteString().c_str());
    // Flushed so the line appears at once even when standard output is buffered.
    std::fflush(stdout);
    // The handler accepts whatever arguments come and drops them; the request starts only with
    // resume.
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(std::move(request), [](auto&&...) {});
    if (task) task->resume();
}

}  // namespace zova
