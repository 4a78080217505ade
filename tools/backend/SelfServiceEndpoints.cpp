/*
 * Simulates account self-service: store changes, store search, device registration, support
 * requests and entitlement updates. The constructor fills one shared state from the data file;
 * install wraps each handler so that its token is checked first and the state's mutex is then held
 * until the reply is built. Work that would take time is only imitated: a change starts a scripted
 * row of status replies or sets a pending flag, and later polls move these on. The store list
 * itself does not change, but devices and support requests do.
 */
#include "tools/backend/SelfServiceEndpoints.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string selfServiceRoute(const char* path) { return std::string("/NUVService/") + path; }

// Ignores case. An empty part is found in every field, even a missing one, so an empty search text
// filters nothing out.
bool textContains(const platform::Value& field, const std::string& part) {
    return platform::Text::lowercased(field.textValue().value_or("")).find(platform::Text::lowercased(part)) != std::string::npos;
}

bool isSameText(const platform::Value& field, const std::string& text) {
    return platform::Text::lowercased(field.textValue().value_or("")) == platform::Text::lowercased(text);
}

// An empty list passes; a missing value or one that is not a list does not.
bool isListOfTexts(const platform::Value& value) {
    const platform::Array* list = value.array();
    return list && std::all_of(list->begin(), list->end(), [](const platform::Value& item) { return item.isText(); });
}

// Kilometres between two points, near enough for a store finder.
double kilometresBetween(double latitude1, double longitude1, double latitude2, double longitude2) {
    // Treats the area as flat: the longitude difference is scaled by the cosine of the mean
    // latitude, because meridians draw together towards the poles. One degree of latitude comes to
    // about 111 km, and one degree of longitude at latitude 60 to about half that.
    constexpr double Radians = 3.14159265358979323846 / 180, EarthRadius = 6371;
    double x = (longitude2 - longitude1) * Radians * std::cos((latitude1 + latitude2) / 2 * Radians);
    double y = (latitude2 - latitude1) * Radians;
    return std::sqrt(x * x + y * y) * EarthRadius;
}

// A store exactly at this distance still counts as nearby.
constexpr double NearbyKilometres = 100;
// Members a support request must carry as text, besides an integer "accountId".
constexpr const char* SupportMembers[] = {"userName", "companyName", "country", "addressLine1", "postalCode",
                                          "city",     "state",       "comments"};

}  // namespace

// Shared by all route handlers and the endpoints object. The members do not lock by themselves:
// the caller must already hold the mutex.
struct SelfServiceEndpoints::State {
    mutable std::mutex mutex;
    platform::Dictionary data;
    platform::Array stores;
    // The request the back end is processing and how far its status replies have got.
    std::string requestType;
    // Index of the reply the next status poll gets. It may run past the end of the list, as
    // statusReply limits it.
    std::size_t nextStatus = 0;
    // The current registrations, which start as the data's list and then change apart from it.
    platform::Array devices;
    // Set by a location deletion or an entitlement update, cleared by the next progress poll.
    bool progressPending = false;
    platform::Array supportRequests;

    // The pointer leads into stores, so it holds only while that list is unchanged; null when no
    // store has the ID.
    const platform::Value* store(std::int64_t ID) const {
        auto found = std::find_if(stores.begin(), stores.end(),
                                  [ID](const platform::Value& store) { return store["trelbyId"].integerValue() == ID; });
        return found == stores.end() ? nullptr : &*found;
    }
    // The status reply of the request under way, with its type.
    platform::Value statusReply(std::size_t index) const {
        const platform::Array* replies = data["requestStatus"].array();
        if (!replies || replies->empty()) return platform::Dictionary{};
        // Past the end the last reply repeats: with three replies, polls get indexes 0, 1, 2, 2
        // and so on. The reply is a copy, so setting the type below leaves the data as loaded.
        platform::Value reply = (*replies)[std::min(index, replies->size() - 1)];
        if (platform::Dictionary* fields = reply.dictionary()) fields->set("requestType", requestType);
        return reply;
    }
    // Replaces any request under way. The first status reply is returned without moving
    // nextStatus, so the first poll gets that same reply again.
    platform::Value startRequest(std::string type) {
        requestType = std::move(type);
        nextStatus = 0;
        return statusReply(0);
    }
};

SelfServiceEndpoints::SelfServiceEndpoints(const std::string& dataDirectory) : state_(std::make_shared<State>()) {
    state_->data = replies::readDataObject(dataDirectory, "selfservice.json");
    if (const platform::Array* stores = state_->data["stores"].array()) state_->stores = *stores;
    // Gives status polls a type to report even before any change was requested.
    state_->requestType = state_->data["pendingRequestType"].textValue().value_or("CHANGE_STORE");
    if (const platform::Array* devices = state_->data["devices"]["registeredDevices"].array()) state_->devices = *devices;
}

platform::Array SelfServiceEndpoints::supportRequests() const {
    // Request handlers may be adding to the list on another thread, so the copy is made under the
    // lock.
    std::lock_guard lock(state_->mutex);
    return state_->supportRequests;
}

void SelfServiceEndpoints::install(LocalBackend& backend, const std::string& authToken,
                                   const std::string& signOnToken) const {
    using Handler = std::function<BackendReply(const RecordedRequest&, State&)>;
    // The handlers hold the state through this shared pointer, so the routes keep working after
    // the endpoints object is gone, and supportRequests() sees what they record.
    auto state = state_;
    // A route that takes the account's sign-on token.
    auto signedRoute = [&](const char* method, const char* path, Handler handler) {
        backend.setHandler(method, selfServiceRoute(path), [signOnToken, state, handler = std::move(handler)](const RecordedRequest& request) {
            // Both headers are needed: the flag must be exactly "true" and the token must match. A
            // request that fails gets 401 without waiting for the lock.
            if (request.header("validateVxToken") != "true" || request.header("X-Trelby-Vx-Token") != signOnToken)
                return replies::unauthorized();
            // Held while the handler runs, so handlers may use the state freely but must not lock
            // it again: std::mutex is not recursive.
            std::lock_guard lock(state->mutex);
            return handler(request, *state);
        });
    };
    // A route that takes the learner's auth token.
    auto learnerRoute = [&](const char* method, const char* path, Handler handler) {
        backend.setHandler(method, selfServiceRoute(path), [authToken, state, handler = std::move(handler)](const RecordedRequest& request) {
            // Same order as for the sign-on routes, with the learner's token as the only
            // condition.
            if (request.header("Auth-Token") != authToken) return replies::unauthorized();
            std::lock_guard lock(state->mutex);
            return handler(request, *state);
        });
    };

    // The wrapper has already compared the token, so a request that gets this far has a valid
    // session.
    signedRoute("GET", "selfservice/validate/session",
                [](const RecordedRequest&, State&) { return replies::object(platform::Dictionary{{"isValid", true}}); });
    signedRoute("GET", "selfservice/store/status", [](const RecordedRequest& request, State& state) {
        auto ID = replies::decimal(replies::queryItem(request, "trelbyId").value_or(""));
        if (!ID) return replies::badRequest();
        const platform::Value* store = state.store(*ID);
        // An unknown store is reported as not active, not as 404; the same goes for a store whose
        // data has no "active" value.
        return replies::object(platform::Dictionary{{"isActive", store && (*store)["active"].boolValue().value_or(false)}});
    });
    signedRoute("PUT", "selfservice/change-store", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        auto removed = body ? (*body)["removedStoreId"].integerValue() : std::nullopt;
        auto added = body ? (*body)["addedStoreId"].integerValue() : std::nullopt;
        if (!removed || !added) return replies::badRequest();
        // Only the store to be added is looked up; the removed one just has to be an integer.
        if (!state.store(*added)) return replies::notFound();
        return replies::object(state.startRequest("CHANGE_STORE"));
    });
    signedRoute("DELETE", "selfservice/remove-store", [](const RecordedRequest& request, State& state) {
        auto ID = replies::decimal(replies::queryItem(request, "trelbyId").value_or(""));
        if (!ID) return replies::badRequest();
        // The store must exist, but it stays in the list: only the status replies tell of the
        // removal.
        if (!state.store(*ID)) return replies::notFound();
        return replies::object(state.startRequest("REMOVE_STORE"));
    });
    // The increment comes after the read, so each poll gets the current reply and moves the next
    // one on by a step.
    signedRoute("GET", "selfservice/request-status",
                [](const RecordedRequest&, State& state) { return replies::object(state.statusReply(state.nextStatus++)); });

    learnerRoute("POST", "selfservice/acknowledge", [](const RecordedRequest&, State&) { return BackendReply::json("{}"); });
    learnerRoute("POST", "selfservice/search/locations", [](const RecordedRequest& request, State& state) {
        auto headquarters = replies::decimal(replies::queryItem(request, "hqTrelbyId").value_or(""));
        auto body = replies::objectBody(request);
        // The pointer leads into body, which must therefore stay alive until the search is done.
        const std::string* text = body ? (*body)["searchText"].text() : nullptr;
        if (!headquarters || !text) return replies::badRequest();
        platform::Array found;
        for (const platform::Value& store : state.stores)
            if (store["hqTrelbyId"].integerValue() == headquarters &&
                (textContains(store["storeName"], *text) || textContains(store["address"]["city"], *text)))
                found.push_back(store);
        return replies::object(platform::Dictionary{{"locations", std::move(found)}});
    });
    learnerRoute("POST", "selfservice/createSupportRequest", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        // The tests run left to right, so the members are not read when there is no usable body.
        bool complete = body && (*body)["accountId"].integerValue() &&
                        std::all_of(std::begin(SupportMembers), std::end(SupportMembers),
                                    [&](const char* member) { return (*body)[member].isText(); });
        if (!complete) return replies::badRequest();
        // Stored before the number is made from the list's size, so the first request becomes
        // "DEMO-1".
        state.supportRequests.push_back(*body);
        return replies::object(platform::Dictionary{{"caseNumber", "DEMO-" + std::to_string(state.supportRequests.size())}});
    });
    learnerRoute("GET", "device/list", [](const RecordedRequest&, State& state) {
        return replies::object(platform::Dictionary{
            {"eligibleForProgramDevice", state.data["devices"]["eligibleForProgramDevice"].boolValue().value_or(false)},
            {"registeredDevices", state.devices},
        });
    });
    learnerRoute("POST", "device/update", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        if (!body) return replies::badRequest();
        const std::string* serial = (*body)["serialNumber"].text();
        const std::string* action = (*body)["action"].text();
        // Both actions need the full set of fields, so an "UNREGISTER" must also send the device
        // type and an "IMEIList", which may be empty.
        if (!(*body)["deviceType"].isText() || !serial || serial->empty() || !isListOfTexts((*body)["IMEIList"]) || !action ||
            (*action != "REGISTER" && *action != "UNREGISTER"))
            return replies::badRequest();
        auto& devices = state.devices;
        // The old entry goes first for both actions. Registering a known serial number thus
        // replaces its entry and moves it to the end instead of listing it twice, and
        // unregistering an unknown one succeeds without effect.
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [&](const platform::Value& device) { return device["serialNumber"] == platform::Value(*serial); }),
                      devices.end());
        if (*action == "REGISTER")
            devices.push_back(platform::Dictionary{
                {"deviceType", (*body)["deviceType"]},
                {"serialNumber", *serial},
                {"IMEIList", (*body)["IMEIList"]},
                {"registeredDate", platform::Clock::shared().now().millisecondsSince1970()},
            });
        return BackendReply::json("{}");
    });

    learnerRoute("POST", "selfservice/locations/delete", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        // The ID has to come as text here; a JSON number is refused with 400.
        const std::string* text = body ? (*body)["trelbyId"].text() : nullptr;
        auto ID = text ? replies::decimal(*text) : std::nullopt;
        if (!ID) return replies::badRequest();
        if (!state.store(*ID)) return replies::notFound();
        // The store stays in the list; the deletion shows only in the next progress poll.
        state.progressPending = true;
        return replies::object(platform::Dictionary{{"status", "INPROGRESS"}});
    });
    learnerRoute("POST", "selfservice/locations/search", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        if (!body) return replies::badRequest();
        // Holds just the criteria that were sent. A key that is absent sets no condition, while
        // one that is present but not text makes the whole request a 400.
        std::vector<std::pair<std::string, std::string>> asked;
        for (const char* key : {"countryCode", "storeName", "addressLine1", "cityOrPostal", "stateOrCounty"}) {
            const platform::Value* value = body->find(key);
            if (!value) continue;
            if (!value->text()) return replies::badRequest();
            asked.emplace_back(key, *value->text());
        }
        platform::Array found;
        for (const platform::Value& store : state.stores) {
            const platform::Value& address = store["address"];
            // A store must meet every criterion. With none sent std::all_of is true on the empty
            // list, so all stores are returned.
            bool matches = std::all_of(asked.begin(), asked.end(), [&](const auto& field) {
                const auto& [key, text] = field;
                if (key == "countryCode") return isSameText(address["countryCode"], text);
                if (key == "storeName") return textContains(store["storeName"], text);
                if (key == "addressLine1") return textContains(address["addressLine1"], text);
                // One search field covers two address fields, so a match in either is enough.
                if (key == "cityOrPostal") return textContains(address["city"], text) || textContains(address["postalCode"], text);
                // Only "stateOrCounty" is left at this point; a new key in the list above needs
                // its own test before this line.
                return isSameText(address["stateCode"], text);
            });
            if (matches) found.push_back(store);
        }
        return replies::object(platform::Dictionary{{"locations", std::move(found)}});
    });
    learnerRoute("GET", "selfservice/locationSearchConfig", [](const RecordedRequest& request, State& state) {
        auto latitudeText = replies::queryItem(request, "latitude");
        auto longitudeText = replies::queryItem(request, "longitude");
        platform::Array nearby;
        // One coordinate is enough to enter this branch, which then refuses the request unless
        // both are readable. With neither, the nearby list is empty and the countries are still
        // answered.
        if (latitudeText || longitudeText) {
            char* end = nullptr;
            std::string latitudeDigits = latitudeText.value_or(""), longitudeDigits = longitudeText.value_or("");
            double latitude = std::strtod(latitudeDigits.c_str(), &end);
            // Requires that strtod used up the whole text, so "48.1x" is refused. This must be
            // worked out before the next call, which overwrites end.
            bool readLatitude = !latitudeDigits.empty() && *end == '\0';
            double longitude = std::strtod(longitudeDigits.c_str(), &end);
            if (!readLatitude || longitudeDigits.empty() || *end != '\0') return replies::badRequest();
            std::vector<std::pair<double, platform::Value>> near;
            for (const platform::Value& store : state.stores) {
                auto storeLatitude = store["latitude"].numberValue(), storeLongitude = store["longitude"].numberValue();
                // A store without both coordinates has no distance and cannot be nearby.
                if (!storeLatitude || !storeLongitude) continue;
                double kilometres = kilometresBetween(latitude, longitude, *storeLatitude, *storeLongitude);
                if (kilometres <= NearbyKilometres) near.emplace_back(kilometres, store);
            }
            // Nearest first; the stable sort keeps stores at equal distances in the data's order.
            std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            // The pairs hold copies, so moving out of them leaves the state's stores intact.
            for (auto& [kilometres, store] : near) nearby.push_back(std::move(store));
        }
        // The country in the request wins; without one the data's home country is used. If neither
        // gives a match, the suggestions are empty.
        std::string country = replies::queryItem(request, "countryCode").value_or(state.data["homeCountryCode"].textValue().value_or(""));
        platform::Array suggested;
        platform::Value all = state.data["countries"];
        if (const platform::Array* countries = all.array())
            for (const platform::Value& entry : *countries)
                if (isSameText(entry["countryCode"], country)) suggested.push_back(entry);
        return replies::object(platform::Dictionary{{"nearby", std::move(nearby)}, {"suggestedCountries", std::move(suggested)},
                                           {"allCountries", all}});
    });
    learnerRoute("POST", "selfservice/updateEntitlements", [](const RecordedRequest& request, State& state) {
        auto body = replies::objectBody(request);
        const platform::Dictionary* location = body ? (*body)["location"].dictionary() : nullptr;
        if (!location || !(*location)["employeeId"].isText()) return replies::badRequest();
        // Roles are optional, but when sent they must be a list of texts.
        if (const platform::Value* roles = location->find("roleIds"); roles && !isListOfTexts(*roles)) return replies::badRequest();
        if (const platform::Value* store = location->find("trelbyId")) {
            // The store ID is optional too, and may be decimal text or a JSON integer: "17" and 17
            // name the same store.
            auto ID = store->text() ? replies::decimal(*store->text()) : store->integerValue();
            if (!ID) return replies::badRequest();
            if (!state.store(*ID)) return replies::notFound();
        }
        // Nothing of the new entitlements is stored; the flag only makes the next progress poll
        // report work under way.
        state.progressPending = true;
        return replies::object(platform::Dictionary{{"status", "INPROGRESS"}});
    });
    learnerRoute("GET", "selfservice/pollLearnerProgress", [](const RecordedRequest&, State& state) {
        // Reads and clears the flag in one step: the first poll after a change says "INPROGRESS",
        // the next "COMPLETED". Two changes before a poll still give a single "INPROGRESS".
        bool inProgress = std::exchange(state.progressPending, false);
        return replies::object(platform::Dictionary{{"status", inProgress ? "INPROGRESS" : "COMPLETED"}});
    });
}

}  // namespace zova::backend
