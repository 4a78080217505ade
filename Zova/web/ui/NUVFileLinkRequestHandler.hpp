#pragma once
// A file a page links to, named relative to the page: inside the app's content viewer the viewer
// downloads and offers it itself; elsewhere it is fetched into the temporary directory and offered
// through the open-in menu hook. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"

namespace platform {
struct URLRequest;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVFileLinkRequestHandler {
public:
    static constexpr const char* RoutePrefix = "/zova/handleFileLink/";

    NUVFileLinkRequestHandler() = delete;

    // Only the request, the web view and the containing controller are read; the others are the
    // route's common arguments.
    static void handleFileLinkOpenRequest(const platform::URLRequest& request,
                                          const std::shared_ptr<platform::WebView>& webView, std::int64_t assetID,
                                          std::int64_t principalAssetID,
                                          const std::shared_ptr<platform::ViewController>& containingViewController,
                                          bool isLearnAsset, const std::optional<std::string>& packagePath);

    // The page's folder with the link appended, "." and ".." resolved. Nothing when the page is
    // neither a file nor an http(s) page, or when the link leaves the page's folder (a file page)
    // or the root of its host (a web page).
    static std::optional<platform::URL> targetURL(const platform::URL& pageURL, const std::string& link);

    // Where a download is kept: the temporary directory under the last component of the server's
    // suggested name, else of the URL's; nothing when neither gives a usable name.
    static std::optional<std::string> destinationPath(const std::optional<std::string>& suggestedName,
                                                      const platform::URL& url);
};

}  // namespace zova
