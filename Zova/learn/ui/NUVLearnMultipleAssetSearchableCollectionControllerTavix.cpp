/*
 * Runs a search row above a grid of assets and narrows the assets to the typed text. Text changes
 * and the search button both lead to performSearch, which stores the trimmed text, replaces the
 * fetch predicate, rebuilds the filtered display order and starts a fetch. The stored text
 * outlives the search field, which sits in a reusable cell, so cellForItem writes it back whenever
 * it supplies the row. A tap recognizer joins the grid when editing begins and stays until cancel
 * or destruction, so that a tap outside the row closes the keyboard.
 */
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchableCollectionControllerTavix.hpp"

#include <unordered_set>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchBarResuableView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Trims the two ends and keeps blanks between words: "  red car " becomes "red car". Text made of
// blanks alone gives an empty string, which performSearch takes as no search.
std::string searchableTrimmed(const std::string& text) {
    constexpr const char* blanks = " \t\n\r\f\v";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::shared_ptr<NUVLearnMultipleAssetSearchableCollectionControllerTavix> NUVLearnMultipleAssetSearchableCollectionControllerTavix::make() {
    return made(std::shared_ptr<NUVLearnMultipleAssetSearchableCollectionControllerTavix>(
        new NUVLearnMultipleAssetSearchableCollectionControllerTavix()));
}

NUVLearnMultipleAssetSearchableCollectionControllerTavix::~NUVLearnMultipleAssetSearchableCollectionControllerTavix() {
    // The grid was handed the recognizer too and may outlive this object, so it is detached here.
    removeGestureRecognizer();
}

std::size_t NUVLearnMultipleAssetSearchableCollectionControllerTavix::numberOfItems(platform::GridView& grid, std::size_t section) {
    if (section == sectionWitSearchBar) return 1;
    return NUVLearnMultipleAssetCollectionControllerTavix::numberOfItems(grid, section);
}

std::shared_ptr<platform::GridCell> NUVLearnMultipleAssetSearchableCollectionControllerTavix::cellForItem(
    platform::GridView& grid, const platform::IndexPath& path) {
    // Section 1 holds the assets, whose cells come from the inherited fetchCellForTavix.
    if (path.section != sectionWitSearchBar) return fetchCellForTavix(grid, path);
    auto cell = grid.dequeueReusableCell(SearchBarIdentifier, path);
    auto row = std::dynamic_pointer_cast<NUVLearnMultipleAssetSearchBarResuableView>(cell);
    auto bar = row ? row->searchBar() : nullptr;
    // A cell of another type, or one whose outlet is empty, goes back as it was dequeued.
    if (!bar) return cell;
    // A dequeued cell may be new or carry older text, so the current search is written back on
    // each pass.
    bar->setText(currentSearchString_);
    auto self = std::dynamic_pointer_cast<platform::SearchFieldDelegate>(shared_from_this());
    // The delegate doubles as the mark that this bar is already set up, so the placeholder lookup
    // runs just for a bar that does not yet report to this object.
    if (bar->delegate() != self) {
        bar->setPlaceholder(NUVLocalization::sharedLocalizer().localizedStringForKey(PlaceholderKey));
        bar->setDelegate(self);
    }
    return cell;
}

std::optional<platform::Size> NUVLearnMultipleAssetSearchableCollectionControllerTavix::sizeForItem(
    platform::GridView& grid, platform::FlowLayout& layout, const platform::IndexPath& path) {
    // The search row spans the grid's width at the same 44-point height the cell is constructed
    // with; assets take the layout's own item size.
    if (path.section == sectionWitSearchBar) return platform::Size{grid.bounds().size.width, 44};
    return layout.itemSize();
}

std::optional<platform::EdgeInsets> NUVLearnMultipleAssetSearchableCollectionControllerTavix::insetForSection(
    platform::GridView& grid, platform::FlowLayout& layout, std::size_t section) {
    // Zero insets let the full-width search row reach both edges of the grid.
    if (section == sectionWitSearchBar) return platform::EdgeInsets{};
    return NUVLearnMultipleAssetCollectionControllerTavix::insetForSection(grid, layout, section);
}

std::optional<double> NUVLearnMultipleAssetSearchableCollectionControllerTavix::minimumInteritemSpacingForSection(
    platform::GridView& grid, platform::FlowLayout& layout, std::size_t section) {
    if (section == sectionWitSearchBar) return 0.0;
    return NUVLearnMultipleAssetCollectionControllerTavix::minimumInteritemSpacingForSection(grid, layout, section);
}

// Takes raw field text and can run on every keystroke. Each search starts again from
// currentPredicate() rather than from the last combined one, so "ca" followed by "car" leaves just
// the condition for "car". This relies on replaceFetchPredicate leaving currentPredicate()
// unchanged.
void NUVLearnMultipleAssetSearchableCollectionControllerTavix::performSearch(const std::string& text) {
    setAsyncImageLoad(false);
    // Stored ahead of the check below, so the text is kept, and shown again by cellForItem, even
    // when there is no source to narrow.
    currentSearchString_ = searchableTrimmed(text);
    // A source never built has nothing to narrow: the search leaves the screen as it is.
    if (!currentPredicate() || !fetchedResultsController()) return;
    // An empty search puts back both the plain predicate and the full display order; restoring one
    // alone would leave the two out of step.
    if (currentSearchString_.empty()) {
        replaceFetchPredicate(currentPredicate());
        setFilteredDisplayOrderArray(displayOrderArray());
        startFetching();
        return;
    }
    auto combined = *currentPredicate() && NUVCommonLearn::searchPredicateForSearchedText(currentSearchString_);
    replaceFetchPredicate(combined);
    // Without a display order there is no list to filter, and the combined predicate alone narrows
    // the result.
    if (const auto& order = displayOrderArray()) {
        // Which listed records the combined predicate keeps, asked of the store in one fetch.
        std::unordered_set<std::int64_t> kept;
        // If there is no controller at this point, kept stays empty and the filtered list comes
        // out empty, not unfiltered.
        auto controller = fetchedResultsController();
        if (controller) {
            for (const auto& object : controller->fetchedObjects())
                if (auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object))
                    kept.insert(asset->objectID().primaryKey);
        }
        // Walking the display order, not the fetched objects, preserves its sequence: order 7, 3,
        // 9 with 9 and 7 kept gives 7, 9. Null entries drop out.
        std::vector<std::shared_ptr<NUVLearnAssetUserData>> filtered;
        for (const auto& asset : *order)
            if (asset && kept.count(asset->objectID().primaryKey)) filtered.push_back(asset);
        setFilteredDisplayOrderArray(std::move(filtered));
    }
    // Comes last so that the fetch starts with the new predicate and the new filtered order both
    // in place.
    startFetching();
}

// Asks the grid for the row on each call instead of holding on to a reusable cell. Callers must
// handle null, which means no grid, no cell at that path or a cell of another type.
std::shared_ptr<NUVLearnMultipleAssetSearchBarResuableView> NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchView() const {
    auto grid = collectionView();
    if (!grid) return nullptr;
    return std::dynamic_pointer_cast<NUVLearnMultipleAssetSearchBarResuableView>(
        grid->cellForItem(platform::IndexPath{sectionWitSearchBar, 0}));
}

// Takes away focus and the cancel button but keeps the search text and the narrowed results.
void NUVLearnMultipleAssetSearchableCollectionControllerTavix::dismissKeyboard() {
    auto row = searchView();
    auto bar = row ? row->searchBar() : nullptr;
    if (!bar) return;
    if (auto field = bar->searchTextField()) field->resignFirstResponder();
    bar->setShowsCancelButton(false, true);
}

// Clears text and focus but not the results: the predicate, the display order and the fetch are
// left to the caller, as in searchBarCancelButtonClicked. The stored string goes first, so it is
// emptied even when the grid has no search row to give.
void NUVLearnMultipleAssetSearchableCollectionControllerTavix::clearSearch() {
    currentSearchString_.clear();
    auto row = searchView();
    auto bar = row ? row->searchBar() : nullptr;
    if (!bar) return;
    if (auto field = bar->searchTextField()) field->resignFirstResponder();
    bar->setText("");
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::addGestureRecognizer() {
    auto grid = collectionView();
    // Both the start of editing and the search button come here, so an existing recognizer is kept
    // rather than joined by a second one.
    if (singleTapGestureRecognizer_ || !grid) return;
    // This object owns the recognizer, and the recognizer holds the action; a strong capture would
    // close that loop and keep the destructor from running. The pointer has the base type, hence
    // the cast inside the action.
    std::weak_ptr<NUVFetchedResultsController> weak = weak_from_this();
    auto tap = platform::GestureRecognizer::make<platform::TapGesture>(
        nullptr, platform::Action("singleTap", [weak](platform::Object* sender, const platform::Event*) {
            auto self = std::dynamic_pointer_cast<NUVLearnMultipleAssetSearchableCollectionControllerTavix>(weak.lock());
            if (auto recognizer = dynamic_cast<platform::TapGesture*>(sender); self && recognizer) self->singleTap(*recognizer);
        }));
    tap->numberOfTapsRequired = 1;
    tap->setEnabled(true);
    // The card under the tap still gets it.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(shared_from_this()));
    grid->addGestureRecognizer(tap);
    singleTapGestureRecognizer_ = tap;
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::removeGestureRecognizer() {
    if (!singleTapGestureRecognizer_) return;
    if (auto grid = collectionView()) grid->removeGestureRecognizer(singleTapGestureRecognizer_);
    // The pointer is dropped even if the grid is gone, which lets addGestureRecognizer install a
    // new one later.
    singleTapGestureRecognizer_.reset();
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::singleTap(platform::TapGesture& recognizer) {
    if (recognizer.state() == platform::GestureRecognizerState::Ended) dismissKeyboard();
}

bool NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchBarShouldBeginEditing(platform::SearchField& bar) {
    bar.setShowsCancelButton(true, true);
    NUVCommonScreens::localizeSearchBar(bar, NUVLocalization::sharedLocalizer().localizedStringForKey(CancelTitleKey));
    addGestureRecognizer();
    return true;
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchBarTextDidChange(platform::SearchField&,
                                                                                      const std::string& text) {
    performSearch(text);
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchBarSearchButtonClicked(platform::SearchField& bar) {
    // Searches the field's present text, whether or not a text change has already done so.
    performSearch(bar.text());
    if (auto field = bar.searchTextField()) field->resignFirstResponder();
    addGestureRecognizer();
}

// Ends the search entirely. The stored text has to be emptied before startFetching, because
// cellForItem would otherwise write the old text back into the row.
void NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchBarCancelButtonClicked(platform::SearchField& bar) {
    if (auto field = bar.searchTextField()) field->resignFirstResponder();
    bar.setShowsCancelButton(false, true);
    removeGestureRecognizer();
    clearSearch();
    // Needs an existing source, whereas the display order below is reset in either case.
    if (currentPredicate() && fetchedResultsController()) replaceFetchPredicate(currentPredicate());
    setFilteredDisplayOrderArray(displayOrderArray());
    // clearSearch reaches the bar through searchView(), which can return null; the bar passed in
    // is cleared directly.
    bar.setText("");
    startFetching();
}

void NUVLearnMultipleAssetSearchableCollectionControllerTavix::searchBarTextDidEndEditing(platform::SearchField&) {
    dismissKeyboard();
}

// Refuses touches inside the search row, so tapping the field does not close the keyboard. For
// other touches, the keyboard is dismissed as the touch arrives if the recognizer belongs to the
// grid, without waiting for singleTap to see the tap end.
bool NUVLearnMultipleAssetSearchableCollectionControllerTavix::gestureRecognizerShouldReceiveTouch(
    platform::GestureRecognizer& recognizer, const platform::Touch& touch) {
    auto grid = collectionView();
    if (auto row = searchView(); row && grid) {
        // The point is taken in the grid's coordinates to be comparable with the row's frame.
        auto point = touch.locationInView(grid.get());
        if (row->frame().contains(point)) return false;
    }
    if (grid) {
        for (const auto& own : grid->gestureRecognizers())
            if (own.get() == &recognizer) {
                dismissKeyboard();
                break;
            }
    }
    return true;
}

}  // namespace zova
