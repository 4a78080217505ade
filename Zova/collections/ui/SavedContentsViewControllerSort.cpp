// The saved list's order: the sort sheet (compact width) and the header's segments (regular
// width), each pick the next order of its key, stored in the session and applied to what shows.

#include "Zova/collections/ui/SavedContentsViewController.hpp"

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

// Titles of the sheet's buttons. The text shown in the header after a pick comes from the separate
// LABEL keys in sortLabelKey.
constexpr const char* SortDateSavedActionKey = "VST.SAVEDCONTENT.SORT.DATESAVED.TITLE";
constexpr const char* SortTitleActionKey = "VST.SAVEDCONTENT.SORT.TITLE.TITLE";
constexpr const char* SortContentTypeActionKey = "VST.SAVEDCONTENT.SORT.CONTENTTYPE.TITLE";

std::string sortText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The order is first reduced to its key, so all orders of one key share a label and the label
// alone does not tell the direction.
const char* SavedContentsViewController::sortLabelKey(SortByType order) {
    switch (sortKeyOf(order)) {
        case SortKey::DateSaved: return "VST.SAVEDCONTENT.SORT.DATESAVED.LABEL";
        case SortKey::Title: return "VST.SAVEDCONTENT.SORT.TITLE.LABEL";
        case SortKey::ContentType: return "VST.SAVEDCONTENT.SORT.CONTENTTYPE.LABEL";
    }
    // Covers a value outside the three keys, so that each path returns a usable string.
    return "VST.SAVEDCONTENT.SORT.DATESAVED.LABEL";
}

// Builds a new sheet on each call, with one button per sort key and a cancel button. The
// navigation bar's tint is overridden while the sheet is up, and both kinds of button lead to its
// restoring.
void SavedContentsViewController::showSortOptions() {
    auto sheet = platform::AlertDialog::make(sortText(SortSheetTitleKey), std::nullopt, platform::AlertDialog::Style::ActionSheet);
    // The handlers hold the screen weakly, so a sheet that is still around does not keep it alive.
    // Once the screen is gone, lock gives null and the tap does nothing.
    std::weak_ptr<SavedContentsViewController> weak = std::static_pointer_cast<SavedContentsViewController>(shared_from_this());
    // The position in this array is the key number passed to applySortKey. The header's segments
    // use the same numbers, and applySortKey turns a SortKey back into a segment index, so all
    // three must keep one order.
    const char* keys[] = {SortDateSavedActionKey, SortTitleActionKey, SortContentTypeActionKey};
    for (int key = 0; key < 3; ++key)
        sheet->addAction(platform::AlertDialogAction::make(sortText(keys[key]), platform::AlertDialogAction::Style::Default,
                                                           [weak, key](const platform::AlertDialogAction&) {
                                                               if (auto screen = weak.lock()) screen->applySortKey(key, true);
                                                           }));
    sheet->addAction(platform::AlertDialogAction::make(sortText(CancelTitleKey), platform::AlertDialogAction::Style::Cancel,
                                                       [weak](const platform::AlertDialogAction&) {
                                                           // Cancelling changes no order, so it only has to
                                                           // undo the tint. A pick gets the same restore at the
                                                           // end of applySortKey.
                                                           if (auto screen = weak.lock()) restoreNavBarTintColor(*screen);
                                                       }));
    sortOptionsAlert = sheet;
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceView(headerView);
        // The header's frame, a rectangle of its superview, read in the header's own coordinates.
        if (headerView) popover->setSourceRect(headerView->frame());
    }
    overrideNavBarTintWith(*this, platform::Color::lightGray());
    present(sheet, true);
}

// Reads just the index and does not compare it with the last one, so a second tap on the same
// segment, which SegmentedControl reports too, asks for the next order of that key.
void SavedContentsViewController::sortOptionChanged() {
    auto control = headerView ? headerView->sortBySegmentControl() : nullptr;
    if (!control) return;
    const int index = control->selectedSegmentIndex();
    // A negative index means that no segment is selected, so there is no key to apply.
    if (index < 0) return;
    applySortKey(index, false);
}

// The shared end of both ways to sort. The new order is worked out first, since the stored value,
// the label and the selected segment are all taken from selectedSortOption.
void SavedContentsViewController::applySortKey(int key, bool fromSheet) {
    selectedSortOption = nextSortOrder(key);
    NUVAppSession::sharedSession().setSavedContentSortBy(rawValue(selectedSortOption));
    applySortOrder();
    if (fromSheet && headerView)
        if (auto label = headerView->sortbyLabel())
            platform::Accessibility::shared().post(platform::Accessibility::PostKind::LayoutChanged, label);
    if (headerView) {
        headerView->setSelectedSortOption(selectedSortOption);
        headerView->updateSortLabel(sortText(sortLabelKey(selectedSortOption)));
        // After a pick in the sheet the segments have not moved by themselves; this keeps them in
        // step with the order in use.
        if (auto control = headerView->sortBySegmentControl())
            control->setSelectedSegmentIndex(static_cast<int>(sortKeyOf(selectedSortOption)));
    }
    restoreNavBarTintColor(*this);
}

}  // namespace zova
