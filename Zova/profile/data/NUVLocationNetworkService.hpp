#pragma once
// The older client of the self-service store endpoints: delete, search, the location search
// configuration, the entitlement update and the learner's progress poll. Class operations over
// the shared service, no state. Every completion gets exactly one of result and error, once, on
// the HTTP completion queue (also after a cancel-all or during a logout: the cancellation error).
// A success without a body gives an empty object as its result.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/session/NUVCountry.hpp"
#include "Zova/session/NUVLocation.hpp"

namespace zova {

class NUVLocationNetworkService : public NUVNetworkService {
public:
    static constexpr const char* InProgressStatus = "INPROGRESS";

    using Locations = std::vector<std::shared_ptr<NUVLocation>>;
    using Countries = std::vector<NUVCountry>;
    // Each list only when it has at least one entry.
    struct SearchConfiguration {
        std::optional<Locations> nearby;
        std::optional<Countries> suggestedCountries;
        std::optional<Countries> allCountries;
    };
    using ReplyCompletion =
        std::function<void(const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error)>;
    using LocationsCompletion =
        std::function<void(const std::optional<Locations>& locations, const std::optional<platform::Error>& error)>;
    using ConfigurationCompletion = std::function<void(const std::optional<SearchConfiguration>& configuration,
                                                       const std::optional<platform::Error>& error)>;
    using FlagCompletion = std::function<void(bool inProgress)>;

    NUVLocationNetworkService() = delete;

    // POST "/selfservice/locations/delete" {"trelbyId": "<ID>"}.
    static void deleteLocationWith(std::int64_t storeID, ReplyCompletion completion);
    // POST "/selfservice/locations/search" with the fields given.
    static void searchForLocationsWithCountryCode(const std::optional<std::string>& countryCode,
                                                  const std::optional<std::string>& storeName,
                                                  const std::optional<std::string>& addressLine,
                                                  const std::optional<std::string>& cityOrPostal,
                                                  const std::optional<std::string>& stateOrCounty,
                                                  LocationsCompletion completion);
    // GET "selfservice/locationSearchConfig"; the parameters only with a location.
    static void getStoreLocationsWithCurrentLocation(const std::optional<NUVLocation::Coordinate>& location,
                                                     const std::optional<std::string>& countryCode,
                                                     ConfigurationCompletion completion);
    // POST "/selfservice/updateEntitlements" with formLocationDictionary's body.
    static void updateLocationWith(const std::optional<platform::Value>& storeID, const std::optional<std::string>& employeeID,
                                   const std::vector<std::string>& roleIDs, ReplyCompletion completion);
    // GET "/selfservice/pollLearnerProgress".
    static void checkLocationChangeStatusWithCompletion(ReplyCompletion completion);
    // True when the poll's "status" is "INPROGRESS"; false for any other reply and any failure.
    static void isLocationChangeInProgressWithCompletion(FlagCompletion completion);

    [[nodiscard]] static platform::Dictionary formLocationDictionary(const std::optional<platform::Value>& storeID,
                                                                     const std::optional<std::string>& employeeID,
                                                                     const std::vector<std::string>& roleIDs);
};

}  // namespace zova
