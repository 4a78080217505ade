/*
 * Puts an asset grid at the root of a navigation stack and turns the grid's callbacks into one
 * final answer. A tap arrives at pick and the Cancel callback at cancel; both end in finish, which
 * dismisses the picker and informs the delegate. The finished_ flag makes the first of them win.
 * Until loadView has built the grid there is nothing to pick, but cancel already works.
 */
#include "Platform/pickers/PhotoPickerViewController.hpp"

#include <algorithm>
#include <filesystem>

#include "Platform/pickers/ItemProvider.hpp"
#include "Platform/pickers/internal/PhotoAssetGridViewController.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"

namespace platform {

namespace {

// The grid is looked up at the bottom of the stack instead of being stored; the result is null
// when the stack is empty or its root is some other controller.
std::shared_ptr<pickers_detail::PhotoAssetGridViewController> gridOf(const NavigationController& picker) {
    const auto& stack = picker.viewControllers();
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<pickers_detail::PhotoAssetGridViewController>(stack.front());
}

// The file's type by its extension; the media type's generic one for an extension the table lacks.
ContentType contentTypeOf(const PhotoAsset& asset) {
    // extension() keeps the dot, so ".mov" is passed on as "mov".
    const std::string extension = std::filesystem::path(asset.filename).extension().string();
    if (auto type = ContentType::withFilenameExtension(extension.empty() ? "" : extension.substr(1))) return *type;
    return asset.mediaType == PhotoAsset::MediaType::Video ? ContentType::movie() : ContentType::image();
}

}  // namespace

PhotoPickerViewController::PhotoPickerViewController(PhotoPickerConfiguration configuration)
    : configuration_(std::move(configuration)) {
    auto& registry = ClassRegistry::shared();
    // The registry is shared, so only the first picker registers the class.
    if (!registry.contains("PhotoPicker")) registry.registerClass("PhotoPicker", "NavigationScreen");
}

PhotoPickerViewController::~PhotoPickerViewController() = default;

void PhotoPickerViewController::loadView() {
    ui_detail::requireMainThread("PhotoPickerViewController::loadView");
    NavigationController::loadView();
    // Controllers already on the stack are left in place and no grid is added.
    if (!viewControllers().empty()) return;
    // The grid belongs to the picker's stack, so its callbacks hold the picker weakly; a strong
    // reference would form a cycle.
    std::weak_ptr<PhotoPickerViewController> weakSelf = std::static_pointer_cast<PhotoPickerViewController>(shared_from_this());
    auto grid = pickers_detail::PhotoAssetGridViewController::overSharedLibrary(
        [filter = configuration_.filter](const PhotoAsset& asset) { return !filter || filter->matches(asset.mediaType); },
        [weakSelf](const PhotoAsset& asset) {
            if (auto self = weakSelf.lock()) (void)self->pick(asset.localIdentifier);
        },
        [weakSelf] {
            if (auto self = weakSelf.lock()) (void)self->cancel();
        });
    setViewControllers({grid}, false);
}

std::vector<PhotoAsset> PhotoPickerViewController::shownAssets() const {
    auto grid = gridOf(*this);
    return grid ? grid->assets() : std::vector<PhotoAsset>{};
}

bool PhotoPickerViewController::pick(const std::string& localIdentifier) {
    ui_detail::requireMainThread("PhotoPickerViewController::pick");
    auto grid = gridOf(*this);
    if (finished_ || !grid) return false;
    const PhotoAsset* found = grid->assetWithIdentifier(localIdentifier);
    if (!found) return false;
    PhotoPickerResult result;
    if (configuration_.photoLibrary) result.assetIdentifier = found->localIdentifier;
    result.itemProvider = std::make_shared<ItemProvider>(grid->pathOf(*found), contentTypeOf(*found));
    finish({std::move(result)});
    return true;
}

bool PhotoPickerViewController::cancel() {
    ui_detail::requireMainThread("PhotoPickerViewController::cancel");
    if (finished_) return false;
    finish({});
    return true;
}

void PhotoPickerViewController::finish(std::vector<PhotoPickerResult> results) {
    // Set before dismissing and before the delegate runs, so a pick or cancel made from either
    // returns false.
    finished_ = true;
    // Kept alive while the delegate runs, whoever held it.
    auto self = std::static_pointer_cast<PhotoPickerViewController>(shared_from_this());
    if (presentingViewController()) dismiss(true);
    if (auto delegate = delegate_.lock()) delegate->pickerDidFinishPicking(*this, results);
}

std::string PhotoPickerViewController::describeLine() const {
    std::string line(className());
    line += " filter=" + (configuration_.filter ? configuration_.filter->description() : std::string("all"));
    line += " limit=" + std::to_string(configuration_.selectionLimit);
    if (configuration_.photoLibrary) line += " library";
    const std::string base = ViewController::describeLine();
    // The base line begins with the class name too, so that part is cut off: from "PhotoPicker
    // presented sheet" only " presented sheet" is appended.
    return line + base.substr(className().size());
}

}  // namespace platform
