#pragma once
// The demo tenant's training events, from data/events.json: the events list (only for the query
// "eventScope=DETAILS&"), one event by id and the active quizzes, surveys and polls of the
// sessions asked for. Times in the file are hours from the back end's start; pictures on the
// content-delivery host are served from this server's "/images/". Only requests with the
// learner's auth token are taken; others get 401.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class EventEndpoints {
public:
    // Throws std::runtime_error when the file is missing or not a JSON object.
    explicit EventEndpoints(const std::string& dataDirectory);
    void install(LocalBackend& backend, const std::string& authToken) const;

private:
    platform::Dictionary data_;
};

}  // namespace zova::backend
