#pragma once
// The sign-on realm the sign-in uses: chosen by the build's environment name. The two realms are
// settings of the build (the wrapper reads them from the bundle's information).

#include <optional>
#include <string>

namespace zova {

class NUVSignOnRealm {
public:
    NUVSignOnRealm() = delete;

    // "PROD", "PROD-ETE", "PROD-KVB" and "STAGING" (exact names) sign on in the production realm;
    // any other name, and none, in the test realm. Nothing when that realm is not set.
    [[nodiscard]] static std::optional<std::string> realmForEnvironment(const std::optional<std::string>& environment);
    // The realm of this build's environment (NUVCommon::environment).
    [[nodiscard]] static std::optional<std::string> currentRealm();
};

}  // namespace zova
