/*
 * Stacks a label over a spinner and reports a size it works out itself. setText drives it all: the
 * first call builds the controls, each call sets the label, and resize then measures the stack and
 * stores the result in size_, which intrinsicContentSize gives out from then on. A change of the
 * text-size category swaps the spinner's style and goes through the same resize.
 */
#include "Zova/kit/LoadingView.hpp"

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

using platform::ActivityIndicatorView;

LoadingView::LoadingView() : LoadingView(platform::Rect{}) {}

LoadingView::LoadingView(platform::Rect frame) { setFrame(frame); }

// The label gets its text before resize, which measures what the label then holds. Passing none
// still builds the controls and resizes the view.
void LoadingView::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    build();
    label_->setText(text_);
    resize();
}

void LoadingView::build() {
    // label_ doubles as the mark that the view is built, so the controls and the observer are made
    // once.
    if (label_) return;
    label_ = std::make_shared<platform::Label>();
    activityIndicatorView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    label_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1, platform::FontWeight::Semibold));
    label_->setAdjustsFontForContentSizeCategory(true);
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setTextColor(platform::SystemColor::secondaryLabel());
    activityIndicatorView_->startAnimating();
    setAxis(platform::LayoutAxis::Vertical);
    setDistribution(Distribution::FillProportionally);
    setAlignment(Alignment::Center);
    setSpacing(Spacing);
    addArrangedSubview(label_);
    addArrangedSubview(activityIndicatorView_);
    // shared_from_this needs a shared_ptr to own the view by the time the first text is set; the
    // callback holds it weakly because the view itself stores the observation.
    std::weak_ptr<LoadingView> weak = std::static_pointer_cast<LoadingView>(shared_from_this());
    categoryObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr,
        [weak](const platform::Notification& notification) {
            if (auto view = weak.lock()) view->userUpdatedDynamicTypeSettingsWithNotification(notification);
        });
}

void LoadingView::resize() {
    // Fitted on the arranged views alone, not on the size given last.
    size_.reset();
    invalidateIntrinsicContentSize();
    auto fitting = systemLayoutSizeFitting(LayoutFittingCompressedSize);
    // A fitting size of 80 by 50 is stored as 180 by 50. Because size_ was cleared first, the next
    // call starts from 80 again and does not grow to 280.
    size_ = platform::Size{fitting.width + ExtraWidth, fitting.height};
    setBounds({0, 0, size_->width, size_->height});
    // Placed by constraints, the engine lays it out again at the new size (a new bounds alone
    // would leave the text where the old width put it).
    invalidateIntrinsicContentSize();
}

// Before the first resize, and while resize is measuring, size_ is empty and the stack's own size
// is given.
platform::Size LoadingView::intrinsicContentSize() const {
    return size_ ? *size_ : platform::StackView::intrinsicContentSize();
}

// Needs the built controls. The observer is registered at the end of build, after the spinner is
// made, so the notification cannot come too early.
void LoadingView::userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification&) {
    bool large = platform::isAccessibilityCategory(platform::TraitCollection::current().preferredContentSizeCategory);
    activityIndicatorView_->setStyle(large ? ActivityIndicatorView::Style::Large : ActivityIndicatorView::Style::Medium);
    activityIndicatorView_->invalidateIntrinsicContentSize();
    resize();
}

}  // namespace zova
