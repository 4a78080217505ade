/*
 * Sends the learner's asset requests and reshapes the replies into the dictionaries that the learn
 * store imports. Request methods wrap both callbacks in one NUVOutcome, which the network handlers
 * copy and answer through. An asset fetch checks the reply, removes stale records, imports the
 * rest and then announces the result, and that order matters because the removal trusts the
 * checked list. A failed rating leaves through offlineRatingHook, which must have been installed
 * by then. The account request is only built here from session and device state, and the caller
 * sends it.
 */
#include "Zova/learn/data/NUVLearnNetworkService.hpp"

#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

// Copies source[from] to target[to]; a missing or null value leaves the key out.
void copyValue(const platform::Dictionary& source, std::string_view from, platform::Dictionary& target,
               std::string to) {
    const platform::Value* value = source.find(from);
    // Only null is dropped: false, 0 and an empty text are real values and are copied.
    if (value && !value->isNull()) target.set(std::move(to), *value);
}

// Runs convert on each dictionary of a list. Other entries are skipped, so the result can be
// shorter than the input and positions need not match: a dictionary, a number and a dictionary
// give two results. A value that is no list gives an empty array.
template <class Convert>
platform::Array convertEach(const platform::Value& list, Convert convert) {
    platform::Array converted;
    const platform::Array* entries = list.array();
    if (!entries) return converted;
    converted.reserve(entries->size());
    for (const platform::Value& entry : *entries)
        if (const platform::Dictionary* object = entry.dictionary()) converted.emplace_back(convert(*object));
    return converted;
}

}  // namespace

platform::Error NUVLearnNetworkService::invalidResponse() {
    return NUVErrorAdditions::errorWithCode(InvalidResponseErrorCode, InvalidResponseMessage);
}

// The failure callback takes a single error, so the store's errors are turned into values and
// travel as a list inside one.
platform::Error NUVLearnNetworkService::saveError(const std::vector<platform::Error>& errors) {
    platform::Array list;
    for (const auto& error : errors) list.push_back(platform::URLError::toValue(error));
    return platform::Error(SaveErrorDomain, 0, {{SaveErrorsKey, platform::Value(list)}});
}

platform::Dictionary NUVLearnNetworkService::categoryDictionaryFromArray(const platform::Value& categories) {
    platform::Dictionary byID;
    const platform::Array* entries = categories.array();
    if (!entries) return byID;
    for (const platform::Value& entry : *entries) {
        const platform::Dictionary* category = entry.dictionary();
        if (!category) continue;
        auto ID = NUVJSONFields(*category).integer("principalCategoryID");
        // The test asks whether an ID was read, not whether it is nonzero, so ID 0 is kept under
        // "0". The whole entry is stored, and of two entries with ID 7 the later one stays.
        if (ID) byID.set(std::to_string(*ID), entry);
    }
    return byID;
}

platform::Array NUVLearnNetworkService::assetMetaDataFromCourse(const platform::Value& courses) {
    // Read once before the loop, so all courses of one call carry the same time.
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    return convertEach(courses, [now](const platform::Dictionary& course) {
        platform::Dictionary metaData;
        copyValue(course, "id", metaData, "assetID");
        copyValue(course, "description", metaData, "description");
        copyValue(course, "principalId", metaData, "principalAssetID");
        // No dates are read from a course, so both timestamps get the time of the conversion.
        // Recommendations bring their own dates.
        metaData.set("modifiedTimestamp", now);
        metaData.set("publishedTimestamp", now);
        metaData.set("assetContentType", "COURSE");
        metaData.set("resourceAssetType", "COURSE");
        copyValue(course, "title", metaData, "title");
        copyValue(course, "partNumber", metaData, "partNumber");
        // Courses spell the image keys with "Url" and recommendations with "URL". Each converter
        // has to match its own reply, or the image is silently left out.
        copyValue(course, "portraitImageUrl", metaData, "densalImageURL");
        copyValue(course, "landscapeImageUrl", metaData, "TavixDensalImageURL");
        copyValue(course, "isCompleted", metaData, "isCompleted");
        metaData.set("visibleInTrainingMode", 0);
        copyValue(course, "timeOnTask", metaData, "timeOnTask");
        // These keys have the same name in the reply and in the import form, so one loop copies
        // them.
        for (const char* key : {"badgeIDs", "courseDeliveryTypes", "darkModeImageURL", "primaryCollectionPrincipalId"})
            copyValue(course, key, metaData, key);
        return metaData;
    });
}

platform::Array NUVLearnNetworkService::assetMetaDataFromRecommendations(const platform::Value& recommendations,
                                                                         bool featured) {
    return convertEach(recommendations, [featured](const platform::Dictionary& recommendation) {
        platform::Dictionary metaData;
        copyValue(recommendation, "recommendationID", metaData, "assetID");
        copyValue(recommendation, "desc", metaData, "description");
        copyValue(recommendation, "principalID", metaData, "principalAssetID");
        copyValue(recommendation, "modifiedDate", metaData, "modifiedTimestamp");
        copyValue(recommendation, "publishDate", metaData, "publishedTimestamp");
        metaData.set("assetContentType", "RECOMMENDATION");
        metaData.set("resourceAssetType", "RECOMMENDATION");
        copyValue(recommendation, "title", metaData, "title");
        copyValue(recommendation, "partNumber", metaData, "partNumber");
        copyValue(recommendation, "portraitImageURL", metaData, "imageURL");
        // The landscape image is copied twice, here as the featured image and below under the key
        // that courses use as well.
        copyValue(recommendation, "landscapeImageURL", metaData, "featuredImageURL");
        copyValue(recommendation, "landscapeImageURL", metaData, "TavixDensalImageURL");
        copyValue(recommendation, "completed", metaData, "isCompleted");
        metaData.set("visibleInTrainingMode", true);
        // The flag comes from the caller and holds for the whole list, so featured and other
        // recommendations need separate calls.
        metaData.set("isFeatured", featured);
        metaData.set("visibleInCategory", false);
        return metaData;
    });
}

void NUVLearnNetworkService::fetchAssetsSuccess(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName(AssetsPath), platform::Dictionary{},
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return outcome.fail(invalidResponse());
            // Read as empty, a wrong-typed list would delete all the learner's assets.
            const platform::Value* listed = object->find("assets");
            // A missing or null list passes as empty, unlike a wrong-typed one. The removal below
            // then runs with no IDs to keep, and success follows without an import.
            if (listed && !listed->isNull() && !listed->array()) return outcome.fail(invalidResponse());
            platform::Array assets = listed && listed->array() ? *listed->array() : platform::Array();
            std::vector<std::int64_t> assetIDs;
            assetIDs.reserve(assets.size());
            for (const platform::Value& entry : assets)
                if (const platform::Dictionary* asset = entry.dictionary())
                    if (auto ID = NUVJSONFields(*asset).integer("assetID")) assetIDs.push_back(*ID);
            // The IDs are gathered before the list is moved into the import further down. An entry
            // without an integer "assetID" adds no ID here. The null callback means that the
            // import does not wait for the removal.
            NUVLearnPersistentService::deleteStaleAssets(assetIDs, nullptr);
            if (assets.empty()) return outcome.succeed();
            NUVJSONFields fields(*object);
            // Copies the keyed object out of the reply, or gives none when it is absent, which the
            // import must be able to tell from an empty object: without recently viewed data that
            // state stays as it is.
            auto keyed = [&fields](const char* key) -> std::optional<platform::Dictionary> {
                if (const platform::Dictionary* value = fields.dictionary(key)) return *value;
                return std::nullopt;
            };
            const platform::Value* categories = object->find("categories");
            NUVLearnPersistentService::saveAssetData(
                categoryDictionaryFromArray(categories ? *categories : platform::Value()), std::move(assets), keyed("newAssets"),
                keyed("recentlyViewedAssets"), [outcome](const std::vector<platform::Error>& errors) {
                    // An empty error list is the store's sign of success. With even one error the
                    // fetch fails and no notification is posted.
                    if (!errors.empty()) return outcome.fail(saveError(errors));
                    // The post is only queued here, so success may be called before the observers
                    // hear of it.
                    platform::DispatchQueue::main()->async(
                        [] { platform::NotificationCenter::defaultCenter().post(ResourcesFetchedNotification); });
                    outcome.succeed();
                });
        },
        outcome.onFailure());
}

void NUVLearnNetworkService::fetchStreamURLForAsset(std::int64_t assetID, StreamURLSuccess success, Failure failure) {
    NUVOutcome<const platform::URL&, const std::vector<platform::HTTPCookie>&> outcome(std::move(success),
                                                                                     std::move(failure));
    createNewService()->GET(
        appendBaseName("/assets/asset/url/" + std::to_string(assetID)), platform::Dictionary{},
        [outcome](const TaskPointer& task, const std::optional<platform::Value>& reply) {
            // Stays empty when there is no reply, when "assetURL" is missing or no text, and when
            // the text does not parse. All of these end in the same error.
            std::optional<platform::URL> url;
            if (reply)
                if (const std::string* text = (*reply)["assetURL"].text()) url = platform::URL::parse(*text);
            if (!url) return outcome.fail(invalidResponse());
            std::vector<platform::HTTPCookie> cookies;
            // The cookies come from the response headers, not from the reply body. Without a task
            // or response the list is empty and the call still succeeds with the URL.
            if (auto response = task ? task->response() : nullptr)
                cookies = platform::HTTPCookie::cookiesWithResponseHeaderFields(response->allHeaderFields, response->url);
            outcome.succeed(*url, cookies);
        },
        outcome.onFailure());
}

void NUVLearnNetworkService::rateAsset(std::int64_t assetID, double rating, RatingSuccess success, Failure failure) {
    NUVOutcome<const std::optional<platform::Value>&> outcome(std::move(success), std::move(failure));
    sharedService()->PUT(
        appendBaseName("/assets/" + std::to_string(assetID)), platform::Dictionary{{"userRating", rating}},
        [outcome](const TaskPointer&, const std::optional<platform::Value>&) { outcome.succeed(std::nullopt); },
        [outcome, assetID, rating](const TaskPointer&, const platform::Error& error) {
            // Kept to be sent again; a request given up by cancel-all or a logout is not a rating
            // that failed.
            if (!isCancellation(error)) offlineRatingHook()(assetID, rating);
            // The caller is told of the failure even when the rating was kept for later, so an
            // error here does not mean that the rating is lost.
            outcome.fail(error);
        });
}

void NUVLearnNetworkService::updateFavoriteStatus(const platform::Array& favoritePairs,
                                                  const platform::Array& unfavoritePairs, Done success,
                                                  Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    platform::Dictionary body;
    // With one new favourite and nothing unmarked, the body holds "favoritePairs" alone.
    if (!favoritePairs.empty()) body.set("favoritePairs", favoritePairs);
    if (!unfavoritePairs.empty()) body.set("unfavoritePairs", unfavoritePairs);
    // The reply is not read, so any successful answer counts as done.
    sharedService()->PUT(appendBaseName(FavoritePath), body, outcome.onSuccess(), outcome.onFailure());
}

std::optional<platform::URLRequest> NUVLearnNetworkService::keyloomAuthenticationRequestWithToken(
    const std::string& token, const std::string& path, const std::optional<platform::Dictionary>& body,
    const std::string& method) {
    auto url = platform::URL::parse(baseURL() + appendBaseName(path));
    if (!url) return std::nullopt;
    platform::URLRequest request(*url);
    request.httpMethod = method;
    // A body that cannot be written as JSON leaves the request without one, and the request is
    // still returned.
    if (body)
        if (auto json = NUVDictionaryAdditions::jsonString(*body)) request.httpBody = platform::Text::data(*json);

    NUVAppSession& session = NUVAppSession::sharedSession();
    const NUVSystem& system = NUVSystem::sharedSystem();
    // Both may be absent when nobody is signed in, so the learner ID and token below are passed on
    // as optionals.
    auto details = session.learnerDetails();
    auto learnerID = session.learnerID();
    request.setValue(sharedService()->userAgent(), "User-Agent");
    request.setValue("application/json", "Content-Type");
    request.setValue(system.version(), "App-Version");
    request.setValue(system.deviceIdentifier(), "Device-ID");
    request.setValue(AppType, "App-Type");
    request.setValue("application/json", "Accept");
    request.setValue(learnerID ? std::optional(std::to_string(*learnerID)) : std::nullopt, "Learner-ID");
    request.setValue("ZOVA", "tenant");
    request.setValue(details ? details->authToken : std::nullopt, "Auth-Token");
    // The session makes a tracking session when it has none, so there always is one; an empty
    // one is left out.
    if (std::string tracking = session.trackingSessionID(); !tracking.empty())
        request.setValue(tracking, "Tracking-Session");
    // Milliseconds since 1970, read when the request is built. A request kept for a while before
    // sending carries the older time.
    request.setValue(std::to_string(platform::Clock::shared().now().millisecondsSince1970()), "Timestamp");
    request.setValue(platform::TimeZone::defaultTimeZone().identifier(), "TimeZone");
    request.setValue("true", "validateVxToken");
    request.setValue(token, "X-Trelby-Vx-Token");
    request.setValue(NUVLearnerDetailsNetworkService::keyloomServiceIdentifier(), "X-Trelby-App-Info");
    // These calls change the request in place and come last, on top of the fields set above.
    platform::kl_addDeviceUDIDHeader(request);
    platform::kl_addClientInfoHeader(request);
    platform::kl_addQorrinHeaders(request);
    return request;
}

platform::Hook<void(std::int64_t, double)>& NUVLearnNetworkService::offlineRatingHook() {
    // Created on the first call and shared from then on. Returning a reference lets the launch
    // code install into the same hook that rateAsset calls.
    static platform::Hook<void(std::int64_t, double)> hook;
    return hook;
}

}  // namespace zova
