#include "Platform/services/testing/PhotosGallery.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

// A photo-like picture: a sky-to-ground gradient in the hue, with a sun.
Data samplePhoto(double hue, std::uint32_t width, std::uint32_t height) {
    Data rgba(std::size_t(width) * height * 4);
    const double r0 = 0.5 + 0.5 * std::cos(hue), g0 = 0.5 + 0.5 * std::cos(hue - 2.1), b0 = 0.5 + 0.5 * std::cos(hue + 2.1);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const double t = double(y) / height;
            const double dx = x - width * 0.7, dy = y - height * 0.3;
            const bool sun = dx * dx + dy * dy < (height * 0.12) * (height * 0.12);
            const double shade = t < 0.62 ? 1.0 - 0.4 * t : 0.45;
            std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(255 * (sun ? 1.0 : r0 * shade));
            pixel[1] = static_cast<std::uint8_t>(255 * (sun ? 0.93 : g0 * shade));
            pixel[2] = static_cast<std::uint8_t>(255 * (sun ? 0.7 : b0 * shade));
            pixel[3] = 255;
        }
    }
    auto image = Image::withPixels(width, height, std::move(rgba));
    return image->jpegData(0.8).value_or(Data{});
}

class GalleryHost : public ViewController {
public:
    std::string_view className() const override { return "GalleryHost"; }
};

void limitedPickerScreen(Window& window) {
    const std::string folder = AppContainer::temporaryPath() + "/gallery-photos";
    (void)FileManager::defaultManager().removeItem(folder);
    (void)FileManager::defaultManager().createDirectory(folder, true);
    for (int i = 0; i < 11; ++i) {
        const std::string name = "IMG_" + std::to_string(1001 + i) + ".jpg";
        (void)writeFileAtomically(folder + "/" + name, samplePhoto(i * 0.9, i % 3 == 0 ? 320 : 400, i % 3 == 0 ? 400 : 300));
    }
    auto& library = PhotoLibrary::sharedPhotoLibrary();
    library.setFolder(folder);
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
