/*
 * Answers two signed-in GET routes from a JSON object that the constructor loads. The list reply
 * goes through a dating step and then a URL rewrite on each request, because its change times
 * depend on the current clock. The true-position route parses the IDs in its path and filters the
 * entries captured at install. Both handlers work on their own captures and share no changing
 * state.
 */
#include "tools/backend/RecommendationEndpoints.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

constexpr const char* TruePositionRoute = "/NUVService/recommendation/truePosition/";

std::string recommendationsJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

// "8250,17" as IDs; a part that is not a number is left out.
std::vector<std::int64_t> requestedIDs(const std::string& list) {
    std::vector<std::int64_t> IDs;
    for (std::size_t start = 0; start < list.size();) {
        // When no comma is left, find gives npos and min turns it into the list's size, so the
        // last part needs no special case.
        std::size_t end = std::min(list.find(',', start), list.size());
        std::string part = list.substr(start, end - start);
        // Eighteen digits always fit in 64 bits, so std::stoll cannot throw here. Signs and spaces
        // are not digits, so "-5" and " 17" are left out too.
        if (!part.empty() && part.size() < 19 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            IDs.push_back(std::stoll(part));
        start = end + 1;
    }
    return IDs;
}

// A collection's "completionChangeInDays" becomes its "completionChangeTime" that many days after
// now, so the data can hold a change in the coming days whatever the clock says.
std::string datedListJSON(platform::Value reply) {
    // The reply is taken by value, so the edits below touch a copy: the captured data keeps its
    // day counts and each request dates them afresh.
    if (platform::Dictionary* fields = reply.dictionary())
        if (platform::Value* list = fields->find("recommendations"); list && list->array())
            for (platform::Value& entry : *list->array()) {
                platform::Dictionary* collection = entry.dictionary();
                const platform::Value* days = collection ? collection->find("completionChangeInDays") : nullptr;
                auto count = days ? days->integerValue() : std::nullopt;
                // Entries that are not objects, or that have no whole-number day count, go out
                // unchanged.
                if (!count) continue;
                // A count of 2 adds 172800 seconds to now; the sum is stored below in whole
                // milliseconds. A negative count gives a time in the past.
                const double seconds = platform::Clock::shared().now().timeIntervalSince1970 + double(*count) * 86400;
                collection->set("completionChangeTime", static_cast<std::int64_t>(seconds * 1000));
            }
    return recommendationsJSON(reply);
}

}  // namespace

RecommendationEndpoints::RecommendationEndpoints(const std::string& dataDirectory) {
    std::string path = dataDirectory + "/recommendations.json";
    auto bytes = platform::readFile(path);
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    // Thrown before any route can be installed, so a back end does not start with empty
    // collections.
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    data_ = *value->dictionary();
}

void RecommendationEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    auto refused = [] { return BackendReply::json(R"({"errorCode":"UNAUTHORIZED"})", 401); };
    backend.setHandler("GET", "/NUVService/recommendation/list",
                       [signedIn, refused, reply = data_["reply"], base = backend.baseURL()](const RecordedRequest& request) {
                           if (!signedIn(request)) return refused();
                           return BackendReply::json(replies::onThisServer(datedListJSON(reply), base));
                       });
    platform::Array known;
    // Without a "truePositions" array the list stays empty, and the route answers with no
    // positions instead of failing.
    if (const platform::Array* listed = data_["truePositions"].array()) known = *listed;
    backend.setHandler("GET", std::string(TruePositionRoute) + "*", [signedIn, refused, known](const RecordedRequest& request) {
        if (!signedIn(request)) return refused();
        auto IDs = requestedIDs(request.path.substr(std::string(TruePositionRoute).size()));
        platform::Array positions;
        for (const platform::Value& entry : known) {
            const platform::Dictionary* fields = entry.dictionary();
            const platform::Value* principal = fields ? fields->find("principalID") : nullptr;
            auto ID = principal ? principal->integerValue() : std::nullopt;
            // Entries with no integer "principalID" are passed over. IDs that match nothing are
            // left out of the reply without an error, and an ID asked for twice does not repeat
            // its entry.
            if (ID && std::find(IDs.begin(), IDs.end(), *ID) != IDs.end()) positions.push_back(entry);
        }
        return BackendReply::json(recommendationsJSON(platform::Dictionary{{"truePositions", positions}}));
    });
}

}  // namespace zova::backend
