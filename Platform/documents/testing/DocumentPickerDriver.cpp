/*
 * Turns picker actions into taps on real rows and bar items. A name or index is checked against
 * the listing of the folder on top, then tapped through a ListDriver. Taps that succeed settle the
 * driver before returning, so the next lookup sees whatever the tap opened. Failing calls return
 * false and leave their reason in lastFailure_, which a later success does not clear.
 */
#include "Platform/documents/testing/DocumentPickerDriver.hpp"

#include "Platform/documents/DocumentPickerViewController.hpp"
#include "Platform/documents/internal/DocumentFolderViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Null both without a picker and when the controller on top of it is not a folder; callers treat
// the two alike.
std::shared_ptr<documents_detail::DocumentFolderViewController> topFolder(const std::shared_ptr<DocumentPickerViewController>& picker) {
    return picker ? std::dynamic_pointer_cast<documents_detail::DocumentFolderViewController>(picker->topViewController()) : nullptr;
}

}  // namespace

bool DocumentPickerDriver::fail(std::string reason) {
    lastFailure_ = std::move(reason);
    return false;
}

// Walks on past a match to the end of the presentation chain, so the last picker wins and one
// covered by another controller is still found.
std::shared_ptr<DocumentPickerViewController> DocumentPickerDriver::picker() {
    auto window = driver_.window();
    std::shared_ptr<ViewController> top = window ? window->rootViewController() : nullptr;
    std::shared_ptr<DocumentPickerViewController> found;
    while (top) {
        if (auto picker = std::dynamic_pointer_cast<DocumentPickerViewController>(top)) found = picker;
        top = top->presentedViewController();
    }
    return found;
}

std::vector<std::string> DocumentPickerDriver::shownNames() {
    std::vector<std::string> names;
    if (auto folder = topFolder(picker()))
        for (const auto& entry : folder->listing().entries) names.push_back(entry.name);
    return names;
}

bool DocumentPickerDriver::tapRow(const std::string& name) {
    auto folder = topFolder(picker());
    if (!folder) return fail("no document picker on screen");
    const auto& entries = folder->listing().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name != name) continue;
        ListDriver lists(driver_);
        // Rows follow the listing's order in section 0, so an entry's index is its row.
        if (!lists.selectRow(folder->listView(), IndexPath::forRow(i, 0))) return fail(lists.lastFailure());
        driver_.settle();
        return true;
    }
    return fail("the folder " + folder->folder() + " shows no \"" + name + "\"");
}

// Taps one path part at a time: "Reports/Q3.pdf" has its slash at 7, so "Reports" is tapped, then
// the part from 8, "Q3.pdf". When a part fails, the folders opened before it stay open.
bool DocumentPickerDriver::pick(const std::string& name) {
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        if (!tapRow(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool DocumentPickerDriver::pick(std::size_t index) {
    auto folder = topFolder(picker());
    if (!folder) return fail("no document picker on screen");
    if (index >= folder->listing().entries.size()) return fail("the folder shows no row " + std::to_string(index));
    // Goes to tapRow directly, so the name is not split at slashes.
    return tapRow(folder->listing().entries[index].name);
}

bool DocumentPickerDriver::cancel() {
    if (!picker()) return fail("no document picker on screen");
    if (!driver_.tapBarItem("Cancel")) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

}  // namespace platform
