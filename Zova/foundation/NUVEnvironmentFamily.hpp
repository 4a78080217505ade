#pragma once
// Which environments the app treats as production: the key resource and the sign-on cookie
// names depend on it.

#include <optional>
#include <string>

namespace zova {

// Exact, case-sensitive names; no environment is not production.
inline bool isProductionEnvironment(const std::optional<std::string>& environment) {
    return environment && (*environment == "PROD" || *environment == "PROD-ETE" || *environment == "PROD-KVB");
}

}  // namespace zova
