#pragma once
// The bearer token the telemetry service hands out in identifier mode. Opaque: never decoded.

#include <memory>
#include <string>

#include "Zova/telemetry/reporter/TarvishAuthTokenInterface.hpp"

namespace platform {
struct HTTPURLResponse;
}

namespace zova {

class TarvishJWTToken : public TarvishAuthTokenInterface {
public:
    explicit TarvishJWTToken(std::string token) : token_(std::move(token)) {}
    // The "Authorization" header without any "Bearer "; none when nothing is left.
    static std::shared_ptr<TarvishJWTToken> fromHTTPResponse(const platform::HTTPURLResponse& response);

    const std::string& token() const { return token_; }
    // Replaced only when the service drops it after a rejection.
    bool hasExpired() const override { return false; }
    // Sent back as stored, without the "Bearer " prefix.
    void attachToRequest(platform::URLRequest& request) const override;

private:
    std::string token_;
};

}  // namespace zova
