/*
 * Scripts a LocalBackend's answers for tests: a test names an endpoint by one of the constants,
 * and path() turns it into the full route under which the answer is registered. reply() registers
 * a fixed answer with no token check, while signedRoute() registers a handler that compares the
 * token header before it runs the test's script. signedReply() is signedRoute() with a script that
 * gives the same answer each time.
 */
#pragma once
// The in-process back end's self-service and device routes. The signed store routes answer only
// a request that carries the demo sign-on token in "X-Trelby-Vx-Token" (401 otherwise).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ProfileRoutes {
public:
    static constexpr const char* DemoSignOnToken = "demo-sign-on-token";

    static constexpr const char* ValidateSession = "selfservice/validate/session";
    static constexpr const char* StoreStatus = "selfservice/store/status";
    static constexpr const char* ChangeStore = "selfservice/change-store";
    static constexpr const char* RemoveStore = "selfservice/remove-store";
    static constexpr const char* RequestStatus = "selfservice/request-status";
    static constexpr const char* Acknowledge = "selfservice/acknowledge";
    static constexpr const char* SearchLocations = "selfservice/search/locations";
    static constexpr const char* SupportRequest = "selfservice/createSupportRequest";
    static constexpr const char* DeviceList = "device/list";
    static constexpr const char* DeviceUpdate = "device/update";
    static constexpr const char* DeleteLocation = "selfservice/locations/delete";
    static constexpr const char* LocationSearch = "selfservice/locations/search";
    static constexpr const char* LocationSearchConfig = "selfservice/locationSearchConfig";
    static constexpr const char* UpdateEntitlements = "selfservice/updateEntitlements";
    static constexpr const char* PollLearnerProgress = "selfservice/pollLearnerProgress";

    // The prefix ends in a slash because the constants have none in front: "device/list" becomes
    // "/NUVService/device/list".
    static std::string path(std::string_view endpoint) { return "/NUVService/" + std::string(endpoint); }

    explicit ProfileRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void reply(const std::string& method, std::string_view endpoint, zova::backend::BackendReply reply) {
        backend_.setReply(method, path(endpoint), std::move(reply));
    }
    // A signed route: the demo token gets what the script gives, any other 401.
    void signedRoute(const std::string& method, std::string_view endpoint,
                     std::function<zova::backend::BackendReply(const zova::backend::RecordedRequest&)> script) {
        // The script runs when a request arrives, after this call has returned, so whatever it
        // captures by reference must still exist then.
        backend_.setHandler(method, path(endpoint), [script = std::move(script)](const zova::backend::RecordedRequest& request) {
            // A request without the header gets the 401 too, since an empty optional never equals
            // one that holds the token.
            if (request.header("X-Trelby-Vx-Token") != std::optional<std::string>(DemoSignOnToken))
                return zova::backend::BackendReply::json(R"({"error":"unauthorized"})", 401);
            return script(request);
        });
    }
    void signedReply(const std::string& method, std::string_view endpoint, zova::backend::BackendReply reply) {
        signedRoute(method, endpoint, [reply = std::move(reply)](const zova::backend::RecordedRequest&) { return reply; });
    }

private:
    // The back end must outlive this object, but the handlers capture nothing of the object
    // itself, so they keep working after it is gone.
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
