#include "Zova/signin/NUVSignOnRealm.hpp"

#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Zova/foundation/NUVCommon.hpp"

namespace zova {

std::optional<std::string> NUVSignOnRealm::realmForEnvironment(const std::optional<std::string>& environment) {
    // Wider than the production family of the keys and cookies: staging signs on in production too.
    bool production = environment && (*environment == "PROD" || *environment == "PROD-ETE" ||
                                      *environment == "PROD-KVB" || *environment == "STAGING");
    return production ? opmobile::kOPKProductionRealm() : opmobile::kOPKUATRealm();
}

std::optional<std::string> NUVSignOnRealm::currentRealm() { return realmForEnvironment(NUVCommon::environment()); }

}  // namespace zova
