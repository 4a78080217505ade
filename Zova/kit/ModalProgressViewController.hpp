#pragma once
// The small card shown while a file downloads before it opens: "Downloading…", a progress bar, the
// amounts transferred and a cancel button. It owns no download: the presenting screen sets the bar
// and the description from its download callbacks, dismisses the card when done and hears the
// cancel through the delegate (held strongly until the card goes). The card never dismisses itself.
//
// Compact width: the card sits near the bottom, 10 points above a separate, blurred cancel button.
// Regular width: the button is the card's last row, under a one-point line, and the card is 270
// wide (310 at the smaller accessibility sizes, the layout margins from accessibility extra large).
// Every trait change rebuilds the constraints. Presented with the alert presentation; made by the
// "Discover" scene under "modalProgressViewController". Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
class ProgressView;
class StackView;
class View;
class VisualEffectView;
}  // namespace platform

namespace zova {

class ModalProgressViewControllerDelegate;

class ModalProgressViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "modalProgressViewController";
    static constexpr const char* TitleKey = "VST.DOWNLOADING.TITLE";
    static constexpr const char* CancelKey = "VST.CANCEL.TITLE";
    static constexpr double CardCornerRadius = 10;
    static constexpr double RegularCardWidth = 270;
    static constexpr double AccessibilityCardWidth = 310;
    static constexpr double CompactSideInset = 8;
    static constexpr double CompactButtonBottomInset = 50;
    static constexpr double CompactButtonMinimumHeight = 56;
    static constexpr double CompactCardGap = 10;
    static constexpr double CardMarginPriority = 750;

    ModalProgressViewController() = default;
    std::string_view className() const override { return "ModalProgressViewController"; }

    // Contributes the screen to the "Discover" scene; called once by the app's wiring.
    static bool registerScreen();

    const std::shared_ptr<ModalProgressViewControllerDelegate>& cancelDelegate() const { return cancelDelegate_; }
    void setCancelDelegate(std::shared_ptr<ModalProgressViewControllerDelegate> delegate) {
        cancelDelegate_ = std::move(delegate);
    }

    // The scene's views (none before the view loads).
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::StackView>& stackView() const { return stackView_; }
    const std::shared_ptr<platform::View>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::View>& progressLabelContainerView() const { return progressLabelContainerView_; }
    const std::shared_ptr<platform::View>& lineView() const { return lineView_; }
    const std::shared_ptr<platform::VisualEffectView>& cancelVFX() const { return cancelVFX_; }
    // The constraints of the last layout pass.
    const std::shared_ptr<platform::LayoutConstraint>& heightConstraint() const { return heightConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& widthConstraint() const { return widthConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& leadingConstraint() const { return leadingConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& trailingConstraint() const { return trailingConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& progressViewHeight() const { return progressViewHeight_; }
    const std::shared_ptr<platform::LayoutConstraint>& containerBottom() const { return containerBottom_; }
    const std::shared_ptr<platform::LayoutConstraint>& cancelButtonTop() const { return cancelButtonTop_; }

    // The cancel button's action: the delegate hears it with the button.
    void didCancel(platform::Object* sender);
    // The screen reader's escape gesture: the delegate hears it with the screen; always handled.
    bool accessibilityPerformEscape() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    void resetLayout();
    void addSeparatorLine();
    void updateProgressBarHeight();
    void updateDescriptionLines();
    void clearBackgrounds();
    void updateCardWidth();
    void layoutForSizeClass();

private:
    bool isRegularWidth();
    platform::ContentSizeCategory category();
    std::vector<std::shared_ptr<platform::LayoutConstraint>> storedConstraints() const;

    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<platform::Label> descriptionLabel_;
    // Held here too: it leaves the view hierarchy between a reset and the next layout.
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::StackView> stackView_;
    std::shared_ptr<platform::View> containerView_;
    std::shared_ptr<platform::View> progressLabelContainerView_;
    std::shared_ptr<platform::View> lineView_;
    std::shared_ptr<platform::VisualEffectView> cancelVFX_;

    std::shared_ptr<platform::LayoutConstraint> heightConstraint_, widthConstraint_, leadingConstraint_,
        trailingConstraint_, containerCenterY_, stackViewTop_, stackViewBottom_, cancelButtonTop_, cancelButtonBottom_,
        cancelButtonLeading_, cancelButtonTrailing_, cancelButtonHeight_, containerBottom_, progressViewHeight_;

    std::shared_ptr<ModalProgressViewControllerDelegate> cancelDelegate_;
};

}  // namespace zova
