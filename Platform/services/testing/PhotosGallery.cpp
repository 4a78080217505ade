/*
 * Provides a gallery screen with the limited-library picker over generated pictures. When the
 * screen is built, it fills a folder in the container's tmp, points the shared photo library at it
 * and presents the picker on an otherwise empty host controller. The library's settings are not
 * put back afterwards.
 */
#include "Platform/services/testing/PhotosGallery.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"
#include "Platform/services/testing/SamplePhoto.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

class GalleryHost : public ViewController {
public:
    std::string_view className() const override { return "GalleryHost"; }
};

void limitedPickerScreen(Window& window) {
    const std::string folder = AppContainer::temporaryPath() + "/gallery-photos";
    (void)FileManager::defaultManager().removeItem(folder);
    (void)FileManager::defaultManager().createDirectory(folder, true);
    // Writes IMG_1001.jpg to IMG_1011.jpg. Those at i = 0, 3, 6 and 9 are upright, 320 by 400; the
    // others are 400 by 300.
    for (int i = 0; i < 11; ++i) {
        const std::string name = "IMG_" + std::to_string(1001 + i) + ".jpg";
        (void)writeFileAtomically(folder + "/" + name, samplePhotoJPEG(i * 0.9, i % 3 == 0 ? 320 : 400, i % 3 == 0 ? 400 : 300));
    }
    auto& library = PhotoLibrary::sharedPhotoLibrary();
    library.setFolder(folder);
    // These match the files made at i = 2 and i = 7, so a change to the numbering above must be
    // carried over here.
    library.setLimitedIdentifiers({"IMG_1003/L0/001", "IMG_1008/L0/001"});
    auto host = std::make_shared<GalleryHost>();
    window.setRootViewController(host);
    window.layoutIfNeeded();
    (void)PhotoLimitedLibraryPickerController::present(*host, {}, false);
    window.layoutIfNeeded();
}

}  // namespace

void registerPhotosGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.photos.limitedPicker", limitedPickerScreen);
}

}  // namespace platform
