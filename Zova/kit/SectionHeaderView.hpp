#pragma once
// The lists' standard section header from the layout file "SectionHeaderView": a large bold title
// and an optional action button side by side, stacked with a two-line title at accessibility text
// sizes; a hidden top separator and a background view that each screen styles. The delegate is
// held weakly: the screen that owns the list is usually the delegate. Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class ActionHeaderDelegate;

class SectionHeaderView : public platform::ListHeaderFooterView {
public:
    static constexpr const char* LayoutName = "SectionHeaderView";
    static constexpr const char* ReuseIdentifier = "SectionHeaderView";
    // The search results' sections, told apart by the header's reuse identifier.
    static constexpr const char* TopActionIdentifier = "header-action-identifier-top";
    static constexpr const char* ResourcesActionIdentifier = "header-action-identifier-resources";
    static constexpr const char* CollectionsActionIdentifier = "header-action-identifier-collections";
    static constexpr const char* ActionName = "actionButtonClicked:";

    SectionHeaderView();
    std::string_view className() const override { return "SectionHeaderView"; }

    static void registerLayout();
    // Measured by the layout file's constraints inside the content view.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    std::shared_ptr<platform::LayoutConstraint> leadingConstraint() const { return leadingConstraint_.lock(); }
    std::shared_ptr<platform::Label> sectionTitleLabel() const { return sectionTitleLabel_.lock(); }
    std::shared_ptr<platform::View> bgView() const { return bgView_.lock(); }
    std::shared_ptr<platform::StackView> headerStackView() const { return headerStackView_.lock(); }
    std::shared_ptr<platform::View> topSeparator() const { return topSeparator_.lock(); }
    std::shared_ptr<platform::Button> actionButton() const { return actionButton_.lock(); }
    std::shared_ptr<ActionHeaderDelegate> headerDelegate() const { return headerDelegate_.lock(); }
    void setHeaderDelegate(const std::shared_ptr<ActionHeaderDelegate>& delegate) { headerDelegate_ = delegate; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void prepareForReuse() override;
    void actionButtonClicked(platform::Object* sender);

private:
    void applyAdaptiveLayout();

    std::weak_ptr<platform::LayoutConstraint> leadingConstraint_;
    std::weak_ptr<platform::Label> sectionTitleLabel_;
    std::weak_ptr<platform::View> bgView_;
    std::weak_ptr<platform::StackView> headerStackView_;
    std::weak_ptr<platform::View> topSeparator_;
    std::weak_ptr<platform::Button> actionButton_;
    std::weak_ptr<ActionHeaderDelegate> headerDelegate_;
};

}  // namespace zova
