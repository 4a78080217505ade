#include "Platform/pickers/testing/PickersGallery.hpp"

#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/pickers/ImagePickerController.hpp"
#include "Platform/pickers/PhotoPickerViewController.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/CameraStandIn.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/testing/SamplePhoto.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/thumbnails/FileThumbnailGenerator.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

// The shared library over a fresh folder of sample photos, portrait and landscape.
void sampleLibrary(int count) {
    // The old folder is removed first because the pages share it: 3 photos written over an earlier
    // 14 would otherwise still leave 14.
    const std::string folder = AppContainer::temporaryPath() + "/gallery-picker-photos";
    (void)FileManager::defaultManager().removeItem(folder);
    (void)FileManager::defaultManager().createDirectory(folder, true);
    for (int i = 0; i < count; ++i) {
        // The names run from IMG_2001.jpg on. The two sides are swapped for i = 1, 5, 9 and 13, so
        // 14 photos hold four of the other orientation.
        const std::string name = "IMG_" + std::to_string(2001 + i) + ".jpg";
        (void)writeFileAtomically(folder + "/" + name, samplePhotoJPEG(0.4 + i * 0.7, i % 4 == 1 ? 300 : 400, i % 4 == 1 ? 400 : 300));
    }
    PhotoLibrary::sharedPhotoLibrary().setFolder(folder);
}

// The screen the learner came from, with the picker presented over it.
std::shared_ptr<ViewController> hostIn(Window& window) {
    auto host = std::make_shared<ViewController>();
    host->setTitle("Profile photo");
    host->view()->setBackgroundColor(SystemColor::systemGroupedBackground());
    window.setRootViewController(NavigationController::withRoot(host));
    window.layoutIfNeeded();
    return host;
}

// The thumbnails the screen asked for have come to main, where the catalogue's drain shows them.
void awaitThumbnails(Window& window) {
    window.layoutIfNeeded();
    // The empty block serves as a barrier: sync() returns once it has run, which is after the
    // thumbnail jobs queued before it as long as the queue runs its blocks in order. The layout
    // has to come first, since it makes the cells that ask for thumbnails.
    FileThumbnailGenerator::shared().queue()->sync([] {});
}

void photoPickerScreen(Window& window) {
    sampleLibrary(14);
    auto host = hostIn(window);
    auto configuration = PhotoPickerConfiguration::withSharedLibrary();
    configuration.filter = PhotoPickerFilter::images();
    host->present(std::make_shared<PhotoPickerViewController>(configuration), false);
    awaitThumbnails(window);
}

void cropScreen(Window& window) {
    sampleLibrary(3);
    auto host = hostIn(window);
    auto picker = std::make_shared<ImagePickerController>();
    picker->setAllowsEditing(true);
    host->present(picker, false);
    window.layoutIfNeeded();
    // The check keeps front() off an empty list; without photos the page stays on the picker's
    // grid.
    if (!picker->shownAssets().empty()) (void)picker->pickAsset(picker->shownAssets().front().localIdentifier);
    // The push to the crop screen is animated: the page shows where it ends (the clock is the catalogue's).
    Clock::shared().advance(2);
    // This runs what is waiting on the main loop after the clock's jump, and the layout then
    // places what that changed.
    RunLoop::main().drainOnce();
    window.layoutIfNeeded();
}

void cameraScreen(Window& window) {
    const std::string path = AppContainer::temporaryPath() + "/gallery-camera/Capture.jpg";
    (void)FileManager::defaultManager().createDirectory(AppContainer::temporaryPath() + "/gallery-camera", true);
    (void)writeFileAtomically(path, samplePhotoJPEG(2.2, 900, 1200));
    // Reset here so that captures left from before don't come first, and again at the end so that
    // this page's capture doesn't reach later users.
    CameraStandIn::reset();
    auto host = hostIn(window);
    auto picker = std::make_shared<ImagePickerController>();
    // If the capture can't be queued, && skips the change of source; if either step fails, no
    // picker is presented and the page shows the bare host.
    if (CameraStandIn::enqueue(path) && picker->setSourceType(ImagePickerSourceType::Camera)) host->present(picker, false);
    awaitThumbnails(window);
    CameraStandIn::reset();
}

}  // namespace

void registerPickersGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.photoPicker", photoPickerScreen);
    catalogue.registerScreen("gallery.imagePicker.crop", cropScreen);
    catalogue.registerScreen("gallery.camera", cameraScreen);
}

}  // namespace platform
