#pragma once
// A page's own interaction events for the Trackline framework: "trackEvent" with up to four texts
// (category, action, label, type) or "setCustomProperties" with an object. Nothing is answered and
// nothing is reported. Main thread.

namespace platform {
class URL;
}

namespace zova {

class TrackLineEventsHandler {
public:
    static constexpr const char* RoutePrefix = "/zova/submit/tracklineevent/";

    static void handleTrackLineEventRequestWithUrl(const platform::URL& url);
};

}  // namespace zova
