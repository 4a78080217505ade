#pragma once
// The back end's view-as area: the learner search with its country and audience filters, and the
// server-side mapping that lets an administrator's requests act as another learner (asked for
// with a GET, ended with a PUT). Class operations on the shared HTTP service; completions arrive
// on its completion queue.
//
// After cancel-all or during a logout (NUVNetworkService::isCancellation) the list and mapping
// operations fail once with the cancellation; the search chain just ends without a notification.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVViewAsAudiences;
class NUVViewAsCountries;

class NUVViewAsLearnerNetworkService {
public:
    static constexpr const char* SearchPath = "/manual/search";
    static constexpr const char* CountriesPath = "/manual/countries";
    static constexpr const char* AudiencesPath = "/learner/audiences/all";
    static constexpr const char* SecureViewAsPath = "manual/secure/viewas";
    static constexpr std::int64_t PageSize = 50;

    // Posted once per page: {AppUsersKey: the page (NUVViewAsAppUsers::toValue), EndOfResultsKey:
    // whether it was the last, SearchParamsKey: the query parameters the page was asked with}.
    static constexpr const char* UserFetchedNotification = "ViewAsUserFetchedNotification";
    static constexpr const char* UserFetchFailedNotification = "ViewAsUserFetchFailedNotification";
    static constexpr const char* AppUsersKey = "appUsers";
    static constexpr const char* EndOfResultsKey = "endOfSearchResults";
    static constexpr const char* SearchParamsKey = "searchParams";
    // Posted by the screens after a switch: {ViewAsOnKey: the new state}.
    static constexpr const char* ModeSwitchedNotification = "ViewAsModeSwitchedNotificaiton";
    static constexpr const char* ViewAsOnKey = "isViewAsOn";

    static constexpr const char* UnreadableListMessage = "Learner could not be saved!";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    struct Range {
        std::int64_t location = 0;
        std::int64_t length = PageSize;
    };
    using Failure = std::function<void(const platform::Error& error)>;
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    // Asks for the range and, while pages come back full (50 learners, active or not), for the
    // next one at offset + 50; no audience for none or 0, no country or text for none or empty.
    static void fetchViewAsLearnersWithAudienceID(std::optional<std::int64_t> audienceID, Range range,
                                                  const std::optional<std::string>& country,
                                                  const std::optional<std::string>& searchString);
    // A reply without a readable "countries" list fails with NUVDomain 9000.
    static void fetchCountriesSuccess(std::function<void(std::shared_ptr<NUVViewAsCountries>)> success,
                                      Failure failure);
    // A reply without a readable "audiences" list fails with NUVDomain 9000.
    static void fetchAudiences(const std::optional<std::string>& country,
                               std::function<void(std::shared_ptr<NUVViewAsAudiences>)> success, Failure failure);
    static void getNetworkResponseForEndPoint(const std::string& endPoint, const platform::Value& parameters,
                                              std::function<void(const std::optional<platform::Value>&)> success,
                                              Failure failure);
    // Only HTTP 200 maps; any other answered status gives NUVDomain 9000.
    static void secureViewAsForLearner(std::int64_t learnerID, Completion completion);
    // Any success of the HTTP layer counts.
    static void deleteSecureMappingWithCompletion(Completion completion);
};

}  // namespace zova
