#include "Zova/collections/ui/DescriptionViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

platform::Font descriptionBodyFont(const platform::TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified) return platform::Font::preferredFont(platform::TextStyle::Body);
    return platform::Font::preferredFont(platform::TextStyle::Body, category,
                                         traits.legibilityWeight == platform::LegibilityWeight::Bold);
}

}  // namespace

DescriptionViewController::DescriptionViewController() : textView_(std::make_shared<platform::TextView>()) {
    declareAction(CloseActionName, [this](platform::Object*, const platform::Event*) { close(); });
}

void DescriptionViewController::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    textView_->setFont(descriptionBodyFont(isViewLoaded() ? view()->traitCollection() : platform::TraitCollection{}));
    textView_->setText(text_.value_or(""));
}

void DescriptionViewController::setAttributedText(std::optional<platform::AttributedString> text) {
    attributedText_ = std::move(text);
    textView_->setAttributedText(attributedText_);
}

void DescriptionViewController::close() { dismiss(true); }

void DescriptionViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    textView_->setEditable(false);
    textView_->setTextContainerInset({24, 0, 5, 0});
    // The text view draws its whole text; the scroll view around it, pinned as the text would be,
    // lets a long one be read. The text view takes the scroll view's width and its text's height.
    scroller_ = std::make_shared<platform::ScrollView>();
    scroller_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroller_->setAlwaysBounceVertical(true);
    root->addSubview(scroller_);
    scroller_->addSubview(textView_);
    auto safe = root->safeAreaLayoutGuide();
    platform::LayoutConstraint::activate({scroller_->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), 20),
                                          safe->trailingAnchor().constraintEqualTo(scroller_->trailingAnchor(), 20),
                                          scroller_->topAnchor().constraintEqualTo(root->topAnchor()),
                                          root->bottomAnchor().constraintEqualTo(scroller_->bottomAnchor())});
    configureBarButtons();
}

void DescriptionViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The view may load before the presentation that shows it is in place: asked again here.
    configureBarButtons();
}

void DescriptionViewController::configureBarButtons() {
    if (AppViewControllerHelpers::isPresentedModally(*this)) {
        if (!doneItem_)
            doneItem_ = std::make_shared<platform::BarButtonItem>(
                NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done,
                shared_from_this(), platform::Action(CloseActionName));
        navigationItem()->setRightBarButtonItem(doneItem_);
    } else {
        if (doneItem_ && !navigationItem()->rightBarButtonItems().empty() &&
            navigationItem()->rightBarButtonItems().front() == doneItem_)
            navigationItem()->setRightBarButtonItem(nullptr);
        configureSplitViewControllerDisplayModeButtonItem(*this);
    }
}

void DescriptionViewController::viewDidLayoutSubviews() {
    if (!scroller_) return;
    double width = scroller_->bounds().width();
    double height = textView_->sizeThatFits({width, 0}).height;
    textView_->setFrame({0, 0, width, height});
    scroller_->setContentSize({width, height});
    if (!positioned_) {
        // The first showing starts at the text's top, below the bars the scroll view is inset by.
        positioned_ = true;
        scroller_->setContentOffset({0, -scroller_->adjustedContentInset().top});
    }
}

void DescriptionViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // The display-mode button shows only at regular width, known once the view is in its window.
    if (isViewLoaded() && view()->traitCollection().horizontalSizeClass != previous.horizontalSizeClass) configureBarButtons();
    // A plain text follows the text size; a styled one keeps its own fonts.
    if (text_ && !attributedText_ && isViewLoaded()) {
        textView_->setFont(descriptionBodyFont(view()->traitCollection()));
        view()->setNeedsLayout();
    }
}

}  // namespace zova
