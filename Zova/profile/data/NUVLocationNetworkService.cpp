/*
 * Sends the store-location requests through the shared service and turns the replies into
 * locations, countries or plain values. An operation gathers its parameters in a dictionary, hands
 * them to POST or GET, and later passes the outcome to the caller's completion. That completion is
 * copied into both the success and the failure callback, because either may be the one that runs.
 * Reply lists are read leniently: an entry of the wrong shape is left out and the rest still
 * count. The yes-or-no progress check is a layer over the poll request and reduces its outcome to
 * a flag.
 */
#include "Zova/profile/data/NUVLocationNetworkService.hpp"

#include <utility>

#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

using LocationREST = NUVLocationNetworkService;

// The reply as the caller gets it: a success without a body is an empty object.
platform::Value replyOrEmpty(const std::optional<platform::Value>& reply) {
    // A JSON null counts as no body, so a caller can look up a key in the result without testing
    // for null first.
    if (!reply || reply->isNull()) return platform::Value(platform::Dictionary{});
    return *reply;
}

// Anything but an array gives an empty list. Entries that aren't objects, and those for which
// NUVLocation::initWithData gives nothing, are skipped, so the list holds no null pointers. With
// an object, a number and another object, at most two locations come back, in reply order.
LocationREST::Locations locationsOf(const platform::Value& list) {
    LocationREST::Locations locations;
    if (const platform::Array* items = list.array())
        for (const platform::Value& item : *items)
            if (const platform::Dictionary* fields = item.dictionary())
                if (auto location = NUVLocation::initWithData(*fields)) locations.push_back(std::move(location));
    return locations;
}

// Looser than locationsOf: an entry only has to be an object to become a country, and neither its
// code nor its name is checked here.
LocationREST::Countries countriesOf(const platform::Value& list) {
    LocationREST::Countries countries;
    if (const platform::Array* items = list.array())
        for (const platform::Value& item : *items)
            if (const platform::Dictionary* fields = item.dictionary())
                countries.push_back({NUVJSONFields::textOf((*fields)["countryCode"]),
                                     NUVJSONFields::textOf((*fields)["countryName"]), ""});
    return countries;
}

// The common path of the delete and the entitlement update, which hand the reply on unparsed. Both
// callbacks keep their own copy of the completion, so it outlives this call whichever way the
// request ends.
void postForReply(const std::string& path, platform::Dictionary parameters, LocationREST::ReplyCompletion completion) {
    LocationREST::sharedService()->POST(
        LocationREST::appendBaseName(path), std::move(parameters),
        [completion](const LocationREST::TaskPointer&, const std::optional<platform::Value>& reply) {
            callIfGiven(completion, replyOrEmpty(reply), std::nullopt);
        },
        [completion](const LocationREST::TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, std::nullopt, error);
        });
}

}  // namespace

void NUVLocationNetworkService::deleteLocationWith(std::int64_t storeID, ReplyCompletion completion) {
    // The ID travels as text here, so 42 is sent as "42"; formLocationDictionary instead keeps the
    // type its caller gives.
    postForReply("/selfservice/locations/delete", platform::Dictionary{{"trelbyId", std::to_string(storeID)}},
                 std::move(completion));
}

void NUVLocationNetworkService::searchForLocationsWithCountryCode(const std::optional<std::string>& countryCode,
                                                                  const std::optional<std::string>& storeName,
                                                                  const std::optional<std::string>& addressLine,
                                                                  const std::optional<std::string>& cityOrPostal,
                                                                  const std::optional<std::string>& stateOrCounty,
                                                                  LocationsCompletion completion) {
    platform::Dictionary parameters;
    // Pointers to the arguments avoid copying the texts. They are used up by the loop below,
    // before this call returns, so they don't outlive what they point to.
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"countryCode", &countryCode},   {"storeName", &storeName},         {"addressLine1", &addressLine},
        {"cityOrPostal", &cityOrPostal}, {"stateOrCounty", &stateOrCounty},
    };
    // A field without a value gets no key at all, while an empty text that is present is still
    // sent. With just a country code "US" and a store name "Main", the body has two keys.
    for (const auto& [key, value] : fields)
        if (*value) parameters.set(key, **value);
    sharedService()->POST(
        appendBaseName("/selfservice/locations/search"), std::move(parameters),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A success without a body or without a "locations" array is reported as an empty list
            // with no error.
            callIfGiven(completion, locationsOf(reply ? (*reply)["locations"] : platform::Value::null()), std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVLocationNetworkService::getStoreLocationsWithCurrentLocation(const std::optional<NUVLocation::Coordinate>& location,
                                                                     const std::optional<std::string>& countryCode,
                                                                     ConfigurationCompletion completion) {
    platform::Dictionary parameters;
    // A country code alone is not a place to search around.
    if (location) {
        parameters.set("latitude", location->latitude);
        parameters.set("longitude", location->longitude);
        if (countryCode) parameters.set("countryCode", *countryCode);
    }
    sharedService()->GET(
        appendBaseName("selfservice/locationSearchConfig"), std::move(parameters),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Without a body the null value takes its place, so the three lookups find no list and
            // the configuration arrives with nothing set, still as a success.
            const platform::Value& object = reply ? *reply : platform::Value::null();
            SearchConfiguration configuration;
            // The test is on the parsed list, not the raw one: a "nearby" array whose two entries
            // are both unreadable leaves the field unset.
            if (auto nearby = locationsOf(object["nearby"]); !nearby.empty()) configuration.nearby = std::move(nearby);
            if (auto suggested = countriesOf(object["suggestedCountries"]); !suggested.empty())
                configuration.suggestedCountries = std::move(suggested);
            if (auto all = countriesOf(object["allCountries"]); !all.empty()) configuration.allCountries = std::move(all);
            callIfGiven(completion, configuration, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

// Wraps the fields in an outer "location" object. A store ID of 42, no employee ID and the one
// role "7" give {"location": {"trelbyId": 42, "employeeId": "", "roleIds": ["7"]}}.
platform::Dictionary NUVLocationNetworkService::formLocationDictionary(const std::optional<platform::Value>& storeID,
                                                                       const std::optional<std::string>& employeeID,
                                                                       const std::vector<std::string>& roleIDs) {
    platform::Dictionary location;
    if (storeID && !storeID->isNull()) location.set("trelbyId", *storeID);
    // Unlike the other two fields, this key is sent even when the caller has no value for it.
    location.set("employeeId", employeeID.value_or(""));
    // No roles means no "roleIds" key, rather than an empty array.
    if (!roleIDs.empty()) {
        platform::Array roles;
        for (const std::string& role : roleIDs) roles.push_back(role);
        location.set("roleIds", std::move(roles));
    }
    return platform::Dictionary{{"location", std::move(location)}};
}

void NUVLocationNetworkService::updateLocationWith(const std::optional<platform::Value>& storeID,
                                                   const std::optional<std::string>& employeeID,
                                                   const std::vector<std::string>& roleIDs, ReplyCompletion completion) {
    postForReply("/selfservice/updateEntitlements", formLocationDictionary(storeID, employeeID, roleIDs),
                 std::move(completion));
}

void NUVLocationNetworkService::checkLocationChangeStatusWithCompletion(ReplyCompletion completion) {
    sharedService()->GET(
        appendBaseName("/selfservice/pollLearnerProgress"), platform::Dictionary{},
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            callIfGiven(completion, replyOrEmpty(reply), std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

// A failed poll also ends as false, so false doesn't prove that the change has finished. The match
// is exact: "INPROGRESS" gives true, "inprogress" gives false.
void NUVLocationNetworkService::isLocationChangeInProgressWithCompletion(FlagCompletion completion) {
    checkLocationChangeStatusWithCompletion(
        [completion](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            // The order matters: on a failure the reply is empty, and the first two tests keep it
            // from being dereferenced.
            bool inProgress = !error && reply && NUVJSONFields::textOf((*reply)["status"]) == InProgressStatus;
            callIfGiven(completion, inProgress);
        });
}

}  // namespace zova
