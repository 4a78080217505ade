#pragma once
// The back-end client of the learner's learning content: the stream URL of an asset, ratings,
// favourites, the converters that turn courses and recommendations into the learn store's import
// form, and the account-signed request of the self-service store. Class operations only; each
// request operation calls back exactly once, on the HTTP completion queue; a request suppressed
// by cancel-all or a logout fails with NUVNetworkService::cancellationError().

#include <cstdint>
#include <functional>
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

class NUVLearnNetworkService : public NUVNetworkService {
public:
    static constexpr const char* AssetsPath = "/assets";
    static constexpr const char* RecommendationListPath = "/recommendation/list";
    static constexpr const char* FavoritePath = "assets/favorite";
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
};

}  // namespace zova
