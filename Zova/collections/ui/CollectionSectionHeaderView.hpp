#pragma once
// The header of one collection section ("CollectionSectionHeaderView", dequeued as
// "sectionHeaderView"): the section's title with a chevron that points forward while the section
// is collapsed and down while it is expanded, and its requirement text below. The title area is
// the one spoken element, a header button; the screen fills the header on every reuse and turns
// the chevron inside its own animation. Outlets are held weakly. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"

namespace platform {
class ImageView;
class Label;
class TapGesture;
class View;
}  // namespace platform

namespace zova {

class CollectionSectionHeaderView : public platform::ListHeaderFooterView {
public:
    static constexpr const char* LayoutName = "CollectionSectionHeaderView";
    static constexpr const char* ReuseIdentifier = "sectionHeaderView";
    static constexpr const char* ChevronSymbolName = "chevron.forward";

    CollectionSectionHeaderView();
    std::string_view className() const override { return "CollectionSectionHeaderView"; }

    static void registerLayout();
    // A header made from the layout resource (registered on first use).
    static std::shared_ptr<CollectionSectionHeaderView> make();

    std::shared_ptr<platform::View> sectionTitleView() const { return sectionTitleView_.lock(); }
    std::shared_ptr<platform::Label> sectionTitleLabel() const { return sectionTitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> chevronImageView() const { return chevronImageView_.lock(); }
    std::shared_ptr<platform::View> sectionDescriptionView() const { return sectionDescriptionView_.lock(); }
    std::shared_ptr<platform::Label> completionCriteriaLabel() const { return completionCriteriaLabel_.lock(); }

    // Which section of the screen's list it shows now; none until filled.
    std::optional<int> sectionIndex() const { return sectionIndex_; }
    void setSectionIndex(std::optional<int> index) { sectionIndex_ = index; }
    // Whether the chevron shows the expanded state (after updateChevron).
    bool isExpanded() const { return expanded_; }
    void setIsExpanded(bool expanded) { expanded_ = expanded; }

    // The chevron for the current state, text size, layout direction and tint: expanded turns it
    // a quarter turn to point down (+pi/2 left to right, -pi/2 right to left).
    void updateChevron();
    // The symbol the chevron draws at these traits: large scale at an accessibility text size.
    static platform::SymbolConfiguration chevronConfiguration(const platform::TraitCollection& traits);

    // A tap on the title area, or its activation by the screen reader, calls `handler` with this
    // header (one recogniser however often the header is refilled).
    void setTitleTapHandler(std::function<void(CollectionSectionHeaderView&)> handler);

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    void alignCompletionCriteria();
    void titleTapped();

    std::weak_ptr<platform::View> sectionTitleView_;
    std::weak_ptr<platform::Label> sectionTitleLabel_;
    std::weak_ptr<platform::ImageView> chevronImageView_;
    std::weak_ptr<platform::View> sectionDescriptionView_;
    std::weak_ptr<platform::Label> completionCriteriaLabel_;
    std::optional<int> sectionIndex_;
    bool expanded_ = false;
    std::function<void(CollectionSectionHeaderView&)> titleTapHandler_;
    std::shared_ptr<platform::TapGesture> titleTap_;
};

}  // namespace zova
