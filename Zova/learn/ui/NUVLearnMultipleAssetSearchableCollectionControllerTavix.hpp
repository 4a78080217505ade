/*
 * Declares a grid data source that is also the delegate of its search field and of its tap
 * recognizer, so typing, taps and the grid's questions all meet in one object. The section numbers
 * tie the overrides together: the search row's section, the data section and the section count
 * have to agree. Two members carry the search between calls, the trimmed text and the installed
 * recognizer. Instances come from make(), since the constructor is protected.
 */
#pragma once
// The collection screen's data source with search: the search row in section 0, the assets in
// section 1, narrowed as the learner types (every word in the title, description or search tags).
// Only the screen's own source is narrowed; nothing reaches the server. Typing reloads the data
// section alone, so the search row keeps the keyboard. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"

namespace platform {
class TapGesture;
}

namespace zova {

class NUVLearnMultipleAssetSearchBarResuableView;

// Must be owned by a shared_ptr: cellForItem and addGestureRecognizer pass shared_from_this() on
// as the delegate, and the tap action holds a weak pointer to the object.
class NUVLearnMultipleAssetSearchableCollectionControllerTavix : public NUVLearnMultipleAssetCollectionControllerTavix,
                                                                 public platform::SearchFieldDelegate,
                                                                 public platform::GestureRecognizerDelegate {
public:
    // Has to equal NUVLearnMultipleAssetSearchBarResuableView::ReuseIdentifier, the name the row's
    // layout is registered under.
    static constexpr const char* SearchBarIdentifier = "CIDSearchBar";
    // This and the next constant are lookup keys for the localizer, not text to display.
    static constexpr const char* PlaceholderKey = "NUV.LEARN.CATEGORY.TAVIX.SEARCH.PLACEHOLDER";
    static constexpr const char* CancelTitleKey = "NUV.LEARN.ASSET.CANCEL.TITLE";
    static constexpr unsigned sectionWitSearchBar = 0;

    static std::shared_ptr<NUVLearnMultipleAssetSearchableCollectionControllerTavix> make();
    ~NUVLearnMultipleAssetSearchableCollectionControllerTavix() override;

    // Must differ from sectionWitSearchBar and stay below the count numberOfSections returns.
    unsigned sectionWithData() const override { return 1; }
    // The text of the latest search without outer blanks; empty when no search is active.
    const std::string& currentSearchString() const { return currentSearchString_; }
    // Null while no recognizer is installed.
    const std::shared_ptr<platform::TapGesture>& singleTapGestureRecognizer() const { return singleTapGestureRecognizer_; }

    void performSearch(const std::string& text);
    std::shared_ptr<NUVLearnMultipleAssetSearchBarResuableView> searchView() const;
    void dismissKeyboard();
    void clearSearch();
    void addGestureRecognizer();
    // Does nothing when no recognizer is installed, so the destructor can call it unconditionally.
    void removeGestureRecognizer();
    void singleTap(platform::TapGesture& recognizer);

    // One section for the search row and one for the assets; changing the count means revisiting
    // both section numbers.
    std::size_t numberOfSections(platform::GridView&) override { return 2; }
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout& layout,
                                              const platform::IndexPath& path) override;
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                        std::size_t section) override;
    std::optional<double> minimumInteritemSpacingForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                            std::size_t section) override;

    bool searchBarShouldBeginEditing(platform::SearchField& bar) override;
    void searchBarTextDidChange(platform::SearchField& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::SearchField& bar) override;
    void searchBarCancelButtonClicked(platform::SearchField& bar) override;
    void searchBarTextDidEndEditing(platform::SearchField& bar) override;
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

protected:
    NUVLearnMultipleAssetSearchableCollectionControllerTavix() = default;

private:
    // Kept here because the field showing it belongs to a cell the grid may reuse.
    std::string currentSearchString_;
    // Also serves as the guard against installing a second recognizer.
    std::shared_ptr<platform::TapGesture> singleTapGestureRecognizer_;
};

}  // namespace zova
