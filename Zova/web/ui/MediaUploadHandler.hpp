#pragma once
// The media upload routes: a page learns the state of an upload link and opens the app's own
// upload screens (through NUVWebContentScreens' upload hooks), getting their results back. The
// payload is the path after the prefix as the URL decodes it (never decoded again), an object.
// Replies are "success(identifier, {json});" and "failure(identifier);", the identifier 0 unless
// the page gave a number; no reply without the callback, and never an error report.
// Class-level only; called on the main thread. Network completions hold the web view and the
// controller weakly and answer on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVLearnAssetUserData;
class NUVUploadLink;

class MediaUploadHandler {
public:
    MediaUploadHandler() = delete;

    static constexpr std::string_view InitPrefix = "/zova/initMediaUpload/";
    static constexpr std::string_view TermsPrefix = "/zova/mediaUpload/presentTC/";
    static constexpr std::string_view UploadPrefix = "/zova/mediaUpload/presentUpload/";
    static constexpr std::string_view AttachmentsPrefix = "/zova/mediaUpload/presentAttachments/";
    // The side of the popover's anchor, in points.
    static constexpr double AnchorSize = 5;

    static void handleInitMediaUploadWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                             const std::shared_ptr<platform::ViewController>& containingViewController,
                                             const std::shared_ptr<NUVLearnAssetUserData>& asset);
    static void handlePresentTandCWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                          const std::shared_ptr<platform::ViewController>& containingViewController);
    static void handleUploadMediaWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                         const std::shared_ptr<platform::ViewController>& containingViewController);
    static void handlePresentMediaUploadAttachmentsWithUrl(
        const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
        const std::shared_ptr<platform::ViewController>& containingViewController);

    // The init route's answer for a stored link: "muPartNumber", "displayEndDate",
    // "expirationDate", "acceptedFileTypes" (in the content's language; absent without one),
    // "maxNumUploads", "numAttachments" (stored files plus uploads in progress) and "hasTC".
    // Reads the link on the calling thread; the uploads in progress are counted by the caller.
    static platform::Dictionary summary(const NUVUploadLink& link, std::int64_t uploadsInProgress,
                                        const std::optional<std::string>& languageCode);
    // The content's language: the asset's metadata locale, else with staging on the staging
    // selection's, else the learner's preferred one. Main thread.
    static std::optional<std::string> contentLanguage(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The link's stored files plus its uploads in progress (the manager's list, taken on its queue).
    static std::int64_t attachmentCount(const NUVUploadLink& link);
};

}  // namespace zova
