#pragma once
// The zipped help package, downloaded into the help folder of the given locale and unpacked
// there. The URL's locale code is the display text "NUV.HELP.URL.LOCALECODE" with the preferred
// locale flag, else the app's shipped "NUV.PACKAGE.LOCALECODE" (empty when it has none).
// Callbacks run on the HTTP completion queue, except failures that come before any request.

#include <functional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVHelpNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MissingURLMessage = "HELP URL cannot be nil";
    static constexpr const char* HelpURLLocaleCodeKey = "NUV.HELP.URL.LOCALECODE";
    static constexpr const char* PackageLocaleCodeKey = "NUV.PACKAGE.LOCALECODE";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVHelpNetworkService() = delete;

    static void fetchHelpForCurrentUserForLocale(const std::string& localeCode, bool preferredLocale, Done success,
                                                 Failure failure);
    // The app's shipped package locale code, or the empty text.
    static std::string packageLocaleCode();
};

}  // namespace zova
