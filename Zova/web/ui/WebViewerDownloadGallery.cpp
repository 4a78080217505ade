#include "Zova/web/ui/WebViewerDownloadGallery.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// The viewer with its download steps reachable, driven as a finished or running download would.
class WebViewerDownloadGalleryScreen : public WebViewViewController {
public:
    using WebViewViewController::presentOpenInMenu;
    using WebViewViewController::showPreview;

    // The card as a download presents it, 5.2 of 12.4 MB in.
    void showProgress() {
        auto card = makeProgressCard();
        if (!card) return;
        progressCard_ = card;
        present(card, false);
        updateDownloadProgress(5'210'000, 12'400'000);
    }
};

// A fixture file in the app's temporary folder, as a finished download leaves it.
platform::URL webViewerDownloadGalleryFile(const std::string& name, const std::string& contents) {
    const std::string folder = platform::AppContainer::temporaryPath() + "/viewer-download-gallery";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    const std::string path = folder + "/" + name;
    (void)platform::writeFileAtomically(path, platform::Data(contents.begin(), contents.end()), 0600);
    return platform::URL::fileURL(path);
}

// The viewer presents these animated, as on a device; the catalogue's clock is manual, so the
// frames run here until the window rests (a minute at most).
void webViewerDownloadGallerySettle(platform::Window& window) {
    for (int frame = 0; frame < 3600; ++frame) {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        window.layoutIfNeeded();
        if (!window.isAnimating()) return;
        platform::Clock::shared().advance(1.0 / 60);
    }
}

std::shared_ptr<WebViewerDownloadGalleryScreen> webViewerDownloadGalleryViewer(platform::Window& window) {
    // What the app's wiring contributes to the "Discover" scene (kept when it did already).
    (void)ModalProgressViewController::registerScreen();
    auto viewer = std::make_shared<WebViewerDownloadGalleryScreen>();
    viewer->setUrl(webViewerDownloadGalleryFile(
        "store-checklist.html",
        "<!DOCTYPE html><html><head><title>Store Checklist</title></head><body><h1>Store Checklist</h1>"
        "<p><a href=\"store-checklist.pdf\">Download the checklist</a></p></body></html>"));
    window.setRootViewController(platform::NavigationController::withRoot(viewer));
    window.layoutIfNeeded();
    return viewer;
}

}  // namespace

void registerWebViewerDownloadGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("web.viewer.download", [](platform::Window& window) {
        webViewerDownloadGalleryViewer(window)->showProgress();
        window.layoutIfNeeded();
    });
    catalogue.registerScreen("web.viewer.openIn", [](platform::Window& window) {
        // The desktop's own list differs from machine to machine.
        platform::DocumentInteractionController::applicationsHook().install([](const std::string&) {
            return std::vector<platform::DesktopApplication>{{"Document Viewer", "/usr/bin/true", "document-viewer"},
                                                             {"Files", "/usr/bin/true", "files"}};
        });
        auto viewer = webViewerDownloadGalleryViewer(window);
        viewer->presentOpenInMenu(webViewerDownloadGalleryFile("store-checklist.pdf", "%PDF-1.4\n% store checklist\n"));
        webViewerDownloadGallerySettle(window);
    });
    catalogue.registerScreen("web.viewer.preview", [](platform::Window& window) {
        auto viewer = webViewerDownloadGalleryViewer(window);
        viewer->showPreview(webViewerDownloadGalleryFile("display.usdz", "PK\x03\x04 display model"));
        webViewerDownloadGallerySettle(window);
    });
}

}  // namespace zova
