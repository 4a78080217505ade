#pragma once
// The zipped welcome package of a locale, downloaded from the content host into the locale's
// welcome folder and unpacked there. Callbacks run on the HTTP completion queue, except the
// missing-URL failure, which comes before any request, on the caller's thread.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVWelcomeNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MissingURLMessage = "Welcome URL cannot be nil";
    // Configuration key: download the app's own package of the locale instead of the given one.
    static constexpr const char* UseZovaServerKey = "WELCOME_URL_USE_ZOVA_SERVER";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVWelcomeNetworkService() = delete;

    // A missing or empty welcome URL fails before the configuration key is read.
    static void fetchWelcomeContentForCurrentUserForLocale(const std::string& localeCode,
                                                           const std::optional<std::string>& welcomeURL, Done success,
                                                           Failure failure);
};

}  // namespace zova
