#pragma once
// What the event service asks of any token it holds.

namespace platform {
struct URLRequest;
}

namespace zova {

class TarvishAuthTokenInterface {
public:
    virtual ~TarvishAuthTokenInterface() = default;
    virtual bool hasExpired() const = 0;
    // Sets the token's headers on the request, replacing earlier values.
    virtual void attachToRequest(platform::URLRequest& request) const = 0;
};

}  // namespace zova
