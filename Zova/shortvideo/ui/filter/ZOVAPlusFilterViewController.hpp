#pragma once
// The sort and filter sheet of the short-video grid: two sections of option tiles, sort (Most
// viewed, Most liked: at most one) and filter (New, Viewed, Liked: at most one; then one tile per
// line of business, any number). Options are their display texts. Every change is reported at
// once to `delegateZOVAPlusFilter` (the chosen texts, then the chosen lines of business); Done only
// closes the sheet, Reset withdraws every choice.
//
// The presenter makes one sheet per opening, sets `selectedFilterValuesArray` (the earlier
// choices), `sortedLinesOfBusiness` and the delegate before the view loads, and shows it as the
// root of a navigation controller (title and bar buttons). Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"

namespace platform {
class BarButtonItem;
class CompositionalLayout;
struct LayoutEnvironment;
}  // namespace platform

namespace zova {

class NUVBoostTopic;
class ZOVAPlusFilterCell;
class ZOVAPlusFilterViewControllerDelegate;

class ZOVAPlusFilterViewController : public platform::GridViewController {
public:
    static constexpr const char* HeaderKind = "section-header-element-kind";
    static constexpr const char* TitleHeaderIdentifier = "title-supplementary-reuse-identifier";
    static constexpr const char* MeasuringFailure = "Cannot create new cell for height estimates";
    static constexpr const char* HeaderFailure = "Cannot create new header supplementary";
    static constexpr std::size_t SortSection = 0;
    static constexpr std::size_t FilterSection = 1;
    // Rows 0-2 of the filter section are the viewing statuses; lines of business follow.
    static constexpr std::size_t StatusOptionCount = 3;
    // The fixed options' keys; their texts come from optionText.
    static constexpr const char* MostViewedKey = "VST.ZOVAPLUS.MOSTVIEWED.TITLE";
    static constexpr const char* MostLikedKey = "VST.ZOVAPLUS.MOSTLIKED.TITLE";
    static constexpr const char* NewKey = "VST.ZOVAPLUS.NEW.TITLE";
    static constexpr const char* ViewedKey = "VST.ZOVAPLUS.VIEWED.TITLE";
    static constexpr const char* LikedKey = "VST.ZOVAPLUS.LIKED.TITLE";

    ZOVAPlusFilterViewController();
    explicit ZOVAPlusFilterViewController(std::shared_ptr<platform::GridLayout> layout);
    ~ZOVAPlusFilterViewController() override;
    std::string_view className() const override { return "ZOVAPlusFilterViewController"; }

    // The display text of a fixed option or header: its localized text through a formatting with
    // no arguments ("%%" becomes "%"). The grid compares its options with the same texts.
    static std::string optionText(const std::string& key);

    // ---- State -----------------------------------------------------------------------------------
    // Most viewed, Most liked.
    std::vector<std::string> sortFields;
    // New, Viewed, Liked; the titled lines of business are appended when the view loads.
    std::vector<std::string> filterFields;
    std::vector<std::shared_ptr<NUVBoostTopic>> sortedLinesOfBusiness;
    // Held strongly: the presenter does not keep the sheet.
    std::shared_ptr<ZOVAPlusFilterViewControllerDelegate> delegateZOVAPlusFilter;
    // The chosen texts of both sections, in the order chosen, each once.
    std::vector<std::string> selectedFilterValuesArray;
    std::shared_ptr<platform::BarButtonItem> resetBarButton;

    // ---- Building --------------------------------------------------------------------------------
    void viewDidLoad() override;
    void configureCollectionView();
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // Two tiles a row, all as high as the section's tallest option text.
    std::optional<platform::LayoutSection> sectionLayout(std::size_t index, const platform::LayoutEnvironment& environment);
    std::shared_ptr<platform::ReusableView> configureHeader(platform::GridView& grid, const std::string& kind,
                                                           const platform::IndexPath& path);
    std::shared_ptr<platform::GridCell> configureOptionCell(platform::GridView& grid, const platform::IndexPath& path);

    // ---- Choosing --------------------------------------------------------------------------------
    void didSelectOption(platform::GridView& grid, const platform::IndexPath& path);
    void didDeselectOption(platform::GridView& grid, const platform::IndexPath& path);
    // The count title while anything is chosen, else its label part (before the first "(").
    std::string filterTitle() const;
    void resetFilter();
    void deselectAllOptions();
    void doneFiltering();

    // ---- Controller and data source --------------------------------------------------------------
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::size_t numberOfSections(platform::GridView&) override { return 2; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                       const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didDeselectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    // The chosen options and the title.
    std::string describeLine() const override;

private:
    const std::vector<std::string>& fieldsOfSection(std::size_t section) const;
    std::optional<std::string> optionAt(const platform::IndexPath& path) const;
    bool isChosen(const std::string& text) const;
    // The other options of the sort or status group of a path (none for a line of business).
    std::vector<platform::IndexPath> groupSiblings(const platform::IndexPath& path) const;
    std::shared_ptr<ZOVAPlusFilterCell> shownCell(platform::GridView& grid, const platform::IndexPath& path) const;
    void report();
    void refreshResetAndTitle();
};

}  // namespace zova
