#include "Platform/documents/testing/DocumentsGallery.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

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

std::shared_ptr<GalleryPreview> previewScreen(Window& window) {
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
    return preview;
}

// The card's open-in menu, with applications of its own (the machine's would differ).
void openInScreen(Window& window) {
    auto preview = previewScreen(window);
    window.layoutIfNeeded();
    auto& hook = DocumentInteractionController::applicationsHook();
    hook.install([](const std::string&) {
        return std::vector<DesktopApplication>{{"Model Viewer", "/usr/bin/model-viewer", "model-viewer.desktop"},
                                               {"Archive Manager", "/usr/bin/archive-manager", "archive-manager.desktop"},
                                               {"Files", "/usr/bin/files", "files.desktop"}};
    });
    // Not animated: the picture shows the menu in place.
    if (auto interaction = preview->interactionController())
        (void)interaction->presentOpenInMenu(preview->openInButton()->frame(), preview->card(), false);
    hook.install({});
    window.layoutIfNeeded();
}

}  // namespace

void registerDocumentsGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.preview", [](Window& window) { (void)previewScreen(window); });
    catalogue.registerScreen("gallery.preview.openIn", openInScreen);
}

}  // namespace platform
