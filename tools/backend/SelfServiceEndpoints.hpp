#pragma once
// The demo tenant's self-service store and device routes under "/NUVService/", from
// data/selfservice.json (its stores, countries, the learner's pending store request and devices).
//
// Signed with the demo account's sign-on token ("validateVxToken" "true" and the token in
// "X-Trelby-Vx-Token"; anything else 401): the session check, a store's status, changing and
// removing the learner's store, and the request status, which plays "requestStatus" one reply
// per request (the last one repeats) and starts again on each change or removal.
// With the learner's auth token (else 401): the acknowledgement, the store search of a
// headquarters, the support request (its nine members), the registered devices and their update
// (what registers or unregisters is kept); the older store-location routes: deleting a store,
// the search by address fields, the search configuration (stores near a given point, the
// countries) and the entitlement update, after which one progress poll answers "INPROGRESS"
// and the others "COMPLETED". A body or query of the wrong shape gets 400, an unknown store 404.

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class SelfServiceEndpoints {
public:
    // Throws std::runtime_error when data/selfservice.json is missing or not a JSON object.
    explicit SelfServiceEndpoints(const std::string& dataDirectory);

    void install(LocalBackend& backend, const std::string& authToken, const std::string& signOnToken) const;

    // The support requests taken, in order.
    platform::Array supportRequests() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
