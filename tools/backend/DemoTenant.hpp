#pragma once
// The demo tenant of the local back end: the REST endpoints of sign-in, learner, configuration,
// telemetry token, push registration and display texts under "/NUVService", answered from the
// JSON files of a data folder. Sign-in accepts the demo account's token in both forms ("pdAuthToken"
// in the body, or "X-Trelby-Vx-Token" with "validateVxToken" "true"); the learner's endpoints
// want the tenant's "Auth-Token". Anything else gets 401.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class DemoTenant {
public:
    // The source tree's tools/backend/data.
    static std::string defaultDataDirectory();
    static constexpr const char* BasePath = "/NUVService";
    // Text in configuration.json replaced by the server's base URL.
    static constexpr const char* BaseURLPlaceholder = "{{BASE_URL}}";

    // Reads tenant.json, learner.json, configuration.json and localizations.json; throws
    // std::runtime_error naming the file that is missing or not a JSON object.
    DemoTenant() : DemoTenant(defaultDataDirectory()) {}
    explicit DemoTenant(const std::string& dataDirectory);

    void install(LocalBackend& backend) const;

    std::string accountToken() const;
    std::string userName() const;
    std::string authToken() const;

private:
    platform::Dictionary tenant_;
    platform::Dictionary learner_;
    std::string configuration_;
    platform::Dictionary localizations_;
};

}  // namespace zova::backend
