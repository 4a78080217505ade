#pragma once
// The back-end client of the learner's learning content: the assets and the recommendations
// (collections, learning paths and courses) with the learning paths' positions, the recently
// viewed list, the stream URL of an asset, ratings, favourites, the converters that turn courses
// and recommendations into the learn store's import form, and the account-signed request of the
// self-service store. Class operations only; each request operation calls back exactly once, on
// the HTTP completion queue unless said otherwise; a request suppressed by cancel-all or a logout
// fails with NUVNetworkService::cancellationError().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;

class NUVLearnNetworkService : public NUVNetworkService {
public:
    static constexpr const char* AssetsPath = "/assets";
    static constexpr const char* RecommendationListPath = "/recommendation/list";
    static constexpr const char* FavoritePath = "assets/favorite";
    static constexpr const char* TruePositionPath = "/recommendation/truePosition/";
    static constexpr const char* RecentlyViewedPath = "/misc/recent/viewed";
    static constexpr const char* SaveErrorDomain = "LearnAssetsSaveErrors";
    static constexpr const char* SaveErrorsKey = "errors";
    // A stream reply without a usable "assetURL".
    static constexpr std::int64_t InvalidResponseErrorCode = 9000;
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using StreamURLSuccess =
        std::function<void(const platform::URL& url, const std::vector<platform::HTTPCookie>& cookies)>;
    // The rating reply is not read here: success receives an empty value.
    using RatingSuccess = std::function<void(const std::optional<platform::Value>& reply)>;
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    // The learner's records of the viewed assets, newest view first, and of the collection last
    // visited (or none).
    using RecentlyViewedCompletion =
        std::function<void(const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& assets,
                            const std::shared_ptr<NUVGuidedLearningUserData>& recommendation,
                            const std::optional<platform::Error>& error)>;

    NUVLearnNetworkService() = delete;

    // The categories by the decimal text of each entry's "principalCategoryID" (an integer); a
    // later entry replaces an earlier one, entries without the key (or no dictionary) are left
    // out, and a value that is no list gives an empty dictionary.
    static platform::Dictionary categoryDictionaryFromArray(const platform::Value& categories);
    // The import form of each course / recommendation, in input order; entries that are not
    // dictionaries are left out. The portrait and landscape images go under "densalImageURL" and
    // "TavixDensalImageURL", the keys the asset import reads. Courses are stamped with now.
    static platform::Array assetMetaDataFromCourse(const platform::Value& courses);
    static platform::Array assetMetaDataFromRecommendations(const platform::Value& recommendations, bool featured);

    // GET "/assets". Every successful reply first deletes the learner's stale assets (those the
    // reply no longer lists); a reply with assets is then imported, and success follows the
    // import ("ResourcesFetchedNotification" is posted on the main queue). Store errors fail with
    // one SaveErrorDomain error (code 0, the list under SaveErrorsKey). An "assets" value that is
    // no list fails with error 9000 "Invalid response object" and deletes nothing.
    static void fetchAssetsSuccess(Done success, Failure failure);
    static constexpr const char* ResourcesFetchedNotification = "ResourcesFetchedNotification";

    // GET "/recommendation/list": the learner's collections that the reply no longer lists are
    // deleted, the courses and recommendations are saved as asset records (courses first, then
    // the featured recommendations, then the others; that save's errors do not fail the fetch),
    // then the recommendations as collections, then the learning paths' true positions are
    // fetched (a failure there does not fail the fetch either) and "CollectionsFetchedNotification"
    // is posted on the main queue before success. Without recommendations success follows the
    // asset save. Collection store errors fail with one SaveErrorDomain error. A reply that is no
    // object, or whose "recommendations" or "courses" is no list, fails with error 9000 "Invalid
    // response object" and deletes nothing; entries that are no dictionary or have no integer
    // "recommendationID" are left out.
    static void fetchRecommendationsSuccess(Done success, Failure failure);
    static constexpr const char* CollectionsFetchedNotification = "CollectionsFetchedNotification";
    // GET "/recommendation/truePosition/<IDs joined by ",">": the reply's "truePositions" stored on
    // the learner's collections of those principal IDs; the completion comes after the store's,
    // with no error. A "truePositions" that is no list changes nothing and fails with error 9000.
    static void fetchLearningPathTruePosition(const std::vector<std::int64_t>& principalIDs, Completion completion);
    // GET "/misc/recent/viewed": the stored records of the reply's "recentlyViewedAssets" (a
    // dictionary of entries with "assetID" and "recentlyViewedTimestamp"), newest first, those
    // not stored left out, and the stored collection of "lastVisitedRecommendation"; main-context
    // records, so the completion comes on the main thread (a failure on the HTTP completion queue).
    static void fetchRecentlyViewedCompletion(RecentlyViewedCompletion completion);
    // The back end's answer to a rating: its "totalRating" and "newRating" (a 32-bit float) on
    // the asset's record, then the learner's rating as sent (not offline). Success receives the
    // reply; a reply without both numbers stores nothing and fails with error 9000.
    static void processRatingsForAsset(std::int64_t assetID, const platform::Value& reply, double rating,
                                       std::function<void(const platform::Value& reply)> success, Failure failure);
    // The app's bundled collections (the JSON resource "LearningPath", its "recommendations" list)
    // saved as the recommendations fetch saves them; "CollectionsFetchedNotification" is posted on
    // the main queue before success. A resource that is missing or has no list there fails with
    // error 9000; a list with nothing the import can take succeeds at once.
    static void saveRecommendations(Done success, Failure failure);
    static constexpr const char* LearningPathResourceName = "LearningPath";

    // GET "/assets/asset/url/<ID>" on a service of its own; success receives the URL of the
    // reply's "assetURL" and the cookies the reply set for its URL.
    static void fetchStreamURLForAsset(std::int64_t assetID, StreamURLSuccess success, Failure failure);
    // PUT "/assets/<ID>" with {"userRating": rating}. A failed rating is handed to
    // offlineRatingHook() (kept for the offline controller to send again) before failure.
    static void rateAsset(std::int64_t assetID, double rating, RatingSuccess success, Failure failure);
    // PUT "assets/favorite" with "favoritePairs" and "unfavoritePairs", each only when not empty
    // (both empty: "{}").
    static void updateFavoriteStatus(const platform::Array& favoritePairs, const platform::Array& unfavoritePairs,
                                     Done success, Failure failure);

    // The request the self-service store sends with a sign-on token, unsent: the API base with
    // the path, the method, the body as pretty-printed JSON when given, the learner's header
    // fields, then the account framework's own. Nothing when the URL does not parse.
    [[nodiscard]] static std::optional<platform::URLRequest> keyloomAuthenticationRequestWithToken(
        const std::string& token, const std::string& path, const std::optional<platform::Dictionary>& body,
        const std::string& method);

    // Stores a rating that could not be sent, marked offline (asset ID, rating). The learn store
    // installs it at launch.
    static platform::Hook<void(std::int64_t assetID, double rating)>& offlineRatingHook();

private:
    // Error 9000 "Invalid response object".
    static platform::Error invalidResponse();
    // One SaveErrorDomain error holding the store's errors.
    static platform::Error saveError(const std::vector<platform::Error>& errors);
};

}  // namespace zova
