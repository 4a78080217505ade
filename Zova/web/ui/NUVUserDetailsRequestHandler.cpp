/*
 * Answers a page's questions about the learner and the device, and takes in the video player's
 * subtitle choice and delays. The public methods parse the payload and stop when that or a
 * required value fails. Learner details are gathered from the session, the content's records and
 * the user defaults, then evaluated at once. Program history and entity data go through
 * UserDetailsCallbacks: the callback names, the identifier and a weak page pointer are taken up
 * front, travel with the request, and turn its outcome into one script for the main queue. The
 * subtitle choice one method stores is read back for the learner details.
 */
#include "Zova/web/ui/NUVUserDetailsRequestHandler.hpp"

#include <utility>
#include <vector>

#include "Platform/ar/WorldTrackingConfiguration.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/foundation/NUVArrayAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

namespace {

using UserDetailsHandler = NUVUserDetailsRequestHandler;

constexpr const char* UserDetailsParseErrorFormat = "Error parsing request: %@";

// Pretty JSON without U+2028; nothing for a value that is no container or cannot be written.
std::optional<std::string> userDetailsJSON(const platform::Value& value) {
    std::optional<std::string> text;
    if (const platform::Array* array = value.array())
        text = NUVArrayAdditions::jsonString(*array);
    else if (const platform::Dictionary* dictionary = value.dictionary())
        text = NUVDictionaryAdditions::jsonString(*dictionary);
    if (!text) return std::nullopt;
    // U+2028 is legal inside a JSON string, but older JavaScript engines treat it as a line end,
    // which would break the script this text is placed in.
    return NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*text);
}

// Runs read through the record's own managed object context, because such records may only be
// touched there. performAndWait returns after read has run, so callers can capture locals by
// reference and use them on the next line. A record without a context is read directly. For a null
// record read is not called at all, which is why the lambdas passed in dereference the record
// without a check.
template <class Record, class Read>
void userDetailsRead(const std::shared_ptr<Record>& record, Read&& read) {
    if (!record) return;
    if (auto context = record->managedObjectContext())
        context->performAndWait(read);
    else
        read();
}

// The content's own locale: the communication's, else the learn asset's.
std::optional<std::string> userDetailsContentLocale(const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    std::optional<std::string> code;
    userDetailsRead(communication, [&] {
        if (auto metaData = communication->metaData()) code = metaData->localeCode();
    });
    // A communication that is null, has no metadata or has no locale code leaves code empty, and
    // only then is the learn asset asked.
    if (code) return code;
    userDetailsRead(learnAsset, [&] {
        if (auto metaData = learnAsset->metaData()) code = metaData->localeCode();
    });
    return code;
}

// With staging off, the learner's own audiences are passed on as they are held; with staging on,
// the ones picked in the session are rebuilt as objects. Nothing is returned when there is no
// source to report from, which is different from an empty list.
std::optional<platform::Value> userDetailsAudiences(const NUVAppSession& session, const NUVLearnerDetails* details) {
    if (!session.isStagingOn()) {
        if (details && details->audiences) return details->audiences;
        return std::nullopt;
    }
    auto selection = session.userSelectedAudiences();
    if (!selection) return std::nullopt;
    // A pointer, so that the fallback below can switch lists without copying. It borrows from
    // selection, which has to stay in scope until the loop is done.
    const std::vector<std::shared_ptr<const NUVAudience>>* audiences = &selection->userSelectedAudiences();
    // An empty pick stands for the whole geo list. If that list is present but empty, the result
    // is an empty list, not nothing.
    if (audiences->empty()) {
        if (!selection->allAudienceForGeo) return std::nullopt;
        audiences = &*selection->allAudienceForGeo;
    }
    platform::Array objects;
    for (const auto& audience : *audiences) {
        if (!audience) continue;
        platform::Dictionary object;
        // The key is set even when the audience has no ID, and likewise for the title below, with
        // an empty Value in its place.
        object.set("audienceID", audience->audienceID ? platform::Value(*audience->audienceID) : platform::Value());
        object.set("audienceTitle", audience->audienceTitle ? platform::Value(*audience->audienceTitle) : platform::Value());
        objects.push_back(std::move(object));
    }
    return platform::Value(std::move(objects));
}

// Picks one locale by rank: the content's own, then the staging selection's, then the learner's
// preferred one. Content in "fr-FR" therefore wins over a staging choice of "de-DE". With staging
// on, the learner's preference is not consulted, even when there is no selection or it has no
// locale.
std::optional<std::string> userDetailsLocaleCode(const NUVAppSession& session, const NUVLearnerDetails* details,
                                                 std::optional<std::string> contentLocale) {
    if (contentLocale) return contentLocale;
    if (session.isStagingOn()) {
        auto selection = session.userSelectedAudiences();
        if (selection && selection->locale)
            return (*selection->locale)[NUVProfileStagingAudienceSelection::LocaleCodeKey].textValue();
        return std::nullopt;
    }
    return details ? details->preferredLocaleCode : std::nullopt;
}

// The learner's hosted-video locales, else the app's.
platform::Array userDetailsLocaleList(const NUVLearnerDetails* details) {
    // A value that is no list, or an empty list, counts as having no video locales and falls
    // through to the app's.
    if (details && details->hostedVideoLocales)
        if (const platform::Array* locales = details->hostedVideoLocales->array(); locales && !locales->empty()) return *locales;
    platform::Array locales;
    for (std::string& code : NUVLocalization::sharedLocalizer().availableLocales()) locales.push_back(std::move(code));
    return locales;
}

// Each code's language named in the device's language, as a list or menu item would show it.
platform::Array userDetailsLocaleNames(const platform::Array& locales) {
    const platform::Locale device = platform::Locale::current();
    platform::Array names;
    for (const platform::Value& entry : locales) {
        const std::string* code = entry.text();
        if (!code) continue;
        std::string name = device.localizedStringForLanguageCode(*code, platform::Locale::DisplayContext::ListItem);
        // Entries that are not text, or have no display name, are left out, so the names can be
        // fewer than the locales. With three codes of which the second has no name, the third
        // code's name lands at index 1.
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// A callback key that need not be there: nothing when absent; false when present but not a
// function name (reported; the request is then malformed).
bool userDetailsOptionalCallback(const platform::Value& payload, std::string_view key, platform::WebView& webView,
                                 std::optional<UserDetailsHandler::CallbackName>& name) {
    // True with name still empty is the absent case, so a caller has to test name itself before
    // using it.
    if (!UserDetailsHandler::value(payload, key)) return true;
    name = UserDetailsHandler::callbackName(payload, key, webView);
    return name.has_value();
}

// The identifier as these replies always write it: its integer value, 0 and below included.
std::optional<std::int64_t> userDetailsIdentifierSlot(const platform::Value& payload) {
    const platform::Value* found = UserDetailsHandler::value(payload, "identifier");
    return found ? UserDetailsHandler::integerValue(*found) : std::nullopt;
}

// Evaluates on the main queue if the page is still there. The web view is held weakly: this may
// be called on the HTTP completion queue.
void userDetailsEvaluateOnMain(std::weak_ptr<platform::WebView> webView, std::string script) {
    // Queued even when the caller is already on main, so the script runs after the current handler
    // has returned. The weak pointer is locked inside the block, so the strong reference is both
    // taken and dropped on the main queue.
    platform::DispatchQueue::main()->async([webView = std::move(webView), script = std::move(script)] {
        if (auto page = webView.lock()) page->evaluate(script);
    });
}

// Who to call back and with what, taken on main before a request goes out.
struct UserDetailsCallbacks {
    std::optional<UserDetailsHandler::CallbackName> success;
    std::optional<UserDetailsHandler::CallbackName> failure;
    std::optional<std::int64_t> identifier;
    // Weak, so that a slow request does not keep a closed page alive.
    std::weak_ptr<platform::WebView> webView;

    // Either callback's script for a service's outcome; nothing when that callback was not named.
    void answer(const std::optional<platform::Error>& error, const platform::Value& result) const {
        // May run on the HTTP completion queue, so it only builds text from its own members and
        // leaves the page to the main queue. An error takes precedence over any result: for code
        // 404 and identifier 7, the failure function gets the identifier 7, "404" as text and the
        // error's description.
        std::optional<std::string> script;
        if (error) {
            // An error without a failure function is dropped here; it does not fall through to the
            // success function.
            if (failure)
                script = UserDetailsHandler::replyWithIdentifierSlot(*failure, identifier,
                                                          {UserDetailsHandler::ReplyValue::text(std::to_string(error->code)),
                                                           UserDetailsHandler::ReplyValue::text(error->localizedDescription())});
        } else if (success) {
            // A null result still calls the success function: userDetailsJSON then gives nothing,
            // and the empty optional is passed on as the value.
            script = UserDetailsHandler::replyWithIdentifierSlot(*success, identifier, {UserDetailsHandler::ReplyValue::script(userDetailsJSON(result))});
        }
        if (script) userDetailsEvaluateOnMain(webView, std::move(*script));
    }
};

// Collects all that a later answer needs while still on the main thread. The first malformed
// callback ends the request, so the second is not examined after a bad first. webView is
// dereferenced here, so callers check it for null beforehand.
std::optional<UserDetailsCallbacks> userDetailsCallbacks(const platform::Value& payload,
                                                         const std::shared_ptr<platform::WebView>& webView) {
    UserDetailsCallbacks callbacks;
    if (!userDetailsOptionalCallback(payload, "successCallback", *webView, callbacks.success)) return std::nullopt;
    if (!userDetailsOptionalCallback(payload, "failureCallback", *webView, callbacks.failure)) return std::nullopt;
    callbacks.identifier = userDetailsIdentifierSlot(payload);
    callbacks.webView = webView;
    return callbacks;
}

// The stored badges of the learner as the page gets them, read now on the store's main context.
platform::Array userDetailsBadges(const platform::Value& badgeIDs) {
    platform::Array objects;
    const platform::Array* list = badgeIDs.array();
    if (!list) return objects;
    std::vector<std::int64_t> IDs;
    for (const platform::Value& entry : *list) {
        // The limit counts the IDs accepted so far, not the entries seen, so skipped non-integers
        // do not use it up. Usable IDs after the 500th are ignored while the first 500 are still
        // served.
        if (IDs.size() == UserDetailsHandler::MaximumBadgeIDs) break;
        if (auto ID = UserDetailsHandler::integerValue(entry)) IDs.push_back(*ID);
    }
    // With no usable ID the store is not queried.
    if (IDs.empty()) return objects;
    auto records = NUVAchievementPersistentService::achievementsBadgesMetadataWithIDs(IDs);
    if (!records) return objects;
    for (const auto& record : *records) {
        platform::Dictionary badge;
        // The record and its metadata are read together in one visit to the context, and only
        // plain values leave it. A field the record does not have gets no key, so the page has to
        // expect missing keys.
        userDetailsRead(record, [&] {
            if (auto timestamp = record->timestamp()) badge.set("dateEarnedTimestamp", *timestamp);
            if (auto earned = record->earnedBadge()) badge.set("earnedBadge", *earned);
            auto metaData = record->metaData();
            if (metaData)
                if (auto title = metaData->title()) badge.set("title", *title);
            if (auto ID = record->badgeID()) badge.set("badgeId", *ID);
            if (auto times = record->totalTimesEarned()) badge.set("totalTimesEarned", *times);
            if (metaData)
                if (auto image = metaData->badgeImageURL()) badge.set("imageURL", *image);
        });
        // Set for every record, so each object carries at least this key and can be told apart
        // from the back end's items it is later mixed with.
        badge.set("entityType", "badge");
        objects.push_back(std::move(badge));
    }
    return objects;
}

}  // namespace

void NUVUserDetailsRequestHandler::handleInitUserDetailsRequest(
    const platform::URL& url, platform::WebView& webView, const std::optional<std::string>& partNumber,
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    auto payload = NUVContentRequestHandler::payload(url, InitUserDetailsPrefix, webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    // The part number comes from the caller, not from the payload, so no correction in the page's
    // request can supply it.
    if (!partNumber) return NUVAdditions::reportZovaErrorWithMessage(webView, "part number is missing");
    const platform::Value* functionName = required(*payload, "functionname", webView);
    if (!functionName) return;
    auto name = callbackName(*payload, "successCallback", webView);
    if (!name) return;
    // Any other function name, or a value that is no text, is dropped without an answer, after the
    // callback check has had its turn.
    if (const std::string* function = functionName->text(); !function || *function != InitUserDetailsFunctionName) return;

    NUVAppSession& session = NUVAppSession::sharedSession();
    // held owns the details for the rest of the method; the raw pointer taken from it is valid
    // only that long. When the session has no details, the learner's fields stay empty but the
    // page still gets its answer.
    auto held = session.learnerDetails();
    const NUVLearnerDetails* details = held.get();
    std::optional<std::string> learnerID;
    if (details && details->learnerID) learnerID = std::to_string(*details->learnerID);
    std::optional<std::string> learnerName = details ? details->preferredName : std::nullopt;

    std::optional<platform::Value> audiences = userDetailsAudiences(session, details);
    std::optional<std::string> audiencesJSON = audiences ? userDetailsJSON(*audiences) : std::nullopt;
    std::optional<std::string> localeCode =
        userDetailsLocaleCode(session, details, userDetailsContentLocale(communication, learnAsset));
    std::optional<std::string> countryCode = details ? details->countryCode : std::nullopt;

    // The names below are made from this same list, so the two arguments describe the same
    // locales.
    platform::Array localeList = userDetailsLocaleList(details);
    std::optional<std::string> localeListJSON = userDetailsJSON(localeList);
    std::optional<std::string> localeNamesJSON = userDetailsJSON(userDetailsLocaleNames(localeList));

    // The arguments are positional, and the identifier decides how many there are. With one, nine
    // values follow and the subtitle choice sits eighth, between the locale list and the names.
    // Without one, eight values follow and the names move up to eighth place. Adding or reordering
    // a value in either branch shifts what pages read.
    std::optional<std::int64_t> requestID = identifier(*payload);
    if (requestID) {
        // An empty object stands for no stored choice. A stored "fr" is sent as a list holding
        // "fr", because userDetailsJSON writes containers only.
        std::string subtitle = "{}";
        auto stored = platform::UserDefaults::standard().string(NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
        if (stored && !stored->empty()) subtitle = userDetailsJSON(platform::Array{*stored}).value_or("{}");
        webView.evaluate(reply(*name, requestID,
                               {ReplyValue::text(learnerID), ReplyValue::text(learnerName), ReplyValue::text(localeCode),
                                ReplyValue::script(audiencesJSON), ReplyValue::text(countryCode), ReplyValue::text(partNumber),
                                ReplyValue::script(localeListJSON), ReplyValue::script(subtitle),
                                ReplyValue::script(localeNamesJSON)}));
    } else {
        webView.evaluate(reply(*name, std::nullopt,
                               {ReplyValue::text(learnerID), ReplyValue::text(learnerName), ReplyValue::text(localeCode),
                                ReplyValue::script(audiencesJSON), ReplyValue::text(countryCode), ReplyValue::text(partNumber),
                                ReplyValue::script(localeListJSON), ReplyValue::script(localeNamesJSON)}));
    }
}

void NUVUserDetailsRequestHandler::handleUserProgramDetailsRequest(const platform::URL& url,
                                                                   const std::shared_ptr<platform::WebView>& webView) {
    // The payload and callback steps below dereference the web view, so null has to end the
    // request here.
    if (!webView) return;
    auto payload = NUVContentRequestHandler::payload(url, ProgramDetailsPrefix, *webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    auto callbacks = userDetailsCallbacks(*payload, webView);
    if (!callbacks) return;
    // Nobody to tell: no request.
    if (!callbacks->success && !callbacks->failure) return;
    // The callbacks move into the completion, so the request carries everything its answer needs
    // and nothing refers back to this call's locals.
    NUVProgramsNetworkService::fetchProgramHistoryInfoWithCompletion(
        [callbacks = std::move(*callbacks)](const std::optional<platform::Array>& history,
                                            const std::optional<platform::Error>& error) {
            // A missing history becomes a null value. Whether it is used at all is decided in
            // answer, which looks at the error first.
            callbacks.answer(error, history ? platform::Value(*history) : platform::Value());
        });
}

void NUVUserDetailsRequestHandler::handleUserEntitiesMetadataDetailsRequest(
    const platform::URL& url, const std::shared_ptr<platform::WebView>& webView) {
    if (!webView) return;
    auto payload =
        NUVContentRequestHandler::payload(url, EntitiesMetadataDetailsPrefix, *webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    auto callbacks = userDetailsCallbacks(*payload, webView);
    if (!callbacks) return;
    platform::Dictionary data;
    // When "data" is absent or is no dictionary, the request still goes out with an empty
    // dictionary.
    if (const platform::Value* sent = value(*payload, "data"); sent && sent->dictionary()) data = *sent->dictionary();
    platform::Array badges;
    // Read before the fetch, on the calling thread, because the completion runs on another queue.
    // The reply therefore shows the badges as they stood when the page asked.
    if (const platform::Value* badgeIDs = data.find("badges")) badges = userDetailsBadges(*badgeIDs);
    NUVDiscoverNetworkService::fetchUserInfoForEntites(
        data, [callbacks = std::move(*callbacks), badges = std::move(badges)](
                  const std::optional<platform::Dictionary>& reply, const std::optional<platform::Error>& error) {
            // Two served items and one stored badge give a "responseList" of three with the badge
            // last. A reply without a list leaves just the badges. On an error the merged list is
            // built but not sent, since answer then uses the error alone.
            platform::Array items;
            if (reply)
                if (const platform::Array* served = (*reply)["responseList"].array()) items = *served;
            items.insert(items.end(), badges.begin(), badges.end());
            callbacks.answer(error, platform::Dictionary{{"responseList", std::move(items)}});
        });
}

void NUVUserDetailsRequestHandler::fetchDeviceInfo(const platform::URL& url,
                                                   const std::shared_ptr<platform::WebView>& webView) {
    if (!webView) return;
    auto payload = NUVContentRequestHandler::payload(url, DeviceInfoPrefix, *webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    // Absence is tested first and ends the request quietly; callbackName, which can report to the
    // page, is reached only for a key that is there.
    if (!value(*payload, "successCallback")) return;
    auto name = callbackName(*payload, "successCallback", *webView);
    if (!name) return;
    const NUVSystem& system = NUVSystem::sharedSystem();
    // The facts are gathered now, on the calling thread; only the evaluation waits for the main
    // queue.
    platform::Dictionary device{{"systemName", system.systemName()},
                                {"systemVersion", system.systemVersion()},
                                {"model", system.model()},
                                {"modelIdentifier", NUVDeviceAdditions::modelIdentifier()},
                                {"supportsAR", platform::ar::WorldTrackingConfiguration::isSupported()},
                                // No face tracking on this platform.
                                {"supportsARSelfie", false}};
    userDetailsEvaluateOnMain(webView, replyWithIdentifierSlot(*name, userDetailsIdentifierSlot(*payload),
                                                               {ReplyValue::script(userDetailsJSON(device))}));
}

void NUVUserDetailsRequestHandler::handleBrightcoveLocaleSelection(const platform::URL& url, platform::WebView& webView) {
    auto payload = NUVContentRequestHandler::payload(url, LocaleSelectedPrefix, webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    // The function name only has to be present; its value is not compared with anything.
    if (!required(*payload, "functionname", webView)) return;
    const platform::Value* locale = required(*payload, "identifier", webView);
    if (!locale) return;
    // Kept as sent when it is a text or a number; anything else, or a text no locale code
    // needs, is refused so the page cannot fill the store.
    bool storable = (locale->text() && locale->text()->size() <= MaximumSubtitleLocaleLength) ||
                    locale->type() == platform::Value::Type::Integer || locale->type() == platform::Value::Type::Real;
    // The length is counted in bytes: a text of 64 is stored, one of 65 is refused. Booleans,
    // lists and dictionaries are refused as well.
    if (!storable) return NUVAdditions::reportZovaErrorWithMessage(webView, "Invalid identifier: not a locale code");
    // This is the key handleInitUserDetailsRequest reads, so a stored text appears in its next
    // answer to a request with an identifier. A failed write is only logged; the page is not told.
    if (!platform::UserDefaults::standard().set(NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey(), *locale))
        platform::Log::error("web", "the subtitle locale could not be stored");
}

void NUVUserDetailsRequestHandler::handleBrightcoveUserDelay(const platform::URL& url, std::int64_t assetID,
                                                             platform::WebView& webView) {
    auto payload = NUVContentRequestHandler::payload(url, UserDelayPrefix, webView, UserDetailsParseErrorFormat);
    if (!payload) return;
    if (!required(*payload, "functionname", webView)) return;
    // In this request "identifier" carries the name of the player's event, not a number to echo
    // back.
    const platform::Value* event = required(*payload, "identifier", webView);
    if (!event) return;
    const platform::Value* videoID = value(*payload, "videoID");
    // An ID that does not read as an integer falls to 0, and 0 counts as missing.
    if (!videoID || integerValue(*videoID).value_or(0) == 0)
        return NUVAdditions::reportZovaErrorWithMessage(webView, "VideoID is missing");
    const platform::Value* delay = required(*payload, "delay", webView);
    if (!delay) return;

    std::string eventName = event->textValue().value_or(std::string());
    // An error is recorded however short the delay, but "delay" must still be present because its
    // check comes first.
    if (eventName == "error") {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType,
                                      platform::Dictionary{{"assetID", assetID}, {"videoID", *videoID}});
        return;
    }
    // "loadedmetadata" is given twice the allowance of the other events. A delay of 4000 is
    // recorded for another event but not for this one, and a delay equal to the threshold is
    // recorded.
    const std::int64_t threshold = eventName == "loadedmetadata" ? 6000 : 3000;
    // A delay that does not read as an integer counts as 0 and so is not recorded.
    if (integerValue(*delay).value_or(0) < threshold) return;
    // The event carries the delay as the page sent it, not the integer used for the comparison.
    NUVMetricsEvent::captureEvent(
        NUVMetricsEvent::GenericErrorEvent,
        platform::Dictionary{{"assetID", assetID}, {"videoID", *videoID}, {"videoEvent", eventName}, {"delay", *delay}});
}

}  // namespace zova
