#include "Zova/events/ui/EventSessionDetailViewController.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

namespace {

std::shared_ptr<platform::Label> sessionDetailLabel(platform::TextStyle style, platform::Color color) {
    auto label = std::make_shared<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

EventSessionDetailViewController::EventSessionDetailViewController() = default;

bool EventSessionDetailViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<EventSessionDetailViewController>(); });
}

std::optional<std::string> EventSessionDetailViewController::displayedTitle() const {
    if (session) {
        if (auto course = session->course())
            if (auto title = course->title()) return title;
        return session->title();
    }
    if (unavailableSession) return unavailableSession->title;
    return std::nullopt;
}

std::optional<std::string> EventSessionDetailViewController::displayedDescription() const {
    if (session) {
        if (auto course = session->course())
            if (auto desc = course->titleDesc()) return desc;
        return session->titleDesc();
    }
    if (unavailableSession) return unavailableSession->titleDesc;
    return std::nullopt;
}

void EventSessionDetailViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    titleLabel_ = sessionDetailLabel(platform::TextStyle::Title2, platform::SystemColor::label());
    titleLabel_->setText(displayedTitle());
    descriptionLabel_ = sessionDetailLabel(platform::TextStyle::Body, platform::SystemColor::secondaryLabel());
    descriptionLabel_->setText(displayedDescription());
    descriptionLabel_->setHidden(!displayedDescription());

    stack_ = std::make_shared<platform::StackView>();
    stack_->setAxis(platform::LayoutAxis::Vertical);
    stack_->setSpacing(8);
    stack_->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack_->addArrangedSubview(titleLabel_);
    stack_->addArrangedSubview(descriptionLabel_);
    root->addSubview(stack_);
    auto readable = root->readableContentGuide();
    auto safe = root->safeAreaLayoutGuide();
    platform::LayoutConstraint::activate({
        stack_->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        stack_->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        stack_->topAnchor().constraintEqualTo(safe->topAnchor(), 20),
    });
}

}  // namespace zova
