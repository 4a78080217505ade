/*
 * Finds the picker on screen and works it through the taps of TestDriver and ListDriver. The calls
 * look the picker up anew through topPicker(), so none is held between them. An action that fails
 * returns false and leaves its reason in lastFailure_, which a later success doesn't clear; one
 * that succeeds settles the driver before it returns, so the next call starts from the outcome of
 * the tap.
 */
#include "Platform/pickers/testing/PickerDriver.hpp"

#include "Platform/pickers/ImagePickerController.hpp"
#include "Platform/pickers/PhotoPickerViewController.hpp"
#include "Platform/pickers/internal/PhotoAssetGridViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Null without a picker, and also when another screen, such as the crop screen, is on top of the
// picker's stack.
std::shared_ptr<pickers_detail::PhotoAssetGridViewController> gridOnTop(const std::shared_ptr<NavigationController>& picker) {
    return picker ? std::dynamic_pointer_cast<pickers_detail::PhotoAssetGridViewController>(picker->topViewController()) : nullptr;
}

}  // namespace

bool PickerDriver::fail(std::string reason) {
    lastFailure_ = std::move(reason);
    return false;
}

std::shared_ptr<NavigationController> PickerDriver::topPicker() {
    auto window = driver_.window();
    std::shared_ptr<ViewController> top = window ? window->rootViewController() : nullptr;
    std::shared_ptr<NavigationController> found;
    // The walk goes from the root to the end of the presentation chain, and a later match replaces
    // an earlier one. So the picker presented last wins, and it is still found when something else
    // is presented over it.
    while (top) {
        if (std::dynamic_pointer_cast<PhotoPickerViewController>(top) || std::dynamic_pointer_cast<ImagePickerController>(top))
            found = std::static_pointer_cast<NavigationController>(top);
        top = top->presentedViewController();
    }
    return found;
}

std::shared_ptr<PhotoPickerViewController> PickerDriver::photoPicker() {
    return std::dynamic_pointer_cast<PhotoPickerViewController>(topPicker());
}

std::shared_ptr<ImagePickerController> PickerDriver::imagePicker() {
    return std::dynamic_pointer_cast<ImagePickerController>(topPicker());
}

std::vector<std::string> PickerDriver::shownNames() {
    std::vector<std::string> names;
    if (auto grid = gridOnTop(topPicker()))
        for (const auto& asset : grid->assets()) names.push_back(asset.filename);
    return names;
}

bool PickerDriver::pick(const std::string& name) {
    auto grid = gridOnTop(topPicker());
    if (!grid) return fail("no picker's grid on screen");
    const auto& assets = grid->assets();
    // The first asset of that file name is taken; a duplicate further down can be reached by its
    // index only.
    for (std::size_t i = 0; i < assets.size(); ++i)
        if (assets[i].filename == name) return pick(i);
    return fail("the grid shows no \"" + name + "\"");
}

bool PickerDriver::pick(std::size_t index) {
    auto grid = gridOnTop(topPicker());
    if (!grid) return fail("no picker's grid on screen");
    // Checked here so that a bad index fails with its own reason before any tap is tried.
    if (index >= grid->assets().size()) return fail("the grid shows no item " + std::to_string(index));
    ListDriver lists(driver_);
    if (!lists.selectItem(grid->gridView(), IndexPath::forItem(index, 0))) return fail(lists.lastFailure());
    driver_.settle();
    return true;
}

bool PickerDriver::cancel() {
    auto picker = topPicker();
    if (!picker) return fail("no picker on screen");
    // The grid's Cancel sits on its bar, the camera's and the crop screen's on their own.
    bool tapped = false;
    if (gridOnTop(picker)) {
        tapped = driver_.tapBarItem("Cancel");
    } else {
        // When both buttons can be found the crop screen's is tapped; the camera's is the
        // fallback.
        auto button = driver_.findByIdentifier("crop.cancel");
        tapped = driver_.tap(button ? button : driver_.findByIdentifier("camera.cancel"));
    }
    if (!tapped) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PickerDriver::tapIdentified(const std::string& identifier, const std::string& what) {
    // Shared by the camera's and the crop screen's buttons, so with a photo picker on top these
    // calls fail here.
    if (!imagePicker()) return fail("no image picker on screen");
    auto button = driver_.findByIdentifier(identifier);
    // A hidden button counts as missing: stop() then fails with "the image picker shows no stop
    // button" and taps nothing.
    if (!button || button->isHidden()) return fail("the image picker shows no " + what);
    if (!driver_.tap(button)) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PickerDriver::shutter() { return tapIdentified("camera.shutter", "shutter"); }

bool PickerDriver::record() { return tapIdentified("camera.record", "record button"); }

bool PickerDriver::stop() { return tapIdentified("camera.stop", "stop button"); }

bool PickerDriver::choose() { return tapIdentified("crop.choose", "crop screen's Choose"); }

}  // namespace platform
