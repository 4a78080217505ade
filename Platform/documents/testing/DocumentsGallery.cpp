/*
 * Builds the documents screens for the catalogue from files made on the spot in the temporary
 * folder, so the pictures do not depend on the machine's own documents. The open-in screen starts
 * from the preview screen and adds a menu to it. Both it and the picker screen replace a
 * process-wide setting (the applications hook, the files folder) while they present, and clear it
 * before they return.
 */
#include "Platform/documents/testing/DocumentsGallery.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/documents/DocumentPickerViewController.hpp"
#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/foundation/ContentType.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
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

// Owns the data source along with the screen, so the source lives as long as the controller that
// asks it for files.
class GalleryPreview : public DocumentPreviewController {
public:
    std::shared_ptr<OneFile> files;
};

// Returns the controller because the open-in screen needs its card and button afterwards.
std::shared_ptr<GalleryPreview> previewScreen(Window& window) {
    const std::string folder = AppContainer::temporaryPath() + "/gallery";
    (void)FileManager::defaultManager().createDirectory(folder, true);
    const std::string path = folder + "/Showroom robot.usdz";
    // A sparse file: its size shows on the card, no disk is used.
    { std::ofstream(path, std::ios::binary); }
    std::error_code failed;
    // The block above has closed the stream before the file is resized. ByteCountFormatter writes
    // this size as "2.5 MB": 24 tenths with 80,000 bytes left over, which rounds up to 25. The
    // error code keeps a failed resize from throwing; the file then stays empty.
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
    // The button's frame anchors the menu below, so the layout has to come first.
    window.layoutIfNeeded();
    auto& hook = DocumentInteractionController::applicationsHook();
    // Gives the same three applications whatever string it is asked with.
    hook.install([](const std::string&) {
        return std::vector<DesktopApplication>{{"Model Viewer", "/usr/bin/model-viewer", "model-viewer.desktop"},
                                               {"Archive Manager", "/usr/bin/archive-manager", "archive-manager.desktop"},
                                               {"Files", "/usr/bin/files", "files.desktop"}};
    });
    // Not animated: the picture shows the menu in place.
    if (auto interaction = preview->interactionController())
        (void)interaction->presentOpenInMenu(preview->openInButton()->frame(), preview->card(), false);
    // Runs whether or not a menu was presented, so the made-up applications do not stay installed
    // for later users of the hook.
    hook.install({});
    window.layoutIfNeeded();
}

// A learner's files folder with a subfolder, the upload link's kinds (PDF, JPEG, MP4) and files of
// other kinds the picker leaves out; the dates fixed so the picture stays the same.
void documentPickerScreen(Window& window) {
    const std::string folder = AppContainer::temporaryPath() + "/gallery-files/Documents";
    // The old tree is removed before the new one is made, so files left by an earlier run cannot
    // join the listing.
    auto& files = FileManager::defaultManager();
    (void)files.removeItem(AppContainer::temporaryPath() + "/gallery-files");
    (void)files.createDirectory(folder + "/Store visits", true);
    // The last entry lies in the subfolder, which therefore has to exist before the loop runs.
    const std::pair<const char*, std::uintmax_t> made[] = {
        {"Shelf audit, week 51.pdf", 482'000}, {"Window display.jpg", 2'310'000}, {"Product demo.mp4", 38'400'000},
        {"Training notes.txt", 2'100},         {"Playlist.m3u", 420},            {"Store visits/Flagship.pdf", 120'000},
    };
    // The subfolder gets its date only after this loop, because creating a file inside a folder
    // changes that folder's own modification date.
    for (const auto& [name, size] : made) {
        const std::string path = folder + "/" + name;
        { std::ofstream(path, std::ios::binary); }
        std::error_code failed;
        std::filesystem::resize_file(path, size, failed);
        (void)files.setModificationDate(path, Date{1797757200});
    }
    (void)files.setModificationDate(folder + "/Store visits", Date{1797757200});
    // A static setting, so it is in place before the picker is made and is reset only after the
    // picker has been presented and laid out.
    DocumentPickerViewController::setFilesFolder(folder);
    auto host = std::make_shared<ViewController>();
    host->setTitle("Upload");
    host->view()->setBackgroundColor(SystemColor::systemGroupedBackground());
    window.setRootViewController(NavigationController::withRoot(host));
    window.layoutIfNeeded();
    // An extension the type table does not know gives nothing and is skipped: of the four below,
    // "unknownkind" drops out and three types reach the picker.
    std::vector<ContentType> types;
    for (const char* extension : {"pdf", "jpg", "mp4", "unknownkind"})
        if (auto type = ContentType::withFilenameExtension(extension)) types.push_back(*type);
    auto picker = std::make_shared<DocumentPickerViewController>(types);
    if (window.traitCollection().horizontalSizeClass == SizeClass::Regular)
        picker->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
    // Not animated, so the layout that follows works on the picker in its final place.
    host->present(picker, false);
    window.layoutIfNeeded();
    DocumentPickerViewController::setFilesFolder(std::nullopt);
}

}  // namespace

void registerDocumentsGallery(ScreenCatalogue& catalogue) {
    // The controller previewScreen returns is of use only to the open-in screen, so it is dropped
    // here.
    catalogue.registerScreen("gallery.preview", [](Window& window) { (void)previewScreen(window); });
    catalogue.registerScreen("gallery.preview.openIn", openInScreen);
    catalogue.registerScreen("gallery.documentPicker", documentPickerScreen);
}

}  // namespace platform
