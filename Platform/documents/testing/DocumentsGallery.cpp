#include "Platform/documents/testing/DocumentsGallery.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"

namespace platform {

namespace {

// One file, kept alive by the screen's controller.
class OneFile : public DocumentPreviewDataSource {
public:
    explicit OneFile(URL file) : file_(std::move(file)) {}
    int numberOfPreviewItems(DocumentPreviewController&) override { return 1; }
    URL previewItemAt(DocumentPreviewController&, int) override { return file_; }

private:
    URL file_;
};

class GalleryPreview : public DocumentPreviewController {
public:
    std::shared_ptr<OneFile> files;
};

void browserScreen(Window& window) {
    auto browser = InAppBrowserController::make(*URL::parse("https://example.com/help/getting-started"));
    window.setRootViewController(NavigationController::withRoot(browser));
}

void previewScreen(Window& window) {
    const std::string folder = AppContainer::temporaryPath() + "/gallery";
    (void)FileManager::defaultManager().createDirectory(folder, true);
    const std::string path = folder + "/Showroom robot.usdz";
    // A sparse file: its size shows on the card, no disk is used.
    { std::ofstream(path, std::ios::binary); }
    std::error_code failed;
    std::filesystem::resize_file(path, 2'480'000, failed);
    auto preview = std::make_shared<GalleryPreview>();
    preview->files = std::make_shared<OneFile>(URL::fileURL(path));
    preview->setDataSource(preview->files);
    window.setRootViewController(NavigationController::withRoot(preview));
}

}  // namespace

void registerDocumentsGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.browser", browserScreen);
    catalogue.registerScreen("gallery.preview", previewScreen);
}

}  // namespace platform
