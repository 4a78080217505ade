/*
 * Runs a pick from the first screen to the delegate's answer. loadView fills the navigation stack
 * with the camera screen or the library grid and gives them callbacks that lead back here. A movie
 * goes straight to finish, while a picture passes through pictureTaken, which may put the crop
 * screen in between. The public step methods act just when the screen they need is on top and the
 * picker has not finished. finished_ is the shared guard: finish sets it without testing it, so
 * its callers check it first.
 */
#include "Platform/pickers/ImagePickerController.hpp"

#include <algorithm>

#include "Platform/pickers/internal/CameraViewController.hpp"
#include "Platform/pickers/internal/ImageCropViewController.hpp"
#include "Platform/pickers/internal/PhotoAssetGridViewController.hpp"
#include "Platform/services/CameraStandIn.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

using pickers_detail::CameraViewController;
using pickers_detail::ImageCropViewController;
using pickers_detail::PhotoAssetGridViewController;

// The picture of a file, unless it is too large to read or not a picture.
std::shared_ptr<Image> readPicture(const std::string& path) {
    auto image = Image::imageWithContentsOfFile(path);
    return image && image->hasBitmap() ? image : nullptr;
}

// Gives null when another kind of screen is on top, which is how the step methods refuse a step
// that does not fit: takePicture, for instance, returns false while the crop screen covers the
// camera.
template <class Screen>
std::shared_ptr<Screen> topScreen(const NavigationController& picker) {
    return std::dynamic_pointer_cast<Screen>(picker.topViewController());
}

}  // namespace

ImagePickerController::ImagePickerController() {
    auto& registry = ClassRegistry::shared();
    // Each picker runs this constructor, but the class is registered just once.
    if (!registry.contains("ImagePicker")) registry.registerClass("ImagePicker", "NavigationScreen");
}

ImagePickerController::~ImagePickerController() = default;

std::vector<ContentType> ImagePickerController::availableMediaTypes(ImagePickerSourceType) {
    return {ContentType::image(), ContentType::movie()};
}

bool ImagePickerController::setSourceType(ImagePickerSourceType source, Error* error) {
    ui_detail::requireMainThread("ImagePickerController::setSourceType");
    if (!isSourceTypeAvailable(source)) {
        if (error) *error = makeError(ErrorDomain, SourceUnavailable, "The camera is unavailable: it has no capture.");
        return false;
    }
    source_ = source;
    // The camera takes the whole screen, as a viewfinder does.
    if (source == ImagePickerSourceType::Camera) setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    return true;
}

bool ImagePickerController::setMediaTypes(std::vector<ContentType> types, Error* error) {
    // all_of is true for an empty list, so emptiness needs its own test.
    const bool usable = !types.empty() && std::all_of(types.begin(), types.end(), [](const ContentType& type) {
        return type.conforms(ContentType::image()) || type.conforms(ContentType::movie());
    });
    if (!usable) {
        if (error) *error = makeError(ErrorDomain, MediaTypeUnavailable, "The image picker takes picture and movie types only.");
        return false;
    }
    mediaTypes_ = std::move(types);
    return true;
}

bool ImagePickerController::allows(const ContentType& kind) const {
    // A generic type the picker asked for takes every file below it; a narrow one only its kind.
    return std::any_of(mediaTypes_.begin(), mediaTypes_.end(),
                       [&](const ContentType& type) { return type.conforms(kind) || kind.conforms(type); });
}

void ImagePickerController::loadView() {
    ui_detail::requireMainThread("ImagePickerController::loadView");
    NavigationController::loadView();
    // Screens already on the stack stay as they are, and no capture is taken for them.
    if (!viewControllers().empty()) return;
    // The picker owns its screens, and they own these callbacks; a strong reference would form a
    // cycle and keep the picker alive. shared_from_this needs the picker to be held by a
    // shared_ptr before its view loads.
    std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto cancelStep = [weakSelf] {
        if (auto self = weakSelf.lock()) (void)self->cancel();
    };
    if (source_ == ImagePickerSourceType::Camera) {
        std::optional<CameraStandIn::Capture> capture = CameraStandIn::takeCapture();
        std::string reason;
        if (!capture) {
            reason = "It has no capture to hand over.";
        } else if (!allows(capture->kind == CameraStandIn::Kind::Movie ? ContentType::movie() : ContentType::image())) {
            reason = std::string("Its capture is a ") + (capture->kind == CameraStandIn::Kind::Movie ? "movie" : "picture") +
                     ", which this picker does not take.";
            // A capture of a kind the picker does not take is dropped, so the camera screen
            // receives the reason in its place.
            capture.reset();
        }
        CameraViewController::Steps steps;
        steps.picture = [weakSelf](const std::string& path) {
            auto self = weakSelf.lock();
            // The dismissal is animated, so the screen may still call after a result was given;
            // this keeps the delegate from hearing a second one.
            if (!self || self->finished_) return;
            // A file that cannot be read as a picture ends the step here, and the picker stays
            // open.
            if (auto picture = readPicture(path)) self->pictureTaken(std::move(picture));
        };
        steps.movie = [weakSelf](const std::string& path) {
            auto self = weakSelf.lock();
            if (!self || self->finished_) return;
            ImagePickerMediaInfo info;
            info.mediaType = ContentType::movie();
            info.mediaURL = URL::fileURL(path);
            self->finish(info);
        };
        steps.cancel = cancelStep;
        setNavigationBarHidden(true, false);
        setViewControllers({std::make_shared<CameraViewController>(std::move(capture), std::move(reason), std::move(steps))}, false);
        return;
    }
    auto grid = PhotoAssetGridViewController::overSharedLibrary(
        [this](const PhotoAsset& asset) {
            return allows(asset.mediaType == PhotoAsset::MediaType::Video ? ContentType::movie() : ContentType::image());
        },
        [weakSelf](const PhotoAsset& asset) {
            if (auto self = weakSelf.lock()) (void)self->pickAsset(asset.localIdentifier);
        },
        cancelStep);
    setViewControllers({grid}, false);
}

std::vector<PhotoAsset> ImagePickerController::shownAssets() const {
    const auto& stack = viewControllers();
    // Looks at the bottom of the stack, not the top, so the grid's assets are still reported while
    // the crop screen covers it.
    auto grid = stack.empty() ? nullptr : std::dynamic_pointer_cast<PhotoAssetGridViewController>(stack.front());
    return grid ? grid->assets() : std::vector<PhotoAsset>{};
}

bool ImagePickerController::pickAsset(const std::string& localIdentifier) {
    ui_detail::requireMainThread("ImagePickerController::pickAsset");
    auto grid = topScreen<PhotoAssetGridViewController>(*this);
    if (finished_ || !grid) return false;
    const PhotoAsset* found = grid->assetWithIdentifier(localIdentifier);
    if (!found) return false;
    const std::string path = grid->pathOf(*found);
    if (found->mediaType == PhotoAsset::MediaType::Video) {
        ImagePickerMediaInfo info;
        info.mediaType = ContentType::movie();
        info.mediaURL = URL::fileURL(path);
        finish(info);
        return true;
    }
    auto picture = readPicture(path);
    // Nothing has changed by this point, so an unreadable picture returns false and leaves the
    // grid ready for another pick.
    if (!picture) return false;
    pictureTaken(std::move(picture));
    return true;
}

// Without editing the picture is the result and the picker finishes at once. With editing it goes
// to the crop screen, and finish waits for that screen's choice; going back from there returns to
// the grid or camera with the picker still unfinished.
void ImagePickerController::pictureTaken(std::shared_ptr<Image> original) {
    if (!allowsEditing_) {
        ImagePickerMediaInfo info;
        info.originalImage = std::move(original);
        finish(info);
        return;
    }
    std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto crop = std::make_shared<ImageCropViewController>(
        original,
        [weakSelf, original](std::shared_ptr<Image> cropped) {
            auto self = weakSelf.lock();
            if (!self || self->finished_) return;
            ImagePickerMediaInfo info;
            info.originalImage = original;
            info.editedImage = std::move(cropped);
            self->finish(info);
        },
        [weakSelf] {
            auto self = weakSelf.lock();
            if (!self || self->finished_) return;
            (void)self->popViewController(true);
            // Going back restores the bar for the grid only; the camera screen was set up without
            // one in loadView.
            if (self->source_ == ImagePickerSourceType::PhotoLibrary) self->setNavigationBarHidden(false, true);
        });
    setNavigationBarHidden(true, true);
    pushViewController(crop, true);
}

bool ImagePickerController::takePicture() {
    auto camera = topScreen<CameraViewController>(*this);
    return !finished_ && camera && camera->shutter();
}

bool ImagePickerController::startVideoCapture() {
    auto camera = topScreen<CameraViewController>(*this);
    return !finished_ && camera && camera->record();
}

bool ImagePickerController::stopVideoCapture() {
    auto camera = topScreen<CameraViewController>(*this);
    return !finished_ && camera && camera->stop();
}

bool ImagePickerController::chooseCrop() {
    auto crop = topScreen<ImageCropViewController>(*this);
    if (finished_ || !crop) return false;
    crop->choose();
    // True when the crop screen's callback reached finish during choose, false when the choice
    // produced no result.
    return finished_;
}

bool ImagePickerController::cancel() {
    ui_detail::requireMainThread("ImagePickerController::cancel");
    if (finished_) return false;
    // An empty info is what tells finish to report a cancel instead of a pick.
    finish(std::nullopt);
    return true;
}

void ImagePickerController::finish(std::optional<ImagePickerMediaInfo> info) {
    // Set before the dismissal and the delegate call, so a delegate that calls cancel or another
    // step from its callback is refused and is not told twice.
    finished_ = true;
    // Kept alive while the delegate runs, whoever held it.
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // A picker that nobody presented, such as one set as a window's root, has nothing to dismiss
    // and just tells the delegate.
    if (presentingViewController()) dismiss(true);
    auto delegate = delegate_.lock();
    // The delegate is held weakly; if it is gone the picker still counts as finished, and the
    // result is dropped.
    if (!delegate) return;
    if (info) delegate->imagePickerDidFinishPickingMedia(*this, *info);
    else delegate->imagePickerDidCancel(*this);
}

std::string ImagePickerController::describeLine() const {
    std::string line(className());
    line += source_ == ImagePickerSourceType::Camera ? " source=camera" : " source=library";
    line += " types=[";
    for (std::size_t i = 0; i < mediaTypes_.size(); ++i) line += (i ? "," : "") + DescribeNode::quoted(mediaTypes_[i].identifier());
    line += "]";
    if (allowsEditing_) line += " editing";
    const std::string base = ViewController::describeLine();
    // The base line starts with the class name, which is already in line, so that part is cut:
    // "ImagePicker presented fullScreen" adds just " presented fullScreen" after the picker's own
    // fields.
    return line + base.substr(className().size());
}

}  // namespace platform
