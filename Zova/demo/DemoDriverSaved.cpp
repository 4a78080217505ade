/*
 * Opens the learner's saved list through an app link, sorts it by title, opens one fixed
 * collection from it, goes back and closes the list. The navigation stack and list controller
 * found by the first wait are used by the later stages, and the stack is handed to
 * closeSavedContent at the end. If the collection is not listed, the step closes the list and
 * still succeeds when the close does. The row must be looked up after sorting, because its
 * position is used to select it.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

// "9101 Opening the Store (RECOMMENDATION), ..." as the list shows them.
std::string demoSavedRows(const SavedContentsViewController& screen) {
    std::string line;
    for (const SavedAsset& row : screen.shownRows()) {
        if (!line.empty()) line += ", ";
        line += std::to_string(row.assetID) + " " + row.title.value_or("") + " (" + row.sourceTypeText() + ")";
    }
    return line;
}

}  // namespace

bool DemoDriver::openSavedContent() {
    const char* step = "Saved content";
    auto tabs = root();
    if (!tabs) return failed(step, "the app has no root controller");
    // The link the shell routes to the saved list: wrapped over the tab's top screen.
    if (platform::Application::shared()->receiveURL(SavedContentLink)) return failed(step, "the link was kept for later");

    std::shared_ptr<platform::NavigationController> stack;
    std::shared_ptr<SavedContentsViewController> screen;
    auto listed = [&] {
        auto presented = tabs->presentedViewController();
        if (!presented || presented->isBeingPresented()) return false;
        stack = std::dynamic_pointer_cast<platform::NavigationController>(presented);
        if (!stack) {
            // Presented over Discover's stack rather than the tabs.
            if (auto discover = tabs->discoverNavigationController()) presented = discover->presentedViewController();
            stack = std::dynamic_pointer_cast<platform::NavigationController>(presented);
        }
        screen = stack && !stack->viewControllers().empty()
                     ? std::dynamic_pointer_cast<SavedContentsViewController>(stack->viewControllers().front())
                     : nullptr;
        // An empty list keeps the poll going, so a learner with nothing saved can't pass this
        // wait.
        return screen && screen->isViewLoaded() && !screen->shownRows().empty();
    };
    if (!waitFor(step, listed)) return false;
    record("SavedContentsViewController");
    out_ << step << ": " << demoSavedRows(*screen) << "\n";

    // The title order: the sheet from the sort label, or the title segment at a regular width.
    auto header = screen->headerView;
    if (!header) return failed(step, "the list has no sort header");
    // A visible label leads to the sheet, otherwise the segmented control is used. With neither,
    // nothing is tapped, and the wait for the title order passes if the list already has it.
    auto label = header->sortByLabel();
    if (label && !label->isHidden()) {
        if (!driver_.tap(header->sortbyLabel())) return failed(step, driver_.lastFailure());
        auto sheetUp = [&] {
            auto sheet = std::dynamic_pointer_cast<platform::AlertDialog>(stack->presentedViewController());
            // A sheet in the middle of its entry is not accepted, since its action is tapped right
            // after this wait.
            return sheet && !sheet->isBeingPresented();
        };
        if (!waitFor(step, sheetUp, true)) return false;
        const auto title = NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SAVEDCONTENT.SORT.TITLE.TITLE");
        if (!driver_.tapAlertAction(title)) return failed(step, driver_.lastFailure());
    } else if (auto segments = header->sortBySegmentControl()) {
        // This tap names no segment; the check of the sort key below is what confirms the title
        // order.
        if (!driver_.tap(segments)) return failed(step, driver_.lastFailure());
    }
    auto ordered = [&] {
        // Both are needed: the chosen order may be set while the sheet is still on show, and the
        // sheet would cover the rows used next.
        return !stack->presentedViewController() && sortKeyOf(screen->selectedSortOption) == SortKey::Title;
    };
    // The sheet may still be leaving: it is no alert of the app's.
    if (!waitFor(step, ordered, true)) return false;
    out_ << step << ": by " << sortByTypeName(screen->selectedSortOption) << ": " << demoSavedRows(*screen) << "\n";

    std::optional<platform::IndexPath> path;
    const auto rows = screen->shownRows();
    // The type is compared as well as the ID, as an asset of another type could carry the same
    // number. A match at index 3 gives section 0, row 3.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].assetType == AssetType::Collection && rows[i].assetID == CollectionID) path = platform::IndexPath{0, i};
    if (!path) {
        // As for the collection step: a tenant whose collections failed to arrive leaves the
        // opening out and the road goes on.
        out_ << step << ": " << CollectionID << " is not listed; not opened\n";
        return closeSavedContent(step, stack);
    }
    platform::ListDriver lists(driver_);
    if (!lists.selectRow(screen->tableView(), *path)) return failed(step, lists.lastFailure());
    std::shared_ptr<CollectionDetailViewController> opened;
    auto pushed = [&] {
        if (stack->transitionCoordinator()) return false;
        opened = std::dynamic_pointer_cast<CollectionDetailViewController>(stack->topViewController());
        return opened && opened->isViewLoaded();
    };
    if (!waitFor(step, pushed)) return false;
    // Selecting by position could open a neighbour if the rows had moved, so the opened
    // collection's own ID is checked.
    if (!opened->collection || opened->collection->guidedLearningID() != CollectionID)
        return failed(step, "the list opened another collection");
    record("CollectionDetailViewControllerFromSaved");
    out_ << step << ": " << CollectionID << " opened from the list\n";

    // A tap may find no button yet, so its result is dropped and the next poll tries again. No tap
    // is sent during a transition.
    auto backOnList = [&] {
        if (stack->transitionCoordinator()) return false;
        if (stack->topViewController() == screen) return true;
        (void)driver_.tapBack();
        return false;
    };
    if (!waitFor(step, backOnList)) return false;
    record("SavedContentsAfterTheCollection");
    return closeSavedContent(step, stack);
}

// Expects the presented stack, not the list itself. Having no presenting controller is the sign
// that the stack is closed.
bool DemoDriver::closeSavedContent(const char* step, const std::shared_ptr<platform::NavigationController>& stack) {
    // Closed as the learner would, with its Close button.
    const auto close = NUVLocalization::sharedLocalizer().localizedValueForKey("VST.CLOSE.TITLE");
    auto closed = [&] {
        if (!stack->presentingViewController()) return true;
        if (!stack->isBeingDismissed()) (void)driver_.tapBarItem(close);
        return false;
    };
    if (!waitFor(step, closed)) return false;
    out_ << step << ": closed\n";
    return true;
}

}  // namespace zova
