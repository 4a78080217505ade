#include "Zova/web/ui/TrackLineEventsHandler.hpp"

#include <array>
#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/LogAttribute.hpp"
#include "Trackline/support/String.hpp"

namespace zova {

namespace {

// eventData's texts by position; a fourth is passed on, though the text-typed log replaces it.
constexpr std::array<trackline::LogAttribute, 4> TrackLineEventsPositions{
    trackline::LogAttribute::evtCategory, trackline::LogAttribute::evtAction, trackline::LogAttribute::evtLabel,
    trackline::LogAttribute::evtType};

std::optional<trackline::Attributes> TrackLineEventsTexts(const platform::Value& data) {
    const platform::Array* elements = data.array();
    if (!elements) return std::nullopt;
    trackline::Attributes attributes;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const std::string* text = (*elements)[i].text();
        // One element that is no text makes the whole list unusable, also past the fourth.
        if (!text) return std::nullopt;
        if (i < TrackLineEventsPositions.size()) attributes[TrackLineEventsPositions[i]] = *text;
    }
    return attributes;
}

}  // namespace

void TrackLineEventsHandler::handleTrackLineEventRequestWithUrl(const platform::URL& url) {
    // The path is decoded once by the URL; the payload is not decoded again.
    const std::string path = url.path();
    const std::string prefix = RoutePrefix;
    if (trackline::String::length(path) < trackline::String::length(prefix)) return;
    const std::string text = trackline::String::substringFromIndex(path, trackline::String::length(prefix));
    auto payload = platform::JSON::parse(text, nullptr, true);
    if (!payload || !payload->isDictionary()) return;

    const std::string* type = (*payload)["eventType"].text();
    if (!type) return;
    const platform::Value& data = (*payload)["eventData"];
    if (*type == "setCustomProperties") {
        const platform::Dictionary* properties = data.dictionary();
        if (!properties) return;
        trackline::Trackline::log(*type, {}, *properties);
    } else if (*type == "trackEvent") {
        auto attributes = TrackLineEventsTexts(data);
        if (!attributes) return;
        trackline::Trackline::log(*type, std::move(*attributes));
    }
}

}  // namespace zova
