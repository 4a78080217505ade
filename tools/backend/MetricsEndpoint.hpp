#pragma once
// The back end's metrics route, POST "/NUVService/metrics" with {"events": [...]}: it checks each
// event's salted checksum, records every batch, and answers an accepted one with an award-log
// reply. A body that is not such a batch gets 400; an event whose checksum does not match is
// recorded as such and dropped, the rest of its batch taken. Tests can fail a chosen request or
// have accepted ones answered with an empty body.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

struct MetricsBatch {
    std::optional<std::string> authToken;
    // The events as sent, in order; empty when the body was not a batch.
    std::vector<platform::Dictionary> events;
    bool checksumsValid = false;
    // The UUIDs of the events whose checksum does not match.
    std::vector<std::string> invalidChecksums;
    // Answered with success.
    bool accepted = false;

    std::vector<std::string> uuids() const;
};

class MetricsEndpoint {
public:
    static constexpr const char* Path = "/NUVService/metrics";
    // The app's build setting that holds the salt (40 hexadecimal digits) in its information list.
    static constexpr const char* SaltKey = "NUVMetricsEventSalt";

    // The salt of the app's bundle (Platform Bundle::main()); empty when it has none.
    static std::string bundleSalt();
    // The source tree's tools/backend/data/metrics.json.
    static std::string defaultReply();

    explicit MetricsEndpoint(std::string salt = bundleSalt(), std::string reply = defaultReply());

    // With an auth token, only requests carrying it as "Auth-Token" are taken; others get 401.
    void install(LocalBackend& backend, std::optional<std::string> authToken = std::nullopt) const;

    // The request with this number (1 for the first this route receives) gets the reply instead.
    void failRequest(std::size_t number, BackendReply reply) const;
    // Accepted batches are answered 200 with no body.
    void answerWithEmptyBody(bool empty) const;

    // Only the first `count` requests are answered; later ones are recorded on arrival and wait
    // until the count grows or is gone (a run caught with its request in flight). Nothing: all.
    void letThrough(std::optional<std::size_t> count) const;
    // Requests this route has received (answered or waiting).
    std::size_t received() const;
    // Up to the time-out (real seconds); whether that many had arrived.
    bool waitForReceived(std::size_t count, double timeoutSeconds = 10) const;

    std::vector<MetricsBatch> batches() const;
    // The UUIDs of every accepted event (a valid checksum in an accepted batch), in the order they
    // arrived.
    std::vector<std::string> acceptedUUIDs() const;
    // Forgets the batches and the failures set, lets every request through; the request count starts again.
    void reset() const;

    // Whether the event's "checksum" is the SHA-1 of its name, the salt, its "UUID" and its
    // "timestamp" (whole milliseconds) as lower-case hex.
    static bool checksumMatches(const platform::Dictionary& event, const std::string& salt);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
