#pragma once
// The streak routes of the in-process back end: the demo tenant's streak server (StreakEndpoints,
// which keeps the boost and weekly streak the app posts) on a test's own data, the alert state
// the boost request reads (its writes taken), and the metrics route the weekly check sends to
// (accepted batches answered without a body). A route can be given a reply of its own instead.

#include <string>
#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/MetricsEndpoint.hpp"
#include "tools/backend/StreakEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class StreakRoutes {
public:
    using BackendReply = zova::backend::BackendReply;
    static constexpr const char* AlertStatePath = "/NUVService/assets/state/alerts/adhoc";

    StreakRoutes(zova::backend::LocalBackend& backend, std::string authToken, platform::Dictionary data)
        : backend_(backend), authToken_(std::move(authToken)), server_(std::move(data)), metrics_(std::string(), "{}") {
        server_.install(backend_, authToken_);
        metrics_.install(backend_);
        metrics_.answerWithEmptyBody(true);
        createdAlerts(platform::Array{});
    }

    const zova::backend::StreakEndpoints& server() const { return server_; }
    const zova::backend::MetricsEndpoint& metrics() const { return metrics_; }

    // The alert state read back: no dismissed alerts or badges, these created alerts.
    void createdAlerts(platform::Array created) {
        platform::Dictionary state{{"dismissedAlerts", platform::Array{}},
                                   {"badgeAlerts", platform::Array{}},
                                   {"createdAlerts", std::move(created)}};
        backend_.setReply("GET", AlertStatePath, BackendReply::json(platform::JSON::write(state).value_or("{}")));
        backend_.setReply("POST", AlertStatePath, BackendReply::json("{}"));
    }
    // One route of the server ("streaks/boost") answered with this reply instead.
    void reply(const std::string& method, const std::string& route, BackendReply answer) {
        backend_.setReply(method, "/NUVService/" + route, std::move(answer));
    }
    // The server answers every route again.
    void restore() { server_.install(backend_, authToken_); }

private:
    zova::backend::LocalBackend& backend_;
    std::string authToken_;
    zova::backend::StreakEndpoints server_;
    zova::backend::MetricsEndpoint metrics_;
};

}  // namespace zovatest
