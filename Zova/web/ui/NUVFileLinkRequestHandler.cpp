/*
 * Resolves a link against the address of the page that holds it and gets the linked file to the
 * user. The link is first turned into a target that keeps the page's scheme and host. A content
 * viewer, when it is the containing controller, takes the target over; otherwise a file target is
 * copied and a web target downloaded, both into the temporary directory. Both of these ways choose
 * the file's name through destinationPath and end in the same offer step, which runs on the main
 * thread.
 */
#include "Zova/web/ui/NUVFileLinkRequestHandler.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

namespace {

// Compared with a string's size, so it counts bytes, not characters.
constexpr std::size_t FileLinkLongestName = 255;

// Empty pieces are dropped: "/a//b/" gives "a" and "b". A leading "/" in a link therefore has no
// effect. The pieces are views into the text passed in and are valid only as long as that text is.
std::vector<std::string_view> FileLinkSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (!segment.empty()) segments.push_back(segment);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

// What follows the last "/" or "\\", when it can name a file of the temporary directory.
std::optional<std::string> FileLinkPlainName(std::string_view name) {
    // Both separators count, whichever comes last: "a/b\c.pdf" gives "c.pdf". This keeps a name
    // given by the server from choosing a directory.
    const auto separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > FileLinkLongestName) return std::nullopt;
    // Refuses control characters. The bytes are read as unsigned so that those of non-ASCII UTF-8
    // letters, 0x80 and up, do not turn negative and fall under 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return std::string(name);
}

// Gives the menu a strip one point high across the right half of the screen, or no anchor when the
// device is not Tavix. With a visible status bar 20 high, y is (20 + 44) * 1.5 = 96; with a hidden
// one it is 66.
std::optional<platform::Rect> FileLinkAnchor() {
    if (!NUVDeviceAdditions::isTavix()) return std::nullopt;
    auto application = platform::Application::shared();
    if (!application) return std::nullopt;
    const platform::Rect screen = application->screenBounds();
    const double y = application->isStatusBarHidden() ? 66 : (application->statusBarFrame().height() + 44) * 1.5;
    return platform::Rect(screen.width() / 2, y, screen.width() / 2, 1);
}

void FileLinkOffer(const std::string& path, const std::shared_ptr<platform::ViewController>& presenter) {
    if (!NUVWebContentScreens::openInMenuHook().isInstalled()) {
        platform::Log::info("web", "no open-in menu to offer a linked file");
        return;
    }
    NUVWebContentScreens::openInMenuHook()(platform::URL::fileURL(path), FileLinkAnchor(), presenter);
}

// A file of the package itself: the net layer loads only http(s), so it is copied instead.
void FileLinkCopy(const platform::URL& target, const std::shared_ptr<platform::ViewController>& presenter) {
    const auto& files = platform::FileManager::defaultManager();
    const std::string source = target.path();
    // No server suggests a name here, so it comes from the target's last path component.
    auto destination = NUVFileLinkRequestHandler::destinationPath(std::nullopt, target);
    // A link inside the package could point anywhere the app may read: only plain files go.
    std::error_code statusError;
    // symlink_status looks at the link itself rather than what it points to, so a symbolic link is
    // refused. A missing file is not a regular file either, and the error code overload reports
    // trouble without throwing.
    if (!destination || !std::filesystem::is_regular_file(std::filesystem::symlink_status(source, statusError))) {
        platform::Log::info("web", "a linked package file that is not there is not offered");
        return;
    }
    // Files with the same last component share one destination, so an earlier one is removed to
    // make room for the copy.
    if (files.fileExists(*destination)) (void)files.removeItem(*destination);
    platform::Error error;
    if (!files.copyItem(source, *destination, &error)) {
        platform::Log::info("web", "a linked package file could not be copied: " + error.localizedDescription());
        return;
    }
    FileLinkOffer(*destination, presenter);
}

void FileLinkDownload(const platform::URL& target, const std::shared_ptr<platform::ViewController>& presenter) {
    auto service = NUVNetworkService::createNewService();
    auto request = service->requestWithMethod("GET", target.absoluteString(), platform::Value());
    if (!request) return;
    // The completion runs on the HTTP completion queue: the controller is only held weakly there
    // and locked on the main queue.
    std::weak_ptr<platform::ViewController> weakPresenter = presenter;
    // The first closure picks where the downloaded file goes, the second judges the outcome. Both
    // may run after this function has returned, so they capture copies and a weak pointer, no
    // references.
    auto task = service->downloadTaskWithRequest(
        std::move(*request), nullptr,
        [target](const std::string& temporaryPath, const std::shared_ptr<const platform::HTTPURLResponse>& response) {
            auto destination = NUVFileLinkRequestHandler::destinationPath(
                response ? response->suggestedFilename() : std::nullopt, response ? response->url : target);
            // No usable name: left where it is, so the move fails and nothing is offered.
            if (!destination) return temporaryPath;
            const auto& files = platform::FileManager::defaultManager();
            if (files.fileExists(*destination)) (void)files.removeItem(*destination);
            return *destination;
        },
        [weakPresenter](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                        const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            if (error || !filePath) return;
            // The destination is chosen without looking at the status, so an error page has been
            // stored like any file by now and is deleted here.
            if (!response || response->statusCode < 200 || response->statusCode > 299) {
                // An error page is no file to offer.
                (void)platform::FileManager::defaultManager().removeItem(*filePath);
                return;
            }
            // The path is copied into the block, as filePath may not outlive the completion. If
            // the presenter has gone by then, nothing is offered and the file stays in the
            // temporary directory.
            platform::DispatchQueue::main()->async([weakPresenter, path = *filePath] {
                auto presenter = weakPresenter.lock();
                if (!presenter) return;
                FileLinkOffer(path, presenter);
            });
        });
    task->resume();
}

}  // namespace

std::optional<platform::URL> NUVFileLinkRequestHandler::targetURL(const platform::URL& pageURL, const std::string& link) {
    const auto& scheme = pageURL.scheme();
    if (!scheme) return std::nullopt;
    const bool filePage = pageURL.isFileURL();
    if (!filePage && *scheme != "http" && *scheme != "https") return std::nullopt;

    std::vector<std::string> segments;
    const platform::URL folder = pageURL.deletingLastPathComponent();
    for (auto segment : FileLinkSegments(folder.percentEncodedPath()))
        segments.emplace_back(segment);
    // A file page's link stays inside the page's folder; a web page's inside its host.
    const std::size_t floor = filePage ? segments.size() : 0;
    // Kept apart from the floor because it serves the final check: from a file page, "sub/.."
    // never goes below the floor but ends at this depth again, naming only the folder, and is
    // refused.
    const std::size_t folderDepth = segments.size();
    for (auto segment : FileLinkSegments(link)) {
        if (segment == ".") continue;
        if (segment == "..") {
            // Checked before each removal, so a path that leaves and comes back is refused too:
            // from a file page in "/p/q", "../q/x.pdf" fails at its first segment.
            if (segments.size() <= floor) return std::nullopt;
            segments.pop_back();
            continue;
        }
        // Link segments are encoded here; those of the folder were taken from the already encoded
        // path and must not be encoded twice.
        segments.push_back(platform::percentEncode(segment, platform::URLCharacterSet::PathSegment));
    }
    // The link must name something below the folder, not the folder or one of its parents.
    if (segments.empty() || (filePage && segments.size() == folderDepth)) return std::nullopt;

    std::string path;
    for (const auto& segment : segments) path += "/" + segment;
    // Starting from the page's own URL carries over its scheme and host. Its query and fragment
    // belong to the page, not to the linked file, and are removed.
    platform::URLComponents components(pageURL);
    components.setPercentEncodedPath(path);
    components.setPercentEncodedQuery(std::nullopt);
    components.setFragment(std::nullopt);
    return components.url();
}

std::optional<std::string> NUVFileLinkRequestHandler::destinationPath(const std::optional<std::string>& suggestedName,
                                                                      const platform::URL& url) {
    std::optional<std::string> name = suggestedName ? FileLinkPlainName(*suggestedName) : std::nullopt;
    // Reached when there is no suggested name and also when the suggested one is unusable, such as
    // "..".
    if (!name) name = FileLinkPlainName(url.lastPathComponent());
    if (!name) return std::nullopt;
    return platform::AppContainer::temporaryPath() + "/" + *name;
}

void NUVFileLinkRequestHandler::handleFileLinkOpenRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>& webView, std::int64_t,
    std::int64_t, const std::shared_ptr<platform::ViewController>& containingViewController, bool,
    const std::optional<std::string>&) {
    // A payload that does not read counts as one without "url".
    auto reading = NUVContentRequestHandler::readPayload(request.url, RoutePrefix);
    if (!reading.payload) return;
    auto link = NUVContentRequestHandler::text(*reading.payload, "url");
    if (!link || !webView) return;
    auto page = webView->url();
    // The link is relative to the page, so without a page address there is nothing to resolve it
    // against.
    if (!page) return;
    auto target = targetURL(*page, *link);
    if (!target) {
        platform::Log::info("web", "a file link that leaves the page's package or host is not followed");
        return;
    }
    // The cast of a null controller gives null, so the check for a missing controller can wait
    // until after it.
    if (auto* viewer = dynamic_cast<NUVContentViewerRole*>(containingViewController.get())) {
        viewer->downloadFileLinkWithUrl(*target);
        return;
    }
    if (!containingViewController) return;
    // The target has the page's scheme, which targetURL limits to file, http and https, so
    // whatever is not a file can go to the downloader.
    if (target->isFileURL()) FileLinkCopy(*target, containingViewController);
    else FileLinkDownload(*target, containingViewController);
}

}  // namespace zova
