/*
 * Records an achievement or badge submitted by a page as a custom metrics event and, if the page
 * named a callback, calls it. Both public handlers run the same NUVCustomAwardSubmit and differ
 * only in the constant they hand it. The payload, the title, the description and the callback name
 * are all checked before the event is captured, so a refused submission leaves no event behind.
 */
#include "Zova/web/ui/NUVCustomAchievementAndBadgeRequestHandler.hpp"

#include <optional>
#include <string>

#include "Platform/web/WebView.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

namespace {

// What differs between the two routes: the reports, and how the event names itself.
struct NUVCustomAwardKind {
    // readPayload cuts the decoded path by this text's length, so it must be the prefix by which
    // the request was routed here.
    const char* prefix;
    const char* missingTitle;
    const char* missingDescription;
    const char* eventSubName;
    const char* customEventType;
    // Decides whether the event has the "experiencePoints" attribute at all; without it the
    // attribute is left out, not sent as 0.
    bool hasExperiencePoints;
};

// The initializers follow the order of the fields. The first five are all plain strings, so
// swapping two of them would still compile.
constexpr NUVCustomAwardKind NUVCustomAchievementKind{
    NUVCustomAchievementAndBadgeRequestHandler::AchievementPrefix, "Required custom achievement title is missing",
    "Required custom achievement description is missing", "HTMLPlayerCustomAchievementEvent", "customAchievement", true};
constexpr NUVCustomAwardKind NUVCustomBadgeKind{
    NUVCustomAchievementAndBadgeRequestHandler::BadgePrefix, "Required custom badge title is missing",
    "Required custom badge description is missing", "HTMLPlayerCustomBadgeEvent", "customBadge", false};

// A whole JSON number; anything else (a text, a fraction, a boolean) is 0, so what is sent is
// always a number the page meant as one.
std::int64_t NUVCustomAwardExperiencePoints(const platform::Value& payload) {
    // Unlike identifiers, a text is not converted: 50 gives 50, but "50" gives 0, as does a
    // missing key.
    const platform::Value* points = NUVContentRequestHandler::value(payload, "expPoints");
    return points ? points->wholeNumberValue().value_or(0) : 0;
}

void NUVCustomAwardSubmit(const NUVCustomAwardKind& kind, const platform::URL& url, platform::WebView& webView,
                          std::int64_t assetID, std::int64_t principalAssetID) {
    std::optional<platform::Value> payload =
        NUVContentRequestHandler::payload(url, kind.prefix, webView, "Error parsing achievement sumission: %@");
    // payload has already reported the reason to the page.
    if (!payload) return;
    // Only texts are stored and sent: any other title or description counts as missing.
    std::optional<std::string> title = NUVContentRequestHandler::text(*payload, "title");
    // The title is checked first and ends the call, so a payload lacking both texts gets only this
    // report. An empty title is still a text and passes.
    if (!title) return NUVAdditions::reportZovaErrorWithMessage(webView, kind.missingTitle);
    std::optional<std::string> description = NUVContentRequestHandler::text(*payload, "description");
    if (!description) return NUVAdditions::reportZovaErrorWithMessage(webView, kind.missingDescription);
    // A name that is not a function name makes the call malformed: nothing is recorded.
    std::optional<NUVContentRequestHandler::CallbackName> name;
    // The callback is optional, but callbackName reports a missing key as an error, so its
    // presence is tested first. A JSON null counts as absent.
    if (NUVContentRequestHandler::value(*payload, "successCallback")) {
        name = NUVContentRequestHandler::callbackName(*payload, "successCallback", webView);
        if (!name) return;
    }

    // Both asset numbers come from the caller and not from the payload, so a page cannot set them
    // through its JSON.
    platform::Dictionary attributes{{"assetID", assetID},
                                    {"principalAssetID", principalAssetID},
                                    {"title", *title},
                                    {"description", *description},
                                    {"eventSubName", kind.eventSubName},
                                    {"customEventType", kind.customEventType}};
    if (kind.hasExperiencePoints) attributes.set("experiencePoints", NUVCustomAwardExperiencePoints(*payload));
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CustomEvent, attributes);

    // Answered after the capture, so the page is called back only once the event has been handed
    // over. With identifier 7 the title is the second argument; without a usable identifier it is
    // the first.
    if (name)
        NUVContentRequestHandler::answer(webView, *name, NUVContentRequestHandler::identifier(*payload),
                                         {NUVContentRequestHandler::ReplyValue::text(*title),
                                          NUVContentRequestHandler::ReplyValue::text(std::string())});
}

}  // namespace

void NUVCustomAchievementAndBadgeRequestHandler::handleSubmitCustomAchievementRequest(const platform::URL& url,
                                                                                     platform::WebView& webView,
                                                                                     std::int64_t assetID,
                                                                                     std::int64_t principalAssetID) {
    NUVCustomAwardSubmit(NUVCustomAchievementKind, url, webView, assetID, principalAssetID);
}

void NUVCustomAchievementAndBadgeRequestHandler::handleSubmitCustomBadgeRequest(const platform::URL& url,
                                                                               platform::WebView& webView,
                                                                               std::int64_t assetID,
                                                                               std::int64_t principalAssetID) {
    // Any "expPoints" in a badge payload is ignored, because this kind does not have experience
    // points.
    NUVCustomAwardSubmit(NUVCustomBadgeKind, url, webView, assetID, principalAssetID);
}

}  // namespace zova
