/*
 * Builds a title-over-spinner overlay in two phases. registerLayout describes the view tree under
 * LayoutName; initialize later loads that description with the overlay as its owner and pins the
 * loaded content inside it. That second phase needs shared_from_this, so it cannot run in a
 * constructor and follows it instead, through initWithFrame or awakeFromNib. setTitle and the two
 * animation methods reach the label and spinner through weak outlets and do nothing when an outlet
 * is empty.
 */
#include "Zova/kit/NUVLoadingOverlayView.hpp"

#include <vector>

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"

namespace zova {

using platform::ActivityIndicatorView;
using platform::Label;
using platform::View;

std::shared_ptr<NUVLoadingOverlayView> NUVLoadingOverlayView::initWithFrame(platform::Rect frame) {
    auto view = std::make_shared<NUVLoadingOverlayView>(frame);
    view->setFrame(frame);
    view->initialize();
    return view;
}

NUVLoadingOverlayView::NUVLoadingOverlayView() : NUVLoadingOverlayView(platform::Rect{}) {}

NUVLoadingOverlayView::NUVLoadingOverlayView(platform::Rect frame) : View(frame) {
    // The two names must match those given to build.outlet in registerLayout, which tie the loaded
    // label and spinner to these pointers.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("loadingIndicator", loadingIndicator_);
}

void NUVLoadingOverlayView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<View>();
        auto title = build.make<Label>();
        // Capped, so that a long word at the largest sizes still fits on a line.
        title->setFont(platform::FontMetrics(platform::TextStyle::Headline)
                           .scaledFont(platform::Font::systemFont(17, platform::FontWeight::Semibold), 34));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::secondaryLabel());
        title->setTextAlignment(platform::TextAlignment::Center);
        // Zero means no line limit; the stack's leading and trailing constraints give the title
        // the width it wraps in.
        title->setNumberOfLines(0);
        auto spinner = build.make<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{title, spinner});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(12);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        // Only the centre is fixed vertically, so the stack stays in the middle however many lines
        // the title needs.
        stack->centerYAnchor().constraintEqualTo(content->centerYAnchor())->setActive(true);
        stack->leadingAnchor().constraintEqualTo(content->leadingAnchor())->setActive(true);
        stack->trailingAnchor().constraintEqualTo(content->trailingAnchor())->setActive(true);
        build.outlet("titleLabel", title);
        build.outlet("loadingIndicator", spinner);
    });
}

void NUVLoadingOverlayView::initialize() {
    if (initialized_) return;
    // Set before loading, so a load that yields no view is not tried again and the overlay stays
    // empty.
    initialized_ = true;
    auto self = shared_from_this();
    auto objects = platform::LayoutResource::load(LayoutName, self);
    auto content = objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
    if (!content) return;
    // Has to come before the constraints: the bars in the formats below stand for the superview's
    // edges, and content has no superview until now.
    addSubview(content);
    content->setBackgroundColor(platform::Color::clear());
    // Otherwise the content's frame would become constraints of its own, which would compete with
    // the edge constraints below.
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    const std::map<std::string, std::shared_ptr<View>> views{{"loadingView", content}};
    for (const char* format : {"H:|-[loadingView]-|", "V:|-[loadingView]-|"})
        platform::LayoutConstraint::activate(platform::VisualFormat::constraints(format, platform::FormatOptions::None, {}, views));
}

void NUVLoadingOverlayView::setTitle(std::optional<std::string> title) {
    if (auto label = titleLabel()) label->setText(std::move(title));
}

void NUVLoadingOverlayView::startAnimating() {
    if (auto spinner = loadingIndicator()) spinner->startAnimating();
}

void NUVLoadingOverlayView::stopAnimating() {
    // The local shared pointer keeps the spinner alive through its removal, which may drop the
    // last other owner.
    if (auto spinner = loadingIndicator()) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
    }
}

}  // namespace zova
