/*
 * Serves training events out of one data file that the constructor loads. install() turns the
 * file's relative hours into times from the moment it runs, moves picture addresses to this server
 * and gives the handlers the finished data as captured values. Requests therefore see the same
 * times until install() runs again. Each handler checks the auth token before it looks at the
 * query, path or body.
 */
#include "tools/backend/EventEndpoints.hpp"

#include <set>
#include <stdexcept>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

constexpr std::int64_t HourMilliseconds = 3600000;

std::string eventsRoute(const std::string& path) { return "/NUVService" + path; }
std::string eventsJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

// "startInHours" and "lengthInHours" of an event or session as times from `start`.
void placeInTime(platform::Dictionary& object, std::int64_t start) {
    // Without a start in hours the object is left alone, its length included.
    auto hours = object["startInHours"].integerValue();
    if (!hours) return;
    // With start at 1000 ms, a start of 2 hours and no length, the event begins at 7201000 and,
    // one hour being assumed, ends at 10801000.
    std::int64_t begins = start + *hours * HourMilliseconds;
    object.set("startDateTime", begins);
    object.set("endDateTime", begins + object["lengthInHours"].integerValue().value_or(1) * HourMilliseconds);
    // The length has been read by now; erasing it earlier would turn every length into the assumed
    // hour.
    object.erase("startInHours");
    object.erase("lengthInHours");
}

}  // namespace

EventEndpoints::EventEndpoints(const std::string& dataDirectory) {
    std::string path = dataDirectory + "/events.json";
    auto bytes = platform::readFile(path);
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    data_ = *value->dictionary();
}

void EventEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    auto refused = [] { return BackendReply::json(R"({"errorCode":"UNAUTHORIZED"})", 401); };
    // Read once, so all events and sessions of this installation are placed from the same moment.
    std::int64_t start = platform::Clock::shared().now().millisecondsSince1970();
    platform::Array events;
    // The loop works on copies: data_ keeps its relative hours, and a second install() can place
    // them afresh.
    if (const platform::Array* listed = data_["events"].array())
        for (platform::Value event : *listed) {
            platform::Dictionary& object = *event.dictionary();
            placeInTime(object, start);
            // Sessions carry their own hours, counted from the same start and not from their
            // event's.
            if (platform::Value* sessions = object.find("sessions"); sessions && sessions->array())
                for (platform::Value& session : *sessions->array())
                    if (session.dictionary()) placeInTime(*session.dictionary(), start);
            events.push_back(std::move(event));
        }
    // The pictures the data names on the content-delivery host come from this server's "/images/".
    if (auto served = platform::JSON::parse(replies::onThisServer(eventsJSON(events), backend.baseURL())); served && served->array())
        events = *served->array();
    backend.setHandler("GET", eventsRoute("/events/list"),
                       [signedIn, refused, body = eventsJSON(platform::Dictionary{{"events", events}})](const RecordedRequest& request) {
                           if (!signedIn(request)) return refused();
                           // The whole query is compared, with its trailing "&"; another order or
                           // an extra item gets 400.
                           if (request.query != "eventScope=DETAILS&")
                               return BackendReply::json(R"({"errorCode":"BAD_QUERY"})", 400);
                           return BackendReply::json(body);
                       });
    backend.setHandler("GET", eventsRoute("/events/*"), [signedIn, refused, events](const RecordedRequest& request) {
        if (!signedIn(request)) return refused();
        std::string ID = request.path.substr(eventsRoute("/events/").size());
        // IDs are compared as text, so "7" finds event 7 and "07" does not.
        for (const platform::Value& event : events)
            if (std::to_string(event["id"].integerValue().value_or(-1)) == ID) return BackendReply::json(eventsJSON(event));
        return BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404);
    });
    backend.setHandler("POST", eventsRoute("/events/quiz"), [signedIn, refused, quizzes = data_["activeQuizzes"]](
                                                                const RecordedRequest& request) {
        if (!signedIn(request)) return refused();
        auto body = platform::JSON::parse(request.body);
        const platform::Array* asked = body ? (*body)["sessionIds"].array() : nullptr;
        if (!asked) return BackendReply::json(R"({"errorCode":"BAD_REQUEST"})", 400);
        // Entries that are not integers are passed over, and an empty list is a valid question
        // with an empty answer.
        std::set<std::int64_t> sessions;
        for (const platform::Value& ID : *asked)
            if (auto number = ID.integerValue()) sessions.insert(*number);
        platform::Array active;
        // The outer loop runs over the quizzes, so they keep the file's order and come once each,
        // even if a session is asked for twice.
        if (const platform::Array* all = quizzes.array())
            for (const platform::Value& quiz : *all)
                if (sessions.count(quiz["sessionId"].integerValue().value_or(-1))) active.push_back(quiz);
        // The key speaks of IDs, but whole quiz objects are sent.
        return BackendReply::json(eventsJSON(platform::Dictionary{{"activeQuizEventIds", std::move(active)}}));
    });
}

}  // namespace zova::backend
