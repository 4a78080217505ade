#pragma once
// The section title header of the collection screens (layout file "TitleSupplementaryView"): a
// bold title and a See All button side by side, stacked (two-line title, a placeholder under it
// where See All is offered) on a narrow screen at the largest text sizes. The layout follows the
// main screen's width, not the header's. The delegate is held weakly: the screen showing the
// header is usually its delegate, and a strong reference would keep the screen alive through its
// own collection view. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class TitleSupplementaryViewDelegate;

class TitleSupplementaryView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "TitleSupplementaryView";
    static constexpr const char* SeeAllActionName = "seeAllButtonPressed:";

    // What configure applies. No trailing inset: 0 in regular width, else 20; no leading inset: 0.
    struct Configuration {
        std::string title;
        bool isSeeAllHidden = false;
        std::optional<std::string> seeAllAccessibilityHint;
        std::optional<double> leadingInset;
        std::optional<double> trailingInset;
    };

    TitleSupplementaryView();
    explicit TitleSupplementaryView(platform::Rect frame);
    std::string_view className() const override { return "TitleSupplementaryView"; }

    static void registerLayout();
    // A fresh header from the layout file (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<TitleSupplementaryView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewTrailingContraint() const { return stackViewTrailingContraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewLeadingConstraint() const { return stackViewLeadingConstraint_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> seeAllButton() const { return seeAllButton_.lock(); }
    std::shared_ptr<platform::View> seeAllPlaceholderView() const { return seeAllPlaceholderView_.lock(); }

    std::shared_ptr<TitleSupplementaryViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TitleSupplementaryViewDelegate>& delegate) { delegate_ = delegate; }
    bool isSeeAllHidden() const { return isSeeAllHidden_; }

    void configure(const Configuration& configuration);
    // Side by side or stacked, from the main screen's width, the size class and the text size.
    void updateLayoutForTraits();
    void seeAllButtonPressed(platform::Object* sender);

    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::LayoutConstraint> stackViewTrailingContraint_;
    std::weak_ptr<platform::LayoutConstraint> stackViewLeadingConstraint_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Button> seeAllButton_;
    std::weak_ptr<platform::View> seeAllPlaceholderView_;
    std::weak_ptr<TitleSupplementaryViewDelegate> delegate_;
    bool isSeeAllHidden_ = false;
};

}  // namespace zova
