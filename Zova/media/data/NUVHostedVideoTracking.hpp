#pragma once
// What a hosted-video screen tells the video vendor's analytics: the learner's pseudonymous user
// id in the vendor player's private session setting (cleared in view-as mode), and, every 5 s of
// playback, one engagement request to the tracker. The screen keeps the user id and calls these.
// Requests are fire and forget: their replies are ignored, nothing is retried. Any thread.

#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"

namespace zova {

struct NUVHostedVideoTracking {
    static constexpr const char* TrackerPath = "/v2/tracker";
    static constexpr const char* PrivateUserKey = "privateUser";
    static constexpr const char* OutputPrefix = "🎥 Brightcove Tracker: ";
    static constexpr double RequestTimeout = 60;

    // The signed-in learner's user id (also in view-as mode); none without a learner, and then the
    // vendor setting is left alone.
    [[nodiscard]] static std::optional<std::string> makeAnalyticsUserID();

    // The duration in seconds as "%.1f", a position as "%.0f".
    static std::string durationText(double seconds);
    static std::string rangeText(double seconds);

    // The tracker's address with its query in the fixed order; none without a tracker host or
    // when the parts make no URL.
    [[nodiscard]] static std::optional<platform::URL> trackerURL(const std::string& videoID, const std::string& duration,
                                                                 const std::string& range, const std::string& userID);
    // Writes the address to standard output and starts the request on the shared URL session.
    static void sendTrackerRequest(const std::string& videoID, const std::string& duration, const std::string& range,
                                   const std::string& userID);
};

}  // namespace zova
