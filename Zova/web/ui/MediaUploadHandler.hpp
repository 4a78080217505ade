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
#include <vector>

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

    // What the init route reads of a stored link, on the link's own queue.
    struct LinkFacts {
        std::optional<std::string> partNumber;
        std::optional<std::int64_t> showEndDate;
        std::optional<std::int64_t> endDate;
        std::vector<std::string> fileCategories;  // the accepted categories' text keys, in order
        std::optional<std::int64_t> maxFileCount;
        std::int64_t storedFiles = 0;

        static LinkFacts of(const NUVUploadLink& link);
    };
    // The init route's answer: "muPartNumber", "displayEndDate", "expirationDate",
    // "acceptedFileTypes" (names in the language; absent without one or when the localizer has no
    // table), "maxNumUploads", "numAttachments" (stored files plus uploads in progress), "hasTC".
    // Main thread (the localizer).
    static platform::Dictionary summary(const LinkFacts& link, std::int64_t uploadsInProgress,
                                        const std::optional<std::string>& languageCode);
    // The content's language, as the display-text route reads it. Main thread.
    static std::optional<std::string> contentLanguage(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The shared upload manager's files of the link that are uploading now, counted on its queue.
    // Never from that queue or a block the manager's first making waits for.
    static std::int64_t uploadsInProgress(std::int64_t uploadLinkID);
};

}  // namespace zova
