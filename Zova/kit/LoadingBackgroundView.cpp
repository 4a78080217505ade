/*
 * Shows a spinner and a title from a registered layout and keeps the spinner's style in step with
 * the user's text size. Both ways in, make and awakeFromNib, end in setUp, which loads the layout
 * with the view as owner. That load fills the two outlets declared in the constructor, and the
 * title and spinner are then styled through them. The outlets are held weakly, so each use locks
 * them and checks for null.
 */
#include "Zova/kit/LoadingBackgroundView.hpp"

#include <vector>

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/LayoutContent.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::ActivityIndicatorView;
using platform::Label;
using platform::View;

// setUp uses shared_from_this, which needs a shared_ptr to own the object already, so it runs here
// and not in the constructor.
std::shared_ptr<LoadingBackgroundView> LoadingBackgroundView::make(platform::Rect frame) {
    auto view = std::make_shared<LoadingBackgroundView>(frame);
    view->setUp();
    return view;
}

LoadingBackgroundView::LoadingBackgroundView() : LoadingBackgroundView(platform::Rect{}) {}

// The title is looked up once, at construction; a language change after that does not reach this
// view.
LoadingBackgroundView::LoadingBackgroundView(platform::Rect frame)
    : View(frame), text_(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey)) {
    // The names must match those given to build.outlet in registerLayout, or the loaded controls
    // do not reach these fields.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("activityIndicator", activityIndicator_);
}

void LoadingBackgroundView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<View>();
        auto spinner = build.make<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
        spinner->setColor(platform::SystemColor::secondaryLabel());
        auto title = build.make<Label>();
        title->setTextColor(platform::SystemColor::secondaryLabel());
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setNumberOfLines(0);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{spinner, title});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        stack->centerXAnchor().constraintEqualTo(content->centerXAnchor())->setActive(true);
        stack->centerYAnchor().constraintEqualTo(content->centerYAnchor())->setActive(true);
        // The stack is centred, and these two limits keep a long title off the edges: in a
        // 320-point content view the stack gets at most 280 points, and the title wraps onto more
        // lines.
        stack->leadingAnchor().constraintGreaterThanOrEqualTo(content->leadingAnchor(), 20)->setActive(true);
        content->trailingAnchor().constraintGreaterThanOrEqualTo(stack->trailingAnchor(), 20)->setActive(true);
        build.outlet("titleLabel", title);
        build.outlet("activityIndicator", spinner);
    });
}

void LoadingBackgroundView::awakeFromNib() { setUp(); }

void LoadingBackgroundView::setUp() {
    // A view from make that is woken as well would otherwise load its content and start observing
    // twice.
    if (setUp_) return;
    setUp_ = true;
    auto self = std::static_pointer_cast<LoadingBackgroundView>(shared_from_this());
    // Has to come before the two outlet checks below, since this load is what fills them.
    contentView_ = loadPinnedLayoutContent(LayoutName, self);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1, platform::FontWeight::Semibold));
        title->setText(text_);
    }
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    // The view stores the observation, so a strong capture in the callback could keep the view
    // alive for good.
    std::weak_ptr<LoadingBackgroundView> weak = self;
    categoryObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr,
        [weak](const platform::Notification& notification) {
            if (auto view = weak.lock()) view->userUpdatedDynamicTypeSettingsWithNotification(notification);
        });
}

// A spinner labelled "Busy" over the title "Loading" gives "Busy, Loading". When both are blank or
// gone the result is an empty string, not none.
std::optional<std::string> LoadingBackgroundView::accessibilityLabel() const {
    std::vector<std::optional<std::string>> parts;
    if (auto spinner = activityIndicator()) parts.push_back(spinner->accessibilityLabel());
    if (auto title = titleLabel()) parts.push_back(title->text());
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

// The category is read from the current traits; the notification only says that it is time to
// look.
void LoadingBackgroundView::userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification&) {
    auto spinner = activityIndicator();
    if (!spinner) return;
    bool large = platform::isAccessibilityCategory(platform::TraitCollection::current().preferredContentSizeCategory);
    spinner->setStyle(large ? ActivityIndicatorView::Style::Large : ActivityIndicatorView::Style::Medium);
    // The new style changes the spinner's own size, so the layout has to measure it again.
    spinner->invalidateIntrinsicContentSize();
}

}  // namespace zova
