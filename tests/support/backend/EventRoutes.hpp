#pragma once
// The events routes of the in-process back end under "/NUVService", answered as a test chooses:
// the events list (only for the query "eventScope=DETAILS&"; a number of 204 answers first when
// asked), one event's details and the active quizzes, surveys and polls (the bodies sent are
// recorded by the back end). Each setter replaces that route's earlier answer.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class EventRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    explicit EventRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    static std::string path(const std::string& route) { return "/NUVService" + route; }
    static std::string json(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

    // After `noContentFirst` answers of 204 the list reply; another query gets 400.
    void list(BackendReply reply, int noContentFirst = 0) {
        auto remaining = std::make_shared<std::atomic<int>>(noContentFirst);
        backend_.setHandler("GET", path("/events/list"), [reply, remaining](const zova::backend::RecordedRequest& request) {
            if (request.query != "eventScope=DETAILS&") return BackendReply::json(R"({"errorCode":"BAD_QUERY"})", 400);
            if (remaining->fetch_sub(1) > 0) {
                BackendReply empty;
                empty.status = 204;
                return empty;
            }
            return reply;
        });
    }
    void listEvents(const platform::Array& events, int noContentFirst = 0) {
        list(BackendReply::json(json(platform::Dictionary{{"events", events}})), noContentFirst);
    }
    void event(std::int64_t eventID, BackendReply reply) {
        backend_.setReply("GET", path("/events/" + std::to_string(eventID)), std::move(reply));
    }
    void activeQuizzes(BackendReply reply) { backend_.setReply("POST", path("/events/quiz"), std::move(reply)); }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
