#pragma once
// The saved list's header ("SavedContentsHeaderView"): the order it is sorted by as a label ending
// in an up or down chevron (compact width) or three segments, date saved, title and content type
// (regular width). It only shows: the screen owns the order, installs the handlers and decides
// which of the two is visible. `segmentedControl` and `sortByLabel` are the same objects as
// `sortBySegmentControl` and `sortbyLabel`. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/collections/data/SortByType.hpp"

namespace platform {
class Label;
}

namespace zova {

class SegmentedControl;

class SavedContentsHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "SavedContentsHeaderView";
    static constexpr const char* DateSavedTitleKey = "VST.SAVEDCONTENT.SORT.DATESAVED.TITLE";
    static constexpr const char* TitleTitleKey = "VST.SAVEDCONTENT.SORT.TITLE.TITLE";
    static constexpr const char* ContentTypeTitleKey = "VST.SAVEDCONTENT.SORT.CONTENTTYPE.TITLE";
    static constexpr const char* AscendingKey = "VST.SAVEDCONTENT.ASCENDING";
    static constexpr const char* DescendingKey = "VST.SAVEDCONTENT.DESCENDING";

    SavedContentsHeaderView();
    std::string_view className() const override { return "SavedContentsHeaderView"; }

    static void registerLayout();
    // A header of that frame, its layout loaded (registered on first use), starting at the
    // session's order.
    static std::shared_ptr<SavedContentsHeaderView> make(const platform::Rect& frame = {});

    std::shared_ptr<platform::Label> sortbyLabel() const { return sortbyLabel_.lock(); }
    std::shared_ptr<SegmentedControl> sortBySegmentControl() const { return sortBySegmentControl_.lock(); }
    // Applies the segment titles.
    void setSortBySegmentControl(const std::shared_ptr<SegmentedControl>& control);
    std::shared_ptr<platform::View> contentView() const { return contentView_; }
    std::shared_ptr<SegmentedControl> segmentedControl() const { return segmentedControl_.lock(); }
    std::shared_ptr<platform::Label> sortByLabel() const { return sortByLabel_.lock(); }

    SortByType selectedSortOption() const { return selectedSortOption_; }
    void setSelectedSortOption(SortByType order) { selectedSortOption_ = order; }

    // The title, a space and the direction's chevron in the label; spoken as the title and the
    // direction word.
    void updateSortLabel(const std::string& title);
    void applySegmentTitles();

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void commonInit();

    std::weak_ptr<platform::Label> sortbyLabel_;
    std::weak_ptr<SegmentedControl> sortBySegmentControl_;
    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::View> contentViewOutlet_;
    std::weak_ptr<SegmentedControl> segmentedControl_;
    std::weak_ptr<platform::Label> sortByLabel_;
    SortByType selectedSortOption_ = SortByType::DateSavedAscending;
};

}  // namespace zova
