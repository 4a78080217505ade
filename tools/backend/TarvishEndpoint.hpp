#pragma once
// The telemetry service of the reporter, under a base path of the local back end, for both of its
// modes: "throttleCheck", the configuration (which wants "platform" and "clientVersion"),
// "Session/<id>", "events" and "Session/<id>/crash". The throttle check and the configuration hand
// out "Authorization: Bearer <jwt>"; the uploads want it back without "Bearer " (else 401), or in
// app-ID mode any "X-Trelby-Kram-T9-Token". Tests script replies per kind of request and read
// what arrived; the demo tenant serves one that allows events and records sessions and batches.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

class TarvishEndpoint {
public:
    enum class Kind { Throttle, Config, Session, Events, Crash, Other };

    struct State {
        std::mutex mutex;
        std::optional<bool> allowEvents = true;
        std::string configuration = "{}";
        std::optional<std::string> jwt = "demo.jwt.token";
        // Replies used once each, in order, before the normal one.
        std::map<Kind, std::deque<BackendReply>> scripted;
        std::vector<std::pair<Kind, RecordedRequest>> received;
        std::size_t events = 0;
    };

    explicit TarvishEndpoint(std::string basePath = "");
    // Both modes' addresses under the base path.
    void install(LocalBackend& backend) const;
    // The service host to configure: the back end's base URL and the base path.
    std::string host(const LocalBackend& backend) const { return backend.baseURL() + basePath_; }

    void setAllowEvents(std::optional<bool> allow) const;
    // The configuration reply's body.
    void setConfiguration(std::string json) const;
    // The bearer token handed out; none: no "Authorization" header, and uploads are taken without one.
    void setJWT(std::optional<std::string> jwt) const;
    // The next request of that kind gets this reply (several calls: one each, in order).
    void script(Kind kind, BackendReply reply, std::size_t times = 1) const;

    std::vector<RecordedRequest> requests(Kind kind) const;
    std::vector<std::pair<Kind, RecordedRequest>> allRequests() const;
    // The events of every batch received, in order.
    std::size_t eventCount() const;
    void clear() const;

    static Kind kindOf(const std::string& path);

private:
    std::string basePath_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zova::backend
