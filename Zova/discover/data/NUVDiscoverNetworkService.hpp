#pragma once
// The back-end client of the learner's Discover data and content state, and of the self-service
// store and the program device. Class operations only, no state.
//
// Content fetches: the reply goes to DiscoverPersistentService (stale rows deleted on the main
// context first, then the import in the background; the import's completion ends the fetch) or
// onto the learner details. Unusable replies end in NUVDomain 9000 with one of the messages
// below. Every operation answers exactly once: also without a background context (the import
// answers with nothing) and after a cancel-all or during a logout (the failure answer, on
// NUVNetworkService::cancellationError()).
//
// Store changes are signed with the learner's sign-on token and go over a session of their own
// (not the shared service: no cancel-all, no request log); only the reply body decides their
// result. Without a learner or a sign-on token nothing is sent and the answer is false.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/data/GetHelpAttributes.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"

namespace zova {

struct NUVLocation;

class NUVDiscoverNetworkService : public NUVNetworkService {
public:
    static constexpr std::int64_t InvalidResponseErrorCode = 9000;
    static constexpr const char* InvalidResponseMessage = "Invalid response object";
    static constexpr const char* SpotlightsMissingMessage = "Spotlights list is missing";
    static constexpr const char* SavedContentMissingMessage = "saved content list is missing";
    static constexpr const char* VideoNotWrittenMessage = "The video could not be stored";
    static constexpr const char* SpotlightsFetchedNotification = "SpotlightsFetchedNotification";
    // Filled with the learner ID in decimal.
    static constexpr const char* SublevelTimeKeyFormat = "sublevelLastChangedTimeStamp-%@";
    static constexpr std::int64_t AppSyncEventType = 67;

    using Spotlights = NUVSpotlight::Spotlights;
    using Locations = std::vector<std::shared_ptr<NUVLocation>>;
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using SpotlightsCompletion =
        std::function<void(const std::optional<Spotlights>& spotlights, const std::optional<platform::Error>& error)>;
    using ReplyCompletion =
        std::function<void(const std::optional<platform::Dictionary>& reply, const std::optional<platform::Error>& error)>;
    using FlagCompletion = std::function<void(bool result)>;
    using Done = std::function<void()>;
    using LocationsCompletion = std::function<void(const std::optional<Locations>& locations)>;
    using TokensCompletion = std::function<void(const std::vector<std::string>& tokens)>;
    using VideoCompletion =
        std::function<void(const std::optional<std::string>& path, const std::optional<platform::Error>& error)>;

    NUVDiscoverNetworkService() = delete;

    // Content. Completions come on the import's queue after a stored reply, else on the HTTP
    // completion queue. "SpotlightsFetchedNotification" goes out on the main queue.
    static void fetchSpotlightsWithCompletion(SpotlightsCompletion completion);
    // Completes before the categories are set (on the main queue; an empty list keeps them).
    static void fetchCategoriesWithCompletion(Completion completion);
    static void fetchSavedContentWithCompletion(Completion completion);
    // Entries without integer IDs are left out; a reply without a list changes nothing.
    static void fetchLikedContentWithCompletion(Completion completion);
    static void fetchRecentlyViewedWithCompletion(Completion completion);
    static void fetchUserInfoForEntites(const platform::Dictionary& body, ReplyCompletion completion);

    // Self-service store, signed. A store-update reply is applied only while the learner who
    // sent the request is still signed in.
    static void validateSelfServiceSession(FlagCompletion completion);
    static void fetchStoreStatus(std::int64_t storeID, FlagCompletion completion);
    static void changeStore(std::int64_t removedStoreID, std::int64_t addedStoreID, FlagCompletion completion);
    static void removeStore(std::int64_t storeID, FlagCompletion completion);
    static void fetchSelfServiceRequestStatus(FlagCompletion completion);
    // The same, storing the reply only if `wanted` still says so when it lands (else false).
    static void fetchSelfServiceRequestStatus(std::function<bool()> wanted, FlagCompletion completion);
    // Self-service and devices over the shared service.
    static void acknowledgeReceiptForStoreUpdateWithCompletion(Done completion);
    static void searchLocations(std::int64_t hqStoreID, const std::string& searchText, LocationsCompletion completion);
    static void createSupportRequest(const GetHelpAttributes& attributes, FlagCompletion completion);
    static void registeredDeviceListWithCompletion(FlagCompletion completion);
    static void updateDeviceRegistration(bool registering, const std::string& serialNumber,
                                         const std::optional<std::vector<std::string>>& imeiList,
                                         FlagCompletion completion);
    // The bodies as they are sent.
    [[nodiscard]] static platform::Dictionary supportRequestBody(const GetHelpAttributes& attributes);
    [[nodiscard]] static platform::Dictionary deviceUpdateBody(bool registering, const std::string& serialNumber,
                                                               const std::optional<std::vector<std::string>>& imeiList);

    // Favourites (PUT "/assets/favorite") and the learner's sublevel change time. The sublevel
    // answer is true when the time moved (it is then stored and "AppSyncEvent" captured); the
    // comparison runs on the main queue.
    static void updateFavoriteStatus(const std::optional<std::vector<SavedAsset>>& favorites,
                                     const std::optional<std::vector<SavedAsset>>& unfavorites, Completion completion);
    static void updateSublevelChangeTime(FlagCompletion completion);
    [[nodiscard]] static std::string sublevelTimeKey(std::int64_t learnerID);

    // The back end's search tokens, or the text's own words when it cannot give them.
    static void tokenizeTexts(const std::string& text, TokensCompletion completion);
    // Downloads the video to NUVCommonMedia::videoPathForType's file and answers with its path,
    // or with an error and no path (transport error, a status other than 200, an empty body, a
    // failed write). The shared service's headers go only to the current environment's hosts.
    static void downloadVideos(const std::string& videoURL, std::uint64_t videoType, std::int64_t assetID,
                               VideoCompletion completion);
    // Whether the URL (a relative one against the base URL) names a host of the environment.
    [[nodiscard]] static bool isEnvironmentHost(const std::string& url);
};

}  // namespace zova
