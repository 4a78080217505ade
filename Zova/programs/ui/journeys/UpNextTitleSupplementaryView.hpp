#pragma once
// The header above a learning path's entries (layout resource "UpNextTitleSupplementaryView"): the
// path's progress text and the button that hides or shows the completed entries, side by side, or
// stacked when the text is large for the width (above extra large up to 375 points wide, the
// accessibility sizes when wider). The screen sets the text and is the delegate, held weakly: the
// screen's list holds this view. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Button;
class Label;
class StackView;
class View;
}  // namespace platform

namespace zova {

class UpNextTitleSupplementaryViewDelegate {
public:
    virtual ~UpNextTitleSupplementaryViewDelegate() = default;
    virtual void hideButtonPressed(const std::shared_ptr<platform::Button>& sender) = 0;
};

class UpNextTitleSupplementaryView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "UpNextTitleSupplementaryView";
    static constexpr const char* ReuseIdentifier = "up-nexttitle-supplementary-reuse-identifier";
    static constexpr const char* HideTitleKey = "VST.COLLECTIONS.HIDE.TITLE";
    static constexpr const char* BackgroundColorName = "For You Secondary Background";
    // Up to this width the sizes above extra large already stack the header.
    static constexpr double NarrowWidth = 375;

    UpNextTitleSupplementaryView();
    explicit UpNextTitleSupplementaryView(platform::Rect frame);
    std::string_view className() const override { return "UpNextTitleSupplementaryView"; }

    static void registerLayout();
    static std::shared_ptr<UpNextTitleSupplementaryView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> progressStackView() const { return progressStackView_.lock(); }
    std::shared_ptr<platform::Label> progressLabel() const { return progressLabel_.lock(); }
    std::shared_ptr<platform::Button> hideButton() const { return hideButton_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }

    std::shared_ptr<UpNextTitleSupplementaryViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UpNextTitleSupplementaryViewDelegate>& delegate) { delegate_ = delegate; }

    // The button's action: the sender to the delegate, when there is one.
    void hideButtonPressed(const std::shared_ptr<platform::Button>& sender);
    // Background, stacking and separator for the size class, the text size and the width.
    void updateLayout();

    void awakeFromNib() override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> progressStackView_;
    std::weak_ptr<platform::Label> progressLabel_;
    std::weak_ptr<platform::Button> hideButton_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<UpNextTitleSupplementaryViewDelegate> delegate_;
    // The width the stacking was decided for: another width decides again.
    double laidOutWidth_ = -1;
};

}  // namespace zova
