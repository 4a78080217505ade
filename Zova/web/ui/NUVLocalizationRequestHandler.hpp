#pragma once
// "/zova/localizedstrings/": the content's display texts from the server's "CONTENT" table of the
// content's locale, whole or for a list of keys. A locale with no stored table is downloaded for
// this answer only (never stored), again on every request until the app's sync stores it.
//
// Called on the main thread; the answer is always evaluated later on the main queue. A download
// completes on the HTTP completion queue, holding the web view weakly.

#include <cstddef>
#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVLearnAssetUserData;

class NUVLocalizationRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* LocalizedStringsPrefix = "/zova/localizedstrings/";
    static constexpr const char* KeysFunctionName = "initLocalizedStringsFromKeysWithCallback";
    static constexpr const char* AllFunctionName = "initAllLocalizedStringsWithCallback";
    // Keys beyond this many in one request are not looked up.
    static constexpr std::size_t MaximumKeys = 1000;

    static void handleLocalizationRequest(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                          const std::shared_ptr<NUVLearnAssetUserData>& learnAsset);
    // The content's language: the asset's metadata locale, else with staging on the staging
    // selection's, else the learner's preferred one. Main thread.
    [[nodiscard]] static std::optional<std::string> contentLocaleCode(const std::shared_ptr<NUVLearnAssetUserData>& learnAsset);
};

}  // namespace zova
